#!/bin/sh
# Photographs the statistics page's tabs on a virtual X screen, as the dialog pictures
# are taken, on a database of 1,000 cards with a month of learning history.
#   tests/statistics/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the window).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
SCREENSHOT_PROGRAM=$build/tests/zrstatisticsshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-overview overviewlesson success successpie successmonths diligence diligenceweeks diligencemonths prospects}
