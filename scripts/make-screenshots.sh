#!/bin/sh
# Remakes the AppStream screenshots in packaging/screenshots/ from the built app,
# each in a fresh data folder: the main screen, and the sign in display mode.
#   scripts/make-screenshots.sh
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/packaging/screenshots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$here/scripts/screenshot.sh" "$out/main-screen.png" 4 --data-dir "$data/main" >/dev/null 2>&1
# The window opens at its own size in the corner of the virtual screen.
convert "$out/main-screen.png" -crop 896x414+0+0 +repage "$out/main-screen.png"
"$here/scripts/screenshot.sh" "$out/sign.png" 6 --data-dir "$data/sign" --display "OPEN" \
    --display2 "Back in 5 minutes" --hue 40 --hue2 200 --grid 1 --loop on --speed 2 >/dev/null 2>&1
