// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: caller samples through the kernel's write queue. The
// samples of a WAVE file start 44 bytes in, so no block lies on sectors:
// each one is put behind the bytes of the sector the previous one left
// unfinished, the whole sectors go out directly (several writes at once,
// while the next block is read and multiplexed), and the rest waits for
// the next block or the end of the appending.
#include <algorithm>
#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_file_wave.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

namespace {

constexpr uint64_t kSector = 512;
constexpr uint64_t kPage = 4096;
// Smaller blocks are not worth a direct write.
constexpr uint64_t kMinDirect = 64 * 1024;

}  // namespace

uint32_t QVXEFileWave::dwAppendCaller(uint32_t k, uint32_t dwRow, const uint8_t* pbData, uint64_t qwLen,
                                      uint64_t qwOffset, bool* pbTaken)
{
    *pbTaken = false;
    if (m_dwCallerFailure)
        return m_dwCallerFailure;
    Append& roApp = m_aoAppend[k];
    const bool bContinues = roApp.qwDirect && roApp.dwRow == dwRow && roApp.qwNext == qwOffset;
    if (!bContinues) {
        // Whatever the card had queued goes out before this block.
        uint32_t dwErr = dwFinishAppend(k);
        if (dwErr)
            return dwErr;
        const CardState& roCard = m_oCards[k];
        if (m_bNoDirect || bSyncIOOnly() || qwLen < kMinDirect || dwRow != roCard.dwWriteRow ||
            qwOffset != roCard.qwPartBytes)
            return 0;
        if ((dwErr = dwBeginAppend(k, dwRow, qwOffset)) != 0 || !roApp.qwDirect)
            return dwErr;
    }
    CallerSlot* poSlot = nullptr;
    if (m_dwCallerPending >= kCallerSlots) {
        if (const uint32_t dwErr = dwWaitCallerOne())
            return dwErr;
    }
    for (CallerSlot& roSlot : m_aoCaller)
        if (!roSlot.bActive) {
            poSlot = &roSlot;
            break;
        }
    if (!poSlot)
        return m_dwCallerFailure = QVXE_ERR_FILE_GENERAL;
    const uint64_t qwTotal = roApp.dwCarry + qwLen;
    if (poSlot->qwCap < qwTotal) {
        vFreeMem(poSlot->pbData, poSlot->qwCap);
        const uint64_t qwCap = (qwTotal + kPage - 1) / kPage * kPage;
        poSlot->pbData = static_cast<uint8_t*>(pvAllocMem(qwCap));
        poSlot->qwCap = poSlot->pbData ? qwCap : 0;
        if (!poSlot->pbData)
            return QVXE_ERR_OUT_OF_MEMORY;
    }
    std::memcpy(poSlot->pbData, roApp.abCarry.data(), roApp.dwCarry);
    std::memcpy(poSlot->pbData + roApp.dwCarry, pbData, qwLen);
    const uint64_t qwWhole = (roApp.qwBase + qwTotal) / kSector * kSector - roApp.qwBase;
    const uint64_t qwRest = qwTotal - qwWhole;
    *pbTaken = true;
    if (qwWhole > 0) {
        if (!m_bNoReserve && qwOffset + qwLen > roApp.qwReservedEnd) {
            const uint64_t qwFrom = std::max({roApp.qwReservedEnd, roApp.qwFileSize, roApp.qwBase});
            const uint64_t qwTo = qwReserveAheadEnd(qwOffset + qwLen);
            const uint32_t dwRes = dwFileReserve(roApp.qwDirect, qwFrom, qwTo - qwFrom);
            // A failed reservation may still have grown the file: it is cut
            // back all the same.
            roApp.qwReservedEnd = qwTo;
            if (dwRes) {
                m_bNoReserve = true;
                if (bLog())
                    vLogMessage(0, "%s - no space reserved ahead (0x%x), writing without\n", "dwWriteFile", dwRes);
            }
        }
        if (!m_poQueue) {
            const uint32_t dwErr = dwWriteQueueOpen(kCallerSlots, &m_poQueue);
            if (dwErr)
                return m_dwCallerFailure = dwErr;
        }
        poSlot->dwCard = k;
        poSlot->qwOffset = roApp.qwBase;
        poSlot->qwLen = qwWhole;
        const uint64_t qwTag = static_cast<uint64_t>(poSlot - m_aoCaller.data());
        const uint32_t dwErr =
            dwWriteQueueSubmit(m_poQueue, roApp.qwDirect, poSlot->pbData, qwWhole, roApp.qwBase, qwTag);
        if (dwErr)
            return m_dwCallerFailure = dwErr;
        poSlot->bActive = true;
        ++m_dwCallerPending;
    }
    std::memcpy(roApp.abCarry.data(), poSlot->pbData + qwWhole, qwRest);
    roApp.dwCarry = static_cast<uint32_t>(qwRest);
    roApp.qwBase += qwWhole;
    roApp.qwNext = qwOffset + qwLen;
    return 0;
}

uint32_t QVXEFileWave::dwBeginAppend(uint32_t k, uint32_t dwRow, uint64_t qwOffset)
{
    Append& roApp = m_aoAppend[k];
    const QVXEFilePart& roRow = m_oDataParts[dwRow];
    const uint64_t qwPlain = roRow.qwHandle(k);
    if (!qwPlain)
        return 0;
    uint64_t qwSize = 0;
    if (dwFileGetSize(qwPlain, &qwSize) || qwSize < qwOffset)
        return 0;
    // The unfinished sector in front of the block: the header, or what the
    // plain handle wrote last.
    const uint64_t qwBase = qwOffset / kSector * kSector;
    Append oNew;
    oNew.dwRow = dwRow;
    oNew.qwNext = qwOffset;
    oNew.qwBase = qwBase;
    oNew.dwCarry = static_cast<uint32_t>(qwOffset - qwBase);
    oNew.qwFileSize = qwSize;
    oNew.qwDoneEnd = qwOffset;
    uint64_t qwGot = 0;
    if (oNew.dwCarry > 0 &&
        (dwReadAt(qwPlain, oNew.abCarry.data(), oNew.dwCarry, qwBase, &qwGot) || qwGot < oNew.dwCarry))
        return 0;
    uint64_t qwDirect = 0;
    if (dwFileOpen(roRow.wsName(k).c_str(), QVXE_FOPEN_DIRECT | QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwDirect)) {
        // This file system takes no direct writes (tmpfs, say): the plain
        // handle writes everything.
        m_bNoDirect = true;
        return 0;
    }
    oNew.qwDirect = qwDirect;
    roApp = oNew;
    return 0;
}

uint32_t QVXEFileWave::dwWaitCallerOne()
{
    if (m_dwCallerPending == 0)
        return m_dwCallerFailure;
    auto fnDirect = [this](const CallerSlot& roSlot) { return m_aoAppend[roSlot.dwCard].qwDirect; };
    if (CallerSlot* poSlot = poTakeCallerWrite(m_poQueue, m_aoCaller, m_dwCallerPending, m_dwCallerFailure, fnDirect)) {
        Append& roApp = m_aoAppend[poSlot->dwCard];
        roApp.qwDoneEnd = std::max(roApp.qwDoneEnd, poSlot->qwOffset + poSlot->qwLen);
    }
    return m_dwCallerFailure;
}

uint32_t QVXEFileWave::dwFinishAppend(uint32_t k)
{
    if (k >= m_aoAppend.size() || !m_aoAppend[k].qwDirect)
        return m_dwCallerFailure;
    // The queue is shared by the cards: all of it ends here.
    while (m_dwCallerPending > 0)
        dwWaitCallerOne();
    Append& roApp = m_aoAppend[k];
    uint64_t qwPlain = roApp.dwRow < m_oDataParts.size() ? m_oDataParts[roApp.dwRow].qwHandle(k) : 0;
    bool bOwnPlain = false;
    if (!qwPlain && roApp.dwRow < m_oDataParts.size() &&
        dwFileOpen(m_oDataParts[roApp.dwRow].wsName(k).c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE, &qwPlain) == 0)
        bOwnPlain = true;
    if (!m_dwCallerFailure && roApp.dwCarry > 0) {
        const uint32_t dwErr = qwPlain ? dwWriteAt(qwPlain, roApp.abCarry.data(), roApp.dwCarry, roApp.qwBase)
                                       : QVXE_ERR_INVALID_FILE_HANDLE;
        if (dwErr)
            m_dwCallerFailure = dwErr;
        else
            roApp.qwDoneEnd = std::max(roApp.qwDoneEnd, roApp.qwBase + roApp.dwCarry);
    }
    if (roApp.qwReservedEnd > 0) {
        // Back to the bytes written (never below what the file held).
        const uint64_t qwEnd = std::max(roApp.qwFileSize, roApp.qwDoneEnd);
        const uint32_t dwErr = dwFileTruncate(qwPlain ? qwPlain : roApp.qwDirect, qwEnd);
        if (dwErr && bLog())
            vLogMessage(0, "%s - data file of card %u not cut back (0x%x)\n", "dwFlushFile", k, dwErr);
    }
    if (bOwnPlain)
        dwFileClose(qwPlain);
    dwFileClose(roApp.qwDirect);
    roApp = Append();
    return m_dwCallerFailure;
}

uint32_t QVXEFileWave::dwFinishAllAppends()
{
    uint32_t dwFirst = 0;
    for (uint32_t k = 0; k < m_aoAppend.size(); ++k) {
        const uint32_t dwErr = dwFinishAppend(k);
        if (!dwFirst)
            dwFirst = dwErr;
    }
    return dwFirst ? dwFirst : m_dwCallerFailure;
}
