#!/bin/sh
# Photographs the options windows on a virtual X screen, each in a fresh home.
#   tests/options/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/options-NAME.png (default OUT_DIR: BUILD_DIR/screenshots).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-page-random page-longtime page-sequence quota-waiting quota-shown quota-full
    quota-failed proxy-none proxy-manual settings}

program=$build/tests/zroptionsshots
zr_prepare "$program"
export TZ=Europe/Berlin
for name in $names; do
    zr_fresh_home
    zr_run 1280x1024x24 "$program" "$name" "$out/options-$name.png"
    echo "$out/options-$name.png"
done
