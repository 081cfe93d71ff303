#!/bin/sh
# Photographs the main window's kit on a virtual X screen: the advertisement banner
# with an ad of the local cloud test server and with its fallback page, the
# legal-document dialog, the about box, and the home page with its columns filled,
# without news and with a news pop-up open, and the main window on its pages and with
# the logo menu open; and the window during a synchronisation, with the search bar and its
# results, and with the learn page's control row.
#   tests/mainwindow/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
names=${*:-banner-image banner-fallback legal about home home-nonews home-popup
    mainview-home mainview-statistics mainview-options mainview-logomenu
    behaviour-sync behaviour-search behaviour-learnrow}
for program in $build/tests/zrmainwindowshots $build/tests/zrhomeshots $build/tests/zrmainviewshots \
    $build/tests/zrbehaviourshots; do
    [ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
done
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
        echo "$name: the view did not get ready" >&2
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
for name in $names; do
    screen=1024x768x24
    case $name in
    home*) program=$build/tests/zrhomeshots ;;
    mainview*) program=$build/tests/zrmainviewshots screen=1280x900x24 ;;
    behaviour*) program=$build/tests/zrbehaviourshots screen=1280x900x24 ;;
    *) program=$build/tests/zrmainwindowshots ;;
    esac
    rm -f "$work/ready"
    rm -rf "$work/home"
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    MINDORRA_SHARED_DATA=$work/home/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu MINDORRA_SOURCE_DIR=$here/../.. \
        xvfb-run -a -s "-screen 0 $screen" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/$name.png"
    echo "$out/$name.png"
done
