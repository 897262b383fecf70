// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_convertfilejob.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "qvxe_interface.h"
#include "qvxe_structs.h"

// Runs a whole-file conversion as a one-shot job and lets another thread watch or stop it. The
// worker asks the engine for the source's channel counts, turns them into a selection mask and has
// the engine save into the target. Progress reads and the abort command go to the target's open
// handle, so they share a mutex with the closes at the end of the run. Settings have to be passed
// in first, since they bring the engine handle without which the run ends in an error.
QVX_ConvertFileJob::QVX_ConvertFileJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget)
    : QVX_Job(lJobId, lPriority), m_poSource(poSource), m_poTarget(poTarget)
{
    // One run: the thread ends with it.
    vSetLoopMode(false);
}

QVX_ConvertFileJob::~QVX_ConvertFileJob()
{
    for (QVX_File* poFile : {m_poTarget, m_poSource}) {
        if (!poFile)
            continue;
        closeFile(poFile);
        delete poFile;
    }
}

void QVX_ConvertFileJob::vSetSettings(QVX_Settings* poSettings)
{
    m_poSettings = poSettings;
    if (poSettings)
        vSetEngine(poSettings->poGetEngine());
}

void QVX_ConvertFileJob::vBuildSelection(uint32_t dwAnalog, uint32_t dwDigital,
                                         uint32_t adwSelection[kSelectionWords])
{
    std::memset(adwSelection, 0, sizeof(uint32_t) * kSelectionWords);
    // Bit k % 32 of word k / 32 stands for channel k: 40 analog channels fill word 0 and set bits
    // 0 to 7 of word 1.
    for (uint32_t k = 0; k < std::min<uint32_t>(dwAnalog, 256); ++k)
        adwSelection[k / 32] |= 1u << (k % 32);
    for (uint32_t k = 0; k < std::min<uint32_t>(dwDigital, 1024); ++k)
        adwSelection[8 + k / 32] |= 1u << (k % 32);
}

int32_t QVX_ConvertFileJob::lGetProgress() const
{
    QMutexLocker oLock(&m_oTargetMutex);
    // Tested before the finished flag, because a failed save sets that flag too and would
    // otherwise show as 100.
    if (m_dwResult != 0)
        return -1;
    // Both files are closed at the end: the target's handle is gone then.
    if (m_bFinished)
        return 100;
    return QVX_ExportJob::lTargetProgress(poGetEngine(), m_poTarget);
}

void QVX_ConvertFileJob::vAbort()
{
    QMutexLocker oLock(&m_oTargetMutex);
    if (m_bFinished || !poGetEngine() || !m_poTarget || !m_poTarget->bIsOpen())
        return;
    QVXFile_dwSetFileCommand(poGetEngine(), m_poTarget->hGetHandle(), QVXE_FILECMD_ABORT);
}

uint32_t QVX_ConvertFileJob::dwExecute()
{
    m_dwResult = 0;
    m_bFinished = false;
    m_bSucceeded = false;
    if (!poGetEngine() || !m_poSource || !m_poTarget)
    {
        m_dwResult = kErrNoEngine;
        return m_dwResult;
    }
    ST_QVXE_FILEINFO stInfo{};
    if (const uint32_t dwErr = QVXFile_dwGetFileInfo(poGetEngine(), m_poSource->hGetHandle(), 0, &stInfo))
    {
        // Both files stay open; the job's end closes them.
        m_dwResult = dwErr;
        return dwErr;
    }
    uint32_t adwSelection[kSelectionWords];
    vBuildSelection(stInfo.NumAChannels, stInfo.NumDChannels, adwSelection);
    // Called without the mutex, as holding it would block progress reads and aborts until the save
    // is over.
    uint32_t dwResult = QVXFile_dwSaveAs(poGetEngine(), m_poSource->hGetHandle(), m_poTarget->hGetHandle(),
                                         uint32_t(m_poTarget->lGetFormat()), adwSelection);
    const bool bAborted = dwResult == kErrAborted;
    {
        QMutexLocker oLock(&m_oTargetMutex);
        for (QVX_File* poFile : {m_poSource, m_poTarget})
        {
            const uint32_t dwClose = closeFile(poFile);
            // A target that cannot be finished (a full disk, say) tells so
            // only at its close: that is a failed conversion.
            if (poFile == m_poTarget && dwResult == 0)
                dwResult = dwClose;
        }
        // An abort ends with result 0 but leaves m_bSucceeded false, which is what tells it from a
        // completed conversion.
        if (bAborted)
            dwResult = 0;
        else
            m_bSucceeded = dwResult == 0;
        m_dwResult = dwResult;
        m_bFinished = true;
    }
    vSetComplete(true);
    return dwResult;
}
