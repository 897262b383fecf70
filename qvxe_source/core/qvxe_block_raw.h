// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEBlockRaw: a raw block that owns its memory: one zero-filled,
// page-aligned mapping holding the 512-byte header and the data behind it,
// sized (data size + 512) raised to a multiple of 512 (direct I/O can write
// header and data in one transfer); large blocks in huge pages
// (qvxe_block_mem.h).
#pragma once

#include "qvxe_block_rawbase.h"

class QVXEBlockRaw : public QVXEBlockRawBase {
public:
    // Maps the memory and fills header size, data size and mapping size.
    // poCache may be null for a private block. Throws std::runtime_error
    // "Could not allocate memory for raw block" when the memory cannot be
    // mapped (the caches catch it).
    QVXEBlockRaw(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                 int32_t lOwnerId);
    ~QVXEBlockRaw() override;

    bool bOwnsMemory() const override { return true; }

    // Bytes of the mapping for a data size: (size + 512) up to a multiple of 512.
    static uint64_t qwMapSizeFor(uint64_t qwDataSize)
    {
        return (qwDataSize + QVXE_RAWBLOCK_HEADER_SIZE + 511) & ~uint64_t(511);
    }

private:
    void* m_pvMem = nullptr;
    uint64_t m_qwMapSize = 0;
};
