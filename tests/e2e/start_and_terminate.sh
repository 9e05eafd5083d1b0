#!/bin/sh
# Starts the program in an empty folder as a user would, checks that its
# window appears with its title, then ends it with SIGTERM and expects a clean
# exit (status 0) within two seconds.
set -u
prog="$1"
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/program.sh"
work=$(mktemp -d /tmp/quarvix-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
private_home "$work"
mkdir "$work/start"
cd "$work/start" || exit 1
"$prog" &
pid=$!
found=""
i=0
while [ $i -lt 100 ]; do
    if xdotool search --name "Quarvix - Digital Storage Oscilloscope" >/dev/null 2>&1; then
        found=yes
        break
    fi
    sleep 0.1
    i=$((i + 1))
done
if [ -z "$found" ]; then
    echo "window did not appear"
    kill -KILL $pid 2>/dev/null
    exit 1
fi
[ -f "$XDG_CONFIG_HOME/quarvix/Quarvix.cfg" ] || { echo "no settings file written"; kill -KILL $pid; exit 1; }
sleep 1
kill -TERM $pid
# The program must be gone within two seconds (four in a ThreadSanitizer
# build, whose own exit takes 1.2 to 1.4 s here).
limit=20
if ldd "$prog" 2>/dev/null | grep -q libtsan; then limit=40; fi
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt $limit ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "still running $((limit / 10)) seconds after SIGTERM"
    kill -KILL $pid
    exit 1
fi
wait $pid
status=$?
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "ok"
