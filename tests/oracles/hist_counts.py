# SPDX-License-Identifier: GPL-3.0-or-later
"""A histogram result channel against numpy's bincount. Arguments: folder,
bin count B, and optionally the path of the result converted to text (x
and count, comma separated) in place of "values.f64". The folder holds
"raw.i16" (the area's codes) and "values.f64" (the B stored counts);
codes outside -B/2 .. B/2 - 1 are not counted. In the text every count
must stand at its code as x, in ascending order of the codes."""
import sys

import numpy as np

import oracle

bins = int(sys.argv[2])
raw = oracle.read("raw.i16", dtype="<i2").astype(np.int64) + bins // 2
raw = raw[(raw >= 0) & (raw < bins)]
expected = np.bincount(raw, minlength=bins)
if len(sys.argv) > 3:
    text = np.loadtxt(sys.argv[3], delimiter=",", ndmin=2)
    oracle.compare(text[:, 0], np.arange(bins) - bins // 2, rtol=0, atol=0, what="x")
    oracle.compare(text[:, 1], expected, rtol=0, atol=0, what="count")
else:
    oracle.compare(oracle.read("values.f64"), expected, rtol=0, atol=0)
oracle.ok()
