// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData: save-as and save-cut. Every copy, export and conversion of the
// engine comes here: the destination's file record, cards and channel
// records are made from the source and the cut, then the destination pulls
// the data with QVXEFileVirt::dwWriteCut (qvxe_filevirt_cut.cpp).
#include <algorithm>
#include <cstring>
#include <vector>

#include "qvxe_cache.h"
#include "qvxe_data.h"
#include "qvxe_errortext.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_records.h"
#include "qvxe_replacejournal.h"

namespace {

constexpr uint32_t kCutWords = 45;
constexpr uint32_t kSelectionWords = 40;
constexpr uint32_t kCutInterpolated = 0x10000000;
constexpr uint32_t kCutSampleData = 0x1;
constexpr uint32_t kInterpolatedBlockLen = 0x8000;
// FileFlags that describe a file's own state (previews present, part of a
// split set, opened read-only), not its data: the destination sets its own.
constexpr uint32_t kOwnFileFlags = QVXE_FILEFLAG_PREVIEW | QVXE_FILEFLAG_SLOWPREVIEW |
                                   QVXE_FILEFLAG_SPLIT | QVXE_FILEFLAG_READONLY;

// Mode codes whose post-trigger count is not derived from the length.
bool bKeepsPost(uint32_t dwMode, bool bDigital)
{
    return dwMode == 1 || dwMode == 4 || dwMode == 32 || (dwMode == 64 && !bDigital);
}

// Length, trigger position and post-trigger count of one channel record
// after a cut from S of L samples (L all bits set: to the end). qwScale
// is the interpolation factor of an interpolated cut (else 1): positions
// and lengths of the destination count interpolated samples. 0x30006
// when the cut starts beyond the channel's end.
uint32_t dwAdjustRecord(ST_QVXE_CHINFO& roRec, uint64_t S, uint64_t L, uint64_t qwScale, bool bDigital)
{
    const uint64_t qwSourceLen = qwJoinHL(roRec.LenH, roRec.LenL) * qwScale;
    if (S > qwSourceLen) {
        if (bLog())
            vLogMessage(0, "%s - start of cut beyond end of channel\n", "dwSaveCut");
        return QVXE_ERR_INVALID_CUT;
    }
    uint64_t qwLen = qwSourceLen;
    if (L != ~uint64_t(0))
        qwLen = qwSourceLen - S < L ? qwSourceLen - S : L;
    else
        qwLen = qwSourceLen - S;
    vSet64(roRec.LenH, roRec.LenL, qwLen);

    const uint32_t dwMode = roRec.Flags & QVXE_CHFLAG_MODE_MASK;
    const uint64_t P = qwJoinHL(roRec.TrigPosH, roRec.TrigPosL) * (bDigital ? 1 : qwScale);
    if (S < P) {
        const uint64_t qwTrig = P - S;
        vSet64(roRec.TrigPosH, roRec.TrigPosL, qwTrig);
        if (!bKeepsPost(dwMode, bDigital))
            vSet64(roRec.PostH, roRec.PostL, qwLen > qwTrig ? qwLen - qwTrig : 0);
    } else {
        vSet64(roRec.TrigPosH, roRec.TrigPosL, 0);
        if (!bKeepsPost(dwMode, false))
            vSet64(roRec.PostH, roRec.PostL, S + qwLen - P);
    }
    if (!bDigital) {
        if (roRec.Flags & QVXE_CHFLAG_FREQUENCY) {
            if (roRec.Samplerate)
                roRec.XEnd = static_cast<double>(qwLen) * 1e10 / static_cast<double>(roRec.Samplerate) / 2;
        } else if (!(roRec.Flags & QVXE_CHFLAG_XAXIS2)) {
            roRec.Samplerate *= qwScale;
        }
    }
    return 0;
}

}  // namespace

bool QVXEData::bFindCopyFiles(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, const char* pszCaller,
                              const char* pszSourceMissing, FileRef* poSource, FileRef* poDest)
{
    *poSource = oFind(hSource);
    if (!*poSource) {
        if (bLog())
            vLogMessage(0, "%s - %s\n", pszCaller, pszSourceMissing);
        return false;
    }
    *poDest = oFind(hDest);
    if (!*poDest) {
        poSource->vReset();
        // Both copies name the destination's absence as the cut does.
        if (bLog())
            vLogMessage(0, "%s - destination file not found in list\n", "dwSaveCut");
        return false;
    }
    if (poDest->roJournal())
        poDest->roJournal()->vMarkCopyTarget();
    return true;
}

uint32_t QVXEData::dwSaveAs(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, uint32_t,
                            const uint32_t* pdwSelection)
{
    // Both stay open while the copy runs: a close of either waits for it.
    FileRef poSource, poDest;
    if (!bFindCopyFiles(hSource, hDest, "dwSaveAs", "file not found in list", &poSource, &poDest))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return dwSaveAsFiles(poSource.get(), poDest.get(), pdwSelection);
}

uint32_t QVXEData::dwSaveAsFiles(QVXEFileVirt* poSource, QVXEFileVirt* poDest,
                                 const uint32_t* pdwSelection)
{
    if (!poSource || !poDest)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    ST_QVXE_FILEINFO oInfo;
    uint32_t dwErr = poSource->dwGetFileInfo(&oInfo);
    if (dwErr)
        return dwErr;
    uint32_t adwCut[kCutWords] = {};
    if (pdwSelection) {
        std::memcpy(adwCut, pdwSelection, kSelectionWords * sizeof(uint32_t));
    } else {
        for (uint32_t a = 0; a < std::min<uint32_t>(oInfo.NumAChannels, QVXEFileVirt::kMaxAnalog); ++a)
            adwCut[a / 32] |= 1u << (a % 32);
        for (uint32_t d = 0; d < std::min<uint32_t>(oInfo.NumDChannels, QVXEFileVirt::kMaxDigital); ++d)
            adwCut[8 + d / 32] |= 1u << (d % 32);
    }
    adwCut[42] = 0xFFFFFFFFu;
    adwCut[43] = 0xFFFFFFFFu;
    adwCut[44] = lGetInterpolationFactor() >= 2 ? kCutInterpolated | kCutSampleData : kCutSampleData;
    dwErr = dwSaveCutFiles(poSource, poDest, adwCut);
    // The source ending before its nominal length is the normal end here.
    return dwErr == QVXE_ERR_BLOCK_NOT_FOUND ? 0 : dwErr;
}

uint32_t QVXEData::dwSaveCut(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, const uint32_t* pdwCut)
{
    FileRef poSource, poDest;
    if (!bFindCopyFiles(hSource, hDest, "dwSaveCut", "source file not found in list", &poSource, &poDest))
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return dwSaveCutFiles(poSource.get(), poDest.get(), pdwCut);
}

uint32_t QVXEData::dwSaveCutFiles(QVXEFileVirt* poSource, QVXEFileVirt* poDest, const uint32_t* pdwCut)
{
    if (!poSource || !poDest)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (!pdwCut || poSource == poDest)
        return QVXE_ERR_INVALID_REQUEST;

    // Digital bits riding in the source's analog samples stay there.
    uint32_t dwType = 0;
    uint32_t dwErr = poSource->dwGetFirstRawDataType(&dwType);
    if (dwErr)
        return dwErr;
    if (dwType & QVXE_RAW_DIGINANALOG)
        poDest->vSetFileOptions(poDest->dwGetFileOptions() | 0x100);
    else if (dwType & QVXE_RAW_DIG3)
        poDest->vSetFileOptions(poDest->dwGetFileOptions() | 0x200);

    const uint32_t* pdwAMask = pdwCut;
    const uint32_t* pdwDMask = pdwCut + 8;
    const uint32_t A = dwPopCount(pdwAMask, 8);
    const uint32_t D = dwPopCount(pdwDMask, 32);
    ST_QVXE_FILEINFO oInfo;
    if ((dwErr = poSource->dwGetFileInfo(&oInfo)) != 0)
        return dwErr;
    const bool bInterpolated = (pdwCut[44] & kCutInterpolated) != 0;
    const uint64_t S = qwJoinHL(pdwCut[40], pdwCut[41]);
    const uint64_t L = qwJoinHL(pdwCut[42], pdwCut[43]);
    // Records are scaled only when the copy really reads interpolated data.
    const uint64_t F = bInterpolated ? static_cast<uint64_t>(std::max<int32_t>(1, lGetInterpolationFactor())) : 1;

    std::vector<ST_QVXE_CHINFO> oA, oD;
    oA.reserve(A);
    oD.reserve(D);
    for (uint32_t a = 0; a < QVXEFileVirt::kMaxAnalog && oA.size() < A; ++a) {
        if (!((pdwAMask[a / 32] >> (a % 32)) & 1))
            continue;
        ST_QVXE_CHINFO oRec;
        if ((dwErr = poSource->dwGetChannelInfo(a, 0, &oRec)) != 0)
            return dwErr;
        if ((dwErr = dwAdjustRecord(oRec, S, L, F, false)) != 0)
            return dwErr;
        oA.push_back(oRec);
    }
    for (uint32_t d = 0; d < QVXEFileVirt::kMaxDigital && oD.size() < D; ++d) {
        if (!((pdwDMask[d / 32] >> (d % 32)) & 1))
            continue;
        ST_QVXE_CHINFO oRec;
        if ((dwErr = poSource->dwGetChannelInfo(d, 1, &oRec)) != 0)
            return dwErr;
        if ((dwErr = dwAdjustRecord(oRec, S, L, 1, true)) != 0)
            return dwErr;
        oD.push_back(oRec);
    }

    ST_QVXE_FILEINFO oDestInfo = oInfo;
    oDestInfo.NumAChannels = A;
    oDestInfo.NumDChannels = D;
    oDestInfo.FileFlags &= ~kOwnFileFlags;
    oDestInfo.DataSize = 0;  // the destination counts its own data
    if (bInterpolated)
        oDestInfo.BlockLen = kInterpolatedBlockLen;

    // Destination cards: as many channels per card as the source's cards
    // have when they all agree, else up to 16 analog / 64 digital.
    uint32_t g = 16, h = 64;
    const uint32_t dwSourceCards = poSource->dwGetNumCards();
    if (dwSourceCards > 0) {
        const uint32_t g0 = poSource->dwGetCardChannelCount(0, 0);
        const uint32_t h0 = poSource->dwGetCardChannelCount(0, 1);
        bool bSame = true;
        for (uint32_t c = 1; c < dwSourceCards; ++c)
            bSame = bSame && poSource->dwGetCardChannelCount(c, 0) == g0 &&
                    poSource->dwGetCardChannelCount(c, 1) == h0;
        // A card count of 0 of one kind cannot size the other kind's cards.
        if (bSame) {
            g = g0 ? g0 : g;
            h = h0 ? h0 : h;
        }
    }
    struct DestCard {
        uint32_t dwFirstA, dwNumA, dwFirstD, dwNumD;
    };
    // Digital channels that the source keeps on cards without analog
    // channels (a digital card beside a digitizer) keep cards of their own:
    // riding in the analog samples they would need spare bits that 8- and
    // 16-bit samples do not have.
    bool bOwnDigitalCards = A > 0 && D > 0;
    for (const ST_QVXE_CHINFO& roRec : oD)
        bOwnDigitalCards = bOwnDigitalCards && roRec.CardIdx < dwSourceCards &&
                           poSource->dwGetCardChannelCount(roRec.CardIdx, 0) == 0;
    std::vector<DestCard> oCards;
    if (A > 0 || D <= h) {
        const uint64_t M = A > g ? (uint64_t(A) + g - 1) / g : 1;
        const uint64_t N = bOwnDigitalCards ? (uint64_t(D) + h - 1) / h : 0;
        if (M + N > QVXEFileVirt::kMaxCards) {
            if (bLog())
                vLogMessage(0, "%s - cut needs more than 16 cards\n", "dwSaveCut");
            return QVXE_ERR_CHANNEL_COUNT;
        }
        const uint32_t dwFirstCardD = bOwnDigitalCards ? 0 : D;
        for (uint32_t k = 0; k < M; ++k) {
            const uint32_t dwFirst = k * g;
            oCards.push_back(
                DestCard{dwFirst, A > g ? std::min(g, A - dwFirst) : A, 0, k == 0 ? dwFirstCardD : 0});
        }
        for (uint32_t k = 0; k < N; ++k)
            oCards.push_back(DestCard{0, 0, k * h, std::min(h, D - k * h)});
        for (uint32_t n = 0; n < oA.size(); ++n)
            oA[n].CardIdx = A > g ? n / g : 0;
        for (uint32_t n = 0; n < oD.size(); ++n)
            oD[n].CardIdx = bOwnDigitalCards ? static_cast<uint32_t>(M) + n / h : 0;
    } else {
        const uint64_t M = (uint64_t(D) + h - 1) / h;
        if (M > QVXEFileVirt::kMaxCards) {
            if (bLog())
                vLogMessage(0, "%s - cut needs more than 16 cards\n", "dwSaveCut");
            return QVXE_ERR_CHANNEL_COUNT;
        }
        for (uint32_t k = 0; k < M; ++k)
            oCards.push_back(DestCard{0, 0, k * h, std::min(h, D - k * h)});
        for (uint32_t n = 0; n < oD.size(); ++n)
            oD[n].CardIdx = n / h;
    }

    dwErr = poDest->dwPrepareFile(true, &oDestInfo, static_cast<uint32_t>(oCards.size()));
    for (uint32_t k = 0; dwErr == 0 && k < oCards.size(); ++k) {
        const DestCard& roCard = oCards[k];
        dwErr = poDest->dwPrepareChannels(k, roCard.dwNumA, roCard.dwNumA ? &oA[roCard.dwFirstA] : nullptr,
                                          roCard.dwNumD, roCard.dwNumD ? &oD[roCard.dwFirstD] : nullptr);
    }
    if (dwErr) {
        poDest->dwClose(true);
        return dwErr;
    }

    // The copy's stamps and slow data go through caches that only a run
    // sets up otherwise.
    for (uint32_t n = 1; n <= 2; ++n) {
        QVXECache* poCache = poGetCache(n == 1 ? QVXECacheId::Timestamp : QVXECacheId::Slow);
        if (!poCache->bIsConfigured())
            poCache->dwSetup(qwGetRawCacheSetting(n), QVXECache::kElemRaw);
    }
    vConfigureRawCache();

    dwErr = poDest->dwWriteCut(poSource, pdwCut);
    if (dwErr == QVXE_ERR_ABORTED) {
        // An aborted copy leaves nothing behind on disk.
        poDest->dwClose(true);
        poDest->dwDeleteFiles();
    }
    return dwErr;
}
