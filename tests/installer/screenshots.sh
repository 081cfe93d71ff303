#!/bin/sh
# Photographs Patchwell's window on a virtual X screen.
#   tests/installer/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/patchwell-NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-window window-pt failure}

program=$build/tests/patchwellshots
zr_prepare "$program"
ZR_SHOT_CROP=640x400+192+120
for name in $names; do
    zr_fresh_home
    zr_shoot 1024x640x24 "$out/patchwell-$name.png" "$program" "$name"
    echo "$out/patchwell-$name.png"
done
