#!/usr/bin/env bash
# Runs the program as a newcomer does: clones this repository afresh, calls scripts/run in
# the clone twice on a virtual X screen of the default window size (1119 x 800), in an
# empty home of its own, and checks each time that the login window shows and what the run
# wrote:
#   tests/app/fresh-clone-run.sh [OUT_DIR]
# The checks: the login window is shown (a picture of the screen goes to
# OUT_DIR/login-first.png and login-second.png); the log holds no ERROR line and no text id
# ("I18N"); the terminal shows no refusal of the web engine (run as root without its
# sandbox, a handshake with a certificate it does not trust, a style a page refused); as
# root, scripts/run says in one line that the sandbox is off. The second run changes no
# library and reaches the login window within 20 s. The program is ended with SIGTERM after
# each run, as a crash would end it; the second start takes over its lock.
#
# The compiler cache and npm's cache of the calling user serve the clone. The clone, its
# home and the screen are removed afterwards unless KEEP=1. MINDORRA_JOBS sets the build
# jobs. Needs git, Xvfb, xwininfo and ImageMagick's import (scripts/setup installs them).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_tree=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mindorra-fresh-clone.XXXXXX")
out=${1:-$work/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
clone=$work/clone
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The caches stay the caller's when the home changes below.
export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")}"
export npm_config_cache="${npm_config_cache:-$(npm config get cache 2>/dev/null || echo "$HOME/.npm")}"

xvfb_pid=""
run_pid=""
cleanup() {
    [[ -z "$run_pid" ]] || kill "$run_pid" 2>/dev/null || true
    [[ -z "$xvfb_pid" ]] || kill "$xvfb_pid" 2>/dev/null || true
    if [[ "${KEEP:-0}" != 1 ]]; then
        rm -rf "$clone" "$work/home" "$work/display"
    fi
}
trap cleanup EXIT

git clone --quiet --no-local "$source_tree" "$clone"

# An empty home, as on a new machine.
home=$work/home
export HOME=$home/user XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime MINDORRA_SHARED_DATA=$home/shared
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QTWEBENGINE_DISABLE_SANDBOX QT_QPA_PLATFORM
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# A port of its own for the local cloud server, so that other runs on the machine go on.
export MINDORRA_LOCAL_CLOUD_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

Xvfb -displayfd 3 -screen 0 1119x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$work/display" && break
    sleep 0.05
done
export DISPLAY=":$(cat "$work/display")"

# The id of the shown login window ("Mindorra - ..."), empty while there is none.
login_window() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Mindorra - .*/\1/p'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}

# The libraries of the build and their times of change.
libraries() {
    find "$clone/build" -name '*.a' -printf '%P %T@\n' 2>/dev/null | sort
}

# run NAME: scripts/run until the login window shows, then SIGTERM to the program.
run() {
    local name=$1
    local terminal=$work/$name-terminal.txt log=$HOME/.Mindorra/Mindorra.log
    local log_start=0 started ended seconds window="" program
    [[ -f "$log" ]] && log_start=$(stat -c %s "$log")
    started=$(date +%s.%N)
    (cd "$clone" && exec scripts/run) >"$terminal" 2>&1 &
    run_pid=$!
    while kill -0 "$run_pid" 2>/dev/null; do
        window=$(login_window)
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    ended=$(date +%s.%N)
    seconds=$(python3 -c "print(f'{$ended - $started:.1f}')")
    if [[ -z "$window" ]]; then
        fail "$name run: no login window; scripts/run ended. Its last lines:"
        tail -20 "$terminal" >&2
        run_pid=""
        return
    fi
    echo "$name run: the login window showed $seconds s after scripts/run was called."
    eval "${name}_seconds=$seconds"
    # What it shows once it is painted.
    sleep 3
    import -window root "$out/login-$name.png"
    xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): */\1 /p' | tr '\n' ' '
    echo
    program=$(ps -o pid= -o comm= --ppid "$run_pid" | awk '$2 == "mindorra" { print $1 }')
    [[ -n "$program" ]] && kill -TERM "$program"
    wait "$run_pid" || true
    run_pid=""

    local written
    written=$(tail -c +$((log_start + 1)) "$log" 2>/dev/null || true)
    if grep -q '\]\[ERROR \]' <<<"$written"; then
        fail "$name run: the log holds ERROR lines:"
        grep '\]\[ERROR \]' <<<"$written" >&2
    fi
    if grep -q 'I18N' <<<"$written"; then
        fail "$name run: the log holds text ids:"
        grep 'I18N' <<<"$written" >&2
    fi
    local refusals='Running as root without|handshake failed|net_error|Content Security Policy'
    if { cat "$terminal"; echo "$written"; } | grep -E -q "$refusals"; then
        fail "$name run: the web engine refused something:"
        { cat "$terminal"; echo "$written"; } | grep -E "$refusals" >&2
    fi
    if [[ $(id -u) -eq 0 ]] && [[ $(grep -c "sandbox off" "$terminal") -ne 1 ]]; then
        fail "$name run: scripts/run did not say once that the sandbox is off"
    fi
}

echo "Fresh clone in $clone, the home in $home, the screen $DISPLAY (1119x800)."
run first
before=$(libraries)
run second
if [[ "$(libraries)" != "$before" ]]; then
    fail "the second run rebuilt libraries:"
    diff <(echo "$before") <(libraries) >&2 || true
fi
if [[ -n "${second_seconds:-}" ]] &&
    python3 -c "import sys; sys.exit(0 if $second_seconds <= 20 else 1)"; then
    echo "The second run reached the login window within 20 s."
elif [[ -n "${second_seconds:-}" ]]; then
    fail "the second run took $second_seconds s, more than 20 s"
fi
echo "Pictures: $out/login-first.png, $out/login-second.png"
if ((failures)); then
    echo "$failures check(s) failed." >&2
    exit 1
fi
echo "All checks passed."
