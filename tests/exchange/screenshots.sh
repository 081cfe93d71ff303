#!/bin/sh
# Photographs the delimited-text import on a virtual X screen, as the dialog pictures are
# taken: both tabs of the import dialog, an import in progress and the result dialog with
# its details shown.
#   tests/exchange/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the dialogs over
# the backdrop, as a compositing desktop shows them).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
SCREENSHOT_PROGRAM=$build/tests/zrcsvimportshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-csv-importoptions csv-expertoptions csv-progress csv-result}
