#!/bin/sh
# Measures how long a command takes to show Lumino's window, under a virtual
# display: from the start of the command until a visible window named Lumino.
#   scripts/time-start.sh [COMMAND...]          (default: ./run)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$here/run"
display=:$(( 190 + $$ % 100 ))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
data=$(mktemp -d)
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 1
start=$(date +%s.%N)
DISPLAY=$display "$@" --data-dir "$data" >"$data/out.log" 2>&1 &
app=$!
until DISPLAY=$display xdotool search --onlyvisible --name '^Lumino$' >/dev/null 2>&1; do
    kill -0 $app 2>/dev/null || { echo "the command ended without a window:" >&2; cat "$data/out.log" >&2; exit 1; }
    sleep 0.05
done
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "window after %.1f s\n", b - a }'
