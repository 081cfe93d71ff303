#!/bin/sh
# Runs the end-to-end test of the program (tests/app/tst_endtoend) on a virtual X screen
# and keeps a picture of each step:
#   tests/app/end-to-end.sh [BUILD_DIR [OUT_DIR]]
# Needs xvfb-run. Writes OUT_DIR/<step>.png (the X screen at that step).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots/end-to-end}
program=$build/tests/tst_endtoend
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=Europe/Berlin \
MINDORRA_SOURCE_DIR=$here/../.. MINDORRA_BINARY_DIR=$build ZR_END_TO_END_SHOTS=$out \
    xvfb-run -a -s "-screen 0 1400x1000x24" "$here/../sandbox-run" "$program"
ls "$out"/*.png
