#!/bin/sh
# SIGTERM while the program is busy with the instrument: the real program is
# started on the simulator, acquisition is started by clicking the front
# panel, and the program must exit with status 0 within two seconds.
# Scenarios: Normal captures; a Single wait for a trigger that never comes.
#   terminate_under_load.sh <quarvix> <build dir>
set -u
prog="$1"
sim="$2/quarvix-sim"
fail=0

write_le32() {
    v=$1
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $(((v >> 8) & 255)) \
        $(((v >> 16) & 255)) $(((v >> 24) & 255)))" > "$2"
}

# Clicks the centre of a front-panel control given in frame client pixels.
# Without a window manager the frame's client area sits at the screen origin.
click() {
    xdotool mousemove "$1" "$2" click 1
}

scenario() {
    name="$1"
    shift
    work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
    expect="$1"
    shift
    "$sim" --link="$work/tty" --linger=forever --record="$work/traffic" "$@" >/dev/null 2>&1 &
    simpid=$!
    i=0
    while [ ! -L "$work/tty" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    dev=$(readlink "$work/tty")
    write_le32 $((4000 + ${dev#/dev/pts/})) "$work/Quarvix.com"
    (cd "$work" && exec "$prog") >/dev/null 2>&1 &
    pid=$!
    i=0
    while ! xdotool search --onlyvisible --name "Quarvix - Digital Storage Oscilloscope" >/dev/null 2>&1 && [ $i -lt 150 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    sleep 1
    if [ "$name" = single ]; then
        click 728 246   # Normal -> Single
        sleep 0.5
    fi
    click 726 427       # Start
    sleep 2
    kill -TERM $pid
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
    if kill -0 $pid 2>/dev/null; then
        echo "$name: still running two seconds after SIGTERM"
        kill -KILL $pid
        fail=1
    fi
    wait $pid
    status=$?
    if [ $status -ne 0 ]; then
        echo "$name: exit status $status"
        fail=1
    fi
    kill -TERM $simpid 2>/dev/null
    wait $simpid 2>/dev/null
    # The instrument saw the requests: the program was busy when it ended.
    if ! grep -q "cmd $expect" "$work/traffic"; then
        echo "$name: the program never sent $expect"
        fail=1
    fi
    rm -rf "$work"
    [ $fail -eq 0 ] && echo "$name: ok"
}

scenario normal CAP
# No signal on either channel: a Single capture waits for ever.
scenario single SIN --ch1=off --ch2=off --firmware=2.10
exit $fail
