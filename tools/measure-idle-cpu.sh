#!/bin/sh
# Measures the processor time that a connected, idle Quarvix uses: starts the
# instrument simulator on a pseudo-terminal, starts the program (under Xvfb
# when there is no display) remembering that port, waits until it has
# identified the instrument, then reads the program's user + system time
# from /proc over a quiet interval. Prints the share of one core and exits 1
# when it is 1 % or more.
#
#   tools/measure-idle-cpu.sh [BUILD_DIR] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/e2e/support/program.sh"
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-10}
prog=$build/quarvix
sim=$build/quarvix-sim
[ -x "$prog" ] && [ -x "$sim" ] || { echo "build quarvix and quarvix-sim in $build first" >&2; exit 2; }

work=$(mktemp -d /tmp/quarvix-idle-XXXXXX)
simpid=""
progpid=""
cleanup() {
    if [ -n "$progpid" ]; then kill -TERM "$progpid" 2>/dev/null || true; fi
    if [ -n "${runner:-}" ]; then wait "$runner" 2>/dev/null || true; fi
    if [ -n "$simpid" ]; then kill -TERM "$simpid" 2>/dev/null || true; wait "$simpid" 2>/dev/null || true; fi
    cd /
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
cd "$work"

start_remembered_simulator "$sim" --record="$work/traffic.txt" || { echo "simulator gave no terminal" >&2; exit 2; }

if [ -n "${DISPLAY:-}" ]; then
    "$prog" &
    progpid=$!
else
    # xvfb-run's own pid is not the program's: find the program below it.
    xvfb-run -a -s "-screen 0 1024x768x24" "$prog" &
    runner=$!
    i=0
    while [ -z "$progpid" ] && [ $i -lt 200 ]; do
        progpid=$(pgrep -P "$runner" -x quarvix || true)
        [ -z "$progpid" ] && for c in $(pgrep -P "$runner" || true); do
            progpid=$(pgrep -P "$c" -x quarvix || true)
            [ -n "$progpid" ] && break
        done
        [ -z "$progpid" ] && sleep 0.05
        i=$((i + 1))
    done
fi
[ -n "$progpid" ] || { echo "program did not start" >&2; exit 2; }

# Identified: the simulator has seen "BTA".
i=0
while ! grep -q ' cmd BTA' "$work/traffic.txt" 2>/dev/null && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
grep -q ' cmd BTA' "$work/traffic.txt" || { echo "program did not identify the simulator" >&2; exit 2; }
sleep 2  # let start-up settle

ticks() { awk '{ print $14 + $15 }' "/proc/$progpid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
status=0
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN {
    pct = (b - a) / hz / s * 100
    printf "idle connected program: %.2f %% of one core over %d s (%d ticks at %d Hz)\n", pct, s, b - a, hz
    exit (pct < 1.0) ? 0 : 1
}' || status=1
trap - EXIT INT TERM
cleanup
exit $status
