#!/bin/sh
# Photographs the login window (as the program shows it at start-up and after a sign-out)
# and the single-sign-on window with the sign-on page of the local cloud test server, on a
# virtual X screen.
#   tests/login/window-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png (the X screen) and
# OUT_DIR/NAME-composited.png (the window over the desktop behind it).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-login logout sso}

program=$build/tests/zrloginwindowshots
zr_prepare "$program"
zr_webengine
export QT_QUICK_BACKEND=software MINDORRA_SOURCE_DIR=$here/../..
ZR_SHOT_TRIES=900
for name in $names; do
    zr_fresh_home
    zr_shoot 1024x768x24 "$out/$name.png" "$program" "$name" "$out/$name-composited.png"
    echo "$out/$name.png $out/$name-composited.png"
done
