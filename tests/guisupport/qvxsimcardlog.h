// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/krvm_sim/krvm_sim.h"

#include <QString>

#include <vector>

/// The write log of a simulated demo card that the program's engine holds
/// open, reached through the very driver library instance the engine loaded
/// (never a second load, never a second open): what reached the card, as an
/// outside witness. GUI thread of the test.
class SimCardLog
{
public:
    SimCardLog() = default;
    ~SimCardLog();
    SimCardLog(const SimCardLog &) = delete;
    SimCardLog &operator=(const SimCardLog &) = delete;

    /// Finds the open card of serial number lSerial and starts (or restarts,
    /// emptied) its log; an empty text when it is so, otherwise what went
    /// wrong.
    QString sStart(int lSerial);
    /// Empties the log; recording goes on.
    void vRestart();
    /// The writes logged so far, oldest first.
    std::vector<KrvmSimWrite> voWrites() const;
    /// The logged writes as "register=value" words joined by blanks, oldest
    /// first, for comparisons that print both sides.
    QString sWrites() const;
    /// A register value the card takes as if the driver wrote it (the log
    /// records it too): what a card holds before the program reads it.
    bool bPoke(uint32_t dwRegister, int64_t llValue);

private:
    void *m_hLibrary = nullptr;
    krvm_drv_handle m_hCard = nullptr;
    uint32_t (*m_pfnSet)(krvm_drv_handle, uint32_t, int64_t) = nullptr;
    uint32_t (*m_pfnGet)(krvm_drv_handle, uint32_t, int64_t *) = nullptr;
    uint32_t (*m_pfnGetPtr)(krvm_drv_handle, uint32_t, void *, uint64_t) = nullptr;
};

/// The last write of dwRegister in vo, or null.
const KrvmSimWrite *poLastWrite(const std::vector<KrvmSimWrite> &vo, uint32_t dwRegister);
