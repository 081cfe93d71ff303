#!/bin/sh
# Photographs every scene of the layout test on a virtual X screen, each in a fresh home:
# the main window at its default size (1119 x 800) on each page, and each dialog.
#   tests/app/layout-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# LAYOUT_FONT_PERCENT scales the application's font (100 by default; 125 for a desktop's
# larger text). Writes OUT_DIR/layout-NAME.png (the window alone), with LAYOUT_SCREEN=1 also
# OUT_DIR/layout-NAME-screen.png (the X screen, with an open list or menu), and prints the
# faults tst_layoutfit would report for it. LAYOUT_OPEN_COMBO=OBJECT_NAME opens that combo
# box's list for the screen's picture.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
program=$build/tests/zrlayoutshots
zr_prepare "$program"
zr_webengine
zr_no_sound
export TZ=Europe/Berlin MINDORRA_SOURCE_DIR=$here/../..
names=${*:-$("$program" --list)}
percent=${LAYOUT_FONT_PERCENT:-100}
suffix=
[ "$percent" = 100 ] || suffix=-$percent
ZR_SHOT_TRIES=300
for name in $names; do
    zr_fresh_home
    screen=$work/screen.png
    [ "${LAYOUT_SCREEN:-0}" = 1 ] && screen=$out/layout-$name$suffix-screen.png
    zr_shoot 1280x900x24 "$screen" "$program" "$name" "$out/layout-$name$suffix.png" "$percent"
    echo "$out/layout-$name$suffix.png"
done
