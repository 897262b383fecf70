// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_exportjob.h"

#include <QMutexLocker>

#include <cstring>

#include "settings/qvx_channel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "qvxe_interface.h"

namespace {
// Exports a cut of selected channels as a one-shot job. The worker opens the source if necessary,
// packs channels, sample range and flags into one request and hands it to the engine, which writes
// the target. Meanwhile progress and abort calls use the target's handle, guarded by the mutex
// that the final close also takes. Errors found before the engine call skip the copying but still
// pass through the common end, where the target is closed, the result stored and the job marked
// complete.
void vSetBit(uint32_t* pdwMask, int32_t lIndex, int32_t lLimit)
{
    // An index outside 0 to lLimit - 1 is dropped, which keeps the write inside the mask. Index 40
    // sets bit 8 of word 1.
    if (lIndex >= 0 && lIndex < lLimit)
        pdwMask[lIndex / 32] |= 1u << (lIndex % 32);
}
}  // namespace

QVX_ExportJob::QVX_ExportJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget,
                             const std::vector<QVX_Channel*>& voChannels, int64_t llFirst, int64_t llSamples,
                             bool bInterpolated)
    : QVX_Job(lJobId, lPriority), m_poSource(poSource), m_poTarget(poTarget), m_voChannels(voChannels),
      m_llFirst(llFirst), m_llSamples(llSamples), m_bInterpolated(bInterpolated)
{
    // Only the job's own choice decides the block-wise export.
    vSetInterpolation(true);
    // One run: the thread ends with it.
    vSetLoopMode(false);
}

QVX_ExportJob::~QVX_ExportJob()
{
    if (m_poTarget) {
        closeFile(m_poTarget);
        delete m_poTarget;
    }
}

void QVX_ExportJob::vSetSettings(QVX_Settings* poSettings)
{
    m_poSettings = poSettings;
    if (poSettings)
        vSetEngine(poSettings->poGetEngine());
}

int32_t QVX_ExportJob::lProgressOf(uint32_t dwStatus, bool bDone)
{
    // The product is taken in 64 bits because dwStatus * 100 can exceed 32. Status 0 gives 1,
    // 50000 gives 51, and from 99000 on the value is held at 99 unless bDone is set.
    const int32_t lPercent = int32_t(uint64_t(dwStatus) * 100 / 100000 + 1);
    if (lPercent <= 99)
        return lPercent;
    return bDone ? 100 : 99;
}

int32_t QVX_ExportJob::lTargetProgress(QVXE_HANDLE poEngine, const QVX_File* poTarget)
{
    if (!poEngine || !poTarget || !poTarget->bIsOpen())
        return -1;
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    // The target lock keeps the job's own close apart; the status lock is
    // the one every file-status read takes (see QVX_DataAccessInterface).
    QVX_MutexLocker oStatusLock(&QVX_DataAccessInterface::QVX_FileStatusMutex);
    if (QVXFile_dwReadFileStatus(poEngine, poTarget->hGetHandle(), QVXE_FILESTATUS_PROGRESS, adwStatus) != 0)
        return -1;
    return lProgressOf(adwStatus[0], false);
}

int32_t QVX_ExportJob::lGetProgress() const
{
    QVX_MutexLocker oLock(&m_oTargetMutex);
    // The target is closed at the end: its handle is gone by then.
    if (m_bExportDone)
        return 100;
    return lTargetProgress(poGetEngine(), m_poTarget);
}

void QVX_ExportJob::vAbort()
{
    // Held over both the check and the command, so the worker cannot close the handle between
    // them.
    QVX_MutexLocker oLock(&m_oTargetMutex);
    if (m_bExportDone || !poGetEngine() || !m_poTarget || !m_poTarget->bIsOpen())
        return;
    QVXFile_dwSetFileCommand(poGetEngine(), m_poTarget->hGetHandle(), QVXE_FILECMD_ABORT);
}

// Words 0 to 7 hold the analog mask, 8 to 39 the digital mask, 40 and 41 the first sample, 42 and
// 43 the count, and 44 the flags.
void QVX_ExportJob::vBuildRequest(uint32_t adwRequest[kRequestWords]) const
{
    std::memset(adwRequest, 0, sizeof(uint32_t) * kRequestWords);
    for (QVX_Channel* poChannel : m_voChannels)
    {
        if (!poChannel)
            continue;
        QVX_FileChannel* poFile = poChannel->poGetFileAIChannel();
        if (poFile)
            vSetBit(adwRequest, poFile->lGetIndexInFile(), 256);
        else if ((poFile = poChannel->poGetFileDIChannel()) != nullptr)
            vSetBit(adwRequest + 8, poFile->lGetIndexInFile(), 1024);
        else
            continue;
        // The flags accumulate over the channels, so a mix of slow and normal ones sets both bits.
        // Channels without a file channel were skipped above and add none.
        adwRequest[44] |= poFile->bIsSlowABAPart() ? kFlagSlowData : kFlagNormalData;
    }
    // High word first: a first sample of 0x100000005 gives 1 here and 5 in the next word.
    adwRequest[40] = uint32_t(uint64_t(m_llFirst) >> 32);
    adwRequest[41] = uint32_t(uint64_t(m_llFirst));
    adwRequest[42] = uint32_t(uint64_t(m_llSamples) >> 32);
    adwRequest[43] = uint32_t(uint64_t(m_llSamples));
    if (m_bInterpolated && bGetInterpolation())
        adwRequest[44] |= kFlagInBlocks;
}

uint32_t QVX_ExportJob::dwExecute()
{
    m_bExportDone = false;
    m_bSucceeded = false;
    uint32_t dwResult = 0;
    if (!poGetEngine())
        dwResult = kErrNoEngine;
    else if (!m_poSource || !m_poTarget || m_llSamples < 1 || m_llFirst < 0)
        dwResult = kErrInvalidSources;
    else if (!m_poSource->bIsOpen())
        dwResult = openFileForReading(m_poSource);
    if (dwResult == 0)
    {
        uint32_t adwRequest[kRequestWords];
        vBuildRequest(adwRequest);
        dwResult = QVXFile_dwSaveCut(poGetEngine(), m_poSource->hGetHandle(), m_poTarget->hGetHandle(), adwRequest);
    }
    const bool bAborted = dwResult == kErrAborted;
    {
        QVX_MutexLocker oLock(&m_oTargetMutex);
        if (m_poTarget)
        {
            // A writer that cannot finish its file (a full disk, say) tells
            // so only here: that is a failed export, not a success.
            const uint32_t dwClose = closeFile(m_poTarget);
            if (dwResult == 0)
                dwResult = dwClose;
        }
        m_bSucceeded = dwResult == 0;
        // An abort stays visible here as kErrAborted, although the method itself returns 0 for it.
        m_dwResult = dwResult;
        // Set under the same lock as the close, so lGetProgress never meets a closed target before
        // it can answer 100. A failed export reads 100 as well; only m_bSucceeded and m_dwResult
        // show the failure.
        m_bExportDone = true;
    }
    vSetComplete(true);
    // An aborted export is no error.
    return bAborted ? 0 : dwResult;
}
