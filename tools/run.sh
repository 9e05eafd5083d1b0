#!/bin/sh
# Installs what is missing, builds, and starts Quarvix. With no instrument
# attached it starts in demo mode (the program starts the instrument
# simulator on a pseudo-terminal and connects to it); with QUARVIX_NO_SIM=1
# it starts the program alone. QUARVIX_WORKDIR names the folder of the
# program's files (its --dir); otherwise the program's own folders are used.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$(nproc 2>/dev/null || echo 2)" --target quarvix quarvix-sim

set --
[ -n "${QUARVIX_WORKDIR:-}" ] && set -- --dir "$QUARVIX_WORKDIR"

# A real instrument on USB or Bluetooth takes precedence over the simulator.
real=""
for d in /dev/ttyUSB* /dev/ttyACM* /dev/rfcomm*; do [ -e "$d" ] && real=yes; done

if [ -z "$real" ] && [ "${QUARVIX_NO_SIM:-0}" != 1 ]; then
    exec "$here/build/quarvix" --demo "$@"
fi
exec "$here/build/quarvix" "$@"
