// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEBlockRawDMA: a raw block whose data stays in a card's DMA buffer (the
// cache-bypass path of an acquisition): only its 512-byte header is mapped.
// It belongs to no cache; whoever takes it from the push destroys it, and
// destroying it gives the data bytes back to the card.
#pragma once

#include "qvxe_block_rawbase.h"

// What a DMA block needs of the card whose buffer holds its data.
class QVXEDmaBufferOwner {
public:
    // Gives qwBytes of the DMA buffer back to the card for new data. Called
    // from whichever thread destroys the block; the result is not used.
    virtual uint32_t dwReturnDMABytes(uint64_t qwBytes) = 0;

protected:
    ~QVXEDmaBufferOwner() = default;
};

class QVXEBlockRawDMA : public QVXEBlockRawBase {
public:
    // Maps the header and fills header size, data size and data size + 512.
    // Throws std::runtime_error "Could not allocate memory for raw block"
    // when the header cannot be mapped. poCard may be null (nothing to give
    // back).
    QVXEBlockRawDMA(QVXEDmaBufferOwner* poCard, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                    int32_t lOwnerId = 0);
    ~QVXEBlockRawDMA() override;

    bool bOwnsMemory() const override { return false; }

    // Points the block at the card's data (set by the push, before the
    // block is made valid).
    void vSetData(uint8_t* pbData) { m_pbData = pbData; }

private:
    QVXEDmaBufferOwner* m_poCard;
    void* m_pvHeader = nullptr;
};
