#!/bin/sh
# Runs a Windows program under Wine in the prefix of the current test run
# (WINEPREFIX, made by tools/windows/wine-prefix.sh), without Wine's own
# diagnostics, and returns the program's exit status.
set -e
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-run.sh: WINEPREFIX must name a prefix made by tools/windows/wine-prefix.sh" >&2
    exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
