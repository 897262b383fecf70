// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_odlx_dataport.h"

#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_filevirt.h"

namespace {

uint32_t dwDevice(int32_t lDevice)
{
    return static_cast<uint32_t>(lDevice);
}

}  // namespace

uint32_t QVXEOdlxEnginePort::dwPushRawData(const void* pvData, uint32_t dwType, int32_t lDevice,
                                           uint64_t qwPosition, uint32_t dwBytes,
                                           uint32_t dwBytesPerSample)
{
    // The card reuses its transfer buffers as soon as the push returns, so
    // every block is copied into the cache: no second part, no buffer that
    // a block could keep.
    return m_poData->dwPushRawData(pvData, dwType, dwDevice(lDevice), qwPosition, dwBytes,
                                   dwBytesPerSample, nullptr, 0, nullptr);
}

uint32_t QVXEOdlxEnginePort::dwPullRawData(int32_t lDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                                           uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest)
{
    // The legacy cards have no digital output modes to choose from.
    return m_poData->dwPullRawData(dwDevice(lDevice), dwResolution, pdwBytes, pqwPosition, pqwSamples,
                                   pvDest, 0, nullptr);
}

void QVXEOdlxEnginePort::vSetCardDone(int32_t lDevice, bool bDone)
{
    m_poData->vSetCardDone(dwDevice(lDevice), bDone);
}

uint32_t QVXEOdlxEnginePort::dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerFrame,
                                          bool bDigitalAsChannels, bool bConfigure)
{
    return m_poData->dwPrepareDAQ(pdwNotifySize, dwBytesPerFrame, bDigitalAsChannels, bConfigure);
}

void QVXEOdlxEnginePort::vSetHwFileError(uint32_t dwError)
{
    // The file keeps the first error of the run; readers and the status see it.
    if (QVXEFileVirt* poFile = m_poData->poGetInputHwFile())
        poFile->vSetAcqStatus(dwError);
}

void QVXEOdlxEnginePort::vEndHwFileEarly()
{
    // Nothing to do here: once every card of the run is done, the file's
    // worker ends the file at what it has taken (its write positions).
}

uint32_t QVXEOdlxEnginePort::dwUpdateChannelLengths()
{
    QVXEFileVirt* poFile = m_poData->poGetInputHwFile();
    return poFile != nullptr ? poFile->dwUpdateChannelLengths() : QVXE_ERR_NONE;
}

void QVXEOdlxEnginePort::vSetHwFileStartTime(uint32_t dwDate, uint32_t dwTime)
{
    if (QVXEFileVirt* poFile = m_poData->poGetInputHwFile())
        poFile->vSetStoreStamp(dwDate, dwTime);
}

bool QVXEOdlxEnginePort::bHwFileComplete()
{
    QVXEFileVirt* poFile = m_poData->poGetInputHwFile();
    if (poFile == nullptr)
        return true;
    // A file's finishing makes its lengths final (complete) before the
    // worker has told whether the last writes, which the finishing waits
    // for, failed: a failure found there comes after "complete". So the
    // file counts only once every card is done and the worker is through
    // (finished or failed), and then only without a failure. The worker
    // sets its failure before it stops finishing, so reading these in this
    // order never misses one.
    if (!m_poData->bAllCardsDone() || poFile->poGetWorker()->bIsFinishing())
        return false;
    return poFile->bIsComplete() && dwHwFileFailure() == QVXE_ERR_NONE;
}

uint32_t QVXEOdlxEnginePort::dwHwFileFailure()
{
    QVXEFileVirt* poFile = m_poData->poGetInputHwFile();
    if (poFile == nullptr || !m_poData->bAllCardsDone() || poFile->poGetWorker()->bIsFinishing())
        return QVXE_ERR_NONE;
    // The worker stores its error as the file's status only once it has cut
    // the file; its own result tells at once.
    uint32_t dwError = poFile->dwGetAcqStatus();
    if (dwError == QVXE_ERR_NONE)
        dwError = poFile->poGetWorker()->dwGetResult();
    return dwError == QVXE_ERR_OVERRUN ? QVXE_ERR_NONE : dwError;
}
