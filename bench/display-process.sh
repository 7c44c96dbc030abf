#!/bin/sh
# Whole-process cost of display mode; see display-process.py for the runs
# and the options (bench/README.md says what each figure is).
#   bench/display-process.sh [--build DIR] [--size WxH] [--runs N] [--busy] ...
exec python3 "$(dirname "$0")/display-process.py" "$@"
