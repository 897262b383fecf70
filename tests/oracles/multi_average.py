# SPDX-License-Identifier: GPL-3.0-or-later
"""The multi-average job against numpy. The folder holds the source's raw
codes "raw.i16" (S segments of L samples) and the job's result codes
"values.f64". Arguments: N L divide. Groups of N consecutive segments
(N = 1: all segments) are summed sample by sample; a short last group is
summed alone. With divide = 1 each sum is divided by its group's size,
truncated toward zero; exactly."""
import sys

import numpy as np

import oracle

n, length, divide = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
x = oracle.read("raw.i16", dtype="<i2").astype(np.int64)
segments = x[: x.size // length * length].reshape(-1, length)
size = segments.shape[0] if n == 1 else n
out = []
for first in range(0, segments.shape[0], size):
    group = segments[first:first + size]
    total = group.sum(axis=0)
    out.append(np.fix(total / group.shape[0]) if divide else total)
oracle.compare(oracle.read("values.f64"), np.concatenate(out).astype(float), rtol=0.0, what="multi-average")
oracle.ok()
