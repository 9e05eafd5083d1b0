#!/bin/sh
# Times the analyser's first full view of a one-hour "2,5 ms/div" log made
# through the simulator (build/quarvix-sim-log), as a user sees it: from the
# start of `Quarvix_Data_Analizer hour.log` to its window titled with the
# log, which the window gets once the log is loaded, summarised and about to
# be drawn. References measured in the same run: the same start without a
# log (the toolkit's start), and reading the file with cat.
#   tools/measure-analyser-first-view.sh [build-dir]
# With --large, a 1 GB log instead (a second of a recording, the rest of the
# body a sparse tail that takes no disk space), named on the command line:
# the time to its view, the peak resident memory (VmHWM) over the body's
# size, the time from a click on the progress dialog's Cancel to the dialog
# gone, and from SIGTERM during the load to the exit. Reference: reading the
# file with cat in the same run.
#   tools/measure-analyser-first-view.sh [build-dir] --large
# Runs on a private Xvfb display (tests/gui/with-display.sh).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$here/build}"
mode="${2:-}"
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tests/gui/with-display.sh" "$0" "$build" "$mode"
fi
work=$(mktemp -d /tmp/quarvix-firstview-XXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"

now() { date +%s.%N; }
since() { echo "$1 $(now)" | awk '{printf "%.3f", $2 - $1}'; }

if [ "$mode" = "--large" ]; then
    log="$work/large.log"
    body=$((1024 * 1024 * 1024))
    "$build/quarvix-sim-log" "$log" --seconds=1 --time-base=12 >/dev/null || exit 1
    truncate -s $((356 + body)) "$log"
    cat "$log" >/dev/null
    t0=$(now)
    cat "$log" >/dev/null
    read=$(since "$t0")
    prog="$build/Quarvix_Data_Analizer"

    # Load: from the start to the window titled with the log.
    t0=$(now)
    "$prog" "$log" &
    pid=$!
    while ! xdotool search --name "large.log - Quarvix Data Analizer" >/dev/null 2>&1; do
        kill -0 $pid 2>/dev/null || { echo "the analyser ended during the load"; exit 1; }
        sleep 0.01
    done
    load=$(since "$t0")
    sleep 0.5
    hwm=$(awk '/^VmHWM:/ {print $2}' /proc/$pid/status)
    kill -TERM $pid
    wait $pid
    ratio=$(echo "$hwm $body" | awk '{printf "%.2f", $1 * 1024 / $2}')

    # SIGTERM a second into the load.
    "$prog" "$log" &
    pid=$!
    sleep 1.5
    t0=$(now)
    kill -TERM $pid
    wait $pid
    status=$?
    term=$(since "$t0")

    # Cancel: a click on the progress dialog's button (its only one, at the
    # bottom right), until the dialog has gone and the window is still
    # without the log.
    cancel="no progress dialog"
    "$prog" "$log" &
    pid=$!
    i=0
    dialog=""
    while [ -z "$dialog" ] && [ $i -lt 100 ]; do
        dialog=$(xdotool search --onlyvisible --name "^Quarvix$" 2>/dev/null | head -n 1)
        sleep 0.05
        i=$((i + 1))
    done
    if [ -n "$dialog" ]; then
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$dialog")"
        t0=$(now)
        xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 24)) click 1
        while xdotool search --onlyvisible --name "^Quarvix$" >/dev/null 2>&1; do sleep 0.01; done
        cancel="$(since "$t0") s"
        sleep 0.3
        kill -0 $pid 2>/dev/null || cancel="$cancel (the analyser ended)"
        xdotool search --name "large.log - Quarvix Data Analizer" >/dev/null 2>&1 && cancel="$cancel (not cancelled: the log is shown)"
    fi
    kill -TERM $pid 2>/dev/null
    wait $pid
    echo "1 GB log: read by cat ${read} s; load to the view ${load} s (${load} / ${read} = $(echo "$load $read" | awk '{printf "%.1f", $1 / $2}')x cat)"
    echo "peak resident ${hwm} kB = ${ratio} x the body"
    echo "cancel to dialog gone: ${cancel}"
    echo "SIGTERM during the load to exit: ${term} s (status ${status})"
    exit 0
fi

log="$work/hour.log"
"$build/quarvix-sim-log" "$log" --seconds=3600 --time-base=12 || exit 1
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
    read=$(since "$t0")
    bare=$(time_window "^Quarvix Data Analizer$")
    view=$(time_window "hour.log - Quarvix Data Analizer" "$log")
    echo "run $((i + 1)): read ${read} s, start without a log ${bare} s, first view of the hour ${view} s"
    i=$((i + 1))
done
