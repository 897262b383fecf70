# SPDX-License-Identifier: GPL-3.0-or-later
"""The channel arithmetic jobs against numpy. The folder holds the two
sources' raw codes over the paired area ("a.i16", "b.i16") and the job's
result codes ("values.f64"). Arguments:
  analog OP fa oa fb ob scale lo hi
      volts a*fa+oa and b*fb+ob combined by OP (0 +, 1 -, 2 *, 3 /; a
      divisor of exactly 0 gives a), times scale, truncated toward zero and
      kept in lo..hi; within one code
  digital OP inva invb
      bit 0 of both inputs, inverted when asked, combined by OP (4 AND,
      5 OR, 6 XOR, 7 NAND, 8 NOR, 9 XNOR); exactly"""
import sys

import numpy as np

import oracle

kind = sys.argv[2]
op = int(sys.argv[3])
a = oracle.read("a.i16", dtype="<i2").astype(np.int64)
b = oracle.read("b.i16", dtype="<i2").astype(np.int64)
values = oracle.read("values.f64")
if kind == "analog":
    fa, oa, fb, ob, scale, lo, hi = (float(v) for v in sys.argv[4:11])
    va = a * fa + oa
    vb = b * fb + ob
    if op == 0:
        r = va + vb
    elif op == 1:
        r = va - vb
    elif op == 2:
        r = va * vb
    else:
        r = np.where(vb == 0.0, va, va / np.where(vb == 0.0, 1.0, vb))
    expected = np.clip(np.fix(r * scale), lo, hi)
    oracle.compare(values, expected, rtol=0.0, atol=1.0, what="analog")
elif kind == "digital":
    inva, invb = int(sys.argv[4]), int(sys.argv[5])
    x = (a & 1) ^ inva
    y = (b & 1) ^ invb
    table = {4: x & y, 5: x | y, 6: x ^ y, 7: 1 - (x & y), 8: 1 - (x | y), 9: 1 - (x ^ y)}
    oracle.compare(values, table[op], rtol=0.0, what="digital")
else:
    print("unknown kind %s" % kind)
    sys.exit(2)
oracle.ok()
