#!/bin/sh
# Compares the pace of the demo's two instruments: quarvix-cli --demo
# capturing blocks from the simulator program over a pseudo-terminal (the
# reference) and from the instrument built into the program (the same cli
# copied alone into a folder, with no simulator on PATH). Both should take
# the same time, set by the captures and the line's 11 520 bytes a second;
# prints each time base's seconds and the ratio built-in / simulator.
#
#   tools/measure-demo-pace.sh [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
[ -x "$build/quarvix-cli" ] && [ -x "$build/quarvix-sim" ] || { echo "build quarvix-cli and quarvix-sim in $build first" >&2; exit 2; }
work=$(mktemp -d /tmp/quarvix-demo-pace-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$work/alone"
cp "$build/quarvix-cli" "$work/alone/quarvix-cli"
seconds() {  # program, time base, blocks: the run's wall time in seconds
    t0=$(date +%s%N)
    PATH=/usr/bin:/bin "$1" --demo --time-base "$2" --capture "$3" --measure >/dev/null 2>"$work/err" ||
        { echo "$1 --demo --time-base \"$2\" failed: $(cat "$work/err")" >&2; exit 1; }
    echo $(( ($(date +%s%N) - t0) / 1000000 ))
}
printf '%-12s %7s %12s %10s %6s\n' "time base" blocks "simulator" "built-in" ratio
for case in "250 us/div:20" "1 ms/div:10" "50 ms/div:3"; do
    tb=${case%:*}
    n=${case#*:}
    sim=$(seconds "$build/quarvix-cli" "$tb" "$n")
    built=$(seconds "$work/alone/quarvix-cli" "$tb" "$n")
    [ -n "$sim" ] && [ -n "$built" ] || exit 1
    printf '%-12s %7s %10s ms %7s ms %6s\n' "$tb" "$n" "$sim" "$built" \
        "$(awk -v a="$built" -v b="$sim" 'BEGIN { printf "%.3f", a / b }')"
done
