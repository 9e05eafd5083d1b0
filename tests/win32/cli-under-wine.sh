#!/bin/sh
# The command-line programs under Wine, as a Windows script would run them:
#   - quarvix-export.exe converts logs made on Linux to the same bytes the
#     Linux converter writes: the export fixtures, and a fresh log of the
#     Linux log maker when the Linux build has it and its converter;
#   - their help follows the language, through the catalogs beside them;
#   - quarvix-cli.exe lists the COM ports with their device names, captures
#     3 blocks from the simulator on a mapped COM port into a CSV, tells a
#     missing port in Windows' terms, and with --demo, the simulator stopped
#     and its COM port taken away, identifies the instrument built into the
#     program on its port "Demo" and captures 2 blocks from it into a CSV.
#   cli-under-wine.sh <windows build> <linux build> <fixture folder>
# The Windows build has quarvix-cli.exe and quarvix-export.exe; the Linux one
# quarvix-sim (and perhaps quarvix-sim-log and quarvix-export). Needs
# WINEPREFIX.
set -u
abspath() { (cd "$1" && pwd); }
win=$(abspath "$1")
linux=$(abspath "$2")
fixtures=$(abspath "$3")
export WINEDEBUG=-all
work=$(mktemp -d /tmp/quarvix-wine-cli-XXXXXX)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null
    wine reg delete 'HKLM\Software\Wine\Ports' /v COM3 /f >/dev/null 2>&1
    wine reg delete 'HKLM\System\CurrentControlSet\Enum\QVTEST\PORT\CLI' /f >/dev/null 2>&1
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
w() { winepath -w "$1" 2>/dev/null; }
cd "$work" || exit 1

# quarvix-export.exe on the fixtures, which the Linux converter wrote.
cp "$fixtures/fixture.log" "$work/fixture.log"
wine "$win/quarvix-export.exe" fixture.log --csv out.csv --wav out.wav >"$work/export.out" 2>&1 ||
    fail "quarvix-export.exe: $(cat "$work/export.out")"
cmp -s out.csv "$fixtures/fixture.csv" || fail "quarvix-export.exe's CSV differs from the Linux one"
cmp -s out.wav "$fixtures/fixture.wav" || fail "quarvix-export.exe's WAV differs from the Linux one"
wine "$win/quarvix-export.exe" "$(w "$work/fixture.log")" --range 0.1:0.15 --csv "$(w "$work/range.csv")" >/dev/null 2>&1 ||
    fail "quarvix-export.exe --range with Windows paths"
cmp -s range.csv "$fixtures/fixture-range.csv" || fail "quarvix-export.exe's range differs from the Linux one"
echo "quarvix-export.exe: the fixtures convert to the Linux bytes"
# The help in the user's language through the catalog reader (the C
# library has no gettext), from the locale folder beside the programs;
# English where the language has no catalog.
for case in "de_DE.UTF-8|Wandelt ein Quarvix-Log" "fr_FR.UTF-8|Convertit un journal Quarvix" \
    "es_ES.UTF-8|Convierte un registro de Quarvix" "C|Converts a Quarvix log" "it_IT.UTF-8|Converts a Quarvix log"; do
    LANG="${case%%|*}" LC_ALL= LC_MESSAGES= LANGUAGE= wine "$win/quarvix-export.exe" --help >"$work/help.out" 2>&1 ||
        fail "quarvix-export.exe --help under ${case%%|*}"
    grep -qF "${case#*|}" "$work/help.out" || fail "quarvix-export.exe --help under ${case%%|*}: $(head -3 "$work/help.out")"
done
LANG=de_DE.UTF-8 wine "$win/quarvix-cli.exe" --help 2>&1 | grep -qF "Das Quarvix-Oszilloskop" ||
    fail "quarvix-cli.exe --help is not German under de_DE"
echo "quarvix-export.exe, quarvix-cli.exe: the help in German, French and Spanish"
if [ -x "$linux/quarvix-sim-log" ] && [ -x "$linux/quarvix-export" ]; then
    "$linux/quarvix-sim-log" fresh.log --seconds=2 --ch1=sine:50:1.5 >/dev/null 2>&1 || fail "quarvix-sim-log"
    "$linux/quarvix-export" fresh.log --csv linux.csv --wav linux.wav >/dev/null 2>&1 || fail "quarvix-export on Linux"
    wine "$win/quarvix-export.exe" fresh.log --csv windows.csv --wav windows.wav >/dev/null 2>&1 ||
        fail "quarvix-export.exe on a fresh log"
    cmp -s linux.csv windows.csv || fail "the fresh log's CSV differs between Linux and Windows"
    cmp -s linux.wav windows.wav || fail "the fresh log's WAV differs between Linux and Windows"
    echo "quarvix-export.exe: a log made now on Linux converts as on Linux ($(wc -l <windows.csv) CSV lines)"
fi

# The simulator on COM3, which the device setup names.
"$linux/quarvix-sim" --link="$work/tty" --linger=forever >"$work/sim.log" 2>&1 &
sim_pid=$!
i=0
while [ ! -L "$work/tty" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
dev=$(readlink "$work/tty")
case "$dev" in /dev/pts/*) ;; *) fail "the simulator did not start" ;; esac
wine reg add 'HKLM\Software\Wine\Ports' /v COM3 /t REG_SZ /d "$dev" /f >/dev/null 2>&1 || fail "could not map COM3"
device='HKLM\System\CurrentControlSet\Enum\QVTEST\PORT\CLI'
wine reg add "$device" /v ClassGUID /t REG_SZ /d '{4D36E978-E325-11CE-BFC1-08002BE10318}' /f >/dev/null 2>&1 &&
    wine reg add "$device" /v FriendlyName /t REG_SZ /d 'Quarvix Pocket Scope (COM3)' /f >/dev/null 2>&1 &&
    wine reg add "$device\Device Parameters" /v PortName /t REG_SZ /d COM3 /f >/dev/null 2>&1 ||
    fail "could not add COM3's device entry"
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

wine "$win/quarvix-cli.exe" --list-ports >ports.txt 2>&1 || fail "quarvix-cli.exe --list-ports: $(cat ports.txt)"
tr -d '\r' <ports.txt >ports
grep -qx "COM3 $(printf '\342\200\223') Quarvix Pocket Scope" ports || fail "the port list does not name COM3: $(cat ports)"
echo "quarvix-cli.exe --list-ports: $(tr '\n' ';' <ports)"

wine "$win/quarvix-cli.exe" --port COM3 --time-base "1 ms/div" --capture 3 --csv blocks.csv >cli.out 2>cli.err
status=$?
[ $status -eq 0 ] || fail "quarvix-cli.exe --capture 3 ended with $status: $(cat cli.err)"
[ -s cli.out ] && fail "the capture wrote to standard output: $(head -c 200 cli.out)"
tr -d '\r' <blocks.csv >blocks
grep -q '^# time base: 1 ms/div' blocks || fail "the CSV does not name its time base: $(head -n 5 blocks)"
header=$(grep -v '^#' blocks | head -n 1)
[ "$header" = "block,time_s,ch1_V,ch2_V" ] || fail "the CSV's header is \"$header\""
rows=$(grep -v '^#' blocks | tail -n +2 | wc -l)
blocks=$(grep -v '^#' blocks | tail -n +2 | cut -d, -f1 | sort -u | wc -l)
[ "$rows" -eq $((3 * 511)) ] || fail "$rows rows for 3 blocks of 511 sample pairs"
[ "$blocks" -eq 3 ] || fail "$blocks blocks in the CSV"
echo "quarvix-cli.exe --port COM3 --capture 3 --csv: $rows rows in $blocks blocks"

wine "$win/quarvix-cli.exe" --port COM9 --capture 1 --csv none.csv >/dev/null 2>missing.err
status=$?
[ $status -ne 0 ] || fail "a capture on a missing COM9 succeeded"
grep -q "There is no COM9" missing.err || fail "a missing port is told as: $(cat missing.err)"
[ -e none.csv ] && fail "a failed capture left a CSV"

# --demo with no simulator program anywhere and no COM port leading to one.
kill -TERM "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
sim_pid=""
wine reg delete 'HKLM\Software\Wine\Ports' /v COM3 /f >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
wine "$win/quarvix-cli.exe" --demo --identify >demo-id.txt 2>demo.err || fail "quarvix-cli.exe --demo --identify: $(cat demo.err)"
tr -d '\r' <demo-id.txt >demo-id
grep -qx "port: Demo" demo-id || fail "--demo identified on another port: $(cat demo-id)"
grep -qx "serial: QV20417" demo-id || fail "--demo is not the demo's instrument: $(cat demo-id)"
wine "$win/quarvix-cli.exe" --demo --capture 2 --csv demo.csv >/dev/null 2>demo.err ||
    fail "quarvix-cli.exe --demo --capture 2: $(cat demo.err)"
rows=$(tr -d '\r' <demo.csv | grep -v '^#' | tail -n +2 | wc -l)
[ "$rows" -eq $((2 * 511)) ] || fail "$rows rows for 2 blocks of the demo's instrument"
echo "quarvix-cli.exe --demo --capture 2 --csv: $rows rows from the built-in instrument"
echo "ok"
