// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's settings registry: every typed setting entry of one engine,
// in the order added. The engine constructor, the data manager, the hardware
// initialisation and the card classes add their entries; the call interface
// finds them by id.
//
// Threads: no lock. Entries are added on the thread that starts the engine
// and initialises the hardware, and set from the calling thread; the values
// themselves live in atomic storage (see qvxe_setup_entry.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QVXESetup;

class QVXESettings {
public:
    QVXESettings();
    ~QVXESettings();  // deletes every entry
    QVXESettings(const QVXESettings&) = delete;
    QVXESettings& operator=(const QVXESettings&) = delete;

    // Appends the entry and takes ownership; the iteration cursor stays on
    // the entry it pointed to. Always true.
    bool bAddSetup(QVXESetup* poSetup);
    // The first entry with the id, or null. The registry keeps ownership.
    QVXESetup* poFindSetup(int32_t lId) const;

    // Group walk: vResetIterator puts the cursor on the first entry;
    // poGetNextSetup returns the next entry from the cursor whose group bits
    // (24-31 of the flags) share a bit with dwGroupMask and moves the cursor
    // behind it, or null when none is left (the cursor then stays).
    void vResetIterator() { m_nCursor = 0; }
    QVXESetup* poGetNextSetup(uint32_t dwGroupMask);

    size_t nGetCount() const { return m_vpoSetups.size(); }

private:
    std::vector<std::unique_ptr<QVXESetup>> m_vpoSetups;
    size_t m_nCursor = 0;
};
