#!/bin/sh
# Photographs Patchwell's window on a virtual X screen.
#   tests/installer/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/patchwell-NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
names=${*:-window window-pt failure}

program=$build/tests/patchwellshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs inside the X server: start the program, wait for its ready file, take the picture.
cat > "$work/shoot.sh" <<'INNER'
#!/bin/sh
program=$1 name=$2 ready=$3 picture=$4
"$program" "$name" "$ready" &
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
import -window root -crop 640x400+192+120 "$picture"
kill $pid
wait $pid 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

for name in $names; do
    rm -rf "$work/ready" "$work/home"
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    MINDORRA_SHARED_DATA=$work/home/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1024x640x24" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/patchwell-$name.png"
    echo "$out/patchwell-$name.png"
done
