#!/bin/sh
# Starts the program in an empty folder as a user would, checks that its
# window appears with its title, then ends it with SIGTERM and expects a clean
# exit (status 0) within two seconds.
set -u
prog="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
mkdir "$work/start"
cd "$work/start" || exit 1
"$prog" &
pid=$!
if ! wait_for_window "" 100; then
    echo "window did not appear"
    kill -KILL $pid 2>/dev/null
    exit 1
fi
[ -f "$XDG_CONFIG_HOME/quarvix/Quarvix.cfg" ] || { echo "no settings file written"; kill -KILL $pid; exit 1; }
sleep 1
limit=$(exit_limit "$prog")
end_program $pid "$limit"
status=$?
[ $status -eq 99 ] && { echo "still running $((limit / 10)) seconds after SIGTERM"; exit 1; }
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "ok"
