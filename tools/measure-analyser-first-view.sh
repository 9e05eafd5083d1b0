#!/bin/sh
# Times the analyser's first full view of a one-hour "2,5 ms/div" log made
# through the simulator (build/quarvix-sim-log), as a user sees it: from the
# start of `Quarvix_Data_Analizer hour.log` to its window titled with the
# log, which the window gets once the log is loaded, summarised and about to
# be drawn. References measured in the same run: the same start without a
# log (the toolkit's start), and reading the file with cat.
#   tools/measure-analyser-first-view.sh [build-dir]
# Runs on a private Xvfb display (tests/gui/with-display.sh).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$here/build}"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tests/gui/with-display.sh" "$0" "$build"
fi
work=$(mktemp -d /tmp/quarvix-firstview-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
log="$work/hour.log"
"$build/quarvix-sim-log" "$log" --seconds=3600 --time-base=12 || exit 1

now() { date +%s.%N; }
# Seconds from the start of the analyser (with the given arguments) until a
# window named $1 exists.
time_window() {
    name="$1"
    shift
    t0=$(now)
    "$build/Quarvix_Data_Analizer" "$@" &
    pid=$!
    while ! xdotool search --name "$name" >/dev/null 2>&1; do
        sleep 0.01
    done
    t1=$(now)
    kill -TERM $pid
    wait $pid
    echo "$t0 $t1" | awk '{printf "%.3f", $2 - $1}'
}

cat "$log" >/dev/null  # the file in the page cache for every run alike
runs=3
i=0
while [ $i -lt $runs ]; do
    t0=$(now)
    cat "$log" >/dev/null
    read=$(echo "$t0 $(now)" | awk '{printf "%.3f", $2 - $1}')
    bare=$(time_window "^Quarvix Data Analizer$")
    view=$(time_window "hour.log - Quarvix Data Analizer" "$log")
    echo "run $((i + 1)): read ${read} s, start without a log ${bare} s, first view of the hour ${view} s"
    i=$((i + 1))
done
