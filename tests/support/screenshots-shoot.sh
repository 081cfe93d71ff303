# Runs inside the X server for zr_shoot (screenshots-common.sh):
#   sh screenshots-shoot.sh TRIES CROP READY_FILE PICTURE PROGRAM NAME [ARG...]
# Starts PROGRAM NAME READY_FILE [ARG...], waits for its ready file, takes the picture.
tries_left=$1 crop=$2 ready=$3 picture=$4 program=$5 name=$6
shift 6
"$program" "$name" "$ready" "$@" &
pid=$!
while [ ! -e "$ready" ]; do
    tries_left=$((tries_left - 1))
    if [ $tries_left -lt 0 ] || ! kill -0 $pid 2>/dev/null; then
        echo "$name: the program did not get ready" >&2
        kill $pid 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
if [ -n "$crop" ]; then
    import -window root -crop "$crop" "$picture"
else
    import -window root "$picture"
fi
kill $pid
wait $pid 2>/dev/null || true
