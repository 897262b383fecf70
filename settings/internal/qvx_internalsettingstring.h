// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/internal/qvx_internalsettingbase.h"

// A text value.
class QVX_InternalSettingString : public QVX_InternalSettingBase
{
public:
    explicit QVX_InternalSettingString(int32_t lId) : QVX_InternalSettingBase(kTypeString, lId) {}

    void vCopyValue() override { m_sValue = m_sDefault; }

    const QString& sGetValue() const { return m_sValue; }
    void vSetValue(const QString& sValue) { m_sValue = sValue; }
    const QString& sGetDefault() const { return m_sDefault; }
    void vSetDefault(const QString& sValue) { m_sDefault = sValue; }

private:
    QString m_sValue;
    QString m_sDefault;
};
