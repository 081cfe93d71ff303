#!/bin/sh
# Photographs the learning page on a virtual X screen while a card of each type is
# learnt, and the result dialog at the end of a session.
#   tests/learnview/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the window).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
# The answer pages are web pages: no GPU, and no sandbox when run as root.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
SCREENSHOT_PROGRAM=$build/tests/zrlearnviewshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-text multiplechoice cloze clozeanswer vocabulary result}
