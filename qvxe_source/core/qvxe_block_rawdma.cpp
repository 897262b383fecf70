// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_block_rawdma.h"

#include <stdexcept>

#include "qvxe_os.h"

QVXEBlockRawDMA::QVXEBlockRawDMA(QVXEDmaBufferOwner* poCard, uint32_t dwDataSize,
                                 uint32_t dwBytesPerSample, int32_t lOwnerId)
    : QVXEBlockRawBase(Kind::RawDMA, nullptr, dwDataSize, dwBytesPerSample, lOwnerId),
      m_poCard(poCard)
{
    // Only the header is allocated here; m_pbData stays null until vSetData points it into the
    // card's buffer.
    m_pvHeader = pvAllocMem(QVXE_RAWBLOCK_HEADER_SIZE);
    if (!m_pvHeader)
        throw std::runtime_error("Could not allocate memory for raw block");
    vAttachHeader(m_pvHeader);
    m_poHeader->dwHeaderSize = QVXE_RAWBLOCK_HEADER_SIZE;
    m_poHeader->dwDataSize = dwDataSize;
    m_poHeader->dwMapSize = dwDataSize + QVXE_RAWBLOCK_HEADER_SIZE;
}

QVXEBlockRawDMA::~QVXEBlockRawDMA()
{
    // Gives back the size fixed at construction, not the header's dwDataSize, which callers can
    // change through poHeader().
    if (m_poCard)
        m_poCard->dwReturnDMABytes(dwGetDataSize());
    vFreeMem(m_pvHeader, QVXE_RAWBLOCK_HEADER_SIZE);
}
