# SPDX-License-Identifier: GPL-3.0-or-later
"""The function generator's stored samples against numpy and scipy.
The folder holds "values" (float64, the samples as stored) and, for the
"sum" kind, "a" and "b" (the two sources' codes, full scale 32768), for
"twice0" "a" (the source in volts).
Arguments: folder, kind (sin100, sin1024k, sinlen, tri, rect, lin, twice, sum, twice0),
resolution in bits, clipping (0 or 1), range in volts, and optionally the
number of samples the job said lie beyond the range (scaled above m - 1 or
below -m: cut with clipping, wrapped round without).

Conversion: m = 2^(resolution - 1); positive values times (m - 1) / range,
negative ones times m / range; with clipping limited to -m ... m - 1;
rounded half away from zero. 32 bits are stored as int32; other
resolutions as 16 bits, where a code s above h = m (both taken as int16)
is stored as (s XOR h) - m, cut to 16 bits."""
import sys

import numpy as np
from scipy import signal

import oracle

kind = sys.argv[2]
resolution = int(sys.argv[3])
clipping = sys.argv[4] == "1"
rng = float(sys.argv[5])

values = oracle.read("values")
n = np.arange(values.size, dtype=float)
N = float(values.size)

if kind == "sin100":
    v = np.sin(2 * np.pi * n / 100) * rng
elif kind == "sin1024k":
    # sin(2*pi*x/1024)*1000, whatever the range.
    v = np.sin(2 * np.pi * n / 1024) * 1000
elif kind == "sinlen":
    v = np.sin(n / N * 2 * np.pi) * rng
elif kind == "tri":
    v = signal.sawtooth(2 * np.pi * n / 100, width=0.3) * rng
elif kind == "rect":
    # A phase within 1e-10 below a whole period starts the next period (the
    # formula's rectangle snaps it; scipy's remainder lands just below 2 pi).
    t = 2 * np.pi * n / 100
    t = np.where(np.abs(np.fmod(t, 2 * np.pi) - 2 * np.pi) < 1e-10, 0.0, t)
    v = signal.square(t, duty=0.255) * rng
elif kind == "lin":
    v = n / 2047
elif kind == "twice":
    v = np.full(values.size, 2 * rng)
elif kind == "sum":
    v = oracle.read("a") / 32768 + oracle.read("b") / 32768
elif kind == "twice0":
    # 'sig0*2' of a source given in volts.
    v = 2 * oracle.read("a")
else:
    print("unknown kind %s" % kind)
    sys.exit(2)

m = float(2 ** (resolution - 1))
scaled = np.where(v >= 0, v * (m - 1) / rng, v * m / rng)
if len(sys.argv) > 6:
    beyond = int(np.count_nonzero((scaled > m - 1) | (scaled < -m)))
    said = int(sys.argv[6])
    if said != beyond:
        print("said %d samples beyond the range, numpy counts %d" % (said, beyond))
        sys.exit(1)
r = np.where(scaled >= 0, np.trunc(scaled + 0.5), np.trunc(scaled - 0.5))
if clipping:
    r = np.where(scaled > m - 1, m - 1, r)
    r = np.where(scaled < -m, -m, r)
r = r.astype(np.int64)

if resolution == 32:
    stored = r.astype(np.int32)
else:
    s = r.astype(np.int16).astype(np.int32)
    h = np.int32(np.int16(np.uint16(int(m) & 0xFFFF)))
    wrapped = ((s ^ h) - int(m)).astype(np.int16).astype(np.int32)
    stored = np.where(s > h, wrapped, s)

oracle.compare(values, stored, rtol=0, atol=0, what="%s %d bits" % (kind, resolution))
oracle.ok()
