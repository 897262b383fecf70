// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_fircoefficients.h"

double QVX_FIRCoefficients::dGetSum() const
{
    double dSum = 0.0;
    for (double d : m_vdWorking)
        dSum += d;
    return dSum;
}

void QVX_FIRCoefficients::vScale(double dDivisor)
{
    for (double& rd : m_vdWorking)
        rd /= dDivisor;
}

void QVX_FIRCoefficients::vSetCount(uint32_t dwCount)
{
    m_vdWorking.resize(dwCount, 0.0);
    m_vdDesigned.resize(dwCount, 0.0);
}

void QVX_FIRCoefficients::vSetCoefficient(uint32_t i, double dValue)
{
    if (i < m_vdWorking.size())
        m_vdWorking[i] = dValue;
    if (i < m_vdDesigned.size())
        m_vdDesigned[i] = dValue;
}

void QVX_FIRCoefficients::vSetCoefficients(const std::vector<double>& vdValues)
{
    m_vdWorking = vdValues;
    m_vdDesigned = vdValues;
}
