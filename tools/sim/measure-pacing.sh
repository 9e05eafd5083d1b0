#!/bin/sh
# Measures the simulator's line pace: how long 10 000 bytes take to arrive
# over its pseudo-terminal. A 115200-baud 8N1 line carries 11 520 bytes per
# second, so the answer should be 0.87 s within 10 %.
#
# Usage: tools/sim/measure-pacing.sh [path/to/quarvix-sim]
# The 10 000 bytes are one "WHO" answer padded by the long-reply fault
# option (9 998 characters and CR LF).
set -eu

sim=${1:-build/quarvix-sim}
[ -x "$sim" ] || { echo "no simulator at $sim (give its path)" >&2; exit 2; }

dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT INT TERM

"$sim" --long-reply=9998 --link="$dir/tty" --record="$dir/record" >"$dir/path" &
pid=$!
i=0
while [ ! -e "$dir/tty" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "simulator did not start" >&2; exit 1; }
    sleep 0.05
done

exec 3<>"$dir/tty"
stty raw -echo <&3
start=$(date +%s%N)
printf 'WHO\r\n' >&3
head -c 10000 <&3 >"$dir/got"
end=$(date +%s%N)
exec 3>&-

bytes=$(wc -c <"$dir/got")
# Seconds between the first and the last byte the simulator wrote.
sent=$(awk '$2 == "tx" { if (first == "") first = $1; last = $1 } END { printf "%.4f", last - first }' "$dir/record")
elapsed=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }')
echo "received $bytes bytes in $elapsed s (first to last byte written: $sent s; expected 0.87 s +- 10 %)"
awk -v t="$elapsed" -v n="$bytes" 'BEGIN { exit !(n == 10000 && t >= 0.783 && t <= 0.957) }' ||
    { echo "FAIL: outside 0.87 s +- 10 %" >&2; exit 1; }
echo "OK"
