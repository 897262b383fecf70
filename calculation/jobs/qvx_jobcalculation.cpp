// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalculation.h"

#include <QColor>
#include <QMutexLocker>

#include <algorithm>

#include "settings/channelunitscaling.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

// Holds what a job combining two channels needs around the arithmetic itself: its settings, its
// result channel and the frame of a run. In a run, dwBeginRun checks the sources and opens the
// storage, llResultLength sets the length, poEnsureResult provides the result channel and
// dwBlockWritten follows each written block. The result channel is kept as an id, m_lResultChId,
// and looked up on each use, so a channel that has left the list is simply made anew. Loading
// settings restores the same link before any run.
std::atomic<int32_t> QVX_JobCalculation::s_lCounter{0};

QVX_JobCalculation::QVX_JobCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vSetMultiSource(true);
    vInitFileNames(QStringLiteral("qvx_calculate_"), s_lCounter);
}

void QVX_JobCalculation::vSetOperation(uint32_t dwOperation)
{
    // An id is taken only when m_voOperations holds it, so the list must be filled before this or
    // bLoadSettings is called; otherwise the operation keeps its value.
    for (const QPair<QString, uint32_t>& roEntry : m_voOperations)
        if (roEntry.second == dwOperation)
            m_dwOperation = dwOperation;
}

QVX_FileChannel* QVX_JobCalculation::poGetResultChannel() const
{
    QVX_Settings* poSettings = poGetSettings();
    if (!poSettings || m_lResultChId < 0)
        return nullptr;
    QVX_Channel* poChannel = poSettings->poGetChannelById(m_lResultChId);
    if (!poChannel)
        return nullptr;
    // The casts give both branches one common pointer type.
    return m_bDigital ? static_cast<QVX_FileChannel*>(poChannel->poGetFileDIChannel())
                      : static_cast<QVX_FileChannel*>(poChannel->poGetFileAIChannel());
}

namespace {
// A field of a channel the GUI thread may be reading is written only when
// its value changes.
template <typename T, typename Setter>
void vSetIfChanged(QVX_FileChannel* poChannel, const T& rOld, const T& rNew, Setter fnSet)
{
    // Uses only operator== of the type. A NaN never equals itself and so is written each time.
    if (!(rOld == rNew))
        (poChannel->*fnSet)(rNew);
}
}  // namespace

void QVX_JobCalculation::vApplyShape(QVX_FileChannel* po, const ResultShape& o)
{
    vSetIfChanged(po, po->dGetSampleRate(false), o.dRate, &QVX_FileChannel::vSetSampleRate);
    vSetIfChanged(po, po->wGetResolution(), o.wResolution, &QVX_FileChannel::vSetResolution);
    vSetIfChanged(po, po->dwGetMaxRawValue(false), o.dwMaxRaw, &QVX_FileChannel::vSetMaxRawValue);
    vSetIfChanged(po, po->lGetXAxisType(), o.lXAxis, &QVX_FileChannel::vSetXAxisType);
    vSetIfChanged(po, po->qwGetSampleOffset(false), o.llSampleOffset, &QVX_FileChannel::vSetSampleOffset);
    vSetIfChanged(po, po->qwGetLen(false), o.llLen, &QVX_FileChannel::vSetLen);
    vSetIfChanged(po, po->qwGetTrigPos(false), o.llTrigPos, &QVX_FileChannel::vSetTrigPos);
    vSetIfChanged(po, po->qwGetPostTrigger(false), o.llPostTrigger, &QVX_FileChannel::vSetPostTrigger);
    vSetIfChanged(po, po->dGetMinValue(), o.dMinValue, &QVX_FileChannel::vSetMinValue);
    vSetIfChanged(po, po->dGetMaxValue(), o.dMaxValue, &QVX_FileChannel::vSetMaxValue);
    vSetIfChanged(po, po->lGetRangeMin(), o.lRangeMin, &QVX_FileChannel::vSetRangeMin);
    vSetIfChanged(po, po->lGetRangeMax(), o.lRangeMax, &QVX_FileChannel::vSetRangeMax);
    // The cast matters: old and new value must deduce the same T.
    vSetIfChanged(po, po->lGetIndexInFile(), int32_t(0), &QVX_FileChannel::vSetIndexInFile);
    // A shape without a scaling leaves the channel's own scaling untouched.
    if (o.poScaling)
        if (ChannelUnitScaling* poScaling = po->poGetUnitScaling())
            if (!(*poScaling == *o.poScaling))
                *poScaling = *o.poScaling;
}

// Can be called on each run: a channel that exists is only relinked where its file, job or enabled
// state differs. Without a shape its fields stay as they are.
QVX_FileChannel* QVX_JobCalculation::poEnsureResult(QVX_File* poStorage, const ResultShape* poShape)
{
    QVX_FileChannel* poResult = poGetResultChannel();
    const bool bNew = poResult == nullptr;
    if (bNew)
    {
        poResult = poNewResult();
        // Made unique on a local copy; m_sResultName keeps the name as entered.
        QString sName = m_sResultName.isEmpty() ? QStringLiteral("Calculate") : m_sResultName;
        if (QVX_Settings* poSettings = poGetSettings())
            poSettings->bMakeChannelNameUnique(sName, true);
        poResult->vSetName(sName);
        poResult->vSetResult(true);
        poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
        poResult->vSetSourceText(sGetName());
    }
    if (poShape)
        vApplyShape(poResult, *poShape);
    if (!poResult->bIsEnabled())
        poResult->vSetEnabled(true);
    // Taken out of the former file's list first, or the channel would be listed in two files after
    // the storage changed.
    if (QVX_File* poBefore = poResult->poGetFile())
        if (poBefore != poStorage)
            poBefore->voGetChannels().removeAll(poResult);
    if (poResult->poGetFile() != poStorage)
        poResult->vSetFile(poStorage);
    // The test keeps repeated runs from listing the channel twice.
    if (poStorage && !poStorage->voGetChannels().contains(poResult))
        poStorage->voGetChannels().append(poResult);
    if (poResult->poGetProducingJob() != this)
        poResult->vSetProducingJob(this);
    vAddResultChannel(poResult);
    if (bNew)
    {
        // Made on the job thread; served with the list on the GUI thread.
        vMoveToGuiThread(poResult);
        if (QVX_Settings* poSettings = poGetSettings())
            poSettings->vAddFileChannel(poResult);
        // Read after the channel was added to the list; from here on poGetResultChannel finds it
        // by this id.
        m_lResultChId = poResult->lGetChID();
    }
    return poResult;
}

// With the sources emptied, dwBeginRun ends with kErrInvalidSources before it creates a file. The
// name is not needed, since a job has one result channel.
void QVX_JobCalculation::vRemoveResultChannel(const QString&)
{
    GuiJobLocker oLock(this);
    m_vpoSources.clear();
}

int32_t QVX_JobCalculation::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    // The result is only disabled, not deleted: poEnsureResult enables it again if the job runs
    // once more.
    if (QVX_FileChannel* poResult = poGetResultChannel())
        poResult->vSetEnabled(false);
    return QVX_CalcJob::vRemoveSourceChannel(poChannel);
}

bool QVX_JobCalculation::bPrepareStart()
{
    {
        // The inner scope releases the lock before the base class prepares the start. Without the
        // lock the start is refused, as the result file settings are also set by a run.
        GuiJobLocker oLock(this);
        if (!oLock.bIsLocked())
            return false;
        vSetDefaultResultFile();
    }
    return QVX_JobCalcSignal::bPrepareStart();
}

void QVX_JobCalculation::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    const QVX_FileChannel* poResult = poGetResultChannel();
    rmapSettings.insert(QStringLiteral("Operation"), int(m_dwOperation));
    // The channel's actual name comes first, because it can differ from m_sResultName after it was
    // made unique.
    rmapSettings.insert(QStringLiteral("DestChName"), poResult                    ? poResult->sGetName()
                                                      : m_sResultName.isEmpty() ? QStringLiteral("Calculate")
                                                                                : m_sResultName);
    if (poResult && poResult->oGetColor().isValid())
        rmapSettings.insert(QStringLiteral("ColorCh0"), poResult->oGetColor());
    rmapSettings.insert(QStringLiteral("DestChID0"), m_lResultChId);
    for (int i = 0; i < 2; ++i)
        rmapSettings.insert(QStringLiteral("Invert%1").arg(i), m_abInvert[i]);
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobCalculation::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // A map without the operation or the result keys keeps the job's own
    // values for them: the three are always written together.
    if (rmapSettings.contains(QStringLiteral("Operation")))
        vSetOperation(uint32_t(rmapSettings.value(QStringLiteral("Operation")).toInt()));
    if (rmapSettings.contains(QStringLiteral("DestChName")))
        m_sResultName = rmapSettings.value(QStringLiteral("DestChName")).toString();
    // Unlike the operation and the name, a missing invert key resets the flag to false.
    for (int i = 0; i < 2; ++i)
        m_abInvert[i] = rmapSettings.value(QStringLiteral("Invert%1").arg(i), false).toBool();
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    // The default file is settled before its path is read for the storage below.
    vSetDefaultResultFile();
    QVX_Settings* poSettings = poGetSettings();
    // Still a successful load: without a stored id no channel is made here, and the first run
    // makes one through poEnsureResult.
    if (!poSettings || !rmapSettings.contains(QStringLiteral("DestChID0")))
        return true;
    QVX_File* poStorage = bUseTmpFile() ? poSettings->poGetFileStorage(sGetTempName(), 0)
                                        : poSettings->poGetFileStorage(sResolvePath(sGetDestFilePath()), 1);
    const int32_t lStored = rmapSettings.value(QStringLiteral("DestChID0")).toInt();
    // Set for the moment so that poGetResultChannel looks up the stored id. Take 12: a result
    // channel of the right kind under 12 is used again; if 12 is free, a new channel gets it; if
    // another kind of channel holds 12, the new channel keeps an id of its own.
    m_lResultChId = lStored;
    QVX_FileChannel* poResult = poGetResultChannel();
    const bool bNew = poResult == nullptr;
    if (bNew)
    {
        // A stored id another kind of channel holds by now is not taken.
        const bool bTaken = poSettings->poGetChannelById(lStored) != nullptr;
        // No result is linked until the new channel is in the list. A stored -1, saved by a job
        // that never had a result, also ends up here and is not passed on as an id.
        m_lResultChId = -1;
        poResult = poNewResult();
        if (!bTaken && lStored > 0)
            poResult->vSetChID(lStored);
        QString sName = m_sResultName.isEmpty() ? QStringLiteral("Calculate") : m_sResultName;
        poSettings->bMakeChannelNameUnique(sName, true);
        poResult->vSetName(sName);
        poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
        poResult->vSetSourceText(sGetName());
    }
    else
        poResult->vSetName(m_sResultName);
    poResult->vSetEnabled(true);
    poResult->vSetFile(poStorage);
    if (poStorage && !poStorage->voGetChannels().contains(poResult))
        poStorage->voGetChannels().append(poResult);
    poResult->vSetProducingJob(this);
    poResult->vSetResult(true);
    vAddResultChannel(poResult);
    // A missing key gives an invalid variant, which does not convert, so the channel keeps its
    // colour.
    const QVariant oColor = rmapSettings.value(QStringLiteral("ColorCh0"));
    if (oColor.canConvert<QColor>() && oColor.value<QColor>().isValid())
        poResult->vSetColor(oColor.value<QColor>());
    if (bNew)
    {
        // Added last, when name, file, job and colour are already set, so the list never shows a
        // half-filled channel.
        poSettings->vAddFileChannel(poResult);
        m_lResultChId = poResult->lGetChID();
    }
    return true;
}

uint32_t QVX_JobCalculation::dwBeginRun(bool bPending,
                                        const std::function<bool(QVX_FileChannel*, QVX_FileChannel*)>& fnFits,
                                        QVX_File*& rpoStorage, QVX_FileChannel*& rpoA, QVX_FileChannel*& rpoB)
{
    // Both are filled only at the very end, so each early return leaves them null. A return of 0
    // alone does not mean there is something to calculate: the caller has to test rpoA as well.
    rpoA = nullptr;
    rpoB = nullptr;
    if (m_vpoSources.size() < 2)
        return kErrInvalidSources;
    vSetDefaultResultFile();
    rpoStorage = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &rpoStorage, 0))
        return dwErr;
    QVX_FileChannel* poA = poSourceFile(0);
    QVX_FileChannel* poB = poSourceFile(1);
    if (!poA || !poB)
    {
        // No shape is given, so an existing result keeps its earlier fields and only loses its
        // valid flag.
        QVX_FileChannel* poResult = poEnsureResult(rpoStorage);
        poResult->vSetDataValid(false, false);
        vAnnounce({poResult});
        return 0;
    }
    // A source not valid yet, now or when the area was taken (the import
    // of a run under way): the result waits; the end of the run starts the
    // job again.
    if (!poA->bIsDataValid() || !poB->bIsDataValid() || bPending)
    {
        poEnsureResult(rpoStorage)->vSetDataValid(false, false);
        return 0;
    }
    const int32_t lId = lGetJobId();
    // fnFits is reached only when both areas are valid, so it may rely on them.
    if (!poA->bIsJobRangeValid(lId) || !poB->bIsJobRangeValid(lId) || !fnFits(poA, poB))
        return kErrInvalidSources;
    if (const uint32_t dwErr = dwWaitForCompleteFile(poA->poGetFile()))
        return dwErr;
    // Sources from the same file need only one wait.
    if (poB->poGetFile() != poA->poGetFile())
        if (const uint32_t dwErr = dwWaitForCompleteFile(poB->poGetFile()))
            return dwErr;
    rpoA = poA;
    rpoB = poB;
    return 0;
}

int64_t QVX_JobCalculation::llResultLength(const QVX_FileChannel* poA, const QVX_FileChannel* poB,
                                           int64_t llStartB) const
{
    const int32_t lId = lGetJobId();
    // The end sample is inclusive: an area from 100 to 299 has 200 samples. If the second source
    // holds 250 samples and is paired from 100, 150 are left and the result has 150. A start
    // beyond its end gives a negative rest, which becomes 0.
    const int64_t llLen = poA->llGetJobEndSample(lId) - poA->llGetJobStartSample(lId) + 1;
    const int64_t llRestB = poB->qwGetLen(true) - llStartB;
    if (llRestB >= llLen)
        return llLen;
    qInfo("%s: second source ends after %lld of %lld samples; the result is that long",
          qUtf8Printable(sGetShortName()), static_cast<long long>(std::max<int64_t>(0, llRestB)),
          static_cast<long long>(llLen));
    return std::max<int64_t>(0, llRestB);
}

uint32_t QVX_JobCalculation::dwBlockWritten(QVX_FileChannel* poResult, uint32_t dwWrite, int64_t llCount,
                                            int64_t llLen, int64_t& rllWritten, uint32_t& rdwLastPercent)
{
    if (dwWrite)
    {
        poResult->vSetDataValid(false, false);
        return dwWrite;
    }
    rllWritten += llCount;
    // Whole percent, rounded down: 50000 of 200000 gives 25. The lower bound of 1 avoids a
    // division by zero for an empty result.
    const uint32_t dwPercent = uint32_t(rllWritten * 100 / std::max<int64_t>(1, llLen));
    // Signals go out only when the number changes, so many small blocks do not flood the receiver.
    if (dwPercent != rdwLastPercent)
    {
        rdwLastPercent = dwPercent;
        Q_EMIT sigSetChCalcProgress(poResult->sGetName(), dwPercent);
    }
    // Tested after the block was counted, so a stop request invalidates the result even when this
    // was the last block.
    if (!bGetStopRequest())
        return 0;
    poResult->vSetDataValid(false, false);
    return kCancelledByUser;
}

void QVX_JobCalculation::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // The slot belongs to this base class, so the job kinds derived from it share one dialog.
    rfnSettingsDialogOf<QVX_JobCalculation>() = std::move(fnDialog);
}

bool QVX_JobCalculation::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnSettingsDialogOf<QVX_JobCalculation>();
    if (!rfnRun)
        return false;
    // The name a new job was asked for does not take another channel's.
    auto fnUniqueName = [this] {
        QVX_Settings* poSettings = poGetSettings();
        if (poSettings && !m_sResultName.isEmpty())
            poSettings->bMakeChannelNameUnique(m_sResultName, true);
    };
    // Only an accepted new job has its name made unique here. The lambdas capture locals by
    // reference and must not be kept beyond this call.
    auto fnAfter = [&](bool bAccepted) {
        if (bAccepted && bIsNewJob())
            fnUniqueName();
    };
    return bRunPairedDialog([&] { return rfnRun(this, poGroup); }, fnAfter, QString(), fnUniqueName);
}
