// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconcatenatesignals.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settings.h"

// Joins the samples of several channels end to end into one result channel and repeats that
// sequence as often as asked. A run compares the sources with the first one, waits for their
// files, sets up the result, then copies through one buffer that is written whenever it is full.
// The joining order is kept apart from the source list, and vReconcileOrder aligns the two when
// sources are set, before a run and on loading. The result is remembered by id, which lets reruns
// find it again. The counter is shared by analog and digital jobs for their file names.
std::atomic<int32_t> QVX_JobConcatenateSignals::s_lCounter{0};

void QVX_JobConcatenateSignals::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobConcatenateSignals>() = std::move(fnDialog);
}

QVX_JobConcatenateSignals::QVX_JobConcatenateSignals(const QString& sName, QVX_CalculationData* poCalcData,
                                                     int32_t lJobId, int32_t lPriority, bool bAnalog)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1), m_bAnalog(bAnalog)
{
    vSetMultiSource(true);
    slSetCalcArea(0);
    vInitFileNames(QStringLiteral("qvx_concat_"), s_lCounter);
}

void QVX_JobConcatenateSignals::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels)
{
    m_vpoSources = vpoChannels;
    vReconcileOrder();
}

bool QVX_JobConcatenateSignals::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnSettingsDialogOf<QVX_JobConcatenateSignals>();
    if (!rfnRun)
        return false;
    auto fnAfter = [this](bool bAccepted) {
        if (!bAccepted)
            return;
        vSetDone(false);
        vResetDependentJobsDone();
        // Started here: its caller only links it to its pre-jobs. The run
        // waits for the lock held until this returns.
        slStart();
    };
    return bRunPairedDialog([&] { return rfnRun(this, poGroup); }, fnAfter, QString(),
                            [this] { m_vpoOrder = m_vpoSources; });
}

// The start request comes last, after the done flags are cleared and the pre-jobs are updated, so
// that it is raised on a job that already reflects the new sources.
void QVX_JobConcatenateSignals::vSourcesChanged()
{
    GuiJobLocker oLock(this);
    vSetDone(false);
    vResetDependentJobsDone();
    vUpdatePreJobs();
    vSetStartRequest(true);
}

// The name is not needed because the job has a single result. The files behind the sources are
// disconnected before the lists are cleared, since afterwards the job could no longer find the
// channels whose sigNewData still reaches it.
void QVX_JobConcatenateSignals::vRemoveResultChannel(const QString&)
{
    GuiJobLocker oLock(this);
    for (QVX_Channel* poSource : m_vpoSources)
        if (QVX_FileChannel* poFile = poSource->poGetFileChannel())
            disconnect(poFile, &QVX_FileChannel::sigNewData, this, nullptr);
    m_vpoSources.clear();
    m_vpoOrder.clear();
}

// Looks the result up by id instead of keeping a pointer: a channel that the settings no longer
// know gives nullptr, and the next run then creates a new one. Id 0 means that there is no result
// yet.
QVX_FileChannel* QVX_JobConcatenateSignals::poGetResult() const
{
    QVX_Settings* poSettings = poGetSettings();
    QVX_Channel* po = poSettings && m_lResultId != 0 ? poSettings->poGetChannelById(m_lResultId) : nullptr;
    return po ? po->poGetFileChannel() : nullptr;
}

// Keeps the chosen order as far as it still applies and appends what is missing. With the order C,
// A, X and the sources A, B, C, the first loop keeps C, A and the second adds B. Null entries are
// dropped, so loading may leave a failed name lookup in the list.
void QVX_JobConcatenateSignals::vReconcileOrder()
{
    std::vector<QVX_Channel*> vpoOrder;
    for (QVX_Channel* po : m_vpoOrder)
        if (po && std::find(m_vpoSources.begin(), m_vpoSources.end(), po) != m_vpoSources.end())
            vpoOrder.push_back(po);
    for (QVX_Channel* po : m_vpoSources)
        if (std::find(vpoOrder.begin(), vpoOrder.end(), po) == vpoOrder.end())
            vpoOrder.push_back(po);
    m_vpoOrder = vpoOrder;
}

// Adds up what the copy loop takes in one pass. The sources share the sample area of poFirst, cut
// at their own length: for the area 100 to 299 and lengths 1000 and 250 it is 200 + 150 = 350. A
// source that ends before the area adds 0, and without poFirst the area is empty.
int64_t QVX_JobConcatenateSignals::llPassLength(QVX_FileChannel* poFirst) const
{
    const int32_t lJob = lGetJobId();
    const int64_t llStart = poFirst ? poFirst->llGetJobStartSample(lJob) : 0;
    const int64_t llEnd = poFirst ? poFirst->llGetJobEndSample(lJob) : -1;
    int64_t llPass = 0;
    for (QVX_Channel* po : m_vpoOrder)
        if (QVX_FileChannel* poFile = poSourceFile(po))
            llPass += std::max<int64_t>(0, std::min(llEnd + 1, poFile->qwGetLen(false)) - llStart);
    return llPass;
}

// Counts bytes, with the resolution rounded up to whole bytes: two 14-bit sources with the area 0
// to 999 and 3 repetitions give 2 * 1000 * 2 * 3 = 12000. A source without a file channel adds
// nothing.
int64_t QVX_JobConcatenateSignals::llGetResultSize() const
{
    int64_t llSize = 0;
    for (QVX_Channel* po : m_vpoSources)
        if (QVX_FileChannel* poFile = poSourceFile(po))
            llSize += (poFile->wGetResolution() + 7) / 8 *
                      (poFile->llGetJobEndSample(lGetJobId()) - poFile->llGetJobStartSample(lGetJobId()) + 1);
    return llSize * int64_t(m_dwRepetitions);
}

QVX_FileChannel* QVX_JobConcatenateSignals::poCreateResultChannel(QVX_Channel* poFirst, QVX_File* poStorage,
                                                                  bool bAnnounce)
{
    QVX_FileChannel* poResult = poNewResultChannel();
    QString sName = sGetDestChBaseName();
    for (QVX_Channel* po : m_vpoSources)
        sName += QLatin1Char('_') + po->sGetName();
    QVX_Settings* poSettings = poGetSettings();
    if (poSettings)
        poSettings->bMakeChannelNameUnique(sName, true);
    poResult->vSetName(sName);
    if (poFirst && poFirst->oGetColor().isValid())
        poResult->vSetColor(poFirst->oGetColor());
    poResult->vSetSourceText(tr("Concatenation"));
    poResult->vSetResult(true);
    poResult->vSetEnabled(true);
    poResult->vSetFile(poStorage);
    poResult->vSetProducingJob(this);
    if (poStorage && !poStorage->voGetChannels().contains(poResult))
        poStorage->voGetChannels().append(poResult);
    vAddResultChannel(poResult);
    vMoveToGuiThread(poResult);
    if (poSettings && bAnnounce)
        poSettings->vAddFileChannel(poResult);
    // With bAnnounce false the settings have not taken the channel yet, so this id is provisional
    // and the caller must store it again after vAddFileChannel.
    m_lResultId = poResult->lGetChID();
    return poResult;
}

uint32_t QVX_JobConcatenateSignals::dwCalculateSignal()
{
    if (m_vpoSources.empty())
        return kErrInvalidSources;
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    if (sGetDestChBaseName().isEmpty())
        vSetDestChBaseName(QStringLiteral("Concat"));
    vSetDefaultResultFile();
    QVX_File* poStorage = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poStorage, 0))
        return dwErr;
    vReconcileOrder();

    QVX_FileChannel* poF = nullptr;
    // The first source sets the standard that the others must meet. Samples are copied as raw
    // values, so a different resolution or unit scaling would change their meaning in the result;
    // scalings are compared only for analog jobs and only when both channels have one.
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSourceFile(poSource);
        if (!poFile)
        {
            if (!poSource->poToDeviceChannel())
                return kErrInvalidSources;
            // Not acquired yet: the result is shown and filled by a later run.
            QVX_FileChannel* poResult = poGetResult();
            if (!poResult)
                poResult = poCreateResultChannel(poSource, poStorage);
            poResult->vSetDataExpected(false);
            vAnnounce({poResult});
            return 0;
        }
        if (poFile->lGetXAxisType() != QVX_FileChannel::kXAxisTime)
            return kErrInvalidSources;
        if (!poF)
        {
            poF = poFile;
            continue;
        }
        if (poFile->wGetResolution() != poF->wGetResolution())
            return kErrInvalidSources;
        if (m_bAnalog && poFile->poGetUnitScaling() && poF->poGetUnitScaling() &&
            *poFile->poGetUnitScaling() != *poF->poGetUnitScaling())
            return kErrInvalidSources;
    }
    // The wait comes before the area, the result length and the trigger are worked out, because
    // they depend on lengths that are final only once the files are complete.
    for (QVX_Channel* poSource : m_vpoSources)
        if (const uint32_t dwErr = dwWaitForCompleteFile(poSourceFile(poSource)->poGetFile()))
            return dwErr;

    const int32_t lJob = lGetJobId();
    const int64_t llStart = poF->llGetJobStartSample(lJob);
    const int64_t llEnd = poF->llGetJobEndSample(lJob);
    // The length is what the copy writes, so the two always agree.
    const int64_t L = llPassLength(poF) * int64_t(m_dwRepetitions);

    QVX_FileChannel* poResult = poGetResult();
    // A new result is announced to the program (whose channel list reads it
    // on the GUI thread) only once this thread has set it up.
    const bool bNewResult = !poResult;
    if (bNewResult)
        poResult = poCreateResultChannel(m_vpoSources.front(), poStorage, false);
    poStorage->vSetInfoValue(poF->poGetFile()->dwGetInfoValue());
    if (QVX_File* poBefore = poResult->poGetFile())
        if (poBefore != poStorage)
            poBefore->voGetChannels().removeAll(poResult);
    poResult->vSetFile(poStorage);
    if (!poStorage->voGetChannels().contains(poResult))
        poStorage->voGetChannels().append(poResult);
    poResult->vSetEnabled(true);
    // The result is the only channel this run writes, so index 0 here must match the 0 given to
    // writeChannelInfo and selected in fnWrite.
    poResult->vSetIndexInFile(0);
    poResult->vSetLen(L);
    poResult->vSetDataExpected(true);
    poResult->vSetDataValid(false, false);
    // llFPre is the number of samples before the trigger in the first source. With 1000 samples,
    // 800 of them after the trigger, it is 200, and a result of 3000 samples gets 2800 after the
    // trigger. If the result has no more than llFPre samples, the trigger would lie outside it, so
    // the position becomes 0 and the whole length counts as after it.
    const int64_t llFPre = poF->qwGetLen(false) - poF->qwGetPostTrigger(false);
    if (llFPre < L)
    {
        poResult->vSetPostTrigger(L - llFPre);
        poResult->vSetTrigPos(poF->qwGetTrigPos(false));
    }
    else
    {
        poResult->vSetPostTrigger(L);
        poResult->vSetTrigPos(0);
    }
    poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
    poResult->vSetSampleRate(poF->dGetSampleRate(false));
    poResult->vSetRangeMin(poF->lGetRangeMin());
    poResult->vSetRangeMax(poF->lGetRangeMax());
    poResult->vSetMinValue(poF->dGetMinValue());
    poResult->vSetMaxValue(poF->dGetMaxValue());
    poResult->vSetResolution(poF->wGetResolution());
    poResult->vSetMaxRawValue(poF->dwGetMaxRawValue(false));
    if (m_bAnalog && poResult->poGetUnitScaling() && poF->poGetUnitScaling())
        *poResult->poGetUnitScaling() = *poF->poGetUnitScaling();
    if (bNewResult)
    {
        if (QVX_Settings* poSettings = poGetSettings())
            poSettings->vAddFileChannel(poResult);
        m_lResultId = poResult->lGetChID();  // the settings give the channel its id
    }
    if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), 0, poStorage))
        return dwErr;
    Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 0);

    const uint32_t W = dwResultBlockLength(poStorage);
    // A 14-bit analog source goes through the 16-bit buffer vn, a 24-bit one through vdw, which
    // digital samples use as well.
    const bool bWide = m_bAnalog && poF->wGetResolution() > 16;
    std::vector<int16_t> vn;
    std::vector<uint32_t> vdw;
    try
    {
        if (m_bAnalog && !bWide)
            vn.resize(W);
        else
            vdw.resize(W);
    }
    catch (const std::exception&)
    {
        return 0x11000011;
    }
    int64_t llWritten = 0;
    uint32_t dwOut = 0;
    auto fnWrite = [&]() -> uint32_t {
        // The final call finds nothing to write when the total is an exact multiple of W.
        if (dwOut == 0)
            return 0;
        clearChannelSelection();
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        if (m_bAnalog)
        {
            selectAnalogChannel(0);
            oBlock.lSampleType = bWide ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
            oBlock.apvAData[0] = bWide ? static_cast<void*>(vdw.data()) : static_cast<void*>(vn.data());
        }
        else
        {
            selectDigitalChannel(0);
            oBlock.apdwDData[0] = vdw.data();
        }
        if (const uint32_t dwErr = writeBlock(&oBlock, poStorage, uint64_t(llWritten), int32_t(dwOut)))
            return dwErr;
        // The position advances by what was written and the buffer starts again at 0, so the next
        // block follows directly. After 750 of 3000 samples the progress is 75000 / 3000 = 25.
        llWritten += dwOut;
        dwOut = 0;
        Q_EMIT sigSetChCalcProgress(poResult->sGetName(), uint32_t(L > 0 ? llWritten * 100 / L : 0));
        return 0;
    };

    for (uint32_t r = 0; r < m_dwRepetitions; ++r)
    {
        // Every repetition reads the sources again: only the last one may
        // let their blocks go as it takes them.
        const OnePassScope oOnePass(*this, r + 1 == m_dwRepetitions);
        // Samples are appended in the joining order, not in source order. A partly filled buffer
        // carries over to the next source or repetition, which leaves no gap between them.
        for (QVX_Channel* poSource : m_vpoOrder)
        {
            QVX_FileChannel* poS = poSourceFile(poSource);
            QVX_File* poFile = poS->poGetFile();
            const int64_t llLen = poS->qwGetLen(false);
            int64_t llPos = llStart;
            while (llPos <= llEnd && llPos < llLen)
            {
                // The selection must be made again for each block, because fnWrite replaces it
                // with the result channel when the buffer fills during the copy.
                clearChannelSelection();
                if (m_bAnalog)
                    selectAnalogChannel(poS->lGetIndexInFile());
                else
                    selectDigitalChannel(poS->lGetIndexInFile());
                if (const uint32_t dwErr = poS->bIsSlowABAPart() ? readABABlock(poFile, uint64_t(llPos))
                                                                 : readDataBlock(poFile, uint64_t(llPos)))
                    return dwErr;
                const ST_QVXE_BLOCKRESULT& roBlock = roGetResult();
                // What the block holds up to the area's and the channel's end.
                const int64_t n = std::min<int64_t>(int64_t(dwGetReadLength()),
                                                    std::min(llEnd + 1 - llPos, llLen - llPos));
                const void* pv = m_bAnalog ? roBlock.apvAData[0] : static_cast<const void*>(roBlock.apdwDData[0]);
                // An empty block or a missing data pointer must end the run: with n at 0 llPos
                // would not move and the loop would not end.
                uint32_t dwErr = n > 0 && pv ? 0 : kErrNoEngine;
                for (int64_t j = 0; j < n && !dwErr; ++j)
                {
                    if (!m_bAnalog)
                        vdw[dwOut] = static_cast<const uint32_t*>(pv)[j] & 1u;
                    else if (roBlock.lSampleType == QVXE_SAMPLES_INT16)
                    {
                        const int16_t nValue = static_cast<const int16_t*>(pv)[j];
                        // The 16-bit value is widened with its sign: -5 is stored as 0xFFFFFFFB,
                        // not as 0x0000FFFB.
                        if (bWide)
                            vdw[dwOut] = uint32_t(int32_t(nValue));
                        else
                            vn[dwOut] = nValue;
                    }
                    else if (roBlock.lSampleType == QVXE_SAMPLES_INT32)
                    {
                        const int32_t lValue = static_cast<const int32_t*>(pv)[j];
                        if (bWide)
                            vdw[dwOut] = uint32_t(lValue);
                        else
                            vn[dwOut] = int16_t(lValue);
                    }
                    else
                        dwErr = kErrNoEngine;
                    // Source and result blocks may differ in length, so the buffer can fill in the
                    // middle of a source block and is written at that point.
                    if (!dwErr && ++dwOut == W)
                        dwErr = fnWrite();
                }
                // The block is given back before errors are looked at, so an error in the copy
                // does not leave it held. The copy's own error is reported first.
                const uint32_t dwFree = freeCurrentBlock(poFile, false);
                if (dwErr)
                    return dwErr;
                if (dwFree)
                    return dwFree;
                llPos += n;
            }
        }
    }
    if (const uint32_t dwErr = fnWrite())
        return dwErr;

    // The data is declared valid only after the last block is written; an error on the way leaves
    // the result invalid.
    poResult->vSetDataValid(true, true);
    if (!bIsLoopMode())
        poResult->vSetEnabled(false);
    Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 100);
    Q_EMIT sigCalculatingChannel(poResult);
    vSetComplete(true);
    vSetNewJob(false);
    vAnnounce({poResult});
    return 0;
}

void QVX_JobConcatenateSignals::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("Repetitions"), m_dwRepetitions);
    rmapSettings.insert(QStringLiteral("DestChID"), m_lResultId);
    for (size_t i = 0; i < m_vpoOrder.size(); ++i)
        rmapSettings.insert(QStringLiteral("ChOrder%1").arg(i), m_vpoOrder[i]->sGetName());
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobConcatenateSignals::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    m_dwRepetitions = rmapSettings.value(QStringLiteral("Repetitions"), 1u).toUInt();
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    m_vpoOrder = m_vpoSources;
    QVX_Settings* poSettings = poGetSettings();
    for (size_t i = 0; i < m_vpoOrder.size(); ++i)
    {
        const QString sName = rmapSettings.value(QStringLiteral("ChOrder%1").arg(i)).toString();
        if (!sName.isEmpty() && poSettings)
            m_vpoOrder[i] = poSettings->poGetChannelByName(sName);
    }
    vReconcileOrder();
    if (m_vpoSources.empty())
        return true;
    // The result file itself is made by the first run (it may need to ask
    // about a missing folder, which the loading thread cannot wait for).
    QVX_File* poStorage = poLoadedStorage();
    QVX_FileChannel* poResult = poCreateResultChannel(m_vpoSources.front(), poStorage);
    const int32_t lStored = rmapSettings.value(QStringLiteral("DestChID"), 0).toInt();
    // The stored id is taken back only if no channel holds it; otherwise the id given on creation
    // stays, which also covers the case that both are equal.
    if (lStored != 0 && poSettings && !poSettings->poGetChannelById(lStored))
    {
        poResult->vSetChID(lStored);
        m_lResultId = lStored;
    }
    poResult->vSetAddToDisplaysRequest(false);
    return true;
}
