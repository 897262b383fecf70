# SPDX-License-Identifier: GPL-3.0-or-later
"""Sums of slices of one channel's samples. The folder holds the channel's
samples "samples.i16", the slices as inclusive first/last index pairs
"slices.f64" and the program's sums "sums.f64" (one per slice)."""
import numpy as np

import oracle

samples = oracle.read("samples.i16", dtype="<i2").astype(np.int64)
slices = oracle.read("slices.f64").astype(np.int64).reshape(-1, 2)
sums = oracle.read("sums.f64")
expected = [float(np.sum(samples[first:last + 1])) for first, last in slices]
oracle.compare(sums, expected, rtol=0.0, what="slice sum")
oracle.ok()
