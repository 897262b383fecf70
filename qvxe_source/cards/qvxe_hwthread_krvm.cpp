// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEHwThreadKrvm: preparation, DMA start, the acquisition loop with its
// stop sequence, and the bypass ring. The replay loop, the start barrier
// and the calibration are in the second half of this file.
#include "qvxe_hwthread_krvm.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_records.h"
#include "qvxe_regnames.h"

namespace {

// The longest a driver wait blocks, in ms: the loops see a request within it.
constexpr int32_t kDriverTimeoutMs = 250;
// Before a replay starts, the card has this long to take the pre-filled
// buffer while it takes nothing more; then the start goes ahead.
constexpr auto kPrefillStall = std::chrono::milliseconds(2000);

// The start barrier of the output cards of a replay, process-wide.
std::mutex g_oBarrierMutex;
std::condition_variable g_oBarrierCond;
int32_t g_lPreparedOutputs = 0;
int32_t g_lWaitingOutputs = 0;
uint64_t g_qwBarrierGeneration = 0;  // bumped whenever the barrier opens
std::atomic<bool> g_bGroupStarted{false};

bool bLogs()
{
    return lGetDebugLevel() <= 3;
}

bool bIsReplayStd(uint32_t dwMode)
{
    return dwMode == KRV_REP_STD_SINGLE || dwMode == KRV_REP_STD_MULTI || dwMode == KRV_REP_STD_GATE ||
           dwMode == KRV_REP_STD_CONTINUOUS || dwMode == KRV_REP_STD_SINGLERESTART;
}

bool bIsReplayFifo(uint32_t dwMode)
{
    return dwMode == KRV_REP_FIFO_SINGLE || dwMode == KRV_REP_FIFO_MULTI || dwMode == KRV_REP_FIFO_GATE;
}

}  // namespace

// ---- bypass ring ----

struct QVXEKrvmDmaRing::Ticket final : QVXEDmaBufferOwner {
    QVXEKrvmDmaRing* poRing = nullptr;
    uint64_t qwBytes = 0;
    bool bFreed = false;
    uint32_t dwReturnDMABytes(uint64_t) override { return poRing->dwFree(this); }
};

QVXEKrvmDmaRing::QVXEKrvmDmaRing(std::function<void(uint64_t)> fnRelease) : m_fnRelease(std::move(fnRelease))
{}

QVXEKrvmDmaRing::~QVXEKrvmDmaRing() = default;

QVXEDmaBufferOwner* QVXEKrvmDmaRing::poAdd(uint64_t qwBytes)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_oTickets.emplace_back(new Ticket());
    Ticket* po = m_oTickets.back().get();
    po->poRing = this;
    po->qwBytes = qwBytes;
    m_qwOutstanding += qwBytes;
    return po;
}

uint32_t QVXEKrvmDmaRing::dwFree(Ticket* poTicket)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    poTicket->bFreed = true;
    // Only the space in front of the oldest block still held goes back: the
    // driver counts returned bytes from its read position on.
    uint64_t qwRelease = 0;
    while (!m_oTickets.empty() && m_oTickets.front()->bFreed) {
        qwRelease += m_oTickets.front()->qwBytes;
        m_oTickets.pop_front();  // may be poTicket itself; it is not touched again
    }
    m_qwOutstanding -= qwRelease;
    if (qwRelease != 0 && m_bLive && m_fnRelease)
        m_fnRelease(qwRelease);  // under the mutex: releases reach the driver in ring order
    return 0;
}

uint64_t QVXEKrvmDmaRing::qwOutstanding()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_qwOutstanding;
}

bool QVXEKrvmDmaRing::bEmpty()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_oTickets.empty();
}

void QVXEKrvmDmaRing::vRetire()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_bLive = false;
}

// ---- construction ----

QVXEHwThreadKrvm::QVXEHwThreadKrvm(CKrvmHardware* poCard) : m_poKrvm(poCard) {}

QVXEHwThreadKrvm::~QVXEHwThreadKrvm()
{
    // The body must have ended before the buffers go.
    vRequestExit();
    vLeaveBarrier();
    // Blocks of the bypass path that a file still holds call back into
    // their ring when they are destroyed: such rings are left alive (and
    // give nothing more to the driver) rather than freed under them.
    if (m_poRing)
        m_vpoRetiredRings.push_back(std::move(m_poRing));
    for (std::unique_ptr<QVXEKrvmDmaRing>& roRing : m_vpoRetiredRings) {
        roRing->vRetire();
        if (!roRing->bEmpty()) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadKrvm - DMA blocks still held at the end, buffer kept\n");
            roRing.release();
            m_pvData = nullptr;  // the held blocks point into it
        }
    }
    vFreeBuffers();
}

void QVXEHwThreadKrvm::vFreeBuffers()
{
    if (m_pvData != nullptr && !m_bDataIsDriver)
        vFreeMem(m_pvData, m_qwDataLen);
    m_pvData = nullptr;
    m_qwDataLen = 0;
    vFreeMem(m_pvTs, m_qwTsLen);
    m_pvTs = nullptr;
    m_qwTsLen = 0;
    vFreeMem(m_pvAba, m_qwAbaLen);
    m_pvAba = nullptr;
    m_qwAbaLen = 0;
}

int32_t QVXEHwThreadKrvm::lGetPreparedOutputCards()
{
    std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
    return g_lPreparedOutputs;
}

// ---- helpers ----

uint32_t QVXEHwThreadKrvm::dwDrvCmd(uint32_t dwCommand)
{
    return krvm_dwSetParam_i32(m_poKrvm->m_hCard, KRV_DRVCMD, static_cast<int32_t>(dwCommand));
}

int64_t QVXEHwThreadKrvm::llRead64(uint32_t dwRegister)
{
    int64_t llValue = 0;
    if (krvm_dwGetParam_i64(m_poKrvm->m_hCard, dwRegister, &llValue) != 0) {
        vClearDriverError();
        return 0;
    }
    return llValue;
}

uint32_t QVXEHwThreadKrvm::dwRead32(uint32_t dwRegister)
{
    int32_t lValue = 0;
    if (krvm_dwGetParam_i32(m_poKrvm->m_hCard, dwRegister, &lValue) != 0) {
        vClearDriverError();
        return 0;
    }
    return static_cast<uint32_t>(lValue);
}

void QVXEHwThreadKrvm::vClearDriverError()
{
    krvm_dwGetErrorInfo(m_poKrvm->m_hCard, nullptr, nullptr, nullptr);
}

uint32_t QVXEHwThreadKrvm::dwTakeAndClearDriverError()
{
    const uint32_t dwResult = m_poKrvm->dwTakeDriverError(m_poKrvm->m_hCard);
    // The text is kept by the card; a stored error left in the driver would
    // fail the next command that asks the driver for its error.
    vClearDriverError();
    return dwResult;
}

void QVXEHwThreadKrvm::vSetFileError(uint32_t dwCode)
{
    QVXEHwDataSink* poData = m_poKrvm->m_poData;
    if (poData == nullptr)
        return;
    if (QVXEFileVirt* poFile = poData->poGetInputHwFile())
        poFile->vSetAcqStatus(dwCode);
}

void QVXEHwThreadKrvm::vReportDone()
{
    if (!m_bRunOpen.exchange(false))
        return;
    if (QVXEHwDataSink* poData = m_poKrvm->m_poData)
        poData->vSetCardDone(static_cast<uint32_t>(m_poKrvm->lGetDeviceIndex()), true);
}

void QVXEHwThreadKrvm::vCloseUnstartedRun()
{
    vLeaveBarrier();
    vReportDone();
}

bool QVXEHwThreadKrvm::bBypass() const
{
    return m_poKrvm->m_poData != nullptr && m_poKrvm->m_poData->bBypassCache();
}

uint32_t QVXEHwThreadKrvm::dwFrameBytes() const
{
    if (m_poKrvm->m_qwBytesPerFrame != 0)
        return static_cast<uint32_t>(m_poKrvm->m_qwBytesPerFrame);
    const uint32_t dwBytes = m_poKrvm->dwBytesPerSampleFrame(nullptr);
    return dwBytes != 0 ? dwBytes : 1;
}

// Samples in qwBytes of the data stream, counted as the data manager counts
// the samples of a block, so that block positions and counts agree.
uint64_t QVXEHwThreadKrvm::qwSamplesOf(uint64_t qwBytes) const
{
    switch (dwRawCode(m_poKrvm->m_dwDataBlockType)) {
    case QVXE_RAWCODE_DIG1: return qwBytes * 8;
    case QVXE_RAWCODE_DIG2: return qwBytes * 4;
    case QVXE_RAWCODE_DIG4: return qwBytes * 2;
    case QVXE_RAWCODE_DIG8: return qwBytes;
    default: return qwBytes / dwFrameBytes();
    }
}

bool QVXEHwThreadKrvm::bPllUnlocked()
{
    int32_t lLocked = 1;
    if (krvm_dwGetParam_i32(m_poKrvm->m_hCard, KRV_PLL_ISLOCKED, &lLocked) != 0) {
        vClearDriverError();
        return false;
    }
    return lLocked == 0;
}

// ---- preparation ----

uint32_t QVXEHwThreadKrvm::bPrepareWork()
{
    CKrvmHardware& oCard = *m_poKrvm;
    const krvm_drv_handle hCard = oCard.m_hCard;
    const bool bReplay = oCard.m_dwDirection == KRVM_DIR_PCTOCARD;
    const bool bData = oCard.m_qwDataBufLen != 0;
    // A run prepared before whose loop never ran.
    vLeaveBarrier();
    m_bRunOpen = false;
    m_bCardStarted = false;
    m_bEndedOnError = false;

    // The bypass ring of the last run gives nothing more to the driver: the
    // buffer is defined anew below.
    if (m_poRing) {
        m_poRing->vRetire();
        m_vpoRetiredRings.push_back(std::move(m_poRing));
    }
    m_vpoRetiredRings.erase(
        std::remove_if(m_vpoRetiredRings.begin(), m_vpoRetiredRings.end(),
                       [](const std::unique_ptr<QVXEKrvmDmaRing>& ro) { return ro->bEmpty(); }),
        m_vpoRetiredRings.end());

    // 1. Data buffer.
    if (bData && (m_pvData == nullptr || m_qwDataLen != oCard.m_qwDataBufLen)) {
        if (!m_vpoRetiredRings.empty()) {
            // Blocks of the last run still point into the buffer.
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadKrvm::bPrepareWork - data buffer allocation error\n");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        if (m_pvData != nullptr) {
            krvm_dwInvalidateBuf(hCard, KRVM_BUF_DATA);
            if (!m_bDataIsDriver)
                vFreeMem(m_pvData, m_qwDataLen);
            m_pvData = nullptr;
            m_qwDataLen = 0;
        }
        void* pvDriver = nullptr;
        uint64_t qwDriverLen = 0;
        if (krvm_dwGetContBuf_i64(hCard, KRVM_BUF_DATA, &pvDriver, &qwDriverLen) != 0)
            vClearDriverError();
        if (pvDriver != nullptr && qwDriverLen >= oCard.m_qwDataBufLen) {
            m_pvData = pvDriver;
            m_bDataIsDriver = true;
        } else {
            m_pvData = pvAllocMem(oCard.m_qwDataBufLen);
            m_bDataIsDriver = false;
        }
        if (m_pvData == nullptr) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadKrvm::bPrepareWork - data buffer allocation error\n");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        m_qwDataLen = oCard.m_qwDataBufLen;
    }

    // 2. Timestamp and slow-data buffers.
    auto bBuffer = [hCard](bool bOn, uint32_t dwType, uint64_t qwNeed, void** ppv, uint64_t* pqwLen) {
        if (!bOn || (*ppv != nullptr && *pqwLen == qwNeed))
            return true;
        if (*ppv != nullptr) {
            krvm_dwInvalidateBuf(hCard, dwType);
            vFreeMem(*ppv, *pqwLen);
        }
        *ppv = pvAllocMem(qwNeed);
        *pqwLen = *ppv != nullptr ? qwNeed : 0;
        return *ppv != nullptr;
    };
    if (!bBuffer(oCard.m_bTSTransfer, KRVM_BUF_TIMESTAMP, oCard.m_qwTSBufLen, &m_pvTs, &m_qwTsLen)) {
        if (bLogs())
            vLogMessage(0, "QVXEHwThreadKrvm::bPrepareWork - timestamp buffer allocation error\n");
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    if (!bBuffer(oCard.m_bABATransfer, KRVM_BUF_ABA, oCard.m_qwABABufLen, &m_pvAba, &m_qwAbaLen)) {
        if (bLogs())
            vLogMessage(0, "QVXEHwThreadKrvm::bPrepareWork - ABA buffer allocation error\n");
        return QVXE_ERR_OUT_OF_MEMORY;
    }

    // 3. The data manager's side.
    m_qwPrefilled = 0;
    if (bData) {
        if (QVXEHwDataSink* poData = oCard.m_poData) {
            poData->vSetCardDone(static_cast<uint32_t>(oCard.lGetDeviceIndex()), false);
            m_bRunOpen = true;
        }
        if (bReplay) {
            const uint32_t dwResult = dwPrefill();
            if (dwResult != 0)
                return dwResult;
        } else {
            const uint32_t dwResult = dwPrepareAcquisition();
            if (dwResult != 0) {
                if (bLogs())
                    vLogMessage(0, "%s - PrepareDAQ returned error\n", "dwPrepareWork");
                return dwResult;
            }
        }
    }

    // 4. No driver wait blocks longer than this.
    if (krvm_dwSetParam_i32(hCard, KRV_TIMEOUT, kDriverTimeoutMs) != 0)
        vClearDriverError();

    // 5. Transfer definitions.
    auto dwDefine = [&](uint32_t dwType, uint32_t dwDirection, uint32_t dwNotify, void* pv, uint64_t qwLen,
                        const char* pszLine) -> uint32_t {
        const uint32_t dwResult = krvm_dwDefTransfer_i64(hCard, dwType, dwDirection, dwNotify, pv, 0, qwLen);
        if (dwResult == 0)
            return 0;
        oCard.dwTakeDriverError(hCard);
        vClearDriverError();
        if (bLogs())
            vLogMessage(0, "%s", pszLine);
        return dwResult == KRVERR_NETTRANSFER ? QVXE_ERR_DRIVER_NET_TRANSFER : QVXE_ERR_DRIVER;
    };
    if (bData) {
        uint32_t dwResult =
            dwDefine(KRVM_BUF_DATA, oCard.m_dwDirection, oCard.m_dwDataNotify, m_pvData, m_qwDataLen,
                     "QVXEHwThreadKrvm::bPrepareWork - DefTransfer DATA returned error\n");
        if (dwResult != 0)
            return dwResult;
        if (bReplay &&
            krvm_dwSetParam_i64(hCard, KRV_DATA_AVAIL_CARD_LEN, static_cast<int64_t>(m_qwPrefilled)) != 0)
            return dwTakeAndClearDriverError();
    }
    if (oCard.m_bTSTransfer) {
        const uint32_t dwResult =
            dwDefine(KRVM_BUF_TIMESTAMP, KRVM_DIR_CARDTOPC, oCard.m_dwTSNotify, m_pvTs, m_qwTsLen,
                     "QVXEHwThreadKrvm::bPrepareWork - DefTransfer TS returned error\n");
        if (dwResult != 0)
            return dwResult;
    }
    if (oCard.m_bABATransfer) {
        const uint32_t dwResult =
            dwDefine(KRVM_BUF_ABA, KRVM_DIR_CARDTOPC, oCard.m_dwABANotify, m_pvAba, m_qwAbaLen,
                     "QVXEHwThreadKrvm::bPrepareWork - DefTransfer ABA returned error\n");
        if (dwResult != 0)
            return dwResult;
    }
    if (bData && !bReplay && bBypass()) {
        CKrvmHardware* poCard = m_poKrvm;
        m_poRing.reset(
            new QVXEKrvmDmaRing([poCard](uint64_t qwBytes) { poCard->dwReleaseCardData(qwBytes); }));
    }
    return 0;
}

uint32_t QVXEHwThreadKrvm::dwPrepareAcquisition()
{
    // The data manager's part of a new acquisition: a bound input file, and
    // no failure of an earlier run left to stop the readers of this one.
    // The raw caches are set up by the first push that needs them.
    QVXEHwDataSink* poData = m_poKrvm->m_poData;
    if (poData == nullptr || poData->poGetInputHwFile() == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    poData->vClearAcqError();
    return 0;
}

bool QVXEHwThreadKrvm::bStartTransfers(uint32_t dwWhich)
{
    CKrvmHardware& oCard = *m_poKrvm;
    const bool bAcquire = oCard.m_dwDirection == KRVM_DIR_CARDTOPC;
    if ((dwWhich & 1) && oCard.m_qwDataBufLen != 0) {
        // The result is not looked at; an error it stored must not stay.
        if (bAcquire && dwDrvCmd(DRVCMD_CARD_INVALIDATEDATA) != 0)
            vClearDriverError();
        const uint32_t dwResult =
            dwDrvCmd(bAcquire ? DRVCMD_DATA_STARTDMA : DRVCMD_DATA_STARTDMA | DRVCMD_DATA_WAITDMA);
        if (dwResult != 0 && dwResult != KRVERR_ABORT && dwResult != KRVERR_TIMEOUT) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadKrvm::bStartTransfers - Start DMA DATA returned error\n");
            return false;
        }
    }
    if (((dwWhich & 2) && oCard.m_bTSTransfer) || ((dwWhich & 4) && oCard.m_bABATransfer)) {
        if (dwDrvCmd(DRVCMD_EXTRA_STARTDMA) != 0) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadKrvm::bStartTransfers - Start DMA EXTRA returned error\n");
            return false;
        }
    }
    return true;
}

// ---- the loop ----

uint32_t QVXEHwThreadKrvm::dwThreadWork()
{
    CKrvmHardware& oCard = *m_poKrvm;
    m_dwDriverFill.store(0, std::memory_order_relaxed);
    if (m_bCalibrationRequest.load(std::memory_order_acquire))
        return dwCalibrate();

    const bool bData = oCard.m_qwDataBufLen != 0 && m_pvData != nullptr;
    const bool bExtra = (oCard.m_bTSTransfer && m_pvTs) || (oCard.m_bABATransfer && m_pvAba);
    uint32_t dwWait = 0;
    if (oCard.m_dwDirection == KRVM_DIR_CARDTOPC) {
        m_bReadyFirst = oCard.bStartTransfersFirst();
        if (m_bReadyFirst)
            dwWait = DRVCMD_CARD_WAITREADY | (bExtra ? DRVCMD_EXTRA_WAITDMA : 0);
        else
            dwWait = (bData ? DRVCMD_DATA_WAITDMA : 0) | (bExtra ? DRVCMD_EXTRA_WAITDMA : 0);
    }
    if (oCard.m_dwDirection == KRVM_DIR_CARDTOPC) {
        // This run's positions, also for a stop that comes before the loop:
        // what it drains belongs at the start of the run's file.
        m_qwSamplesTransferred.store(0, std::memory_order_relaxed);
        m_qwAbaTransferred.store(0, std::memory_order_relaxed);
        m_qwOwnPos = 0;
        m_qwTsCount = 0;
    }
    // A request made since RUN (stop, abort, exit) is kept. TRANSFER must
    // not overwrite an EXIT: the card's destructor waits for it.
    if (!bIsState(RUN) || !bSetStateUnless(EXIT, TRANSFER)) {
        // The start sequence has started the card already: a request that
        // came before the loop still stops it and closes the run (a stop
        // keeps what the card has recorded).
        if (oCard.m_dwDirection == KRVM_DIR_CARDTOPC && !bIsState(EXIT))
            return dwStopSequence(dwWait);
        return dwReplayEnd(0, false);
    }
    m_bCheckPll = oCard.bHasWideTimestamps();
    if (oCard.m_dwDirection == KRVM_DIR_CARDTOPC)
        return dwAcquire(dwWait);
    return dwReplay();
}

bool QVXEHwThreadKrvm::bTolerateWaitError(uint32_t dwResult)
{
    CKrvmHardware& oCard = *m_poKrvm;
    uint32_t dwRegister = 0;
    int32_t lValue = 0;
    char szText[KRVM_ERRORTEXT_LEN] = {};
    const uint32_t dwCode = krvm_dwGetErrorInfo(oCard.m_hCard, &dwRegister, &lValue, szText);
    szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
    if (dwCode == dwResult) {
        if (bLogs())
            vLogMessage(0, "ERROR in %s: %u %d %s\n", "dwThreadWork", dwRegister, lValue, szText);
        if (dwRegister == KRV_DATA_AVAIL_CARD_LEN) {
            // A refused release of buffer space does not end the run.
            vClearDriverError();
            return true;
        }
        oCard.dwSetDriverError(szText);
    } else {
        oCard.dwSetDriverError(pszDriverErrorText(dwResult));
    }
    vClearDriverError();
    return false;
}

// ---- acquisition ----

uint32_t QVXEHwThreadKrvm::dwPushData(uint64_t qwPos, uint64_t qwLen)
{
    CKrvmHardware& oCard = *m_poKrvm;
    QVXEHwDataSink* poData = oCard.m_poData;
    if (poData == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    const uint32_t dwDevice = static_cast<uint32_t>(oCard.lGetDeviceIndex());
    const uint32_t dwFrame = dwFrameBytes();
    uint8_t* pbBuf = static_cast<uint8_t*>(m_pvData);
    const uint64_t qwFirst = std::min(qwLen, m_qwDataLen - qwPos);
    const uint64_t qwSecond = qwLen - qwFirst;
    if (m_poRing) {
        // A block that wraps the card's memory without copying must be one
        // piece of memory: the two parts go as two blocks.
        const uint64_t qwSamples = m_qwSamplesTransferred.load(std::memory_order_relaxed);
        uint32_t dwResult = poData->dwPushRawData(pbBuf + qwPos, oCard.m_dwDataBlockType, dwDevice, qwSamples,
                                                  static_cast<uint32_t>(qwFirst), dwFrame, nullptr, 0,
                                                  m_poRing->poAdd(qwFirst));
        if (dwResult != 0)
            return dwResult;
        m_qwSamplesTransferred.store(qwSamples + qwSamplesOf(qwFirst), std::memory_order_relaxed);
        if (qwSecond != 0) {
            const uint64_t qwAt = m_qwSamplesTransferred.load(std::memory_order_relaxed);
            dwResult = poData->dwPushRawData(pbBuf, oCard.m_dwDataBlockType, dwDevice, qwAt,
                                             static_cast<uint32_t>(qwSecond), dwFrame, nullptr, 0,
                                             m_poRing->poAdd(qwSecond));
            if (dwResult != 0)
                return dwResult;
            m_qwSamplesTransferred.store(qwAt + qwSamplesOf(qwSecond), std::memory_order_relaxed);
        }
        return 0;
    }
    const uint64_t qwSamples = m_qwSamplesTransferred.load(std::memory_order_relaxed);
    const uint32_t dwResult = poData->dwPushRawData(
        pbBuf + qwPos, oCard.m_dwDataBlockType, dwDevice, qwSamples, static_cast<uint32_t>(qwFirst), dwFrame,
        qwSecond != 0 ? pbBuf : nullptr, static_cast<uint32_t>(qwSecond), &oCard);
    if (dwResult == 0)
        m_qwSamplesTransferred.store(qwSamples + qwSamplesOf(qwLen), std::memory_order_relaxed);
    return dwResult;
}

uint32_t QVXEHwThreadKrvm::dwPushAvailable(uint32_t dwStatus, uint64_t qwAvail, bool bDrain, bool bRest,
                                           uint64_t* pqwPushed)
{
    CKrvmHardware& oCard = *m_poKrvm;
    *pqwPushed = 0;
    const uint64_t qwNotify = std::max<uint64_t>(1, oCard.m_dwDataNotify);
    if (qwAvail == 0)
        return 0;
    if (!bDrain && qwAvail < qwNotify && !(dwStatus & DRVSTAT_DATA_END))
        return 0;
    // Without bypass the driver's read position is where the data starts;
    // with it, the driver's position stays on the oldest block still held
    // and the thread reads on from its own position.
    uint64_t qwPos = m_poRing ? m_qwOwnPos : static_cast<uint64_t>(llRead64(KRV_DATA_AVAIL_USER_POS));
    if (qwPos >= m_qwDataLen)
        qwPos %= m_qwDataLen;
    uint64_t qwLeft = qwAvail;
    uint64_t qwPushed = 0;
    uint32_t dwResult = 0;
    while (qwLeft >= qwNotify) {
        dwResult = dwPushData(qwPos, qwNotify);
        if (dwResult != 0)
            break;
        qwPos = (qwPos + qwNotify) % m_qwDataLen;
        qwLeft -= qwNotify;
        qwPushed += qwNotify;
        if (bDrain)
            break;  // the stop drains one block per pass
    }
    // The shorter rest is the end of the data.
    if (dwResult == 0 && qwLeft > 0 && qwLeft < qwNotify && ((dwStatus & DRVSTAT_DATA_END) || bRest)) {
        dwResult = dwPushData(qwPos, qwLeft);
        if (dwResult == 0) {
            qwPos = (qwPos + qwLeft) % m_qwDataLen;
            qwPushed += qwLeft;
        }
    }
    m_qwOwnPos = qwPos;
    *pqwPushed = qwPushed;
    // The space goes back to the driver (in bypass mode the blocks give it
    // back when they are destroyed).
    if (qwPushed != 0 && !m_poRing &&
        krvm_dwSetParam_i64(oCard.m_hCard, KRV_DATA_AVAIL_CARD_LEN, static_cast<int64_t>(qwPushed)) != 0) {
        // Tolerated as the driver's refusal of this register is: logged and
        // cleared, the run goes on.
        char szText[KRVM_ERRORTEXT_LEN] = {};
        krvm_dwGetErrorInfo(oCard.m_hCard, nullptr, nullptr, szText);
        szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
        if (bLogs())
            vLogMessage(0, "ERROR in %s: %u %d %s\n", "dwThreadWork", KRV_DATA_AVAIL_CARD_LEN,
                        static_cast<int32_t>(qwPushed), szText);
        vClearDriverError();
    }
    return dwResult;
}

uint32_t QVXEHwThreadKrvm::dwPushExtra(const ExtraStream& roStream, uint32_t dwStatus, bool bAll,
                                       uint64_t* pqwLeft)
{
    CKrvmHardware& oCard = *m_poKrvm;
    *pqwLeft = 0;
    const int64_t llLen = llRead64(roStream.dwUserLenRegister);
    if (llLen <= 0)
        return 0;
    const uint32_t dwEndBits = DRVSTAT_EXTRA_END | DRVSTAT_EXTRA_OVERRUN;
    if (!bAll && !(dwStatus & (DRVSTAT_EXTRA_BLOCKREADY | dwEndBits))) {
        *pqwLeft = static_cast<uint64_t>(llLen);
        return 0;
    }
    QVXEHwDataSink* poData = oCard.m_poData;
    if (poData == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    const uint64_t qwEntry = roStream.qwEntry;
    const uint64_t qwNotify = std::max<uint64_t>(qwEntry, roStream.dwNotify / qwEntry * qwEntry);
    const bool bRest = bAll || (dwStatus & dwEndBits);
    uint64_t qwPos = static_cast<uint64_t>(llRead64(roStream.dwUserPosRegister)) % roStream.qwRingLen;
    uint64_t qwLeft = static_cast<uint64_t>(llLen);
    uint64_t qwSum = 0;
    uint8_t* pbBuf = roStream.pbRing;
    uint32_t dwResult = 0;
    while (dwResult == 0 && qwLeft >= qwEntry && (qwLeft >= roStream.dwNotify || bRest)) {
        const uint64_t qwBlock = std::min(qwNotify, qwLeft / qwEntry * qwEntry);
        // Entries lie whole in the ring; a block across its end goes as two
        // parts of one block.
        const uint64_t qwFirst = std::min(qwBlock, roStream.qwRingLen - qwPos);
        const uint64_t qwAt = roStream.pfnPosition(*this);
        dwResult = poData->dwPushRawData(
            pbBuf + qwPos, roStream.dwBlockType, static_cast<uint32_t>(oCard.lGetDeviceIndex()), qwAt,
            static_cast<uint32_t>(qwFirst), static_cast<uint32_t>(qwEntry),
            qwBlock > qwFirst ? pbBuf : nullptr, static_cast<uint32_t>(qwBlock - qwFirst), &oCard);
        if (dwResult != 0)
            break;
        roStream.pfnAdvance(*this, qwAt, qwBlock, qwEntry);
        qwPos = (qwPos + qwBlock) % roStream.qwRingLen;
        qwLeft -= qwBlock;
        qwSum += qwBlock;
    }
    if (qwSum != 0 &&
        krvm_dwSetParam_i64(oCard.m_hCard, roStream.dwCardLenRegister, static_cast<int64_t>(qwSum)) != 0)
        vClearDriverError();
    *pqwLeft = qwLeft;
    return dwResult;
}

// Timestamp blocks are positioned by the count of stamps pushed in the run.
uint32_t QVXEHwThreadKrvm::dwPushTimestamps(uint32_t dwStatus, bool bAll, uint64_t* pqwLeft)
{
    const CKrvmHardware& oCard = *m_poKrvm;
    const uint64_t qwStamp = oCard.m_wBytesPerTimestamp != 0 ? oCard.m_wBytesPerTimestamp : 8;
    const ExtraStream stStream{
        KRV_TS_AVAIL_USER_LEN, KRV_TS_AVAIL_USER_POS, KRV_TS_AVAIL_CARD_LEN,
        static_cast<uint8_t*>(m_pvTs), m_qwTsLen, qwStamp, oCard.m_dwTSNotify, oCard.m_dwTSBlockType,
        [](QVXEHwThreadKrvm& ro) { return ro.m_qwTsCount; },
        [](QVXEHwThreadKrvm& ro, uint64_t qwAt, uint64_t qwBlock, uint64_t qwEntry) {
            ro.m_qwTsCount = qwAt + qwBlock / qwEntry;
        }};
    return dwPushExtra(stStream, dwStatus, bAll, pqwLeft);
}

// Slow-data blocks are positioned by the samples of the stream so far.
uint32_t QVXEHwThreadKrvm::dwPushAba(uint32_t dwStatus, bool bAll, uint64_t* pqwLeft)
{
    const CKrvmHardware& oCard = *m_poKrvm;
    const ExtraStream stStream{
        KRV_ABA_AVAIL_USER_LEN, KRV_ABA_AVAIL_USER_POS, KRV_ABA_AVAIL_CARD_LEN,
        static_cast<uint8_t*>(m_pvAba), m_qwAbaLen, dwFrameBytes(), oCard.m_dwABANotify,
        oCard.m_dwABABlockType,
        [](QVXEHwThreadKrvm& ro) { return ro.m_qwAbaTransferred.load(std::memory_order_relaxed); },
        [](QVXEHwThreadKrvm& ro, uint64_t qwAt, uint64_t qwBlock, uint64_t) {
            ro.m_qwAbaTransferred.store(qwAt + ro.qwSamplesOf(qwBlock), std::memory_order_relaxed);
        }};
    return dwPushExtra(stStream, dwStatus, bAll, pqwLeft);
}

uint32_t QVXEHwThreadKrvm::dwEndOnError(uint32_t dwCode)
{
    // Marked before the stop: a start word written after this stop is then
    // followed by another stop (bEndedOnError).
    m_bEndedOnError.store(true);
    if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
        vClearDriverError();
    vSetFileError(dwCode <= 0xFFFF ? QVXE_ERR_DRIVER : dwCode);
    vReportDone();
    return dwCode;
}

uint32_t QVXEHwThreadKrvm::dwAcquire(uint32_t dwWait)
{
    CKrvmHardware& oCard = *m_poKrvm;
    const bool bData = oCard.m_qwDataBufLen != 0 && m_pvData != nullptr;
    const bool bTs = oCard.m_bTSTransfer && m_pvTs != nullptr;
    const bool bAba = oCard.m_bABATransfer && m_pvAba != nullptr;
    const bool bExtra = bTs || bAba;
    const uint64_t qwNotify = std::max<uint64_t>(1, oCard.m_dwDataNotify);
    bool bStarted = !m_bReadyFirst;
    bool bTsFinished = !bTs, bAbaFinished = !bAba;

    for (;;) {
        // 1. Wait for the driver (at most 250 ms).
        const uint32_t dwWaitResult = dwDrvCmd(dwWait);
        if (dwWaitResult == 0) {
            if (!bStarted) {
                if (!bStartTransfers(1))
                    return dwEndOnError(dwTakeAndClearDriverError());
                dwWait &= ~DRVCMD_CARD_WAITREADY;
                if (bExtra)
                    dwWait |= DRVCMD_EXTRA_WAITDMA;
                if (bData) {
                    dwWait |= DRVCMD_DATA_WAITDMA;
                    bStarted = true;
                }
            }
        } else if (dwWaitResult == KRVERR_ABORT || dwWaitResult == KRVERR_TIMEOUT) {
            // No new data.
        } else if (dwWaitResult == KRVERR_SEQUENCE || dwWaitResult == KRVERR_FIFOHWOVERRUN) {
            vClearDriverError();
            // A wait the driver refuses at once would otherwise spin.
            if (dwWaitResult == KRVERR_SEQUENCE)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (!bTolerateWaitError(dwWaitResult)) {
            return dwEndOnError(QVXE_ERR_DRIVER);
        }

        // 2. Status, fill level and the data available. With bypass the
        // bytes still held are read first: a block given back in between
        // then makes the available length too short, never too long. The
        // start is looked at before the status: a status read after it
        // belongs to this run.
        const bool bCardStarted = m_bCardStarted.load(std::memory_order_acquire);
        const uint64_t qwHeld = m_poRing ? m_poRing->qwOutstanding() : 0;
        uint32_t dwStatus = dwRead32(KRV_DRVSTATUS);
        if (!bCardStarted)
            dwStatus &= ~(DRVSTAT_CARD_READY | DRVSTAT_DATA_END | DRVSTAT_EXTRA_END);
        const uint32_t dwFill = dwRead32(KRV_FILLSIZEPROMILLE);
        m_dwDriverFill.store(dwFill, std::memory_order_relaxed);
        uint64_t qwAvail = static_cast<uint64_t>(std::max<int64_t>(0, llRead64(KRV_DATA_AVAIL_USER_LEN)));
        qwAvail = qwAvail > qwHeld ? qwAvail - qwHeld : 0;

        // 3. PLL.
        if (m_bCheckPll && bPllUnlocked()) {
            oCard.dwSetDriverError("PLL unlocked");
            return dwEndOnError(QVXE_ERR_DRIVER);
        }

        // 4. A streaming card that is ready and empty has delivered all.
        if ((dwStatus & DRVSTAT_CARD_READY) && dwFill == 0 && oCard.bIsFIFOMode()) {
            dwStatus |= DRVSTAT_DATA_END;
            if (qwAvail > 0 && qwAvail < qwNotify)
                dwStatus |= DRVSTAT_DATA_BLOCKREADY;
        }

        // 5. Data.
        uint64_t qwDataLeft = 0;
        if (bData) {
            if (dwStatus & DRVSTAT_DATA_BLOCKREADY)
                m_dwBufferFill.store(static_cast<uint32_t>(qwAvail * 1000 / m_qwDataLen),
                                     std::memory_order_relaxed);
            uint64_t qwPushed = 0;
            const uint32_t dwResult = dwPushAvailable(dwStatus, qwAvail, false, false, &qwPushed);
            if (dwResult != 0)
                return dwEndOnError(dwResult);
            qwDataLeft = qwAvail - qwPushed;
        }

        // 6. Timestamps, 7. slow data.
        uint64_t qwTsLeft = 0, qwAbaLeft = 0;
        if (bTs && !bTsFinished) {
            const uint32_t dwResult = dwPushTimestamps(dwStatus, false, &qwTsLeft);
            if (dwResult != 0)
                return dwEndOnError(dwResult);
            if ((dwStatus & DRVSTAT_EXTRA_OVERRUN) && qwTsLeft < oCard.m_wBytesPerTimestamp)
                bTsFinished = true;
        }
        if (bAba && !bAbaFinished) {
            const uint32_t dwResult = dwPushAba(dwStatus, false, &qwAbaLeft);
            if (dwResult != 0)
                return dwEndOnError(dwResult);
            if ((dwStatus & DRVSTAT_EXTRA_OVERRUN) && qwAbaLeft < dwFrameBytes())
                bAbaFinished = true;
        }

        // 8. Overruns: the data so far stays; the group stops and this loop
        // ends through the stop request.
        if (dwStatus & DRVSTAT_DATA_OVERRUN) {
            vSetFileError(QVXE_ERR_OVERRUN);
            oCard.dwStopCard(DRVCMD_CARD_STOP);
        } else if (dwStatus & DRVSTAT_EXTRA_OVERRUN) {
            if (!bAba) {
                // Timestamps were lost: the file must not look complete.
                vSetFileError(QVXE_ERR_OVERRUN);
                oCard.dwStopCard(DRVCMD_CARD_STOP);
            } else if (qwAbaLeft == 0 && QVXEHwFlags::bGetStopAtABAOverrun()) {
                oCard.dwStopCard(DRVCMD_CARD_STOP);
                bSetStateUnless(EXIT, FINISHED);
                vReportDone();
                return 0;
            }
        }

        // 9. The end, or a request.
        const bool bExtraDone = !bExtra || (dwStatus & DRVSTAT_EXTRA_END);
        if ((dwStatus & DRVSTAT_DATA_END) && qwDataLeft == 0 && (!bTs || qwTsLeft == 0) &&
            (!bAba || qwAbaLeft == 0) && bExtraDone) {
            if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
                vClearDriverError();
            bSetStateUnless(EXIT, FINISHED);
            vReportDone();
            return 0;
        }
        const int32_t lState = lGetState();
        if (lState == EXIT) {
            if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
                vClearDriverError();
            vReportDone();
            return 0;
        }
        if (lState != TRANSFER)
            return dwStopSequence(dwWait);
    }
}

uint32_t QVXEHwThreadKrvm::dwStopSequence(uint32_t dwWait)
{
    CKrvmHardware& oCard = *m_poKrvm;
    if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
        vClearDriverError();
    // Everything the card recorded before the stop is handed over, also on
    // demo cards (the simulated driver delivers it like a card does).
    const bool bData = oCard.m_qwDataBufLen != 0 && m_pvData != nullptr;
    uint64_t qwLastLeft = UINT64_MAX;
    while (bData && !bIsState(ABORT)) {
        const uint64_t qwHeld = m_poRing ? m_poRing->qwOutstanding() : 0;
        const uint32_t dwStatus = dwRead32(KRV_DRVSTATUS);
        m_dwDriverFill.store(dwRead32(KRV_FILLSIZEPROMILLE), std::memory_order_relaxed);
        uint64_t qwAvail = static_cast<uint64_t>(std::max<int64_t>(0, llRead64(KRV_DATA_AVAIL_USER_LEN)));
        qwAvail = qwAvail > qwHeld ? qwAvail - qwHeld : 0;
        if (qwAvail == 0)
            break;
        // A rest shorter than a block is the end when the driver says so, or
        // when a wait brought nothing new.
        uint64_t qwPushed = 0;
        const uint32_t dwResult = dwPushAvailable(dwStatus, qwAvail, true, qwAvail == qwLastLeft, &qwPushed);
        if (dwResult != 0)
            return dwEndOnError(dwResult);
        qwLastLeft = qwAvail - qwPushed;
        if (qwLastLeft == 0)
            continue;
        const uint32_t dwWaitResult = dwDrvCmd(dwWait);
        if (dwWaitResult != 0 && dwWaitResult != KRVERR_ABORT && dwWaitResult != KRVERR_TIMEOUT) {
            bTolerateWaitError(dwWaitResult);
            break;
        }
    }
    if (!bIsState(ABORT)) {
        if (oCard.m_bTSTransfer && m_pvTs != nullptr) {
            if (dwDrvCmd(DRVCMD_CARD_FLUSHFIFO) != 0)
                vClearDriverError();
            const uint32_t dwWaitResult = dwDrvCmd(DRVCMD_EXTRA_WAITDMA);
            if (dwWaitResult != 0)
                vClearDriverError();
            uint64_t qwLeft = 0;
            const uint32_t dwResult = dwPushTimestamps(0, true, &qwLeft);
            if (dwResult != 0)
                return dwEndOnError(dwResult);
        }
        if (oCard.m_bABATransfer && m_pvAba != nullptr) {
            uint64_t qwLeft = 0;
            const uint32_t dwResult = dwPushAba(0, true, &qwLeft);
            if (dwResult != 0)
                return dwEndOnError(dwResult);
        }
    }
    vClearDriverError();
    vReportDone();
    return 0;
}

// ---- replay ----

uint32_t QVXEHwThreadKrvm::dwPull(uint8_t* pbDest, uint32_t* pdwBytes, uint32_t* pdwConversion)
{
    CKrvmHardware& oCard = *m_poKrvm;
    if (oCard.m_poData == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint64_t qwPosition = m_qwTransferPos.load(std::memory_order_relaxed);
    uint64_t qwSamples = m_qwSamplesTransferred.load(std::memory_order_relaxed);
    const uint32_t dwResolution =
        oCard.m_dwAnalogResolution != 0 ? oCard.m_dwAnalogResolution : oCard.m_dwBitsPerSample;
    const uint32_t dwResult = oCard.m_poData->dwPullRawData(
        static_cast<uint32_t>(oCard.lGetDeviceIndex()), dwResolution, pdwBytes, &qwPosition, &qwSamples,
        pbDest, oCard.m_stAOInfo.dwAOFlags & 0xFF000000u, pdwConversion);
    m_qwTransferPos.store(qwPosition, std::memory_order_relaxed);
    m_qwSamplesTransferred.store(qwSamples, std::memory_order_relaxed);
    return dwResult;
}

// Whether "no further block" is an error of the replay mode (the source
// must fill the card) rather than its normal end.
bool QVXEHwThreadKrvm::bPullEndsReplay(uint32_t dwResult) const
{
    if (dwResult != QVXE_ERR_BLOCK_NOT_FOUND)
        return true;
    const CKrvmHardware& oCard = *m_poKrvm;
    const uint32_t dwMode = oCard.m_stModeSet.dwMode;
    const bool bLoops = qwJoinHL(oCard.m_stMemSet.dwLoopH, oCard.m_stMemSet.dwLoopL) != 0;
    return bIsReplayStd(dwMode) ||
           ((dwMode == KRV_REP_FIFO_SINGLE || dwMode == KRV_REP_FIFO_MULTI) && bLoops);
}

uint32_t QVXEHwThreadKrvm::dwPullToCard(uint64_t qwPos, uint64_t qwWant, uint64_t* pqwDelivered)
{
    uint32_t dwBytes = static_cast<uint32_t>(qwWant);
    uint32_t dwConversion = 0;
    const uint32_t dwResult = dwPull(static_cast<uint8_t*>(m_pvData) + qwPos, &dwBytes, &dwConversion);
    const uint64_t qwDelivered = dwBytes <= qwWant ? qwWant - dwBytes : 0;
    if (qwDelivered != 0 && krvm_dwSetParam_i64(m_poKrvm->m_hCard, KRV_DATA_AVAIL_CARD_LEN,
                                                static_cast<int64_t>(qwDelivered)) != 0)
        vClearDriverError();
    *pqwDelivered = qwDelivered;
    return dwResult;
}

uint32_t QVXEHwThreadKrvm::dwPrefill()
{
    CKrvmHardware& oCard = *m_poKrvm;
    if (dwDrvCmd(DRVCMD_CARD_INVALIDATEDATA) != 0)
        vClearDriverError();
    m_qwSamplesTransferred.store(0, std::memory_order_relaxed);
    m_qwTransferPos.store(0, std::memory_order_relaxed);
    uint8_t* pbBuf = static_cast<uint8_t*>(m_pvData);
    uint64_t qwFilled = 0;
    uint32_t dwConversion = 0;
    while (qwFilled < m_qwDataLen) {
        const uint32_t dwWant =
            static_cast<uint32_t>(std::min<uint64_t>(m_qwDataLen - qwFilled, 0x40000000u));
        uint32_t dwBytes = dwWant;
        const uint32_t dwResult = dwPull(pbBuf + qwFilled, &dwBytes, &dwConversion);
        const uint32_t dwDelivered = dwBytes <= dwWant ? dwWant - dwBytes : 0;
        qwFilled += dwDelivered;
        if (dwResult != 0 && bPullEndsReplay(dwResult)) {
            if (bLogs())
                vLogMessage(0, "%s - PullRawData returned error\n", "dwPrepareWork");
            return dwResult;
        }
        // The source ended (a mode that may end early), or gives nothing more.
        if (dwResult != 0 || dwDelivered == 0)
            break;
    }
    int32_t lConversion = -1;
    switch (dwConversion) {
    case 0x1000000: lConversion = 1; break;
    case 0x2000000: lConversion = 2; break;
    case 0x4000000: lConversion = 4; break;
    case 0x8000000: lConversion = 8; break;
    case 0x10000000: lConversion = 16; break;
    default:
        if (oCard.m_stAOInfo.dwAOFlags & 0xFF000000u)
            lConversion = 0;
        break;
    }
    if (lConversion >= 0 && krvm_dwSetParam_i32(oCard.m_hCard, KRV_DATACONVERSION, lConversion) != 0)
        vClearDriverError();
    m_qwPrefilled = qwFilled;
    {
        std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
        ++g_lPreparedOutputs;
        m_bAtBarrier = true;
    }
    return 0;
}

bool QVXEHwThreadKrvm::bPassBarrier()
{
    std::unique_lock<std::mutex> oLock(g_oBarrierMutex);
    if (!m_bAtBarrier.exchange(false))
        return true;
    if (--g_lPreparedOutputs <= 0) {
        // The last card in opens the barrier for all.
        g_lPreparedOutputs = 0;
        g_lWaitingOutputs = 0;
        ++g_qwBarrierGeneration;
        g_oBarrierCond.notify_all();
        return true;
    }
    ++g_lWaitingOutputs;
    const uint64_t qwGeneration = g_qwBarrierGeneration;
    for (;;) {
        g_oBarrierCond.wait_for(oLock, std::chrono::milliseconds(20));
        if (g_qwBarrierGeneration != qwGeneration)
            return true;
        // A stop of this card also ends the wait (it no longer counts).
        oLock.unlock();
        const bool bStop = bAsked();
        oLock.lock();
        if (g_qwBarrierGeneration != qwGeneration)
            return true;
        if (bStop) {
            if (g_lWaitingOutputs > 0)
                --g_lWaitingOutputs;
            return false;
        }
    }
}

void QVXEHwThreadKrvm::vLeaveBarrier()
{
    std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
    if (!m_bAtBarrier.exchange(false))
        return;
    // The others no longer wait for this card.
    if (--g_lPreparedOutputs <= 0) {
        g_lPreparedOutputs = 0;
        g_lWaitingOutputs = 0;
        ++g_qwBarrierGeneration;
        g_oBarrierCond.notify_all();
    }
}

uint32_t QVXEHwThreadKrvm::dwReplayEnd(uint32_t dwCode, bool bStopGroup)
{
    if (bStopGroup)
        m_poKrvm->dwStopCard(DRVCMD_CARD_STOP | DRVCMD_DATA_STOPDMA);
    else if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
        vClearDriverError();
    vLeaveBarrier();
    vReportDone();
    return dwCode;
}

uint32_t QVXEHwThreadKrvm::dwReplay()
{
    CKrvmHardware& oCard = *m_poKrvm;
    const bool bLeader = oCard.bIsGroupLeader();
    if (bLeader)
        g_bGroupStarted = false;
    m_bFiniteReplay = false;
    const uint32_t dwMode = oCard.m_stModeSet.dwMode;
    const uint64_t qwFrame = dwFrameBytes();
    const ST_QVXE_MEMSET& roMem = oCard.m_stMemSet;
    const uint64_t qwLoops = qwJoinHL(roMem.dwLoopH, roMem.dwLoopL);
    const uint64_t qwSegment = qwJoinHL(roMem.dwSegmentH, roMem.dwSegmentL);
    const uint64_t qwOutBuf = qwJoinHL(roMem.dwOutputBufH, roMem.dwOutputBufL);
    const uint64_t qwNotify = oCard.m_dwDataNotify;

    // Sample frames the buffer must have taken before the start.
    uint64_t qwBefore = 0;
    if (dwMode == KRV_REP_FIFO_SINGLE || dwMode == KRV_REP_FIFO_MULTI) {
        qwBefore = qwOutBuf / qwFrame;
        if (qwLoops != 0 && qwSegment * qwLoops <= qwBefore) {
            qwBefore = qwSegment * qwLoops;
            m_bFiniteReplay = true;
        }
    } else if (dwMode == KRV_REP_FIFO_GATE) {
        qwBefore = qwOutBuf / qwFrame;
    } else if (bIsReplayStd(dwMode)) {
        qwBefore = qwJoinHL(roMem.dwMemH, roMem.dwMemL);
    }
    while (m_qwSamplesTransferred.load(std::memory_order_relaxed) < qwBefore && !bAsked()) {
        const uint64_t qwFree =
            static_cast<uint64_t>(std::max<int64_t>(0, llRead64(KRV_DATA_AVAIL_USER_LEN)));
        const uint64_t qwPos = static_cast<uint64_t>(llRead64(KRV_DATA_AVAIL_USER_POS)) % m_qwDataLen;
        const uint64_t qwMissing =
            (qwBefore - m_qwSamplesTransferred.load(std::memory_order_relaxed)) * qwFrame;
        const uint64_t qwWant = std::min({qwFree, m_qwDataLen - qwPos, qwMissing, uint64_t(0x40000000u)});
        if (qwWant != 0) {
            uint64_t qwDelivered = 0;
            const uint32_t dwResult = dwPullToCard(qwPos, qwWant, &qwDelivered);
            if (dwResult != 0) {
                if (bPullEndsReplay(dwResult))
                    return dwReplayEnd(dwResult, true);
                break;
            }
            if (qwDelivered == 0)
                break;
        }
        const uint32_t dwWaitResult = dwDrvCmd(DRVCMD_DATA_WAITDMA);
        if (dwWaitResult != 0 && dwWaitResult != KRVERR_TIMEOUT)
            vClearDriverError();
    }

    // 1. A stop before the start.
    if (bAsked())
        return dwReplayEnd(0, false);

    // 2. The card takes the whole buffer before it starts. A card that takes
    // no more for a while (its memory is full) starts with what it has.
    {
        bool bFlushed = false;
        uint64_t qwLastFree = UINT64_MAX;
        auto tpProgress = std::chrono::steady_clock::now();
        for (;;) {
            if (bAsked())
                return dwReplayEnd(0, false);
            const uint64_t qwFree =
                static_cast<uint64_t>(std::max<int64_t>(0, llRead64(KRV_DATA_AVAIL_USER_LEN)));
            if (qwFree >= m_qwDataLen)
                break;
            if (!bFlushed && m_qwDataLen - qwFree < std::max<uint64_t>(1, qwNotify)) {
                if (krvm_dwSetParam_i64(oCard.m_hCard, KRV_DRVCMD, DRVCMD_DATA_SGFLUSH) != 0)
                    vClearDriverError();
                bFlushed = true;
            }
            const auto tpNow = std::chrono::steady_clock::now();
            if (qwFree != qwLastFree) {
                qwLastFree = qwFree;
                tpProgress = tpNow;
            } else if (tpNow - tpProgress > kPrefillStall) {
                if (bLogs())
                    vLogMessage(0, "QVXEHwThreadKrvm::dwThreadWork - card takes no more data, starting\n");
                break;
            }
            const uint32_t dwWaitResult = dwDrvCmd(DRVCMD_DATA_WAITDMA);
            if (dwWaitResult == 0 || dwWaitResult == KRVERR_SEQUENCE)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (dwWaitResult != 0 && dwWaitResult != KRVERR_TIMEOUT)
                vClearDriverError();
        }
    }

    // 3. Every output card of the run has filled its buffer.
    if (!bPassBarrier())
        return dwReplayEnd(0, false);

    // 4. The group's leader starts the group.
    if (bAsked())
        return dwReplayEnd(0, false);
    bool bStarted = false;
    if (bLeader) {
        const uint32_t dwStart = dwGetStartCommand();
        if (krvm_dwSetParam_i32(oCard.m_hCommand, KRV_DRVCMD, static_cast<int32_t>(dwStart)) != 0) {
            oCard.dwTakeDriverError(oCard.m_hCommand);
            krvm_dwGetErrorInfo(oCard.m_hCommand, nullptr, nullptr, nullptr);
            return dwReplayEnd(QVXE_ERR_DRIVER, true);
        }
        g_bGroupStarted = true;
        bStarted = true;
    }

    // 5. Keep the card fed until it is ready.
    uint32_t dwStatus = dwRead32(KRV_DRVSTATUS);
    const bool bFifo = bIsReplayFifo(dwMode);
    for (;;) {
        if (!bStarted)
            bStarted = g_bGroupStarted.load();
        m_dwDriverFill.store(dwRead32(KRV_FILLSIZEPROMILLE), std::memory_order_relaxed);
        if (m_bCheckPll && bPllUnlocked()) {
            oCard.dwSetDriverError("PLL unlocked");
            return dwReplayEnd(QVXE_ERR_DRIVER, false);
        }
        if (bFifo && m_bFiniteReplay) {
            if (!bStarted) {
                vYield();
            } else {
                const uint32_t dwResult = dwDrvCmd(DRVCMD_CARD_WAITREADY);
                if (dwResult != 0 && dwResult != KRVERR_TIMEOUT) {
                    if (dwResult == KRVERR_ABORT) {
                        // Stopped from elsewhere: the status below tells.
                    } else {
                        dwTakeAndClearDriverError();
                        return dwReplayEnd(QVXE_ERR_DRIVER, false);
                    }
                }
            }
        } else if (bFifo) {
            const uint64_t qwFree =
                static_cast<uint64_t>(std::max<int64_t>(0, llRead64(KRV_DATA_AVAIL_USER_LEN)));
            if ((dwStatus & DRVSTAT_DATA_BLOCKREADY) && qwFree > 0) {
                m_dwBufferFill.store(
                    static_cast<uint32_t>((m_qwDataLen - std::min(qwFree, m_qwDataLen)) * 1000 / m_qwDataLen),
                    std::memory_order_relaxed);
                const uint64_t qwPos = static_cast<uint64_t>(llRead64(KRV_DATA_AVAIL_USER_POS)) % m_qwDataLen;
                const uint64_t qwWant = std::min({qwFree, m_qwDataLen - qwPos, uint64_t(0x40000000u)});
                uint64_t qwDelivered = 0;
                const uint32_t dwResult = dwPullToCard(qwPos, qwWant, &qwDelivered);
                if (dwResult != 0 && dwResult != QVXE_ERR_BLOCK_NOT_FOUND)
                    return dwReplayEnd(dwResult, true);
            }
            const uint32_t dwWaitResult = dwDrvCmd(DRVCMD_DATA_WAITDMA);
            if (dwWaitResult != 0 && dwWaitResult != KRVERR_TIMEOUT && dwWaitResult != KRVERR_ABORT)
                vClearDriverError();
        } else if (bIsReplayStd(dwMode)) {
            if (!bStarted) {
                vYield();
            } else {
                const uint32_t dwResult = dwDrvCmd(DRVCMD_CARD_WAITREADY);
                if (dwResult == KRVERR_SEQUENCE || dwResult == KRVERR_ABORT) {
                    vClearDriverError();
                } else if (dwResult != 0 && dwResult != KRVERR_TIMEOUT) {
                    dwTakeAndClearDriverError();
                    return dwReplayEnd(QVXE_ERR_DRIVER, false);
                }
            }
        }

        // 6. The end, an underrun, or a request.
        dwStatus = dwRead32(KRV_DRVSTATUS);
        if (bStarted && (dwStatus & DRVSTAT_CARD_READY)) {
            if (dwStatus & DRVSTAT_DATA_OVERRUN) {
                vClearDriverError();
                return dwReplayEnd(QVXE_ERR_OVERRUN, true);
            }
            if (dwDrvCmd(DRVCMD_CARD_STOP) != 0)
                vClearDriverError();
            bSetStateUnless(EXIT, FINISHED);
            vReportDone();
            return 0;
        }
        if (dwStatus & DRVSTAT_DATA_OVERRUN) {
            vClearDriverError();
            return dwReplayEnd(QVXE_ERR_OVERRUN, true);
        }
        if (bAsked())
            return dwReplayEnd(0, false);
    }
}

// ---- calibration ----

uint32_t QVXEHwThreadKrvm::dwCalibrate()
{
    CKrvmHardware& oCard = *m_poKrvm;
    m_bCalibrationRequest.store(false, std::memory_order_release);
    vSetWorkStatus(WORK_RUNNING);
    const uint32_t dwResult = krvm_dwCalibration(
        oCard.m_hCard, KRVM_CALIB_ACCESS, m_dwCalMode,
        reinterpret_cast<int32_t*>(static_cast<uintptr_t>(m_qwCalFirst)),
        reinterpret_cast<int32_t*>(static_cast<uintptr_t>(m_qwCalSecond)), &CHWBase::bCalibrationProgress);
    if (dwResult == 0) {
        // Keeps the new calibration on the card.
        if (krvm_dwSetParam_i32(oCard.m_hCard, KRV_ADJ_SAVE, 0) == 0) {
            vEndWork(WORK_SUCCEEDED);
            return 0;
        }
        dwTakeAndClearDriverError();
    } else {
        if (oCard.m_stCalInfo.pszCalMessage == nullptr)
            CHWBase::bCalibrationProgress(pszDriverErrorText(dwResult), oCard.m_stCalInfo.dCalProgress);
        dwTakeAndClearDriverError();
    }
    vEndWork(WORK_FAILED);
    return QVXE_ERR_DRIVER;
}

QVXEHwThreadBase* poNewKrvmThread(CKrvmHardware* poCard)
{
    return new QVXEHwThreadKrvm(poCard);
}
