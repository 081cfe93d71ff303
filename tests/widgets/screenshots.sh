#!/bin/sh
# Photographs the dialogs and common widgets of the kit on a virtual X screen.
#   tests/widgets/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# SCREENSHOT_PROGRAM names another picture program that takes the same arguments
# (NAME READY_FILE COMPOSITED_PNG), such as tests/lessons/screenshots.sh uses;
# SCREENSHOT_SCREEN another screen (WxHxDEPTH, 1024x640x24 by default).
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png, the X screen
# as import sees it, and OUT_DIR/NAME-composited.png, the dialog's (or menu's)
# translucent panel over the window behind it, as a compositing desktop shows it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-message handlederror question questionyesnocancel input copyable explanation notice share reauth
    menu searchbox overlaydim overlayspotlight loading placeholder updater updaterdownload}

program=${SCREENSHOT_PROGRAM:-$build/tests/zrdialogshots}
zr_prepare "$program"
zr_home "$work"
for name in $names; do
    zr_shoot "${SCREENSHOT_SCREEN:-1024x640x24}" "$out/$name.png" "$program" "$name" "$out/$name-composited.png"
    echo "$out/$name.png $out/$name-composited.png"
done
