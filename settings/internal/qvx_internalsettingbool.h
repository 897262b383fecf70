// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/internal/qvx_internalsettingbase.h"

// A switch. Only bool entries have dependents.
class QVX_InternalSettingBool : public QVX_InternalSettingBase
{
public:
    explicit QVX_InternalSettingBool(int32_t lId, bool bValue = false)
        : QVX_InternalSettingBase(kTypeBool, lId), m_bDefault(bValue), m_bValue(bValue)
    {
    }

    void vCopyValue() override { m_bValue = m_bDefault; }

    bool bGetDefault() const { return m_bDefault; }
    void vSetDefault(bool bValue) { m_bDefault = bValue; }
    bool bGetValue() const { return m_bValue; }
    void vSetValue(bool bValue) { m_bValue = bValue; }

private:
    bool m_bDefault;
    bool m_bValue;
};
