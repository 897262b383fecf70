# SPDX-License-Identifier: GPL-3.0-or-later
"""The window functions against scipy.signal.windows. Arguments: folder,
window id; the folder holds "w<N>.f64", the window applied to N ones, for
every N the test chose (listed in "sizes.f64")."""
import sys

import numpy as np
from scipy.signal import windows

import oracle

wid = int(sys.argv[2])


def expected(n):
    k = np.arange(n)
    if n == 1:
        return np.ones(1)
    return {
        0: lambda: np.ones(n),
        1: lambda: windows.bartlett(n, sym=False),
        2: lambda: windows.hann(n, sym=False) ** 2,
        3: lambda: np.sin(np.pi * k / n) ** 3,
        4: lambda: windows.hann(n, sym=False),
        5: lambda: windows.hamming(n, sym=True),
        6: lambda: windows.blackman(n, sym=False),
        7: lambda: windows.general_cosine(n, [0.42323, 0.49755, 0.07922], sym=False),
    }[wid]()


for n in oracle.read("sizes.f64").astype(int):
    # Relative 1e-12, with a floor for the samples where the window is 0.
    oracle.compare(oracle.read("w%d.f64" % n), expected(n), rtol=1e-12, atol=1e-15, what="N=%d" % n)
oracle.ok()
