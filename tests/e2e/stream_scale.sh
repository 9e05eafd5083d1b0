#!/bin/sh
# A stream recording through the simulator reads back as the signal it was
# given: quarvix-cli records known sines at two time bases and four V/div,
# and quarvix-export's CSV of each log lies within one raw step of them
# (support/sine_check.py). The instrument streams on a scale 10/9 of the
# capture's and the log's rule v - floor(v / 10) brings it back; a
# simulator or a reader that disagrees with that puts the trace some 0.4
# divisions low at 0.9 times its height.
#   stream_scale.sh <quarvix> <build dir>
set -u
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
. "$here/support/cli.sh"
scratch_home
trap 'stop_sim; rm -rf "$work"' EXIT
fail=0
# No amplifier offsets: the true signal is the sine itself, with nothing a
# calibration would have to take away.
start_sim --ch1=sine --ch1-freq=23.7 --ch1-amp=1 --ch1-zero=0,0,0,0,0,0 \
    --ch2=sine --ch2-freq=9.1 --ch2-amp=0.4 --ch2-offset=0.1 --ch2-zero=0,0,0,0,0,0 ||
    { echo "FAIL no simulator"; exit 1; }

# time base, CH1 V/div label and index, CH2 V/div label and index
while IFS=: read -r base v1 k1 v2 k2; do
    log="$work/$k1$k2.log"
    cli --port "$dev" --ch1 "$v1" --ch2 "$v2" --time-base "$base" --record 3s "$log" >"$work/out" 2>"$work/err"
    check $? 0 "recording at $base ($(cat "$work/err"))"
    "$build/quarvix-export" "$log" --csv "$log.csv" 2>"$work/err"
    check $? 0 "quarvix-export of the log at $base ($(cat "$work/err"))"
    echo "$base, CH1 $v1, CH2 $v2:"
    python3 "$here/support/sine_check.py" "$log.csv" 1 23.7 1 0 "$k1" || fail=1
    python3 "$here/support/sine_check.py" "$log.csv" 2 9.1 0.4 0.1 "$k2" || fail=1
done <<TABLE
10 ms/div:2 V/div:1:200 mV/div:4
2,5 ms/div:1 V/div:2:500 mV/div:3
TABLE

[ $fail -eq 0 ] && echo "ok"
exit $fail
