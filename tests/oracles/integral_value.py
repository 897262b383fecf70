# SPDX-License-Identifier: GPL-3.0-or-later
"""The single-value integral of an area against numpy. The folder holds the
source's samples "raw.i16" and the program's value in Vs "values.f64"; the
arguments are the first and last sample, the sample rate and the volts per
code: x.sum() * T."""
import sys

import numpy as np

import oracle

first, last = int(sys.argv[2]), int(sys.argv[3])
rate, volts_per_code = float(sys.argv[4]), float(sys.argv[5])
x = oracle.read("raw.i16", dtype="<i2").astype(np.int64)[first:last + 1]
values = oracle.read("values.f64")
oracle.compare(values, [float(x.sum()) * volts_per_code / rate], rtol=1e-12, what="integral")
oracle.ok()
