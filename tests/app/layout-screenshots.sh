#!/bin/sh
# Photographs every scene of the layout test on a virtual X screen, each in a fresh home:
# the main window at its default size (1119 x 800) on each page, and each dialog.
#   tests/app/layout-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# LAYOUT_FONT_PERCENT scales the application's font (100 by default; 125 for a desktop's
# larger text). Writes OUT_DIR/layout-NAME.png (the window alone) and prints the faults
# tst_layoutfit would report for it.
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
    zr_shoot 1280x900x24 "$work/screen.png" "$program" "$name" "$out/layout-$name$suffix.png" \
        "$percent"
    echo "$out/layout-$name$suffix.png"
done
