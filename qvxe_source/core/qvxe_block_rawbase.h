// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEBlockRawBase: a block of raw card data behind its 512-byte header
// (ST_QVXE_RAWBLOCKHEADER). The samples are exactly as the card delivered
// them or as a writer multiplexed them; the header's type word describes
// them. The key by which caches find a raw block is the 16 header bytes
// from offset 12 on: file id, card index and position.
#pragma once

#include <algorithm>

#include "qvxe_block_base.h"
#include "qvxe_rawlayout.h"
#include "qvxe_structs.h"

class QVXEBlockRawBase : public QVXEBlockBase {
public:
    // Whether the data area belongs to the block (false for DMA blocks,
    // whose data lies in a card's DMA buffer).
    virtual bool bOwnsMemory() const = 0;

    ST_QVXE_RAWBLOCKHEADER* poHeader() { return m_poHeader; }
    const ST_QVXE_RAWBLOCKHEADER* poHeader() const { return m_poHeader; }
    uint8_t* pbData() { return m_pbData; }
    const uint8_t* pbData() const { return m_pbData; }

    uint32_t dwGetType() const { return m_poHeader->dwType; }
    uint32_t dwGetFileId() const { return m_poHeader->dwFileId; }
    uint32_t dwGetCardIdx() const { return m_poHeader->dwCardIdx; }
    uint64_t qwGetPosition() const { return m_poHeader->qwPosition; }
    uint32_t dwGetMapSize() const { return m_poHeader->dwMapSize; }
    // The data bytes the block holds: its header's size, never beyond the
    // block's memory (a header read from a file is not trusted further).
    uint64_t qwGetHeldBytes() const { return std::min<uint64_t>(m_poHeader->dwDataSize, dwGetDataSize()); }
    // The layout of the data the block holds (dwDescribeRawLayout of its
    // type and held bytes): 0 or 0x30006.
    uint32_t dwDescribeLayout(QVXERawLayout& roLayout) const
    {
        return dwDescribeRawLayout(m_poHeader->dwType, qwGetHeldBytes(), roLayout);
    }
    // Fills the identifying header fields (before the block is made valid).
    void vSetHeader(uint32_t dwType, uint32_t dwFileId, uint32_t dwCardIdx, uint64_t qwPosition)
    {
        m_poHeader->dwType = dwType;
        m_poHeader->dwFileId = dwFileId;
        m_poHeader->dwCardIdx = dwCardIdx;
        m_poHeader->qwPosition = qwPosition;
    }

protected:
    using QVXEBlockBase::QVXEBlockBase;

    // Points the header and the key at a mapped header.
    void vAttachHeader(void* pvHeader)
    {
        m_poHeader = static_cast<ST_QVXE_RAWBLOCKHEADER*>(pvHeader);
        vSetKey(reinterpret_cast<const uint8_t*>(pvHeader) + 12, 16);
    }

    ST_QVXE_RAWBLOCKHEADER* m_poHeader = nullptr;
    uint8_t* m_pbData = nullptr;
};
