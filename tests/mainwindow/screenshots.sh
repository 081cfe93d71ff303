#!/bin/sh
# Photographs the main window's kit on a virtual X screen: the advertisement banner
# with an ad of the local cloud test server and with its fallback page, the
# legal-document dialog, the about box, and the home page with its columns filled,
# without news and with a news pop-up open, and the main window on each of its five
# pages at the form's size and at 80 % of a 1920 x 1080 screen ("-large"), with the
# logo, learning-method and lesson menus open; and the window during a
# synchronisation, with the search bar and its results, and with the learn page's
# control row.
#   tests/mainwindow/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Needs xvfb-run and ImageMagick's import. Writes OUT_DIR/NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-banner-image banner-fallback legal about home home-nonews home-popup
    mainview-home mainview-learn mainview-lessons mainview-statistics mainview-options
    mainview-home-large mainview-learn-large mainview-lessons-large mainview-statistics-large
    mainview-options-large mainview-logomenu mainview-methodmenu mainview-lessonmenu
    behaviour-sync behaviour-search behaviour-learnrow}

zr_prepare "$build/tests/zrmainwindowshots" "$build/tests/zrhomeshots" \
    "$build/tests/zrmainviewshots" "$build/tests/zrbehaviourshots"
zr_webengine
export MINDORRA_SOURCE_DIR=$here/../..
ZR_SHOT_TRIES=300
for name in $names; do
    screen=1024x768x24
    case $name in
    home*) program=$build/tests/zrhomeshots ;;
    mainview*-large) program=$build/tests/zrmainviewshots screen=1920x1080x24 ;;
    mainview*) program=$build/tests/zrmainviewshots screen=1280x900x24 ;;
    behaviour*) program=$build/tests/zrbehaviourshots screen=1280x900x24 ;;
    *) program=$build/tests/zrmainwindowshots ;;
    esac
    zr_fresh_home
    zr_shoot "$screen" "$out/$name.png" "$program" "$name"
    echo "$out/$name.png"
done
