#!/bin/sh
# Photographs the login window (as the program shows it at start-up and after a sign-out)
# and the single-sign-on window with the sign-on page of the local cloud test server, on a
# virtual X screen.
#   tests/login/window-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png (the X screen) and
# OUT_DIR/NAME-composited.png (the window over the desktop behind it).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
names=${*:-login logout sso}
program=$build/tests/zrloginwindowshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/shoot.sh" <<'INNER'
#!/bin/sh
program=$1 name=$2 ready=$3 picture=$4 composited=$5
"$program" "$name" "$ready" "$composited" &
pid=$!
tries=0
while [ ! -e "$ready" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 900 ] || ! kill -0 $pid 2>/dev/null; then
        echo "$name: the window did not get ready" >&2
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
    rm -rf "$work/home"
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    MINDORRA_SHARED_DATA=$work/home/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    QT_QUICK_BACKEND=software QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
    QTWEBENGINE_DISABLE_SANDBOX=$([ "$(id -u)" -eq 0 ] && echo 1 || echo 0) \
    MINDORRA_SOURCE_DIR=$here/../.. \
        xvfb-run -a -s "-screen 0 1024x768x24" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/$name.png" \
        "$out/$name-composited.png"
    echo "$out/$name.png $out/$name-composited.png"
done
