#!/bin/sh
# Installs the Debian packages the Windows cross build and its tests under
# Wine need, the same idempotent way as the Linux ones.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
exec "$here/tools/install-deps.sh" g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64 cmake make xz-utils zip unzip \
    xvfb xauth xdotool imagemagick python3 nsis
