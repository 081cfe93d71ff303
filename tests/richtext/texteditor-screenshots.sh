#!/bin/sh
# Photographs the card text editor with formatted text, a picture, a formula and a gap,
# its context menu, and the formula dialog, on a virtual X screen.
#   tests/richtext/texteditor-screenshots.sh [BUILD_DIR [OUT_DIR]]
# Writes OUT_DIR/text-editor.png, text-editor-menu.png and formula-dialog.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"

program=$build/tests/zrtexteditshots
zr_prepare "$program"
export QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
zr_run 1024x800x24 "$here/../sandbox-run" "$program" "$out"
ls "$out"/text-editor*.png "$out"/formula-dialog.png
