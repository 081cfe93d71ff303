#!/bin/sh
# Photographs the audio player and the video streamer on a virtual X screen.
#   tests/media/players-screenshots.sh [BUILD_DIR [OUT_DIR]]
# Needs xvfb-run, gst-launch-1.0 and ImageMagick's import. Writes OUT_DIR/player-audio.png,
# player-streamer0.png, player-streamer1.png and player-fullscreen.png.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
out=${2:-$build/screenshots}
program=$build/tests/zrplayershots
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gst-launch-1.0 -q videotestsrc num-buffers=75 pattern=smpte ! \
    video/x-raw,width=320,height=180,framerate=25/1 ! vp8enc deadline=1 ! webmmux ! \
    filesink location="$work/clip.webm"

cat > "$work/shoot.sh" <<'INNER'
#!/bin/sh
program=$1 name=$2 ready=$3 picture=$4 video=$5
"$program" "$name" "$ready" "$video" &
pid=$!
tries=0
while [ ! -e "$ready" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
        echo "$name: the player did not get ready" >&2
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
import -window root "$picture"
kill $pid
wait $pid 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"

for name in audio streamer0 streamer1 fullscreen; do
    rm -f "$work/ready"
    HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    MINDORRA_SHARED_DATA=$work/shared QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    PULSE_SERVER=unix:/nonexistent ALSA_CONFIG_PATH=/dev/null \
        xvfb-run -a -s "-screen 0 900x600x24" \
        "$work/shoot.sh" "$program" "$name" "$work/ready" "$out/player-$name.png" "$work/clip.webm"
    echo "$out/player-$name.png"
done
