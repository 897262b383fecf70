// SPDX-License-Identifier: GPL-3.0-or-later
// File functions of the call interface: each runs the engine state test
// and forwards its arguments to the data manager's operation of the same
// name. They write no log line of their own.
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"

namespace {

// The data manager of a running engine in at least lState; null with the
// state test's result otherwise.
QVXEData* poData(QVXE_HANDLE hEngine, int32_t lState, uint32_t* pdwResult)
{
    CEngine* poEngine = nullptr;
    if (!bCheckEngine(hEngine, lState, 0, &poEngine, pdwResult))
        return nullptr;
    if (!poEngine->poGetData()) {
        *pdwResult = QVXE_ERR_NOT_INITIALIZED;
        return nullptr;
    }
    return poEngine->poGetData();
}

// Negative first/count arguments of the 32-bit signed interface.
bool bCount(int32_t lValue)
{
    return lValue >= 0;
}

}  // namespace

uint32_t QVXFile_dwOpenFile(QVXE_HANDLE hEngine, uint32_t dwType, const ST_QVXE_OPENPARAM* pParam,
                            uint32_t dwMode, QVXE_FILE_HANDLE* phFile)
{
    if (phFile)
        *phFile = nullptr;
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwOpenFile(dwType, pParam, dwMode, phFile) : dwResult;
}

uint32_t QVXFile_dwSaveAs(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest,
                          uint32_t dwUnused, const uint32_t* pdwSelection)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwSaveAs(hSource, hDest, dwUnused, pdwSelection) : dwResult;
}

uint32_t QVXFile_dwSaveCut(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest,
                           const uint32_t* pdwCut)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwSaveCut(hSource, hDest, pdwCut) : dwResult;
}

// Accepted from state 10: an engine that never initialises hardware (the
// converter) must be able to close, and to learn that finishing a file
// failed.
uint32_t QVXFile_dwCloseFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwCloseFile(hFile) : dwResult;
}

uint32_t QVXFile_dwGetFileInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                               ST_QVXE_FILEINFO* pInfo)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwGetFileInfo(hFile, dwIndex, pInfo) : dwResult;
}

uint32_t QVXFile_dwGetChannelInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                                  uint32_t dwKind, uint32_t dwSelector, ST_QVXE_CHINFO* pInfo)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwGetChannelInfo(hFile, dwIndex, dwKind, dwSelector, pInfo)
                     : dwResult;
}

uint32_t QVXFile_dwSetChannelInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                                  uint32_t dwKind, const ST_QVXE_CHINFO* pInfo)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwSetChannelInfo(hFile, dwIndex, dwKind, pInfo) : dwResult;
}

uint32_t QVXFile_dwReadBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                             const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwReadBlock(hFile, pRequest, pResult) : dwResult;
}

uint32_t QVXFile_dwReadBlockOnce(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                 const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwReadBlock(hFile, pRequest, pResult, true) : dwResult;
}

uint32_t QVXFile_dwFreeBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, int32_t lBlockId, int32_t lFlag)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwFreeBlock(hFile, static_cast<uint32_t>(lBlockId),
                                              static_cast<uint32_t>(lFlag))
                     : dwResult;
}

uint32_t QVXFile_dwWriteBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                              const ST_QVXE_BLOCKREQUEST* pRequest, const ST_QVXE_BLOCKRESULT* pData,
                              int32_t lSamples)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    if (!poManager)
        return dwResult;
    if (!bCount(lSamples))
        return QVXE_ERR_INVALID_REQUEST;
    return poManager->dwWriteBlock(hFile, pRequest, pData, static_cast<uint32_t>(lSamples));
}

uint32_t QVXFile_dwReadPreviewData(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                   const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwReadPreviewData(hFile, pRequest, pResult) : dwResult;
}

uint32_t QVXFile_dwFreePreviewBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, int32_t lBlockId)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwFreePreviewBlock(hFile, static_cast<uint32_t>(lBlockId))
                     : dwResult;
}

uint32_t QVXFile_dwSetFileCommand(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwCommand)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwSetFileCommand(hFile, dwCommand) : dwResult;
}

uint32_t QVXFile_dwReadFileStatus(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwType,
                                  uint32_t* pdwStatus)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwReadFileStatus(hFile, dwType, pdwStatus) : dwResult;
}

uint32_t QVXFile_dwReadTimeStamps(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                  const ST_QVXE_BLOCKREQUEST* pRequest, int32_t lFirst,
                                  int32_t lCount, ST_QVXE_TIMESTAMP* pStamps, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    if (!poManager)
        return dwResult;
    if (!bCount(lFirst) || !bCount(lCount) || (lCount > 0 && !pStamps))
        return QVXE_ERR_INVALID_REQUEST;
    return poManager->dwReadTimeStamps(hFile, pRequest, static_cast<uint32_t>(lFirst),
                                       static_cast<uint32_t>(lCount), pStamps, pdwRead);
}

uint32_t QVXFile_dwWriteTimeStamps(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwCard,
                                   uint32_t dwFirst, const ST_QVXE_TIMESTAMP* pStamps, uint32_t dwCount)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwWriteTimeStamps(hFile, dwCard, dwFirst, pStamps, dwCount)
                     : dwResult;
}

uint32_t QVXFile_dwWriteChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                       const ST_QVXE_BLOCKREQUEST* pPosition, const wchar_t* pwszText)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwWriteChannelComment(hFile, pPosition, pwszText) : dwResult;
}

uint32_t QVXFile_dwReadChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                      const ST_QVXE_BLOCKREQUEST* pPosition, int32_t lFirst,
                                      int32_t lCount, ST_QVXE_COMMENT* pComments, uint32_t* pdwRead)
{
    if (pdwRead)
        *pdwRead = 0;
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    if (!poManager)
        return dwResult;
    if (!bCount(lFirst) || !bCount(lCount))
        return QVXE_ERR_INVALID_REQUEST;
    return poManager->dwReadChannelComment(hFile, pPosition, static_cast<uint32_t>(lFirst),
                                           static_cast<uint32_t>(lCount), pComments, pdwRead);
}

uint32_t QVXFile_dwDeleteChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                        const ST_QVXE_BLOCKREQUEST* pPosition)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwDeleteChannelComment(hFile, pPosition) : dwResult;
}

// ---- hardware files and the replay output mapping ----

uint32_t QVXFile_dwSetHwFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwDirection)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = 0;
    if (!bCheckEngine(hEngine, QVXE_STATE_LOCKED, 0, &poEngine, &dwResult))
        return dwResult;
    QVXEData* poManager = poEngine->poGetData();
    if (!poManager)
        return QVXE_ERR_NOT_INITIALIZED;
    dwResult = poManager->dwSetHwFile(hFile, dwDirection);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    return (dwDirection & 1) ? poEngine->dwPrepareInputFile() : poEngine->dwPrepareOutputFile();
}

uint32_t QVXFile_dwResetOutputMapping(QVXE_HANDLE hEngine)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_LOCKED, &dwResult);
    if (!poManager)
        return dwResult;
    poManager->vResetOutputMapping();
    return QVXE_ERR_NONE;
}

uint32_t QVXFile_dwSetOutputCard(QVXE_HANDLE hEngine, uint32_t dwCard, int32_t lValue)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_LOCKED, &dwResult);
    return poManager ? poManager->dwSetOutputCard(dwCard, lValue) : dwResult;
}

uint32_t QVXFile_dwAddOutputMapping(QVXE_HANDLE hEngine, uint32_t dwCard, QVXE_FILE_HANDLE hFile,
                                    int32_t lOutputChannel, int32_t lSourceChannel, int32_t lFlag)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_LOCKED, &dwResult);
    return poManager ? poManager->dwAddOutputMapping(dwCard, hFile, lOutputChannel, lSourceChannel,
                                                     lFlag)
                     : dwResult;
}

// Accepted from state 10 like the close: the converter never initialises
// hardware, and a conversion that failed must take its output away.
uint32_t QVXFile_dwDeleteFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_CREATED, &dwResult);
    return poManager ? poManager->dwDeleteFile(hFile) : dwResult;
}

uint32_t QVXFile_dwFreeAllBlocks(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile)
{
    uint32_t dwResult = 0;
    QVXEData* poManager = poData(hEngine, QVXE_STATE_HW_INIT, &dwResult);
    return poManager ? poManager->dwFreeAllBlocks(hFile) : dwResult;
}
