#!/bin/sh
# Photographs the card editor with a card of each type and the formula dialog on a
# virtual X screen.
#   tests/editor/screenshots.sh [BUILD_DIR [OUT_DIR]]
# Writes OUT_DIR/cardeditor-text.png, cardeditor-charactertable.png,
# cardeditor-multiplechoice.png, cardeditor-cloze.png, cardeditor-vocabulary.png and
# formuladialog.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"

program=$build/tests/zreditorshots
zr_prepare "$program"
zr_home "$work"
zr_webengine
zr_no_sound
zr_run 1200x800x24 "$program" "$out"
