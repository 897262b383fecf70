# SPDX-License-Identifier: GPL-3.0-or-later
"""The RMS-normalised real transform against numpy. Arguments: folder.
The folder holds "x.f64" (N samples), "spectrum.f64" (the N/2 + 1 bins as
re, im pairs), "magnitudes.f64" and "phases.f64". Expected: rfft(x) *
sqrt(2) / N with bin 0 divided once more by sqrt(2); tolerance 1e-12 of
the largest magnitude."""
import numpy as np

import oracle

x = oracle.read("x.f64")
n = x.size
ref = np.fft.rfft(x) * np.sqrt(2) / n
ref[0] /= np.sqrt(2)
got = oracle.read("spectrum.f64").reshape(-1, 2)
tol = 1e-12 * max(np.max(np.abs(ref)), 1e-300)
oracle.compare(got[:, 0], ref.real, rtol=0, atol=tol, what="re")
oracle.compare(got[:, 1], ref.imag, rtol=0, atol=tol, what="im")
oracle.compare(oracle.read("magnitudes.f64"), np.abs(ref), rtol=0, atol=tol, what="magnitude")
# Phases of bins that carry signal, compared on the unit circle so that
# +pi and -pi agree.
phases = oracle.read("phases.f64")
strong = np.abs(ref) > 1e-6 * np.max(np.abs(ref))
oracle.compare(np.abs(np.exp(1j * phases[strong]) - np.exp(1j * np.angle(ref[strong]))),
               np.zeros(int(strong.sum())), rtol=0, atol=1e-9, what="phase")
oracle.ok()
