#!/bin/sh
# Whole-process cost of display mode under a virtual display: a short and a
# 300-character message, 10 s each. Prints CPU per cent and peak memory,
# then, from the app's motion log (LUMINO_MOTION_LOG, see bench/README.md),
# ticks delivered per second per line, frames drawn per second, the
# coefficient of variation of the on-screen displacement per frame and the
# CPU time per frame drawn.
#   bench/display-process.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
long=$(python3 -c "print(('Lumino scrolls on ' * 20)[:300])")
for name in short long; do
    if [ $name = short ]; then text="Hello Lumino"; else text=$long; fi
    data=$(mktemp -d)
    LUMINO_MOTION_LOG="$data/motion.log" \
    xvfb-run -a -s "-screen 0 1792x828x24" /usr/bin/time -f "%U %S %e %M" -o "$data/time" \
        timeout -s INT 10 "$build/src/lumino" --data-dir "$data" --display "$text" >/dev/null 2>&1 || true
    # The loop switch is off by default: after the first pass the app is back on the main screen.
    read user sys elapsed rss <<EOT
$(tail -n 1 "$data/time")
EOT
    cpu=$(python3 -c "print(round(100 * ($user + $sys) / $elapsed, 1))")
    echo "$name message (${#text} chars): CPU ${cpu} %, peak memory $((rss / 1024)) MB over ${elapsed} s"
    python3 "$here/bench/motion-stats.py" "$data/motion.log" "$(python3 -c "print($user + $sys)")"
    rm -rf "$data"
done
