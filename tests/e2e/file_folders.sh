#!/bin/sh
# Where the real program keeps its files: in the desktop's folders when it
# starts in an ordinary folder, in the start folder when that already holds
# its files (a portable install), and in the folder --dir names.
#   file_folders.sh <quarvix> <build dir>
set -u
prog="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
fail=0

# Starts the program in folder $1 with the remaining arguments, waits for its
# window and its settings file ($2), does what $action says (keys a user
# presses), then ends it.
run_in() {
    start="$1"
    expected="$2"
    shift 2
    (cd "$start" && exec "$prog" "$@") >/dev/null 2>&1 &
    pid=$!
    if ! wait_for_window; then
        echo "FAIL window did not appear ($*)"
        kill -KILL $pid 2>/dev/null
        fail=1
        return
    fi
    i=0
    while [ ! -f "$expected" ] && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
    [ -f "$expected" ] || { echo "FAIL no settings file at $expected ($*)"; fail=1; }
    [ -n "${action:-}" ] && eval "$action"
    end_program $pid || { echo "FAIL exit status $? ($*)"; fail=1; }
}

listing() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }

# 1. An ordinary folder: the XDG folders, created on first use; the start
#    folder stays untouched.
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
private_home "$work"
mkdir "$work/start"
# M shows the measurement panel, which the screen's options file keeps.
action='xdotool key m; sleep 1'
run_in "$work/start" "$work/config/quarvix/Quarvix.cfg"
action=""
[ -z "$(listing "$work/start")" ] || { echo "FAIL start folder got files: $(listing "$work/start")"; fail=1; }
[ -f "$work/config/quarvix/Quarvix.view" ] || { echo "FAIL the screen's options were not kept in the config folder"; fail=1; }
[ -d "$work/data/quarvix" ] || { echo "FAIL no data folder"; fail=1; }
size=$(wc -c <"$work/config/quarvix/Quarvix.cfg" 2>/dev/null || echo 0)
[ "$size" -eq 224 ] || { echo "FAIL settings file of $size bytes"; fail=1; }
# Without XDG variables the same folders below HOME.
unset XDG_CONFIG_HOME XDG_DATA_HOME
run_in "$work/start" "$work/home/.config/quarvix/Quarvix.cfg"
[ -d "$work/home/.local/share/quarvix" ] || { echo "FAIL no data folder below HOME"; fail=1; }
rm -rf "$work"

# 2. A portable folder: it already holds "Quarvix.com" (or "Quarvix.cfg").
for own in Quarvix.com Quarvix.cfg; do
    work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
    private_home "$work"
    mkdir "$work/start"
    printf 'xxxx' >"$work/start/$own"
    run_in "$work/start" "$work/start/Quarvix.cfg"
    [ ! -e "$work/config/quarvix" ] || { echo "FAIL portable ($own) used the config folder"; fail=1; }
    rm -rf "$work"
done

# 3. --dir, relative to the start folder, created on first use; it wins over
#    a portable start folder.
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
private_home "$work"
mkdir "$work/start"
printf 'xxxx' >"$work/start/Quarvix.com"
run_in "$work/start" "$work/start/mine/sub/Quarvix.cfg" --dir mine/sub
[ ! -e "$work/start/Quarvix.cfg" ] || { echo "FAIL --dir: the start folder got the settings"; fail=1; }
[ ! -e "$work/config/quarvix" ] || { echo "FAIL --dir: the config folder was used"; fail=1; }
# A --dir that cannot be a folder is refused before any window opens.
printf 'x' >"$work/afile"
(cd "$work/start" && "$prog" --dir "$work/afile/sub" >/dev/null 2>"$work/err")
[ $? -eq 2 ] || { echo "FAIL --dir on a file: status not 2"; fail=1; }
grep -q "cannot use the folder" "$work/err" || { echo "FAIL --dir on a file: $(cat "$work/err")"; fail=1; }
rm -rf "$work"

[ $fail -eq 0 ] && echo "ok"
exit $fail
