// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/internal/qvx_internalsettingbase.h"

// A floating-point value with its range.
class QVX_InternalSettingDouble : public QVX_InternalSettingBase
{
public:
    explicit QVX_InternalSettingDouble(int32_t lId, double dValue = 0.0, double dMin = 0.0,
                                       double dMax = 0.0)
        : QVX_InternalSettingBase(kTypeDouble, lId), m_dDefault(dValue), m_dValue(dValue),
          m_dMin(dMin), m_dMax(dMax)
    {
    }

    void vCopyValue() override { m_dValue = m_dDefault; }

    double dGetDefault() const { return m_dDefault; }
    void vSetDefault(double dValue) { m_dDefault = dValue; }
    double dGetValue() const { return m_dValue; }
    void vSetValue(double dValue) { m_dValue = dValue; }
    double dGetMin() const { return m_dMin; }
    void vSetMin(double dValue) { m_dMin = dValue; }
    double dGetMax() const { return m_dMax; }
    void vSetMax(double dValue) { m_dMax = dValue; }
    uint32_t dwGetFlags() const { return m_dwFlags; }
    void vSetFlags(uint32_t dwFlags) { m_dwFlags = dwFlags; }

private:
    double m_dDefault;
    double m_dValue;
    double m_dMin;
    double m_dMax;
    uint32_t m_dwFlags = 1;
};
