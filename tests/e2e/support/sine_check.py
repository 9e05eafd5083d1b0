#!/usr/bin/env python3
"""A channel of quarvix-export's CSV held against the sine the simulator was
given: the sine's phase is not known (the stream starts when it starts), so
it is fitted at the known frequency; amplitude and offset are not fitted
into the comparison but taken as given.

  sine_check.py CSV COLUMN HZ AMPLITUDE OFFSET VOLTS_INDEX

COLUMN is 1 for ch1_V, 2 for ch2_V; VOLTS_INDEX the channel's V/div index
(docs/log-format.md). One raw step is scale(k) screen pixels, 50 to a
division. Every row must lie within half a step (the instrument's rounding
to whole counts), one pixel (the program's truncation to whole pixels) and
a tenth of a step (the fitted phase) of the true sine; the fitted offset
within half a step of the given one, and the fitted amplitude within one
step (the truncation toward zero takes half a pixel off the height on
average). Exits 0 when they do, else 1 with what is off.
"""
import csv
import math
import struct
import sys

VOLTS_PER_DIV = [5, 2, 1, 0.5, 0.2, 0.1]
GAIN = [1.6, 2.0, 2.0, 2.0, 2.5, 2.5]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def solve3(m, v):
    def det(a):
        return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
                - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    d = det(m)
    out = []
    for i in range(3):
        a = [row[:] for row in m]
        for r in range(3):
            a[r][i] = v[r]
        out.append(det(a) / d)
    return out


def main():
    path, column = sys.argv[1], int(sys.argv[2])
    hz, amplitude, offset = float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    k = int(sys.argv[6])
    pixel = VOLTS_PER_DIV[k] / 50
    step = f32(0.881824651 * GAIN[k]) * pixel
    with open(path, newline="") as f:
        rows = csv.reader(line for line in f if not line.startswith("#"))
        next(rows)
        samples = [(float(r[0]), float(r[column])) for r in rows]
    if len(samples) < 1000:
        print("FAIL only %d rows in %s" % (len(samples), path))
        return 1
    # Least squares of v = a sin(wt) + b cos(wt) + c.
    w = 2 * math.pi * hz
    basis = [(math.sin(w * t), math.cos(w * t), 1.0) for t, _ in samples]
    m = [[sum(p[i] * p[j] for p in basis) for j in range(3)] for i in range(3)]
    v = [sum(p[i] * s[1] for p, s in zip(basis, samples)) for i in range(3)]
    a, b, c = solve3(m, v)
    fitted = math.hypot(a, b)
    phase = math.atan2(b, a)
    worst_t, worst = 0.0, 0.0
    for t, got in samples:
        err = got - (amplitude * math.sin(w * t + phase) + offset)
        if abs(err) > abs(worst):
            worst_t, worst = t, err
    limit = step / 2 + pixel + step / 10
    summary = "column %d: offset %+.4f V, amplitude %.4f V, worst error %+.4f V at %.4f s (step %.4f V)" % (
        column, c, fitted, worst, worst_t, step)
    bad = []
    if abs(c - offset) > step / 2:
        bad.append("offset")
    if abs(fitted - amplitude) > step:
        bad.append("amplitude")
    if abs(worst) > limit:
        bad.append("worst error beyond %.4f V" % limit)
    if bad:
        print("FAIL %s: %s" % (", ".join(bad), summary))
        return 1
    print("ok " + summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
