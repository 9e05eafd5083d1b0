#!/bin/sh
# Builds the fuzz targets with clang (AddressSanitizer + UBSan + libFuzzer)
# and runs each for the given number of seconds (default 60), starting from
# the seed corpus that its own "seeds" mode writes.
#   tests/fuzz/run.sh [seconds] [target...]
# QV_FUZZ_BUILD names the build folder (default build-fuzz in the tree), so
# that several people can fuzz the same tree without sharing objects.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
secs="${1:-60}"
[ $# -gt 0 ] && shift
dir="${QV_FUZZ_BUILD:-$here/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARVIX_FUZZ=ON -DQUARVIX_SANITIZE=address -DQUARVIX_BENCH=OFF >/dev/null
targets="$*"
if [ -z "$targets" ]; then
    targets=$(cd "$here/tests/fuzz" && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
fi
[ -z "$targets" ] && { echo "no fuzz targets"; exit 0; }
cmake --build "$dir" -j "$(nproc)" --target $targets
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for t in $targets; do
    corpus="$dir/corpus/$t"
    mkdir -p "$corpus"
    # Each target writes its own seeds when asked (QV_FUZZ_SEEDS=<dir>).
    QV_FUZZ_SEEDS="$corpus" "$dir/tests/$t" -runs=0 "$corpus" >/dev/null 2>&1 || true
    # Inputs that once crashed a target are replayed first.
    regress="$here/tests/fuzz/regressions/$t"
    if [ -d "$regress" ]; then
        "$dir/tests/$t" -runs=0 "$regress"/*
    fi
    echo "=== fuzz $t for ${secs}s"
    # A single input that runs for more than 25 s counts as a hang (a reader
    # that never gives up on an endless line).
    log="$dir/$t.log"
    "$dir/tests/$t" -max_total_time="$secs" -timeout=25 -print_final_stats=1 -artifact_prefix="$dir/" \
        "$corpus" >"$log" 2>&1 || true
    grep -E "ERROR|SUMMARY|fuzz property failed" "$log" || true
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$t: ${secs}s, ${execs:-?} executions, corpus $(ls "$corpus" | wc -l) files"
    [ -z "$(ls "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* 2>/dev/null)" ] || {
        echo "fuzz target $t found a failure"; exit 1; }
done
