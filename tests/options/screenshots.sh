#!/bin/sh
# Photographs the options windows on a virtual X screen, each in a fresh home.
#   tests/options/screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# Writes OUT_DIR/options-NAME.png (default OUT_DIR: BUILD_DIR/screenshots).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
names=${*:-page-random page-longtime page-sequence quota-waiting quota-shown quota-full
    quota-failed proxy-none proxy-manual settings}

program=$build/tests/zroptionsshots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
for name in $names; do
    home=$(mktemp -d)
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        MINDORRA_SHARED_DATA=$home/shared TZ=Europe/Berlin LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$name" "$out/options-$name.png"
    rm -rf "$home"
    echo "$out/options-$name.png"
done
