#!/bin/sh
# Configures (when needed) and builds with Ninja, showing one short progress
# line; the whole output goes to BUILD_DIR/build.log and is shown on failure.
#   scripts/build.sh BUILD_DIR "TARGETS" [cmake options...]     ("" builds all)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
targets=$2
shift 2
mkdir -p "$build"
build=$(cd "$build" && pwd)
log=$build/build.log
type=${LUMINO_BUILD_TYPE:-RelWithDebInfo}
: >"$log"

fail() {
    echo "$1; the build log ($log):" >&2
    cat "$log" >&2
    exit 1
}

# A folder set up earlier with another generator is set up afresh.
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    rm -rf "$cache" "$build/CMakeFiles"
fi
# Configure only when asked for something new: `cmake --build` re-runs CMake
# by itself when a CMakeLists.txt changes.
if [ ! -f "$cache" ] || [ $# -gt 0 ] || ! grep -qx "CMAKE_BUILD_TYPE:STRING=$type" "$cache"; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >>"$log" 2>&1 ||
        fail "Configuring Lumino failed"
fi

tty=0
[ -t 2 ] && tty=1
label=${targets:-everything}
label=${label# }
start=$(date +%s)
status_file=$build/.build-status
# shellcheck disable=SC2086
{ if cmake --build "$build" -j "$("$here/scripts/jobs.sh")" ${targets:+--target $targets} 2>&1; then
    echo 0 >"$status_file"; else echo $? >"$status_file"; fi; } |
    awk -v logfile="$log" -v tty="$tty" -v label="$label" '
        { print >>logfile; fflush(logfile) }
        /^\[[0-9]+\/[0-9]+\]/ && tty { printf "\rBuilding %s %s ", label, $1 >"/dev/stderr"; fflush("/dev/stderr") }
        /^\[[0-9]+\/[0-9]+\]/ { steps = $1 }
        END { if (tty && steps != "") printf "\r\033[K" >"/dev/stderr" }'
status=$(cat "$status_file")
rm -f "$status_file"
[ "$status" -eq 0 ] || fail "Building Lumino failed"
if grep -q '^\[[0-9]*/[0-9]*\] \(Building\|Linking\|Generating\|Automatic\|Running\)' "$log"; then
    echo "Built $label in $(( $(date +%s) - start )) s (log: $log)" >&2
fi
