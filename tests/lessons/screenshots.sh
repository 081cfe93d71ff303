#!/bin/sh
# Photographs the lesson trees on a virtual X screen, as the dialog pictures are taken.
#   tests/lessons/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the window).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
SCREENSHOT_PROGRAM=$build/tests/zrlessontreeshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" ${*:-trees favourites languages}
