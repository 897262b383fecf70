// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_raw_take.h"

#include <stdexcept>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"

uint32_t QVXERawTake::dwStartRead(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockRawBase** ppoBlock,
                                  bool* pbDeleteAfterUse)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!poRequest || !ppoBlock || !pbDeleteAfterUse)
        return QVXE_ERR_INVALID_REQUEST;
    return 0;
}

bool QVXERawTake::bTakeCached(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                              uint32_t dwSamplesPerChannel, int32_t lOwnerId)
{
    m_poCache = poCache;
    m_poRaw = nullptr;
    m_bPrivate = false;
    if (QVXEBlockBase* poBlock = poCache->poGetFreeBlock(dwDataSize, dwBytesPerSample, dwSamplesPerChannel, lOwnerId)) {
        m_poRaw = poBlock->poAsRaw();
        if (!m_poRaw) {
            poBlock->oMutex().unlock();
            poCache->vUnlockBlock(poBlock, 1, true);
        }
    }
    return m_poRaw != nullptr;
}

uint32_t QVXERawTake::dwTake(QVXECache* poCache, uint32_t dwDataSize, uint32_t dwBytesPerSample,
                             uint32_t dwSamplesPerChannel, int32_t lOwnerId)
{
    if (bTakeCached(poCache, dwDataSize, dwBytesPerSample, dwSamplesPerChannel, lOwnerId))
        return 0;
    try {
        m_poRaw = new QVXEBlockRaw(nullptr, dwDataSize, dwBytesPerSample, lOwnerId);
    } catch (const std::exception&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    m_bPrivate = true;
    return 0;
}

void QVXERawTake::vDrop()
{
    if (!m_poRaw)
        return;
    if (m_bPrivate) {
        delete m_poRaw;
    } else {
        m_poRaw->oMutex().unlock();
        m_poCache->vUnlockBlock(m_poRaw, 1, true);
    }
    m_poRaw = nullptr;
    m_bPrivate = false;
}

void QVXERawTake::vFinish(uint32_t dwType, uint32_t dwFileId, uint32_t dwCard, uint64_t qwPosition,
                          uint32_t dwDataSize, uint64_t qwSamples)
{
    m_poRaw->vSetHeader(dwType, dwFileId, dwCard, qwPosition);
    m_poRaw->poHeader()->dwDataSize = dwDataSize;
    m_poRaw->vSetSamples(qwSamples);
    m_poRaw->vSetValid(true);
    if (!m_bPrivate)
        m_poRaw->oMutex().unlock();
}
