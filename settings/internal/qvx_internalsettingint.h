// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/internal/qvx_internalsettingbase.h"

// A whole number with its range and step (the engine interface creates
// them with step 1).
class QVX_InternalSettingInt : public QVX_InternalSettingBase
{
public:
    explicit QVX_InternalSettingInt(int32_t lId, int32_t lValue = 0)
        : QVX_InternalSettingBase(kTypeInt, lId), m_lDefault(lValue), m_lValue(lValue)
    {
    }

    void vCopyValue() override { m_lValue = m_lDefault; }

    int32_t lGetDefault() const { return m_lDefault; }
    void vSetDefault(int32_t lValue) { m_lDefault = lValue; }
    int32_t lGetValue() const { return m_lValue; }
    void vSetValue(int32_t lValue) { m_lValue = lValue; }
    int32_t lGetMin() const { return m_lMin; }
    void vSetMin(int32_t lValue) { m_lMin = lValue; }
    int32_t lGetMax() const { return m_lMax; }
    void vSetMax(int32_t lValue) { m_lMax = lValue; }
    int32_t lGetStep() const { return m_lStep; }
    void vSetStep(int32_t lValue) { m_lStep = lValue; }

private:
    int32_t m_lDefault;
    int32_t m_lValue;
    int32_t m_lMin = 0;
    int32_t m_lMax = 0;
    int32_t m_lStep = 1;
};
