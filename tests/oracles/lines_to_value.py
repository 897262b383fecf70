# SPDX-License-Identifier: GPL-3.0-or-later
"""Analog channels made from digital lines. The folder holds the lines
"lines.f64" (0/1, line after line) and the program's raw values
"values.f64". Second argument "combined": one channel, the number of the
lines (line k = bit k) read as a two's-complement number of as many bits as
there are lines; "single": one channel per line at +32767 (high) or -32768
(low), channel after channel."""
import sys

import numpy as np

import oracle

mode = sys.argv[2]
lines = oracle.read("lines.f64").astype(np.int64)
values = oracle.read("values.f64")
count = int(sys.argv[3])
lines = lines.reshape(count, lines.size // count)
if mode == "combined":
    number = np.zeros(lines.shape[1], dtype=np.uint64)
    for k in range(count):
        number |= lines[k].astype(np.uint64) << np.uint64(k)
    if count in (8, 16, 32):
        expected = number.astype({8: np.uint8, 16: np.uint16, 32: np.uint32}[count]).astype(
            {8: np.int8, 16: np.int16, 32: np.int32}[count])
    else:
        signed = number.astype(np.int64)
        expected = np.where(signed >= 2 ** (count - 1), signed - 2 ** count, signed)
else:
    expected = np.where(lines == 1, 32767, -32768).reshape(-1)
oracle.compare(values, expected, rtol=0.0, what=mode)
oracle.ok()
