#!/bin/sh
# Runs a command on a virtual X display of its own (Mesa's OpenGL there is
# llvmpipe), stopped afterwards.
#   under-xvfb.sh WIDTHxHEIGHT COMMAND [ARGS...]
set -eu
size=$1
shift
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x24" 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT INT TERM
read -r number <"$fifo"
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
