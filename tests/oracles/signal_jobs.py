# SPDX-License-Identifier: GPL-3.0-or-later
"""Result channels of the signal jobs against numpy. The folder holds the
source's samples "raw.i16" and the job's result "values.f64"; the arguments
are the job kind, the first and last sample of the area and the kind's
parameter:
  sum F L 0          running sum of the area (np.cumsum)
  integral F L rate  running sum times the sample period
  decimate F L n     every n-th sample from F
  movavg F L W       centred moving average with edge replication,
                     truncated toward zero"""
import sys

import numpy as np

import oracle

kind = sys.argv[2]
first, last = int(sys.argv[3]), int(sys.argv[4])
parameter = float(sys.argv[5])
x = oracle.read("raw.i16", dtype="<i2").astype(np.int64)[first:last + 1]
values = oracle.read("values.f64")
if kind == "sum":
    oracle.compare(values, np.cumsum(x).astype(float), rtol=1e-12, what="sum")
elif kind == "integral":
    oracle.compare(values, np.cumsum(x) / parameter, rtol=1e-12, what="integral")
elif kind == "decimate":
    oracle.compare(values, x[::int(parameter)].astype(float), rtol=0.0, what="decimation")
elif kind == "movavg":
    w = int(parameter)
    h = w // 2
    sums = np.convolve(np.pad(x, h, mode="edge"), np.ones(2 * h + 1, dtype=np.int64), mode="valid")
    oracle.compare(values, np.fix(sums / w), rtol=0.0, what="moving average")
else:
    print("unknown kind %s" % kind)
    sys.exit(2)
oracle.ok()
