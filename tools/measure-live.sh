#!/bin/sh
# Measures live figures of the program end to end against the instrument
# simulator, under Xvfb when there is no display:
#   - start to window mapped, against a minimal wx frame built and started in
#     the same run (median of RUNS starts each, and the ratio);
#   - processor time of one core: connected and idle; capturing in Normal at
#     "250 us/div" with both spectra on; dragging the CH1 zero marker for 5 s.
#   - then, through tools/live/measure-screen.sh (whose head says what each
#     figure measures and its resolution): blocks shown on screen over blocks
#     delivered at "250 us/div" and "250 ns/div", last byte of a block to
#     that block on screen, a V/div change to the first screen from a block
#     at the new setting (at "250 ns/div" and "250 us/div"), and Inv to
#     screen (at "250 us/div"): 10 x RUNS changes each, at random times from
#     a seeded generator (the seed is printed; QV_LIVE_SEED=N repeats it),
#     with the median and the 95th percentile.
# The program and the frame are driven and watched from outside with
# xdotool; the simulator's traffic record tells when the program has
# identified the instrument and how many blocks it was sent.
#
#   tools/measure-live.sh [BUILD_DIR] [RUNS]
#
# With QV_LIVE_SHOTS set to a folder, pictures of the window while capturing
# with both spectra and right after the drag are left there, to check that
# the clicks and the drag did what is measured. With QV_LIVE_SIZE=WxH (as
# 1920x1080) the window's client area has that size (tools/live/window-size.sh);
# the clicks follow its layout.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/tests/e2e/support/program.sh"
. "$here/tools/live/window-size.sh"
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
prog=$build/quarvix
sim=$build/quarvix-sim
[ -x "$prog" ] && [ -x "$sim" ] || { echo "build quarvix and quarvix-sim in $build first" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 2; }
live_display_size
if [ -z "${DISPLAY:-}" ]; then
    exec "$here/tests/gui/with-display.sh" "$0" "$build" "$runs"
fi

work=$(mktemp -d /tmp/quarvix-live-XXXXXX)
simpid=""
progpid=""
stop_program() {
    if [ -n "$progpid" ]; then
        kill -TERM "$progpid" 2>/dev/null || true
        wait "$progpid" 2>/dev/null || true
    fi
    progpid=""
}
trap end_measurement EXIT INT TERM
cd "$work"
export HOME="$work/home"
# The program started in this folder keeps its files here.
live_view_file
mkdir -p "$HOME"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# Share of one core the process used over the given seconds.
cpu_over() {
    t0=$(ticks "$1"); sleep "$2"; t1=$(ticks "$1")
    awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }'
}

# A minimal frame of the same toolkit, built here.
cat > frame.cpp <<'CPP'
#include <wx/wx.h>
class App : public wxApp {
public:
    bool OnInit() override {
        (new wxFrame(nullptr, wxID_ANY, "Minimal frame"))->Show();
        return true;
    }
};
wxIMPLEMENT_APP(App);
CPP
c++ -O2 frame.cpp -o frame $(wx-config --cxxflags --libs core,base) || { echo "cannot build the minimal frame" >&2; exit 2; }

# Milliseconds from the start of a program to its window on screen, in
# last_ms; the program is left running as progpid.
time_to_window() {
    name=$1
    shift
    t0=$(now_ms)
    "$@" >/dev/null 2>&1 &
    progpid=$!
    xdotool search --sync --onlyvisible --name "$name" >/dev/null
    t1=$(now_ms)
    last_ms=$((t1 - t0))
}

start_remembered_simulator "$sim" --record="$work/traffic.txt" || { echo "simulator gave no terminal" >&2; exit 2; }
cp Quarvix.com Quarvix.com.keep

frame_times=""
prog_times=""
run=0
while [ $run -lt "$runs" ]; do
    time_to_window '^Minimal frame$' ./frame
    frame_times="$frame_times $last_ms"
    stop_program
    cp Quarvix.com.keep Quarvix.com
    time_to_window '^Quarvix' "$prog"
    prog_times="$prog_times $last_ms"
    stop_program
    run=$((run + 1))
done
frame_ms=$(echo "$frame_times" | median)
prog_ms=$(echo "$prog_times" | median)
echo "start to window mapped: program $prog_ms ms (runs:$prog_times), minimal wx frame $frame_ms ms (runs:$frame_times)"
awk -v p="$prog_ms" -v f="$frame_ms" 'BEGIN { printf "  ratio %.2f (promise: at most 1.5)\n", p / f }'

# One program for the processor figures, connected to the simulator.
cp Quarvix.com.keep Quarvix.com
: > traffic.mark
start_connected_program "$prog" || { echo "the program did not identify the simulator" >&2; exit 1; }
sleep 2
echo "connected and idle: $(cpu_over "$progpid" 10) % of one core over 10 s (promise: at most 0.5)"

click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.3; }
# The controls' places in the first layout, placed for the window's size.
live_places
# shellcheck disable=SC2046
click $(place 730 93)    # CH1 FFT
# shellcheck disable=SC2046
click $(place 730 157)   # CH2 FFT
before=$(grep -c ' cmd CAP' traffic.txt || true)
# shellcheck disable=SC2046
click $(place 725 427)   # Start
sleep 2
echo "Normal at 250 us/div, both spectra: $(cpu_over "$progpid" 10) % of one core over 10 s (promise: at most 5)"
after=$(grep -c ' cmd CAP' traffic.txt || true)
echo "  captures asked for meanwhile: $((after - before)) in about 12 s"
shot() { [ -n "${QV_LIVE_SHOTS:-}" ] && import -window "$wid" "$QV_LIVE_SHOTS/$1.png" || true; }
shot live-spectra

# Dragging the CH1 zero marker up and down for five seconds while capturing,
# between rows 60 and 300 of the first layout's screen.
# shellcheck disable=SC2046
set -- $(place 530 180 530 60 530 300)
x=$1
y=$2
low=$4
high=$6
xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
t0=$(ticks "$progpid")
end=$(( $(now_ms) + 5000 ))
step=4
while [ "$(now_ms)" -lt "$end" ]; do
    y=$((y + step))
    [ $y -ge "$high" ] && step=-4
    [ $y -le "$low" ] && step=4
    xdotool mousemove --window "$wid" "$x" "$y"
    sleep 0.01
done
t1=$(ticks "$progpid")
xdotool mouseup 1
shot live-after-drag
awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "dragging a marker for 5 s while capturing: %.2f %% of one core (promise: at most 25)\n", (b - a) / hz / 5 * 100 }'

# The figures seen on the screen, with a simulator and a program of their own.
stop_program
"$here/tools/live/measure-screen.sh" "$build" $((runs * 10)) 10
