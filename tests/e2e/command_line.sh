#!/bin/sh
# The command line as a user types it: --help and --version answer without a
# display and create no file anywhere; a mistake is named, with status 2,
# before any window opens.
#   command_line.sh <quarvix> <build dir>
set -u
prog="$1"
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
mkdir "$work/start"
cd "$work/start" || exit 1
fail=0
check() {
    if [ "$1" != "$2" ]; then
        echo "FAIL $3: got $1, expected $2"
        fail=1
    fi
}
no_files() {
    found=$(find "$work" -mindepth 1 ! -path "$work/home" ! -path "$work/start" ! -name out ! -name err)
    [ -z "$found" ] || { echo "FAIL $1 created: $found"; fail=1; }
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

env -u DISPLAY "$prog" --help >"$work/out" 2>"$work/err"
check $? 0 "--help status"
for word in --help --version --port --dir --demo; do
    grep -q -- "$word" "$work/out" || { echo "FAIL --help does not mention $word"; fail=1; }
done
[ -s "$work/err" ] && { echo "FAIL --help wrote to stderr: $(cat "$work/err")"; fail=1; }
rm -f "$work/out" "$work/err"
no_files "--help"

env -u DISPLAY "$prog" -h >"$work/out" 2>/dev/null
check $? 0 "-h status"
grep -q -- "--demo" "$work/out" || { echo "FAIL -h printed no usage"; fail=1; }

env -u DISPLAY "$prog" --version >"$work/out" 2>"$work/err"
check $? 0 "--version status"
grep -q "^quarvix $version (built [0-9][0-9]* [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9])\$" "$work/out" ||
    { echo "FAIL --version printed: $(cat "$work/out"), expected version $version"; fail=1; }
rm -f "$work/out" "$work/err"
no_files "--version"

# Mistakes: named on stderr, status 2, no window and no file.
for args in "--bogus" "--port" "--port /dev/nowhere" "--port COMx" "--demo --port /dev/ttyUSB0" "one.log two.log" "--demo one.log"; do
    # shellcheck disable=SC2086
    env -u DISPLAY "$prog" $args >"$work/out" 2>"$work/err"
    check $? 2 "status of: $args"
    grep -q "^quarvix: " "$work/err" || { echo "FAIL no message for: $args"; fail=1; }
    rm -f "$work/out" "$work/err"
    no_files "$args"
done

[ $fail -eq 0 ] && echo "ok"
exit $fail
