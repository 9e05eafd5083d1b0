#!/bin/sh
# Live figures seen from outside the program, against the instrument
# simulator (on a display of its own when there is none):
#   - blocks shown on screen over blocks delivered, at "250 us/div" and at
#     "250 ns/div", over WATCH seconds each;
#   - last byte of a block on the line to that block on screen;
#   - a CH1 V/div change to the first screen drawn from a block taken at the
#     new setting, at "250 ns/div" and at "250 us/div";
#   - a click on CH1's Inv to the screen that shows it, at "250 us/div".
# The last two are CHANGES changes each, at random times (see "When each
# change is made" below; QV_LIVE_SEED=N repeats a run's times), and give
# the median, the 95th percentile, the range and the count.
#
#   tools/live/measure-screen.sh BUILD_DIR [CHANGES] [WATCH]
#
# QV_LIVE_SIZE=WxH (as 1920x1080) measures with the window's client area at
# that size (tools/live/window-size.sh): the clicks and the column read
# follow the window's layout, and the probe is told the screen's scale.
#
# How: the simulator stamps each capture block with its number (CH2 a flat
# line whose height says the number modulo 8, --stamp-blocks) and records
# every byte it sends with its time; CH1 is a steady 2 V, so that a V/div
# change or Inv moves its line by 50 pixels or more. tools/live/screen-probe
# reads one pixel column of the window from the X server about once a
# millisecond, notes when either line moves, and does the clicks and wheel
# turns itself (XTest), each timed on the same monotonic clock as the
# record. A repaint of the same block leaves the column as it was and is not
# counted; a block that never reached the screen leaves a gap in the
# numbers.
#
# What each figure measures, and its resolution:
#   - "delivered" counts the blocks whose last byte the simulator wrote to
#     the line during the watch (the last 0.2 s aside); the program may have
#     decoded fewer (a read it gave up), so the ratio is, if anything, low;
#   - latencies end at the first read of the column that shows the change,
#     so they are late by up to one read interval (printed: "probe reads");
#     a byte's time is when the simulator wrote its burst to the terminal
#     (bursts of at most a millisecond), not when the program read it;
#   - V/div and Inv start when the X server had taken the wheel turn or the
#     click (XSync after XTest); V/div ends on the first screen where CH1 has
#     moved, and the probe checks that the block then on screen began after
#     the instrument was sent the new setting ("screens that moved before a
#     block at the new setting had come" must be 0);
#   - a change whose screen comes only after the next change was sent is
#     counted apart ("not taken by the window"): the program never had it;
#   - the program, the simulator, the probe and Xvfb share the caller's
#     cores (taskset): the figures include their competition.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/e2e/support/program.sh"
. "$here/tools/live/window-size.sh"
build=$(cd "${1:-$here/build}" && pwd)
changes=${2:-10}
watch=${3:-10}
prog=$build/quarvix
sim=$build/quarvix-sim
[ -x "$prog" ] && [ -x "$sim" ] || { echo "build quarvix and quarvix-sim in $build first" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 2; }
live_display_size
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tests/gui/with-display.sh" "$0" "$build" "$changes" "$watch"
fi

work=$(mktemp -d /tmp/quarvix-screen-XXXXXX)
simpid=""
progpid=""
trap end_measurement EXIT INT TERM
cd "$work"
# The program started in this folder keeps its files here.
live_view_file
private_home "$work"

c++ -O2 -I"$here/tools/sim" "$here/tools/live/screen-probe.cpp" "$here/tools/sim/TrafficRecord.cpp" \
    -lX11 -ldl -o screen-probe || { echo "cannot build the screen probe" >&2; exit 2; }

start_remembered_simulator "$sim" --record="$work/traffic.txt" --stamp-blocks --ch1=dc --ch1-offset=2 ||
    { echo "simulator gave no terminal" >&2; exit 2; }
start_connected_program "$prog" || { echo "the program did not identify the simulator" >&2; exit 1; }
sleep 1

# Places of the first layout, placed for the window's size: the screen's
# column 300 between the banner and the bottom edge; Start; the time base
# and CH1's V/div choices (a wheel turn moves them one entry); CH1's Inv.
live_places
# shellcheck disable=SC2046
set -- $(place 300 45 300 333 725 427 690 194 705 70 692 95)
column=$1
top=$2
bottom=$4
start_at="$5 $6"
timebase_at="$7 $8"
vdiv_x=$9
vdiv_y=${10}
inv_x=${11}
inv_y=${12}
probe() { ./screen-probe watch --scale="$live_scale" "$wid" "$column" "$top" "$bottom" "$@"; }
# shellcheck disable=SC2086
xdotool mousemove --window "$wid" $start_at click 1
sleep 2
figures() { awk '$1 == "p" { printf "  probe reads: %d, interval median %s ms, longest %s ms\n", $2, $3, $4 }' "$1"; }

# The blocks' figures of one watch, with their promises.
blocks() {
    ./screen-probe blocks traffic.txt "$2" > "$2.figures"
    echo "at $1: $(head -n 1 "$2.figures") (promise: at least 0.95)"
    echo "  $(sed -n 2p "$2.figures") (promise: median at most 30 ms)"
    figures "$2"
}

# Before each series the pointer goes to its control and rests there, as a
# hand would: a click or wheel turn that arrives together with the pointer's
# jump onto a control can be lost by the toolkit (seen under load: no event
# at all, the screen moving only with the next click).
rest_on() { xdotool mousemove --window "$wid" "$1" "$2"; sleep 0.5; }

# When each change is made. The program's cycle (a block, then its pause)
# takes some 0.2 s; changes at a fixed spacing land on related phases of it,
# time one part of the cycle only and read low. So each change follows the
# one before after a rest long enough for its screen to have come (GAP
# seconds) plus a delay drawn uniformly from 0-0.4 s, twice the cycle: the
# phase a change meets is then spread over the whole cycle, whatever the
# cycle's length and wherever it started. The generator is Park-Miller's
# (exact in awk's doubles, so mawk and gawk draw the same), seeded once per
# run; the seed is printed so that a run's times can be repeated.
seed=${QV_LIVE_SEED:-$(( $(date +%s%N) % 2147483646 + 1 ))}
case $seed in
    '' | *[!0-9]*) seed=0 ;;
esac
if [ "$seed" -lt 1 ] || [ "$seed" -gt 2147483646 ]; then
    echo "QV_LIVE_SEED must be a whole number from 1 to 2147483646" >&2
    exit 2
fi
rng=$seed
echo "changes at random times: seed $seed (QV_LIVE_SEED=$seed repeats them), $changes per series"
# schedule GAP EVEN ODD: the generator's next state, the watch's length and
# the probe's actions for $changes changes, the even ones ending in EVEN and
# the odd ones in ODD (":click:X:Y" or ":wheel:X:Y:BUTTON").
schedule() {
    awk -v n="$changes" -v gap="$1" -v even="$2" -v odd="$3" -v x="$rng" 'BEGIN {
        m = 2147483647; t = 0.5; list = ""
        for (k = 0; k < n; k++) {
            x = (16807 * x) % m
            t += (k ? gap : 0) + 0.4 * (x - 1) / (m - 1)
            list = list sprintf(" %.3f%s", t, k % 2 ? odd : even)
        }
        printf "%.0f %.3f%s\n", x, t + 1.5, list
    }'
}

# V/div: "2 V/div" to "1 V/div" (wheel down) and back (up), at least 1.2 s
# apart; figures at the time base named in $1, watched into $2.
vdiv_series() {
    # shellcheck disable=SC2046
    set -- "$1" "$2" $(schedule 1.2 ":wheel:$vdiv_x:$vdiv_y:5" ":wheel:$vdiv_x:$vdiv_y:4")
    rng=$3
    label=$1
    file=$2
    length=$4
    shift 4
    rest_on "$vdiv_x" "$vdiv_y"
    probe "$length" "$@" > "$file"
    # A change in the pause costs a settings answer and a block; one during
    # a block waits out the rest of it too. The fast time base's block is
    # shortest, so its promise is tightest.
    case $label in
        "250 ns/div") promise="median at most 140 ms, 95th percentile at most 210 ms" ;;
        *) promise="median at most 250 ms" ;;
    esac
    ./screen-probe reaction traffic.txt "$file" vdiv | sed "1s|^|at $label: |; 1s|\$| (promise: $promise)|"
    figures "$file"
}

probe "$watch" > blocks-us.txt
blocks "250 us/div" blocks-us.txt

n=0
# shellcheck disable=SC2086
while [ $n -lt 9 ]; do xdotool mousemove --window "$wid" $timebase_at click 4; sleep 0.1; n=$((n + 1)); done
sleep 2
probe "$watch" > blocks-ns.txt
blocks "250 ns/div" blocks-ns.txt
vdiv_series "250 ns/div" vdiv-ns.txt
n=0
# shellcheck disable=SC2086
while [ $n -lt 9 ]; do xdotool mousemove --window "$wid" $timebase_at click 5; sleep 0.1; n=$((n + 1)); done
sleep 2

vdiv_series "250 us/div" vdiv.txt

# Inv: pressed and released, at least 0.5 s apart (it changes the picture
# only, and is drawn within some tens of milliseconds).
# shellcheck disable=SC2046
set -- $(schedule 0.5 ":click:$inv_x:$inv_y" ":click:$inv_x:$inv_y")
rng=$1
length=$2
shift 2
rest_on "$inv_x" "$inv_y"
probe "$length" "$@" > inv.txt
./screen-probe reaction traffic.txt inv.txt | sed '1s|^|at 250 us/div: |; 1s/$/ (promise: at most 50 ms)/'
figures inv.txt
if [ -n "${QV_LIVE_SHOTS:-}" ]; then
    import -window "$wid" "$QV_LIVE_SHOTS/live-stamped.png" || true
    cp blocks-us.txt blocks-ns.txt vdiv.txt inv.txt traffic.txt "$QV_LIVE_SHOTS/" || true
fi
