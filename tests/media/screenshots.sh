#!/bin/sh
# Photographs the e-book reader with a small book on a virtual X screen.
#   tests/media/screenshots.sh [BUILD_DIR [OUT_DIR]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/ebookreader-book.png and
# OUT_DIR/ebookreader-sidebar.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
program=$build/tests/zrebookshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/shoot.sh" <<'INNER'
#!/bin/sh
program=$1 name=$2 ready=$3 picture=$4
"$program" "$name" "$ready" &
pid=$!
tries=0
while [ ! -e "$ready" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
        echo "$name: the reader did not get ready" >&2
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

[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
for name in book sidebar; do
    rm -f "$work/ready"
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    MINDORRA_SHARED_DATA=$work/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
        xvfb-run -a -s "-screen 0 1000x620x24" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/ebookreader-$name.png"
    echo "$out/ebookreader-$name.png"
done
