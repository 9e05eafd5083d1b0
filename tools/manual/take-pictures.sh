#!/bin/sh
# Takes the manual's pictures from the program itself: the program is started
# as the demo (on the instrument simulator, whose instrument comes
# calibrated) on a private Xvfb display, driven with xdotool and photographed
# with ImageMagick, so the pictures show the program as a user's first demo
# shows it. Run it again after a change to the window; it rewrites
# docs/manual/pictures/*.png and, with QV_VIEWER_SHOTS=FOLDER, also saves
# pictures of the manual in the program's help viewer there.
#   tools/manual/take-pictures.sh [build-dir]     (default: build)
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/e2e/support/program.sh"
build=$(cd "${1:-$here/build}" && pwd)
if [ "${QV_PICTURES_DISPLAY:-}" = "" ]; then
    QV_PICTURES_DISPLAY=yes exec "$here/tests/gui/with-display.sh" "$0" "$build"
fi
out="$here/docs/manual/pictures"
mkdir -p "$out"
work=$(mktemp -d /tmp/quarvix-pictures-XXXXXX)
prog=""
cleanup() {
    # The demo's simulator ends with the program.
    [ -n "$prog" ] && kill -TERM "$prog" 2>/dev/null && wait "$prog" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
# The program's own folders are kept in the scratch folder.
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

# The demo starts the simulator beside the program, connects and captures.
start_program() {
    "$build/quarvix" --demo &
    prog=$!
    wid=""
    i=0
    while [ -z "$wid" ] && [ $i -lt 100 ]; do
        wid=$(xdotool search --name "Quarvix - Digital Storage Oscilloscope" 2>/dev/null | head -n 1 || true)
        sleep 0.1
        i=$((i + 1))
    done
    [ -n "$wid" ] || { echo "the window did not appear" >&2; exit 1; }
    sleep 2
}
start_program

# Points of the window (no window manager: it sits at 0, 0), from the front
# panel's layout.
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.5}"; }
START="726 427"; ZERO_CAL="411 438"; CURSOR_X="650 364"; CURSOR_Y="690 364"; CH1_FFT="730 93"; HELP="220 428"
shot() { import -window "$wid" "$work/$1.png"; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$out/$3.png"; }

# The demo's instrument is calibrated: no warning. The calibration's
# question is photographed with the capture stopped, and cancelled.
click $START 2
click $ZERO_CAL 1
box=$(xdotool search --onlyvisible --name "^Quarvix$" 2>/dev/null | tail -n 1 || true)
if [ -n "$box" ]; then
    import -window "$box" "$out/calibration-question.png"
    eval "$(xdotool getwindowgeometry --shell "$box")"
    click $((X + WIDTH / 4)) $((Y + HEIGHT - 17)) 1  # Cancel
fi
click $START 3
xdotool mousemove 900 700
sleep 1
shot running
cp "$work/running.png" "$out/window.png"
crop running 150x452+606+3 panel-right
crop running 602x52+4+403 panel-bottom
crop running 602x398+4+4 screen

click $CURSOR_X 0.2
click $CURSOR_Y 0.2
drag() { xdotool mousemove "$1" "$2" mousedown 1 mousemove "$3" "$4" sleep 0.3 mouseup 1; sleep 0.3; }
drag 65 20 160 20       # X1, from its start a division in
drag 115 20 360 20      # X2, a division right of it
drag 552 321 552 110    # Y1, from the bottom
drag 552 336 552 250    # Y2
xdotool mousemove 900 700
sleep 1.5
shot cursors
crop cursors 602x398+4+4 cursors
click $CURSOR_X 0.2
click $CURSOR_Y 0.2

click $CH1_FFT
xdotool mousemove 900 700
sleep 1.5
shot spectrum
crop spectrum 602x398+4+4 spectrum
click $CH1_FFT

if [ -n "${QV_VIEWER_SHOTS:-}" ]; then
    mkdir -p "$QV_VIEWER_SHOTS"
    click $HELP 2
    help=$(xdotool search --name "Quarvix manual" 2>/dev/null | head -n 1 || true)
    [ -n "$help" ] || { echo "the manual did not open" >&2; exit 1; }
    xdotool windowsize "$help" 1000 740
    sleep 1
    import -window "$help" "$QV_VIEWER_SHOTS/contents.png"
fi
for f in "$out"/*.png; do echo "wrote $f ($(identify -format '%wx%h' "$f"))"; done
