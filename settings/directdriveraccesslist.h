// SPDX-License-Identifier: GPL-3.0-or-later
// The program's list of direct driver register accesses, in table order.
// Owns its entries. The engine interface performs it at hardware start
// while dwFirstWord is 0 and dwAccessMode is 1. GUI thread only.
#pragma once

#include <QList>
#include <cstdint>

class DirectDriverAccessEntry;

class DirectDriverAccessList
{
public:
    // Access modes.
    static constexpr uint32_t MODE_NONE = 0;
    static constexpr uint32_t MODE_AT_START = 1;  // each time the hardware starts
    static constexpr uint32_t MODE_AT_ONCE = 2;   // direct access

    DirectDriverAccessList();
    ~DirectDriverAccessList();
    DirectDriverAccessList(const DirectDriverAccessList&) = delete;
    DirectDriverAccessList& operator=(const DirectDriverAccessList&) = delete;

    // Deletes every entry; the header words stay.
    void vClear();
    // Entry i, null beyond the list. The list keeps ownership.
    DirectDriverAccessEntry* poGetEntry(int i) const;
    // Appends poEntry; the list takes ownership.
    void vAddEntry(DirectDriverAccessEntry* poEntry);
    int iGetCount() const { return m_loEntries.size(); }

    uint32_t dwFirstWord = 0;               // every filler sets it to 0; performed only while 0
    uint32_t dwAccessMode = MODE_AT_START;  // MODE_...

private:
    QList<DirectDriverAccessEntry*> m_loEntries;
};
