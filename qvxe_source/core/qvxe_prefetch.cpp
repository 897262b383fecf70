// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_prefetch.h"

#include <pthread.h>

#include <cstring>

#include "qvxe_block_rawbase.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_log.h"

QVXEFileThreadPrefetch::QVXEFileThreadPrefetch(QVXEFileOnDisk* poFile) : m_poFile(poFile) {}

void QVXEFileThreadPrefetch::vStart(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest)
{
    {
        std::lock_guard<std::mutex> oJob(m_oJobMutex);
        m_oJob = roRequest;
        m_dwJobCard = dwCard;
        m_bPending = true;
        std::lock_guard<std::mutex> oResult(m_oResultMutex);
        m_oHeld = roRequest;
        m_dwHeldCard = dwCard;
        m_bHeld = true;
        m_bDone = false;
        m_dwResult = 0;
    }
    m_oWakeCond.notify_one();
}

bool QVXEFileThreadPrefetch::bMatches(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const
{
    std::lock_guard<std::mutex> oResult(m_oResultMutex);
    return m_bHeld && m_dwHeldCard == dwCard &&
           std::memcmp(&m_oHeld, &roRequest, sizeof(roRequest)) == 0;
}

uint32_t QVXEFileThreadPrefetch::dwWaitResult()
{
    std::unique_lock<std::mutex> oResult(m_oResultMutex);
    if (m_bDone)
        return m_dwResult;
    const bool bEnded = m_oDoneCond.wait_for(oResult, kWaitLimit, [this] {
        return m_bDone || m_bStop.load(std::memory_order_acquire);
    });
    if (m_bDone)
        return m_dwResult;
    if (!bEnded) {
        // The reader then reads the block itself; the file mutex keeps the
        // two reads apart.
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "%s - read ahead not finished in time, reading without it\n",
                        "QVXEFileThreadPrefetch::dwWaitResult");
        return QVXE_ERR_TIMEOUT;
    }
    return 0;
}

void QVXEFileThreadPrefetch::vStop()
{
    {
        // Taking the job mutex waits for the read in progress.
        std::lock_guard<std::mutex> oJob(m_oJobMutex);
        m_bStop.store(true, std::memory_order_release);
    }
    m_oWakeCond.notify_all();
    {
        std::lock_guard<std::mutex> oResult(m_oResultMutex);
    }
    m_oDoneCond.notify_all();
}

void QVXEFileThreadPrefetch::vRun()
{
    pthread_setname_np(pthread_self(), "qvxe-prefetch");
    std::unique_lock<std::mutex> oJob(m_oJobMutex);
    for (;;) {
        m_oWakeCond.wait(oJob, [this] { return m_bPending || m_bStop.load(std::memory_order_acquire); });
        if (m_bStop.load(std::memory_order_acquire))
            break;
        m_bPending = false;
        // The job mutex stays held: a new job waits until this read is over,
        // so the result published below is always that of the job held.
        const uint32_t dwResult = dwRead(m_dwJobCard, m_oJob);
        {
            std::lock_guard<std::mutex> oResult(m_oResultMutex);
            m_dwResult = dwResult;
            m_bDone = true;
        }
        m_oDoneCond.notify_all();
    }
}

uint32_t QVXEFileThreadPrefetch::dwRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest)
{
    const uint32_t dwKind = roRequest.dwType & QVXE_REQ_KIND_MASK;
    if (dwKind != QVXE_REQ_DATA && dwKind != QVXE_REQ_SLOW)
        return 0;
    QVXEBlockRawBase* poBlock = nullptr;
    bool bDelete = false;
    // Never waits for data still to be recorded: a read ahead must not
    // hold up the reader's next job or the file's destruction.
    const uint32_t dwErr = m_poFile->dwReadRawFromFile(dwCard, roRequest, true, &poBlock, &bDelete);
    // The block stays in its cache for the reader; a block made outside
    // any cache is of no use to anyone afterwards.
    QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
    return dwErr;
}
