// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: timestamp records. Raw stamps (8 or 16 bytes each) sit in
// timestamp blocks whose header position is the number of their first
// stamp; readers get ST_QVXE_TIMESTAMP records with the time of day,
// segment or gate lengths and the extra bits decoded.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "qvxe_block_rawbase.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_records.h"

namespace {

constexpr uint32_t kModeGate = 4;

// A stamp decoded by the card's flags.
struct Stamp {
    uint64_t qwCounter = 0;
    uint64_t qwSeconds = 0;
    uint32_t dwExtraBits = 0;
    uint32_t dwExtraData = 0;
};

Stamp oDecode(uint32_t dwType, const uint8_t* pbStamp, uint32_t dwFlags)
{
    Stamp oStamp;
    const bool bRef = (dwFlags & QVXE_CHFLAG_TS_REFCLOCK) != 0;
    uint64_t w1;
    std::memcpy(&w1, pbStamp, 8);
    if (dwType == QVXE_TSTYPE_16BYTE) {
        uint64_t w2;
        std::memcpy(&w2, pbStamp + 8, 8);
        oStamp.qwCounter = bRef ? (w1 & 0xFFFFFFFFFFull) : w1;
        oStamp.qwSeconds = bRef ? (w1 >> 40) : 0;
        oStamp.dwExtraBits = static_cast<uint32_t>(w2 & 0xF3FF07FFu);
        const uint32_t dwHigh = static_cast<uint32_t>((w2 >> 32) & 0xFFFF);
        if (dwFlags & QVXE_CHFLAG_TS_RECORDED_B)
            oStamp.dwExtraData = (dwHigh << 3) | static_cast<uint32_t>((w2 >> 13) & 0x7);
        else if (dwFlags & QVXE_CHFLAG_TS_RECORDED_A)
            oStamp.dwExtraData = (dwHigh << 4) | static_cast<uint32_t>((w2 >> 12) & 0xF);
        return oStamp;
    }
    oStamp.qwCounter = w1;
    if (bRef) {
        oStamp.qwCounter = w1 & 0xFFFFFFFFull;
        oStamp.qwSeconds = (w1 >> 32) & 0xFFFFFF;
    } else if (dwFlags & QVXE_CHFLAG_TS_RECORDED_B) {
        oStamp.qwCounter = w1 & 0x00FFFFFFFFFFFFFFull;
    }
    if (dwFlags & QVXE_CHFLAG_TS_RECORDED_B)
        oStamp.dwExtraData = static_cast<uint32_t>(w1 >> 56);
    return oStamp;
}

uint32_t dwStampBytes(uint32_t dwType)
{
    return dwType == QVXE_TSTYPE_16BYTE ? 16 : dwType == QVXE_TSTYPE_8BYTE ? 8 : 0;
}

bool bSixteenByteCard(const ST_QVXE_CHINFO& roRec)
{
    static const wchar_t* const kFamilies[] = {L"Quaz", L"Quix", L"Quop", L"Quev"};
    for (const wchar_t* pwszFamily : kFamilies)
        if (std::wcsncmp(roRec.SourceName, pwszFamily, std::wcslen(pwszFamily)) == 0)
            return true;
    return false;
}

void vSetLength(ST_QVXE_TIMESTAMP& roRec, uint64_t qwLen)
{
    roRec.dwLenH = dwHighWord(qwLen);
    roRec.dwLenL = dwLowWord(qwLen);
}

}  // namespace

const ST_QVXE_CHINFO* QVXEFileVirt::poTimestampChannel(uint32_t* pdwCard) const
{
    *pdwCard = 0;
    for (const std::vector<ST_QVXE_CHINFO>* poList : {&m_oAChannels, &m_oDChannels}) {
        for (const ST_QVXE_CHINFO& roRec : *poList) {
            if (roRec.Flags & QVXE_CHFLAG_TS_CARD) {
                *pdwCard = roRec.CardIdx;
                return &roRec;
            }
        }
    }
    if (!m_oAChannels.empty())
        return &m_oAChannels[0];
    if (!m_oDChannels.empty())
        return &m_oDChannels[0];
    return nullptr;
}

uint32_t QVXEFileVirt::dwGetTimestampFormat(uint32_t dwCard, uint32_t dwCount, uint32_t* pdwType,
                                            uint32_t* pdwBytesPerStamp, uint32_t* pdwTotalBytes)
{
    const ST_QVXE_CHINFO* poRec = nullptr;
    const uint32_t dwA = dwFirstChannelIdx(dwCard, 0);
    const uint32_t dwD = dwFirstChannelIdx(dwCard, 1);
    if (!m_oAChannels.empty() && dwA < m_oAChannels.size())
        poRec = &m_oAChannels[dwA];
    else if (dwD < m_oDChannels.size())
        poRec = &m_oDChannels[dwD];
    const bool b16 = poRec && bSixteenByteCard(*poRec);
    if (pdwType)
        *pdwType = b16 ? QVXE_TSTYPE_16BYTE : QVXE_TSTYPE_8BYTE;
    if (pdwBytesPerStamp)
        *pdwBytesPerStamp = b16 ? 16 : 8;
    if (pdwTotalBytes)
        *pdwTotalBytes = dwCount * (b16 ? 16 : 8);
    return 0;
}

void QVXEFileVirt::vPackTimestamps(const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount,
                                   uint64_t* pqwOut, uint32_t dwType)
{
    for (uint32_t i = 0; i < dwCount; ++i) {
        const ST_QVXE_TIMESTAMP& roRec = poStamps[i];
        if (dwType == QVXE_TSTYPE_8BYTE) {
            pqwOut[i] = (uint64_t(roRec.dwExtraData) << 56) |
                        (uint64_t(roRec.dwStampH | roRec.dwSeconds) << 32) | roRec.dwStampL;
        } else if (dwType == QVXE_TSTYPE_16BYTE) {
            pqwOut[2 * i] = (uint64_t(roRec.dwSeconds) << 40) | (uint64_t(roRec.dwStampH) << 32) |
                            roRec.dwStampL;
            pqwOut[2 * i + 1] = roRec.dwExtraBits;
        }
    }
}

uint32_t QVXEFileVirt::dwReadTimeStamps(const ST_QVXE_BLOCKREQUEST*, uint32_t dwFirst,
                                        uint32_t dwCount, ST_QVXE_TIMESTAMP* poOut,
                                        uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    if (dwCount && !poOut)
        return QVXE_ERR_INVALID_REQUEST;
    std::memset(poOut, 0, sizeof(ST_QVXE_TIMESTAMP) * dwCount);
    uint32_t dwCard = 0;
    const ST_QVXE_CHINFO* poChannel = poTimestampChannel(&dwCard);
    if (!poChannel)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const ST_QVXE_CHINFO oChannel = *poChannel;
    const uint32_t dwFlags = oChannel.Flags;
    const uint32_t dwMode = dwFlags & QVXE_CHFLAG_MODE_MASK;
    const uint32_t dwFile = static_cast<uint32_t>(m_lFileId);

    // Finds and decodes stamp n, false when there is none.
    auto bStampAt = [&](uint64_t n, Stamp* poStamp) -> bool {
        QVXEBlockRawBase* poBlock = m_poTsCache->poFindBlockByPosition(dwFile, dwCard, n);
        bool bDelete = false;
        if (!poBlock && dwReadFileTS(dwCard, static_cast<uint32_t>(n), &poBlock, &bDelete) != 0)
            poBlock = nullptr;
        if (!poBlock)
            return false;
        bool bFound = false;
        {
            std::lock_guard<std::mutex> oGuard(poBlock->oMutex());
            const uint32_t dwType = poBlock->dwGetType();
            const uint32_t dwBytes = dwStampBytes(dwType);
            const uint64_t qwHave = dwBytes ? poBlock->qwGetHeldBytes() / dwBytes : 0;
            const uint64_t qwStart = poBlock->qwGetPosition();
            if (n >= qwStart && n - qwStart < qwHave && poBlock->pbData()) {
                *poStamp = oDecode(dwType, poBlock->pbData() + (n - qwStart) * dwBytes, dwFlags);
                bFound = true;
            }
        }
        vReleaseRawBlock(poBlock, bDelete);
        return bFound;
    };

    // Gates come in pairs of stamps (even opens, odd closes): the partners
    // of a first odd and a last even record lie outside the range asked for.
    Stamp oBefore, oAfter;
    bool bHaveBefore = false, bHaveAfter = false;
    if (dwMode == kModeGate && dwCount) {
        if (dwFirst & 1)
            bHaveBefore = bStampAt(dwFirst - 1, &oBefore);
        if (((uint64_t(dwFirst) + dwCount - 1) & 1) == 0)
            bHaveAfter = bStampAt(uint64_t(dwFirst) + dwCount, &oAfter);
    }

    const uint64_t qwSegment = qwJoinHL(oChannel.SegmentH, oChannel.SegmentL);
    const uint32_t dwAlign = oChannel.GateLengthAlignment;
    std::vector<uint64_t> oCounters(dwCount, 0);
    uint32_t dwFilled = 0;
    uint32_t dwResult = 0;
    while (dwFilled < dwCount) {
        const uint64_t n = uint64_t(dwFirst) + dwFilled;
        Stamp oStamp;
        if (!bStampAt(n, &oStamp)) {
            dwResult = QVXE_ERR_BLOCK_NOT_FOUND;
            break;
        }
        ST_QVXE_TIMESTAMP& roRec = poOut[dwFilled];
        roRec.dwStampH = dwHighWord(oStamp.qwCounter);
        roRec.dwStampL = dwLowWord(oStamp.qwCounter);
        roRec.dwExtraBits = oStamp.dwExtraBits;
        roRec.dwExtraData = oStamp.dwExtraData;
        oCounters[dwFilled] = oStamp.qwCounter;
        if (dwFlags & QVXE_CHFLAG_TS_REFCLOCK) {
            const uint32_t dwTime = m_poFileInfo->StoreTime;
            uint64_t E = uint64_t((dwTime >> 8) & 0xFF) * 60 + uint64_t(dwTime >> 16) * 3600 +
                         (dwTime & 0xFF) +
                         (oChannel.TSRefClock ? oStamp.qwSeconds / oChannel.TSRefClock : 0);
            roRec.dwTime = static_cast<uint32_t>((E / 3600) * 65536 + ((E % 3600) / 60) * 256 + E % 60);
            roRec.dwDate = m_poFileInfo->StoreDate;
            roRec.dwSeconds = static_cast<uint32_t>(oStamp.qwSeconds);
        }
        if (dwMode == 32 || dwMode == 64)
            vSetLength(roRec, n == 0 && m_qwFirstSegmentSamples ? m_qwFirstSegmentSamples : qwSegment);
        ++dwFilled;
    }

    if (dwMode == kModeGate) {
        auto vGate = [dwAlign](ST_QVXE_TIMESTAMP* poOpen, ST_QVXE_TIMESTAMP* poClose,
                               uint64_t qwOpen, uint64_t qwClose) {
            const uint64_t qwLen = qwClose - qwOpen;
            uint32_t dwFill = 0;
            if (dwAlign && qwLen % dwAlign)
                dwFill = static_cast<uint32_t>(dwAlign - qwLen % dwAlign);
            for (ST_QVXE_TIMESTAMP* poRec : {poOpen, poClose}) {
                if (!poRec)
                    continue;
                vSetLength(*poRec, qwLen);
                poRec->dwFill = dwFill;
            }
        };
        for (uint32_t i = 0; i < dwFilled; ++i) {
            const uint64_t n = uint64_t(dwFirst) + i;
            if ((n & 1) == 0) {
                if (i + 1 < dwFilled)
                    vGate(&poOut[i], &poOut[i + 1], oCounters[i], oCounters[i + 1]);
                else if (bHaveAfter && i + 1 == dwCount)
                    vGate(&poOut[i], nullptr, oCounters[i], oAfter.qwCounter);
            } else if (i == 0 && bHaveBefore) {
                vGate(nullptr, &poOut[0], oBefore.qwCounter, oCounters[0]);
            }
        }
    }
    if (pdwRead)
        *pdwRead = dwFilled;
    return dwResult;
}

uint32_t QVXEFileVirt::dwWriteTimeStamps(uint32_t dwCard, uint32_t dwFirst,
                                         const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount)
{
    if (dwCount && !poStamps)
        return QVXE_ERR_INVALID_REQUEST;
    if (!m_bInMemory)
        return dwWriteFileTS(dwCard, dwFirst, poStamps, dwCount);
    if (dwCount == 0)
        return 0;
    // An in-memory file keeps its stamps as timestamp blocks in the cache,
    // where its readers look for them.
    uint32_t dwType = 0, dwBytes = 0, dwTotal = 0;
    dwGetTimestampFormat(dwCard, dwCount, &dwType, &dwBytes, &dwTotal);
    QVXEBlockBase* poBlock = m_poTsCache->poGetFreeBlock(dwTotal, dwBytes, dwCount, m_lFileId);
    QVXEBlockRawBase* poRaw = poBlock ? poBlock->poAsRaw() : nullptr;
    if (!poRaw) {
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poTsCache->vUnlockBlock(poBlock, 1, true);
        }
        return QVXE_ERR_CACHE_FULL;
    }
    poRaw->vSetHeader(dwType, static_cast<uint32_t>(m_lFileId), dwCard, dwFirst);
    poRaw->vSetSamples(dwCount);
    vPackTimestamps(poStamps, dwCount, reinterpret_cast<uint64_t*>(poRaw->pbData()), dwType);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    poRaw->vKeepForOwner();
    return 0;
}
