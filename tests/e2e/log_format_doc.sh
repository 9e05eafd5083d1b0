#!/bin/sh
# The Python examples of docs/log-format.md run as a user would copy them:
# the log reader's first rows against quarvix-export's CSV of the same log
# (made through the simulator), and the CSV reader on that CSV.
set -u
build="$2"
here=$(cd "$(dirname "$0")/../.." && pwd)
doc="$here/docs/log-format.md"
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }

# The indented block after a heading, up to the next paragraph.
example() {
    awk -v h="$1" '
        $0 == h { on = 1; next }
        on && /^    / { print substr($0, 5); seen = 1; next }
        on && seen && /^[^ ]/ { exit }
        on && /^$/ { if (seen) print ""; next }' "$doc"
}
example "## Reading a log in Python" > "$work/read_log.py"
example "## Reading the CSV in Python" > "$work/read_csv.py"
[ -s "$work/read_log.py" ] && [ -s "$work/read_csv.py" ] || fail "no examples found in $doc"

"$build/quarvix-sim-log" "$work/a.log" --seconds=2 --ch1=sine:40:3 --ch2=triangle:7:1.2 --ch2-volts=3 || fail "no log"
"$build/quarvix-export" "$work/a.log" --csv "$work/OUT.csv" || fail "export"
python3 "$work/read_log.py" "$work/a.log" > "$work/python.txt" || fail "the log reader example fails"
grep -v '^#' "$work/OUT.csv" | sed -n '2,11p' |
    awk -F, '{ printf "%.6f s  CH1 %+.3f V  CH2 %+.3f V\n", $1, $2, $3 }' > "$work/export.txt"
[ "$(wc -l < "$work/python.txt")" -eq 10 ] || fail "the log reader printed $(wc -l < "$work/python.txt") rows"
diff "$work/python.txt" "$work/export.txt" || fail "the log reader's rows differ from the export's"

(cd "$work" && python3 read_csv.py) > "$work/csv.txt" || fail "the CSV example fails"
grep -q "^8000 pairs, 1.99975 s, CH1 from" "$work/csv.txt" || { cat "$work/csv.txt"; fail "the CSV example's summary"; }
echo ok
