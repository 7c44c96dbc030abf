#!/bin/sh
# Prints how many build jobs to run: the processors this process may use,
# at most 4, since containers often report the host's count.
n=$(nproc 2>/dev/null || echo 2)
[ "$n" -gt 4 ] && n=4
echo "$n"
