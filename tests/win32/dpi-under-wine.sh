#!/bin/sh
# The front panel at 100 %, 150 % and 200 % under Wine (QUARVIX_DPIS names
# other DPIs than 96 144 192): for each DPI, Wine's LogPixels is set, the
# panel-fit program (win32_panel_fit.exe) makes the main window and reads it
# back (the window at that DPI, the controls at that scale, none cut or
# overlapping; the About box's texts inside it), and a screenshot of each is
# taken while they are up.
#   dpi-under-wine.sh <win32_panel_fit.exe> <screenshot folder>
# Needs WINEPREFIX and DISPLAY; the prefix is left at 96 DPI.
set -u
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shots="$2"
mkdir -p "$shots"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/quarvix-dpi-XXXXXX)
pid=""
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    # Read when the prefix's server starts again.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
}
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; set_dpi 96; rm -rf "$work"' EXIT
status=0
for dpi in ${QUARVIX_DPIS:-96 144 192}; do
    set_dpi $dpi
    rm -f "$work/ready" "$work/done"
    wine "$exe" $dpi "$(winepath -w "$work/report" 2>/dev/null)" "$(winepath -w "$work/ready" 2>/dev/null)" \
        "$(winepath -w "$work/done" 2>/dev/null)" >"$work/wine.log" 2>&1 &
    pid=$!
    # The window, then the About box: each shot when the program says it is up.
    for what in front-panel about; do
        i=0
        while ! grep -q "^$what" "$work/ready" 2>/dev/null && kill -0 $pid 2>/dev/null && [ $i -lt 600 ]; do
            sleep 0.1
            i=$((i + 1))
        done
        grep -q "^$what" "$work/ready" 2>/dev/null || break
        sleep 0.5
        case $what in
        front-panel) title="Quarvix - Digital Storage Oscilloscope" ;;
        about) title="About Quarvix" ;;
        esac
        win=$(xdotool search --name "^$title" 2>/dev/null | head -n 1)
        shot="$shots/$what-$((dpi * 100 / 96))pc.png"
        if [ -n "$win" ]; then import -window "$win" "$shot" 2>/dev/null; else import -window root "$shot" 2>/dev/null; fi
        rm -f "$work/ready"
        touch "$work/done"
    done
    wait $pid
    result=$?
    pid=""
    if [ -f "$work/report" ]; then cat "$work/report"; else echo "FAILED: no report at $dpi DPI"; tail -n 20 "$work/wine.log"; fi
    [ $result -eq 0 ] || { echo "FAILED: the front panel at $dpi DPI (status $result)"; status=1; }
    rm -f "$work/report"
done
[ $status -eq 0 ] && echo "ok"
exit $status
