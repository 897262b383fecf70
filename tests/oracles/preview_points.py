# SPDX-License-Identifier: GPL-3.0-or-later
"""Which sample each of the 8192 preview points of a channel stands for.
Arguments: folder, channel length L. The folder holds the program's
"points.f64". Longer channels step q = L div 8192 samples per point and
spread r = L mod 8192 extra samples every t = L div r samples; shorter
ones give every sample u = 8192 div L points and r = 8192 mod L samples
(the multiples of t = L div r, sample 0 excepted) one point more."""
import sys

import oracle

N = 8192
L = int(sys.argv[2])
expected = []
if L >= N:
    q, r = divmod(L, N)
    t = L // r if r else L
    s, given, due = 0, 0, 0
    while len(expected) < N:
        expected.append(s)
        s += q
        if r and t != L and given < r and s >= due:
            s, given, due = s + 1, given + 1, due + t
elif L > 0:
    u, r = divmod(N, L)
    t = L // r if r else L
    given, s = 0, 0
    while len(expected) < N:
        count = u
        if s > 0 and s % t == 0 and given < r:
            count, given = u + 1, given + 1
        expected.extend([s] * count)
        s += 1
    expected = expected[:N]
oracle.compare(oracle.read("points.f64"), expected, rtol=0.0, what="L=%d point" % L)
oracle.ok()
