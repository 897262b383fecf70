# SPDX-License-Identifier: GPL-3.0-or-later
"""FIR filtering against scipy. Subcommands (after the folder):
  design ORDER KIND LOW HIGH   writes "taps.f64": scipy.signal.firwin of
                               ORDER + 1 taps, Hamming window, cut-offs as
                               fractions of the sample rate; KIND low, high,
                               bandpass or bandstop
  check TYPE                   "x.f64" (the input), "taps.f64" and
                               "values.f64" (the filter's output): output n
                               must be lfilter(taps, 1, x) truncated toward
                               zero and clipped to TYPE (int16 or int32).
                               Where the exact sum lies within 1e-9 of an
                               integer the summation order decides the
                               truncation, so one step either way passes
                               there (and only there); a NaN sum gives 0
  delay ORDER SAMPLES          group delay of "taps.f64" in the pass band
                               equals ORDER / 2 and the job's SAMPLES
  response KIND CUTOFF         "taps.f64" is a symmetric KIND (low, high)
                               filter of unit gain in its pass band (0 Hz,
                               half the rate) whose |H| at CUTOFF (a
                               fraction of the rate), from scipy's freqz, is
                               1/sqrt(2) within 0.1
  spectrum M                   "plot.f64" holds 20 log10 of |X[i]| +
                               |X[M - i]| over the first M / 2 bins of the
                               FFT of the first M taps of "taps.f64",
                               relative to the largest of bins 5 and up
                               (of all bins when there are at most four)"""
import os
import sys

import numpy as np

import oracle
from scipy import signal

command = sys.argv[2]
if command == "design":
    order, kind = int(sys.argv[3]), sys.argv[4]
    low, high = float(sys.argv[5]), float(sys.argv[6])
    cutoff = low if kind in ("low", "high") else [low, high]
    pass_zero = {"low": True, "high": False, "bandpass": False, "bandstop": True}[kind]
    taps = signal.firwin(order + 1, cutoff, window="hamming", pass_zero=pass_zero, fs=1.0)
    taps.astype("<f8").tofile(os.path.join(oracle.folder(), "taps.f64"))
    oracle.ok()
elif command == "check":
    kind = sys.argv[3]
    x = oracle.read("x.f64")
    taps = oracle.read("taps.f64")
    values = oracle.read("values.f64")
    lo, hi = (-32768, 32767) if kind == "int16" else (-2147483648, 2147483647)
    if taps.size == 0:
        y = np.zeros_like(x)
    else:
        y = signal.lfilter(taps, [1.0], x)
    expected = np.where(np.isnan(y), 0.0, np.clip(np.trunc(y), lo, hi))
    near = np.abs(y - np.round(y)) <= 1e-9 * np.maximum(1.0, np.abs(y))
    ok = (values == expected) | (near & (np.abs(values - expected) <= 1.0))
    if values.shape != expected.shape:
        print("length %d expected %d" % (values.size, expected.size))
        sys.exit(1)
    bad = np.nonzero(~ok)[0]
    if bad.size:
        i = int(bad[0])
        print("index %d value %.17g expected %.17g (sum %.17g)" % (i, values[i], expected[i], y[i]))
        sys.exit(1)
    oracle.ok()
elif command == "delay":
    order, samples = int(sys.argv[3]), float(sys.argv[4])
    taps = oracle.read("taps.f64")
    w, gd = signal.group_delay((taps, [1.0]), w=np.linspace(0.01, 0.2, 16), fs=1.0)
    oracle.compare(gd, np.full(gd.shape, order / 2.0), rtol=0.0, atol=1e-6, what="group delay")
    oracle.compare([samples], [order / 2.0], rtol=0.0, atol=1e-9, what="job delay")
    oracle.ok()
elif command == "response":
    kind, cutoff = sys.argv[3], float(sys.argv[4])
    taps = oracle.read("taps.f64")
    oracle.compare(taps, taps[::-1], rtol=0.0, atol=1e-15, what="symmetry")
    _, h = signal.freqz(taps, [1.0], worN=[cutoff, 0.0 if kind == "low" else 0.5], fs=1.0)
    oracle.compare([abs(h[0])], [1.0 / np.sqrt(2.0)], rtol=0.0, atol=0.1, what="|H| at the cut-off")
    oracle.compare([abs(h[1])], [1.0], rtol=0.0, atol=1e-9, what="pass-band gain")
    oracle.ok()
elif command == "spectrum":
    m = int(sys.argv[3])
    taps = oracle.read("taps.f64")[:m]
    plot = oracle.read("plot.f64")
    x = np.abs(np.fft.fft(taps)) / m
    k = m // 2
    mag = x[:k] + np.concatenate(([0.0], x[m - 1:m - k:-1]))
    ref = mag.max() if k <= 4 else mag[5:].max()
    oracle.compare(plot, 20.0 * np.log10(mag / ref), rtol=0.0, atol=1e-9, what="response")
    oracle.ok()
else:
    print("unknown command %s" % command)
    sys.exit(2)
