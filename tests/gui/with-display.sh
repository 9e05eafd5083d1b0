#!/bin/sh
# Runs one GUI test program on a private Xvfb display, so GUI tests can run
# side by side without sharing a pointer or windows. Xvfb picks a free display
# number itself (-displayfd), which stays race-free under parallel runs.
set -u
# Listing the tests (ctest does it before each run) needs no display, and on
# a busy machine a server's start could outlast ctest's listing time limit.
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
fifo=$(mktemp -u /tmp/quarvix-xvfb-XXXXXX)
mkfifo "$fifo"
# QUARVIX_XVFB_SCREEN gives a larger screen (a window at 200 %).
Xvfb -displayfd 3 -screen 0 "${QUARVIX_XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
display=$(head -n 1 "$fifo")
rm -f "$fifo"
if [ -z "$display" ]; then
    kill $xvfb 2>/dev/null
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$display"
"$@"
status=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
exit $status
