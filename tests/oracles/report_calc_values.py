# SPDX-License-Identifier: GPL-3.0-or-later
"""Calculation values a report reads, against numpy over the same samples.
The folder holds the channel's raw samples "samples.f64", "params.f64" (range
maximum in mV, maximum raw value, offset in mV), "averages.f64" (per
"Average" job its calculated area, first and last index inclusive, and its
mean in mV) and "signal.f64" (the "Signal Info" job's area, then its
average, minimum, maximum, peak-peak and effective value in mV)."""
import numpy as np

import oracle

raw = oracle.read("samples.f64")
range_max, max_raw, offset = oracle.read("params.f64")


def millivolts(first, last):
    return raw[int(first):int(last) + 1] * range_max / max_raw + offset


values = []
expected = []
for first, last, mean in oracle.read("averages.f64").reshape(-1, 3):
    values.append(mean)
    expected.append(np.mean(millivolts(first, last)))
first, last, *signal = oracle.read("signal.f64")
mv = millivolts(first, last)
values += signal
expected += [np.mean(mv), np.min(mv), np.max(mv), np.ptp(mv), np.sqrt(np.mean(mv ** 2))]
# A mean near zero is compared against the signal's scale, not its own.
scale = np.max(np.abs(raw)) * range_max / max_raw + abs(offset)
oracle.compare(values, expected, rtol=1e-9, atol=1e-12 * scale, what="values")
oracle.ok()
