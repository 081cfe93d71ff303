#!/bin/sh
# Runs a program on a virtual X screen of its own, on Qt's xcb platform, for the
# tests that need a window system (a drag runs its own event loop there; offscreen
# it ends at once):
#   tests/support/with-xvfb.sh PROGRAM [ARGUMENT ...]
# The server picks a free display itself (-displayfd), so tests running side by
# side never share one, and goes when the program ends.
set -eu
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "The program Xvfb is not installed: install the Debian package xvfb" \
         "(scripts/setup installs every package the tests need)." >&2
    exit 1
fi
displayfile=$(mktemp "${TMPDIR:-/tmp}/mindorra-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$displayfile"' EXIT
# The server writes its display number once it takes connections.
tries=0
while ! grep -q '^[0-9][0-9]*$' "$displayfile"; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
        echo "Xvfb did not start." >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
status=0
DISPLAY=":$(cat "$displayfile")" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
