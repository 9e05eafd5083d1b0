#!/bin/sh
# Every export format as another program reads it: quarvix-export's files of
# the fixture log opened by readers written elsewhere (numpy.load,
# scipy.io.loadmat, sigrok-cli, Python's csv module) give the numbers of
# the CSV, the format every other one is held to. The CSV of each separator
# and decimal mark gives the same numbers, and the ambiguous one is refused
# with nothing written.
#   export_readers.sh <quarvix> <build dir>
set -u
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
export_prog="$build/quarvix-export"
fixture="$here/../data/export/fixture.log"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Debian's Python, whose numpy and scipy tools/install-deps.sh installs,
# rather than another one earlier on the PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
for tool in "$py" sigrok-cli; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is missing (tools/install-deps.sh)"; exit 1; }
done
formats=$("$export_prog" --help)

# A log of 600000 pairs from the simulator: a sigrok session's entries of
# megabytes, which the archive's writer holds and hands on in pieces.
long="$work/long.log"
"$build/quarvix-sim-log" "$long" --seconds=150 --time-base=12 --ch1=sine:3:1 --ch2=square:2:0.5 >/dev/null 2>&1 ||
    { echo "FAIL quarvix-sim-log could not make the long log"; fail=1; }

# The whole log and a range of it, every format at once; and the long log.
for case in "$fixture|" "$fixture|0.1:0.15" "$long|"; do
    log=${case%|*}
    range=${case#*|}
    dir="$work/$(basename "$log" .log)${range:+range}"
    mkdir -p "$dir"
    set -- "$log" --csv "$dir/a.csv" --npy "$dir/a.npy"
    echo "$formats" | grep -q -- "--sr OUT.sr" && set -- "$@" --sr "$dir/a.sr"
    echo "$formats" | grep -q -- "--mat OUT.mat" && set -- "$@" --mat "$dir/a.mat"
    [ -n "$range" ] && set -- "$@" --range "$range"
    "$export_prog" "$@" || { echo "FAIL export ${range:-whole}"; fail=1; continue; }
    "$export_prog" "$log" --npy "$dir/f32.npy" --float32 ${range:+--range "$range"} ||
        { echo "FAIL --float32"; fail=1; }
    if [ -f "$dir/a.sr" ]; then
        sigrok-cli -i "$dir/a.sr" --show >"$dir/show" 2>&1 || { echo "FAIL sigrok-cli --show"; cat "$dir/show"; fail=1; }
        sigrok-cli -i "$dir/a.sr" -O csv >"$dir/sr.csv" 2>&1 || { echo "FAIL sigrok-cli -O csv"; fail=1; }
    fi
    "$py" "$here/support/check_export_readers.py" "$dir" || fail=1
done

# The CSV of every locale: (separator option, decimal option, the
# characters Python's csv module is given).
for c in "comma point , ." "semicolon point ; ." "tab point TAB ." "semicolon comma ; ," "tab comma TAB ,"; do
    set -- $c
    out="$work/$1-$2.csv"
    "$export_prog" "$fixture" --csv "$out" --separator "$1" --decimal "$2" || { echo "FAIL CSV $1 $2"; fail=1; continue; }
    "$py" "$here/support/check_export_readers.py" --csv "$out" "$3" "$4" "$work/fixture/a.csv" || fail=1
done
# Today's default stays the file of before, byte for byte.
cmp -s "$work/comma-point.csv" "$here/../data/export/fixture.csv" || { echo "FAIL the default CSV changed"; fail=1; }

"$export_prog" "$fixture" --csv "$work/ambiguous.csv" --separator comma --decimal comma 2>"$work/err"
status=$?
[ $status -eq 2 ] || { echo "FAIL decimal comma with comma separator: status $status, expected 2"; fail=1; }
[ -e "$work/ambiguous.csv" ] && { echo "FAIL the refused CSV was written"; fail=1; }
grep -q "ambiguous" "$work/err" || { echo "FAIL the refusal does not say why: $(cat "$work/err")"; fail=1; }

[ $fail -eq 0 ] && echo "PASS"
exit $fail
