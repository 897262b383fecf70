# SPDX-License-Identifier: GPL-3.0-or-later
"""The FFT windows against scipy.signal.windows (symmetric, M = N - 1).
Arguments: folder, window type. The folder holds "factors.f64" (the
amplitude and energy factors), "sizes.f64", and per size N "a<N>.f64" and
"e<N>.f64": the window with amplitude and with energy correction applied to
N ones. The factors are checked against 1/mean(w) and 1/sqrt(mean(w^2)) of
a long window."""
import sys

import numpy as np
from scipy.signal import windows

import oracle

wtype = int(sys.argv[2])
SEVEN = [0.27105140069342, 0.43329793923448, 0.21812299954311, 0.06592544638803,
         0.01081174209837, 0.00077658482522, 0.00001388721735]


def shape(n):
    k = np.arange(n)
    return {
        0: lambda: np.ones(n),
        1: lambda: windows.bartlett(n),
        2: lambda: np.sin(np.pi * k / (n - 1)),
        3: lambda: windows.hann(n),
        4: lambda: windows.hamming(n),
        5: lambda: windows.blackman(n),
        6: lambda: windows.general_cosine(n, np.array([7938, 9240, 1430]) / 18608),
        7: lambda: windows.blackmanharris(n),
        8: lambda: windows.general_cosine(n, SEVEN),
        9: lambda: windows.flattop(n),
    }[wtype]()


amplitude, energy = oracle.read("factors.f64")
for n in oracle.read("sizes.f64").astype(int):
    w = shape(n)
    oracle.compare(oracle.read("a%d.f64" % n), w * amplitude, rtol=1e-12, atol=1e-14, what="amplitude N=%d" % n)
    oracle.compare(oracle.read("e%d.f64" % n), w * energy, rtol=1e-12, atol=1e-14, what="energy N=%d" % n)
w = shape(65536)
oracle.compare([amplitude], [1.0 / np.mean(w)], rtol=1e-4, what="amplitude factor")
oracle.compare([energy], [1.0 / np.sqrt(np.mean(w * w))], rtol=1e-4, what="energy factor")
oracle.ok()
