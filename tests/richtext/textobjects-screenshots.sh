#!/bin/sh
# Photographs card texts with a hovered picture, a formula, a sound player, gaps and
# cloze word chips on a virtual X screen (the formula renderer needs one).
#   tests/richtext/textobjects-screenshots.sh [BUILD_DIR [OUT_DIR]]
# Writes OUT_DIR/text-objects-formula.png, -audio.png, -gaps.png and -all.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"

program=$build/tests/zrtextobjectshots
zr_prepare "$program"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
zr_run 1024x800x24 "$here/../sandbox-run" "$program" "$out"
ls "$out"/text-objects-*.png
