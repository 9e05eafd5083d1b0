#!/bin/sh
# Quarvix.exe under Wine against the simulator, as a Windows user meets it:
# COM1 leads to the simulator's pseudo-terminal. The program must identify
# the instrument (its serial in the title, the green indicator), capture in
# Normal mode once Start is clicked (both traces on the screen, counted on a
# screenshot), write its settings and last-port files in the roaming
# profile (%APPDATA%\Quarvix) and none in the folder it was started in, and
# exit with status 0 when its window is closed.
#   quarvix-under-wine.sh <Quarvix.exe> <quarvix-sim> [screenshot.png]
# With --demo in place of the simulator, Quarvix.exe --demo runs alone: no
# simulator program and no COM port mapped to any terminal, so only the
# instrument built into the program can answer. It must identify the
# demo's instrument, capture on its own (both traces drawn across many rows
# of the graticule, on screenshots taken until they are), keep the demo's
# port out of Quarvix.com, write the demo instrument's calibration file in
# the profile, and exit with status 0.
#   quarvix-under-wine.sh <Quarvix.exe> --demo [screenshot.png]
# Needs WINEPREFIX (tools/windows/wine-prefix.sh) and DISPLAY.
set -u
abspath() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
exe=$(abspath "$1")
demo=""
if [ "$2" = "--demo" ]; then demo=yes; sim=""; else sim=$(abspath "$2"); fi
keep="${3:+$(abspath "$3")}"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/quarvix-wine-e2e-XXXXXX)
sim_pid=""
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$sim_pid" ] && kill -TERM "$sim_pid" 2>/dev/null
    # The terminal's number goes back to the system: COM1 must not lead to
    # whatever terminal gets it next.
    wine reg delete 'HKLM\Software\Wine\Ports' /v COM1 /f >/dev/null 2>&1
    wine reg delete 'HKLM\System\CurrentControlSet\Enum\QVTEST\PORT\E2E' /f >/dev/null 2>&1
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    [ -f "$work/wine.log" ] && tail -n 20 "$work/wine.log"
    exit 1
}

if [ -n "$demo" ]; then
    # No COM port of the prefix leads anywhere: nothing but the built-in
    # instrument can answer.
    wine reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    wine reg query 'HKLM\Software\Wine\Ports' 2>/dev/null | grep -q '/dev/' &&
        fail "a COM port is still mapped: $(wine reg query 'HKLM\Software\Wine\Ports' 2>/dev/null)"
else
"$sim" --link="$work/tty" --linger=forever >"$work/sim.log" 2>&1 &
sim_pid=$!
i=0
while [ ! -L "$work/tty" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
dev=$(readlink "$work/tty")
case "$dev" in /dev/pts/*) ;; *) fail "the simulator did not start" ;; esac

# The mapping is read when the prefix's server starts.
wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$dev" /f >/dev/null 2>&1 ||
    fail "could not map COM1"
# The port's entry in the device setup, as a USB serial driver makes one:
# the port list shows its friendly name.
device='HKLM\System\CurrentControlSet\Enum\QVTEST\PORT\E2E'
wine reg add "$device" /v ClassGUID /t REG_SZ /d '{4D36E978-E325-11CE-BFC1-08002BE10318}' /f >/dev/null 2>&1 &&
    wine reg add "$device" /v FriendlyName /t REG_SZ /d 'Quarvix Pocket Scope (COM1)' /f >/dev/null 2>&1 &&
    wine reg add "$device\Device Parameters" /v PortName /t REG_SZ /d COM1 /f >/dev/null 2>&1 ||
    fail "could not add COM1's device entry"
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
fi

# The profile's folder for the program's files, as this prefix names it.
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
profile=$(winepath -u "$appdata" 2>/dev/null)/Quarvix
case "$profile" in /*/Quarvix) ;; *) fail "no profile folder (APPDATA is \"$appdata\")" ;; esac
rm -rf "$profile"

cd "$work" || exit 1
cp "$exe" "$work/Quarvix.exe"
started=$(date +%s)
wine "$work/Quarvix.exe" ${demo:+--demo} >"$work/wine.log" 2>&1 &
pid=$!

# Identified: the title names the instrument's serial and address.
win=""
i=0
while [ $i -lt 600 ]; do
    win=$(xdotool search --name "^Quarvix - Digital Storage Oscilloscope \(" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 $pid 2>/dev/null || fail "Quarvix.exe ended before identifying the instrument"
    sleep 0.1
    i=$((i + 1))
done
[ -n "$win" ] || fail "no window titled with the instrument's serial within 60 s"
echo "identified after $(( $(date +%s) - started )) s: $(xdotool getwindowname "$win")"

shot() { import -window root "$1" 2>/dev/null; }
# Bounding box "WxH+X+Y" of the pixels of one colour; empty when there are none.
colour_box() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format "%@" info: 2>/dev/null
}
colour_count() {
    convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}

# The green connection picture: its main colour, 28 x 28 pixels at most.
box=""
i=0
while [ $i -lt 50 ]; do
    shot "$work/idle.png"
    box=$(colour_box "$work/idle.png" "#28B440")
    # An image without the colour trims to "0x0+...".
    case "$box" in [1-9]*x[1-9]*+*+*) break ;; esac
    box=""
    sleep 0.2
    i=$((i + 1))
done
[ -n "$box" ] || fail "no green connection indicator on the screen"
size=${box%%+*}
w=${size%x*}
h=${size#*x}
[ "$w" -ge 10 ] && [ "$w" -le 28 ] && [ "$h" -ge 10 ] && [ "$h" -le 28 ] ||
    fail "green area $box is not the indicator"
pos=${box#*+}
gx=${pos%+*}
gy=${pos#*+}
echo "green indicator at $box"

# The front panel's fixed layout, from the indicator's picture: it sits at
# (713, 13) of the panel, the screen at (5, 5) and Start's centre at (726, 427).
ox=$((gx - 713))
oy=$((gy - 13))
screen="600x396+$((ox + 5))+$((oy + 5))"
convert "$work/idle.png" -crop "$screen" +repage "$work/idle-screen.png"
red0=$(colour_count "$work/idle-screen.png" "#FF0000")
blue0=$(colour_count "$work/idle-screen.png" "#0080FF")

if [ -n "$demo" ]; then
    # The demo captures by itself. Rows of the graticule (500 x 300 at
    # (10, 30) of the screen) that hold each trace's colour: a flat line, a
    # marker or a readout takes a few, a drawn sine or triangle many.
    graticule="500x300+$((ox + 15))+$((oy + 35))"
    rows() {
        convert "$work/live.png" -crop "$graticule" +repage -fill black +opaque "$1" -fill white -opaque "$1" \
            -scale '1x300!' -threshold 0 -format "%[fx:round(mean*h)]" info: 2>/dev/null || echo 0
    }
    red=0
    blue=0
    i=0
    while [ $i -lt 100 ]; do
        kill -0 $pid 2>/dev/null || fail "Quarvix.exe --demo ended while it should capture"
        shot "$work/live.png"
        red=$(rows "#FF0000")
        blue=$(rows "#0080FF")
        [ "$red" -gt 30 ] && [ "$blue" -gt 30 ] && break
        sleep 0.2
        i=$((i + 1))
    done
    echo "trace rows on the graticule after $(( $(date +%s) - started )) s: CH1 $red, CH2 $blue"
    [ "$red" -gt 30 ] || fail "no CH1 trace in the demo"
    [ "$blue" -gt 30 ] || fail "no CH2 trace in the demo"
    [ -n "$keep" ] && cp "$work/live.png" "$keep"
    [ -n "$(pgrep -x quarvix-sim -P "$pid")" ] && fail "a simulator program runs under the demo"
    [ -e "$profile/Quarvix.com" ] && fail "the demo's port was remembered in Quarvix.com"
    [ -s "$profile/QV20417-98D3-31-F5A2B4.cal" ] || fail "no calibration file for the demo's instrument in $profile"
    for f in Quarvix.cfg Quarvix.com QV20417-98D3-31-F5A2B4.cal; do
        [ -e "$work/$f" ] && fail "$f was written in the working folder, not in the profile"
    done
    echo "the demo's files in the profile: $(ls "$profile" | tr '\n' ' ')"
else
xdotool mousemove $((ox + 726)) $((oy + 427)) click 1
red=0
blue=0
i=0
while [ $i -lt 40 ]; do
    sleep 0.5
    shot "$work/live.png"
    convert "$work/live.png" -crop "$screen" +repage "$work/live-screen.png"
    red=$(colour_count "$work/live-screen.png" "#FF0000")
    blue=$(colour_count "$work/live-screen.png" "#0080FF")
    [ "$red" -ge $((red0 + 300)) ] && [ "$blue" -ge $((blue0 + 300)) ] && break
    i=$((i + 1))
done
echo "trace pixels on the screen: CH1 $red0 -> $red, CH2 $blue0 -> $blue"
[ "$red" -ge $((red0 + 300)) ] || fail "no CH1 trace after Start"
[ "$blue" -ge $((blue0 + 300)) ] || fail "no CH2 trace after Start"
[ -n "$keep" ] && cp "$work/live.png" "$keep"

[ -s "$profile/Quarvix.cfg" ] || fail "no settings file Quarvix.cfg in $profile"
[ -s "$profile/Quarvix.com" ] || fail "no last-port file Quarvix.com in $profile"
for f in Quarvix.cfg Quarvix.com; do
    [ -e "$work/$f" ] && fail "$f was written in the working folder, not in the profile"
done
echo "settings in the profile: $(ls "$profile" | tr '\n' ' ')"
fi

# Closed as a user closes it: the window is asked to close.
wine taskkill /IM Quarvix.exe >/dev/null 2>&1
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 $pid 2>/dev/null && fail "still running 10 s after its window was closed"
wait $pid
status=$?
pid=""
[ $status -eq 0 ] || fail "exit status $status"
echo "ok"
