#!/bin/sh
# Photographs the lesson trees, the card table, the drop progress dialog and the lessons
# page (with a media lesson and the print options) on a virtual X screen, as the dialog
# pictures are taken.
#   tests/lessons/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the window).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-trees favourites languages cardtable lessontree dropprogress lessonspage medialesson
    printdialog cardnotadded}
for name in $names; do
    case $name in
    cardtable | lessontree | dropprogress) program=$build/tests/zrcardtableshots ;;
    lessonspage | medialesson | printdialog | cardnotadded) program=$build/tests/zrlessonspageshots ;;
    *) program=$build/tests/zrlessontreeshots ;;
    esac
    # The refused card is shown at the window's default size.
    screen=1024x640x24
    [ "$name" = cardnotadded ] && screen=1119x800x24
    SCREENSHOT_PROGRAM=$program SCREENSHOT_SCREEN=$screen "$here/../widgets/screenshots.sh" \
        "$build" "$out" "$name"
done
