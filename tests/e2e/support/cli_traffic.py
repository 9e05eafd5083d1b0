#!/usr/bin/env python3
"""What quarvix-cli wrote, held against what the simulator sent (its
--record traffic record), byte for byte and value for value.

  cli_traffic.py capture TRAFFIC CSV BLOCKS VOLTS1 VOLTS2 STEP_US ZERO1 ZERO2
      the CSV's rows are the first BLOCKS answers to "CAP" (of the line's
      last opening: the last run of a program), each of its pairs
      converted by the log format's rule (docs/log-format.md) at the V/div
      indices VOLTS1, VOLTS2 with the zero offsets ZERO1, ZERO2 (six
      comma-separated numbers each), time STEP_US apart from 0 in each block
  cli_traffic.py stream TRAFFIC LOG
      the log's body is every byte of the record's stream, from "stream
      started" through its tail after "#SP", each scaled as v - v // 10
  cli_traffic.py scan TRAFFIC LOG
      the log's body is the pairs of consecutive whole answers to "SCN"
      (without their length field and filler pair), exactly as sent
Exits 0 when they agree, else 1 with the first difference.
"""
import struct
import sys

GAIN = [1.6, 2.0, 2.0, 2.0, 2.5, 2.5, 2.5]
ZERO_SLOT = [0, 1, 2, 3, 4, 5, 5]
MILLIVOLTS_PER_UNIT = [100, 40, 20, 10, 4, 2, 0]
CENTRE = 112  # firmware 1.10 and later; the simulator's default is 2.01
HEADER = 356


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def screen_value(b, volts, zero):
    # The product of two single-precision numbers, rounded once to single
    # precision, is what the program's float multiplication gives.
    scaled = f32(f32(0.881824651 * GAIN[volts]) * f32(b - CENTRE))
    return int(scaled) - zero[ZERO_SLOT[volts]]


def volts_text(millivolts):
    sign = "-" if millivolts < 0 else ""
    a = abs(millivolts)
    return "%s%d.%03d" % (sign, a // 1000, a % 1000)


def entries(path):
    out = []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 2)
            if len(parts) < 2:
                continue
            tag = parts[1]
            rest = parts[2] if len(parts) > 2 else ""
            if tag in ("rx", "tx"):
                n = len(rest) // 2 * 2
                out.append((tag, bytes.fromhex(rest[:n])))
            else:
                out.append((tag, rest))
    return out


def answers(record, command):
    """The bytes sent after each command starting with `command`, on the
    line's last opening (the last program's run)."""
    got, collecting = [], False
    for tag, value in record:
        if tag == "line" and value == "opened":
            got, collecting = [], False
        elif tag == "cmd":
            collecting = value.startswith(command)
            if collecting:
                got.append(bytearray())
        elif tag == "tx" and collecting:
            got[-1] += value
    return got


def fail(text):
    print("FAIL " + text)
    sys.exit(1)


def check_capture(traffic, csv_path, blocks, volts1, volts2, step_us, zero1, zero2):
    caps = answers(entries(traffic), "CAP")
    if len(caps) < blocks:
        fail("the simulator answered %d captures, the CSV wants %d" % (len(caps), blocks))
    volts = (volts1, volts2)
    zeros = (zero1, zero2)
    want = []
    for k in range(blocks):
        b = caps[k]
        length = (b[0] << 8) | b[1] if len(b) >= 2 else -1
        if length != 1022 or len(b) != 1024:
            fail("answer %d to CAP is not a whole block (%d bytes, length %d)" % (k + 1, len(b), length))
        for p in range(1, 512):
            row = ["%d" % (k + 1), "%d.%06d" % (((p - 1) * step_us) // 1000000, ((p - 1) * step_us) % 1000000)]
            for c in range(2):
                value = screen_value(b[2 * p + c], volts[c], zeros[c])
                row.append(volts_text(value * MILLIVOLTS_PER_UNIT[volts[c]]))
            want.append(",".join(row))
    with open(csv_path) as f:
        lines = [line.rstrip("\n") for line in f if not line.startswith("#")]
    if not lines or lines[0] != "block,time_s,ch1_V,ch2_V":
        fail("the CSV's columns: %r" % (lines[:1],))
    got = lines[1:]
    if len(got) != len(want):
        fail("the CSV has %d rows, the %d blocks sent make %d" % (len(got), blocks, len(want)))
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            fail("row %d is %s, the simulator's bytes make %s" % (i + 1, g, w))


def log_body(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER or data[:11] != b"Quarvix log":
        fail("%s is no log" % path)
    return data[HEADER:]


def first_difference(got, want):
    n = min(len(got), len(want))
    i = 0
    while i < n and got[i] == want[i]:
        i += 1
    return "log body %d bytes, the simulator's make %d, first difference at byte %d" % (len(got), len(want), i)


def check_stream(traffic, log_path):
    sent, streaming, stopped = bytearray(), False, False
    for tag, value in entries(traffic):
        if tag == "line" and value == "opened":
            sent, streaming, stopped = bytearray(), False, False
        elif tag == "note" and value == "stream started":
            streaming = True
        elif tag == "note" and value == "stream stopped" and streaming:
            stopped = True
        elif tag == "cmd" and streaming and stopped:
            streaming = False
        elif tag == "tx" and streaming:
            sent += value
    if not sent:
        fail("the simulator streamed nothing")
    want = bytes(v - v // 10 for v in sent)
    got = log_body(log_path)
    if got != want:
        fail(first_difference(got, want))
    print("stream of %d bytes, all in the log" % len(sent))


def check_scan(traffic, log_path):
    runs = []
    for b in answers(entries(traffic), "SCN"):
        length = (b[0] << 8) | b[1] if len(b) >= 2 else -1
        if length >= 2 and len(b) == length + 2:
            runs.append(bytes(b[2:length]))
        else:
            runs.append(None)
    got = log_body(log_path)
    if not got:
        fail("the scan log is empty")
    # The log holds the pairs of consecutive whole answers, from one of them
    # on to the last one read.
    for first in range(len(runs)):
        joined = bytearray()
        for run in runs[first:]:
            if run is None or len(joined) >= len(got):
                break
            joined += run
        if bytes(joined) == got:
            print("scan of %d pairs from %d answers, all in the log" % (len(got) // 2, len(runs)))
            return
    fail("the scan log's %d bytes are not the pairs of consecutive answers to SCN" % len(got))


def main(argv):
    if len(argv) == 10 and argv[1] == "capture":
        zeros = [[int(v) for v in z.split(",")] for z in argv[8:10]]
        check_capture(argv[2], argv[3], int(argv[4]), int(argv[5]), int(argv[6]), int(argv[7]), *zeros)
    elif len(argv) == 4 and argv[1] == "stream":
        check_stream(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "scan":
        check_scan(argv[2], argv[3])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
