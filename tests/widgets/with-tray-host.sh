#!/bin/sh
# Runs a program on a virtual X screen with a panel (trayer) that hosts a system
# tray, for the tests of the tray icon:
#   tests/widgets/with-tray-host.sh PROGRAM [ARGUMENT ...]
# The program sees QT_QPA_PLATFORM=xcb and MINDORRA_TRAY_HOST=1.
set -eu
for program in xvfb-run:xvfb trayer:trayer; do
    if ! command -v "${program%%:*}" >/dev/null 2>&1; then
        echo "The program ${program%%:*} is not installed: install the Debian package" \
             "${program#*:} (scripts/setup installs every package the tests need)." >&2
        exit 1
    fi
done
exec xvfb-run -a -s "-screen 0 800x600x24" sh -c '
    trayer --edge top --align right --widthtype request --height 28 >/dev/null 2>&1 &
    host=$!
    status=0
    QT_QPA_PLATFORM=xcb MINDORRA_TRAY_HOST=1 "$@" || status=$?
    kill $host 2>/dev/null || true
    exit $status' with-tray-host "$@"
