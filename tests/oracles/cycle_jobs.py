# SPDX-License-Identifier: GPL-3.0-or-later
"""Cycle measurements of one channel, computed here from its raw samples with
numpy. The folder holds "samples.i16", "params.f64" (range maximum in mV,
maximum raw value, sample rate in Hz, zero level in percent of the span) and
the program's "values.f64": for period (s), frequency (Hz), duty cycle (%),
positive and negative width (s), cycle minimum, maximum, average and
peak-to-peak (mV) the mean, minimum, maximum and population deviation, then
the number of cycles. A second argument "square:<duty>:<samples per period>"
also checks that the samples are scipy's square wave of that duty, quantised
to 32767 codes (sampled half a sample into each interval, clear of
the edges).

Crossings are found on the clean signal by linear interpolation where the
samples pass the zero level (from above: the earlier sample above the level
and the later one not; from below likewise); a cycle runs from one crossing
of the kind the signal meets first to the next, and holds the samples from
its start up to, not including, its end."""
import sys

import numpy as np

import oracle

raw = oracle.read("samples.i16", dtype="<i2").astype(np.float64)
range_max, max_raw, rate, zero_pct = oracle.read("params.f64")
values = oracle.read("values.f64")

if len(sys.argv) > 2 and sys.argv[2].startswith("square:"):
    from scipy import signal

    _, duty, period = sys.argv[2].split(":")
    n = np.arange(raw.size)
    wave = np.round(32767 * signal.square(2 * np.pi * (n + 0.5) / float(period), duty=float(duty)))
    oracle.compare(raw, wave, rtol=0, what="square samples")

lo, hi = raw.min(), raw.max()
zero = lo + (hi - lo) * zero_pct / 100.0
u, v = raw[:-1], raw[1:]
k = np.arange(raw.size - 1, dtype=np.float64)
fall_at = np.nonzero((u > zero) & (v <= zero))[0]
rise_at = np.nonzero((u < zero) & (v >= zero))[0]
falling = k[fall_at] + (u[fall_at] - zero) / (u[fall_at] - v[fall_at])
rising = k[rise_at] + (zero - u[rise_at]) / (v[rise_at] - u[rise_at])
below = raw[np.nonzero(raw != zero)[0][0]] < zero
first, other = (rising, falling) if below else (falling, rising)
cycles = first.size - 1
a, b, m = first[:-1], first[1:], other[:cycles]
T = b - a
high = (m - a) if below else (b - m)
low = T - high
per_cycle = [raw[int(np.ceil(a[i])):int(np.ceil(b[i]))] for i in range(cycles)]
mv = range_max / max_raw
quantities = [
    T / rate,
    rate / T,
    100.0 * high / T,
    high / rate,
    low / rate,
    np.array([c.min() for c in per_cycle]) * mv,
    np.array([c.max() for c in per_cycle]) * mv,
    np.array([c.mean() for c in per_cycle]) * mv,
    np.array([np.ptp(c) for c in per_cycle]) * mv,
]
expected = []
for q in quantities:
    expected += [q.mean(), q.min(), q.max(), q.std(ddof=0)]
expected.append(cycles)
expected = np.asarray(expected)
# Deviations of values that are all equal are rounding noise around 0:
# compare them against the value's own scale.
scale = np.repeat([abs(q).max() for q in quantities], 4)
atol = np.append(1e-9 * scale * np.tile([0, 0, 0, 1], len(quantities)), 0)
oracle.compare(values, expected, rtol=1e-9, atol=atol, what="cycle")
oracle.ok()
