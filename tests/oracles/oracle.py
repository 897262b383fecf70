# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared part of the oracle scripts: imports numpy and scipy (a missing one
is a failure with that reason), reads the arrays the test wrote and reports
the first mismatch as "index value expected tolerance"."""
import os
import sys

try:
    import numpy as np
    import scipy  # noqa: F401
except ImportError as error:
    print("oracle cannot run: %s (install python3-numpy and python3-scipy)" % error)
    sys.exit(2)


def folder():
    return sys.argv[1]


def read(name, dtype="<f8"):
    return np.fromfile(os.path.join(folder(), name), dtype=dtype)


def compare(values, expected, rtol, atol=0.0, what=""):
    """Prints the first mismatch and exits 1, or returns quietly."""
    values = np.asarray(values, dtype=float)
    expected = np.asarray(expected, dtype=float)
    if values.shape != expected.shape:
        print("%s length %d expected %d" % (what, values.size, expected.size))
        sys.exit(1)
    tolerance = atol + rtol * np.abs(expected)
    bad = np.nonzero(~(np.abs(values - expected) <= tolerance))[0]
    if bad.size:
        i = int(bad[0])
        print("%s index %d value %.17g expected %.17g tolerance %.3g" % (what, i, values[i], expected[i], tolerance[i]))
        sys.exit(1)


def ok():
    print("OK")
    sys.exit(0)
