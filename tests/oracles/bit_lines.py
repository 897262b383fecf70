# SPDX-License-Identifier: GPL-3.0-or-later
"""Digital lines made from the raw samples of an analog channel. The folder
holds the raw samples "raw.i16" and the lines the program stored,
"lines.f64" (line after line, each as long as the samples). Line k must be
bit k of every raw sample: (raw >> k) & 1 on the two's-complement value."""
import numpy as np

import oracle

raw = oracle.read("raw.i16", dtype="<i2")
lines = oracle.read("lines.f64")
count = lines.size // max(raw.size, 1)
lines = lines.reshape(count, raw.size)
for k in range(count):
    expected = (raw.astype(np.int64) >> k) & 1
    oracle.compare(lines[k], expected, rtol=0.0, what="line %d" % k)
oracle.ok()
