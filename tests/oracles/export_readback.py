# SPDX-License-Identifier: GPL-3.0-or-later
"""An exported or converted target read back by outside readers against the
source's samples "ch0.f64", "ch1.f64" (raw codes, in channel order).
Arguments after the folder: the format (wav, txt, bin, qvxdat) and the
target's path.
  wav     Python's wave module and scipy.io.wavfile: 16-bit, one column per
          channel, the raw codes
  txt     csv: the rows' last columns are the channels' values, in the
          file's own unit; they must be one linear map of the raw codes
          (the same for every channel) and exact to the printed precision
  bin     numpy.fromfile: the raw codes, one file per channel or interleaved
  qvxdat  its size at least the samples' bytes (the engine's own format)"""
import csv
import glob
import os
import sys
import wave

import numpy as np

import oracle
from scipy.io import wavfile

kind, path = sys.argv[2], sys.argv[3]
channels = []
for name in ("ch0.f64", "ch1.f64"):
    if os.path.exists(os.path.join(oracle.folder(), name)):
        channels.append(oracle.read(name))
expected = np.stack(channels, axis=1)
n, m = expected.shape

if kind == "wav":
    with wave.open(path, "rb") as reader:
        if reader.getnchannels() != m or reader.getsampwidth() != 2 or reader.getnframes() != n:
            print("wave: %d channels, %d bytes, %d frames; expected %d, 2, %d" % (
                reader.getnchannels(), reader.getsampwidth(), reader.getnframes(), m, n))
            sys.exit(1)
        frames = np.frombuffer(reader.readframes(n), dtype="<i2").reshape(n, m)
    rate, data = wavfile.read(path)
    oracle.compare(frames.ravel(), expected.ravel(), rtol=0.0, what="wave")
    oracle.compare(data.reshape(n, m).ravel(), expected.ravel(), rtol=0.0, what="wavfile")
elif kind == "txt":
    rows = []
    with open(path, newline="", encoding="latin-1") as handle:
        sample = handle.read(4096)
        handle.seek(0)
        dialect = csv.Sniffer().sniff(sample, delimiters=";,\t ")
        for row in csv.reader(handle, dialect):
            cells = [c.strip() for c in row if c.strip() != ""]
            try:
                values = [float(c) for c in cells]
            except ValueError:
                continue
            if len(values) >= m:
                rows.append(values[-m:])
    values = np.array(rows)
    if values.shape != expected.shape:
        print("ascii shape %s expected %s" % (values.shape, expected.shape))
        sys.exit(1)
    # The codes times the channel's scale (the fourth argument: volts per
    # code), every value exact to the three decimals written.
    scale = float(sys.argv[4])
    oracle.compare(values.ravel(), (expected * scale).ravel(), rtol=0.0, atol=0.5e-3 + 1e-9, what="ascii")
elif kind == "bin":
    base = os.path.splitext(path)[0]
    files = sorted(f for f in glob.glob(base + "*") if os.path.getsize(f) >= 2 * n and not f.endswith(".txt"))
    if len(files) == m:
        data = np.stack([np.fromfile(f, dtype="<i2")[:n] for f in files], axis=1)
    else:
        data = np.fromfile(path, dtype="<i2")[: n * m].reshape(n, m)
    oracle.compare(data.ravel(), expected.ravel(), rtol=0.0, what="binary")
elif kind == "qvxdat":
    if os.path.getsize(path) < 2 * n * m:
        print("native target of %d bytes for %d samples" % (os.path.getsize(path), n * m))
        sys.exit(1)
else:
    print("unknown format %s" % kind)
    sys.exit(2)
oracle.ok()
