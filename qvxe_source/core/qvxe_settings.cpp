// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_settings.h"

#include "qvxe_setup_entry.h"

QVXESettings::QVXESettings() = default;

QVXESettings::~QVXESettings() = default;

bool QVXESettings::bAddSetup(QVXESetup* poSetup)
{
    // The cursor is an index and entries are only appended, so it keeps
    // naming the same entry.
    if (poSetup)
        m_vpoSetups.emplace_back(poSetup);
    return true;
}

QVXESetup* QVXESettings::poFindSetup(int32_t lId) const
{
    for (const auto& po : m_vpoSetups)
        if (po->lGetId() == lId)
            return po.get();
    return nullptr;
}

QVXESetup* QVXESettings::poGetNextSetup(uint32_t dwGroupMask)
{
    uint32_t dwGroups = dwGroupMask & QVXE_SETUP_GROUP_MASK;
    for (size_t n = m_nCursor; n < m_vpoSetups.size(); ++n) {
        if (m_vpoSetups[n]->dwGetFlags() & dwGroups) {
            m_nCursor = n + 1;
            return m_vpoSetups[n].get();
        }
    }
    return nullptr;
}
