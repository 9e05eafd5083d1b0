#!/bin/sh
# Installs what is missing, builds, and starts Quarvix. With no instrument
# attached it starts the instrument simulator on a pseudo-terminal and points
# the program at it; with QUARVIX_NO_SIM=1 it starts the program alone.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
work="${QUARVIX_WORKDIR:-$HOME/.local/share/quarvix}"
mkdir -p "$work"
cd "$work"

if [ -x "$here/build/quarvix-sim" ] && [ "${QUARVIX_NO_SIM:-0}" != 1 ]; then
    link="$work/simulator-tty"
    rm -f "$link"
    "$here/build/quarvix-sim" --link "$link" >/dev/null &
    sim=$!
    trap 'kill -TERM $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT INT TERM
    i=0
    while [ ! -L "$link" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    dev=$(readlink "$link")
    # Remember the simulator's terminal as the last port, so the program
    # connects to it at start-up.
    n=${dev#/dev/pts/}
    "$here/build/quarvix-portfile" "$work/Quarvix.com" "$dev" 2>/dev/null || \
        printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(( (4000 + n) & 255 )) $(( (4000 + n) >> 8 )) 0 0)" > "$work/Quarvix.com"
    "$here/build/quarvix"
else
    exec "$here/build/quarvix"
fi
