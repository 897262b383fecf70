// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_preview_set.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_masks.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_records.h"

QVXEFilePreviews::QVXEFilePreviews(QVXEFileVirt* poFile, Owner* poOwner, QVXEFileHost* poHost)
    : m_poFile(poFile), m_poOwner(poOwner), m_poHost(poHost)
{
}

QVXEFilePreviews::~QVXEFilePreviews()
{
    dwStopPreview();
    std::lock_guard<std::mutex> oGuard(m_oResultMutex);
    for (Result& roResult : m_oResults)
        vFreeRegions(roResult.oRegions);
    m_oResults.clear();
}

void QVXEFilePreviews::vFreeRegions(std::vector<int16_t*>& roRegions)
{
    for (int16_t* pn : roRegions)
        vFreeMem(pn, kQvxePreviewArrayBytes);
    roRegions.clear();
}

// ---- channels of a card ----

std::vector<uint32_t> QVXEFilePreviews::oCardAnalogChannels(uint32_t dwCard)
{
    // The card of every channel through the file's own card look-up, one
    // channel at a time: exact whatever order the channels were added in.
    std::vector<uint32_t> oChannels;
    ST_QVXE_FILEINFO oInfo;
    if (m_poFile->dwGetFileInfo(&oInfo) != 0)
        return oChannels;
    const uint32_t dwCount = std::min<uint32_t>(oInfo.NumAChannels, QVXEFileVirt::kMaxAnalog);
    ST_QVXE_BLOCKREQUEST oRequest;
    std::memset(&oRequest, 0, sizeof(oRequest));
    for (uint32_t a = 0; a < dwCount; ++a) {
        oRequest.adwAMask[a / 32] = 1u << (a % 32);
        if (m_poFile->dwFindFirstCard(&oRequest) == dwCard)
            oChannels.push_back(a);
        oRequest.adwAMask[a / 32] = 0;
    }
    return oChannels;
}

void QVXEFilePreviews::vGetCardAnalogMask(uint32_t dwCard, uint32_t* padwMask)
{
    std::memset(padwMask, 0, 8 * sizeof(uint32_t));
    for (uint32_t a : oCardAnalogChannels(dwCard))
        padwMask[a / 32] |= 1u << (a % 32);
}

uint32_t QVXEFilePreviews::dwCardMaxADC(uint32_t dwCard)
{
    const std::vector<uint32_t> oChannels = oCardAnalogChannels(dwCard);
    ST_QVXE_CHINFO oRecord;
    if (oChannels.empty() || !m_poOwner->bGetAnalogRecord(oChannels.front(), &oRecord))
        return 0;
    return oRecord.MaxADCValue;
}

// ---- workers ----

QVXEFilePreviews::WorkerPtr QVXEFilePreviews::poNewWorker(uint32_t dwCard, uint32_t dwKind,
                                                          uint64_t qwLength, uint32_t dwMaxADC,
                                                          uint32_t dwChannels)
{
    WorkerPtr poWorker;
    try {
        poWorker = std::make_shared<QVXEFileThreadPreviewData>(m_poFile, dwCard, dwKind, dwMaxADC,
                                                               qwLength);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (dwChannels && poWorker->dwPresetChannelCount(dwChannels) != 0)
        return nullptr;
    if (!poWorker->bStart()) {
        if (bLog())
            vLogMessage(0, "QVXEFilePreviews - preview thread of card %u not started\n", dwCard);
        return nullptr;
    }
    return poWorker;
}

uint32_t QVXEFilePreviews::dwCountDataWorkersLocked() const
{
    uint32_t dwCount = 0;
    for (const WorkerPtr& roWorker : m_aoData)
        dwCount += roWorker ? 1 : 0;
    return dwCount;
}

void QVXEFilePreviews::vStartPreviewThread(uint32_t dwCard, uint64_t qwLength, uint32_t dwMaxADCValue,
                                           uint32_t dwChannels)
{
    if (dwCard >= m_aoData.size() || qwLength == 0)
        return;
    if (WorkerPtr poOld = poGetWorker(dwCard, 0)) {
        // A card that gained channels previews all of them.
        if (dwChannels && poOld->dwGetChannelCount() != dwChannels)
            poOld->dwSetChannelCount(dwChannels);
        return;
    }
    // Made outside the list mutex, which is only ever held to look at or
    // change the lists: workers are called without it.
    WorkerPtr poNew = poNewWorker(dwCard, 0, qwLength, dwMaxADCValue, dwChannels);
    if (!poNew)
        return;
    uint32_t dwCount;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        if (!m_aoData[dwCard])
            m_aoData[dwCard] = poNew;
        else
            poNew.reset();
        dwCount = dwCountDataWorkersLocked();
    }
    m_poOwner->vSetDataPreviewWorkers(dwCount);
}

std::shared_ptr<QVXEFileThreadPreviewData> QVXEFilePreviews::poGetWorker(uint32_t dwCard,
                                                                         uint32_t dwKind)
{
    if (dwCard >= m_aoData.size())
        return nullptr;
    std::lock_guard<std::mutex> oGuard(m_oListMutex);
    return dwKind == 0 ? m_aoData[dwCard] : m_aoSlow[dwCard];
}

uint32_t QVXEFilePreviews::dwStopPreview()
{
    std::array<WorkerPtr, 16> aoData, aoSlow;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        aoData.swap(m_aoData);
        aoSlow.swap(m_aoSlow);
    }
    m_poOwner->vSetDataPreviewWorkers(0);
    // Joined outside the list mutex: a worker finishing right now reports
    // to the file, which must be able to reach the lists meanwhile.
    for (WorkerPtr& roWorker : aoData)
        if (roWorker)
            roWorker->vStop();
    for (WorkerPtr& roWorker : aoSlow)
        if (roWorker)
            roWorker->vStop();
    return 0;
}

void QVXEFilePreviews::vSettleForClose()
{
    std::array<WorkerPtr, 16> aoData;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        aoData = m_aoData;
    }
    uint32_t dwDone = 0;
    for (WorkerPtr& roWorker : aoData) {
        if (!roWorker)
            continue;
        roWorker->vWaitIdle();
        dwDone += roWorker->bIsDone() ? 1 : 0;
    }
    m_poOwner->vSetDataPreviewWorkers(dwDone);
}

// ---- feeding ----

uint32_t QVXEFilePreviews::dwFeedRawBlock(QVXEBlockRawBase* poBlock)
{
    const QVXEPreviewSettings oSet = m_poHost->oGetPreviewSettings();
    const uint32_t dwType = poBlock->dwGetType();
    // Split recordings and bypassed blocks carry no preview.
    if (!oSet.bCalculatePreviewData || dwRawKind(dwType) != QVXE_BLOCKKIND_DATA ||
        (dwType & 0x100000) || oSet.dSplitSizeMB != 0 || oSet.dSplitSizeSamples != 0 ||
        oSet.bBypassCache)
        return 0;
    WorkerPtr poWorker = poGetWorker(poBlock->dwGetCardIdx(), 0);
    if (!poWorker || poWorker->bIsDone())
        return 0;
    // The caller holds the block's mutex: the worker takes the type word
    // of the first block itself.
    const bool bFirst = poBlock->qwGetPosition() == 0;
    if (bFirst)
        m_poOwner->vSetPreviewFileFlags(QVXE_FILEFLAG_PREVIEW);
    // The preview may hold at most a quarter of the block's cache: beyond
    // that it skips to the newest blocks rather than fill the cache the
    // acquisition needs.
    const QVXECache* poCache = poBlock->poGetCache();
    const uint64_t qwDropAbove = poCache ? std::max<uint64_t>(poCache->qwGetCapacity() / 4, 1) : 0;
    poBlock->vLock();
    poWorker->bQueueBlock(poBlock, false, nullptr, 0, bFirst, qwDropAbove);
    return 0;
}

void QVXEFilePreviews::vFeedWrite(const ST_QVXE_BLOCKREQUEST& roRequest,
                                  const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples)
{
    if (dwSamples == 0)
        return;
    const uint64_t qwPos = qwJoinHL(roRequest.dwPosH, roRequest.dwPosL);
    const uint32_t dwCards = std::min(m_poFile->dwGetNumCards(), QVXEFileVirt::kMaxCards);
    for (uint32_t c = 0; c < dwCards; ++c) {
        WorkerPtr poWorker = poGetWorker(c, 0);
        if (!poWorker)
            continue;
        // The card's requested channels: their column in the write's arrays
        // (rank among all requested channels) and their preview channel
        // (rank among the card's channels).
        const std::vector<uint32_t> oChannels = oCardAnalogChannels(c);
        std::vector<uint32_t> oColumns, oPreview;
        for (uint32_t k = 0; k < oChannels.size(); ++k) {
            const uint32_t a = oChannels[k];
            if (!bBit(roRequest.adwAMask, a))
                continue;
            uint32_t dwRank = 0;
            for (uint32_t b = 0; b < a; ++b)
                dwRank += bBit(roRequest.adwAMask, b) ? 1 : 0;
            oColumns.push_back(dwRank);
            oPreview.push_back(k);
        }
        if (oColumns.empty())
            continue;
        bool bDirect = poWorker->bIsDone() || poWorker->bIsDirectMode();
        if (bDirect) {
            ST_QVXE_CHINFO oLast;
            const bool b8Bit =
                m_poOwner->bGetAnalogRecord(oChannels.back(), &oLast) && oLast.Resolution == 8;
            const size_t nCols = oColumns.size();
            std::vector<int16_t> oLines16;
            std::vector<int8_t> oLines8;
            if (b8Bit)
                oLines8.resize(nCols * dwSamples);
            else
                oLines16.resize(nCols * dwSamples);
            for (size_t j = 0; j < nCols; ++j) {
                const int16_t* pnSrc = static_cast<const int16_t*>(roData.apvAData[oColumns[j]]);
                for (uint32_t i = 0; i < dwSamples; ++i) {
                    if (b8Bit)
                        oLines8[i * nCols + j] = static_cast<int8_t>(pnSrc[i]);
                    else
                        oLines16[i * nCols + j] = pnSrc[i];
                }
            }
            poWorker->vDirectUpdate(qwPos, b8Bit ? static_cast<const void*>(oLines8.data())
                                                 : static_cast<const void*>(oLines16.data()),
                                    dwSamples, static_cast<uint32_t>(nCols), b8Bit, oPreview.data());
            continue;
        }
        // An unfinished preview counts every position once, so it takes
        // writes of all of the card's channels only.
        if (oColumns.size() != oChannels.size()) {
            if (lGetDebugLevel() == 0)
                vLogMessage(0, "QVXEFilePreviews - write of some channels of card %u not previewed\n",
                            c);
            continue;
        }
        uint32_t dwType = 0, dwLine = 0, dwTotal = 0;
        if (m_poFile->dwCalcRawDataType(c, &roRequest, &roData, dwSamples, &dwType, &dwLine,
                                        &dwTotal) != 0 ||
            dwTotal == 0)
            continue;
        // The block the format has just written these samples into, when
        // it is of this layout, is previewed itself.
        if (QVXEBlockRawBase* poFresh = m_poFile->poTakeFreshRaw(c, qwPos, dwSamples, dwType)) {
            if (qwPos == 0) {
                poWorker->dwSetRawDataType(dwType);
                m_poOwner->vSetPreviewFileFlags(QVXE_FILEFLAG_PREVIEW);
            }
            poWorker->bTakeOrQueueBlock(poFresh);
            continue;
        }
        QVXEBlockRaw* poBlock = nullptr;
        try {
            poBlock = new QVXEBlockRaw(nullptr, dwTotal, dwLine, m_poFile->lGetFileId());
        } catch (const std::exception&) {
            if (bLog())
                vLogMessage(0, "QVXEFilePreviews - no memory for the preview of a write\n");
            return;
        }
        if (m_poFile->dwReMuxDataBlock(c, &roRequest, &roData, dwSamples, poBlock->pbData(), dwType,
                                       dwTotal) != 0) {
            delete poBlock;
            continue;
        }
        poBlock->vSetHeader(dwType, static_cast<uint32_t>(m_poFile->lGetFileId()), c, qwPos);
        poBlock->vSetSamples(dwSamples);
        poBlock->vSetValid(true);
        if (qwPos == 0) {
            poWorker->dwSetRawDataType(dwType);
            m_poOwner->vSetPreviewFileFlags(QVXE_FILEFLAG_PREVIEW);
        }
        poWorker->bQueueBlock(poBlock, true);
    }
}

// ---- start, progress ----

uint32_t QVXEFilePreviews::dwStartPreview(uint32_t dwKind)
{
    if (dwKind > 1)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwCards = std::min(m_poFile->dwGetNumCards(), QVXEFileVirt::kMaxCards);
    bool bAnyData = false;
    for (uint32_t c = 0; c < dwCards; ++c)
        bAnyData = bAnyData || m_poFile->qwGetWritePosition(c, dwKind) != 0;
    if (!bAnyData)
        return QVXE_ERR_FILE_NO_DATA;
    for (uint32_t c = 0; c < dwCards; ++c) {
        if (WorkerPtr poOld = poGetWorker(c, dwKind)) {
            poOld->vSetKind(dwKind);
            continue;
        }
        const uint64_t qwLength = m_poFile->qwGetWritePosition(c, dwKind);
        const uint32_t dwChannels = static_cast<uint32_t>(oCardAnalogChannels(c).size());
        if (qwLength == 0 || dwChannels == 0)
            continue;
        WorkerPtr poNew = poNewWorker(c, dwKind, qwLength, dwCardMaxADC(c), dwChannels);
        if (!poNew)
            continue;
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        std::array<WorkerPtr, 16>& roList = dwKind == 0 ? m_aoData : m_aoSlow;
        if (!roList[c])
            roList[c] = poNew;
    }
    {
        uint32_t dwCount;
        {
            std::lock_guard<std::mutex> oGuard(m_oListMutex);
            dwCount = dwCountDataWorkersLocked();
        }
        m_poOwner->vSetDataPreviewWorkers(dwCount);
    }
    m_poOwner->vSetPreviewFileFlags(dwKind == 0 ? QVXE_FILEFLAG_PREVIEW : QVXE_FILEFLAG_SLOWPREVIEW);
    if (m_poFileWorker)
        m_poFileWorker->dwSetState(dwKind == 0 ? QVXEFileThreadVirt::kRefillData
                                               : QVXEFileThreadVirt::kRefillSlow);
    return 0;
}

uint32_t QVXEFilePreviews::dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind)
{
    std::array<WorkerPtr, 16> aoList;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        aoList = dwKind == 0 ? m_aoData : m_aoSlow;
    }
    uint64_t qwSum = 0;
    uint32_t dwWorkers = 0;
    for (const WorkerPtr& roWorker : aoList) {
        if (!roWorker)
            continue;
        ++dwWorkers;
        const uint64_t qwLength = roWorker->qwGetLength();
        if (!qwLength)
            continue;
        uint64_t qwPart = std::min<uint64_t>(roWorker->qwGetConsumed(), qwLength) * 100000 / qwLength;
        // Every sample is counted before the finished arrays are handed to
        // the file: complete means readable, so a caller that waits for it
        // and then reads the preview never finds it unfinished.
        if (qwPart >= 100000 && !roWorker->bIsDone())
            qwPart = 99999;
        qwSum += qwPart;
    }
    if (dwWorkers && pdwValue)
        *pdwValue = static_cast<uint32_t>(qwSum / dwWorkers);
    return 0;
}

uint32_t QVXEFilePreviews::dwGetPreviewBusy(uint32_t* pdwValue)
{
    std::array<WorkerPtr, 16> aoData;
    {
        std::lock_guard<std::mutex> oGuard(m_oListMutex);
        aoData = m_aoData;
    }
    uint32_t dwBusy = 0;
    for (const WorkerPtr& roWorker : aoData)
        if (roWorker && !roWorker->bIsStopped() && !roWorker->bIsDone())
            dwBusy = 1;
    if (pdwValue)
        *pdwValue = dwBusy;
    return 0;
}

// ---- results ----

uint32_t QVXEFilePreviews::dwCheckPreviewWrite(const ST_QVXE_BLOCKREQUEST* poRequest,
                                               const ST_QVXE_BLOCKRESULT* poPreview, uint32_t dwNumA,
                                               uint32_t* pdwSelected)
{
    *pdwSelected = 0;
    if (!poRequest || !poPreview)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwSelected = dwPopCount(poRequest->adwAMask, 8);
    if (dwSelected > dwNumA)
        return QVXE_ERR_INVALID_REQUEST;
    for (uint32_t k = 0; k < dwSelected; ++k)
        if (!poPreview->apvAData[k] || !poPreview->apvAData2[k])
            return QVXE_ERR_INVALID_REQUEST;
    *pdwSelected = dwSelected;
    return 0;
}

QVXEFilePreviews::ResultBuilder::ResultBuilder()
{
    std::memset(&m_oResult, 0, sizeof(m_oResult));
    m_oResult.lSampleType = QVXE_SAMPLES_INT16;
}

QVXEFilePreviews::ResultBuilder::~ResultBuilder() { vFreeRegions(m_oRegions); }

std::pair<int16_t*, int16_t*> QVXEFilePreviews::ResultBuilder::oAddChannel()
{
    auto* pnMin = static_cast<int16_t*>(pvAllocMem(kQvxePreviewArrayBytes));
    auto* pnMax = static_cast<int16_t*>(pvAllocMem(kQvxePreviewArrayBytes));
    // Each array made is freed with the rest, also when its partner failed.
    if (pnMin)
        m_oRegions.push_back(pnMin);
    if (pnMax)
        m_oRegions.push_back(pnMax);
    if (!pnMin || !pnMax)
        return {nullptr, nullptr};
    m_oResult.apvAData[m_dwSlot] = pnMin;
    m_oResult.apvAData2[m_dwSlot] = pnMax;
    ++m_dwSlot;
    return {pnMin, pnMax};
}

void QVXEFilePreviews::ResultBuilder::vHandOut(QVXEFilePreviews& roPreviews, ST_QVXE_BLOCKRESULT* poResult)
{
    roPreviews.vHandOut(std::move(m_oRegions), m_oResult);
    m_oRegions.clear();
    std::memcpy(poResult, &m_oResult, sizeof(m_oResult));
}

void QVXEFilePreviews::vHandOut(std::vector<int16_t*> oRegions, ST_QVXE_BLOCKRESULT& roResult)
{
    std::lock_guard<std::mutex> oGuard(m_oResultMutex);
    roResult.dwBlockId = m_dwNextId++;
    if (m_dwNextId == 0)
        m_dwNextId = 1;
    m_oResults.push_back(Result{roResult.dwBlockId, std::move(oRegions)});
}

uint32_t QVXEFilePreviews::dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                             ST_QVXE_BLOCKRESULT* poResult)
{
    if (!poRequest || !poResult)
        return QVXE_ERR_INVALID_REQUEST;
    const uint32_t dwReqKind = poRequest->dwType & QVXE_REQ_KIND_MASK;
    if (dwReqKind != QVXE_REQ_DATA && dwReqKind != QVXE_REQ_SLOW)
        return QVXE_ERR_INVALID_REQUEST;
    ST_QVXE_FILEINFO oInfo;
    if (m_poFile->dwGetFileInfo(&oInfo) != 0)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint32_t dwRequested = 0;
    for (uint32_t a = 0; a < QVXEFileVirt::kMaxAnalog; ++a) {
        if (!bBit(poRequest->adwAMask, a))
            continue;
        ++dwRequested;
        if (a >= oInfo.NumAChannels)
            return QVXE_ERR_INVALID_REQUEST;
    }
    if (dwRequested == 0 || dwRequested > oInfo.NumAChannels)
        return QVXE_ERR_INVALID_REQUEST;

    ResultBuilder oResult;
    uint32_t dwErr = 0;
    const uint32_t dwCards = std::min(m_poFile->dwGetNumCards(), QVXEFileVirt::kMaxCards);
    for (uint32_t c = 0; c < dwCards && !dwErr; ++c) {
        const std::vector<uint32_t> oChannels = oCardAnalogChannels(c);
        bool bMeets = false;
        for (uint32_t a : oChannels)
            bMeets = bMeets || bBit(poRequest->adwAMask, a);
        if (!bMeets)
            continue;
        WorkerPtr poWorker = poGetWorker(c, dwReqKind == QVXE_REQ_DATA ? 0 : 1);
        if (!poWorker || !poWorker->bIsDone()) {
            dwErr = QVXE_ERR_INVALID_CUT;
            break;
        }
        for (uint32_t k = 0; k < oChannels.size(); ++k) {
            if (!bBit(poRequest->adwAMask, oChannels[k]))
                continue;
            const auto [pnMin, pnMax] = oResult.oAddChannel();
            if (!pnMin) {
                dwErr = QVXE_ERR_OUT_OF_MEMORY;
                break;
            }
            // A preview restarted meanwhile (a direct update) is not complete.
            if (!poWorker->bCopyArrays(k, pnMin, pnMax)) {
                dwErr = QVXE_ERR_INVALID_CUT;
                break;
            }
        }
    }
    if (dwErr)
        return dwErr;
    oResult.vHandOut(*this, poResult);
    return 0;
}

uint32_t QVXEFilePreviews::dwFreePreviewBlock(uint32_t dwId)
{
    std::lock_guard<std::mutex> oGuard(m_oResultMutex);
    for (auto it = m_oResults.begin(); it != m_oResults.end(); ++it) {
        if (it->dwId != dwId)
            continue;
        vFreeRegions(it->oRegions);
        m_oResults.erase(it);
        return 0;
    }
    return QVXE_ERR_BLOCK_NOT_FOUND;
}

size_t QVXEFilePreviews::nOpenResults() const
{
    std::lock_guard<std::mutex> oGuard(m_oResultMutex);
    return m_oResults.size();
}
