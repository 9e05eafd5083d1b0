#!/bin/sh
# The analyser started as a shell or a file manager starts it: --help and
# --version, refused arguments, a log named on the command line (its name in
# the window's title, remembered among the recent logs), a CSV and a NumPy
# export of it opened the same way, a bad log's message, SIGTERM with and without that
# message open (status 0 within two seconds), and what `cmake --install`
# puts beside the main program.
set -u
build="$2"
prog="$build/Quarvix_Data_Analizer"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
scratch_home
fail() { echo "$1"; exit 1; }

"$prog" --help | grep -q "^Usage: Quarvix_Data_Analizer \[FILE.log\]" || fail "--help"
"$prog" --version | grep -q "^Quarvix_Data_Analizer [0-9]" || fail "--version"
"$prog" --bogus 2>/dev/null; [ $? -eq 2 ] || fail "an unknown option is not refused with 2"
"$prog" a.log b.log 2>/dev/null; [ $? -eq 2 ] || fail "two logs are not refused with 2"

terminate() {  # pid what
    end_program "$1"
    status=$?
    [ $status -eq 99 ] && fail "$2: still running two seconds after SIGTERM"
    [ $status -eq 0 ] || fail "$2: exit status $status after SIGTERM"
}

"$build/quarvix-sim-log" "$work/five seconds.log" --seconds=5 || fail "no log made"
"$prog" "$work/five seconds.log" &
pid=$!
wait_for_window "five seconds.log - Quarvix Data Analizer" 100 || { kill -KILL $pid; fail "the log named on the command line is not shown"; }
terminate $pid "log shown"
# The log opened is remembered in the analyser's own file under the XDG
# config folder.
grep -q "five seconds.log" "$XDG_CONFIG_HOME/quarvix/analyser.conf" 2>/dev/null || fail "recent logs not kept in \$XDG_CONFIG_HOME/quarvix/analyser.conf"

# An export of the log, named on the command line, opens as the log does.
"$build/quarvix-export" "$work/five seconds.log" --csv "$work/five.csv" --separator semicolon --decimal comma \
    || fail "no CSV made"
"$build/quarvix-export" "$work/five seconds.log" --npy "$work/five.npy" || fail "no NumPy array made"
for f in five.csv five.npy; do
    "$prog" "$work/$f" &
    pid=$!
    wait_for_window "$f - Quarvix Data Analizer" 100 || { kill -KILL $pid; fail "the export $f is not shown"; }
    terminate $pid "$f shown"
done

printf 'Quarvix lag' > "$work/bad.log"
"$prog" "$work/bad.log" &
pid=$!
wait_for_window "^Quarvix$" 100 || { kill -KILL $pid; fail "no message for a bad log"; }
terminate $pid "message open"

# The install puts the analyser beside the main program, with its desktop
# entry and the logs' MIME type.
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install"
for f in bin/quarvix bin/Quarvix_Data_Analizer share/applications/quarvix-analyser.desktop \
         share/mime/packages/quarvix-log.xml; do
    [ -e "$work/prefix/$f" ] || fail "not installed: $f"
done
grep -q "^Exec=Quarvix_Data_Analizer %f" "$work/prefix/share/applications/quarvix-analyser.desktop" || fail "Exec"
grep -q "^MimeType=application/x-quarvix-log;" "$work/prefix/share/applications/quarvix-analyser.desktop" || fail "MimeType"
echo ok
