// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoprand.h"

#include <cmath>

void QVX_FuncGenOpRand::calculate()
{
    if (!m_bSeeded)
    {
        std::random_device oSource;
        m_oEngine.seed(oSource());
        m_bSeeded = true;
    }
    // A 53-bit canonical draw in [0, 1) from two 32-bit outputs.
    const double dLow = double(m_oEngine());
    const double dHigh = double(m_oEngine());
    double dU = (dLow + dHigh * 4294967296.0) / 18446744073709551616.0;
    if (dU >= 1.0)
        dU = 0.9999999999999999;
    // The upper bound is the next double above 1.0, so that 1.0 itself can
    // be drawn: values fall in [-1, 1].
    constexpr double kLower = -1.0;
    const double dUpper = std::nextafter(1.0, 2.0);
    m_dValue = kLower + (dUpper - kLower) * dU;
}
