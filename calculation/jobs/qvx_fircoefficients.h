// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The coefficient set of a FIR filter: the working coefficients (the ones
// the filter applies) and the designed ones (the settings dialog's working
// copy, made the working set when the user accepts a changed design).
class QVX_FIRCoefficients
{
public:
    uint32_t dwGetCount() const { return uint32_t(m_vdWorking.size()); }
    // Working coefficient i (no range check, as for a plain array).
    double* pdGetCoefficient(uint32_t i) { return &m_vdWorking[i]; }
    const double* pdGetCoefficient(uint32_t i) const { return &m_vdWorking[i]; }
    const std::vector<double>& vdGetWorking() const { return m_vdWorking; }
    const std::vector<double>& vdGetDesigned() const { return m_vdDesigned; }
    double dGetSum() const;
    // Divides every working coefficient by dDivisor.
    void vScale(double dDivisor);
    // Resizes both vectors; new entries are 0.
    void vSetCount(uint32_t dwCount);
    // Sets entry i of both vectors (ignored beyond the count).
    void vSetCoefficient(uint32_t i, double dValue);
    // Both vectors become the values.
    void vSetCoefficients(const std::vector<double>& vdValues);
    void vSetDesigned(const std::vector<double>& vdValues) { m_vdDesigned = vdValues; }
    void vApplyDesigned() { m_vdWorking = m_vdDesigned; }
    void vAssign(const QVX_FIRCoefficients& roOther) { *this = roOther; }
    bool bIsChanged() const { return m_bChanged; }
    void vSetChanged(bool bSet) { m_bChanged = bSet; }

private:
    bool m_bChanged = false;
    std::vector<double> m_vdWorking;
    std::vector<double> m_vdDesigned;
};
