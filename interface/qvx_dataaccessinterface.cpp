// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_dataaccessinterface.h"

#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

QMutex QVX_DataAccessInterface::QVX_DataAccessMutex;
QMutex QVX_DataAccessInterface::QVX_FileStatusMutex;

namespace {

constexpr uint32_t kFileKindAnalog = 0;
constexpr uint32_t kFileKindDigital = 1;
constexpr uint32_t kChannelTypeFileAI = 64;
constexpr uint32_t kChannelTypeFileDI = 128;
constexpr uint32_t kChannelTypeAvFileAI = 256;
constexpr int64_t kNoStoredSamples = 0x7FFFFFFFFFFFFFFFll;

// The engine setting "InterpolationFactor" as the application settings hold
// it; 1 before they exist.
int32_t lInterpolationFactor()
{
    const QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    return poSettings ? poSettings->lGetInterpolationFactor() : 1;
}

bool bHasEnabledAnalogInput(const QVX_Device* poDevice)
{
    if (!poDevice)
        return false;
    for (const QVX_DeviceChannel* poChannel : poDevice->m_voAIChannels)
        if (poChannel && poChannel->bIsEnabled())
            return true;
    return false;
}

}  // namespace

QVX_DataAccessInterface::QVX_DataAccessInterface(QVXE_HANDLE poEngine) : m_poEngine(poEngine)
{
    std::memset(&m_stRequest, 0, sizeof(m_stRequest));
    std::memset(&m_stResult, 0, sizeof(m_stResult));
}

QVX_DataAccessInterface::~QVX_DataAccessInterface() = default;

uint32_t QVX_DataAccessInterface::openFile(QVX_File* poFile, uint32_t dwMode)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (poFile->bIsOpen()) {
        const uint32_t dwErr = closeFile(poFile);
        if (dwErr)
            return dwErr;
    }
    QVXE_FILE_HANDLE hFile = nullptr;
    const uint32_t dwErr = dwEngineOpen(m_poEngine, poFile, dwMode, &hFile);
    if (dwErr == 0) {
        vPublishOpen(m_poEngine, poFile, hFile);
        m_oUsedOpens.insert(poFile->qwGetSerial(), poFile->dwGetOpenings());
    }
    return dwErr;
}

uint32_t QVX_DataAccessInterface::dwEngineOpen(QVXE_HANDLE poEngine, QVX_File* poFile, uint32_t dwMode,
                                               QVXE_FILE_HANDLE* phFile)
{
    std::lock_guard<std::mutex> oOpen(poFile->roGetOpenMutex());
    return QVXFile_dwOpenFile(poEngine, static_cast<uint32_t>(poFile->lGetFormat()), poFile->poGetFormatSettings(),
                              dwMode, phFile);
}

void QVX_DataAccessInterface::vPublishOpen(QVXE_HANDLE poEngine, QVX_File* poFile, QVXE_FILE_HANDLE hFile)
{
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    QVX_MutexLocker oStatusLock(&QVX_FileStatusMutex);
    // A reader opened it between the owner's look and its open: the
    // owner's handle counts, the reader's would stay open unseen.
    if (poFile->bIsOpen())
        QVXFile_dwCloseFile(poEngine, poFile->hGetHandle());
    poFile->vSetOpened(hFile);
}

uint32_t QVX_DataAccessInterface::dwOpenToRead(QVX_File* poFile)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (poFile->bIsOpen())
        return 0;
    // Used here and closed by its owner since: gone, not to be undone.
    if (bClosedAfterUse(poFile))
        return kErrInvalidFileHandle;
    QVXE_FILE_HANDLE hFile = nullptr;
    const uint32_t dwErr = dwEngineOpen(m_poEngine, poFile, QVXE_OPENMODE_READ, &hFile);
    if (dwErr)
        return dwErr;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    QVX_MutexLocker oStatusLock(&QVX_FileStatusMutex);
    const bool bOpenedMeanwhile = poFile->bIsOpen();
    if (bOpenedMeanwhile || bClosedAfterUse(poFile)) {
        // Another thread opened it meanwhile (its handle serves), or its
        // owner closed it (it stays closed): this handle goes again.
        QVXFile_dwCloseFile(m_poEngine, hFile);
        return bOpenedMeanwhile ? 0 : kErrInvalidFileHandle;
    }
    poFile->vSetOpened(hFile);
    m_oUsedOpens.insert(poFile->qwGetSerial(), poFile->dwGetOpenings());
    return 0;
}

bool QVX_DataAccessInterface::bClosedAfterUse(const QVX_File* poFile) const
{
    return poFile->bIsClosedByOwner() && m_oUsedOpens.contains(poFile->qwGetSerial());
}

bool QVX_DataAccessInterface::bUseOpen(const QVX_File* poFile, bool bSameOpen)
{
    if (!poFile->bIsOpen())
        return false;
    const uint32_t dwOpening = poFile->dwGetOpenings();
    if (bSameOpen && m_oUsedOpens.value(poFile->qwGetSerial(), dwOpening) != dwOpening)
        return false;
    m_oUsedOpens.insert(poFile->qwGetSerial(), dwOpening);
    return true;
}

uint32_t QVX_DataAccessInterface::openFileForReading(QVX_File* poFile)
{
    return openFile(poFile, QVXE_OPENMODE_READ);
}

uint32_t QVX_DataAccessInterface::createFile(QVX_File* poFile)
{
    return openFile(poFile, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
}

uint32_t QVX_DataAccessInterface::closeFile(QVX_File* poFile)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (!poFile->bIsOpen())
        return 0;
    // A data thread may be reading the file's blocks, another thread its
    // status (see the class): the engine frees the file at once.
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    QVX_MutexLocker oStatusLock(&QVX_FileStatusMutex);
    if (!poFile->bIsOpen())
        return 0;
    // The engine ends the handle whatever the result: a failed close is a
    // file it could not finish, and the record is closed all the same.
    const uint32_t dwErr = QVXFile_dwCloseFile(m_poEngine, poFile->hGetHandle());
    poFile->vSetClosed();
    // Its own close: a later read of this instance may open it again.
    m_oUsedOpens.remove(poFile->qwGetSerial());
    return dwErr;
}

uint32_t QVX_DataAccessInterface::dwOpenWhenNeeded(QVX_File* poFile, bool bCreate)
{
    if (poFile->bIsOpen())
        return 0;
    return bCreate ? createFile(poFile) : dwOpenToRead(poFile);
}

void QVX_DataAccessInterface::vSetPosition(uint64_t qwPos)
{
    m_stRequest.dwPosH = static_cast<uint32_t>(qwPos >> 32);
    m_stRequest.dwPosL = static_cast<uint32_t>(qwPos & 0xFFFFFFFFu);
}

bool QVX_DataAccessInterface::bInterpolatedRead(const QVX_File* poFile, bool bAskFile) const
{
    if (!m_bInterpolation || lInterpolationFactor() <= 1)
        return false;
    return !bAskFile || poFile->bFirstMaskChannelInterpolated(m_stRequest.adwAMask);
}

void QVX_DataAccessInterface::vPrepareRead(const QVX_File* poFile, uint32_t dwType, uint64_t qwPos, bool bTestFile)
{
    m_stRequest.dwType = dwType;
    if (dwType == QVXE_REQ_DATA) {
        uint32_t dwLength = poFile->dwGetMaxBlockSize();
        if (bInterpolatedRead(poFile, bTestFile)) {
            m_stRequest.dwType |= QVXE_REQ_INTERPOLATED;
            dwLength = kInterpolatedReadLength;
        }
        m_dwReadLength = dwLength;
    }
    vSetPosition(qwPos);
}

uint32_t QVX_DataAccessInterface::dwRead(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile, uint32_t dwType,
                                         uint64_t qwPos, bool bPreview, bool bTestFile)
{
    if (!m_poEngine)
        return kErrNoEngine;
    vPrepareRead(poFile, dwType, qwPos, bTestFile);
    if (const uint32_t dwOpen = dwOpenWhenNeeded(poFile, false))
        return dwOpen;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    // Closed by its owner since the open: the handle names no file (or
    // another one), and the read does not open it again.
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    const QVXE_FILE_HANDLE hFile = poFile->hGetHandle();
    if (poResult == &m_stResult) {
        m_dwResultOpening = poFile->dwGetOpenings();
        m_hResultFile = nullptr;
    }
    if (bPreview)
        return QVXFile_dwReadPreviewData(m_poEngine, hFile, &m_stRequest, poResult);
    const uint32_t dwErr = m_bOnePass ? QVXFile_dwReadBlockOnce(m_poEngine, hFile, &m_stRequest, poResult)
                                      : QVXFile_dwReadBlock(m_poEngine, hFile, &m_stRequest, poResult);
    // A block kept in the caller's record is given back by its id alone:
    // the handle it came from is kept for a free after the file's close.
    if (dwErr == 0 && poResult == &m_stResult)
        m_hResultFile = hFile;
    else if (dwErr == 0) {
        auto& roHeld = m_oHeldBlocks[poResult->dwBlockId];
        // The same block read twice from one open is held twice.
        roHeld.second = roHeld.first == hFile ? roHeld.second + 1 : 1;
        roHeld.first = hFile;
    }
    return dwErr;
}

uint32_t QVX_DataAccessInterface::readDataBlock(QVX_File* poFile, uint64_t qwPos, bool bPreview)
{
    return dwRead(&m_stResult, poFile, QVXE_REQ_DATA, qwPos, bPreview, true);
}

uint32_t QVX_DataAccessInterface::readABABlock(QVX_File* poFile, uint64_t qwPos, bool bPreview)
{
    return dwRead(&m_stResult, poFile, QVXE_REQ_SLOW, qwPos, bPreview, false);
}

uint32_t QVX_DataAccessInterface::readDataBlockTo(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile,
                                                  uint64_t qwPos)
{
    return dwRead(poResult, poFile, QVXE_REQ_DATA, qwPos, false, false);
}

uint32_t QVX_DataAccessInterface::readABABlockTo(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile,
                                                 uint64_t qwPos)
{
    return dwRead(poResult, poFile, QVXE_REQ_SLOW, qwPos, false, false);
}

uint32_t QVX_DataAccessInterface::readBlockCopy(QVX_File* poFile, uint64_t qwPos, bool bABA,
                                                const std::function<void(const ST_QVXE_BLOCKRESULT&)>& fnTake)
{
    if (!m_poEngine)
        return kErrNoEngine;
    vPrepareRead(poFile, bABA ? QVXE_REQ_SLOW : QVXE_REQ_DATA, qwPos, !bABA);
    const uint32_t dwOpen = dwOpenWhenNeeded(poFile, false);
    if (dwOpen)
        return dwOpen;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    ST_QVXE_BLOCKRESULT stResult;
    std::memset(&stResult, 0, sizeof(stResult));
    const uint32_t dwErr = m_bOnePass ? QVXFile_dwReadBlockOnce(m_poEngine, poFile->hGetHandle(), &m_stRequest, &stResult)
                                      : QVXFile_dwReadBlock(m_poEngine, poFile->hGetHandle(), &m_stRequest, &stResult);
    if (dwErr)
        return dwErr;
    fnTake(stResult);
    return QVXFile_dwFreeBlock(m_poEngine, poFile->hGetHandle(), static_cast<int32_t>(stResult.dwBlockId), 0);
}

uint32_t QVX_DataAccessInterface::freeCurrentBlock(QVX_File* poFile, bool bRelease)
{
    if (!m_poEngine)
        return kErrNoEngine;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    // Also when the file was closed since the read (or closed and opened
    // again): the engine kept the block for this reader and takes it back
    // through the handle it was read from.
    // No block held (none read since the last free, or the last read
    // failed): its old id may name a block that another reader holds now.
    const bool bSameOpen = poFile->bIsOpen() && poFile->dwGetOpenings() == m_dwResultOpening;
    const QVXE_FILE_HANDLE hFile = m_hResultFile;
    m_hResultFile = nullptr;
    if (!hFile)
        return 0;
    const uint32_t dwErr =
        QVXFile_dwFreeBlock(m_poEngine, hFile, static_cast<int32_t>(m_stResult.dwBlockId), bRelease ? 1 : 0);
    return bSameOpen ? dwErr : 0;
}

uint32_t QVX_DataAccessInterface::readFileInfo(QVX_File* poFile, ST_QVXE_FILEINFO* poInfo)
{
    if (!m_poEngine)
        return kErrNoEngine;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    if (!poFile->bIsOpen() || poFile->dwGetOpenings() != m_dwResultOpening)
        return kErrInvalidFileHandle;
    return QVXFile_dwGetFileInfo(m_poEngine, poFile->hGetHandle(), 0, poInfo);
}

uint32_t QVX_DataAccessInterface::freeBlock(QVX_File* poFile, uint32_t dwBlockId, bool bRelease)
{
    if (!m_poEngine)
        return kErrNoEngine;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    // Closed since the read (and perhaps opened again): the engine kept the
    // block for this reader, and it goes back through the handle it was
    // read from, not the new open's.
    const bool bSameOpen = bUseOpen(poFile, true);
    QVXE_FILE_HANDLE hFile = nullptr;
    auto it = m_oHeldBlocks.find(dwBlockId);
    if (it != m_oHeldBlocks.end()) {
        hFile = it->first;
        if (--it->second == 0)
            m_oHeldBlocks.erase(it);
    }
    if (!hFile && !bSameOpen)
        return 0;
    const uint32_t dwErr = QVXFile_dwFreeBlock(m_poEngine, hFile ? hFile : poFile->hGetHandle(),
                                               static_cast<int32_t>(dwBlockId), bRelease ? 1 : 0);
    return bSameOpen ? dwErr : 0;
}

uint32_t QVX_DataAccessInterface::freePreviewBlock(QVX_File* poFile, uint32_t dwBlockId)
{
    if (!m_poEngine)
        return kErrNoEngine;
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    if (!bUseOpen(poFile, true))
        return 0;
    return QVXFile_dwFreePreviewBlock(m_poEngine, poFile->hGetHandle(), static_cast<int32_t>(dwBlockId));
}

uint32_t QVX_DataAccessInterface::readPreviewBlock(QVX_File* poFile, bool bABA,
                                                   const std::function<void(const ST_QVXE_BLOCKRESULT&)>& fnTake)
{
    if (!m_poEngine)
        return kErrNoEngine;
    vPrepareRead(poFile, bABA ? QVXE_REQ_SLOW : QVXE_REQ_DATA, 0, !bABA);
    QVX_MutexLocker oLock(&QVX_DataAccessMutex);
    // Closed since the caller opened it: its handle may already name
    // another file, and opening it again would undo its owner's close.
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    const uint32_t dwErr = QVXFile_dwReadPreviewData(m_poEngine, poFile->hGetHandle(), &m_stRequest, &m_stResult);
    if (dwErr)
        return dwErr;
    fnTake(m_stResult);
    QVXFile_dwFreePreviewBlock(m_poEngine, poFile->hGetHandle(), static_cast<int32_t>(m_stResult.dwBlockId));
    return 0;
}

uint32_t QVX_DataAccessInterface::writeBlock(const ST_QVXE_BLOCKRESULT* poData, QVX_File* poFile,
                                             uint64_t qwPos, int32_t lSamples)
{
    if (!m_poEngine)
        return kErrNoEngine;
    const uint32_t dwErr = dwOpenWhenNeeded(poFile, true);
    if (dwErr)
        return dwErr;
    m_stRequest.dwType = QVXE_REQ_DATA;
    vSetPosition(qwPos);
    return QVXFile_dwWriteBlock(m_poEngine, poFile->hGetHandle(), &m_stRequest, poData, lSamples);
}

uint32_t QVX_DataAccessInterface::writeChannelInfo(const ST_QVXE_CHINFO& roInfo, uint32_t dwChannelType,
                                                   int32_t lChIdx, QVX_File* poFile)
{
    uint32_t dwErr = dwOpenWhenNeeded(poFile, true);
    if (dwErr)
        return dwErr;
    const uint32_t dwIndex = static_cast<uint32_t>(lChIdx);
    if (dwChannelType == kChannelTypeFileAI || dwChannelType == kChannelTypeAvFileAI)
        dwErr = QVXFile_dwSetChannelInfo(m_poEngine, poFile->hGetHandle(), dwIndex, kFileKindAnalog, &roInfo);
    else if (dwChannelType == kChannelTypeFileDI)
        dwErr = QVXFile_dwSetChannelInfo(m_poEngine, poFile->hGetHandle(), dwIndex, kFileKindDigital, &roInfo);
    // A refused channel record must not read as success: the file would
    // lack the channel its owner goes on to write.
    if (dwErr)
        return dwErr;
    ST_QVXE_FILEINFO oInfo;
    dwErr = QVXFile_dwGetFileInfo(m_poEngine, poFile->hGetHandle(), 0, &oInfo);
    if (dwErr == 0)
        poFile->vSetFileInfo(oInfo);
    return dwErr;
}

uint32_t QVX_DataAccessInterface::readFileStatus(QVX_File* poFile, uint32_t* pdwOut, bool bPreview, bool bABA)
{
    // A preview is polled while its calculation runs in the open file: a
    // close by the owner ends the poll instead of opening the file anew.
    const uint32_t dwErr = bPreview ? 0 : dwOpenWhenNeeded(poFile, false);
    if (dwErr)
        return dwErr;
    uint32_t dwType = QVXE_FILESTATUS_PROGRESS;
    if (bPreview)
        dwType = bABA ? QVXE_FILESTATUS_SLOWPREVIEW : QVXE_FILESTATUS_PREVIEW;
    // The engine may fill up to its largest status; the caller gets one word.
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    // Closed by its owner since: the handle may be gone or name another file.
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    const uint32_t dwResult = QVXFile_dwReadFileStatus(m_poEngine, poFile->hGetHandle(), dwType, adwStatus);
    if (dwResult == 0)
        *pdwOut = adwStatus[0];
    return dwResult;
}

uint32_t QVX_DataAccessInterface::readCacheFree(uint64_t* pqwOut)
{
    if (!m_poEngine)
        return kErrNoEngine;
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    const uint32_t dwResult = QVXFile_dwReadFileStatus(m_poEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, adwStatus);
    if (dwResult == 0)
        *pqwOut = adwStatus[0];
    return dwResult;
}

uint32_t QVX_DataAccessInterface::readMinStoredSamples(QVX_File* poFile, int64_t* pllOut, bool bABA)
{
    const uint32_t dwErr = dwOpenWhenNeeded(poFile, false);
    if (dwErr)
        return dwErr;
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    const uint32_t dwResult =
        QVXFile_dwReadFileStatus(m_poEngine, poFile->hGetHandle(),
                                 bABA ? QVXE_FILESTATUS_SLOWPOSITIONS : QVXE_FILESTATUS_POSITIONS, adwStatus);
    // A failed read leaves nothing to walk: the caller keeps its value.
    if (dwResult)
        return dwResult;
    int64_t llMin = kNoStoredSamples;
    // The file holds the cards in use in their device order; the list is
    // only rebuilt when the hardware starts, never during a run.
    const QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    const uint32_t dwDevices = poSettings ? poSettings->dwGetDeviceCount() : 0;
    int iEntry = 0;
    for (uint32_t d = 0; d < dwDevices; ++d) {
        const QVX_Device* poDevice = poSettings->poGetDevice(d);
        if (iEntry >= kMaxStatusCards)
            break;
        if (!bHasEnabledAnalogInput(poDevice))
            continue;
        const uint64_t qwStored = (static_cast<uint64_t>(adwStatus[2 * iEntry]) << 32) | adwStatus[2 * iEntry + 1];
        ++iEntry;
        if (qwStored < static_cast<uint64_t>(llMin))
            llMin = static_cast<int64_t>(qwStored);
    }
    *pllOut = llMin;
    return dwResult;
}

uint32_t QVX_DataAccessInterface::hasPreviewData(QVX_File* poFile, bool bABA, bool* pbOut)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (const uint32_t dwErr = dwOpenWhenNeeded(poFile, false))
        return dwErr;
    ST_QVXE_FILEINFO oInfo;
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    const uint32_t dwErr = QVXFile_dwGetFileInfo(m_poEngine, poFile->hGetHandle(), 0, &oInfo);
    if (dwErr == 0)
        *pbOut = (oInfo.FileFlags & (bABA ? QVXE_FILEFLAG_SLOWPREVIEW : QVXE_FILEFLAG_PREVIEW)) != 0;
    return dwErr;
}

uint32_t QVX_DataAccessInterface::startPreviewCalculation(QVX_File* poFile, bool bABA)
{
    if (!m_poEngine)
        return kErrNoEngine;
    if (const uint32_t dwErr = dwOpenWhenNeeded(poFile, false))
        return dwErr;
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    return QVXFile_dwSetFileCommand(m_poEngine, poFile->hGetHandle(),
                                    bABA ? QVXE_FILECMD_STARTSLOWPREVIEW : QVXE_FILECMD_STARTPREVIEW);
}

uint32_t QVX_DataAccessInterface::stopPreviewCalculation(QVX_File* poFile)
{
    if (!m_poEngine)
        return kErrNoEngine;
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    return QVXFile_dwSetFileCommand(m_poEngine, poFile->hGetHandle(), QVXE_FILECMD_STOPPREVIEW);
}

uint32_t QVX_DataAccessInterface::readTimeStamps(QVX_File* poFile, uint32_t dwStart, uint32_t dwCount,
                                                 uint32_t* pdwRead)
{
    if (!m_poEngine)
        return kErrNoEngine;
    m_poTimeStamps.reset();
    m_poTimeStamps.reset(new ST_QVXE_TIMESTAMP[dwCount]());
    // A display reads stamps while the owner may close the file: the
    // close waits for the read, and a read after it finds the file gone.
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    return QVXFile_dwReadTimeStamps(m_poEngine, poFile->hGetHandle(), &m_stRequest,
                                    static_cast<int32_t>(dwStart), static_cast<int32_t>(dwCount),
                                    m_poTimeStamps.get(), pdwRead);
}

uint32_t QVX_DataAccessInterface::writeComment(QVX_File* poFile, uint64_t qwPos, const QString& sText)
{
    if (!m_poEngine)
        return kErrNoEngine;
    vSetPosition(qwPos);
    const std::wstring wsText = sText.toStdWString();
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    return QVXFile_dwWriteChannelComment(m_poEngine, poFile->hGetHandle(), &m_stRequest, wsText.c_str());
}

uint32_t QVX_DataAccessInterface::deleteComment(QVX_File* poFile, uint64_t qwPos)
{
    if (!m_poEngine)
        return kErrNoEngine;
    vSetPosition(qwPos);
    QVX_MutexLocker oLock(&QVX_FileStatusMutex);
    if (!bUseOpen(poFile, false))
        return kErrInvalidFileHandle;
    return QVXFile_dwDeleteChannelComment(m_poEngine, poFile->hGetHandle(), &m_stRequest);
}

void QVX_DataAccessInterface::clearChannelSelection()
{
    // The masks are the last members of the request: nothing follows them.
    std::memset(m_stRequest.adwAMask, 0, sizeof(m_stRequest.adwAMask));
    std::memset(m_stRequest.adwDMask, 0, sizeof(m_stRequest.adwDMask));
    m_alSelectedChannels.clear();
}

void QVX_DataAccessInterface::vSelect(uint32_t* padwMask, int32_t n)
{
    // Channel numbers come from data files: one beyond the masks is refused
    // rather than set outside them.
    if (n < 0 || n >= kMaxChannels) {
        qDebug() << "QVX_DataAccessInterface: channel number" << n << "out of range, not selected";
        return;
    }
    padwMask[n / 32] |= 1u << (n % 32);
    m_alSelectedChannels.append(n);
}

void QVX_DataAccessInterface::vDeselect(uint32_t* padwMask, int32_t n)
{
    if (n < 0 || n >= kMaxChannels)
        return;
    padwMask[n / 32] &= ~(1u << (n % 32));
    m_alSelectedChannels.removeAll(n);
}

void QVX_DataAccessInterface::selectAnalogChannel(int32_t n)
{
    vSelect(m_stRequest.adwAMask, n);
}

void QVX_DataAccessInterface::selectDigitalChannel(int32_t n)
{
    vSelect(m_stRequest.adwDMask, n);
}

void QVX_DataAccessInterface::deselectAnalogChannel(int32_t n)
{
    vDeselect(m_stRequest.adwAMask, n);
}

void QVX_DataAccessInterface::deselectDigitalChannel(int32_t n)
{
    vDeselect(m_stRequest.adwDMask, n);
}

int32_t QVX_DataAccessInterface::selectedChannelPos(int32_t i) const
{
    if (i < 0 || i >= m_alSelectedChannels.size())
        return 0;
    return sortedChannelPos(m_alSelectedChannels.at(i));
}

int32_t QVX_DataAccessInterface::sortedChannelPos(int32_t n) const
{
    QVector<int32_t> alSorted = m_alSelectedChannels;
    std::sort(alSorted.begin(), alSorted.end());
    const auto it = std::lower_bound(alSorted.cbegin(), alSorted.cend(), n);
    if (it == alSorted.cend() || *it != n)
        return 0;
    return static_cast<int32_t>(it - alSorted.cbegin());
}
