#!/bin/sh
# quarvix-cli when things are not as they should be, and its plain answers:
# --help, --version and --list-ports without a display; an unknown label
# (status 2, the valid ones listed); a port that is
# not there and a port in use (status 1, said why); an instrument that does
# not answer (1); a line cut during a capture or a recording (3, what came
# before kept); a log that cannot be created (1); and --demo, whose
# simulator ends with the run.
#   cli_failures.sh <quarvix> <build dir>
set -u
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
. "$here/support/cli.sh"
scratch_home
trap 'stop_sim; rm -rf "$work"' EXIT
fail=0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

cli --help >"$work/out" 2>"$work/err"
check $? 0 "--help status"
has "$work/out" "Exit status: 0 done, 1 a device or file problem, 2 a wrong command line," "--help's statuses"
[ -s "$work/err" ] && { echo "FAIL --help wrote to stderr"; fail=1; }
cli --version >"$work/out" 2>&1
check $? 0 "--version status"
check "$(cat "$work/out")" "quarvix-cli $version" "--version"
cli --list-ports >"$work/out" 2>"$work/err"
check $? 0 "--list-ports status ($(cat "$work/err"))"

# An unknown label: refused before anything starts (the message is the
# only output).
cli --demo --ch1 "3 V/div" --capture 1 --measure >"$work/out" 2>"$work/err"
check $? 2 "unknown V/div status"
has "$work/err" 'quarvix-cli: --ch1: unknown V/div "3 V/div"; one of "5 V/div", "2 V/div"' "unknown V/div"
cli --demo --time-base "3 ms/div" --capture 1 --measure >"$work/out" 2>"$work/err"
check $? 2 "unknown time base status"
has "$work/err" '"2,5 ms/div", "5 ms/div", "10 ms/div"' "unknown time base"

# A port that is not there.
cli --port /dev/ttyUSB987 --identify >"$work/out" 2>"$work/err"
check $? 1 "missing port status"
has "$work/err" "quarvix-cli: There is no /dev/ttyUSB987." "missing port"

# A port in use: a recording holds it.
start_sim || { echo "FAIL no simulator"; exit 1; }
env -u DISPLAY "$build/quarvix-cli" --port "$dev" --time-base "10 ms/div" --record 30s "$work/busy.log" \
    >/dev/null 2>"$work/busy.err" &
holder=$!
i=0
while [ "$(size_of "$work/busy.log")" -le 356 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
cli --port "$dev" --identify >"$work/out" 2>"$work/err"
check $? 1 "busy port status"
has "$work/err" "quarvix-cli (process $holder) is using $dev. Close it, then run quarvix-cli again." "busy port"
kill -TERM $holder
wait $holder
check $? 0 "the holder's status after SIGTERM ($(cat "$work/busy.err"))"
stop_sim

# An instrument that says nothing.
start_sim --silent || { echo "FAIL no simulator"; exit 1; }
cli --port "$dev" --identify >"$work/out" 2>"$work/err"
check $? 1 "silent instrument status"
has "$work/err" "quarvix-cli: no Quarvix answered on $dev" "silent instrument"
stop_sim

# The line cut at the third capture: the two blocks before it are kept.
start_sim --cut-at=CAP:3 || { echo "FAIL no simulator"; exit 1; }
cli --port "$dev" --time-base "1 ms/div" --capture 10 --csv "$work/cut.csv" >"$work/out" 2>"$work/err"
check $? 3 "lost link status"
has "$work/err" "quarvix-cli: the link to the instrument on $dev was lost after 2 of 10 blocks" "lost link"
check "$(grep -c '^2,' "$work/cut.csv")" 511 "rows of the last block before the cut"
check "$(grep -c '^3,' "$work/cut.csv")" 0 "rows after the cut"
stop_sim

# The line cut during a stream recording: the log keeps every byte streamed
# before the cut.
start_sim --cut-after=4000 || { echo "FAIL no simulator"; exit 1; }
cli --port "$dev" --time-base "10 ms/div" --record 20s "$work/cut.log" >"$work/out" 2>"$work/err"
check $? 3 "lost link during a recording status"
has "$work/err" "quarvix-cli: the link to the instrument on $dev was lost; the log \"$work/cut.log\" keeps" \
    "lost link during a recording"
stop_sim
traffic stream "$work/traffic.txt" "$work/cut.log" >/dev/null || fail=1

# A log that cannot be created: nothing is recorded.
start_sim || { echo "FAIL no simulator"; exit 1; }
cli --port "$dev" --time-base "10 ms/div" --record 2s "$work/no-such-folder/x.log" >"$work/out" 2>"$work/err"
check $? 1 "uncreatable log status"
has "$work/err" "could not be created (No such file or directory)" "uncreatable log"
stop_sim

# --demo: the simulator beside the program, gone with the run.
cli --demo --identify >"$work/out" 2>"$work/err"
check $? 0 "--demo status ($(cat "$work/err"))"
has "$work/out" "id: Quarvix 2.01" "--demo's identity"
has "$work/out" "firmware: 2.01" "--demo's firmware"
# The terminal goes with the simulator that served it.
demo_dev=$(sed -n 's/^port: //p' "$work/out")
case "$demo_dev" in /dev/pts/*) ;; *) echo "FAIL --demo named no terminal: $demo_dev"; fail=1 ;; esac
i=0
while [ -e "$demo_dev" ] && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
[ -e "$demo_dev" ] && { echo "FAIL the demo's simulator outlived the run ($demo_dev)"; fail=1; }

[ $fail -eq 0 ] && echo "ok"
exit $fail
