#!/bin/sh
# The program as built: Help opens the manual copied beside it into the build
# folder, in the toolkit's help viewer, and the viewer closes with the program.
set -u
prog="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
cd "$work" || exit 1
"$prog" &
pid=$!
fail() { echo "$1"; kill -KILL $pid 2>/dev/null; exit 1; }
wait_for_window "" 100 || fail "window did not appear"
sleep 1
# The Help button of the Tool group (the window sits at 0, 0 without a
# window manager).
xdotool mousemove 220 428 click 1
wait_for_window "Quarvix manual" 100 || fail "the manual did not open"
end_program $pid "$(exit_limit "$prog")"
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "ok"
