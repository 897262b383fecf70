// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobaveragesignal.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"

namespace {
// A channel name as a file name: only letters, digits, "-" and "_" (a name
// with "/" or ".." must not reach the file system).
QString sFileStem(const QString& sName)
{
    // Lower case comes first, so "Ch 0/A" becomes "ch_0_a". The limit of 128 is needed because
    // isLetterOrNumber also accepts letters and digits outside ASCII.
    QString sStem = sName.toLower();
    for (QChar& rc : sStem)
        if (!(rc.isLetterOrNumber() && rc.unicode() < 128) && rc != QLatin1Char('-') && rc != QLatin1Char('_'))
            rc = QLatin1Char('_');
    // An empty name has no characters to replace, so it gets a fixed stem; dwWriteAverage would
    // otherwise build a file name from the suffix alone.
    return sStem.isEmpty() ? QStringLiteral("av") : sStem;
}

// 10 for power units ("dBm…"), 20 for other dB units, 0 for linear values.
int32_t lLogFactor(const QVX_FileChannel* poFile)
{
    // Only spectra can hold logarithmic values here. Any other x axis type gives 0 whatever its
    // unit, so its samples are averaged as they are.
    if (poFile->lGetXAxisType() != QVX_FileChannel::kXAxisFrequency)
        return 0;
    // This test must stay ahead of the "dB" one: a "dBm" unit also starts with "dB" and would
    // otherwise get the factor 20.
    if (poFile->sGetYUnit().startsWith(QStringLiteral("dBm")))
        return 10;
    if (poFile->sGetYUnit().startsWith(QStringLiteral("dB")))
        return 20;
    return 0;
}
}  // namespace

QVX_JobAverageSignal::QVX_JobAverageSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    // The counter is shared by all jobs of this type and atomic, so constructing jobs in different
    // threads still counts correctly.
    static std::atomic<int32_t> s_lCounter{0};
    vInitFileNames(QStringLiteral("qvx_avsignal_"), s_lCounter);
}

QString QVX_JobAverageSignal::sGetName() const
{
    return tr("Average Signal");
}

QString QVX_JobAverageSignal::sGetShortName() const
{
    return QStringLiteral("Average Signal");
}

QString QVX_JobAverageSignal::sGetGroupName() const
{
    return tr("Signal Averaging");
}

QIcon QVX_JobAverageSignal::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcaverage.png"));
}

QVX_CalcJob* QVX_JobAverageSignal::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobAverageSignal(sGetJobName(), nullptr, lJobId, 0);
}

// Recordings with mode code 2 or 4 are refused on top of what the base class refuses. A channel
// without file data passes, because its recording may only come with the next acquisition;
// dwCalculateSignal copes with that case.
bool QVX_JobAverageSignal::bIsChannelSupported(QVX_Channel* poChannel) const
{
    if (!QVX_JobCalcSignal::bIsChannelSupported(poChannel))
        return false;
    const QVX_FileChannel* poFile = poChannel->poGetFileAIChannel();
    return !poFile || (poFile->dwGetModeCode() != 2 && poFile->dwGetModeCode() != 4);
}

// Takes over the settings of another job of the same type. The per-source names in m_mapNames are
// not copied, only the common m_sResultName, so this job makes its own unique channel names from
// it. A template of another type makes the cast return null and changes nothing.
void QVX_JobAverageSignal::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t, int32_t)
{
    auto* poOther = qobject_cast<QVX_JobAverageSignal*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    m_dwCount = poOther->m_dwCount;
    m_dwUpdate = poOther->m_dwUpdate;
    vSetAddToDisplays(poOther->bGetAddToDisplays());
    vSetUseTmpFile(poOther->bUseTmpFile());
    vSetAutoStore(poOther->bAutoStore());
    m_sResultName = poOther->m_sResultName;
}

bool QVX_JobAverageSignal::bPrepareStart()
{
    {
        // The lock covers only the inner block, so it is released before the base class's
        // bPrepareStart runs.
        GuiJobLocker oLock(this);
        if (!oLock.bIsLocked())
            return false;
        vCreateResultChannels();
        // A job that ran before starts its averages anew after a change.
        if (!bIsNewJob())
            m_bRestart = true;
    }
    return QVX_JobCalcSignal::bPrepareStart();
}

// The pairing stores channel ids, not pointers, and looks the result up again on each call. A
// result that has left the settings, or an id that belongs to another kind of channel, therefore
// comes back as null, which callers must check.
QVX_AvFileAIChannel* QVX_JobAverageSignal::poResultOf(int32_t lSourceId) const
{
    QVX_Settings* poSettings = poGetSettings();
    if (!poSettings || !m_mapPairing.contains(lSourceId))
        return nullptr;
    QVX_Channel* poChannel = poSettings->poGetChannelById(m_mapPairing.value(lSourceId));
    return poChannel ? poChannel->poGetAvFileAIChannel() : nullptr;
}

// Reports the averaging settings the result channels have in common. If two channels differ, the
// defaults 10 and 0 are given: 16/4 and 16/4 yield 16 and 4, but 16/4 and 32/4 yield 10 and 0.
// Sources without a result channel are left out of the comparison.
void QVX_JobAverageSignal::vGetChannelAverageSettings(uint32_t& rdwCount, uint32_t& rdwUpdate) const
{
    rdwCount = 10;
    rdwUpdate = 0;
    bool bFirst = true;
    for (auto it = m_mapPairing.cbegin(); it != m_mapPairing.cend(); ++it)
    {
        const QVX_AvFileAIChannel* po = poResultOf(it.key());
        if (!po)
            continue;
        if (bFirst)
        {
            rdwCount = po->dwGetNumAverages();
            rdwUpdate = po->dwGetUpdatePeriod();
            bFirst = false;
        }
        else if (po->dwGetNumAverages() != rdwCount || po->dwGetUpdatePeriod() != rdwUpdate)
        {
            rdwCount = 10;
            rdwUpdate = 0;
            return;
        }
    }
}

// Creates or refreshes one average channel per source. It may run many times: bPrepareStart,
// bLoadSettings and dwCalculateSignal all call it, and channels that exist are reused. For a
// source with file data each call also marks the layout for a new takeover, so a sum in progress
// is given up at the next record.
void QVX_JobAverageSignal::vCreateResultChannels()
{
    QVX_Settings* poSettings = poGetSettings();
    if (!poSettings)
        return;
    // Without a name from the user the results are called after their source even if there is only
    // one, for example "AV_Ch0". A given name "Mean" is used alone for a single source and becomes
    // "Mean_Ch0" and "Mean_Ch1" for two.
    const bool bForced = m_sResultName.isEmpty();
    if (bForced)
        m_sResultName = QStringLiteral("AV");
    m_bChannelsComplete = true;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
        if (!poFile && poSource->dwGetType() != QVX_Channel::kTypeDevAI)
            continue;
        // A device channel that has no recording yet still gets its result channel, but without
        // axis type and mode flags. The cleared mark makes dwCalculateSignal call this function
        // again to fill them in.
        if (!poFile)
            m_bChannelsComplete = false;
        const int32_t lSourceId = poSource->lGetChID();
        QString sName = m_mapNames.value(lSourceId);
        // The name is made unique only once and then kept in m_mapNames. Doing it on each call
        // would find the job's own result under that name and pick another one.
        if (sName.isEmpty())
        {
            sName = bForced || m_vpoSources.size() > 1 ? QStringLiteral("%1_%2").arg(m_sResultName, poSource->sGetName())
                                                       : m_sResultName;
            poSettings->bMakeChannelNameUnique(sName, true);
            m_mapNames.insert(lSourceId, sName);
        }
        QVX_AvFileAIChannel* poResult = poResultOf(lSourceId);
        // With no paired channel the lookup goes by name, which is how an average taken back by
        // vReleaseStoredResults is found after loading instead of getting a second one beside it.
        if (!poResult)
            if (QVX_Channel* poNamed = poSettings->poGetChannelByName(sName))
                poResult = poNamed->poGetAvFileAIChannel();
        const bool bNew = poResult == nullptr;
        if (bNew)
        {
            poResult = new QVX_AvFileAIChannel(0);
            // The id saved with the project is reused only while no other channel holds it, so
            // that ids stay unique. Without a stored id the default 0 fails the test and the
            // channel keeps the id it was made with.
            if (m_bApplyStored && m_mapStoredIds.value(lSourceId, 0) > 0 &&
                !poSettings->poGetChannelById(m_mapStoredIds.value(lSourceId)))
                poResult->vSetChID(m_mapStoredIds.value(lSourceId));
            if (poSource->oGetColor().isValid())
                poResult->vSetColor(poSource->oGetColor());
            poResult->vSetSourceText(poSource->sGetName());
        }
        poResult->vSetName(sName);
        poResult->vSetEnabled(true);
        poResult->vSetProducingJob(this);
        poResult->vSetResult(true);
        poResult->vSetNumAverages(m_dwCount);
        poResult->vSetUpdatePeriod(m_dwUpdate);
        vAddResultChannel(poResult);
        if (poFile)
        {
            poResult->vSetXAxisType(poFile->lGetXAxisType());
            // The result keeps no per-segment list.
            const uint32_t dwMode = poFile->dwGetModeCode();
            // Flags outside the mode mask are carried over unchanged; only the mode part is
            // replaced. A source in mode 32, for example, gives a result in mode 1, while modes
            // not named in the next line stay as they are.
            const uint32_t dwHigh = poFile->dwGetFlags() & ~QVX_FileChannel::kModeMask;
            const uint32_t dwNew = dwMode == 4 ? 2 : dwMode == 32 ? 1 : dwMode == 64 ? 128 : dwMode == 1024 ? 0 : dwMode;
            poResult->vSetFlags(dwHigh | dwNew);
            if (dwMode == 32 || dwMode == 64 || dwMode == 1024)
                poResult->vSetSegmentSize(1);
        }
        if (bNew)
            vAddToChannelList(poResult);
        // Makes dwCalculateSignal copy length, rates and ranges from the next record and allocate
        // the sums anew. The maps for takeover, skipping, writing and holding are keyed by the
        // result id, while pairing, names and divisors are keyed by the source id.
        if (poFile)
            m_mapTakeOver.insert(poResult->lGetChID(), true);
        // An existing pair is left alone so that its entry in m_mapWritten survives; resetting it
        // would announce a result that is already known as a new one.
        if (!m_mapPairing.contains(lSourceId))
        {
            m_mapPairing.insert(lSourceId, poResult->lGetChID());
            m_mapWritten.insert(poResult->lGetChID(), false);
        }
        vSetCurrentResult(poResult);
        // The stored colour is applied last and so wins over the source colour given to a new
        // channel above.
        if (m_bApplyStored && m_mapStoredColours.contains(poResult->lGetChID()))
            poResult->vSetColor(m_mapStoredColours.value(poResult->lGetChID()));
    }
    // Stored ids and colours apply to the first call after loading only. Later calls must not undo
    // a colour that was changed in the meantime.
    if (m_bApplyStored)
    {
        Q_EMIT sigUpdateChannelDialog();
        m_bApplyStored = false;
    }
}

// Finds how integer sums fit into 32-bit samples. The product of count and source full scale is
// the full scale of the sum; if it exceeds INT32_MAX, a whole divisor brings it below. Count 10
// with 32767 gives 327670 and divisor 1. Count 100000 with 32767 gives 3276700000, so the divisor
// is 2 and the full scale 1638350000.
void QVX_JobAverageSignal::vRawScale(uint32_t dwCount, uint32_t dwMaxRaw, double& rdDivisor,
                                     uint32_t& rdwResultMaxRaw)
{
    // The product is formed in 64 bits, since two 32-bit factors can overflow a 32-bit result.
    const uint64_t qwM = uint64_t(dwCount) * uint64_t(dwMaxRaw);
    if (qwM <= uint64_t(INT32_MAX))
    {
        rdDivisor = 1.0;
        rdwResultMaxRaw = uint32_t(qwM);
        return;
    }
    const uint64_t qwDivisor = qwM / uint64_t(INT32_MAX) + 1;
    rdDivisor = double(qwDivisor);
    rdwResultMaxRaw = uint32_t(qwM / qwDivisor);
}

// Each call adds one record of every source that has valid data to its sums. A result file is
// written only when the average is full, an update is due or the acquisition was aborted; in
// between, a result written earlier is announced again unchanged. Sources advance independently,
// so one can be skipping records while another is still summing.
uint32_t QVX_JobAverageSignal::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    if (!m_bChannelsComplete)
        vCreateResultChannels();
    // Set by slHwSettingsChanged, which only leaves a mark; the channels are rebuilt here, under
    // the run lock, before the first record with the new settings is added.
    if (m_bRebuild)
    {
        vCreateResultChannels();
        m_bRestart = true;
        m_bRebuild = false;
    }
    // A source added since the last call has no pair yet. One call handles all sources, hence the
    // break.
    for (QVX_Channel* poSource : m_vpoSources)
        if (!m_mapPairing.contains(poSource->lGetChID()))
        {
            vCreateResultChannels();
            break;
        }
    std::vector<QVX_Channel*> vpoNew;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        const int32_t lSourceId = poSource->lGetChID();
        QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
        // A device channel without a recording is merely not ready and is passed over. Any other
        // source without file data, or a source without a result, ends the calculation with an
        // error.
        if (!poFile && poSource->dwGetType() == QVX_Channel::kTypeDevAI)
            continue;
        QVX_AvFileAIChannel* poResult = poResultOf(lSourceId);
        if (!poFile || !poResult)
            return kErrInvalidSources;
        if (!poFile->bIsDataValid())
            continue;
        // The whole record is read below, so the file must be complete before its length and
        // samples are used.
        if (const uint32_t dwErr = dwWaitForCompleteFile(poFile->poGetFile()))
            return dwErr;
        const int32_t lResultId = poResult->lGetChID();
        if (m_mapHeld.contains(lResultId))
        {
            // Until an acquisition starts a new average (its start resets
            // the count), the source holds the recording the average was
            // saved with: adding it would replace the average by one record.
            // The project's data load marked every file channel invalid:
            // the average is announced again with the saved recording.
            if (poResult->dwGetAveragesDone() == m_mapHeld.value(lResultId))
            {
                if (!poResult->bIsDataValid())
                    poResult->vSetDataValid(true, true);
                continue;
            }
            m_mapHeld.remove(lResultId);
        }
        const int lKind = poFile->lGetXAxisType();
        // A result without an entry counts as due for takeover. That covers channels created
        // before their source had any file data.
        if (m_mapTakeOver.value(lResultId, true))
        {
            poResult->vSetXAxisType(lKind);
            poResult->vSetSampleRate(poFile->dGetSampleRate(false));
            poResult->vSetTrigPos(poFile->qwGetTrigPos(false));
            poResult->vSetTriggerDelay(poFile->qwGetTriggerDelay(false));
            poResult->vSetLen(poFile->qwGetLen(false));
            poResult->vSetPostTrigger(poFile->qwGetPostTrigger(false));
            poResult->vSetSampleOffset(poFile->qwGetSampleOffset(false));
            poResult->vSetRawTrigLevel0(static_cast<QVX_FileAIChannel*>(poFile)->dGetRawTrigLevel0());
            poResult->vSetRawTrigLevel1(static_cast<QVX_FileAIChannel*>(poFile)->dGetRawTrigLevel1());
            poResult->vSetSegmentSize(poFile->qwGetSegmentSize(false));
            poResult->vSetRangeMin(poFile->lGetRangeMin());
            poResult->vSetRangeMax(poFile->lGetRangeMax());
            try
            {
                // The sums are sized for this record. An exception from the allocation is turned
                // into a return code here and does not leave the job.
                poResult->vAllocBuffers(poFile->qwGetLen(false));
            }
            catch (const std::exception&)
            {
                return 0x11000011;
            }
            // The count must start at zero together with the fresh buffers, or the mean would be
            // divided by records that are no longer in the sum.
            poResult->vResetAvgCount();
            // Time records are summed as raw integers and stored with 32 bits, so their full scale
            // grows with the average count. Other records are averaged as values and keep the
            // source's resolution, full scale and units.
            if (lKind == QVX_FileChannel::kXAxisTime)
            {
                double dDivisor = 1.0;
                uint32_t dwMaxRaw = 0;
                vRawScale(m_dwCount, poFile->dwGetMaxRawValue(false), dDivisor, dwMaxRaw);
                poResult->vSetResolution(32);
                // A source that reports a full scale of 0 would otherwise give the result a full
                // scale of 0 as well; 1 is the smallest value allowed.
                poResult->vSetMaxRawValue(std::max<uint32_t>(1, dwMaxRaw));
                m_mapDivisor.insert(lSourceId, dDivisor);
            }
            else
            {
                poResult->vSetResolution(poFile->wGetResolution());
                poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(false));
                poResult->vSetXUnit(poFile->sGetXUnit());
                poResult->vSetYUnit(poFile->sGetYUnit());
            }
            poResult->vSetMinValue(poFile->dGetMinValue());
            poResult->vSetMaxValue(poFile->dGetMaxValue());
            m_mapTakeOver.insert(lResultId, false);
        }
        *poResult->poGetUnitScaling() = *poFile->poGetUnitScaling();
        // The flag stays set for the whole loop so that each source handled in this pass starts
        // anew; it gets its next value only after the loop. Records still to be skipped belonged
        // to the earlier run and are dropped too.
        if (m_bRestart)
        {
            m_mapSkip.insert(lResultId, 0);
            poResult->vReset();
        }
        // The average of this run is already full. The record is counted off but not added, and
        // the finished result is announced as valid again.
        if (m_mapSkip.value(lResultId, 0) > 0)
        {
            m_mapSkip[lResultId] -= 1;
            if (m_mapWritten.value(lResultId, false))
                poResult->vSetDataValid(true, true);
            continue;
        }
        const int32_t lFactor = lLogFactor(poFile);
        const int64_t llSums = poResult->qwGetBufferLen();
        int64_t* pqwSums = poResult->pqwGetIntegerSums();
        double* pdSums = poResult->pdGetValueSums();
        // The buffers have the length of the record that set the layout. The smaller length keeps
        // a longer record from writing past their end.
        const int64_t llLen = std::min<int64_t>(poFile->qwGetLen(false), llSums);
        if (llLen > 0)
        {
            // The reader hands over the record in blocks; llPos is the block's place in the record
            // and i the place in the block, so sums are indexed with their total. A non-zero
            // return value reports an error.
            const uint32_t dwErr = dwReadArea(
                {poFile}, 0, llLen - 1, [&](int32_t lType, const std::vector<const void*>& vpv, int64_t llPos, int64_t n) {
                    if (!vpv[0])
                        return QVX_DataAccessInterface::kErrNoEngine;
                    for (int64_t i = 0; i < n; ++i)
                    {
                        const int64_t k = llPos + i;
                        if (lKind == QVX_FileChannel::kXAxisTime)
                        {
                            // Integer sums are 64 bits wide, which leaves ample room for adding
                            // many 32-bit samples without rounding or overflow.
                            if (!pqwSums)
                                break;
                            if (lType == QVXE_SAMPLES_INT16)
                                pqwSums[k] += static_cast<const int16_t*>(vpv[0])[i];
                            else if (lType == QVXE_SAMPLES_INT32)
                                pqwSums[k] += static_cast<const int32_t*>(vpv[0])[i];
                        }
                        else if (pdSums)
                        {
                            const double d = lType == QVXE_SAMPLES_DOUBLE ? static_cast<const double*>(vpv[0])[i]
                                             : lType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t*>(vpv[0])[i]
                                                                           : static_cast<const int16_t*>(vpv[0])[i];
                            // Decibel values are turned into linear ones before adding, because a
                            // mean of logarithms is not the logarithm of the mean. With factor 20,
                            // the values 20 dB and 40 dB add 10 and 100; dwWriteAverage makes 55
                            // of them and writes about 34.8 dB instead of 30.
                            pdSums[k] += lFactor ? std::pow(10.0, d / lFactor) : d;
                        }
                    }
                    return 0u;
                });
            if (dwErr)
                return dwErr;
        }
        // Counted only after the complete record has been added, so the number of averages matches
        // what is in the sums.
        poResult->vIncAvgCount();
        const uint32_t dwDone = poResult->dwGetAveragesDone();
        const uint32_t dwCount = poResult->dwGetNumAverages();
        // A single start with averaged channels runs as many acquisitions as
        // the largest average count (the settings' run count, 0 for a loop):
        // a shorter average passes over the rest of that run.
        const int64_t llRunLength = poGetSettings() ? int64_t(poGetSettings()->m_llRunCount) : 0;
        // With a run of 16 acquisitions and a count of 10, the remaining 6 records are skipped. In
        // a loop the run length is 0, so nothing is skipped and the next average follows at once.
        if (dwDone == dwCount && llRunLength > int64_t(dwCount))
            m_mapSkip.insert(lResultId, int32_t(std::min<int64_t>(llRunLength - dwCount, INT32_MAX)));
        // An update period of 0 means writing only the full average. With count 10 and period 4,
        // files are written after 4, 8 and 10 records: the last one is not a multiple of 4 but
        // completes the average. An abort writes whatever has been summed so far.
        const uint32_t dwU = poResult->dwGetUpdatePeriod() == 0 ? dwCount : poResult->dwGetUpdatePeriod();
        if (!(dwU > 0 && dwDone % dwU == 0) && dwDone != dwCount && !m_bAbort)
        {
            if (!m_mapWritten.contains(lResultId))
                m_mapWritten.insert(lResultId, false);
            else if (m_mapWritten.value(lResultId))
                poResult->vSetDataValid(true, true);
            continue;
        }
        // The file has to be written before the result is marked valid below, since that mark
        // tells others that its data can be read.
        if (const uint32_t dwErr = dwWriteAverage(poResult, lSourceId, lFactor))
            return dwErr;
        poResult->vSetAveragesWritten(dwDone);
        Q_EMIT sigCalculatingChannel(poResult);
        poResult->vSetDataExpected(true);
        poResult->vSetDataValid(true, true);
        // Only a result's first write puts it on the list for vAnnounce; later writes just renew
        // the valid mark.
        if (!m_mapWritten.value(lResultId, false))
            vpoNew.push_back(poResult);
        m_mapWritten.insert(lResultId, true);
        if (dwDone == dwCount)
            poResult->vClearBuffers();
    }
    Q_EMIT sigUpdateChannelDialog();
    // An abort closes the current average. Stopped after 7 of 10 records, the result is written
    // from those 7 and the next pass starts again at its first record.
    m_bRestart = m_bAbort;
    m_bAbort = false;
    if (!vpoNew.empty())
        vAnnounce(vpoNew);
    // From here on bPrepareStart treats the job as one that ran before and restarts its averages.
    vSetNewJob(false);
    return 0;
}

// Turns the sums into samples and writes them to a new result file block by block. The sums
// themselves are only read, so an average written before it is full can go on collecting records.
uint32_t QVX_JobAverageSignal::dwWriteAverage(QVX_AvFileAIChannel* poResult, int32_t lSourceId, int32_t lFactor)
{
    const QString sStem = sFileStem(poResult->sGetName());
    QVX_File* poStorage = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sStem + QStringLiteral("_tmp"),
                                                kCalcDirPlaceholder + QLatin1Char('/') + sStem + QStringLiteral(".qvxdat"),
                                                &poStorage, 0))
        return dwErr;
    vLinkResult(poResult, poStorage);
    poResult->vSetIndexInFile(0);
    // The channel description comes from the result channel, so the layout taken over from the
    // source must be complete before this call.
    if (const uint32_t dwErr = writeChannelInfo(poResult->oGetChInfo(), poResult->dwGetType(), 0, poStorage))
        return dwErr;
    const int64_t llSums = poResult->qwGetBufferLen();
    const uint32_t dwBlock = dwResultBlockLength(poStorage);
    const bool bRaw = poResult->lGetXAxisType() == QVX_FileChannel::kXAxisTime;
    // The same divisor that reduced the full scale in vRawScale has to be applied to the samples,
    // or the two would no longer give the right voltage.
    const double dDivisor = dGetRawDivisor(lSourceId);
    // The lower limit of 1 keeps the divisions below from dividing by zero.
    const double dDone = std::max<uint32_t>(1, poResult->dwGetAveragesDone());
    // A running average (fewer records than the count) is scaled up to the
    // count, so that its volts are the mean of the records summed so far.
    const double dScale = double(poResult->dwGetNumAverages()) / dDone;
    std::vector<int32_t> vlOut;
    std::vector<double> vdOut;
    try
    {
        // One block is enough for the output buffer, so its size does not grow with the length of
        // the record. Only the buffer for the type in use is allocated.
        if (bRaw)
            vlOut.resize(dwBlock);
        else
            vdOut.resize(dwBlock);
    }
    catch (const std::exception&)
    {
        return 0x11000011;
    }
    const int64_t* pqwSums = poResult->pqwGetIntegerSums();
    const double* pdSums = poResult->pdGetValueSums();
    for (int64_t llPos = 0; llPos < llSums; llPos += dwBlock)
    {
        const int64_t n = std::min<int64_t>(dwBlock, llSums - llPos);
        for (int64_t i = 0; i < n; ++i)
        {
            if (bRaw)
            {
                // Four of ten records with raw value 100 sum to 400; the scale of 2.5 makes 1000,
                // the same as ten such records would give. That fits the full scale, which was set
                // for the complete count. Fractions are cut towards zero.
                const double d = pqwSums ? std::trunc(double(pqwSums[llPos + i]) * dScale / dDivisor) : 0.0;
                // The value is limited before the conversion, because converting a double outside
                // the range of int32_t is undefined behaviour.
                vlOut[size_t(i)] = int32_t(std::max<double>(INT32_MIN, std::min<double>(INT32_MAX, d)));
            }
            else
            {
                const double dMean = pdSums ? pdSums[llPos + i] / dDone : 0.0;
                // Undoes the conversion to linear values made while summing, so the factor must be
                // the same one that was used there.
                vdOut[size_t(i)] = lFactor ? lFactor * std::log10(dMean) : dMean;
            }
        }
        const void* pv = bRaw ? static_cast<const void*>(vlOut.data()) : static_cast<const void*>(vdOut.data());
        if (const uint32_t dwErr =
                dwWriteResults(poStorage, {0}, bRaw ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_DOUBLE, {pv}, llPos, n))
            return dwErr;
    }
    return 0;
}

int64_t QVX_JobAverageSignal::llGetResultSize() const
{
    if (m_mapPairing.isEmpty())
        return 0;
    const QVX_AvFileAIChannel* po = poResultOf(m_mapPairing.lastKey());
    // Bits are rounded up to whole bytes per sample: 12 bits count as 2 bytes, 32 bits as 4.
    return po ? po->qwGetLen(true) * ((po->wGetResolution() + 7) / 8) : 0;
}

// The result is only disabled, and its pair is kept here. If the source is added again,
// vCreateResultChannels finds the same channel and enables it.
int32_t QVX_JobAverageSignal::vRemoveSourceChannel(QVX_Channel* poChannel)
{
    if (poChannel)
        if (QVX_AvFileAIChannel* poResult = poResultOf(poChannel->lGetChID()))
            poResult->vSetEnabled(false);
    return QVX_CalcJob::vRemoveSourceChannel(poChannel);
}

// Removing a result also drops its source from the job; otherwise the next vCreateResultChannels
// would create the result again. The source is found through the pairing, or through the stored
// names if no average channel has this name.
void QVX_JobAverageSignal::vRemoveResultChannel(const QString& sChannelName)
{
    QVX_Channel* poChannel = poChannelNamed(sChannelName);
    int32_t lSourceId = 0;
    if (poChannel && poChannel->poGetAvFileAIChannel())
        lSourceId = m_mapPairing.key(poChannel->lGetChID(), 0);
    else
        lSourceId = m_mapNames.key(sChannelName, 0);
    GuiJobLocker oLock(this);
    m_mapPairing.remove(lSourceId);
    m_mapNames.remove(lSourceId);
    m_vpoSources.erase(std::remove_if(m_vpoSources.begin(), m_vpoSources.end(),
                                      [lSourceId](const QVX_Channel* p) { return p->lGetChID() == lSourceId; }),
                       m_vpoSources.end());
}

// Leaves just a mark. The next dwCalculateSignal takes it, writes the unfinished averages and has
// the following pass start anew.
void QVX_JobAverageSignal::slAcquisitionAborted()
{
    m_bAbort = true;
}

void QVX_JobAverageSignal::slHwSettingsChanged()
{
    // Also every start of a run: the averages restart whole at its first
    // record, so a stop's mark that no record of the stopped run took ends
    // here; left set, it would write that first record as the average and
    // restart once more, one record short of the count at the run's end.
    m_bAbort = false;
    m_bRebuild = true;
    // With the marks cleared, old results are no longer announced again during the new run, and
    // the first write of each result goes through vAnnounce once more.
    for (auto it = m_mapWritten.begin(); it != m_mapWritten.end(); ++it)
        it.value() = false;
}

// Id, colour and count are read from the channel that currently has the stored name. A source
// whose result no longer exists under that name writes no keys and uses up no number.
void QVX_JobAverageSignal::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("AverageCount"), m_dwCount);
    rmapSettings.insert(QStringLiteral("AverageUpdate"), m_dwUpdate);
    int iMatch = 0;
    QVX_Settings* poSettings = poGetSettings();
    for (const QVX_Channel* poSource : m_vpoSources)
    {
        const QString sName = m_mapNames.value(poSource->lGetChID());
        QVX_Channel* poResult = poSettings && !sName.isEmpty() ? poSettings->poGetChannelByName(sName) : nullptr;
        if (!poResult)
            continue;
        rmapSettings.insert(QStringLiteral("NameCh%1").arg(iMatch), sName);
        rmapSettings.insert(QStringLiteral("ColorCh%1").arg(iMatch), poResult->oGetColor());
        rmapSettings.insert(QStringLiteral("DestChID%1").arg(iMatch), poResult->lGetChID());
        // The count is saved only if something was written. When the key is missing,
        // vReleaseStoredResults assumes a full average.
        if (const QVX_AvFileAIChannel* poAv = poResult->poGetAvFileAIChannel())
            if (poAv->dwGetAveragesWritten() > 0)
                rmapSettings.insert(QStringLiteral("AveragesWrittenCh%1").arg(iMatch), poAv->dwGetAveragesWritten());
        ++iMatch;
    }
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobAverageSignal::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    m_bApplyStored = true;
    // Out-of-range stored values are held to the dialog's ranges.
    vSetAverageCount(rmapSettings.value(QStringLiteral("AverageCount"), m_dwCount).toUInt());
    vSetAverageUpdate(rmapSettings.value(QStringLiteral("AverageUpdate"), m_dwUpdate).toUInt());
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    m_mapStoredIds.clear();
    m_mapStoredColours.clear();
    QVX_Settings* poSettings = poGetSettings();
    for (size_t i = 0; i < m_vpoSources.size(); ++i)
    {
        const int32_t lSourceId = m_vpoSources[i]->lGetChID();
        const QString sId = QStringLiteral("DestChID%1").arg(i);
        const bool bHasId = rmapSettings.contains(sId);
        if (bHasId)
            m_mapStoredIds.insert(lSourceId, rmapSettings.value(sId).toInt());
        const QVariant oColor = rmapSettings.value(QStringLiteral("ColorCh%1").arg(i));
        // Stored colours are keyed by the result id, so a colour without a stored id could not be
        // assigned and is ignored.
        if (bHasId && oColor.canConvert<QColor>() && oColor.value<QColor>().isValid())
            m_mapStoredColours.insert(m_mapStoredIds.value(lSourceId), oColor.value<QColor>());
        const QString sNameKey = QStringLiteral("NameCh%1").arg(i);
        if (rmapSettings.contains(sNameKey))
        {
            QString sName = rmapSettings.value(sNameKey).toString();
            // The average taken back from the project keeps its name.
            const QVX_Channel* poNamed = poSettings ? poSettings->poGetChannelByName(sName) : nullptr;
            // A held average already bears this name. Making the name unique would see it as taken
            // and change it, and vCreateResultChannels would then miss the held channel and add a
            // second one.
            const bool bHeld = poNamed && bHasId && poNamed->lGetChID() == m_mapStoredIds.value(lSourceId) &&
                               m_mapHeld.contains(poNamed->lGetChID());
            if (poSettings && !bHeld)
                poSettings->bMakeChannelNameUnique(sName, true);
            m_mapNames.insert(lSourceId, sName);
        }
    }
    // Must follow the loop, which fills the names, ids and colours this call applies, and precede
    // the next one, because new pairs start out as not written.
    vCreateResultChannels();
    // A taken-back average counts as written: the runs before the next
    // acquisition re-announce it instead of waiting for a new one.
    for (auto it = m_mapHeld.cbegin(); it != m_mapHeld.cend(); ++it)
        if (m_mapWritten.contains(it.key()))
            m_mapWritten.insert(it.key(), true);
    return true;
}

void QVX_JobAverageSignal::vReleaseStoredResults(const QMap<QString, QVariant>& rmapSettings)
{
    // Unlike other results, an average cannot be computed again from the
    // one recording a project keeps: the result reopened from the project's
    // calculation files is taken back as the average it was, with its
    // count, and shown until the next acquisition starts a new average.
    // So also when a setup is loaded into the open project by hand: the
    // project reopens its results then too, and a job that left the stored
    // average standing would make a second one beside it.
    m_mapHeld.clear();
    QVX_Settings* poSettings = poGetSettings();
    const QVX_ProjectAccess* poProject = poSettings ? poSettings->poGetProject() : nullptr;
    if (!poProject || !poProject->bIsOpen())
        return;
    // Result keys are numbered from 0 without gaps, so the first missing number ends the list.
    for (int i = 0; rmapSettings.contains(QStringLiteral("DestChID%1").arg(i)); ++i)
    {
        const int32_t lId = rmapSettings.value(QStringLiteral("DestChID%1").arg(i)).toInt();
        QVX_Channel* poChannel = lId > 0 ? poSettings->poGetChannelById(lId) : nullptr;
        QVX_FileAIChannel* poStored = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
        // Only a plain file channel that is a result, has valid data and a file, and belongs to no
        // job is taken back. An existing average channel or the result of another job stays as it
        // is.
        if (!poStored || poStored->poGetAvFileAIChannel() || !poStored->bIsResult() ||
            poStored->poGetProducingJob() || !poStored->bIsDataValid() || !poStored->poGetFile())
            continue;
        // The stored average under its own name only: a setup of another
        // project may name a result of this one by the same id.
        const QString sNameKey = QStringLiteral("NameCh%1").arg(i);
        if (rmapSettings.contains(sNameKey) && rmapSettings.value(sNameKey).toString() != poStored->sGetName())
            continue;
        // Files saved without the count hold complete averages (only those
        // are written unless an update period is set).
        const uint32_t dwDone =
            qBound(1u, rmapSettings.value(QStringLiteral("AveragesWrittenCh%1").arg(i), m_dwCount).toUInt(), m_dwCount);
        // File, name, colour and, further down, the index are fetched before the stored channel is
        // removed; poStored must not be used after that.
        QVX_File* poStorage = poStored->poGetFile();
        const QString sName = poStored->sGetName();
        const QColor oColor = poStored->oGetColor();
        auto* poAv = new QVX_AvFileAIChannel(0);
        poAv->vSetXAxisType(poStored->lGetXAxisType());
        poAv->vSetFlags(poStored->dwGetFlags());
        poAv->vSetSampleRate(poStored->dGetSampleRate(false));
        poAv->vSetTrigPos(poStored->qwGetTrigPos(false));
        poAv->vSetTriggerDelay(poStored->qwGetTriggerDelay(false));
        poAv->vSetLen(poStored->qwGetLen(false));
        poAv->vSetPostTrigger(poStored->qwGetPostTrigger(false));
        poAv->vSetSampleOffset(poStored->qwGetSampleOffset(false));
        poAv->vSetRawTrigLevel0(poStored->dGetRawTrigLevel0());
        poAv->vSetRawTrigLevel1(poStored->dGetRawTrigLevel1());
        poAv->vSetSegmentSize(poStored->qwGetSegmentSize(false));
        poAv->vSetRangeMin(poStored->lGetRangeMin());
        poAv->vSetRangeMax(poStored->lGetRangeMax());
        poAv->vSetResolution(poStored->wGetResolution());
        poAv->vSetMaxRawValue(poStored->dwGetMaxRawValue(false));
        poAv->vSetXUnit(poStored->sGetXUnit());
        poAv->vSetYUnit(poStored->sGetYUnit());
        poAv->vSetMinValue(poStored->dGetMinValue());
        poAv->vSetMaxValue(poStored->dGetMaxValue());
        poAv->vSetSourceText(poStored->sGetSourceText());
        *poAv->poGetUnitScaling() = *poStored->poGetUnitScaling();
        const int32_t lIndex = poStored->lGetIndexInFile();
        poSettings->vRemoveFileChannel(poStored);
        // The old id can be given to the new channel only now that its former holder has been
        // removed. Keeping it lets the saved DestChID lead to this average.
        poAv->vSetChID(lId);
        poAv->vSetName(sName);
        if (oColor.isValid())
            poAv->vSetColor(oColor);
        // From now on the file is this job's result, which the user never
        // opened as such: no question about computing its preview data.
        if (poStorage->lGetPreviewState(false) == QVX_File::kPreviewUnchecked)
            poStorage->vSetPreviewState(false, QVX_File::kPreviewDeclined);
        poAv->vSetFile(poStorage);
        poAv->vSetIndexInFile(lIndex);
        // The check prevents a second entry for the same channel in the file's list.
        if (!poStorage->voGetChannels().contains(poAv))
            poStorage->voGetChannels().append(poAv);
        poAv->vSetResult(true);
        poAv->vSetNumAverages(m_dwCount);
        poAv->vSetUpdatePeriod(m_dwUpdate);
        poAv->vSetAveragesDone(dwDone);
        poAv->vSetAveragesWritten(dwDone);
        poAv->vSetDataExpected(true);
        poAv->vSetDisplayReady(true);
        vAddToChannelList(poAv);
        poAv->vSetDataValid(true, false);
        // dwCalculateSignal compares this number with the channel's count of averages done. While
        // they are equal the average is held, so both must be set from the same value.
        m_mapHeld.insert(lId, dwDone);
    }
}

void QVX_JobAverageSignal::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobAverageSignal>() = std::move(fnDialog);
}

bool QVX_JobAverageSignal::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}
