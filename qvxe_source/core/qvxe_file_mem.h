// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileTmp: the in-memory file (file type 0). Its data lives only in the
// engine's caches: acquisitions whose target is memory and intermediate
// data are held in raw blocks that stay locked in the raw data cache for as
// long as the file is open (unless its option bit 0 lets the cache evict
// them once they were handed on). No format writer: comments and
// timestamps stay in the caches, and the file completes itself when its
// lengths are updated.
//
// Open parameters (ST_QVXE_OPENPARAM): qwReserveBytes, bytes reserved for
// the file in the raw data cache; aqwFormat[0], the option word.
//
// Threads: as QVXEFileVirt. The file worker calls dwTakeRawBlock; the
// worker and the preview workers are the base's and are stopped before the
// object goes.
#pragma once

#include <cstdint>

#include "qvxe_filevirt.h"

class QVXEFormatHost;

class QVXEFileTmp : public QVXEFileVirt {
public:
    // Factory of the format registry: builds the file, sets up the raw data
    // cache from its setting when it is not configured, and reserves the
    // record's byte count for the file. 0x30009 when the reservation does
    // not fit (nothing is left behind).
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    QVXEFileTmp(QVXEFileHost* poHost, uint64_t qwReserveBytes, uint64_t qwOptions);
    // Stops the worker and the preview workers, then the base gives the
    // blocks back.
    ~QVXEFileTmp() override;

    uint64_t qwGetReserveBytes() const { return m_qwReserveBytes; }

    // ---- replaced operations ----

    // Slot 6: preview feed, write positions, DataSize; the block stays in
    // memory (or becomes evictable with option bit 0).
    uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock) override;
    uint32_t dwGetFileOptions() override;

private:
    uint64_t m_qwReserveBytes;
    uint64_t m_qwOptions;
};
