#!/bin/sh
# Photographs the dialogs and common widgets of the kit on a virtual X screen.
#   tests/widgets/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# SCREENSHOT_PROGRAM names another picture program that takes the same arguments
# (NAME READY_FILE COMPOSITED_PNG), such as tests/lessons/screenshots.sh uses.
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png, the X screen
# as import sees it, and OUT_DIR/NAME-composited.png, the dialog's (or menu's)
# translucent panel over the window behind it, as a compositing desktop shows it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
names=${*:-message handlederror question questionyesnocancel input copyable explanation notice share reauth
    menu searchbox overlaydim overlayspotlight loading placeholder updater updaterdownload}

program=${SCREENSHOT_PROGRAM:-$build/tests/zrdialogshots}
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the X server: start the program, wait for its ready file, take the picture.
cat > "$work/shoot.sh" <<'INNER'
#!/bin/sh
program=$1 name=$2 ready=$3 picture=$4 composited=$5
"$program" "$name" "$ready" "$composited" &
pid=$!
tries=0
while [ ! -e "$ready" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
        echo "$name: the program did not get ready" >&2
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
import -window root "$picture"
kill $pid
wait $pid 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

for name in $names; do
    rm -f "$work/ready"
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    MINDORRA_SHARED_DATA=$work/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1024x640x24" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/$name.png" "$out/$name-composited.png"
    echo "$out/$name.png $out/$name-composited.png"
done
