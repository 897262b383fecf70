// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// One internal setting: an engine tuning value (the engine internal-settings
// list, filled by the engine interface) or one of the GUI's own switches.
// Every entry keeps its default (stored) value beside its current value;
// everything that reads a setting reads the current value. Entries are
// owned by the list that holds them; parent and dependents are not owned.
// Used on the GUI thread; readers on other threads only read values.
class QVX_InternalSettingBase
{
public:
    // Type codes.
    static constexpr int32_t kTypeBool = 0;
    static constexpr int32_t kTypeInt = 1;
    static constexpr int32_t kTypeDouble = 2;
    static constexpr int32_t kTypeString = 3;
    static constexpr int32_t kTypeList = 4;

    // A dependent entry and the value of this (bool) entry under which the
    // dependent may be edited.
    using Dependent = QPair<QVX_InternalSettingBase*, bool>;

    virtual ~QVX_InternalSettingBase() = default;
    QVX_InternalSettingBase(const QVX_InternalSettingBase&) = delete;
    QVX_InternalSettingBase& operator=(const QVX_InternalSettingBase&) = delete;

    // Copies the default value into the current value (resets the entry).
    virtual void vCopyValue() = 0;

    int32_t lGetType() const { return m_lType; }
    int32_t lGetId() const { return m_lId; }
    const QString& sGetName() const { return m_sName; }
    void vSetName(const QString& sName) { m_sName = sName; }
    const QString& sGetDescription() const { return m_sDescription; }
    void vSetDescription(const QString& sText) { m_sDescription = sText; }
    uint32_t dwGetWord1() const { return m_dwWord1; }
    void vSetWord1(uint32_t dwWord) { m_dwWord1 = dwWord; }
    uint32_t dwGetWord2() const { return m_dwWord2; }
    void vSetWord2(uint32_t dwWord) { m_dwWord2 = dwWord; }
    QStringList& lsGetChoices() { return m_lsChoices; }
    bool bIsHidden() const { return m_bHidden; }
    void vSetHidden(bool bHidden) { m_bHidden = bHidden; }
    QVX_InternalSettingBase* poGetParent() const { return m_poParent; }
    void vSetParent(QVX_InternalSettingBase* poParent) { m_poParent = poParent; }
    const QVector<Dependent>& voGetDependents() const { return m_voDependents; }
    void vAddDependent(QVX_InternalSettingBase* poEntry, bool bSense)
    {
        m_voDependents.append(Dependent(poEntry, bSense));
    }

protected:
    QVX_InternalSettingBase(int32_t lType, int32_t lId) : m_lType(lType), m_lId(lId) {}

    int32_t m_lType;
    int32_t m_lId;
    QString m_sName;
    QString m_sDescription;
    uint32_t m_dwWord1 = 0;
    uint32_t m_dwWord2 = 0;
    QStringList m_lsChoices;
    bool m_bHidden = false;
    QVX_InternalSettingBase* m_poParent = nullptr;
    QVector<Dependent> m_voDependents;
};
