#!/bin/sh
# Starts the program against the simulated instrument, without hardware:
# starts quarvix-sim, prepares a working folder whose last-port file
# "Quarvix.com" names the simulator's terminal, starts quarvix there (it
# connects at start-up) and stops the simulator when the program closes.
#
# Usage: tools/sim/run-with-simulator.sh [WORKDIR] [-- SIMULATOR OPTIONS...]
#   WORKDIR   folder for Quarvix.cfg, Quarvix.com, calibration files and logs
#             (default: ./quarvix-demo)
# Environment: QUARVIX (default build/quarvix), QUARVIX_SIM (default
# build/quarvix-sim), both relative to the current folder unless absolute.
set -eu

work=quarvix-demo
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    work=$1
    shift
fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift

here=$(pwd)
abs() { case $1 in /*) echo "$1" ;; *) echo "$here/$1" ;; esac; }
program=$(abs "${QUARVIX:-build/quarvix}")
sim=$(abs "${QUARVIX_SIM:-build/quarvix-sim}")
[ -x "$program" ] || { echo "no program at $program (set QUARVIX)" >&2; exit 2; }
[ -x "$sim" ] || { echo "no simulator at $sim (set QUARVIX_SIM)" >&2; exit 2; }

mkdir -p "$work"
cd "$work"
fifo=$(mktemp -u "${TMPDIR:-/tmp}/quarvix-sim.XXXXXX")
mkfifo "$fifo"
simpid=
cleanup() {
    [ -n "$simpid" ] && kill -TERM "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null || true
    rm -f "$fifo"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The simulator stays up while the program closes and reopens the port
# (a port search does); this script stops it when the program ends.
"$sim" --linger=forever "$@" >"$fifo" &
simpid=$!
read -r tty <"$fifo" || { echo "simulator did not start" >&2; exit 1; }

# The program numbers a pseudo-terminal /dev/pts/K as port 4000 + K; the
# last-port file holds that number as a 32-bit little-endian integer.
k=${tty#/dev/pts/}
case $k in '' | *[!0-9]*) echo "unexpected terminal $tty" >&2; exit 1 ;; esac
n=$((4000 + k))
printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) 0)" \
    >Quarvix.com
echo "simulator on $tty (port $n); starting the program in $(pwd)"
"$program"
