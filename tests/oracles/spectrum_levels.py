# SPDX-License-Identifier: GPL-3.0-or-later
"""Signal Info of a spectrum in a dB unit, recomputed with numpy from the
program's ASCII export (second argument; its last column holds the levels).
"results.f64" holds the published average, minimum, maximum and effective
level. The average is the mean of the levels, the effective level that of
their mean power (10 log10 of the mean of 10^(level / 10)); compared to
0.0006 (three published decimals, five exported)."""
import sys

import numpy as np

import oracle

x = np.loadtxt(sys.argv[2], ndmin=2)[:, -1]
expected = [np.mean(x), np.min(x), np.max(x), 10 * np.log10(np.mean(10.0 ** (x / 10)))]
oracle.compare(oracle.read("results.f64"), expected, rtol=0, atol=0.0006)
oracle.ok()
