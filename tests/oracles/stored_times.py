# SPDX-License-Identifier: GPL-3.0-or-later
"""The x column of a result converted to text (x and values, comma
separated) against the times it must show. Arguments: folder (unused),
text path, time of the first sample in seconds, sample rate in Hz, number
of lines. Line i must stand at first + i / rate, to the writer's 13
decimals."""
import sys

import numpy as np

import oracle

text = np.loadtxt(sys.argv[2], delimiter=",", ndmin=2)
first = float(sys.argv[3])
rate = float(sys.argv[4])
lines = int(sys.argv[5])
oracle.compare(text[:, 0], first + np.arange(lines) / rate, rtol=0, atol=1e-12, what="x")
oracle.ok()
