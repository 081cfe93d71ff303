#!/bin/sh
# Photographs the dialogs of the login steps on a virtual X screen, as the dialog
# pictures of the widget kit are taken: the legals-changed dialog (also with its message
# that both boxes are needed) and the language selection dialog (also in Portuguese).
#   tests/login/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the dialog
# over the window behind it).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
SCREENSHOT_PROGRAM=$build/tests/zrloginshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-legalschanged legalsmissing language language-pt}
