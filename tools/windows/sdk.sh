#!/bin/sh
# Builds the Windows SDK of the cross build: zlib, libpng, libjpeg-turbo,
# wxWidgets (MSW, static, only the components the program uses), GoogleTest,
# and the export formats' libzip and matio, cross-compiled with Debian's mingw-w64 (posix threads) from
# Debian's own source packages. The result is kept outside the clone in a
# folder named by the versions, so a second run only checks that it is there.
#   tools/windows/sdk.sh        prints the SDK folder, and only that, on stdout
# QUARVIX_JOBS limits the parallel compile jobs (default: all cores).
# QUARVIX_CACHE moves the cache (default: ~/.cache/quarvix).
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)

WX_VERSION=3.2.2
ZLIB_VERSION=1.2.13
PNG_VERSION=1.6.39
JPEG_VERSION=2.1.5
GTEST_VERSION=1.12.1
# Built into the same SDK after the rest, each with a mark of its own, so
# adding them does not build wxWidgets again.
LIBZIP_VERSION=1.7.3
MATIO_VERSION=1.5.23
# Raised whenever the recipe below changes what ends up in the SDK.
RECIPE=1
HOST=x86_64-w64-mingw32

cache=${QUARVIX_CACHE:-$HOME/.cache/quarvix}
sdk="$cache/winsdk-wx$WX_VERSION-z$ZLIB_VERSION-png$PNG_VERSION-jpeg$JPEG_VERSION-gtest$GTEST_VERSION-r$RECIPE"
jobs=${QUARVIX_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Progress goes to stderr; stdout carries the answer alone.
exec 3>&1 1>&2

"$here/tools/windows/install-deps.sh"

zipmark="$sdk/.complete-libzip$LIBZIP_VERSION-matio$MATIO_VERSION"
if [ -f "$sdk/.complete" ] && [ -f "$zipmark" ]; then
    echo "$sdk" >&3
    exit 0
fi

work="$cache/winsdk-build.$$"
rm -rf "$work"
if [ ! -f "$sdk/.complete" ]; then
    echo "=== building the Windows SDK into $sdk"
    rm -rf "$sdk"
fi
mkdir -p "$work" "$sdk"
# A build that is stopped leaves no half-built tree behind in the cache.
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
"$here/tools/windows/fetch-sources.sh" "$cache/winsdk-sources"

unpack() {  # unpack <source-package> <upstream-version>: the upstream tree's path
    orig=$(ls "$cache/winsdk-sources/$1_$2"*.orig.tar.* 2>/dev/null | head -n 1)
    if [ -z "$orig" ]; then
        echo "no $1 $2 source in $cache/winsdk-sources" >&2
        exit 1
    fi
    mkdir -p "$work/$1"
    tar -xf "$orig" -C "$work/$1"
    dir=$(find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    echo "$dir"
}

CC=$HOST-gcc-posix
CXX=$HOST-g++-posix
export CPPFLAGS="-I$sdk/include"
export LDFLAGS="-L$sdk/lib"

cat > "$work/toolchain.cmake" <<TC
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $CC)
set(CMAKE_CXX_COMPILER $CXX)
set(CMAKE_RC_COMPILER $HOST-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$HOST $sdk)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
TC

if [ ! -f "$sdk/.complete" ]; then
echo "=== zlib $ZLIB_VERSION"
src=$(unpack zlib "$ZLIB_VERSION")
(cd "$src" && CC=$CC AR=$HOST-ar RANLIB=$HOST-ranlib CHOST=$HOST ./configure --static --prefix="$sdk" >/dev/null &&
    make -j "$jobs" libz.a >/dev/null && make install >/dev/null 2>&1)

echo "=== libpng $PNG_VERSION"
src=$(unpack libpng1.6 "$PNG_VERSION")
(cd "$src" && ./configure --host=$HOST CC=$CC --prefix="$sdk" --disable-shared >/dev/null &&
    make -j "$jobs" >/dev/null && make install >/dev/null 2>&1)


echo "=== libjpeg-turbo $JPEG_VERSION"
src=$(unpack libjpeg-turbo "$JPEG_VERSION")
cmake -S "$src" -B "$work/jpeg-build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk" -DENABLE_SHARED=OFF \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF >/dev/null
cmake --build "$work/jpeg-build" -j "$jobs" >/dev/null
cmake --install "$work/jpeg-build" >/dev/null

echo "=== GoogleTest $GTEST_VERSION"
cmake -S /usr/src/googletest -B "$work/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/gtest-build" -j "$jobs" >/dev/null
cmake --install "$work/gtest-build" >/dev/null

echo "=== wxWidgets $WX_VERSION (the long part)"
src=$(unpack wxwidgets3.2 "$WX_VERSION")
mkdir -p "$work/wx-build"
(cd "$work/wx-build" && "$src/configure" --host=$HOST --build=x86_64-linux-gnu CC=$CC CXX=$CXX \
    --prefix="$sdk" --with-msw --disable-shared \
    --with-libpng=sys --with-zlib=sys --with-libjpeg=sys --without-libtiff --without-liblzma \
    --without-expat --disable-xrc --with-regex=builtin --without-opengl \
    --disable-webview --disable-mediactrl --disable-richtext --disable-stc --disable-propgrid \
    --disable-ribbon --disable-aui \
    >"$work/wx-configure.log" 2>&1 || { tail -n 40 "$work/wx-configure.log" >&2; exit 1; })
(cd "$work/wx-build" && make -j "$jobs" >"$work/wx-make.log" 2>&1 || { tail -n 40 "$work/wx-make.log" >&2; exit 1; })
(cd "$work/wx-build" && make install >/dev/null 2>&1)
touch "$sdk/.complete"
fi

if [ ! -f "$zipmark" ]; then
echo "=== libzip $LIBZIP_VERSION"
src=$(unpack libzip "$LIBZIP_VERSION")
# Only what the sigrok session files need: deflate through the SDK's zlib,
# no other compressions, no encryption, no tools.
cmake -S "$src" -B "$work/libzip-build" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdk" -DBUILD_SHARED_LIBS=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_LIBRARY="$sdk/lib/libz.a" -DZLIB_INCLUDE_DIR="$sdk/include" >/dev/null
cmake --build "$work/libzip-build" -j "$jobs" >/dev/null
cmake --install "$work/libzip-build" >/dev/null

echo "=== matio $MATIO_VERSION"
src=$(unpack libmatio "$MATIO_VERSION")
# Version 5 files only: HDF5, which only the 7.3 files need, stays out.
# The va_copy check would run a program, so the answer C99 mingw-w64 has is given.
(cd "$src" && ./configure --host=$HOST CC=$CC --prefix="$sdk" --disable-shared --enable-static \
    --without-hdf5 --disable-mat73 --with-zlib="$sdk" ac_cv_va_copy=C99 >"$work/matio-configure.log" 2>&1 ||
    { tail -n 40 "$work/matio-configure.log" >&2; exit 1; })
(cd "$src" && make -C src -j "$jobs" >"$work/matio-make.log" 2>&1 || { tail -n 40 "$work/matio-make.log" >&2; exit 1; })
(cd "$src" && make -C src install >/dev/null)
touch "$zipmark"
fi

cp "$work/toolchain.cmake" "$sdk/toolchain-sdk.cmake"
echo "$sdk" >&3
