#!/bin/sh
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) and runs each for a fixed budget, failing on a crash, a leak or a
# sanitizer report.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]      (default 20)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
budget=${1:-20}
build=$here/build-fuzz
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
targets=$(cd "$here/fuzz" && ls ./*_fuzzer.cpp | sed 's|^\./||; s|\.cpp$||')
LUMINO_BUILD_TYPE=Debug "$here/scripts/build.sh" "$build" "$(echo $targets)" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DLUMINO_BUILD_TESTS=OFF -DLUMINO_BUILD_BENCHMARKS=OFF \
    -DLUMINO_BUILD_FUZZERS=ON
status=0
for t in $targets; do
    name=${t%_fuzzer}
    work=$(mktemp -d)
    cp -r "$here/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
    echo "fuzzing $name for ${budget}s"
    if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/$t" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 -artifact_prefix="$build/fuzz/$name-" "$work" >"$build/fuzz/$name.log" 2>&1; then
        echo "fuzz target $name failed; see $build/fuzz/$name.log" >&2
        tail -40 "$build/fuzz/$name.log" >&2
        status=1
    else
        grep -E "^#[0-9]+.*DONE|Done [0-9]+ runs" "$build/fuzz/$name.log" | tail -1 || true
    fi
    rm -rf "$work"
done
exit $status
