# SPDX-License-Identifier: GPL-3.0-or-later
"""Power densities against scipy.signal.periodogram (density scaling,
symmetric Hann window). Arguments: folder, sample rate. The folder holds
"x.f64" (N samples) and "u5.f64", "u6.f64", "u8.f64": the first N/2 bins
in V/sqrt(Hz), dBm/Hz and dBV/sqrt(Hz). Tolerance 0.01 dB."""
import sys

import numpy as np
from scipy.signal import periodogram, windows

import oracle

fs = float(sys.argv[2])
x = oracle.read("x.f64")
n = x.size
_, p = periodogram(x, fs, window=windows.hann(n), scaling="density", detrend=False)
p = p[: n // 2]
db = 10 * np.log10(p)
oracle.compare(20 * np.log10(oracle.read("u5.f64")), db, rtol=0, atol=0.01, what="V/sqrt(Hz)")
oracle.compare(oracle.read("u6.f64"), db + 10 * np.log10(1000 / 50), rtol=0, atol=0.01, what="dBm/Hz")
oracle.compare(oracle.read("u8.f64"), db, rtol=0, atol=0.01, what="dBV/sqrt(Hz)")
oracle.ok()
