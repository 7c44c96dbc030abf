#!/bin/sh
# Starts lumino under a virtual display and saves a picture of the screen.
#   scripts/screenshot.sh OUT.png SECONDS [lumino options...]
set -eu
out=${1:?png file}; wait_s=${2:?seconds}; shift 2
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${LUMINO_BIN:-$here/build/src/lumino}
display=:$(( 90 + $$ % 100 ))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display "$bin" "$@" &
app=$!
sleep "$wait_s"
DISPLAY=$display xwd -root -silent | convert xwd:- "$out"
