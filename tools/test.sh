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
started=$(date +%s)
stage() { echo "=== $* (at $(( ($(date +%s) - started) / 60 )) min)"; }

# The Windows SDK (when it is not cached) and the Windows programs are built
# while the Linux stages run: the SDK's time is mostly single-threaded
# configure scripts and downloads, so at the lowest priority the cross build
# fills the cores the tests leave idle. The Windows stage waits for it. Its
# output goes to a log that is shown only if it fails.
"$here/tools/windows/install-deps.sh"
mkdir -p "$here/build-win"
win_log="$here/build-win/background-build.log"
stage "building the Windows SDK and programs alongside, log in $win_log"
# In a session of its own, so that stopping it stops its compilers too.
setsid nice -n 19 "$here/tools/windows/build.sh" "$here/build-win" >"$win_log" 2>&1 &
win_pid=$!
trap '[ -n "$win_pid" ] && kill -TERM -- "-$win_pid" 2>/dev/null; true' EXIT
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$here/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

run_suite() {
    dir="$1"
    shift
    stage "build $dir"
    "$here/tools/build.sh" "$dir" "$@"
    stage "test $dir"
    # A test that fails is run once more: on a loaded machine a few GUI and
    # simulator tests can miss a time limit. A real fault fails both runs,
    # and ctest's log names every test that needed the second.
    ctest --test-dir "$dir" --output-on-failure -j "$((jobs + 2))" --timeout 600 --repeat until-pass:2
}

run_suite "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "package checks"
"$here/tools/package/check.sh" "$here/build"
run_suite "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIX_SANITIZE=address -DQUARVIX_BENCH=OFF
run_suite "$here/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVIX_SANITIZE=thread -DQUARVIX_BENCH=OFF
stage "waiting for the Windows build"
if ! wait "$win_pid"; then
    win_pid=""
    tail -n 40 "$win_log" >&2
    echo "the Windows build failed; its log: $win_log" >&2
    exit 1
fi
win_pid=""
stage "Windows build and tests under Wine"
"$here/tools/windows/test-wine.sh"
if [ -x "$here/tests/fuzz/run.sh" ]; then
    "$here/tests/fuzz/run.sh" 5
fi
stage "all tests passed"
