#!/bin/sh
# The program as built: Help opens the manual copied beside it into the build
# folder, in the toolkit's help viewer, and the viewer closes with the program.
set -u
prog="$1"
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$prog" &
pid=$!
wait_for() {
    i=0
    while [ $i -lt 100 ]; do
        xdotool search --name "$1" >/dev/null 2>&1 && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}
fail() { echo "$1"; kill -KILL $pid 2>/dev/null; exit 1; }
wait_for "Quarvix - Digital Storage Oscilloscope" || fail "window did not appear"
sleep 1
# The Help button of the Tool group (the window sits at 0, 0 without a
# window manager).
xdotool mousemove 220 428 click 1
wait_for "Quarvix manual" || fail "the manual did not open"
kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "ok"
