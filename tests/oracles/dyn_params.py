# SPDX-License-Identifier: GPL-3.0-or-later
"""Dynamic parameters of a spectrum (IEEE 1241) recomputed with numpy from
the same bin classification. The folder holds "values.f64" (the stored
spectrum), "params.f64" (fundamental bin f, harmonics N, bin size B, 1 for
linear values else 0, reference a, full scale F) and "results.f64" (the
job's fundamental level, THD, SNR, SINAD, ENOB (SINAD), ENOB (SNR), SFDR
incl and its bin, SFDR excl and its bin, then the N harmonic bins and the
N harmonic levels)."""
import numpy as np

import oracle

x = oracle.read("values.f64")
f, n_harm, b, linear, a, full = oracle.read("params.f64")
f, n_harm, b = int(f), int(n_harm), int(b)
length = x.size
amp = a * x if linear else a * 10.0 ** (x / 20.0)
bins = np.arange(length)


def position(n):
    h = n * f
    k = h // length if length else 0
    return h - k * length if k % 2 == 0 else (k + 1) * length - h


def window(p):
    return (bins >= max(p - b, 0)) & (bins <= p + b)


in_harm = np.zeros(length, dtype=bool)
r = np.zeros(n_harm)
pos = np.zeros(n_harm)
lev = np.zeros(n_harm)
for n in range(1, n_harm + 1):
    p = position(n)
    w = window(p)
    in_harm |= w
    if p + b < length:
        r[n - 1] = np.sqrt(np.sum(amp[w] ** 2))
for n in range(2, n_harm + 1):
    p = position(n)
    if p + b < length and r[n - 1] > 0:
        pos[n - 1] = p
        lev[n - 1] = 20 * np.log10(r[n - 1] / r[0])
peak = amp[f]
fw = window(f)
# The fundamental's level: the root-sum-square of its window's bins above
# 1 % of its peak (these spectra carry no window: the factor is 1).
level = np.sqrt(np.sum(amp[fw & (amp > 0.01 * peak)] ** 2))
level = level * 100 / (full * 1000) if linear else level * 100 / full
with np.errstate(divide="ignore"):
    thd = 20 * np.log10(np.sqrt(np.sum(r[1:] ** 2)) / r[0])
noise = (bins >= b) & ~in_harm
snr = -20 * np.log10(np.sqrt(np.sum(amp[noise] ** 2)) / r[0])
sinad = -20 * np.log10(np.sqrt(10 ** (-snr / 10) + 10 ** (thd / 10)))
spur = (bins > b) & ~fw
incl_pos = int(np.argmax(np.where(spur, amp, -np.inf)))
excl_pos = int(np.argmax(np.where(noise, amp, -np.inf)))
incl = -20 * np.log10(amp[incl_pos] / peak)
excl = -20 * np.log10(amp[excl_pos] / peak)
expected = np.concatenate([[level, thd, snr, sinad, (sinad - 1.76) / 6.02, (snr - 1.76) / 6.02,
                            incl, incl_pos, excl, excl_pos], pos, lev])
got = oracle.read("results.f64")
finite = np.isfinite(expected)
oracle.compare(got[finite], expected[finite], rtol=0, atol=1e-9)
oracle.compare(np.isfinite(got), finite, rtol=0, what="finite")
oracle.ok()
