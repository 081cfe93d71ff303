# The steps every screenshot script shares (POSIX sh). A script sets `here` to its own
# folder and sources this file:
#   here=$(cd "$(dirname "$0")" && pwd)
#   . "$here/../support/screenshots-common.sh"
# Sourcing takes BUILD_DIR (default: build beside the sources) and OUT_DIR (default:
# BUILD_DIR/screenshots) from the script's first two arguments into `build` and `out` and
# shifts them off, so that "$@" then holds the picture names the script was given.

zr_support=$(cd "$here/../support" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift

# zr_prepare PROGRAM...
# Stops when a program is not built, makes OUT_DIR and a scratch folder `work` that goes
# when the script ends.
zr_prepare() {
    for zr_program in "$@"; do
        [ -x "$zr_program" ] || { echo "build first: $zr_program is missing" >&2; exit 1; }
    done
    mkdir -p "$out"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# zr_home DIR
# The programs started from now on keep their settings and data in DIR, never in the real
# home, and show on the X screen in a fixed locale.
zr_home() {
    export HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
        MINDORRA_SHARED_DATA="$1/shared" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
}

# zr_fresh_home
# The same in an empty folder of its own (`$work/home`), for the next picture.
zr_fresh_home() {
    rm -rf "$work/home"
    mkdir -p "$work/home"
    zr_home "$work/home"
}

# zr_webengine
# What Qt WebEngine needs on a virtual X screen (and, as root, without its sandbox): no GPU,
# unless the caller's QTWEBENGINE_CHROMIUM_FLAGS say otherwise.
zr_webengine() {
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
    if [ "$(id -u)" -eq 0 ]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}

# zr_no_sound
# Sound goes nowhere: no sound server is asked or started.
zr_no_sound() {
    export PULSE_SERVER=unix:/nonexistent ALSA_CONFIG_PATH=/dev/null JACK_NO_START_SERVER=1
}

# zr_shoot SCREEN PICTURE PROGRAM NAME [ARG...]
# Starts `PROGRAM NAME READY_FILE [ARG...]` on a virtual X screen of SCREEN (WxHxDEPTH),
# waits until the program creates READY_FILE (at most ZR_SHOT_TRIES tenths of a second,
# 100 by default), photographs the screen into PICTURE with ImageMagick's import (only the
# part ZR_SHOT_CROP names, as WxH+X+Y, when set) and ends the program.
zr_shoot() {
    zr_screen=$1 zr_picture=$2
    shift 2
    rm -f "$work/ready"
    xvfb-run -a -s "-screen 0 $zr_screen" sh "$zr_support/screenshots-shoot.sh" \
        "${ZR_SHOT_TRIES:-100}" "${ZR_SHOT_CROP:-}" "$work/ready" "$zr_picture" "$@"
}

# zr_run SCREEN COMMAND...
# Runs a program that writes its pictures itself on a virtual X screen of SCREEN.
zr_run() {
    zr_screen=$1
    shift
    xvfb-run -a -s "-screen 0 $zr_screen" "$@"
}
