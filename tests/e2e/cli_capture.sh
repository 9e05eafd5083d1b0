#!/bin/sh
# quarvix-cli's captures against the simulator: the CSV of 20 blocks is,
# value for value, the blocks the simulator sent converted by the log
# format's rule with the calibration file's zero offsets; the trigger level
# reaches the instrument as its nearest step; the JSON lines are the
# measurement panel's values; one capture in every format of the export
# table, read back by numpy, scipy and Python's zip and wave modules; the
# same through probes, at their tips.
#   cli_capture.sh <quarvix> <build dir>
set -u
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
. "$here/support/cli.sh"
scratch_home
trap 'stop_sim; rm -rf "$work"' EXIT
fail=0

# The simulated instrument's calibration file, in the folder given by --dir.
mkdir "$work/files"
printf '3\r\n-1\r\n4\r\n-1\r\n5\r\n-9\r\n-2\r\n6\r\n-5\r\n3\r\n-5\r\n8\r\n' > "$work/files/QV20417-98D3-31-F5A2B4.cal"
zero1="3,-1,4,-1,5,-9"
zero2="-2,6,-5,3,-5,8"
start_sim --ch1=sine --ch1-freq=1000 --ch1-amp=1 --ch2=triangle --ch2-freq=250 --ch2-amp=1.5 ||
    { echo "FAIL no simulator"; exit 1; }

# 1. Twenty blocks into a file: CH1 at "1 V/div" (index 2), CH2 at "2 V/div"
#    (index 1), "1 ms/div" (40 us a pair).
cli --port "$dev" --dir "$work/files" --ch1 "1 V/div",dc --ch2 "2 V/div" --time-base "1 ms/div" \
    --trigger ch1,rising,0.5V --capture 20 --csv "$work/blocks.csv" >"$work/out" 2>"$work/err"
check $? 0 "capture status ($(cat "$work/err"))"
[ -s "$work/out" ] && { echo "FAIL the capture wrote to standard output"; fail=1; }
traffic capture "$work/traffic.txt" "$work/blocks.csv" 20 2 1 40 "$zero1" "$zero2" || fail=1
# 0.5 V at "1 V/div" is 25 screen units up, 3.1 steps of 8: 3 steps up.
# Gains 2 and 1 with DC, the level's three steps, time code 11, CH1 rising.
grep -q " cmd SET12110C0B104A$" "$work/traffic.txt" || { echo "FAIL the settings frame: $(grep ' cmd SET' "$work/traffic.txt" | tail -1)"; fail=1; }
has "$work/blocks.csv" "# time base: 1 ms/div, 40 us per sample pair" "the CSV's comments"

# 2. The same table on standard output.
cli --port "$dev" --dir "$work/files" --ch1 "1 V/div",dc --ch2 "2 V/div" --time-base "1 ms/div" \
    --capture 2 --csv - >"$work/stdout.csv" 2>"$work/err"
check $? 0 "capture to standard output ($(cat "$work/err"))"
traffic capture "$work/traffic.txt" "$work/stdout.csv" 2 2 1 40 "$zero1" "$zero2" || fail=1

# 3. Measurements: one JSON object a line, CH2 off is null, the sine's
#    frequency and levels as the panel measures them.
cli --port "$dev" --ch1 "1 V/div" --ch2 off --time-base "1 ms/div" --capture 3 --measure >"$work/m.json" 2>"$work/err"
check $? 0 "measure status ($(cat "$work/err"))"
python3 - "$work/m.json" <<'PY' || fail=1
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 3, "%d lines" % len(lines)
for k, line in enumerate(lines, 1):
    m = json.loads(line)
    assert m["block"] == k and m["time_base"] == "1 ms/div", line
    assert m["ch2"] is None, line
    ch1 = m["ch1"]
    assert ch1["V/div"] == "1 V/div" and ch1["over_range"] is False, line
    assert abs(ch1["Freq"] - 1000) < 20 and abs(ch1["Period"] - 0.001) < 2e-5, line
    assert 1.8 < ch1["Pk-Pk"] < 2.2 and abs(ch1["Mean"]) < 0.15, line
    for key in ("Max", "Min", "RMS", "AC RMS", "Duty+", "Rise", "Fall"):
        assert isinstance(ch1[key], float), (key, line)
PY

# 4. One capture in every format of the export table at once: the CSV with
#    a German spreadsheet's separator and mark, the others the same blocks
#    one after another, read by readers no one here wrote.
cli --port "$dev" --dir "$work/files" --ch1 "1 V/div",dc --ch2 "2 V/div" --time-base "1 ms/div" \
    --capture 3 --csv "$work/de.csv" --separator semicolon --decimal comma --npy "$work/b.npy" \
    --sr "$work/b.sr" --mat "$work/b.mat" --wav "$work/b.wav" >"$work/out" 2>"$work/err"
check $? 0 "capture in every format ($(cat "$work/err"))"
/usr/bin/python3 - "$work" <<'PY' || fail=1
import csv, io, struct, sys, wave, zipfile
import numpy, scipy.io
w = sys.argv[1]
rows = [r for r in csv.reader((l for l in open(w + "/de.csv") if not l.startswith("#")), delimiter=";")][1:]
table = numpy.array([[float(x.replace(",", ".")) for x in r] for r in rows])
assert table.shape == (3 * 511, 4), table.shape
a = numpy.load(w + "/b.npy")
assert a.shape == (3 * 511, 3) and a.dtype == numpy.float64, (a.shape, a.dtype)
assert numpy.allclose(a[:, 1:], table[:, 2:], atol=1e-9), "npy volts"
assert numpy.allclose(a[:, 0], numpy.arange(3 * 511) * 40e-6), "npy time runs on"
z = zipfile.ZipFile(w + "/b.sr")
assert z.read("version") == b"2" and b"analog1=CH1" in z.read("metadata")
ch2 = numpy.frombuffer(z.read("analog-1-2-1"), dtype="<f4")
assert numpy.allclose(ch2, table[:, 3], atol=1e-5), "sr volts"
m = scipy.io.loadmat(w + "/b.mat")
assert numpy.allclose(m["ch1"].ravel(), table[:, 2], atol=1e-9), "mat volts"
with wave.open(w + "/b.wav") as s:
    assert s.getnframes() == 3 * 511 and s.getnchannels() == 2 and s.getframerate() == 25000
PY
# 5. Through probes: CH1 at x10, CH2 at x100. The 1 V sine reads 10 V at
#    the tip in the JSON, the CSV and the NumPy file alike; the 1.5 V
#    triangle 150 V.
cli --port "$dev" --ch1 "1 V/div" --ch2 off --time-base "1 ms/div" --probe1 10 --capture 2 --measure \
    >"$work/p.json" 2>"$work/err"
check $? 0 "measure through a probe ($(cat "$work/err"))"
cli --port "$dev" --dir "$work/files" --ch1 "1 V/div",dc --ch2 "2 V/div" --time-base "1 ms/div" \
    --probe1 10 --probe2=100 --capture 2 --csv "$work/p.csv" --npy "$work/p.npy" >"$work/out" 2>"$work/err"
check $? 0 "capture through probes ($(cat "$work/err"))"
has "$work/p.csv" "# CH1: ON, DC, 1 V/div, probe x10 (10 V/div at its tip)" "the CSV names CH1's probe"
has "$work/p.csv" "# CH2: ON, DC, 2 V/div, probe x100 (200 V/div at its tip)" "the CSV names CH2's probe"
/usr/bin/python3 - "$work" <<'PY' || fail=1
import json, sys
import numpy
w = sys.argv[1]
for line in open(w + "/p.json").read().splitlines():
    ch1 = json.loads(line)["ch1"]
    assert ch1["V/div"] == "10 V/div" and ch1["probe"] == 10, line
    assert 18 < ch1["Pk-Pk"] < 22 and abs(ch1["Freq"] - 1000) < 20, line
rows = [l for l in open(w + "/p.csv") if not l.startswith("#")][1:]
table = numpy.array([[float(x) for x in r.split(",")] for r in rows])
assert 18 < table[:, 2].max() - table[:, 2].min() < 22, "CH1's volts at x10"
assert 270 < table[:, 3].max() - table[:, 3].min() < 330, "CH2's volts at x100"
a = numpy.load(w + "/p.npy")
assert numpy.allclose(a[:, 1:], table[:, 2:], atol=1e-9), "npy volts at the tips"
PY

# The files come from one table: a format's name is its option.
for f in $("$build/quarvix-export" --help | sed -n 's/^  --\([a-z0-9]*\) OUT\..*/\1/p'); do
    "$build/quarvix-cli" --help | grep -q -- "^  --$f " || { echo "FAIL quarvix-cli lacks --$f"; fail=1; }
done

[ $fail -eq 0 ] && echo "ok"
exit $fail
