# SPDX-License-Identifier: GPL-3.0-or-later
"""Rounding to n decimals, halves away from zero, against Python's decimal
module with ROUND_HALF_UP on the exact binary value of each input. The
folder holds "values.f64", "decimals.f64" and the program's "rounded.f64"."""
from decimal import ROUND_HALF_UP, Decimal

import oracle

values = oracle.read("values.f64")
decimals = oracle.read("decimals.f64").astype(int)
rounded = oracle.read("rounded.f64")
expected = [float(Decimal(float(v)).quantize(Decimal(1).scaleb(-int(n)), rounding=ROUND_HALF_UP))
            for v, n in zip(values, decimals)]
oracle.compare(rounded, expected, rtol=1e-15, what="rounding")
oracle.ok()
