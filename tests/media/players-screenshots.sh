#!/bin/sh
# Photographs the audio player and the video streamer on a virtual X screen.
#   tests/media/players-screenshots.sh [BUILD_DIR [OUT_DIR [NAME ...]]]
# NAME is audio, streamer0, streamer1 or fullscreen (all by default). Needs xvfb-run,
# gst-launch-1.0 and ImageMagick's import. Writes OUT_DIR/player-NAME.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/screenshots-common.sh"
names=${*:-audio streamer0 streamer1 fullscreen}

program=$build/tests/zrplayershots
zr_prepare "$program"
gst-launch-1.0 -q videotestsrc num-buffers=75 pattern=smpte ! \
    video/x-raw,width=320,height=180,framerate=25/1 ! vp8enc deadline=1 ! webmmux ! \
    filesink location="$work/clip.webm"

zr_home "$work"
zr_no_sound
ZR_SHOT_TRIES=300
for name in $names; do
    zr_shoot 900x600x24 "$out/player-$name.png" "$program" "$name" "$work/clip.webm"
    echo "$out/player-$name.png"
done
