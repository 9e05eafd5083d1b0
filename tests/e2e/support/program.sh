# Shell helpers of the end-to-end tests (sourced, not a test of its own).

# Waits up to five seconds for the program's window; 0 when it appeared.
wait_for_window() {
    i=0
    while [ $i -lt 50 ]; do
        xdotool search --name "Quarvix - Digital Storage Oscilloscope" >/dev/null 2>&1 && return 0
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# Ends the program with SIGTERM and waits up to two seconds for it; returns
# its exit status (or 99 when it had to be killed).
end_program() {
    kill -TERM "$1" 2>/dev/null
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 20 ]; do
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
