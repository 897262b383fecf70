// SPDX-License-Identifier: GPL-3.0-or-later
// The MAT export's block walk: every block position of the source is read
// once per card, with all exported channels of that card, and each
// variable's part of it is written at that variable's own place in the
// file. Reading channel after channel instead would read and sort every
// source block once per channel.
#include <algorithm>
#include <cstring>
#include <map>

#include "qvxe_errortext.h"
#include "qvxe_file_mat.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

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

    // One read per source card, with the card's exported channels.
    struct Read {
        ST_QVXE_BLOCKREQUEST oReq;
        ST_QVXE_BLOCKRESULT oRes;
        bool bHeld;
    };
    struct Place {
        uint32_t dwRead = 0;
        uint32_t dwRank = 0;
        Element oElement;
        uint64_t qwData = 0;  // file offset of the values
        std::vector<Segment> oSegs;
    };
    std::vector<Read> oReads;
    std::vector<Place> oPlaces(m_oVariables.size());
    std::map<uint32_t, uint32_t> oReadOfCard;
    const Variable* poFirstTime = nullptr;
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        ST_QVXE_CHINFO oRec;
        if (poSource->dwGetChannelInfo(roVar.dwSourceChannel, roVar.bDigital ? 1 : 0, &oRec))
            return 0;
        const auto it = oReadOfCard.emplace(oRec.CardIdx, static_cast<uint32_t>(oReads.size())).first;
        if (it->second == oReads.size()) {
            Read oRead;
            std::memset(&oRead, 0, sizeof(oRead));
            oRead.oReq.dwType = QVXE_REQ_DATA;
            oReads.push_back(oRead);
        }
        oPlaces[v].dwRead = it->second;
        uint32_t* pdwMask = roVar.bDigital ? oReads[it->second].oReq.adwDMask : oReads[it->second].oReq.adwAMask;
        pdwMask[roVar.dwSourceChannel / 32] |= 1u << (roVar.dwSourceChannel % 32);
        if (roVar.bTime && !poFirstTime)
            poFirstTime = &roVar;
    }
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        const ST_QVXE_BLOCKREQUEST& roReq = oReads[oPlaces[v].dwRead].oReq;
        oPlaces[v].dwRank = dwRankBelow(roVar.bDigital ? roReq.adwDMask : roReq.adwAMask, roVar.dwSourceChannel);
    }
    if (poFirstTime) {
        // As the channel-by-channel walk does: loaded once, for the first
        // time vector's channel.
        if (dwLoadTimestamps(poSource, oChannelRequest(*poFirstTime)))
            return 0;
        for (size_t v = 0; v < m_oVariables.size(); ++v)
            if (m_oVariables[v].bTime && !m_oStamps.empty())
                oPlaces[v].oSegs = oSegments(m_oVariables[v]);
    }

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
            std::memset(&roRead.oRes, 0, sizeof(roRead.oRes));
            const uint32_t dwErr = poSource->dwReadBlock(&roRead.oReq, &roRead.oRes);
            if (dwErr)
                return dwErr;
            roRead.bHeld = true;
        }
        return 0u;
    };

    // The first blocks decide every element; anything the walk would stop
    // at is left to the channel-by-channel walk, which stops where it must.
    if (dwReadAll(qwStart)) {
        vFreeAll();
        return 0;
    }
    uint64_t qwPos = kHeaderBytes;
    for (size_t v = 0; v < m_oVariables.size(); ++v) {
        const Variable& roVar = m_oVariables[v];
        Place& roPlace = oPlaces[v];
        if (!bDecideElement(roVar, oReads[roPlace.dwRead].oRes, roPlace.dwRank, &roPlace.oElement)) {
            vFreeAll();
            return 0;
        }
        const uint64_t qwPadded = (qwCount * roPlace.oElement.dwValueSize + 7) & ~uint64_t(7);
        if (48 + uint64_t(roVar.dwPaddedNameLen) + qwPadded > kMaxElementBytes) {
            vFreeAll();
            return 0;
        }
        roPlace.qwData = qwPos + 56 + roVar.dwPaddedNameLen;
        qwPos = roPlace.qwData + qwPadded;
    }

    *pbTaken = true;
    uint32_t dwErr = 0;
    for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
        dwErr = dwFileSeek(m_qwHandle, oPlaces[v].qwData - 56 - m_oVariables[v].dwPaddedNameLen);
        if (!dwErr)
            dwErr = dwWriteElementHeader(m_oVariables[v], oPlaces[v].oElement);
    }
    for (uint64_t p = 0; p < qwCount && !dwErr;) {
        if (p > 0)
            dwErr = bIsAbortRequested() ? QVXE_ERR_ABORTED : dwReadAll(qwStart + p);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwBlockLen, qwCount - p));
        for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
            const Variable& roVar = m_oVariables[v];
            const Place& roPlace = oPlaces[v];
            const ST_QVXE_BLOCKRESULT& roRes = oReads[roPlace.dwRead].oRes;
            if (!bHasValues(roVar, roRes, roPlace.dwRank)) {
                dwErr = QVXE_ERR_INVALID_CUT;
                break;
            }
            dwErr = dwFileSeek(m_qwHandle, roPlace.qwData + p * roPlace.oElement.dwValueSize);
            if (!dwErr)
                dwErr = dwWriteValues(roVar, roPlace.oElement, roRes, roPlace.dwRank, p, n, roPlace.oSegs,
                                      dTimeFactor, dValueFactor);
            if (!dwErr)
                m_qwWritten.fetch_add(n, std::memory_order_acq_rel);
        }
        vFreeAll();
        p += n;
    }
    vFreeAll();
    // Each variable's values end on a multiple of 8; the file goes on
    // behind the last variable.
    for (size_t v = 0; v < m_oVariables.size() && !dwErr; ++v) {
        const uint64_t qwBytes = qwCount * oPlaces[v].oElement.dwValueSize;
        const uint64_t qwPad = m_oVariables[v].dwPaddedDataLen - qwBytes;
        if (qwPad == 0)
            continue;
        dwErr = dwFileSeek(m_qwHandle, oPlaces[v].qwData + qwBytes);
        if (!dwErr)
            dwErr = dwWriteZeros(qwPad);
    }
    if (!dwErr)
        dwErr = dwFileSeek(m_qwHandle, qwPos);
    return dwErr;
}
