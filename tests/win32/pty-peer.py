#!/usr/bin/env python3
"""The far end of a COM port under Wine: a pseudo-terminal whose path is
written to the file given, answering commands sent by the serial-layer
tests (tests/win32/Win32SerialPortTest.cpp), one per line:

  ECHO <text>   sends <text> back (no line end)
  SLOW <ms>     sends "a", waits <ms> milliseconds, sends "b"
  LINE          sends the terminal's line settings as one text line
  HANGUP        closes the terminal for good, as an unplugged device does
"""
import os
import pty
import select
import signal
import sys
import termios
import time

SPEEDS = {getattr(termios, "B%d" % s): s for s in (9600, 19200, 38400, 57600, 115200, 230400)}


def line_settings(fd):
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
    size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
    parity = "N" if not cflag & termios.PARENB else ("O" if cflag & termios.PARODD else "E")
    stop = 2 if cflag & termios.CSTOPB else 1
    fields = [
        "%d" % SPEEDS.get(ospeed, -1),
        "%d%s%d" % (size, parity, stop),
        "ixon=%d" % bool(iflag & termios.IXON),
        "ixoff=%d" % bool(iflag & termios.IXOFF),
        "icanon=%d" % bool(lflag & termios.ICANON),
        "echo=%d" % bool(lflag & termios.ECHO),
        "opost=%d" % bool(oflag & termios.OPOST),
    ]
    return " ".join(fields) + "\n"


def main():
    master, slave = pty.openpty()
    path_file = sys.argv[1]
    with open(path_file + ".tmp", "w") as f:
        f.write(os.ttyname(slave))
    os.rename(path_file + ".tmp", path_file)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    pending = b""
    while True:
        ready, _, _ = select.select([master], [], [], 1.0)
        if not ready:
            continue
        try:
            data = os.read(master, 256)
        except OSError:
            continue
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            command, _, rest = line.strip(b"\r").partition(b" ")
            if command == b"ECHO":
                os.write(master, rest)
            elif command == b"SLOW":
                os.write(master, b"a")
                time.sleep(int(rest) / 1000.0)
                os.write(master, b"b")
            elif command == b"LINE":
                os.write(master, line_settings(slave).encode())
            elif command == b"HANGUP":
                os.close(master)
                os.close(slave)
                return


if __name__ == "__main__":
    main()
