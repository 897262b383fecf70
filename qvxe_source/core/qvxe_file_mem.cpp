// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_mem.h"

#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_formathost.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"


// Builds in-memory files and books the raw blocks handed to them. dwCreate constructs the object
// first because the reservation is keyed by its file id, configures the raw cache before asking it
// for space, and hands the file out only once the reservation holds. Later, dwTakeRawBlock lets
// the base take each block, counts it, and uses the option word given at creation to decide who
// keeps it locked.
uint32_t QVXEFileTmp::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t,
                               QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    const uint64_t qwBytes = poParam ? poParam->qwReserveBytes : 0;
    const uint64_t qwOptions = poParam ? poParam->aqwFormat[0] : 0;
    QVXEFileTmp* poFile = new QVXEFileTmp(poData, qwBytes, qwOptions);
    poData->vConfigureRawCache();
    if (!poData->poGetCache(QVXECacheId::Raw)->bReserve(static_cast<uint32_t>(poFile->lGetFileId()),
                                                        qwBytes)) {
        delete poFile;
        if (bLog())
            vLogMessage(0, "QVXEData::dwOpenFile - could not reserve requested number of bytes%d\n",
                        static_cast<int>(qwBytes));
        return QVXE_ERR_CACHE_FULL;
    }
    *ppoFile = poFile;
    return 0;
}

QVXEFileTmp::QVXEFileTmp(QVXEFileHost* poHost, uint64_t qwReserveBytes, uint64_t qwOptions)
    : QVXEFileVirt(poHost), m_qwReserveBytes(qwReserveBytes), m_qwOptions(qwOptions)
{
    vSetInMemory();
}

QVXEFileTmp::~QVXEFileTmp()
{
    // The worker calls dwTakeRawBlock of this object: it ends before any of
    // it goes.
    vStopThreads();
}

uint32_t QVXEFileTmp::dwGetFileOptions()
{
    // Only the low 32 bits of the option word are reported.
    return static_cast<uint32_t>(m_qwOptions);
}

// ---- blocks ----

uint32_t QVXEFileTmp::dwTakeRawBlock(QVXEBlockRawBase* poBlock)
{
    // The base goes first: when it refuses the block, no position, size or lock is changed here.
    const uint32_t dwErr = QVXEFileVirt::dwTakeRawBlock(poBlock);
    if (dwErr)
        return dwErr;
    // Data advances counter 0 and ABA counter 1; other kinds move neither but still add to the
    // data size.
    const uint32_t dwKind = dwRawKind(poBlock->dwGetType());
    if (dwKind == QVXE_BLOCKKIND_DATA)
        vAddWritePosition(poBlock->dwGetCardIdx(), 0, poBlock->qwGetSamples());
    else if (dwKind == QVXE_BLOCKKIND_ABA)
        vAddWritePosition(poBlock->dwGetCardIdx(), 1, poBlock->qwGetSamples());
    vAddDataSize(poBlock->dwGetMapSize());
    poBlock->vUnmarkInUse();
    // The push's lock: given back (the cache may evict the block) or kept
    // as the file's own hold until the close.
    if (m_qwOptions & QVXE_MEMFILE_OPT_EVICTABLE)
        poBlock->vUnlock();
    else
        poBlock->vKeepForOwner();
    return 0;
}
