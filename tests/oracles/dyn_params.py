# SPDX-License-Identifier: GPL-3.0-or-later
"""Dynamic parameters of a spectrum (IEEE 1241) recomputed with numpy.

Every bin goes to the nearest of the positions taken by DC (bin 0, unless
the fundamental lies there) and by the harmonics (each position to its
lowest harmonic), when it lies strictly nearer to that position than to any
other, and within B bins of it (DC: below B); a bin as near to two positions
belongs to none. A harmonic whose bins, so counted on an axis that goes on
past the end, reach L or beyond is left out of THD; its bins are still not
noise. Noise is every bin past the DC region that no harmonic holds; a spur
(SFDR incl) every bin past the first one after the DC region outside the
fundamental's bins.

The folder holds "params.f64" (fundamental bin f, harmonics N, bin size B,
1 for linear values else 0, reference a, full scale F, the tone level
factor), "results.f64" and the spectrum: "values.f64", or with a second
argument the path of the program's ASCII export (its last column). With the
values file the results are the job's fundamental level, THD, SNR, SINAD,
ENOB (SINAD), ENOB (SNR), SFDR incl and its bin, SFDR excl and its bin, then
the N harmonic bins and the N harmonic levels, compared to 1e-9. With the
export f < 0 asks for the largest bin as the fundamental, and the results
are the published fundamental level, THD, SNR, SINAD, both ENOB, SFDR incl,
SFDR excl and the levels of harmonics 2 to N, compared to 0.006 (the
published values carry two decimals, the export five)."""
import sys

import numpy as np

import oracle

exported = len(sys.argv) > 2
f, n_harm, b, linear, a, full, tone = oracle.read("params.f64")
n_harm, b = int(n_harm), int(b)
if exported:
    x = np.loadtxt(sys.argv[2], ndmin=2)[:, -1]
else:
    x = oracle.read("values.f64")
length = x.size
amp = a * x if linear else a * 10.0 ** (x / 20.0)
f = int(np.argmax(amp)) if f < 0 else int(f)


def position(n):
    h = n * f
    k = h // length if length else 0
    return h - k * length if k % 2 == 0 else (k + 1) * length - h


positions = [position(n) for n in range(1, n_harm + 1)]
# Owners of the taken positions: -1 is DC.
owner = {}
if f != 0:
    owner[0] = -1
for n, p in enumerate(positions):
    owner.setdefault(p, n)
taken = np.array(sorted(owner))
# An axis long enough for every bin a window could hold.
axis = np.arange(length + max(taken) + b + 2)
dist = np.abs(axis[:, None] - taken[None, :])
order = np.argsort(dist, axis=1, kind="stable")
nearest = taken[order[:, 0]]
d1 = dist[np.arange(axis.size), order[:, 0]]
d2 = dist[np.arange(axis.size), order[:, 1]] if taken.size > 1 else np.full(axis.size, np.inf)
strict = d1 < d2
holder = np.full(axis.size, -2)  # -2: nobody
for p, n in owner.items():
    reach = b - 1 if n == -1 else b
    holder[strict & (nearest == p) & (d1 <= reach)] = n
holder_in = holder[:length]
# DC holds a run of bins from 0 on.
dc_end = int(np.count_nonzero(holder_in == -1))

r = np.zeros(n_harm)
summed = np.zeros(n_harm, dtype=bool)
for n in range(n_harm):
    mine = holder == n
    if owner.get(positions[n]) != n or not np.any(mine):
        continue
    summed[n] = np.max(axis[mine]) < length
    if summed[n]:
        r[n] = np.sqrt(np.sum(amp[mine[:length]] ** 2))
pos = np.zeros(n_harm)
lev = np.zeros(n_harm)
with np.errstate(divide="ignore"):
    for n in range(1, n_harm):
        if summed[n] and r[n] > 0:
            pos[n] = positions[n]
            lev[n] = 20 * np.log10(r[n] / r[0])
    thd = 20 * np.log10(np.sqrt(np.sum(r[1:][summed[1:]] ** 2)) / r[0])
peak = amp[f]
fund = holder_in == 0
level = np.sqrt(np.sum(amp[fund & (amp > 0.01 * peak)] ** 2)) * tone
level = level * 100 / (full * 1000) if linear else level * 100 / full
bins = np.arange(length)
noise = (bins >= dc_end) & (holder_in == -2)
snr = -20 * np.log10(np.sqrt(np.sum(amp[noise] ** 2)) / r[0])
sinad = -20 * np.log10(np.sqrt(10 ** (-snr / 10) + 10 ** (thd / 10)))
spur = (bins > dc_end) & ~fund
incl_pos = int(np.argmax(np.where(spur, amp, -np.inf)))
excl_pos = int(np.argmax(np.where(noise, amp, -np.inf)))
incl = -20 * np.log10(amp[incl_pos] / peak)
excl = -20 * np.log10(amp[excl_pos] / peak)
enob = [(sinad - 1.76) / 6.02, (snr - 1.76) / 6.02]
got = oracle.read("results.f64")
if exported:
    expected = np.concatenate([[level, thd, snr, sinad], enob, [incl, excl], lev[1:]])
    tolerance = 0.006
else:
    expected = np.concatenate([[level, thd, snr, sinad], enob, [incl, incl_pos, excl, excl_pos], pos, lev])
    tolerance = 1e-9
finite = np.isfinite(expected)
oracle.compare(np.isfinite(got), finite, rtol=0, what="finite")
oracle.compare(got[finite], expected[finite], rtol=0, atol=tolerance)
oracle.ok()
