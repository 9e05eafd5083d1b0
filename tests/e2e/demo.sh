#!/bin/sh
# --demo: the program starts the instrument simulator found beside it (or on
# PATH), connects and captures, remembers no port, and the simulator ends
# with the program, even when the program is killed. Without a simulator
# program the demo runs on the instrument built into the program, with live
# traces all the same.
#   demo.sh <quarvix> <build dir>
set -u
prog="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
mkdir "$work/start"
cd "$work/start" || exit 1
fail=0
# The program's promise is five seconds (tools/measure-demo-start.sh
# measures it); here the behaviour is checked with room for a loaded machine
# and a sanitizer build.
limit=20000
demo_err="$work/err"

# Starts "$@" with --demo (start_demo, support/program.sh); fails the test
# unless it connects and captures within the limit and draws both traces.
start_checked() {
    red=0
    blue=0
    start_demo "$limit" "$@"
    [ -n "$sim" ] || { echo "FAIL no simulator child ($*): $(cat "$demo_err")"; fail=1; }
    [ -n "$connected" ] || { echo "FAIL not connected within $limit ms ($*)"; fail=1; }
    [ -n "$capturing" ] || { echo "FAIL not capturing within $limit ms ($*)"; fail=1; }
    echo "connected and capturing after $ms ms ($*)"
    wid=$(xdotool search --onlyvisible --name "^$main_title" | head -n 1)
    [ -n "$wid" ] && wait_for_traces "$wid" "$limit" ||
        { echo "FAIL no traces within $limit ms (CH1 $red, CH2 $blue rows; $*)"; fail=1; }
}

# 1. The simulator beside the program; SIGTERM ends both.
start_checked "$prog"
end_program $pid
status=$?
[ $status -eq 0 ] || { echo "FAIL exit status $status"; fail=1; }
sleep 0.2
[ -n "$sim" ] && kill -0 "$sim" 2>/dev/null && { echo "FAIL simulator outlived the program"; kill -KILL "$sim"; fail=1; }
[ -e "$XDG_CONFIG_HOME/quarvix/Quarvix.com" ] && { echo "FAIL the demo's terminal was remembered"; fail=1; }

# The demo's instrument is calibrated: its zero offsets (raw counts
# 1,1,2,2,3,4 and -1,-1,-1,-2,-2,-3, the simulator is told) are in its
# calibration file as zero-level calibration would measure them, trunc(k z)
# with each range's scale k, so the screen shows no "calibration missing".
cal="$XDG_DATA_HOME/quarvix/QV20417-98D3-31-F5A2B4.cal"
if [ -f "$cal" ]; then
    python3 - "$cal" <<'PY' || fail=1
import math, sys
k = [1.4109194, 1.7636493, 1.7636493, 1.7636493, 2.2045617, 2.2045617]
raw = [1, 1, 2, 2, 3, 4, -1, -1, -1, -2, -2, -3]
want = [math.trunc(k[i % 6] * z) for i, z in enumerate(raw)]
got = [int(v) for v in open(sys.argv[1]).read().split()]
if got != want:
    print("FAIL the demo's calibration file holds %s, expected %s" % (got, want))
    sys.exit(1)
PY
else
    echo "FAIL the demo gave its instrument no calibration file"
    fail=1
fi

# 2. A killed program takes its simulator with it.
start_checked "$prog"
kill -KILL $pid
wait $pid 2>/dev/null
i=0
while [ -n "$sim" ] && kill -0 "$sim" 2>/dev/null && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
[ -n "$sim" ] && kill -0 "$sim" 2>/dev/null && { echo "FAIL simulator outlived a killed program"; kill -KILL "$sim"; fail=1; }

# 3. A program alone in its folder finds the simulator on PATH; when it is
#    not there either, the demo runs on the instrument built into the
#    program: no simulator child, the demo's instrument identified, both
#    traces drawn, no port remembered, and stderr says why.
mkdir "$work/alone"
cp "$prog" "$work/alone/quarvix"
PATH="$(dirname "$prog"):$PATH" start_checked "$work/alone/quarvix"
end_program $pid
PATH=/usr/bin:/bin "$work/alone/quarvix" --demo >/dev/null 2>"$work/err" &
pid=$!
t0=$(date +%s%N)
wait_for_window "$main_title \\(QV20417-98D3-31-F5A2B4\\)" $((limit / 100)) ||
    { echo "FAIL built-in: the demo's instrument was not identified"; fail=1; }
wid=$(xdotool search --onlyvisible --name "^$main_title" | head -n 1)
if [ -n "$wid" ] && wait_for_traces "$wid" "$limit"; then
    echo "built-in: traces after $(( ($(date +%s%N) - t0) / 1000000 )) ms (CH1 $red, CH2 $blue rows)"
    [ -n "${QV_SHOTS:-}" ] && cp "$work/traces.png" "$QV_SHOTS/demo-built-in.png"
else
    echo "FAIL built-in: no traces within $limit ms (CH1 $red, CH2 $blue rows)"
    fail=1
fi
[ -n "$(pgrep -P $pid)" ] && { echo "FAIL built-in: the program has a child: $(pgrep -l -P $pid)"; fail=1; }
end_program $pid
status=$?
[ $status -eq 0 ] || { echo "FAIL built-in: status $status"; fail=1; }
grep -q "quarvix-sim.*built into the program" "$work/err" || { echo "FAIL built-in: $(cat "$work/err")"; fail=1; }
[ -e "$XDG_CONFIG_HOME/quarvix/Quarvix.com" ] && { echo "FAIL built-in: the demo's port was remembered"; fail=1; }

[ $fail -eq 0 ] && echo "ok"
exit $fail
