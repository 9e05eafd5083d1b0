#!/bin/sh
# The Windows stage of the tests: builds the SDK when it is not cached, the
# Windows programs, and runs them under Wine in a private prefix:
#   1. the toolkit-free unit tests (ctest in build-win, through wine-run.sh);
#   2. the Windows serial layer against pseudo-terminal peers mapped as COM5
#      and COM6 (tests/win32/pty-peer.py);
#   3. Quarvix.exe end to end against the simulator on a private display,
#      and Quarvix.exe --demo alone (its built-in instrument, no simulator
#      program, no COM port mapped);
#   3b. the front panel read back at 96, 144 and 192 DPI (tests/win32/dpi-under-wine.sh);
#   4. quarvix-export.exe on logs made on Linux, quarvix-cli.exe against the
#      simulator on a mapped COM port and on its built-in demo instrument;
#   5. the zip: built, unpacked, and its programs started;
#   6. the installer: installed silently for the user, Quarvix.exe started
#      from its Start-menu entry, a log opened by its type, uninstalled.
# QUARVIX_WINE_SCREENSHOT names a file to keep the live screenshot in,
# QUARVIX_WINE_DEMO_SCREENSHOT one for the demo's, QUARVIX_WINE_DPI_SHOTS a
# folder for the front panel's at 100, 150 and 200 %.
# QUARVIX_WIN_BUILD names the Windows build folder (default build-win) and
# QUARVIX_LINUX_BUILD the Linux one that has the simulator (default build),
# so that a second work in the same tree can keep builds of its own.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
win="${QUARVIX_WIN_BUILD:-$here/build-win}"
linux="${QUARVIX_LINUX_BUILD:-$here/build}"
"$here/tools/windows/build.sh" "$win"
# The simulator is a Linux program (it needs a pseudo-terminal).
# The log maker and the converter give the logs made on Linux and the bytes
# the Windows converter must match.
if [ ! -x "$linux/quarvix-sim" ] || [ ! -x "$linux/quarvix-sim-log" ] || [ ! -x "$linux/quarvix-export" ]; then
    cmake -S "$here" -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$linux" --target quarvix-sim quarvix-sim-log quarvix-export -j "$(nproc 2>/dev/null || echo 2)"
fi

scratch=$(mktemp -d /tmp/quarvix-wine-XXXXXX)
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
peers=""
cleanup() {
    for p in $peers; do kill -TERM "$p" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
"$here/tools/windows/wine-prefix.sh" "$WINEPREFIX"

echo "=== unit tests under Wine"
# A test that fails is run once more, as in the Linux stages: once, in a
# two-core run on a fresh prefix, a death test's program ended without a
# word, and the same tests passed on every run since.
ctest --test-dir "$win" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600 \
    --repeat until-pass:2

echo "=== Windows serial layer under Wine"
for n in 5 6; do
    python3 "$here/tests/win32/pty-peer.py" "$scratch/peer$n" &
    peers="$peers $!"
done
for n in 5 6; do
    i=0
    while [ ! -s "$scratch/peer$n" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    wine reg add 'HKLM\Software\Wine\Ports' /v COM$n /t REG_SZ /d "$(cat "$scratch/peer$n")" /f >/dev/null 2>&1
done
# The mapping is read when the prefix's server starts again.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
QV_PEER_PORT=COM5 QV_HANGUP_PORT=COM6 "$here/tools/windows/wine-run.sh" "$win/tests/win32_serial.exe"

echo "=== Quarvix.exe under Wine against the simulator"
"$here/tests/gui/with-display.sh" "$here/tests/win32/quarvix-under-wine.sh" \
    "$win/Quarvix.exe" "$linux/quarvix-sim" ${QUARVIX_WINE_SCREENSHOT:-}
echo "=== Quarvix.exe --demo under Wine, no simulator program"
"$here/tests/gui/with-display.sh" "$here/tests/win32/quarvix-under-wine.sh" \
    "$win/Quarvix.exe" --demo ${QUARVIX_WINE_DEMO_SCREENSHOT:-}
echo "=== the front panel at 100 %, 150 % and 200 % under Wine"
QUARVIX_XVFB_SCREEN=1800x1200x24 "$here/tests/gui/with-display.sh" "$here/tests/win32/dpi-under-wine.sh" \
    "$win/tests/win32_panel_fit.exe" "${QUARVIX_WINE_DPI_SHOTS:-$scratch/dpi-shots}"
echo "=== quarvix-export.exe and quarvix-cli.exe under Wine"
"$here/tests/win32/cli-under-wine.sh" "$win" "$linux" "$here/tests/data/export"
echo "=== the Windows package"
zip=$("$here/tools/windows/package.sh" "$win")
"$here/tests/gui/with-display.sh" "$here/tests/win32/package-starts.sh" "$zip"
echo "=== the Windows installer"
version=$(sed -n 's/^project(Quarvix VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
"$linux/quarvix-sim-log" "$scratch/opened.log" --seconds=1 >/dev/null
"$here/tests/gui/with-display.sh" "$here/tests/win32/installer-under-wine.sh" "${zip%.zip}-setup.exe" \
    "$win/package/installer" "$version" "$scratch/opened.log"
echo "=== Windows tests passed"
