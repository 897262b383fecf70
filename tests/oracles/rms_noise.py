# SPDX-License-Identifier: GPL-3.0-or-later
"""RMS noise of one channel: the population standard deviation of its raw
samples ("samples.i16") in LSB and, with "params.f64" (range maximum in mV,
maximum raw value), in volts. "values.f64" holds the program's two values."""
import numpy as np

import oracle

raw = oracle.read("samples.i16", dtype="<i2").astype(np.float64)
range_max, max_raw = oracle.read("params.f64")
values = oracle.read("values.f64")
lsb = np.std(raw, ddof=0)
oracle.compare(values, [lsb, lsb * range_max / max_raw / 1000.0], rtol=1e-9, what="rms noise")
oracle.ok()
