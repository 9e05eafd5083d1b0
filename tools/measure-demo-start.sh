#!/bin/sh
# Measures how long "quarvix --demo" takes from its start until it is
# connected to the simulator and capturing (the title names the instrument
# and the simulator has sent a sample block), under Xvfb when there is no
# display. Runs it RUNS times (default 5) in a private home, prints each
# time, the median and the largest, and exits 1 when the median is 5 s or
# more.
#
#   tools/measure-demo-start.sh [BUILD_DIR] [RUNS]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
[ -x "$build/quarvix" ] && [ -x "$build/quarvix-sim" ] || { echo "build quarvix and quarvix-sim in $build first" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tests/gui/with-display.sh" "$0" "$build" "$runs"
fi
. "$here/tests/e2e/support/program.sh"
work=$(mktemp -d /tmp/quarvix-demo-start-XXXXXX)
trap 'rm -rf "$work"' EXIT
private_home "$work"
cd "$work"
times=""
run=0
while [ $run -lt "$runs" ]; do
    start_demo 30000 "$build/quarvix"
    end_program $pid || true
    [ -n "$capturing" ] || { echo "run $((run + 1)): not capturing within 30 s" >&2; exit 1; }
    echo "run $((run + 1)): connected and capturing after $ms ms"
    times="$times $ms"
    run=$((run + 1))
done
sorted=$(echo $times | tr ' ' '\n' | sort -n)
median=$(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p")
largest=$(echo "$sorted" | tail -n 1)
echo "median $median ms, largest $largest ms (promise: under 5000 ms)"
[ "$median" -lt 5000 ]
