// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_block_raw.h"

#include <stdexcept>

#include "qvxe_block_mem.h"

QVXEBlockRaw::QVXEBlockRaw(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                           int32_t lOwnerId)
    : QVXEBlockRawBase(Kind::Raw, poCache, dwDataSize, dwBytesPerSample, lOwnerId)
{
    // 1000 data bytes give 1000 + 512 raised to 1536. The sum is kept in 64 bits, so a data size
    // near 4 GiB reaches the check below unwrapped.
    m_qwMapSize = qwMapSizeFor(dwDataSize);
    // The mapping size is a 32-bit header field.
    if (m_qwMapSize > 0xFFFFFFFFull)
        throw std::runtime_error("Could not allocate memory for raw block");
    m_pvMem = pvMapBlockMemory(m_qwMapSize, true);
    if (!m_pvMem)
        throw std::runtime_error("Could not allocate memory for raw block");
    vAttachHeader(m_pvMem);
    m_poHeader->dwHeaderSize = QVXE_RAWBLOCK_HEADER_SIZE;
    m_poHeader->dwDataSize = dwDataSize;
    m_poHeader->dwMapSize = static_cast<uint32_t>(m_qwMapSize);
    m_pbData = static_cast<uint8_t*>(m_pvMem) + QVXE_RAWBLOCK_HEADER_SIZE;
}

QVXEBlockRaw::~QVXEBlockRaw()
{
    // Length and populate flag repeat the constructor's call, as vUnmapBlockMemory requires;
    // header and data go together because one mapping holds both.
    vUnmapBlockMemory(m_pvMem, m_qwMapSize, true);
}
