# SPDX-License-Identifier: GPL-3.0-or-later
"""SNR, THD, SINAD and ENOB of a coherently sampled sine found by linear
least squares, independent of any bin classification. Arguments: folder,
cycles k of the fundamental in the record, harmonics N. The folder holds
"raw.i16" (the codes) and "results.f64" (the job's SNR, THD, SINAD, ENOB
(SINAD), ENOB (SNR))."""
import sys

import numpy as np

import oracle

k, n_harm = int(sys.argv[2]), int(sys.argv[3])
x = oracle.read("raw.i16", dtype="<i2").astype(float)
t = np.arange(x.size)
columns = [np.ones(x.size)]
for n in range(1, n_harm + 1):
    phase = 2 * np.pi * n * k * t / x.size
    columns += [np.cos(phase), np.sin(phase)]
basis = np.stack(columns, axis=1)
coef, *_ = np.linalg.lstsq(basis, x, rcond=None)
fundamental = basis[:, 1:3] @ coef[1:3]
harmonics = basis[:, 3:] @ coef[3:]
residual = x - coef[0] - fundamental - harmonics


def rms(v):
    return np.sqrt(np.mean(v ** 2))


amplitudes = np.hypot(coef[1::2], coef[2::2])
snr = 20 * np.log10(rms(fundamental) / rms(residual))
thd = 20 * np.log10(np.sqrt(np.sum(amplitudes[1:] ** 2)) / amplitudes[0])
sinad = 20 * np.log10(rms(fundamental) / rms(x - coef[0] - fundamental))
expected = np.array([snr, thd, sinad, (sinad - 1.76) / 6.02, (snr - 1.76) / 6.02])
got = oracle.read("results.f64")
oracle.compare(got[:3], expected[:3], rtol=0, atol=0.1, what="dB")
oracle.compare(got[3:], expected[3:], rtol=0, atol=0.02, what="ENOB")
oracle.ok()
