#!/bin/sh
# Photographs the learning page on a virtual X screen while a card of each type is
# learnt, and the result dialog at the end of a session.
#   tests/learnview/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/NAME.png (the X screen) and OUT_DIR/NAME-composited.png (the window).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
# The answer pages are web pages.
zr_webengine
SCREENSHOT_PROGRAM=$build/tests/zrlearnviewshots \
    exec "$here/../widgets/screenshots.sh" "$build" "$out" \
    ${*:-text multiplechoicequestion multiplechoice cloze clozeanswer vocabulary charactertable
        clozeaftervocabulary result favouritenotstored}
