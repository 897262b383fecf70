// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePureBinary: caller samples through the write queue.
// A save-as or a conversion hands over one block after another; each is
// multiplexed into one of a few reused areas and written while the next
// one is read and multiplexed, so the disk always has work queued. Space
// is reserved ahead of the writes (a write that grows the file would wait
// for every other one), and the file is cut back to the bytes written
// whenever its writes are finished.
#include <algorithm>
#include <cstring>

#include "qvxe_block_mem.h"
#include "qvxe_errortext.h"
#include "qvxe_file_bin.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

namespace {

constexpr uint64_t kSector = 512;
constexpr uint64_t kPage = 4096;

}  // namespace

void QVXEFilePureBinary::vResetCallerState()
{
    m_dwCallerFailure = 0;
    m_bNoReserve = false;
    for (Reserve& roRes : m_aoReserve)
        roRes = Reserve();
}

QVXEFilePureBinary::CallerSlot* QVXEFilePureBinary::poFreeCallerSlot(uint64_t qwLen, uint32_t* pdwErr)
{
    *pdwErr = 0;
    if (m_dwCallerPending >= kCallerSlots && (*pdwErr = dwWaitCallerOne()) != 0)
        return nullptr;
    CallerSlot* poSlot = nullptr;
    for (CallerSlot& roSlot : m_aoCaller)
        if (!roSlot.bActive) {
            poSlot = &roSlot;
            break;
        }
    if (!poSlot) {
        *pdwErr = QVXE_ERR_FILE_GENERAL;
        return nullptr;
    }
    if (poSlot->qwCap < qwLen) {
        vUnmapBlockMemory(poSlot->pbData, poSlot->qwCap, true);
        const uint64_t qwCap = (qwLen + kPage - 1) / kPage * kPage;
        poSlot->pbData = static_cast<uint8_t*>(pvMapBlockMemory(qwCap, true));
        poSlot->qwCap = poSlot->pbData ? qwCap : 0;
        if (!poSlot->pbData) {
            *pdwErr = QVXE_ERR_OUT_OF_MEMORY;
            return nullptr;
        }
    }
    return poSlot;
}

uint32_t QVXEFilePureBinary::dwSubmitCaller(CallerSlot& roSlot, uint32_t dwRow)
{
    const uint32_t k = roSlot.dwCard;
    const uint64_t qwEnd = roSlot.qwOffset + roSlot.qwLen;
    const bool bDirect = roSlot.qwHandle && roSlot.qwLen % kSector == 0 && roSlot.qwOffset % kSector == 0;
    uint32_t dwErr = 0;
    if (bDirect && bUsesAsyncIO() && !m_poQueue) {
        dwErr = dwWriteQueueOpen(kCallerSlots, &m_poQueue);
        if (dwErr && bLog())
            vLogMessage(0, "%s - no write queue (0x%x), writing one block at a time\n", "dwWriteFile", dwErr);
    }
    if (!bDirect || !m_poQueue) {
        // In file order: whatever is in flight ends first.
        if ((dwErr = dwDrainCaller()) != 0)
            return dwErr;
        vReserveAhead(k, roSlot.qwHandle, qwEnd);
        dwErr = dwWriteSync(k, dwRow, roSlot.pbData, roSlot.qwLen, roSlot.qwOffset);
        if (dwErr)
            return m_dwCallerFailure = dwErr;
        vNoteFileEnd(k, roSlot.qwHandle, qwEnd);
        return 0;
    }
    vReserveAhead(k, roSlot.qwHandle, qwEnd);
    const uint64_t qwTag = static_cast<uint64_t>(&roSlot - m_aoCaller.data());
    dwErr = dwWriteQueueSubmit(m_poQueue, roSlot.qwHandle, roSlot.pbData, roSlot.qwLen, roSlot.qwOffset, qwTag);
    if (dwErr)
        return m_dwCallerFailure = dwErr;
    roSlot.bActive = true;
    ++m_dwCallerPending;
    return 0;
}

uint32_t QVXEFilePureBinary::dwWaitCallerOne()
{
    if (m_dwCallerPending == 0)
        return m_dwCallerFailure;
    if (CallerSlot* poSlot = poTakeCallerWrite(m_poQueue, m_aoCaller, m_dwCallerPending, m_dwCallerFailure,
                                               [](const CallerSlot& roSlot) { return roSlot.qwHandle; }))
        vNoteFileEnd(poSlot->dwCard, poSlot->qwHandle, poSlot->qwOffset + poSlot->qwLen);
    return m_dwCallerFailure;
}

uint32_t QVXEFilePureBinary::dwDrainCaller()
{
    while (m_dwCallerPending > 0)
        dwWaitCallerOne();
    return m_dwCallerFailure;
}

void QVXEFilePureBinary::vReserveAhead(uint32_t dwCard, uint64_t qwHandle, uint64_t qwEnd)
{
    if (m_bNoReserve || dwCard >= kMaxCards || !qwHandle || bSimulatedWrite())
        return;
    Reserve& roRes = m_aoReserve[dwCard];
    if (roRes.qwHandle != qwHandle) {
        // A file first seen here: whatever it held before stays (the cut
        // never goes below its size).
        uint64_t qwSize = 0;
        if (dwFileGetSize(qwHandle, &qwSize))
            return;
        roRes.qwHandle = qwHandle;
        roRes.qwWrittenEnd = qwSize;
        roRes.qwReservedEnd = 0;
    }
    if (qwEnd <= std::max(roRes.qwReservedEnd, roRes.qwWrittenEnd))
        return;
    const uint64_t qwFrom = std::max(roRes.qwReservedEnd, roRes.qwWrittenEnd);
    const uint64_t qwTo = qwReserveAheadEnd(qwEnd);
    const uint32_t dwErr = dwFileReserve(qwHandle, qwFrom, qwTo - qwFrom);
    // A failed reservation may still have grown the file: it is cut back
    // all the same.
    roRes.qwReservedEnd = qwTo;
    if (dwErr) {
        m_bNoReserve = true;
        if (bLog())
            vLogMessage(0, "%s - no space reserved ahead (0x%x), writing without\n", "dwWriteFile", dwErr);
    }
}

void QVXEFilePureBinary::vNoteFileEnd(uint32_t dwCard, uint64_t qwHandle, uint64_t qwEnd)
{
    if (dwCard >= kMaxCards)
        return;
    Reserve& roRes = m_aoReserve[dwCard];
    if (roRes.qwHandle == qwHandle)
        roRes.qwWrittenEnd = std::max(roRes.qwWrittenEnd, qwEnd);
}

uint32_t QVXEFilePureBinary::dwTrimCard(uint32_t dwCard)
{
    if (dwCard >= kMaxCards)
        return 0;
    Reserve& roRes = m_aoReserve[dwCard];
    uint32_t dwErr = 0;
    if (roRes.qwHandle && roRes.qwReservedEnd > 0) {
        dwErr = dwFileTruncate(roRes.qwHandle, roRes.qwWrittenEnd);
        if (dwErr && bLog())
            vLogMessage(0, "%s - data file of card %u not cut back (0x%x)\n", "dwFlushFile", dwCard, dwErr);
    }
    // The handle may close next: the next write looks at its file anew.
    roRes = Reserve();
    return dwErr;
}

void QVXEFilePureBinary::vSettleCallerFailure()
{
    // The failure may be the first completion taken while earlier writes
    // are still in the writers' hands (one at the size limit fails at
    // once), and the space reserved ahead reads as zeros until they land:
    // the caller hears of it only once the file holds what was written and
    // nothing else, as after a flush.
    dwFlushLocked();
}

void QVXEFilePureBinary::vBeforePartClose(uint32_t dwCard)
{
    dwDrainCard(dwCard);
    dwDrainCaller();
    dwTrimCard(dwCard);
}
