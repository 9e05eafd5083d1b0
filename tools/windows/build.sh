#!/bin/sh
# Cross-builds the Windows programs: Quarvix.exe, the unit tests as .exe
# programs and the serial-layer tests (win32_serial.exe). The SDK is built
# first when it is not cached (tools/windows/sdk.sh). The simulator needs a
# pseudo-terminal and stays a Linux program.
#   tools/windows/build.sh [build-dir]      (default: build-win)
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
dir="${1:-$here/build-win}"
sdk=$("$here/tools/windows/sdk.sh")
jobs=${QUARVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    export CCACHE_BASEDIR="$here"
    export CCACHE_NOHASHDIR=1
fi
cmake -S "$here" -B "$dir" $launcher -DCMAKE_TOOLCHAIN_FILE="$here/tools/windows/mingw-w64.cmake" \
    -DQUARVIX_WINSDK="$sdk" -DCMAKE_BUILD_TYPE=Release -DQUARVIX_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
