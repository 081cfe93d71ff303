#!/bin/sh
# Photographs the answer comparison view after a comparison on a virtual X screen
# (web views need an X screen; the offscreen platform has no OpenGL).
#   tests/richtext/screenshot.sh [BUILD_DIR]
# Writes BUILD_DIR/screenshots/answer-diff-view.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
program=$build/tests/tst_answerdiffview
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$here/../sandbox-run" env MINDORRA_BINARY_DIR="$build" "$program" screenshotAfterAComparison
echo "$build/screenshots/answer-diff-view.png"
