# SPDX-License-Identifier: GPL-3.0-or-later
"""The x2 test plug-in's result against numpy: every sample of "source.i16"
doubled and saturated to 16 bits must equal "result.i16", exactly."""
import numpy as np

import oracle

source = oracle.read("source.i16", dtype="<i2").astype(np.int64)
result = oracle.read("result.i16", dtype="<i2")
expected = np.clip(2 * source, -32768, 32767)
oracle.compare(result, expected, rtol=0.0, what="doubled sample")
oracle.ok()
