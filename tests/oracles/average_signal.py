# SPDX-License-Identifier: GPL-3.0-or-later
"""The signal averaging job against numpy. The folder holds the records
summed so far, one after the other ("records.f64", R records of equal
length) and the job's written result ("values.f64"). Arguments:
  time COUNT DIVISOR   raw sums scaled to COUNT records, divided by the raw
                       divisor and truncated toward zero; exactly
  db FACTOR            FACTOR * log10(mean(10 ** (x / FACTOR))); 1e-9
  linear               the mean; 1e-12
  loops                the mean of acquired records (1e-12 relative, 1e-9
                       absolute); also prints the records' noise: the RMS
                       of each record's deviation from that mean"""
import sys

import numpy as np

import oracle

kind = sys.argv[2]
values = oracle.read("values.f64")
records = oracle.read("records.f64").reshape(-1, values.size)
if kind == "time":
    count, divisor = int(sys.argv[3]), float(sys.argv[4])
    sums = records.astype(np.int64).sum(axis=0)
    expected = np.fix(sums.astype(float) * count / records.shape[0] / divisor)
    oracle.compare(values, expected, rtol=0.0, what="time average")
elif kind == "db":
    factor = float(sys.argv[3])
    expected = factor * np.log10(np.mean(10.0 ** (records / factor), axis=0))
    oracle.compare(values, expected, rtol=0.0, atol=1e-9, what="dB average")
elif kind == "loops":
    mean = records.mean(axis=0)
    oracle.compare(values, mean, rtol=1e-12, atol=1e-9, what="mean of the records")
    count = records.shape[0]
    noise = float(np.sqrt(np.mean((records - mean) ** 2) * count / max(count - 1, 1)))
    if noise == 0.0:
        print("%d records, all the same: no noise to average" % count)
    else:
        print("%d records, noise RMS %.6g per record, about %.6g in their average" % (count, noise, noise / np.sqrt(count)))
else:
    oracle.compare(values, records.mean(axis=0), rtol=1e-12, what="mean")
oracle.ok()
