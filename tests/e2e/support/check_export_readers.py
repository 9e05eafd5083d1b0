#!/usr/bin/env python3
"""The export's files read by numpy, scipy and sigrok-cli, against its CSV.

check_export_readers.py DIR
    DIR holds a.csv, a.npy, f32.npy and, when built, a.sr (with sigrok-cli's
    --show and -O csv output in show and sr.csv) and a.mat.
check_export_readers.py --csv FILE SEP DECIMAL REFERENCE
    FILE, read with Python's csv module with that separator ("TAB" for a tab)
    and decimal mark, holds the numbers of the default CSV REFERENCE.
Prints each fault and exits 1 when there was one.
"""
import csv
import os
import sys

import numpy

faults = []


def fault(text):
    faults.append(text)
    print("FAIL " + text)


def read_csv(path, sep=",", decimal="."):
    """The comment lines, the column names and the rows as floats."""
    comments, rows = [], []
    with open(path, newline="") as f:
        lines = [line for line in f]
    body = []
    for line in lines:
        if line.startswith("# "):
            comments.append(line)
        else:
            body.append(line)
    reader = csv.reader(body, delimiter=sep)
    names = next(reader)
    for row in reader:
        rows.append([float(v.replace(decimal, ".")) if decimal != "." else float(v) for v in row])
    return comments, names, numpy.array(rows, dtype=numpy.float64).reshape(-1, 3)


def close(name, got, expected, rtol, atol):
    got = numpy.asarray(got, dtype=numpy.float64)
    if got.shape != expected.shape:
        fault(f"{name}: shape {got.shape}, expected {expected.shape}")
        return
    if not numpy.allclose(got, expected, rtol=rtol, atol=atol):
        worst = numpy.max(numpy.abs(got - expected))
        fault(f"{name}: values differ from the CSV's by up to {worst}")


def check_dir(d):
    _, names, table = read_csv(os.path.join(d, "a.csv"))
    if names != ["time_s", "ch1_V", "ch2_V"]:
        fault(f"CSV column names {names}")
    if len(table) == 0:
        fault("the CSV has no rows")

    for name, dtype, rtol in (("a.npy", numpy.float64, 1e-12), ("f32.npy", numpy.float32, 1e-6)):
        array = numpy.load(os.path.join(d, name), allow_pickle=False)
        if array.dtype != numpy.dtype(dtype):
            fault(f"{name}: dtype {array.dtype}, expected {numpy.dtype(dtype)}")
        close(name, array, table, rtol, 1e-9)
        with open(os.path.join(d, name), "rb") as f:
            head = f.read(10)
            length = head[8] | head[9] << 8
            if (10 + length) % 64 != 0:
                fault(f"{name}: data starts at {10 + length}, not a multiple of 64")

    mat_path = os.path.join(d, "a.mat")
    if os.path.exists(mat_path):
        import scipy.io

        mat = scipy.io.loadmat(mat_path, squeeze_me=False)
        for var in ("t", "ch1", "ch2"):
            if var not in mat:
                fault(f"a.mat lacks {var}")
                return
        close("a.mat t", mat["t"].ravel(), table[:, 0], 1e-12, 1e-9)
        close("a.mat ch1", mat["ch1"].ravel(), table[:, 1], 1e-12, 1e-9)
        close("a.mat ch2", mat["ch2"].ravel(), table[:, 2], 1e-12, 1e-9)
        if mat["ch1"].shape != (len(table), 1):
            fault(f"a.mat ch1 shape {mat['ch1'].shape}, expected a column of {len(table)}")
        s = mat["settings"][0, 0]
        step = float(s["time_step_s"].ravel()[0])
        if len(table) > 1 and abs(step - (table[1, 0] - table[0, 0])) > 1e-12:
            fault(f"a.mat settings.time_step_s {step}")
        if abs(float(s["sample_rate_Hz"].ravel()[0]) * step - 1) > 1e-12:
            fault("a.mat settings.sample_rate_Hz is not 1 / time_step_s")
        for c in (1, 2):
            per_unit = float(s[f"ch{c}_V_per_unit"].ravel()[0])
            # Every volts value is a whole number of screen units.
            units = table[:, c] / per_unit
            if per_unit <= 0 or not numpy.allclose(units, numpy.round(units), atol=1e-6):
                fault(f"a.mat settings.ch{c}_V_per_unit {per_unit} does not divide the volts")
        if not str(s["comments"].ravel()[0]).startswith("Quarvix log: "):
            fault("a.mat settings.comments does not start with the log's name")

    sr_path = os.path.join(d, "a.sr")
    if os.path.exists(sr_path):
        show = open(os.path.join(d, "show")).read()
        rate = round(1 / (table[1, 0] - table[0, 0]))
        for want in (f"Samplerate: {rate}", "- CH1: analog", "- CH2: analog",
                     f"Analog sample count: {len(table)}"):
            if want not in show:
                fault(f"sigrok-cli --show lacks '{want}':\n{show}")
        # sigrok-cli's CSV: its own comment lines and other text, then a
        # units line and one line of CH1,CH2 per sample.
        lines = open(os.path.join(d, "sr.csv")).read().splitlines()
        try:
            start = lines.index("V DC,V DC") + 1
        except ValueError:
            fault("sigrok-cli -O csv printed no table")
            return
        values = numpy.array([[float(v) for v in line.split(",")] for line in lines[start:] if line],
                             dtype=numpy.float64)
        # sigrok prints a float32 with a few significant digits.
        close("a.sr through sigrok-cli", values, table[:, 1:], 1e-4, 1e-6)
        # The entries themselves, chunk after chunk, through Python's zip
        # reader: the floats exactly, at every chunk's edge.
        import re
        import zipfile

        with zipfile.ZipFile(sr_path) as z:
            if z.read("version") != b"2":
                fault("a.sr version is not 2")
            for c in (1, 2):
                chunks = sorted((int(m.group(1)), n) for n in z.namelist()
                                for m in [re.fullmatch(f"analog-1-{c}-([0-9]+)", n)] if m)
                if [k for k, _ in chunks] != list(range(1, len(chunks) + 1)):
                    fault(f"a.sr chunks of CH{c} are not numbered 1, 2, ...: {[n for _, n in chunks]}")
                data = numpy.concatenate([numpy.frombuffer(z.read(n), dtype="<f4") for _, n in chunks])
                close(f"a.sr CH{c} entries", data, table[:, c].astype(numpy.float32), 0, 0)


def check_csv(path, sep, decimal, reference):
    sep = "\t" if sep == "TAB" else sep
    ref_comments, ref_names, ref = read_csv(reference)
    comments, names, table = read_csv(path, sep, decimal)
    if comments != ref_comments:
        fault(f"{path}: the comment lines changed")
    if names != ref_names:
        fault(f"{path}: column names {names}")
    if table.shape != ref.shape or not numpy.array_equal(table, ref):
        fault(f"{path}: numbers differ from the default CSV's")


if sys.argv[1] == "--csv":
    check_csv(*sys.argv[2:6])
else:
    check_dir(sys.argv[1])
sys.exit(1 if faults else 0)
