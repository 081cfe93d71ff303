#!/bin/sh
# Photographs the registration form and both forms of the password dialog on a virtual
# X screen; the busy and waiting pictures wait for a request the local cloud test
# server holds back.
#   tests/login/account-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png (the X screen) and
# OUT_DIR/NAME-composited.png (the window over the desktop behind it).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-register register-busy reset reset-waiting reset-finished change change-waiting
    change-finished change-failed}

program=$build/tests/zraccountshots
zr_prepare "$program"
export MINDORRA_SOURCE_DIR=$here/../..
ZR_SHOT_TRIES=300
for name in $names; do
    zr_fresh_home
    zr_shoot 1024x768x24 "$out/$name.png" "$program" "$name" "$out/$name-composited.png"
    echo "$out/$name.png $out/$name-composited.png"
done
