#!/bin/sh
# Soak: the program against the simulator for a long run (default 30
# minutes): Normal mode at "250 us/div" with both spectra, Single captures,
# roll and a stream recording, a quarter of the time each. Prints resident
# memory, CPU and the blocks decoded; fails on a crash, a sanitizer finding
# or memory growth. Not part of the normal tests.
#   tools/soak.sh [minutes] [build-dir]
# The build dir defaults to an AddressSanitizer build in build-soak.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
minutes="${1:-30}"
dir="${2:-$here/build-soak}"
# A folder configured already keeps its own flavour (a plain build measures
# memory without the sanitizer's quarantine and shadow).
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIX_SANITIZE=address \
        -DQUARVIX_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target gui_reliability quarvix-sim >/dev/null
# A small quarantine: the default 256 MB fills over the first minutes and
# reads as growth.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QV_SOAK_SECONDS=$((minutes * 60))
echo "=== soak for $minutes minutes in $dir"
xvfb-run -a -s "-screen 0 1024x768x24" "$dir/tests/gui_reliability" --gtest_filter='Soak.*'
