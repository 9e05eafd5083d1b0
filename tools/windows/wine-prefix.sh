#!/bin/sh
# Makes a private Wine prefix in the folder given and prints nothing. Every
# test run has its own, so runs neither share COM-port mappings nor wait on
# one another's wineserver.
#   tools/windows/wine-prefix.sh <folder>
set -e
export WINEPREFIX="$1"
export WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# No display is needed for the first start; the Mono and Gecko installers are
# not wanted.
WINEDLLOVERRIDES="mscoree=;mshtml=" DISPLAY= wineboot -i >/dev/null 2>&1
wineserver -w
