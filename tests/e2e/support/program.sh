# Shell helpers of the end-to-end tests (sourced, not a test of its own).

# The main window's title (with the instrument's name after it once
# connected).
main_title="Quarvix - Digital Storage Oscilloscope"

# Waits for a shown window whose name matches $1 (the main window when
# empty), up to $2 tenths of a second (five seconds when not given); 0 when
# it appeared.
wait_for_window() {
    i=0
    while [ $i -lt "${2:-50}" ]; do
        xdotool search --onlyvisible --name "${1:-$main_title}" >/dev/null 2>&1 && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Tenths of a second the program $1 is given from SIGTERM to its exit: two
# seconds, four in a ThreadSanitizer build, whose own exit takes 1.2 to
# 1.4 s here.
exit_limit() {
    if ldd "$1" 2>/dev/null | grep -q libtsan; then echo 40; else echo 20; fi
}

# Ends the program $1 with SIGTERM and waits up to $2 tenths of a second
# (two seconds when not given) for it; returns its exit status (or 99 when it
# had to be killed).
end_program() {
    kill -TERM "$1" 2>/dev/null
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt "${2:-20}" ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -KILL "$1"
        wait "$1" 2>/dev/null
        return 99
    fi
    wait "$1"
}

# A private home with the desktop's folders pointed into it: nothing a test
# does reaches the real user's files.
private_home() {
    export HOME="$1/home"
    export XDG_CONFIG_HOME="$1/config"
    export XDG_DATA_HOME="$1/data"
    mkdir -p "$HOME"
}

# The home itself in the folder (documents and pictures then are the
# folder too), with the desktop's other folders beside it.
private_home_at() {
    export HOME="$1"
    export XDG_CONFIG_HOME="$1/config"
    export XDG_DATA_HOME="$1/data"
}

# A scratch folder in $work, removed when the script ends, holding the
# private home.
scratch_home() {
    work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
    trap 'rm -rf "$work"' EXIT
    private_home "$work"
}

# Bytes the process has written so far (its sample blocks, for the
# simulator).
written() { sed -n 's/^wchar: //p' "/proc/$1/io" 2>/dev/null || echo 0; }

# Starts "$2..." --demo and waits up to $1 ms until it is connected (the
# title names the instrument) and capturing (the simulator has sent a sample
# block: over 1000 bytes, where the identification's answers are some 80).
# Sets pid, sim, connected, capturing and ms (time from the start); the
# program's stderr goes to $demo_err.
start_demo() {
    limit_ms="$1"
    shift
    t0=$(date +%s%N)
    "$@" --demo >/dev/null 2>"${demo_err:-/dev/null}" &
    pid=$!
    sim=""
    connected=""
    capturing=""
    while [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt "$limit_ms" ]; do
        [ -z "$sim" ] && sim=$(pgrep -P $pid -x quarvix-sim)
        if [ -z "$connected" ] && xdotool search --name "$main_title \(" >/dev/null 2>&1; then
            connected=yes
        fi
        if [ -n "$connected" ] && [ -n "$sim" ] && [ "$(written "$sim")" -gt 1000 ]; then
            capturing=yes
            break
        fi
        sleep 0.05
    done
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
}

# Rows of the graticule (500 x 300 at (15, 35) of the main window) that
# hold colour $2 in the window's screenshot $1. A flat trace, a marker or
# a readout's text takes a few rows; a trace of a signal many.
graticule_rows() {
    convert "$1" -crop 500x300+15+35 +repage -fill black +opaque "$2" -fill white -opaque "$2" \
        -scale '1x300!' -threshold 0 -format "%[fx:round(mean*h)]" info: 2>/dev/null || echo 0
}

# Waits up to $2 ms for both traces on the screen of window $1: CH1 in red
# and CH2 in blue, each over 30 rows, which only a drawn block of the
# demo's signals gives (a sine and a triangle of a division or more). The
# last screenshot is $work/traces.png. Sets red and blue (their rows); 0
# when both came.
wait_for_traces() {
    t0=$(date +%s%N)
    red=0
    blue=0
    while [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt "$2" ]; do
        if import -window "$1" "$work/traces.png" 2>/dev/null; then
            red=$(graticule_rows "$work/traces.png" "#FF0000")
            blue=$(graticule_rows "$work/traces.png" "#0080FF")
            [ "$red" -gt 30 ] && [ "$blue" -gt 30 ] && return 0
        fi
        sleep 0.2
    done
    return 1
}

# Writes $1 into file $2 as one 32-bit little-endian number (the last-port
# file's format).
write_le32() {
    v=$1
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $(((v >> 8) & 255)) \
        $(((v >> 16) & 255)) $(((v >> 24) & 255)))" > "$2"
}

# Starts the simulator $1 (its further arguments after it) on a
# pseudo-terminal linked at $work/tty and makes that terminal the remembered
# port: $work/Quarvix.com names pseudo-terminal N as port 4000 + N, so a
# program started in $work connects to it at start-up. Sets simpid, dev and
# port; returns 1 when no terminal came within ten seconds.
start_remembered_simulator() {
    simulator=$1
    shift
    "$simulator" --link="$work/tty" --linger=forever "$@" >/dev/null 2>&1 &
    simpid=$!
    i=0
    while [ ! -L "$work/tty" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    dev=$(readlink "$work/tty")
    case "$dev" in /dev/pts/*) ;; *) return 1 ;; esac
    port=$((4000 + ${dev#/dev/pts/}))
    write_le32 "$port" "$work/Quarvix.com"
}

# The clean-up of the measuring scripts: ends the program $progpid and the
# simulator $simpid where they are set, and removes $work.
end_measurement() {
    for p in ${progpid:-} ${simpid:-}; do
        kill -TERM "$p" 2>/dev/null || true
        wait "$p" 2>/dev/null || true
    done
    cd /
    rm -rf "$work"
}

# Starts the program $1 in the current folder, where the simulator of
# start_remembered_simulator (recording to ./traffic.txt) is the remembered
# port, and waits for its window and for the identification to end. Sets
# progpid and wid; returns 1 when no window appeared within ten seconds or
# the program did not identify the simulator within ten seconds after it.
start_connected_program() {
    "$1" >/dev/null 2>&1 &
    progpid=$!
    # A window that never comes must not hold the measurement for ever.
    wait_for_window '^Quarvix' 100 || return 1
    wid=$(xdotool search --onlyvisible --name '^Quarvix' | head -n 1)
    i=0
    while ! grep -q ' cmd BTA' traffic.txt && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    grep -q ' cmd BTA' traffic.txt
}
