#!/bin/sh
# Runs a program on a virtual X screen of 1600 x 1000 pixels, larger than the news
# pop-up, so that its place in the screen's middle shows:
#   tests/mainwindow/on-large-screen.sh PROGRAM [ARGUMENT ...]
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "The program xvfb-run is not installed: install the Debian package xvfb" \
         "(scripts/setup installs every package the tests need)." >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb \
    QT_QUICK_BACKEND=software "$@"
