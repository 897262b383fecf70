# SPDX-License-Identifier: GPL-3.0-or-later
"""The radix-2 complex transform against numpy.fft.ifft (sign +, scaled
1/N). Arguments: folder. The folder holds "re.f64", "im.f64" (input) and
"outre.f64", "outim.f64" (result)."""
import numpy as np

import oracle

x = oracle.read("re.f64") + 1j * oracle.read("im.f64")
ref = np.fft.ifft(x)
tol = 1e-12 * max(np.max(np.abs(ref)), 1e-300)
oracle.compare(oracle.read("outre.f64"), ref.real, rtol=0, atol=tol, what="re")
oracle.compare(oracle.read("outim.f64"), ref.imag, rtol=0, atol=tol, what="im")
oracle.ok()
