#!/bin/sh
# Installs what is missing, builds, and starts Quarvix. With no instrument
# attached it starts the instrument simulator on a pseudo-terminal and points
# the program at it; with QUARVIX_NO_SIM=1 it starts the program alone.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$(nproc 2>/dev/null || echo 2)" --target quarvix quarvix-sim
work="${QUARVIX_WORKDIR:-$HOME/.local/share/quarvix}"
mkdir -p "$work"
cd "$work"

# Writes a 32-bit little-endian number to a file.
write_le32() {
    v=$1
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $(((v >> 8) & 255)) \
        $(((v >> 16) & 255)) $(((v >> 24) & 255)))" > "$2"
}

# A real instrument on USB or Bluetooth takes precedence over the simulator.
real=""
for d in /dev/ttyUSB* /dev/ttyACM* /dev/rfcomm*; do [ -e "$d" ] && real=yes; done

if [ -z "$real" ] && [ -x "$here/build/quarvix-sim" ] && [ "${QUARVIX_NO_SIM:-0}" != 1 ]; then
    link="$work/simulator-tty"
    "$here/build/quarvix-sim" --link="$link" --linger=forever >/dev/null &
    sim=$!
    trap 'kill -TERM $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT INT TERM
    i=0
    while [ ! -L "$link" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
    dev=$(readlink "$link")
    case "$dev" in
        /dev/pts/*) ;;
        *) echo "the instrument simulator did not start" >&2; exit 1 ;;
    esac
    # The simulator's terminal becomes the remembered port (pseudo-terminal
    # N is port 4000 + N), so the program connects to it at start-up.
    write_le32 $((4000 + ${dev#/dev/pts/})) "$work/Quarvix.com"
    "$here/build/quarvix"
else
    exec "$here/build/quarvix"
fi
