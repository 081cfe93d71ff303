#!/bin/sh
# Photographs the card editor with a card of each type and the formula dialog on a
# virtual X screen.
#   tests/editor/screenshots.sh [BUILD_DIR [OUT_DIR]]
# Writes OUT_DIR/cardeditor-text.png, cardeditor-multiplechoice.png,
# cardeditor-cloze.png, cardeditor-vocabulary.png and formuladialog.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
program=$build/tests/zreditorshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
MINDORRA_SHARED_DATA=$work/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu PULSE_SERVER=unix:/nonexistent ALSA_CONFIG_PATH=/dev/null JACK_NO_START_SERVER=1 \
    xvfb-run -a -s "-screen 0 1200x800x24" "$program" "$out"
