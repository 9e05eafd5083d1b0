#!/bin/sh
# Configures and builds one flavour of the project.
#   tools/build.sh <build-dir> [extra cmake options...]
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$1"
shift
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
