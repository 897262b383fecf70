// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "settings/internal/qvx_internalsettingbase.h"

// A choice among listed values: the current and default value word, and
// per choice its value and its name (the two lists run in parallel).
class QVX_InternalSettingList : public QVX_InternalSettingBase
{
public:
    explicit QVX_InternalSettingList(int32_t lId) : QVX_InternalSettingBase(kTypeList, lId) {}

    void vCopyValue() override { m_dwValue = m_dwDefault; }

    uint32_t dwGetValue() const { return m_dwValue; }
    void vSetValue(uint32_t dwValue) { m_dwValue = dwValue; }
    uint32_t dwGetDefault() const { return m_dwDefault; }
    void vSetDefault(uint32_t dwValue) { m_dwDefault = dwValue; }
    // Appends one choice.
    void vAddChoice(uint32_t dwValue, const QString& sName)
    {
        m_vdwValues.append(dwValue);
        m_lsNames.append(sName);
    }
    const QVector<uint32_t>& vdwGetValues() const { return m_vdwValues; }
    const QStringList& lsGetNames() const { return m_lsNames; }

private:
    uint32_t m_dwValue = 0;
    uint32_t m_dwDefault = 0;
    QVector<uint32_t> m_vdwValues;
    QStringList m_lsNames;
};
