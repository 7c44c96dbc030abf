#!/bin/sh
# Runs a command under a Wayland compositor of its own: weston's headless
# backend on a private socket and runtime folder, stopped afterwards.
#   under-weston.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -eu
size=$1
shift
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=lumino-test-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --width="${size%x*}" --height="${size#*x}" --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston=$!
stop() {
    kill "$weston" 2>/dev/null || true
    wait "$weston" 2>/dev/null || true
    rm -rf "$runtime"
}
trap stop EXIT INT TERM
# The socket appears once the compositor listens; a bounded wait.
tries=0
while [ ! -S "$runtime/$socket" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$weston" 2>/dev/null; then
        echo "weston did not start:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
