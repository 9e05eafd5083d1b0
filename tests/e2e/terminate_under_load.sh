#!/bin/sh
# SIGTERM (or SIGINT, SIGHUP, SIGQUIT) in every state the program can be in: the real program
# is started on the simulator, brought into the state by clicking the front
# panel, and must then exit with status 0 within two seconds (four in a
# ThreadSanitizer build), without a sanitizer report. States: captures, a Single wait for a trigger that never
# comes, a stream recording (its log closed with its bytes and "#SP" sent),
# and each modal dialog or question open: the record message, the record file
# dialog, the port-search question, zero-level calibration's question, its
# cycles and its closing message, the colour dialog, the default-colours
# question, the snapshot file dialog, the Open Log file dialog, a 2 GB log
# loading behind its progress dialog (opened with Open Log, or named on the
# command line), the analyser question and the About box.
#   terminate_under_load.sh <quarvix> <build dir> [scenario...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
prog=$(realpath "$1")
sim=$(realpath "$2")/quarvix-sim
simlog=$(realpath "$2")/quarvix-sim-log
shift 2
only="$*"
fail=0
# Two seconds from the signal to the exit (four in a ThreadSanitizer
# build), counted in twentieths here.
limit=$((2 * $(exit_limit "$prog")))

# Front-panel controls, as frame client pixels (without a window manager the
# frame's client area sits at the screen origin).
START="726 427"; TRIGGER_MODE="728 246"; TIME_BASE="690 195"
RECORD="528 418"; OPEN_LOG="528 438"; ANALYSER="583 428"
SNAPSHOT="45 428"; DEFAULT_COLOURS="80 428"; SEARCH="185 428"; ABOUT="255 428"
ZERO_CAL="406 438"; CH1_TAB="619 84"

click() {
    xdotool mousemove $1 click 1
}

# Each wheel step down the time-base choice selects the next slower one.
time_base_steps() {
    xdotool mousemove $TIME_BASE
    n=0
    while [ $n -lt "$1" ]; do xdotool click 5; sleep 0.1; n=$((n + 1)); done
}

# Waits up to 5 s for a visible window whose name matches the pattern.
await_window() {
    wait_for_window "$1" 50 || { echo "$name: no window \"$1\""; return 1; }
    sleep 0.3
}

# The windows of a dialog on top of the main window: its name differs from
# the main window's, whose title names the instrument.
await_dialog() {
    await_window "$1"
}

state_captures() { click "$START"; sleep 2; }
state_captures_pipe() { state_captures; }
state_single() { click "$TRIGGER_MODE"; sleep 0.5; click "$START"; sleep 2; }
state_record_message() { time_base_steps 4; click "$RECORD"; await_dialog "^Quarvix$"; }
state_record_file_dialog() { time_base_steps 4; click "$START"; sleep 1; click "$RECORD"; await_dialog "^Record to log$"; }
state_recording() {
    time_base_steps 4
    click "$START"
    sleep 1
    click "$RECORD"
    await_dialog "^Record to log$" || return 1
    # The chooser opens in the home (the scenario folder) with its name field focused,
    # holding a fresh name: select it all and type ours.
    sleep 2
    xdotool key ctrl+a
    xdotool type --delay 20 "rec.log"
    sleep 0.5
    xdotool key Return
    sleep 2
    [ -s "$work/rec.log" ] || { echo "$name: no recording started"; return 1; }
}
# The same recording ended by a closed terminal, and by Ctrl-\.
state_recording_hangup() { state_recording; }
state_recording_quit() { state_recording; }
state_search_question() { click "$SEARCH"; await_dialog "^Port mapping$"; }
state_zero_cal_question() { click "$ZERO_CAL"; await_dialog "^Quarvix$"; }
state_zero_cal_running() {
    click "$ZERO_CAL"
    await_dialog "^Quarvix$" || return 1
    xdotool key Return
    sleep 0.3
}
state_zero_cal_message() {
    click "$ZERO_CAL"
    await_dialog "^Quarvix$" || return 1
    xdotool key Return
    # The cycles take a block each; then the closing message is up.
    sleep 4
    await_dialog "^Quarvix$"
}
state_colour_dialog() { click "$CH1_TAB"; sleep 1.5; }
state_default_colours() { click "$DEFAULT_COLOURS"; await_dialog "^Colour settings$"; }
state_snapshot_dialog() { click "$SNAPSHOT"; await_dialog "^Save snapshot$"; }
state_open_log_dialog() { click "$OPEN_LOG"; await_dialog "^Open log$"; }
make_huge_log() {
    "$simlog" "$work/huge.log" --seconds=1 --time-base=12 >/dev/null 2>&1 || return 1
    truncate -s $((356 + 2147483648)) "$work/huge.log"
}
# A second of a real recording, then 2 GB of body that take no disk space:
# the load runs behind its progress dialog for seconds, and is still
# running when the signal comes.
state_log_loading() {
    make_huge_log || { echo "$name: no log made"; return 1; }
    click "$OPEN_LOG"
    await_dialog "^Open log$" || return 1
    sleep 1
    # The chooser opens in the home (the scenario folder): its location field takes the
    # name. (A whole path makes it list and sort every entry of /tmp on the
    # GUI thread first, which can take seconds on a busy machine.)
    xdotool key ctrl+l
    sleep 0.3
    xdotool type --delay 20 "huge.log"
    sleep 0.5
    xdotool key Return
    await_dialog "^Quarvix$" || return 1
    # Still loading: the log is open in the program (a message box in its
    # place would have it closed).
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "huge.log" || { echo "$name: no load under way"; return 1; }
}
# The same 2 GB log named on the command line, as a file manager opens it:
# it loads behind its progress dialog once the window shows.
prepare_log_at_start() { make_huge_log && echo "huge.log"; }
state_log_at_start() {
    await_dialog "^Quarvix$" || return 1
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "huge.log" || { echo "$name: no load under way"; return 1; }
}
state_analyser_question() { click "$ANALYSER"; await_dialog "^Quarvix$"; }
state_about() { click "$ABOUT"; await_dialog "^About Quarvix$"; }

# scenario <name> <signal> <command the instrument must have seen> [sim options]
scenario() {
    name="$1"
    signal="$2"
    expect="$3"
    shift 3
    if [ -n "$only" ] && ! echo " $only " | grep -q " $name "; then return; fi
    work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
    start_remembered_simulator "$sim" --record="$work/traffic" "$@" || true
    # What the program is started with, when the scenario names anything.
    args=""
    if command -v "prepare_$name" >/dev/null 2>&1; then
        args=$("prepare_$name") || { echo "$name: could not prepare"; fail=1; return; }
    fi
    # The program's home is the scenario's folder: its file dialogs start
    # there (in the documents folder, which is the home when the desktop
    # names none), and nothing reaches the real user's files.
    # shellcheck disable=SC2086
    (cd "$work" && private_home_at "$work" && exec "$prog" $args) >"$work/out" 2>&1 &
    pid=$!
    wait_for_window "" 150
    sleep 1
    ok=1
    "state_$name" || ok=0
    # "PIPE+TERM": the first signal must leave the program running.
    case $signal in
        *+*)
            first=${signal%%+*}
            signal=${signal#*+}
            kill -"$first" $pid
            sleep 1
            kill -0 $pid 2>/dev/null || { echo "$name: SIG$first ended the program"; ok=0; }
            ;;
    esac
    sent=$(date +%s%N)
    kill -"$signal" $pid
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt $limit ]; do sleep 0.05; i=$((i + 1)); done
    took=$((($(date +%s%N) - sent) / 1000000))
    if kill -0 $pid 2>/dev/null; then
        echo "$name: still running $((limit / 20)) seconds after SIG$signal"
        kill -KILL $pid
        ok=0
    fi
    wait $pid
    status=$?
    if [ $status -ne 0 ]; then
        echo "$name: exit status $status"
        ok=0
    fi
    if grep -qE "ERROR: (Address|Thread|Leak)Sanitizer|runtime error:|SUMMARY: " "$work/out"; then
        echo "$name: sanitizer report"
        sed -n '1,40p' "$work/out"
        ok=0
    fi
    kill -TERM $simpid 2>/dev/null
    i=0
    while kill -0 $simpid 2>/dev/null && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
    kill -KILL $simpid 2>/dev/null
    wait $simpid 2>/dev/null
    # The instrument saw the requests: the program was in the state.
    if [ -n "$expect" ] && ! grep -q "cmd $expect" "$work/traffic"; then
        echo "$name: the program never sent $expect"
        ok=0
    fi
    if [ "${name%%_*}" = recording ]; then
        # The log holds its header (356 bytes) and a body, and the
        # instrument was told to stop streaming.
        size=$(stat -c %s "$work/rec.log" 2>/dev/null || echo 0)
        [ "$size" -gt 1356 ] || { echo "$name: log of $size bytes"; ok=0; }
        grep -q "cmd #SP" "$work/traffic" || { echo "$name: no #SP sent"; ok=0; }
    fi
    rm -rf "$work"
    if [ $ok -eq 1 ]; then echo "$name: ok (${took} ms)"; else fail=1; fi
}

scenario captures TERM CAP
# No signal on either channel: a Single capture waits for ever.
scenario single TERM SIN --ch1=off --ch2=off --firmware=2.10
scenario recording TERM REC
scenario recording_hangup HUP REC
scenario recording_quit QUIT REC
scenario captures_pipe PIPE+TERM CAP
scenario record_message TERM ""
scenario record_file_dialog INT ""
scenario search_question TERM ""
scenario zero_cal_question TERM ""
scenario zero_cal_running TERM "" --ch1=off --ch2=off
scenario zero_cal_message INT "" --ch1=off --ch2=off
scenario colour_dialog TERM ""
scenario default_colours TERM ""
scenario snapshot_dialog TERM ""
scenario open_log_dialog TERM ""
scenario log_loading TERM ""
scenario log_at_start TERM ""
scenario analyser_question TERM ""
scenario about TERM ""
exit $fail
