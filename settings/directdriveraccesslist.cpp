// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/directdriveraccesslist.h"

#include "settings/directdriveraccessentry.h"

DirectDriverAccessList::DirectDriverAccessList() = default;

DirectDriverAccessList::~DirectDriverAccessList()
{
    vClear();
}

void DirectDriverAccessList::vClear()
{
    qDeleteAll(m_loEntries);
    m_loEntries.clear();
}

DirectDriverAccessEntry* DirectDriverAccessList::poGetEntry(int i) const
{
    return i >= 0 && i < m_loEntries.size() ? m_loEntries.at(i) : nullptr;
}

void DirectDriverAccessList::vAddEntry(DirectDriverAccessEntry* poEntry)
{
    if (poEntry)
        m_loEntries.append(poEntry);
}
