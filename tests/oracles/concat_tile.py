# SPDX-License-Identifier: GPL-3.0-or-later
"""Channels joined end to end. The folder holds the sources' raw samples
"part0.f64", "part1.f64", ... in the order they are joined and the
program's result "result.f64"; the second argument is the number of parts,
the third the repetitions. The result must be
np.tile(np.concatenate(parts), repetitions), exactly."""
import sys

import numpy as np

import oracle

count = int(sys.argv[2])
repetitions = int(sys.argv[3])
parts = [oracle.read("part%d.f64" % i) for i in range(count)]
result = oracle.read("result.f64")
oracle.compare(result, np.tile(np.concatenate(parts), repetitions), rtol=0.0, what="sample")
oracle.ok()
