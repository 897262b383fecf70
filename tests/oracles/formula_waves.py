# SPDX-License-Identifier: GPL-3.0-or-later
"""The formula's triangle, rectangle and modulo against scipy and math.
The folder holds, as float64: "phases" (all >= 0), per duty d the program's
"tri<d>" and "rect<d>" at those phases and "tri<d>neg" and "rect<d>neg" at
the negated phases; "moda", "modb" and the program's "mod". Arguments:
folder, then the duty cycles in percent."""
import math
import sys

import numpy as np
from scipy import signal

import oracle

phases = oracle.read("phases")
for duty in (int(d) for d in sys.argv[2:]):
    w = duty / 100.0
    oracle.compare(oracle.read("tri%d" % duty), signal.sawtooth(phases, width=w), rtol=0, atol=1e-9,
                   what="tri %d" % duty)
    oracle.compare(oracle.read("rect%d" % duty), signal.square(phases, duty=w), rtol=0, atol=1e-9,
                   what="rect %d" % duty)
    # tri is periodic for every phase; rect mirrors the positive phases.
    oracle.compare(oracle.read("tri%dneg" % duty), signal.sawtooth(-phases, width=w), rtol=0, atol=1e-9,
                   what="tri %d negative" % duty)
    oracle.compare(oracle.read("rect%dneg" % duty), -signal.square(phases, duty=w), rtol=0, atol=1e-9,
                   what="rect %d negative" % duty)

a = oracle.read("moda")
b = oracle.read("modb")
oracle.compare(oracle.read("mod"), np.array([math.fmod(x, y) for x, y in zip(a, b)]), rtol=0, atol=0,
               what="modulo")
oracle.ok()
