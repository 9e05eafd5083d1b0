#!/bin/sh
# The screen probe of the live figures works out what it saw correctly: on a
# made-up traffic record and screen reading, a repainted block counts once,
# a block that never reached the screen is missing from the ratio, the
# latencies run from each block's last byte, a V/div screen that moved
# while the block on it began before the new setting went out is reported,
# a click the window did not take is not timed to the next one's screen,
# and the reactions' 95th percentile is the nearest rank.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }
cd "$work"
c++ -O2 -I"$here/tools/sim" "$here/tools/live/screen-probe.cpp" "$here/tools/sim/TrafficRecord.cpp" \
    -lX11 -ldl -o screen-probe || fail "the probe does not build"

# Blocks of four samples; an answer "OK" between them; block 1 comes in two
# bursts. The record's zero is 100 s on the monotonic clock.
cat > traffic.txt <<'REC'
0.000000 line start /dev/pts/9
0.000001 line clock 100.000000
0.100000 tx 4F4B0D0A
0.200000 tx 000401020304
0.400000 tx 0004010203
0.410000 tx 04
0.600000 tx 000401020304
0.800000 tx 000401020304
1.000000 tx 000401020304
1.200000 tx 000401020304
1.260000 cmd SET1111400B006D
1.400000 tx 0004010203
1.450000 tx 04
1.650000 cmd SET1212400B006F
REC
# CH2 at 200 + 10 * (block mod 8); block 0 seen twice (a repaint), block 1
# never.
cat > blocks.txt <<'SCR'
s 100.210000 50.0 200.0
s 100.260000 50.0 200.0
s 100.620000 50.0 220.0
s 100.805000 50.0 230.0
s 101.030000 50.0 240.0
s 101.240000 50.0 250.0
w 99.800000 101.500000
SCR
./screen-probe blocks traffic.txt blocks.txt > out.txt || fail "blocks: $(cat out.txt)"
[ "$(sed -n 1p out.txt)" = "blocks shown 5 of 6 delivered: ratio 0.833" ] || fail "blocks: $(sed -n 1p out.txt)"
[ "$(sed -n 2p out.txt)" = "last byte of a block to that block on screen: median 20.0 ms (range 5.0-40.0, n 5)" ] ||
    fail "latency: $(sed -n 2p out.txt)"

# Two V/div changes: the first moves CH1 with block 6, begun after its
# setting; the second moves it back while block 6 is still on screen.
cat > vdiv.txt <<'SCR'
s 101.240000 50.0 250.0
a 101.250000 101.251000 0.5:wheel:705:70:5
s 101.460000 100.0 260.0
a 101.600000 101.601000 2.0:wheel:705:70:4
s 101.620000 50.0 260.0
w 101.200000 101.800000
SCR
./screen-probe reaction traffic.txt vdiv.txt vdiv > out.txt || fail "reaction: $(cat out.txt)"
[ "$(sed -n 1p out.txt)" = "V/div change to the first screen from a block at the new setting: median 209.0 ms, 95th percentile 209.0 ms (range 19.0-209.0, n 2)" ] ||
    fail "vdiv: $(sed -n 1p out.txt)"
grep -q 'before a block at the new setting had come: 1$' out.txt || fail "the early screen is not reported: $(cat out.txt)"
# Three Inv clicks: the first is not taken (the screen moves only after the
# second), the third moves it back 3 ms after it was sent.
cat > inv.txt <<'SCR'
s 101.240000 50.0 250.0
a 101.300000 101.301000 0.5:click:692:95
a 102.000000 102.001000 1.2:click:692:95
s 102.006000 150.0 250.0
a 102.700000 102.701000 1.9:click:692:95
s 102.704000 50.0 250.0
w 101.200000 103.000000
SCR
./screen-probe reaction traffic.txt inv.txt > out.txt || fail "reaction: $(cat out.txt)"
[ "$(sed -n 1p out.txt)" = "Inv to screen: median 5.0 ms, 95th percentile 5.0 ms (range 3.0-5.0, n 2)" ] ||
    fail "inv: $(sed -n 1p out.txt)"
grep -q '^  1 changes not taken by the window' out.txt || fail "the click not taken is not reported: $(cat out.txt)"

# The 95th percentile is the nearest rank, ceil(0.95 n), of the sorted
# latencies, here given out of order. Of 20, the 19th (30): not the largest
# (40), not the value after it, not one in between (30.5). Of 31 (1 to 31
# ms), the 30th, as 0.95 x 31 is 29.45: a rank rounded down or to the
# nearest would give 29.
clicks() {
    awk -v list="$1" 'BEGIN {
        n = split(list, lat, " ")
        print "s 101.000000 50.0 250.0"
        for (k = 1; k <= n; k++) {
            t = 101.3 + 0.7 * (k - 1)
            printf "a %.6f %.6f %.1f:click:692:95\n", t, t + 0.001, t - 100.8
            printf "s %.6f %.1f 250.0\n", t + 0.001 + lat[k] / 1000, k % 2 ? 150 : 50
        }
        printf "w 100.900000 %.6f\n", 101.3 + 0.7 * n
    }' > "$2"
}
clicks "7 3 12 5 40 9 2 15 6 11 4 30 8 13 10 1 14 22 17 19" inv20.txt
./screen-probe reaction traffic.txt inv20.txt > out.txt || fail "reaction: $(cat out.txt)"
[ "$(sed -n 1p out.txt)" = "Inv to screen: median 11.0 ms, 95th percentile 30.0 ms (range 1.0-40.0, n 20)" ] ||
    fail "percentile of 20: $(sed -n 1p out.txt)"
clicks "$(awk 'BEGIN { for (k = 0; k < 31; k++) printf "%d ", (k * 7) % 31 + 1 }')" inv31.txt
./screen-probe reaction traffic.txt inv31.txt > out.txt || fail "reaction: $(cat out.txt)"
[ "$(sed -n 1p out.txt)" = "Inv to screen: median 16.0 ms, 95th percentile 30.0 ms (range 1.0-31.0, n 31)" ] ||
    fail "percentile of 31: $(sed -n 1p out.txt)"
echo "ok"
