#!/bin/sh
# Configures and builds one flavour of the project.
#   tools/build.sh <build-dir> [extra cmake options...]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$1"
shift
jobs=$(nproc 2>/dev/null || echo 2)
launcher=""
# Several flavours and work trees compile the same sources: a compiler cache
# keyed on paths relative to the tree lets them share objects.
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    export CCACHE_BASEDIR="$here"
    export CCACHE_NOHASHDIR=1
fi
cmake -S "$here" -B "$dir" $launcher "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
