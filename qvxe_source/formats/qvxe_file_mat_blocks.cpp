// SPDX-License-Identifier: GPL-3.0-or-later
// The MAT export's block walk: every block position of the source is read
// once per card and kind, with all exported channels of it, and each
// variable's part goes into that variable's staging buffer. A full buffer
// is written at the variable's own place in the file. Reading channel after
// channel instead would read and sort every source block once per channel.
//
// The buffers are large (a share of a fixed budget, whatever the file's
// size), and their whole pages go to the disk with direct I/O through a
// second handle of the file: copying the values into the page cache costs
// more than everything else of the export (every cache page is new memory
// for the kernel), and the kernel's writeback of several places at once
// gains nothing. The pages a variable shares with its neighbours (its
// element header, its first and last bytes) go through the export's own
// handle, so a page is only ever written one way. Where the file system
// takes no direct I/O, everything goes through the export's handle.
#include <algorithm>
#include <aio.h>

#include <cstring>
#include <functional>
#include <map>

#include "qvxe_errortext.h"
#include "qvxe_file_mat.h"
#include "qvxe_file_writeall.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Memory for all staging buffers together.
constexpr uint64_t kStageBudget = 64ull << 20;
// Alignment of direct writes: offsets, lengths and buffer addresses.
constexpr uint64_t kPage = 4096;

uint64_t qwPageDown(uint64_t qw)
{
    return qw & ~(kPage - 1);
}

uint64_t qwPageUp(uint64_t qw)
{
    return (qw + kPage - 1) & ~(kPage - 1);
}

// The staging memory and the direct handle, released on every path.
struct StageMemory {
    void* pv = nullptr;
    uint64_t qwLen = 0;
    uint64_t qwDirect = 0;
    bool bDirectFailed = false;
    ~StageMemory()
    {
        vFreeMem(pv, qwLen);
        if (qwDirect)
            dwFileClose(qwDirect);
    }
};

uint32_t dwRankBelow(const uint32_t* pdwMask, uint32_t dwChannel)
{
    uint32_t dwRank = 0;
    for (uint32_t w = 0; w < dwChannel / 32; ++w)
        dwRank += static_cast<uint32_t>(__builtin_popcount(pdwMask[w]));
    const uint32_t dwBelow = dwChannel % 32 ? pdwMask[dwChannel / 32] & ((1u << (dwChannel % 32)) - 1) : 0;
    return dwRank + static_cast<uint32_t>(__builtin_popcount(dwBelow));
}

}  // namespace

uint32_t QVXEFileMatlab::dwWriteByBlocks(QVXEFileVirt* poSource, uint64_t qwStart, uint32_t dwBlockLen,
                                         double dTimeFactor, double dValueFactor, bool* pbTaken)
{
    *pbTaken = false;
    const uint64_t qwCount = m_oVariables.empty() ? 0 : m_oVariables[0].dwCount;
    if (qwCount == 0)
        return 0;

    // One read per source card and kind, with its exported channels. Time
    // vectors need no read.
    struct Read {
        ST_QVXE_BLOCKREQUEST oReq;
        ST_QVXE_BLOCKRESULT oRes;
        bool bHeld;
    };
    struct Place {
        uint32_t dwRead = 0;
        uint32_t dwRank = 0;
        Element oElement;
        uint64_t qwHead = 0;      // file offset of the element's tag
        uint64_t qwData = 0;      // file offset of the first value
        uint64_t qwBase = 0;      // page-aligned file offset of pbStage[0]
        uint64_t qwFill = 0;      // bytes of the buffer in use from pbStage[0]
        uint64_t qwCapacity = 0;  // bytes the buffer holds, whole pages
        uint8_t* pbStage = nullptr;  // the half being filled
        uint8_t* apbHalf[2] = {nullptr, nullptr};
        uint32_t dwHalf = 0;
        // The direct write of each half while it runs.
        aiocb aoWrite[2];
        bool abWriting[2] = {false, false};
        uint64_t aqwAt[2] = {0, 0};
        const uint8_t* apbWrite[2] = {nullptr, nullptr};
        uint64_t aqwLen[2] = {0, 0};
        std::vector<Segment> oSegs;
    };
    std::vector<Read> oReads;
    std::vector<Place> oPlaces(m_oVariables.size());
    std::map<uint64_t, uint32_t> oReadOf;  // (card, kind) -> read
    const Variable* poFirstTime = nullptr;
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        if (roVar.bTime) {
            if (!poFirstTime)
                poFirstTime = &roVar;
            continue;
        }
        ST_QVXE_CHINFO oRec;
        if (poSource->dwGetChannelInfo(roVar.dwSourceChannel, roVar.bDigital ? 1 : 0, &oRec))
            return 0;
        const uint64_t qwKey = (uint64_t(oRec.CardIdx) << 1) | (roVar.bDigital ? 1 : 0);
        const auto it = oReadOf.emplace(qwKey, static_cast<uint32_t>(oReads.size())).first;
        if (it->second == oReads.size()) {
            Read oRead;
            std::memset(&oRead, 0, sizeof(oRead));
            oRead.oReq.dwType = QVXE_REQ_DATA;
            oReads.push_back(oRead);
        }
        oPlaces[v].dwRead = it->second;
        uint32_t* pdwMask = roVar.bDigital ? oReads[it->second].oReq.adwDMask : oReads[it->second].oReq.adwAMask;
        pdwMask[roVar.dwSourceChannel / 32] |= 1u << (roVar.dwSourceChannel % 32);
    }
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        if (roVar.bTime)
            continue;
        const ST_QVXE_BLOCKREQUEST& roReq = oReads[oPlaces[v].dwRead].oReq;
        oPlaces[v].dwRank = dwRankBelow(roVar.bDigital ? roReq.adwDMask : roReq.adwAMask, roVar.dwSourceChannel);
    }
    if (poFirstTime) {
        // As the variable-by-variable walk does: loaded once, for the first
        // time vector's channel.
        if (dwLoadTimestamps(poSource, oChannelRequest(*poFirstTime)))
            return 0;
        for (size_t v = 0; v < m_oVariables.size(); ++v)
            if (m_oVariables[v].bTime && !m_oStamps.empty())
                oPlaces[v].oSegs = oSegments(m_oVariables[v]);
    }

    // The copy's blocks are read once: they go back to the cache's free
    // list when freed.
    auto vFreeAll = [&]() {
        for (Read& roRead : oReads)
            if (roRead.bHeld) {
                poSource->dwFreeBlock(roRead.oRes.dwBlockId, 0);
                roRead.bHeld = false;
            }
    };
    auto dwReadAll = [&](uint64_t qwPos) {
        for (Read& roRead : oReads) {
            roRead.oReq.dwPosH = dwHighWord(qwPos);
            roRead.oReq.dwPosL = dwLowWord(qwPos);
            const uint32_t dwErr = poSource->dwReadBlock(&roRead.oReq, &roRead.oRes, true);
            if (dwErr)
                return dwErr;
            roRead.bHeld = true;
        }
        return 0u;
    };
    static const ST_QVXE_BLOCKRESULT oNoRead = [] {
        ST_QVXE_BLOCKRESULT o;
        std::memset(&o, 0, sizeof(o));
        return o;
    }();
    auto roResult = [&](size_t v) -> const ST_QVXE_BLOCKRESULT& {
        return m_oVariables[v].bTime ? oNoRead : oReads[oPlaces[v].dwRead].oRes;
    };

    // The first blocks decide every element and so every variable's place;
    // anything the walk would stop at is left to the variable-by-variable
    // walk, which stops where it must.
    if (dwReadAll(qwStart)) {
        vFreeAll();
        return 0;
    }
    uint64_t qwPos = kHeaderBytes;
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        Place& roPlace = oPlaces[v];
        if (!bDecideElement(roVar, roResult(v), roPlace.dwRank, &roPlace.oElement)) {
            vFreeAll();
            return 0;
        }
        const uint64_t qwPadded = (qwCount * roPlace.oElement.dwValueSize + 7) & ~uint64_t(7);
        if (48 + uint64_t(roVar.dwPaddedNameLen) + qwPadded > kMaxElementBytes) {
            vFreeAll();
            return 0;
        }
        roPlace.qwHead = qwPos;
        roPlace.qwData = qwPos + 56 + roVar.dwPaddedNameLen;
        roPlace.qwBase = qwPageDown(roPlace.qwData);
        roPlace.qwFill = roPlace.qwData - roPlace.qwBase;
        qwPos = roPlace.qwData + qwPadded;
    }

    // A share of the budget per variable, at least one block of values,
    // with room for the part page in front of the first value and the one
    // a flush leaves behind.
    StageMemory oMemory;
    std::vector<uint64_t> oOffsets(oPlaces.size());
    for (size_t v = 0; v < oPlaces.size(); ++v) {
        const uint64_t qwBlockBytes = uint64_t(dwBlockLen) * oPlaces[v].oElement.dwValueSize;
        const uint64_t qwAll = (qwCount * oPlaces[v].oElement.dwValueSize + 7) & ~uint64_t(7);
        const uint64_t qwShare = std::max(kStageBudget / (2 * oPlaces.size()), qwBlockBytes);
        oPlaces[v].qwCapacity = qwPageUp(std::min(qwShare, qwAll)) + 2 * kPage;
        oOffsets[v] = oMemory.qwLen;
        oMemory.qwLen += 2 * oPlaces[v].qwCapacity;
    }
    // Very many variables of long blocks would need more than the budget
    // allows even at one block each: those go variable by variable, with
    // one block's memory.
    if (oMemory.qwLen > 2 * kStageBudget) {
        vFreeAll();
        return 0;
    }
    oMemory.pv = pvAllocMem(oMemory.qwLen);
    if (!oMemory.pv) {
        vFreeAll();
        return 0;
    }
    for (size_t v = 0; v < oPlaces.size(); ++v) {
        Place& roPlace = oPlaces[v];
        roPlace.apbHalf[0] = static_cast<uint8_t*>(oMemory.pv) + oOffsets[v];
        roPlace.apbHalf[1] = roPlace.apbHalf[0] + roPlace.qwCapacity;
        roPlace.pbStage = roPlace.apbHalf[0];
    }
    if (dwFileOpen(m_wsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_DIRECT, &oMemory.qwDirect))
        oMemory.qwDirect = 0;

    // Ends the direct write of one half. One that failed or fell short
    // (a file system that opens direct handles but refuses these writes) is
    // written again through the export's handle, and so is everything
    // after it.
    auto dwEndWrite = [&](Place& roPlace, uint32_t h) {
        if (!roPlace.abWriting[h])
            return 0u;
        roPlace.abWriting[h] = false;
        int64_t llDone = 0;
        if (!dwFileWaitAsync(oMemory.qwDirect, &roPlace.aoWrite[h], &llDone) &&
            llDone == static_cast<int64_t>(roPlace.aqwLen[h]))
            return 0u;
        oMemory.bDirectFailed = true;
        return dwFileWriteAllAt(m_qwHandle, roPlace.aqwAt[h], roPlace.apbWrite[h], roPlace.aqwLen[h]);
    };
    // No write may run on the staging memory once it is freed.
    struct WriteEnd {
        std::function<void()> fn;
        ~WriteEnd() { fn(); }
    } oWriteEnd{[&] {
        for (Place& roPlace : oPlaces)
            for (uint32_t h = 0; h < 2; ++h)
                dwEndWrite(roPlace, h);
    }};

    *pbTaken = true;
    uint32_t dwErr = 0;
    for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
        dwErr = dwFileSeek(m_qwHandle, oPlaces[v].qwHead);
        if (!dwErr)
            dwErr = dwWriteElementHeader(m_oVariables[v], oPlaces[v].oElement);
    }
    // Writes the buffer's values: the whole pages of them directly while the
    // other half fills, the part pages in front (the variable's first page)
    // and, at the end, behind through the export's handle. Between flushes
    // less than a page stays in the buffer, at its place within the page.
    auto dwFlush = [&](Place& roPlace, bool bLast) {
        const uint64_t qwFrom = std::max(roPlace.qwBase, roPlace.qwData);
        const uint64_t qwTo = roPlace.qwBase + roPlace.qwFill;
        const uint64_t qwMiddle = std::min(qwPageUp(qwFrom), qwTo);
        const uint64_t qwWhole = std::max(qwMiddle, qwPageDown(qwTo));
        uint8_t* const pbHalf = roPlace.pbStage;
        const uint64_t qwBase = roPlace.qwBase;
        auto pbAt = [pbHalf, qwBase](uint64_t qwFile) { return pbHalf + (qwFile - qwBase); };
        uint32_t dwFail = 0;
        if (qwMiddle > qwFrom)
            dwFail = dwFileWriteAllAt(m_qwHandle, qwFrom, pbAt(qwFrom), qwMiddle - qwFrom);
        const uint32_t h = roPlace.dwHalf;
        if (!dwFail && qwWhole > qwMiddle) {
            if (oMemory.qwDirect && !oMemory.bDirectFailed &&
                !dwFileWriteAsync(oMemory.qwDirect, pbAt(qwMiddle), qwWhole - qwMiddle, qwMiddle,
                                  &roPlace.aoWrite[h])) {
                roPlace.abWriting[h] = true;
                roPlace.aqwAt[h] = qwMiddle;
                roPlace.aqwLen[h] = qwWhole - qwMiddle;
                roPlace.apbWrite[h] = pbAt(qwMiddle);
            } else {
                dwFail = dwFileWriteAllAt(m_qwHandle, qwMiddle, pbAt(qwMiddle), qwWhole - qwMiddle);
            }
        }
        if (!dwFail && bLast && qwTo > qwWhole)
            dwFail = dwFileWriteAllAt(m_qwHandle, qwWhole, pbAt(qwWhole), qwTo - qwWhole);
        // The other half takes what is left of the last page, once its own
        // write has ended.
        const uint32_t dwOther = 1 - h;
        const uint32_t dwEnded = dwEndWrite(roPlace, dwOther);
        if (!dwFail)
            dwFail = dwEnded;
        if (bLast)
            dwFail = dwFail ? dwFail : dwEndWrite(roPlace, h);
        else if (qwTo > qwWhole)
            std::memcpy(roPlace.apbHalf[dwOther], pbAt(qwWhole), qwTo - qwWhole);
        roPlace.dwHalf = dwOther;
        roPlace.pbStage = roPlace.apbHalf[dwOther];
        roPlace.qwBase = qwWhole;
        roPlace.qwFill = qwTo - qwWhole;
        return dwFail;
    };
    for (uint64_t p = 0; p < qwCount && !dwErr;) {
        if (p > 0)
            dwErr = bIsAbortRequested() ? QVXE_ERR_ABORTED : dwReadAll(qwStart + p);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwBlockLen, qwCount - p));
        for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
            const Variable& roVar = m_oVariables[v];
            Place& roPlace = oPlaces[v];
            const ST_QVXE_BLOCKRESULT& roRes = roResult(v);
            if (!bHasValues(roVar, roRes, roPlace.dwRank)) {
                dwErr = QVXE_ERR_INVALID_CUT;
                break;
            }
            const uint64_t qwBytes = uint64_t(n) * roPlace.oElement.dwValueSize;
            if (roPlace.qwFill + qwBytes > roPlace.qwCapacity)
                dwErr = dwFlush(roPlace, false);
            if (dwErr)
                break;
            vFillValues(roVar, roPlace.oElement, roRes, roPlace.dwRank, p, n, roPlace.oSegs, dTimeFactor,
                        dValueFactor, roPlace.pbStage + roPlace.qwFill);
            roPlace.qwFill += qwBytes;
            m_qwWritten.fetch_add(n, std::memory_order_acq_rel);
        }
        vFreeAll();
        p += n;
    }
    vFreeAll();
    // Each variable's values end on a multiple of 8 (the buffer has room
    // for the padding); the file goes on behind the last variable.
    for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
        Place& roPlace = oPlaces[v];
        const uint64_t qwPad = m_oVariables[v].dwPaddedDataLen - qwCount * roPlace.oElement.dwValueSize;
        if (roPlace.qwFill + qwPad > roPlace.qwCapacity)
            dwErr = dwFlush(roPlace, false);
        if (dwErr)
            break;
        std::memset(roPlace.pbStage + roPlace.qwFill, 0, qwPad);
        roPlace.qwFill += qwPad;
        dwErr = dwFlush(roPlace, true);
    }
    if (!dwErr)
        dwErr = dwFileSeek(m_qwHandle, qwPos);
    return dwErr;
}
