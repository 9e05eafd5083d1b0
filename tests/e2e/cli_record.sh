#!/bin/sh
# quarvix-cli's recordings against the simulator: a stream log's body is
# every byte the simulator streamed, scaled by the log's rule, and
# quarvix-export reads it; SIGTERM during a stream ends it with "#SP" and
# every byte in the file; a scan log holds the pairs of the roll blocks.
#   cli_record.sh <quarvix> <build dir>
set -u
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
. "$here/support/cli.sh"
scratch_home
trap 'stop_sim; rm -rf "$work"' EXIT
fail=0
# Noise and two slow waves: no two scans alike, and no constant at 4 ms a
# pair.
start_sim --ch1=sine --ch1-freq=23.7 --ch1-amp=1 --ch1-noise=0.05 --ch2=triangle --ch2-freq=11.3 --ch2-amp=1.5 ||
    { echo "FAIL no simulator"; exit 1; }

# 1. Five seconds of a stream at "10 ms/div", a name without ".log".
cli --port "$dev" --ch1 "1 V/div" --time-base "10 ms/div" --record 5s "$work/stream" >"$work/out" 2>"$work/err"
check $? 0 "stream recording status ($(cat "$work/err"))"
traffic stream "$work/traffic.txt" "$work/stream.log" || fail=1
"$build/quarvix-export" "$work/stream.log" --csv "$work/stream.csv" 2>"$work/err"
check $? 0 "quarvix-export of the log ($(cat "$work/err"))"
has "$work/stream.csv" "# time base: 10 ms/div, 400 us per sample pair" "the log's settings"
has "$work/stream.csv" "# CH1: ON, DC, 1 V/div" "the log's CH1"
rows=$(grep -vc '^#' "$work/stream.csv")
pairs=$(( ($(size_of "$work/stream.log") - 356) / 2 ))
check "$rows" $((pairs + 1)) "rows of the export"
# Five seconds at 400 us a pair, give or take the stream's start and tail.
[ "$pairs" -ge 11000 ] && [ "$pairs" -le 14000 ] || { echo "FAIL $pairs pairs in five seconds"; fail=1; }

# 2. SIGTERM in the middle of a stream: the instrument is told "#SP", and
#    everything it sent is in the log.
# Not through the shell function: $! is then the program itself (env execs it).
env -u DISPLAY "$build/quarvix-cli" --port "$dev" --time-base "2,5 ms/div" --record 60s "$work/term.log" \
    >"$work/out" 2>"$work/err" &
pid=$!
i=0
while [ "$(size_of "$work/term.log")" -lt 4000 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -TERM $pid
t0=$(date +%s)
wait $pid
check $? 0 "status after SIGTERM ($(cat "$work/err"))"
[ $(( $(date +%s) - t0 )) -le 8 ] || { echo "FAIL the stop took more than 8 s"; fail=1; }
awk '$2 == "line" && $3 == "opened" { sp = 0 } $2 == "cmd" && $3 == "#SP" { sp = 1 } END { exit !sp }' \
    "$work/traffic.txt" || { echo "FAIL no #SP after SIGTERM"; fail=1; }
traffic stream "$work/traffic.txt" "$work/term.log" || fail=1

# 3. Two seconds of a scan at "100 ms/div", both channels at "2 V/div".
cli --port "$dev" --time-base "100 ms/div" --record 2s "$work/scan.log" >"$work/out" 2>"$work/err"
check $? 0 "scan recording status ($(cat "$work/err"))"
traffic scan "$work/traffic.txt" "$work/scan.log" || fail=1

[ $fail -eq 0 ] && echo "ok"
exit $fail
