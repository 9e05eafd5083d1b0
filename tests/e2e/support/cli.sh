# Shell helpers of quarvix-cli's end-to-end tests (sourced after
# program.sh, with $work and $build set).

# quarvix-cli as a script runs it: no display at all.
cli() { env -u DISPLAY "$build/quarvix-cli" "$@"; }

# Starts the simulator (its arguments after it) on a pseudo-terminal linked
# at $work/tty, recording its traffic to $work/traffic.txt. Sets simpid and
# dev; returns 1 when no terminal came within ten seconds.
start_sim() {
    rm -f "$work/tty" "$work/traffic.txt"
    "$build/quarvix-sim" --link="$work/tty" --linger=forever --record="$work/traffic.txt" "$@" >/dev/null 2>&1 &
    simpid=$!
    i=0
    while [ ! -L "$work/tty" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    dev=$(readlink "$work/tty")
    case "$dev" in /dev/pts/*) return 0 ;; *) return 1 ;; esac
}

# Ends the simulator of start_sim; its record is whole afterwards.
stop_sim() {
    kill -TERM "$simpid" 2>/dev/null
    wait "$simpid" 2>/dev/null
    simpid=""
}

# Compares what the program wrote with the simulator's record
# (support/cli_traffic.py); its first line of output names a difference.
traffic() { python3 "$here/support/cli_traffic.py" "$@"; }

# check GOT WANT WHAT: a failure line unless they are equal.
check() {
    if [ "$1" != "$2" ]; then
        echo "FAIL $3: got $1, expected $2"
        fail=1
    fi
}

# has FILE TEXT WHAT: a failure line unless FILE holds TEXT.
has() {
    grep -qF -- "$2" "$1" || { echo "FAIL $3: $(cat "$1")"; fail=1; }
}

# Bytes of a file (0 when it is not there).
size_of() { if [ -e "$1" ]; then wc -c < "$1"; else echo 0; fi; }
