# SPDX-License-Identifier: GPL-3.0-or-later
"""A rising-edge trigger on a sine input: the raw samples of one input
("samples.i16") in volts by "params.f64" (trigger position, range maximum in
mV, maximum raw value, trigger level in mV, 1 when the sine is clipped at the
range, sine amplitude in mV). The sample at the trigger position is the one
where the signal crosses the level upwards: the one before it lies below the
level, it lies at or above it. A clipped sine sits at the end codes (maximum
raw value and one below its negative) for the part of each period beyond the
range; an unclipped one stays inside its amplitude."""
import numpy as np

import oracle

raw = oracle.read("samples.i16", dtype="<i2").astype(np.int64)
pos, range_mv, max_raw, level_mv, clipped, amplitude_mv = oracle.read("params.f64")
pos = int(pos)
mv = raw * range_mv / max_raw
if not (0 < pos < raw.size):
    print("trigger position %d value 0 expected inside 1..%d tolerance 0" % (pos, raw.size - 1))
    raise SystemExit(1)
if not mv[pos - 1] < level_mv:
    print("index %d value %.6f expected below %.6f tolerance 0" % (pos - 1, mv[pos - 1], level_mv))
    raise SystemExit(1)
if not mv[pos] >= level_mv:
    print("index %d value %.6f expected at or above %.6f tolerance 0" % (pos, mv[pos], level_mv))
    raise SystemExit(1)
top, bottom = int(max_raw), -int(max_raw) - 1
if clipped:
    # Share of a sine period beyond +-range: 1 - 2/pi * asin(range / amplitude).
    share = np.count_nonzero((raw == top) | (raw == bottom)) / raw.size
    expected = 1.0 - 2.0 / np.pi * np.arcsin(range_mv / amplitude_mv)
    oracle.compare([raw.max(), raw.min()], [top, bottom], rtol=0.0, what="end codes")
    oracle.compare([share], [expected], rtol=0.0, atol=0.03, what="clipped share")
else:
    peak = np.abs(mv).max()
    oracle.compare([peak], [amplitude_mv], rtol=0.0, atol=range_mv / max_raw + 0.05 * amplitude_mv,
                   what="peak in mV")
oracle.ok()
