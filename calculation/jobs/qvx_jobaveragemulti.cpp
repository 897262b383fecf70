// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobaveragemulti.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <exception>
#include <vector>

#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

// Averages groups of segments: the samples at the same position in consecutive segments are
// summed, divided if asked, and written as one segment of the result. dwCalculateSignal goes over
// the sources in three passes: it checks them and pairs each with a result channel, then describes
// the results, then reads, sums and writes. The files are assigned between the last two passes,
// once the descriptions are set. Result channels are looked up by the source's channel ID and
// reused by later runs. A segment count of 1 stands for one group of all segments.
std::atomic<int32_t> QVX_JobAverageMulti::s_lCounter{0};

namespace {
// Whether to ask again, per kind of refused source (process-wide).
std::atomic<bool> s_bQuietMode64{false};
std::atomic<bool> s_bQuietOther{false};

// Narrower than bIsChannelSupported: mode 128 can be chosen as a source but is turned down here
// when the job runs.
bool bModeAccepted(const QVX_FileChannel* poFile)
{
    switch (poFile->dwGetModeCode())
    {
    case 1:
    case 32:
        return true;
    case 64:
        return !poFile->bIsSlowABAPart();
    default:
        return false;
    }
}
}  // namespace

QVX_JobAverageMulti::QVX_JobAverageMulti(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                         int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_multiavg_"), s_lCounter);
    slSetCalcArea(kAreaAll);
}

QString QVX_JobAverageMulti::sGetName() const
{
    return tr("Average Multi");
}

QString QVX_JobAverageMulti::sGetShortName() const
{
    return QStringLiteral("Average Multi");
}

QString QVX_JobAverageMulti::sGetGroupName() const
{
    return tr("Signal Averaging");
}

// Only the name goes along. The segment count and the divide setting reach a new job through
// vSetupResultChannels.
QVX_CalcJob* QVX_JobAverageMulti::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAverageMulti(sGetJobName(), nullptr, lJobId, 0);
}

bool QVX_JobAverageMulti::bIsChannelSupported(QVX_Channel* poChannel) const
{
    if (!QVX_CalcJob::bIsChannelSupported(poChannel))
        return false;
    const QVX_FileChannel* poFile = poChannel->poGetFileAIChannel();
    // A source without a file channel yet, such as a card input before its acquisition, has no
    // mode to test. It is let in, and the mode is checked when the job runs.
    if (!poFile)
        return true;
    switch (poFile->dwGetModeCode())
    {
    case 1:
    case 32:
        return true;
    case 64:
    case 128:
        return !poFile->bIsSlowABAPart();
    default:
        return false;
    }
}

// Takes the settings over from a template of the same job type; a template of another type, a null
// one or the job itself changes nothing.
void QVX_JobAverageMulti::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobAverageMulti*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_dwSegments = poOther->m_dwSegments;
    m_bDivideSum = poOther->m_bDivideSum;
}

bool QVX_JobAverageMulti::bPrepareStart()
{
    return bPreparePairedStart();
}

int64_t QVX_JobAverageMulti::llGetResultSize() const
{
    int64_t llSamples = 0;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        const QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
        // A count of 0 would divide by zero below, so it adds nothing.
        if (!poFile || m_dwSegments == 0)
            continue;
        // A count of 1 means all segments in one group, so one segment comes out.
        const int64_t llGroups = m_dwSegments == 1 ? 1 : int64_t(poFile->dwGetNumSegments() / m_dwSegments);
        llSamples += poFile->qwGetSegmentLen(0) * llGroups;
    }
    return llSamples;
}

uint32_t QVX_JobAverageMulti::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    if (m_vpoSources.empty())
        return kErrInvalidSources;
    // A stored 0 would divide by zero: one group of all segments instead.
    const uint32_t dwN = std::max(kMinSegments, std::min(kMaxSegments, m_dwSegments));
    // Remembered before the default name is filled in, because only a name that was really set may
    // be used as it stands.
    const bool bEmptyBase = sGetDestChBaseName().isEmpty();
    if (bEmptyBase)
        vSetDestChBaseName(QStringLiteral("MAV"));
    const QString sBase = sGetDestChBaseName();
    vSetDefaultResultFile();
    QVX_File* poFirstStorage = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poFirstStorage, 0))
        return dwErr;
    // The plain name is kept for a single result only; with several sources or sibling jobs the
    // results would otherwise share one name.
    const bool bOwnName = !bEmptyBase && m_vpoSources.size() == 1 && lGetSiblingCount() == 1;
    auto fnName = [&](QVX_Channel* poSource) { return sPairedResultName(sBase, bOwnName, poSource); };

    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
        // Finds the result of an earlier run for this source; null means one has to be made.
        QVX_FileAIChannel* poResult = poPairedResult(poSource->lGetChID());
        if (!poFile)
        {
            // Only a card input may lack a file channel; any other such source ends the whole run.
            if (poSource->dwGetType() != QVX_Channel::kTypeDevAI)
                return kErrInvalidSources;
            // A card input before its acquisition: its result channel is
            // made ahead of time and reused by the averaging run later.
            if (!poResult)
            {
                poResult = poNewResultChannel(poSource, fnName(poSource));
                vLinkResult(poResult, poFirstStorage);
                vAddPairedResult(poResult, poSource->lGetChID());
            }
            // There are no samples behind this channel yet. It is announced all the same, but
            // skipped by the passes below as it never enters voComputed.
            poResult->vSetDataValid(false, false);
            vSetCurrentResult(poResult);
            vpoAnnounce.push_back(poResult);
            continue;
        }
        // Invalid data ends the run for all sources, while a refused mode further down only skips
        // the one source.
        if (!poFile->bIsDataValid())
            return kErrInvalidSources;
        if (!bModeAccepted(poFile))
        {
            // Mode 64 has a flag of its own, so silencing its message leaves the one for the other
            // modes on.
            std::atomic<bool>& rbQuiet = poFile->dwGetModeCode() == 64 ? s_bQuietMode64 : s_bQuietOther;
            if (!rbQuiet.load())
            {
                bool bQuiet = false;
                QMessageBox::StandardButton eButton = QMessageBox::Ok;
                vAskGui(sGetName() + QStringLiteral(": ") + tr("Invalid source channel for calculation"),
                        tr("Multi Averaging requires a segmented channel, e.g. from a MULTI acquisition"),
                        QMessageBox::Ok, &bQuiet, &eButton);
                if (bQuiet)
                    rbQuiet.store(true);
            }
            if (QVX_FileAIChannel* poCurrent = poGetCurrentResult())
                poCurrent->vSetResult(false);
            continue;
        }
        // The segment count is read in the next pass, so the wait for the file has to come first.
        if (const uint32_t dwErr = dwWaitForCompleteFile(poFile->poGetFile()))
            return dwErr;
        if (!poResult)
        {
            poResult = poNewResultChannel(poSource, fnName(poSource));
            vAddPairedResult(poResult, poSource->lGetChID());
        }
        poResult->vSetResult(true);
        vSetCurrentResult(poResult);
        ComputedSource oEntry;
        oEntry.poSource = poSource;
        oEntry.poFile = poFile;
        oEntry.poResult = poResult;
        voComputed.push_back(oEntry);
    }

    // Each source's result lies in a file of its own (the first one the
    // job's): a new block of a file is written for all its channels at once.
    std::vector<std::vector<ComputedSource*>> vvGroups;
    // The groups point into voComputed, so nothing may be added to it from here on.
    for (ComputedSource& roEntry : voComputed)
        vvGroups.push_back({&roEntry});
    for (ComputedSource& roEntry : voComputed)
    {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        const uint32_t dwS = poFile->dwGetNumSegments();
        const int64_t llL = poFile->qwGetSegmentLen(0);
        // dwG is the number of segments per group, llR the number of groups, rounded up: 10
        // segments by 4 give 3 groups, the last with 2 segments. With a count of 1, dwG is 10 and
        // llR is 1.
        const uint32_t dwG = dwN == 1 ? std::max<uint32_t>(1, dwS) : dwN;
        const int64_t llR = dwN == 1 ? 1 : (int64_t(dwS) + dwN - 1) / dwN;
        const uint32_t dwMode = poFile->dwGetModeCode();
        // The segment list is handed over whole (displays may be reading it).
        const bool bClearSegments = poResult->dwGetModeCode() == 32 || poResult->dwGetModeCode() == 64;
        // A reused result in mode 32 or 64 still carries the segments of its last run; starting
        // from an empty list keeps them from piling up.
        QVector<QVX_FileChannel::SegmentInfo> voSegments;
        if (!bClearSegments)
            voSegments = poResult->voGetSegments();
        poResult->vSetSampleRate(poFile->dGetSampleRate(true));
        if (m_bDivideSum)
        {
            // A mean never exceeds the source's largest code, so the source's resolution is
            // enough.
            poResult->vSetResolution(poFile->wGetResolution());
            poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        }
        else
        {
            // The raw maximum grows with the group while the range stays the source's, so a sum
            // reads as the mean in volts: four samples of 1000 give 4000 of 131068, the same share
            // as 1000 of 32767.
            poResult->vSetResolution(32);
            // Multiplied in 64 bits and then capped: 8388607 times 1000 would not fit into 32
            // bits.
            poResult->vSetMaxRawValue(uint32_t(std::min<uint64_t>(
                uint64_t(poFile->dwGetMaxRawValue(true)) * dwG, uint64_t(INT32_MAX))));
        }
        // A last group with fewer segments still fills a whole result segment.
        poResult->vSetLen(llR * llL);
        poResult->vSetXAxisType(QVX_FileChannel::kXAxisTime);
        poResult->vSetRangeMin(poFile->lGetRangeMin());
        poResult->vSetRangeMax(poFile->lGetRangeMax());
        poResult->vSetMinValue(poFile->dGetMinValue());
        poResult->vSetMaxValue(poFile->dGetMaxValue());
        poResult->vSetUserOffset(poFile->lGetUserOffset());
        poResult->vSetSegmentSize(poFile->qwGetSegmentSize(true));
        poResult->vSetTrigPos(poFile->qwGetTrigPos(true));
        poResult->vSetPostTrigger(poFile->qwGetPostTrigger(true));
        poResult->vSetPretrigger(poFile->dwGetPretrigger(true));
        // Only the mode bits are replaced; the other flags of a reused channel survive.
        const uint32_t dwOtherFlags = poResult->dwGetFlags() & ~QVX_FileChannel::kModeMask;
        if (dwMode == 32 || dwMode == 64)
        {
            // The result of a mode 64 source is marked as mode 32 as well.
            poResult->vSetFlags(dwOtherFlags | 32);
            for (int64_t k = 0; k < llR; ++k)
            {
                QVX_FileChannel::SegmentInfo oSegment;
                oSegment.qwFirst = k * llL;
                oSegment.qwLength = llL;
                // Each result segment takes the trigger time of the first segment of its group:
                // with groups of 4, result segment 2 uses source segment 8.
                oSegment.dTime = poFile->dGetSegmentTrigTime(uint32_t(k * dwG));
                voSegments.append(oSegment);
            }
        }
        else if (dwMode == 1)
            poResult->vSetFlags(dwOtherFlags | 1);
        // For a mode 1 source this hands over the empty list when the reused channel had segments
        // before.
        if (bClearSegments || dwMode == 32 || dwMode == 64)
            poResult->vSetSegments(voSegments);
    }
    // The storage of each entry is read only after this call.
    if (const uint32_t dwErr = dwAssignResultFiles(poFirstStorage, vvGroups))
        return dwErr;

    for (ComputedSource& roEntry : voComputed)
    {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        QVX_File* poStorage = roEntry.poStorage;
        const uint32_t dwS = poFile->dwGetNumSegments();
        // At least one slot, because fnConsume adds to the sums before it tests for the segment's
        // end.
        const int64_t llL = std::max<int64_t>(1, poFile->qwGetSegmentLen(0));
        const int64_t llG = dwN == 1 ? std::max<uint32_t>(1, dwS) : dwN;
        const int64_t llResultLen = poResult->qwGetLen(false);
        const uint32_t dwBlock = dwResultBlockLength(poStorage);
        // Plain sums go out as 32 bit even for 16-bit sources.
        const bool bNarrow = m_bDivideSum && poResult->wGetResolution() <= 16;
        // 64 bits hold the sum of as many 32-bit samples as a 32-bit segment count allows.
        std::vector<int64_t> vllSums;
        std::vector<int16_t> vnOut;
        std::vector<int32_t> vlOut;
        try
        {
            vllSums.assign(size_t(llL), 0);
            if (bNarrow)
                vnOut.assign(dwBlock, 0);
            else
                vlOut.assign(dwBlock, 0);
        }
        catch (const std::exception&)
        {
            // Running out of memory also switches the loop mode off, so that the job does not
            // repeat the attempt.
            slSetLoop(false);
            return 0x11000011;
        }
        Q_EMIT sigSetChCalcProgress(poResult->sGetName(), 0);
        int64_t llWritten = 0;
        int64_t llFill = 0;
        // m is the position in the current segment, h the number of segments in the sums. Both
        // outlive one call of fnConsume, as a delivered piece may end in the middle of a segment.
        int64_t m = 0;
        int64_t h = 0;
        // Writes what has gathered and moves llWritten on; with nothing gathered it does nothing,
        // so the last call needs no test.
        auto fnFlush = [&]() -> uint32_t {
            if (llFill == 0)
                return 0;
            const void* pv = bNarrow ? static_cast<const void*>(vnOut.data()) : static_cast<const void*>(vlOut.data());
            if (const uint32_t dwErr = dwWriteResults(poStorage, {0}, bNarrow ? QVXE_SAMPLES_INT16 : QVXE_SAMPLES_INT32,
                                                      {pv}, llWritten, llFill))
                return dwErr;
            llWritten += llFill;
            llFill = 0;
            return 0;
        };
        // A group (of h segments) goes out in as many buffers as it needs,
        // never beyond the result's length.
        auto fnEmit = [&](int64_t llDivisor) -> uint32_t {
            for (int64_t j = 0; j < llL && llWritten + llFill < llResultLen; ++j)
            {
                // Integer division cuts toward zero: a sum of -7 over 4 gives -1.
                const int64_t llValue = m_bDivideSum ? vllSums[size_t(j)] / llDivisor : vllSums[size_t(j)];
                if (bNarrow)
                    vnOut[size_t(llFill)] = int16_t(llValue);
                else
                    vlOut[size_t(llFill)] = int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, llValue)));
                // The buffer may fill up in the middle of a segment; the next sample then starts a
                // new one.
                if (++llFill == int64_t(dwBlock))
                    if (const uint32_t dwErr = fnFlush())
                        return dwErr;
            }
            // The next group has to start from zero.
            std::fill(vllSums.begin(), vllSums.end(), 0);
            return 0;
        };
        const int64_t llFirst = poFile->llGetJobStartSample(lGetJobId());
        // Samples behind the last whole segment are left out: 10 segments of 100 end at sample
        // 999.
        const int64_t llLast = std::min<int64_t>(poFile->llGetJobEndSample(lGetJobId()), int64_t(dwS) * llL - 1);
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpv, int64_t, int64_t n) -> uint32_t {
            // Only integer samples can be summed here; double data or a missing buffer ends the
            // run.
            if (!vpv[0] || (lType != QVXE_SAMPLES_INT16 && lType != QVXE_SAMPLES_INT32))
                return QVX_DataAccessInterface::kErrNoEngine;
            for (int64_t i = 0; i < n; ++i)
            {
                vllSums[size_t(m)] += lType == QVXE_SAMPLES_INT16 ? static_cast<const int16_t*>(vpv[0])[i]
                                                                  : static_cast<const int32_t*>(vpv[0])[i];
                if (++m == llL)
                {
                    m = 0;
                    if (++h == llG)
                    {
                        h = 0;
                        if (const uint32_t dwErr = fnEmit(llG))
                            return dwErr;
                    }
                }
            }
            return 0u;
        };
        if (llLast >= llFirst)
            if (const uint32_t dwErr = dwReadArea({poFile}, llFirst, llLast, fnConsume))
                return dwErr;
        // A last group that is not full is divided by the segments it really has: of 10 segments
        // by 4, the last 2 are divided by 2, not 4.
        if (h > 0)
            if (const uint32_t dwErr = fnEmit(h))
                return dwErr;
        // Writes the rest that did not fill a buffer; without it the end of the result would be
        // missing.
        if (const uint32_t dwErr = fnFlush())
            return dwErr;
        vFinishResult(poResult);
        vpoAnnounce.push_back(poResult);
    }
    // Reached once all sources are done, so a single announcement covers the averaged results and
    // those prepared for card inputs.
    vSetComplete(true);
    vAnnounce(vpoAnnounce);
    vSetNewJob(false);
    return 0;
}

void QVX_JobAverageMulti::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("NumSegmentsToAverage"), m_dwSegments);
    rmapSettings.insert(QStringLiteral("DivideSum"), m_bDivideSum);
    vSavePairedResults(rmapSettings, false);
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobAverageMulti::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const QString sKey = QStringLiteral("NumSegmentsToAverage");
    if (rmapSettings.contains(sKey))
    {
        // Read as a signed 64-bit number, so a negative or oversized entry is clamped below
        // instead of wrapping into a valid-looking count. Without the key the present count stays.
        const int64_t llLoaded = rmapSettings.value(sKey).toLongLong();
        m_dwSegments = uint32_t(std::max<int64_t>(kMinSegments, std::min<int64_t>(kMaxSegments, llLoaded)));
        if (llLoaded != int64_t(m_dwSegments))
            qWarning("%s: stored segment count %lld outside %u..%u, using %u", qUtf8Printable(sGetShortName()),
                     static_cast<long long>(llLoaded), kMinSegments, kMaxSegments, m_dwSegments);
    }
    m_bDivideSum = rmapSettings.value(QStringLiteral("DivideSum"), m_bDivideSum).toBool();
    // The base name and the storage used below are asked for only after the base class has loaded
    // its part.
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    QVX_File* poStorage = poLoadedStorage();
    // The same default as in dwCalculateSignal; a source named Ch0 gives MAV_Ch0.
    const QString sBase = sGetDestChBaseName().isEmpty() ? QStringLiteral("MAV") : sGetDestChBaseName();
    vLoadPairedResults(rmapSettings, poStorage, [&sBase](const QVX_Channel* poSource) {
        return QStringLiteral("%1_%2").arg(sBase, poSource->sGetName());
    });
    return true;
}

void QVX_JobAverageMulti::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobAverageMulti>() = std::move(fnDialog);
}

bool QVX_JobAverageMulti::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}
