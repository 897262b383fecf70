// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_hwthread_odlx.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "qvxe_errortext.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_log.h"
#include "qvxe_odlx_hw.h"
#include "qvxe_odlx_lib.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Barrier of the standard-mode recordings of one run.
std::mutex g_oBarrierMutex;
std::condition_variable g_oBarrierWake;
int32_t g_lBarrierCount = 0;

constexpr uint64_t kUnknownEnd = UINT64_MAX;
constexpr int16_t kFifoAborted = 0x20;
constexpr int16_t kFifoOverrun = 0x300;
constexpr int16_t kFifoHwOverrun = 0x301;
constexpr int16_t kFifoFinished = 0x302;

bool bLogs()
{
    return lGetDebugLevel() <= 3;
}

}  // namespace

QVXEHwThreadODLX::QVXEHwThreadODLX(CODLXHardware* poCard) : m_poOdlxCard(poCard) {}

QVXEHwThreadODLX::~QVXEHwThreadODLX()
{
    // The body must have ended before the buffers go.
    vRequestExit();
    vFreeMem(m_pvData, m_dwDataLen);
    vFreeFifoBuffers();
    vFreeMem(m_pvTimestamps, m_qwTimestampLen);
}

void QVXEHwThreadODLX::vFreeFifoBuffers()
{
    for (void* pvBuffer : m_vpvFifo)
        vFreeMem(pvBuffer, m_dwFifoLen);
    m_vpvFifo.clear();
    m_dwFifoLen = 0;
}

void QVXEHwThreadODLX::vResetBarrier()
{
    std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
    g_lBarrierCount = 0;
}

bool QVXEHwThreadODLX::bStartTransfers(uint32_t)
{
    return true;
}

// ---- preparation ----

uint32_t QVXEHwThreadODLX::bPrepareWork()
{
    CODLXHardware& oCard = *m_poOdlxCard;
    QVXEOdlxDataPort* poPort = oCard.m_poDataPort;
    const int32_t lDevice = oCard.lGetDeviceIndex();
    const uint32_t dwMode = oCard.m_stModeSet.dwMode;
    m_bBarrierPending = false;
    m_bRunOpen = false;

    if (oCard.m_bTransferInUse) {
        if (oCard.m_bFifo) {
            const uint32_t dwCount = std::max<uint32_t>(oCard.m_dwFifoBuffers, 1);
            if (m_dwFifoLen != oCard.m_dwBlockLength || m_vpvFifo.size() != dwCount)
                vFreeFifoBuffers();
            if (m_vpvFifo.empty()) {
                for (uint32_t i = 0; i < dwCount; ++i) {
                    void* pvBuffer = pvAllocMem(oCard.m_dwBlockLength);
                    if (pvBuffer == nullptr) {
                        for (void* pv : m_vpvFifo)
                            vFreeMem(pv, oCard.m_dwBlockLength);
                        m_vpvFifo.clear();
                        return QVXE_ERR_OUT_OF_MEMORY;
                    }
                    m_vpvFifo.push_back(pvBuffer);
                }
                m_dwFifoLen = oCard.m_dwBlockLength;
            }
        } else {
            if (m_pvData != nullptr && m_dwDataLen != oCard.m_dwDataBufferLength) {
                vFreeMem(m_pvData, m_dwDataLen);
                m_pvData = nullptr;
                m_dwDataLen = 0;
            }
            if (m_pvData == nullptr) {
                m_pvData = pvAllocMem(oCard.m_dwDataBufferLength);
                if (m_pvData == nullptr)
                    return QVXE_ERR_OUT_OF_MEMORY;
                m_dwDataLen = oCard.m_dwDataBufferLength;
            }
            if (oCard.m_dwRecording) {
                std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
                ++g_lBarrierCount;
                m_bBarrierPending = true;
            }
        }
    }

    if (oCard.m_bTSTransfer) {
        if (m_pvTimestamps != nullptr && m_qwTimestampLen != oCard.m_qwTSBufLen) {
            vFreeMem(m_pvTimestamps, m_qwTimestampLen);
            m_pvTimestamps = nullptr;
        }
        if (m_pvTimestamps == nullptr) {
            m_pvTimestamps = pvAllocMem(oCard.m_qwTSBufLen);
            m_qwTimestampLen = m_pvTimestamps != nullptr ? oCard.m_qwTSBufLen : 0;
        }
        if (m_pvTimestamps == nullptr) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadODLX::bPrepareWork - timestamp buffer allocation error\n");
            return QVXE_ERR_OUT_OF_MEMORY;
        }
    }

    m_qwSamplesTransferred.store(0, std::memory_order_relaxed);
    m_dwFilledBuffers.store(0, std::memory_order_relaxed);
    m_dwBufferFill.store(0, std::memory_order_relaxed);
    m_qwPullPosition = 0;
    uint64_t qwFirstSamples = 0;
    uint32_t dwFirstBytes = 0;
    if (oCard.m_bTransferInUse) {
        if (poPort != nullptr)
            poPort->vSetCardDone(lDevice, false);
        if (oCard.m_dwRecording) {
            m_bRunOpen = true;
            bool bWhole = false;
            const uint32_t dwFrame = oCard.dwBytesPerSampleFrame(&bWhole);
            // The card's blocks are fixed by its buffers; the file may only
            // look at the size.
            uint32_t dwNotify = oCard.m_dwBlockLength;
            const uint32_t dwResult =
                poPort != nullptr
                    ? poPort->dwPrepareDAQ(&dwNotify, dwFrame, bWhole, oCard.bIsGroupLeader())
                    : QVXE_ERR_INVALID_FILE_HANDLE;
            if (dwResult != QVXE_ERR_NONE)
                return dwResult;
        } else if (!oCard.m_bFifo) {
            dwFirstBytes = std::min(oCard.m_dwBlockLength, m_dwDataLen);
            const uint32_t dwResult = dwPull(m_pvData, dwFirstBytes, &qwFirstSamples);
            const uint64_t qwLoops = qwJoinHL(oCard.m_stMemSet.dwLoopH, oCard.m_stMemSet.dwLoopL);
            // Only the streaming replays may start with nothing left to send.
            const bool bMayEnd = ((dwMode == 2048 || dwMode == 4096) && qwLoops == 0) || dwMode == 8192;
            if (dwResult != QVXE_ERR_NONE && !(dwResult == QVXE_ERR_BLOCK_NOT_FOUND && bMayEnd)) {
                if (bLogs())
                    vLogMessage(0, "%s - PullRawData returned error\n", "dwPrepareWork");
                return dwResult;
            }
        }
    }

    const int hDevice = oCard.m_hDevice;
    oCard.wSet(KRV_TIMEOUT, 250);
    if (oCard.m_bFifo) {
        oCard.wSet(KRV_FIFO_BUFFERS, static_cast<int32_t>(m_vpvFifo.size()));
        oCard.wSet(KRV_FIFO_BUFLEN, static_cast<int32_t>(oCard.m_dwBlockLength));
        oCard.wSet(KRV_FIFO_BUFMAXCNT, static_cast<int32_t>(oCard.m_dwFifoBufferTotal));
        if (oCard.m_dwRecording) {
            for (size_t i = 0; i < m_vpvFifo.size(); ++i) {
                const uint32_t dwIndex = ODLX_ADR_FIFOBUF0 + static_cast<uint32_t>(i);
                if (odlx_wSetAdr(hDevice, dwIndex, m_vpvFifo[i]) != 0) {
                    if (bLogs())
                        vLogMessage(0, "QVXEHwThreadODLX::bPrepareWork - "
                                       "setting SW Buffer returned error\n");
                    return oCard.dwDriverError();
                }
            }
        }
    } else if (oCard.m_bTransferInUse && !oCard.m_dwRecording && qwFirstSamples != 0) {
        const uint32_t dwResult =
            dwWriteToCard(0, qwFirstSamples, dwFirstBytes);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
    }
    oCard.m_lRunState.store(0, std::memory_order_relaxed);
    return QVXE_ERR_NONE;
}

// ---- data helpers ----

uint32_t QVXEHwThreadODLX::dwPull(void* pvDest, uint32_t dwBytes, uint64_t* pqwSamples)
{
    CODLXHardware& oCard = *m_poOdlxCard;
    *pqwSamples = 0;
    if (oCard.m_poDataPort == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    uint32_t dwWanted = dwBytes;
    uint64_t qwSamples = m_qwSamplesTransferred.load(std::memory_order_relaxed);
    const uint64_t qwBefore = qwSamples;
    const uint32_t dwResult =
        oCard.m_poDataPort->dwPullRawData(oCard.lGetDeviceIndex(), oCard.m_dwBitsPerSample, &dwWanted,
                                          &m_qwPullPosition, &qwSamples, pvDest);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    *pqwSamples = qwSamples > qwBefore ? qwSamples - qwBefore : 0;
    m_qwSamplesTransferred.store(qwSamples, std::memory_order_relaxed);
    return QVXE_ERR_NONE;
}

uint32_t QVXEHwThreadODLX::dwWriteToCard(uint64_t qwStart, uint64_t qwSamples, uint32_t dwBytes)
{
    CODLXHardware& oCard = *m_poOdlxCard;
    const uint32_t dwModules = std::max<uint32_t>(oCard.m_dwModulesInUse, 1);
    uint32_t c = oCard.m_dwMaxModuleCh;
    if (oCard.m_bWordPacking16)
        c /= 16;
    c = std::max<uint32_t>(c, 1);
    // One element is one channel's sample (or one 16-bit word of lines): a
    // whole frame per element would read past the pulled data.
    const uint32_t dwFrame = oCard.dwBytesPerSampleFrame(nullptr);
    const uint32_t dwElement = std::max<uint32_t>(dwFrame / (c * dwModules), 1);
    const uint32_t dwPart = dwModules == 2 ? dwBytes / 2 : dwBytes;
    const uint64_t qwCount = std::min<uint64_t>(qwSamples * c, dwPart / dwElement);
    const uint8_t* pbyData = static_cast<const uint8_t*>(m_pvData);
    const uint32_t dwCount = static_cast<uint32_t>(qwCount);
    const uint16_t wElement = static_cast<uint16_t>(dwElement);
    int16_t wResult =
        odlx_wSetData(oCard.m_hDevice, ODLX_MEM_MODULE0, qwStart * c, dwCount, wElement, pbyData);
    if (wResult == 0 && dwModules == 2)
        wResult = odlx_wSetData(oCard.m_hDevice, ODLX_MEM_MODULE1, qwStart * c, dwCount, wElement,
                                pbyData + dwPart);
    return wResult != 0 ? oCard.dwDriverError() : QVXE_ERR_NONE;
}

uint32_t QVXEHwThreadODLX::dwPushBlock(const void* pvData, uint64_t qwPosition, uint32_t dwBytes)
{
    CODLXHardware& oCard = *m_poOdlxCard;
    if (oCard.m_poDataPort == nullptr)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    return oCard.m_poDataPort->dwPushRawData(pvData, oCard.m_dwDataBlockType, oCard.lGetDeviceIndex(),
                                             qwPosition, dwBytes, oCard.dwBytesPerSampleFrame(nullptr));
}

uint32_t QVXEHwThreadODLX::dwReadStandardBlock(uint64_t qwPosition, uint64_t qwEnd, uint64_t* pqwSamples)
{
    CODLXHardware& oCard = *m_poOdlxCard;
    *pqwSamples = 0;
    const uint32_t dwFrame = oCard.dwBytesPerSampleFrame(nullptr);
    if (dwFrame == 0 || m_pvData == nullptr)
        return QVXE_ERR_NO_CHANNELS;
    // Up to eight lines packed into bytes: dwFrame counts lines then.
    const bool bPacked = oCard.m_bBytePacking && dwFrame <= 8;
    const uint64_t qwPerByte = bPacked ? 8 / dwFrame : 1;
    auto fnBytes = [&](uint64_t qwSamples) {
        return bPacked ? qwSamples / qwPerByte : qwSamples * dwFrame;
    };
    uint64_t qwSamples = std::min<uint64_t>(qwEnd - qwPosition, oCard.m_dwBlockLength / dwFrame);
    // The block must fit the data buffer whatever the settings say.
    const uint64_t qwFits =
        bPacked ? static_cast<uint64_t>(m_dwDataLen) * qwPerByte : m_dwDataLen / dwFrame;
    qwSamples = std::min(qwSamples, qwFits);
    if (qwSamples == 0)
        qwSamples = std::min<uint64_t>(qwEnd - qwPosition, 1);
    const uint32_t dwBlockBytes =
        static_cast<uint32_t>(std::min<uint64_t>(fnBytes(qwSamples), m_dwDataLen));

    uint32_t c = oCard.m_dwMaxModuleCh;
    uint32_t dwElement = (oCard.m_dwBitsPerSample + 7) / 8;
    if (oCard.bIsDigitalLayout()) {
        c = c < 16 ? 1 : c / 16;
        dwElement = oCard.m_dwBitsPerSample;
    }
    dwElement = std::max<uint32_t>(dwElement, 1);
    uint64_t qwStart = qwPosition * c;
    uint64_t qwCount = qwSamples * c;
    if (oCard.m_bHalfRate) {
        qwStart /= 2;
        qwCount /= 2;
    }
    const bool bSecond = oCard.m_dwModulesInUse == 2 || oCard.m_bHalfRate;
    const uint32_t dwHalf = bSecond ? dwBlockBytes / 2 : dwBlockBytes;
    uint8_t* pbyData = static_cast<uint8_t*>(m_pvData);
    const uint32_t dwCount0 = static_cast<uint32_t>(std::min<uint64_t>(qwCount, dwHalf / dwElement));
    int16_t wResult = odlx_wGetData(oCard.m_hDevice, ODLX_MEM_MODULE0, qwStart, dwCount0,
                                    static_cast<uint16_t>(dwElement), pbyData);
    if (wResult == 0 && bSecond) {
        const uint32_t dwCount1 = static_cast<uint32_t>(
            std::min<uint64_t>(qwCount, (m_dwDataLen - dwHalf) / dwElement));
        wResult = odlx_wGetData(oCard.m_hDevice, ODLX_MEM_MODULE1, qwStart, dwCount1,
                                static_cast<uint16_t>(dwElement), pbyData + dwHalf);
    }
    *pqwSamples = qwSamples;
    if (wResult != 0)
        return oCard.dwDriverError();
    return dwPushBlock(m_pvData, qwPosition, dwBlockBytes);
}

// ---- barrier ----

bool QVXEHwThreadODLX::bWaitAtBarrier()
{
    {
        std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
        m_bBarrierPending.store(false);
        if (--g_lBarrierCount <= 0) {
            g_oBarrierWake.notify_all();
            return true;
        }
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> oLock(g_oBarrierMutex);
            if (g_oBarrierWake.wait_for(oLock, std::chrono::milliseconds(50),
                                        [] { return g_lBarrierCount <= 0; }))
                return true;
        }
        // A stopped run must not wait for cards that never get here.
        if (bAsked())
            return false;
    }
}

void QVXEHwThreadODLX::vLeaveBarrier()
{
    if (!m_bBarrierPending.exchange(false))
        return;
    std::lock_guard<std::mutex> oLock(g_oBarrierMutex);
    if (--g_lBarrierCount <= 0)
        g_oBarrierWake.notify_all();
}

void QVXEHwThreadODLX::vCloseUnstartedRun()
{
    if (m_bRunOpen.exchange(false)) {
        QVXEOdlxDataPort* poPort = m_poOdlxCard->m_poDataPort;
        if (poPort != nullptr) {
            poPort->vEndHwFileEarly();
            poPort->vSetCardDone(m_poOdlxCard->lGetDeviceIndex(), true);
        }
    }
    vLeaveBarrier();
}

// ---- the loops ----

uint32_t QVXEHwThreadODLX::dwThreadWork()
{
    if (m_bCalibrationRequest.exchange(false))
        return dwCalibrate();
    // A request that came before the loop started is kept (an EXIT never
    // becomes TRANSFER).
    CODLXHardware& oCard = *m_poOdlxCard;
    if (!bIsState(RUN) || !bSetStateUnless(EXIT, TRANSFER)) {
        // Stopped before it began: the file must not wait for this card.
        vCloseUnstartedRun();
        return QVXE_ERR_NONE;
    }
    if (oCard.m_dwRecording)
        m_bRunOpen = false;  // the loop sets the done bit itself
    if (oCard.m_dwRecording)
        return dwRecord();
    return oCard.m_bFifo ? dwReplayFifo() : dwReplayStandard();
}

uint32_t QVXEHwThreadODLX::dwCalibrate()
{
    CODLXHardware& oCard = *m_poOdlxCard;
    vSetWorkStatus(WORK_RUNNING);
    CHWBase::bCalibrationProgress("Calibration in progress, please wait...", 0.0);
    uint32_t dwResult = QVXE_ERR_NONE;
    if (oCard.wSet(KRV_ADJ_AUTOADJ, static_cast<int32_t>(m_dwCalMode)) != 0) {
        oCard.dwDriverError();
        CHWBase::bCalibrationProgress(oCard.pszGetDriverErrorText(), 1000.0);
        vEndWork(WORK_FAILED);
        dwResult = QVXE_ERR_DRIVER;
    } else {
        oCard.wSet(KRV_FACTORYMODE, 1);
        oCard.wSet(KRV_ADJ_SAVE, 0);
        oCard.wSet(KRV_FACTORYMODE, 0);
        CHWBase::bCalibrationProgress("Calibration complete.", 100.0);
        vEndWork(WORK_SUCCEEDED);
    }
    return dwResult;
}

uint32_t QVXEHwThreadODLX::dwRecord()
{
    CODLXHardware& oCard = *m_poOdlxCard;
    QVXEOdlxDataPort* poPort = oCard.m_poDataPort;
    const int32_t lDevice = oCard.lGetDeviceIndex();
    const bool bFifo = oCard.m_bFifo;
    const uint32_t dwFrame = oCard.dwBytesPerSampleFrame(nullptr);
    uint64_t qwPosition = 0;
    uint64_t qwEnd = bFifo ? kUnknownEnd : qwJoinHL(oCard.m_stMemSet.dwMemH, oCard.m_stMemSet.dwMemL);
    size_t nBuffer = 0;
    int32_t lFifoCommand = ODLX_CMD_FIFOSTART;
    uint32_t dwStamps = 0;
    uint64_t qwStampPosition = 0;
    const uint32_t dwStampRoom =
        static_cast<uint32_t>(std::min<uint64_t>(oCard.m_dwTsEntries, m_qwTimestampLen / 8));
    uint8_t* pbyStamps = static_cast<uint8_t*>(m_pvTimestamps);

    auto fnFail = [&](uint32_t dwResult) {
        oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
        if (poPort != nullptr) {
            // The file keeps what went wrong first; a push or file failure is
            // not a driver error.
            poPort->vSetHwFileError(dwResult);
            poPort->vSetCardDone(lDevice, true);
        }
        vLeaveBarrier();
        return dwResult;
    };
    auto fnPushStamps = [&]() -> uint32_t {
        const uint32_t dwResult =
            poPort != nullptr ? poPort->dwPushRawData(pbyStamps, oCard.m_dwTSBlockType, lDevice,
                                                      qwStampPosition, dwStamps * 8, 8)
                              : QVXE_ERR_INVALID_FILE_HANDLE;
        qwStampPosition += dwStamps;
        dwStamps = 0;
        return dwResult;
    };
    auto fnOverrun = [&]() {
        oCard.dwStopGroup();
        if (poPort != nullptr)
            poPort->vSetHwFileError(QVXE_ERR_OVERRUN);
        return QVXE_ERR_OVERRUN;
    };
    // One full FIFO buffer to the data manager and back to the driver.
    auto fnTakeFifoBuffer = [&]() -> uint32_t {
        m_dwFilledBuffers.fetch_add(1, std::memory_order_relaxed);
        int32_t lFill = 0;
        oCard.wGet(KRV_FIFO_BUFFILLCNT, &lFill);
        const uint32_t dwCount = static_cast<uint32_t>(std::max<size_t>(m_vpvFifo.size(), 1));
        m_dwBufferFill.store(static_cast<uint32_t>(std::max(lFill, 0)) * 1000u / dwCount,
                             std::memory_order_relaxed);
        lFifoCommand = ODLX_CMD_FIFOWAIT;
        const uint32_t dwPushed = dwPushBlock(m_vpvFifo[nBuffer], qwPosition, oCard.m_dwBlockLength);
        qwPosition += dwFrame != 0 ? oCard.m_dwBlockLength / dwFrame : 0;
        m_qwSamplesTransferred.store(qwPosition, std::memory_order_relaxed);
        if (dwPushed != QVXE_ERR_NONE)
            return dwPushed;
        if (oCard.wSet(KRV_FIFO_BUFREADY, static_cast<int32_t>(nBuffer)) != 0)
            return oCard.dwDriverError();
        nBuffer = (nBuffer + 1) % m_vpvFifo.size();
        return QVXE_ERR_NONE;
    };

    for (;;) {
        uint32_t dwResult = QVXE_ERR_NONE;
        bool bAborted = false;
        int32_t lStatus = 0;
        oCard.wGet(KRV_STATUS, &lStatus);
        oCard.m_lRunState.store(lStatus, std::memory_order_relaxed);

        if (!bFifo) {
            if (lStatus == ODLX_STATUS_READY && qwPosition < qwEnd) {
                bool bGo = true;
                if (qwPosition == 0 && m_bBarrierPending)
                    bGo = bWaitAtBarrier();
                if (bGo) {
                    uint64_t qwSamples = 0;
                    dwResult = dwReadStandardBlock(qwPosition, qwEnd, &qwSamples);
                    qwPosition += qwSamples;
                    m_qwSamplesTransferred.store(qwPosition, std::memory_order_relaxed);
                }
            }
        } else if (m_vpvFifo.empty()) {
            dwResult = QVXE_ERR_OUT_OF_MEMORY;
        } else {
            const int16_t wAnswer = oCard.wSet(KRV_COMMAND, lFifoCommand);
            switch (wAnswer) {
            case 0:
                dwResult = fnTakeFifoBuffer();
                break;
            case kFifoAborted:
                bAborted = true;
                break;
            case kFifoOverrun:
            case kFifoHwOverrun:
                dwResult = fnOverrun();
                break;
            case kFifoFinished: {
                int32_t lFill = 0;
                oCard.wGet(KRV_FIFO_BUFFILLCNT, &lFill);
                if (lFill != 0)
                    dwResult = fnTakeFifoBuffer();
                if (dwResult == QVXE_ERR_NONE &&
                    m_dwFilledBuffers.load(std::memory_order_relaxed) == oCard.m_dwFifoBufferTotal) {
                    qwEnd = qwPosition;
                    oCard.m_lRunState.store(ODLX_STATUS_READY, std::memory_order_relaxed);
                }
                break;
            }
            default:
                dwResult = oCard.dwDriverError();
                break;
            }
        }

        if (dwResult == QVXE_ERR_NONE && oCard.m_bTSTransfer && pbyStamps != nullptr) {
            int32_t lTsStatus = 0;
            oCard.wGet(KRV_TIMESTAMP_STATUS, &lTsStatus);
            if (lTsStatus == 0) {
                if (qwPosition >= qwEnd && dwStamps != 0)
                    dwResult = fnPushStamps();
            } else if (lTsStatus == 1 || lTsStatus == 2) {
                const uint32_t dwRoom = dwStampRoom - dwStamps;
                if (dwRoom != 0 && odlx_wGetData(oCard.m_hDevice, ODLX_MEM_TIMESTAMPS, 0, dwRoom, 8,
                                                 pbyStamps + dwStamps * 8) != 0) {
                    dwResult = oCard.dwDriverError();
                } else {
                    int32_t lNew = 0;
                    oCard.wGet(KRV_TIMESTAMP_COUNT, &lNew);
                    dwStamps += std::min<uint32_t>(static_cast<uint32_t>(std::max(lNew, 0)), dwRoom);
                    if (dwStamps == dwStampRoom && dwStamps != 0)
                        dwResult = fnPushStamps();
                }
            } else if (lTsStatus == 3) {
                dwResult = fnOverrun();
            }
        }

        if (dwResult != QVXE_ERR_NONE)
            return fnFail(dwResult);
        if (qwPosition >= qwEnd) {
            oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
            bSetStateUnless(EXIT, FINISHED);
            break;
        }
        if (bIsState(EXIT)) {
            oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
            break;
        }
        if (bAborted || bAsked()) {
            oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
            if (poPort != nullptr)
                poPort->vEndHwFileEarly();
            break;
        }
        if (!bFifo)
            vYield();
    }
    if (poPort != nullptr)
        poPort->vSetCardDone(lDevice, true);
    vLeaveBarrier();
    return QVXE_ERR_NONE;
}

uint32_t QVXEHwThreadODLX::dwReplayStandard()
{
    CODLXHardware& oCard = *m_poOdlxCard;
    switch (oCard.m_stModeSet.dwMode) {
    case 256: case 512: case 1024: case 16384: case 32768:
        break;
    default:
        return QVXE_ERR_NOT_IMPLEMENTED;
    }
    const uint64_t qwMem = qwJoinHL(oCard.m_stMemSet.dwMemH, oCard.m_stMemSet.dwMemL);
    const uint32_t dwChunk = std::min(oCard.m_dwBlockLength, m_dwDataLen);
    while (m_qwSamplesTransferred.load(std::memory_order_relaxed) < qwMem && !bAsked()) {
        const uint64_t qwStart = m_qwSamplesTransferred.load(std::memory_order_relaxed);
        uint64_t qwSamples = 0;
        const uint32_t dwResult = dwPull(m_pvData, dwChunk, &qwSamples);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
        // A source that delivers nothing more has ended.
        if (qwSamples == 0)
            break;
        const uint32_t dwWritten = dwWriteToCard(qwStart, qwSamples, dwChunk);
        if (dwWritten != QVXE_ERR_NONE)
            return dwWritten;
    }
    if (!bAsked()) {
        if (oCard.wSet(KRV_COMMAND, ODLX_CMD_START) != 0)
            return oCard.dwDriverError();
        while (!bAsked()) {
            int32_t lStatus = 0;
            oCard.wGet(KRV_STATUS, &lStatus);
            oCard.m_lRunState.store(lStatus, std::memory_order_relaxed);
            if (lStatus == ODLX_STATUS_READY) {
                oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
                bSetStateUnless(EXIT, FINISHED);
                return QVXE_ERR_NONE;
            }
            vYield();
        }
    }
    oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
    oCard.m_lRunState.store(ODLX_STATUS_READY, std::memory_order_relaxed);
    return QVXE_ERR_NONE;
}

uint32_t QVXEHwThreadODLX::dwReplayFifo()
{
    CODLXHardware& oCard = *m_poOdlxCard;
    auto fnEnd = [&](uint32_t dwResult) {
        oCard.m_lRunState.store(ODLX_STATUS_READY, std::memory_order_relaxed);
        return dwResult;
    };
    if (m_vpvFifo.empty())
        return fnEnd(QVXE_ERR_OUT_OF_MEMORY);
    const uint32_t dwLen = m_dwFifoLen;
    for (size_t i = 0; i < m_vpvFifo.size(); ++i) {
        uint64_t qwSamples = 0;
        const uint32_t dwResult = dwPull(m_vpvFifo[i], dwLen, &qwSamples);
        if (dwResult != QVXE_ERR_NONE)
            return fnEnd(dwResult);
        const uint32_t dwIndex = ODLX_ADR_FIFOBUF0 + static_cast<uint32_t>(i);
        if (odlx_wSetAdr(oCard.m_hDevice, dwIndex, m_vpvFifo[i]) != 0) {
            if (bLogs())
                vLogMessage(0, "QVXEHwThreadODLX::bPrepareWork - setting SW Buffer returned error\n");
            return fnEnd(oCard.dwDriverError());
        }
    }
    if (oCard.wSet(KRV_COMMAND, ODLX_CMD_FIFOSTART) != 0)
        return fnEnd(oCard.dwDriverError());
    oCard.m_lRunState.store(ODLX_STATUS_RUN, std::memory_order_relaxed);
    size_t nBuffer = 0;
    while (!bAsked()) {
        uint64_t qwSamples = 0;
        const uint32_t dwResult = dwPull(m_vpvFifo[nBuffer], dwLen, &qwSamples);
        if (dwResult != QVXE_ERR_NONE)
            return fnEnd(dwResult);
        const int16_t wReady = oCard.wSet(KRV_FIFO_BUFREADY, static_cast<int32_t>(nBuffer));
        if (wReady != 0) {
            const uint32_t dwError = oCard.dwDriverError();
            return fnEnd(wReady == kFifoHwOverrun ? QVXE_ERR_OVERRUN : dwError);
        }
        if (oCard.wSet(KRV_COMMAND, ODLX_CMD_FIFOWAIT) != 0)
            return fnEnd(oCard.dwDriverError());
        m_dwFilledBuffers.fetch_add(1, std::memory_order_relaxed);
        nBuffer = (nBuffer + 1) % m_vpvFifo.size();
    }
    oCard.wSet(KRV_COMMAND, ODLX_CMD_STOP);
    return fnEnd(QVXE_ERR_NONE);
}
