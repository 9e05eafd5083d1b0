#!/bin/sh
# The analyser with a 1 GB log named on the command line (a second of a
# recording, the rest of its body a sparse tail that takes no disk space):
# the load runs behind a progress dialog; its Cancel ends the load and
# leaves the window without the log; SIGTERM during the load ends the
# program with status 0 within two seconds (four in a ThreadSanitizer
# build), and so does SIGINT.
set -u
build="$2"
prog="$build/Quarvix_Data_Analizer"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
fail() { echo "$1"; exit 1; }

log="$work/large.log"
"$build/quarvix-sim-log" "$log" --seconds=1 --time-base=12 >/dev/null || fail "no log made"
truncate -s $((356 + 1024 * 1024 * 1024)) "$log" || fail "truncate"
limit=$(exit_limit "$prog")

# The dialog's window (named as the program's messages are) once shown.
await_progress() {
    wait_for_window "^Quarvix$" 100 || return 1
    dialog=$(xdotool search --onlyvisible --name "^Quarvix$" 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}

for signal in TERM INT; do
    "$prog" "$log" &
    pid=$!
    await_progress || { kill -KILL $pid; fail "SIG$signal: no progress dialog during the load"; }
    sleep 0.3
    xdotool search --name "large.log - Quarvix Data Analizer" >/dev/null 2>&1 &&
        { kill -KILL $pid; fail "SIG$signal: the load ended before the signal; no test"; }
    kill -$signal $pid
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt "$limit" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if kill -0 $pid 2>/dev/null; then
        kill -KILL $pid
        wait $pid 2>/dev/null
        fail "SIG$signal during the load: still running $((limit / 10)) s later"
    fi
    wait $pid
    status=$?
    [ $status -eq 0 ] || fail "SIG$signal during the load: exit status $status"
done

# Cancel: the dialog's only button, at its bottom right.
"$prog" "$log" &
pid=$!
await_progress || { kill -KILL $pid; fail "Cancel: no progress dialog during the load"; }
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 24)) click 1
i=0
while xdotool search --onlyvisible --name "^Quarvix$" >/dev/null 2>&1 && [ $i -lt "$limit" ]; do
    sleep 0.1
    i=$((i + 1))
done
xdotool search --onlyvisible --name "^Quarvix$" >/dev/null 2>&1 && { kill -KILL $pid; fail "Cancel: the dialog stays"; }
kill -0 $pid 2>/dev/null || fail "Cancel: the program ended"
wait_for_window "^Quarvix Data Analizer$" 20 || { kill -KILL $pid; fail "Cancel: the window is not left without a log"; }
end_program $pid "$limit"
status=$?
[ $status -eq 0 ] || fail "after Cancel: exit status $status on SIGTERM"
echo ok
