# SPDX-License-Identifier: GPL-3.0-or-later
"""An export of the export dialog read back by outside readers against the
source's raw codes "ch0.i16", "ch1.i16", ... (every sample of each channel,
in the dialog's channel order). Arguments after the folder: the kind, the
target's path, the first sample and the count exported, then per kind:
  wav ORDER         Python's wave: channels, 16-bit frames, frame count; the
                    frames' columns are the channels in ORDER ("linear" or
                    "alternating": the halves interleaved, 0, n/2, 1, ...)
  mat UNIT RANGES MAXRAW NAMES [T0 RATE TUNIT]
                    scipy.io.loadmat: one variable per channel, named after
                    NAMES[c] (letters, digits, "_"; others become "_");
                    UNIT raw: the codes as int16; mV or V: the amplitude
                    RANGES[c] (mV, comma-separated) * code / MAXRAW; with
                    T0 (us, the first sample's time), RATE (Hz) and TUNIT
                    a time vector "<name>_X<TUNIT>" from T0 at 1 / RATE
  txt SETUP PRECISION SCALES
                    csv: the separator of the setup word's column bits, the
                    column count of its value bits (index, x), the header
                    block (bit 30) ahead of the rows, one row per sample;
                    the values are code * SCALES[c] (V per code) exact to
                    PRECISION decimals, the index column counts from FIRST
  bin               numpy.fromfile with the layout of "<base>_binheader.txt"
                    (RawDataFormat: channel count, 16-bit code, plain or
                    alternating lines)
  vcd RATE          a reader of $timescale, $var and the value changes: one
                    16-bit wire per channel, time lines at multiples of
                    10^12 / RATE ps (RATE in Hz) where values change, the
                    values carried over between changes"""
import csv
import os
import re
import sys
import wave

import numpy as np

import oracle
from scipy.io import loadmat

kind, path, first, count = sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
rest = sys.argv[6:]
codes = []
while os.path.exists(os.path.join(oracle.folder(), "ch%d.i16" % len(codes))):
    codes.append(oracle.read("ch%d.i16" % len(codes), dtype="<i2"))
expected = np.stack([c[first:first + count] for c in codes], axis=1).astype(float)
n, m = expected.shape


def fail(text):
    print(text)
    sys.exit(1)


def alternating(m):
    half = m // 2
    return [k for pair in zip(range(half), range(half, m)) for k in pair]


if kind == "wav":
    order = list(range(m)) if rest[0] == "linear" else alternating(m)
    with wave.open(path, "rb") as reader:
        shape = (reader.getnchannels(), reader.getsampwidth(), reader.getnframes())
        if shape != (m, 2, n):
            fail("wave: %d channels, %d bytes, %d frames; expected %d, 2, %d" % (shape + (m, n)))
        frames = np.frombuffer(reader.readframes(n), dtype="<i2").reshape(n, m)
    oracle.compare(frames.ravel(), expected[:, order].ravel(), rtol=0.0, what="wave")
elif kind == "mat":
    unit, ranges, maxraw = rest[0], [float(r) for r in rest[1].split(",")], float(rest[2])
    names, timed = rest[3].split(","), len(rest) > 4
    data = loadmat(path)
    variables = sorted(k for k in data if not k.startswith("__"))
    for c, name in enumerate(names):
        base = re.sub(r"[^A-Za-z0-9_]", "_", name)
        key = base if unit == "raw" else base + "_Y" + unit
        if key not in data:
            fail("mat: no variable %s among %s" % (key, variables))
        values = np.asarray(data[key]).ravel()
        if unit == "raw":
            if data[key].dtype != np.int16:
                fail("mat: %s is %s, not int16" % (key, data[key].dtype))
            oracle.compare(values, expected[:, c], rtol=0.0, what="mat " + key)
        else:
            factor = 1.0 if unit == "mV" else 0.001
            oracle.compare(values, expected[:, c] * ranges[c] / maxraw * factor, rtol=1e-12, atol=1e-12,
                           what="mat " + key)
        if timed:
            t0, rate, tunit = float(rest[4]), float(rest[5]), rest[6]
            per_us = {"ns": 1000.0, "us": 1.0, "ms": 0.001, "s": 1e-6}[tunit]
            times = np.asarray(data.get(base + "_X" + tunit, np.zeros(0))).ravel()
            want = (t0 + np.arange(n) * 1e6 / rate) * per_us
            oracle.compare(times, want, rtol=1e-9, atol=1e-9 * per_us, what="mat time " + base)
    if len(variables) != len(names) * (2 if timed else 1):
        fail("mat: variables %s" % variables)
elif kind == "txt":
    setup, precision, scales = int(rest[0], 0), int(rest[1]), [float(s) for s in rest[2].split(",")]
    separator = {0x100: None, 0x200: " ", 0x400: "\t", 0x800: ",", 0x1000: ";", 0x2000: ":"}[setup & 0xFF00]
    leading = {0x1: 0, 0x2: 1, 0x4: 1, 0x8: 2}[setup & 0xF]
    with open(path, newline="", encoding="latin-1") as handle:
        lines = handle.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    header = [k for k, line in enumerate(lines) if line.rstrip().endswith("(Name)")]
    if bool(setup & 0x40000000) != bool(header):
        fail("txt: header block %s with setup 0x%x" % (header, setup))
    rows = []
    for line in lines:
        if separator in (None, " "):
            cells = line.split()
        else:
            cells = [c.strip() for c in next(csv.reader([line], delimiter=separator))]
        try:
            values = [float(c) for c in cells]
        except ValueError:
            continue
        if cells and len(cells) != leading + m:
            fail("txt: %d cells in %r, expected %d" % (len(cells), line, leading + m))
        if cells:
            rows.append(values)
    rows = np.array(rows)
    if rows.shape != (n, leading + m):
        fail("txt: %s rows expected %s" % (rows.shape, (n, leading + m)))
    if setup & 0xC:
        oracle.compare(rows[:, 0], np.arange(first, first + n), rtol=0.0, what="txt index")
    tolerance = 0.5 * 10.0 ** -precision + 1e-12
    oracle.compare(rows[:, leading:].ravel(), (expected * np.array(scales)).ravel(), rtol=0.0, atol=tolerance,
                   what="txt values")
elif kind == "bin":
    header = {}
    for line in open(os.path.splitext(path)[0] + "_binheader.txt", encoding="latin-1"):
        key, _, value = line.partition("=")
        header.setdefault(key.strip(), value.strip())
    raw = int(header["RawDataFormat"])
    channels, code = (raw >> 8) & 0xFF, raw & 0xFF
    if channels != m or code != 0x14:
        fail("bin: RawDataFormat 0x%x, expected %d channels of 16-bit codes" % (raw, m))
    order = alternating(m) if raw & 0x20000 else list(range(m))
    data = np.fromfile(path, dtype="<i2")
    if data.size != n * m:
        fail("bin: %d values, expected %d" % (data.size, n * m))
    oracle.compare(data.reshape(n, m).ravel(), expected[:, order].ravel(), rtol=0.0, what="binary")
elif kind == "vcd":
    rate = float(rest[0])
    text = open(path, encoding="latin-1").read()
    head, _, body = text.partition("$enddefinitions")
    if "$timescale 1 ps $end" not in head:
        fail("vcd: no 1 ps timescale")
    ids = re.findall(r"\$var wire 16 (\S+) \S+ \$end", head)
    if len(ids) != m:
        fail("vcd: %d wires of 16 bits, expected %d" % (len(ids), m))
    # A time line comes only where a value changed; the values hold until
    # the next change (the dump's initial values first).
    step, sample, got = int(1e12 / rate), 0, np.zeros((n, m))
    current = dict.fromkeys(ids, 0)
    for token in body.split("\n"):
        if token.startswith("#"):
            time = int(token[1:])
            if time % step or not sample * step <= time < n * step:
                fail("vcd: time %d is no later sample's time at %d ps" % (time, step))
            got[sample:time // step] = [current[i] for i in ids]
            sample = time // step
        elif token.startswith("b"):
            bits, ident = token[1:].split()
            current[ident] = int(bits, 2) - (1 << 16 if len(bits) == 16 and bits[0] == "1" else 0)
    got[sample:] = [current[i] for i in ids]
    oracle.compare(got.ravel(), expected.ravel(), rtol=0.0, what="vcd")
else:
    fail("unknown kind %s" % kind)
oracle.ok()
