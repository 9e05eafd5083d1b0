#!/bin/sh
# Installs every Debian package that building, running and testing Quarvix needs.
# Idempotent: does nothing when everything is present; refreshes the package
# lists once before installing anything that is missing.
#   tools/install-deps.sh [package...]   the packages given instead of the list
set -e
PACKAGES="build-essential cmake pkg-config libwxgtk3.2-dev libgtest-dev libgmock-dev \
googletest libbenchmark-dev libfftw3-dev xvfb xauth x11-utils xdotool imagemagick \
libx11-dev libxtst6 \
fonts-liberation clang libclang-rt-dev ccache \
python3 appstream desktop-file-utils man-db dpkg-dev libzip-dev libmatio-dev \
gettext locales wx3.2-i18n"
# For the tests only: readers written elsewhere that check the export formats.
TEST_PACKAGES="sigrok-cli python3-numpy python3-scipy"
PACKAGES="$PACKAGES $TEST_PACKAGES"
# The languages the program ships catalogs for, generated so that the
# window and the command lines can be run and tested in each of them.
LOCALES="de_DE fr_FR es_ES"
[ $# -gt 0 ] && PACKAGES="$*" && LOCALES=""

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
for l in $LOCALES; do
    if ! locale -a 2>/dev/null | grep -qix "$l.utf-\?8"; then
        echo "Generating the locale $l.UTF-8"
        $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
    fi
done
