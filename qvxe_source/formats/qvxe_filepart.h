// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePart: one part (one slice in time) of a file set that keeps one
// data file per card (WAVE, pure binary). Per card it holds the file's
// name, its open handle (0 = closed), whether the part has a file for the
// card at all, and the card's sample number at which the part starts.
//
// Ownership: the handles belong to the set that opened them; this record
// only stores them. vCloseAll closes whatever is still open.
//
// Threads: no locking of its own; the owning set changes its parts under
// its file mutex or while no other thread uses the set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QVXEFilePart {
public:
    QVXEFilePart() = default;

    // Sets the number of card entries; new entries are empty, handle 0,
    // not open, first sample 0. Entries beyond the new size are dropped
    // without closing their handles.
    void vResize(uint32_t dwCards);
    uint32_t dwGetCards() const { return static_cast<uint32_t>(m_oNames.size()); }

    // Accessors of card k (k below dwGetCards()).
    const std::wstring& wsName(uint32_t k) const { return m_oNames[k]; }
    void vSetName(uint32_t k, const std::wstring& rwsName) { m_oNames[k] = rwsName; }
    uint64_t qwHandle(uint32_t k) const { return m_oHandles[k]; }
    uint64_t& rqwHandle(uint32_t k) { return m_oHandles[k]; }
    void vSetHandle(uint32_t k, uint64_t qwHandle) { m_oHandles[k] = qwHandle; }
    bool bIsOpen(uint32_t k) const { return m_oOpen[k]; }
    void vSetOpen(uint32_t k, bool bOpen) { m_oOpen[k] = bOpen; }
    uint64_t qwFirstSample(uint32_t k) const { return m_oFirst[k]; }
    void vSetFirstSample(uint32_t k, uint64_t qwFirst) { m_oFirst[k] = qwFirst; }
    // True when card k is inside the part and has a handle.
    bool bHasHandle(uint32_t k) const { return k < dwGetCards() && m_oHandles[k] != 0; }

    // Closes every open handle (flushed first with bFlush) and clears it.
    // Returns the first failure of a flush or close, 0 when all went well
    // or nothing was open.
    uint32_t dwCloseAll(bool bFlush);
    // Flushes and closes card k's handle, when it has one, and clears it;
    // the flush's failure, else the close's (a finished part whose last
    // bytes did not reach the disk is lost data).
    uint32_t dwFlushClose(uint32_t k);

private:
    std::vector<std::wstring> m_oNames;
    std::vector<uint64_t> m_oHandles;
    std::vector<bool> m_oOpen;
    std::vector<uint64_t> m_oFirst;
};
