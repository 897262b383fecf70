# SPDX-License-Identifier: GPL-3.0-or-later
"""Values of the signal-info, sine-info and slope jobs over slices of one
channel. The folder holds the raw samples "samples.i16", the conversion
"params.f64" (range maximum in mV, maximum raw value, offset in mV, sample
period in us, reference peak-to-peak in mV for the sine info), the slices as
inclusive first/last index pairs "slices.f64" and the program's values
"values.f64", one row per slice. The second argument names the job:
  signal: average, minimum, maximum, peak-peak, effective (mV), first index
          of the minimum and of the maximum;
  sine:   minimum, maximum, offset, peak-peak, effective (mV, without the
          offset), level to the reference in dB (0 when the reference is 0:
          the measured value becomes the reference);
  slope:  (last - first) / duration in mV/us."""
import sys

import numpy as np

import oracle

kind = sys.argv[2]
raw = oracle.read("samples.i16", dtype="<i2").astype(np.float64)
range_max, max_raw, offset, period, reference = oracle.read("params.f64")
slices = oracle.read("slices.f64").astype(np.int64).reshape(-1, 2)
columns = {"signal": 7, "sine": 6, "slope": 1}[kind]
values = oracle.read("values.f64").reshape(-1, columns)
if len(values) != len(slices):
    print("rows %d expected %d" % (len(values), len(slices)))
    sys.exit(1)
expected = []
for first, last in slices:
    part = raw[first:last + 1] * range_max / max_raw
    if kind == "signal":
        mv = part + offset
        expected.append([np.mean(mv), np.min(mv), np.max(mv), np.ptp(mv), np.sqrt(np.mean(mv ** 2)),
                         first + np.argmin(mv), first + np.argmax(mv)])
    elif kind == "sine":
        pp = np.ptp(part)
        level = 0.0 if reference == 0 else 20 * np.log10(pp / reference)
        expected.append([np.min(part), np.max(part), np.mean(part), pp, pp * 0.5 / 1.414213562, level])
    else:
        mv = part + offset
        expected.append([(mv[-1] - mv[0]) / ((len(mv) - 1) * period)])
expected = np.asarray(expected)
# Means near zero are compared against the signal's scale, not their own.
scale = np.max(np.abs(raw)) * range_max / max_raw + abs(offset)
oracle.compare(values.ravel(), expected.ravel(), rtol=1e-9, atol=1e-12 * scale, what=kind)
oracle.ok()
