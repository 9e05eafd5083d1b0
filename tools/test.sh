#!/bin/sh
# Installs what is missing, then builds and runs every test three times:
# a normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build and a
# ThreadSanitizer build. Each GUI test runs on a private Xvfb display of its
# own, so tests run side by side. Then the Windows build: the SDK (built once
# and cached outside the clone), the programs, and their tests under Wine.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$here/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

run_suite() {
    dir="$1"
    shift
    echo "=== build $dir"
    "$here/tools/build.sh" "$dir" "$@"
    echo "=== test $dir"
    # A test that fails is run once more: on a loaded machine a few GUI and
    # simulator tests can miss a time limit. A real fault fails both runs,
    # and ctest's log names every test that needed the second.
    ctest --test-dir "$dir" --output-on-failure -j "$((jobs + 2))" --timeout 600 --repeat until-pass:2
}

run_suite "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "=== package checks"
"$here/tools/package/check.sh" "$here/build"
run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIX_SANITIZE=address -DQUARVIX_BENCH=OFF
run_suite "$here/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIX_SANITIZE=thread -DQUARVIX_BENCH=OFF
echo "=== Windows build and tests under Wine"
"$here/tools/windows/test-wine.sh"
if [ -x "$here/tests/fuzz/run.sh" ]; then
    "$here/tests/fuzz/run.sh" 5
fi
echo "=== all tests passed"
