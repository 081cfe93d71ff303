#!/bin/sh
# Photographs the e-book reader with a small book on a virtual X screen.
#   tests/media/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# NAME is book or sidebar (both by default). Needs xvfb-run and ImageMagick's import.
# Writes OUT_DIR/ebookreader-NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-book sidebar}

program=$build/tests/zrebookshots
zr_prepare "$program"
zr_home "$work"
zr_webengine
ZR_SHOT_TRIES=300
for name in $names; do
    zr_shoot 1000x620x24 "$out/ebookreader-$name.png" "$program" "$name"
    echo "$out/ebookreader-$name.png"
done
