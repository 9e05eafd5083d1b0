#!/bin/sh
# --demo: the program starts the instrument simulator found beside it (or on
# PATH), connects and captures, remembers no port, and the simulator ends
# with the program, even when the program is killed.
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
# unless it connects and captures within the limit.
start_checked() {
    start_demo "$limit" "$@"
    [ -n "$sim" ] || { echo "FAIL no simulator child ($*): $(cat "$demo_err")"; fail=1; }
    [ -n "$connected" ] || { echo "FAIL not connected within $limit ms ($*)"; fail=1; }
    [ -n "$capturing" ] || { echo "FAIL not capturing within $limit ms ($*)"; fail=1; }
    echo "connected and capturing after $ms ms ($*)"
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

# 3. A program alone in its folder finds the simulator on PATH, and says so
#    plainly when it is not there either: in its window (a message), and on
#    stderr; the program runs on without it.
mkdir "$work/alone"
cp "$prog" "$work/alone/quarvix"
PATH="$(dirname "$prog"):$PATH" start_checked "$work/alone/quarvix"
end_program $pid
PATH=/usr/bin:/bin "$work/alone/quarvix" --demo >/dev/null 2>"$work/err" &
pid=$!
wait_for_window || { echo "FAIL no simulator: no window"; fail=1; }
i=0
box=""
while [ -z "$box" ] && [ $i -lt 50 ]; do
    box=$(xdotool search --onlyvisible --name "^Demo not started$" 2>/dev/null | head -n 1 || true)
    sleep 0.1
    i=$((i + 1))
done
[ -n "$box" ] || { echo "FAIL no simulator: the window did not say so"; fail=1; }
[ -n "$box" ] && [ -n "${QV_SHOTS:-}" ] && import -window "$box" "$QV_SHOTS/demo-not-started.png"
end_program $pid
status=$?
[ $status -eq 0 ] || { echo "FAIL no simulator: status $status"; fail=1; }
grep -q "quarvix-sim" "$work/err" || { echo "FAIL no simulator: $(cat "$work/err")"; fail=1; }

[ $fail -eq 0 ] && echo "ok"
exit $fail
