# SPDX-License-Identifier: GPL-3.0-or-later
"""Generated channels of the easy generator against the waveform rules,
computed with numpy from the channel's record. The folder holds the
channel's samples "samples.i16"; the arguments are the shape and its
record:
  sine PERIODS PHASE HIGH LOW INVERT
  rect PERIODS PHASE SHARE HIGH LOW EDGES INVERT
With G samples, u periods, k = 0 .. G-1 and integer halving toward zero:
  sine:  mid + trunc(half * sin(2 pi (k u mod G) / G + phase)),
         half = (high - low) / 2, mid = low + half
  rect:  position p = (phase / 2 pi) T + (k mod T) in the period T = G / u,
         wrapped into [0, T); high while p < share T / 100, lowered by
         s * floor(p - (h - e) + 1) on its last e samples; low otherwise,
         raised by s * floor(p - (T - e) + 1) on the period's last e
         samples, with the edge step s = (high - low) / (e + 1).
Besides every sample, the channel must close on itself: its last sample
goes over into its first by no more than the largest step between two
neighbouring samples, so that a looped replay has no jump."""
import math
import sys

import numpy as np

import oracle


def trunc_div(a, b):
    return int(a / b) if (a < 0) != (b < 0) and a % b else a // b


def invert(values, on):
    if not on:
        return values
    return np.where(values == -32768, 32767, -values)


x = oracle.read("samples.i16", dtype="<i2").astype(np.int64)
G = x.size
k = np.arange(G, dtype=np.int64)
shape = sys.argv[2]
if shape == "sine":
    u, phase, high, low, inv = int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
    half = trunc_div(high - low, 2)
    mid = low + half
    turns = (k * u) % G
    expected = mid + np.trunc(half * np.sin(2 * math.pi * (turns / G) + phase)).astype(np.int64)
elif shape == "rect":
    u, phase, share = int(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
    high, low, edges, inv = int(sys.argv[6]), int(sys.argv[7]), int(sys.argv[8]), int(sys.argv[9])
    T = G / u
    phase = math.fmod(phase, 2 * math.pi)
    if phase < 0:
        phase += 2 * math.pi
    p = phase / (2 * math.pi) * T + np.fmod(k.astype(float), T)
    p = np.where(p >= T, p - T, p)
    h = share * T / 100
    step = trunc_div(high - low, edges + 1)
    expected = np.where(p < h, high, low).astype(np.int64)
    falling = (p < h) & (p >= h - edges)
    rising = (p >= h) & (p >= T - edges)
    expected = np.where(falling, high - step * np.floor(p - (h - edges) + 1).astype(np.int64), expected)
    expected = np.where(rising, low + step * np.floor(p - (T - edges) + 1).astype(np.int64), expected)
else:
    print("unknown shape %s" % shape)
    sys.exit(2)
expected = invert(np.clip(expected, -32768, 32767), inv)
oracle.compare(x, expected, rtol=0.0, what=shape)
largest = int(np.max(np.abs(np.diff(x)))) if G > 1 else 0
if abs(int(x[0]) - int(x[-1])) > largest:
    print("seam index %d value %d expected %d tolerance %d" % (G - 1, x[-1], x[0], largest))
    sys.exit(1)
oracle.ok()
