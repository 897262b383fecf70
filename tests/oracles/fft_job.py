# SPDX-License-Identifier: GPL-3.0-or-later
"""The amplitude channel of an FFT calculation against numpy. Arguments:
folder, samples in the range n, transform length N, volts per code. The
folder holds "raw.i16" (the range's codes) and "values.f64" (the N/2
stored RMS magnitudes, Hanning window with amplitude correction). The
window spans the min(n, N) data samples; zeros pad them to N."""
import sys

import numpy as np
from scipy.signal import windows

import oracle

n, length, scale = int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
x = oracle.read("raw.i16", dtype="<i2")[: min(n, length)].astype(float) * scale
if x.size > 1:
    x = x * windows.hann(x.size) * 2.0
x = np.concatenate([x, np.zeros(length - x.size)])
spectrum = np.fft.rfft(x) * np.sqrt(2) / length
spectrum[0] /= np.sqrt(2)
expected = np.abs(spectrum[: length // 2])
oracle.compare(oracle.read("values.f64"), expected, rtol=0, atol=1e-12 * max(expected.max(), 1e-300))
oracle.ok()
