#!/bin/sh
# Photographs the XML import and export dialogs on a virtual X screen: both dialogs in
# both ways (the import's stylesheet line open) and a local import and export while they
# show their progress.
#   tests/exchange/screenshots-xml.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the dialog over
# the backdrop, as a compositing desktop shows it).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu QTWEBENGINE_DISABLE_SANDBOX=1 \
SCREENSHOT_PROGRAM=$build/tests/zrxmldialogshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-xml-import-new xml-import-old xml-import-progress xml-export-new xml-export-old xml-export-progress xml-export-vocabulary}
