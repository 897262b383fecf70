# SPDX-License-Identifier: GPL-3.0-or-later
"""A histogram result channel against numpy's bincount. Arguments: folder,
bin count B. The folder holds "raw.i16" (the area's codes) and
"values.f64" (the B stored counts); codes outside -B/2 .. B/2 - 1 are not
counted."""
import sys

import numpy as np

import oracle

bins = int(sys.argv[2])
raw = oracle.read("raw.i16", dtype="<i2").astype(np.int64) + bins // 2
raw = raw[(raw >= 0) & (raw < bins)]
oracle.compare(oracle.read("values.f64"), np.bincount(raw, minlength=bins), rtol=0, atol=0)
oracle.ok()
