#!/bin/sh
# Photographs card texts with a hovered picture, a formula, a sound player, gaps and
# cloze word chips on a virtual X screen (the formula renderer needs one).
#   tests/richtext/textobjects-screenshots.sh [BUILD_DIR [OUT_DIR]]
# Writes OUT_DIR/text-objects-formula.png, -audio.png, -gaps.png and -all.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
program=$build/tests/zrtextobjectshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu \
    xvfb-run -a -s "-screen 0 1024x800x24" "$here/../sandbox-run" "$program" "$out"
ls "$out"/text-objects-*.png
