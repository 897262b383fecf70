// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"

#include <QMutexLocker>

#include <cmath>
#include <vector>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/calcprocessdatasignalinfo.h"
#include "calculation/jobs/calcprocessdatasinusinfo.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

// Measures a sine per source channel: averaged minimum, maximum and mean, peak-to-peak, effective
// value, and the level in dB against a reference kept per channel. Blocks of samples are
// accumulated into a record by dwProcessSamples, and dwCalcResult turns that record, with the
// source's earlier ones, into result entries. The reference map is shared between the GUI side and
// the run, so changes go in under the job lock or are parked and applied by vBeginRun. A stored
// reference of 0 means none is set, and the next result with samples then supplies its own
// peak-to-peak value.
QVX_JobCalcSinusInfo::QVX_JobCalcSinusInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcSinusInfo::sGetName() const
{
    return tr("Sine Info");
}

QString QVX_JobCalcSinusInfo::sGetShortName() const
{
    return QStringLiteral("Sine Info");
}

QString QVX_JobCalcSinusInfo::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobCalcSinusInfo::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSinusInfo(sGetJobName(), nullptr, lJobId, 0);
}

namespace {
QVX_JobCalcSinusInfo::SettingsDialog& rfnSinusInfoDialog()
{
    // A function-local static is built on first use, so registering a dialog does not depend on
    // the initialisation order of other statics.
    static QVX_JobCalcSinusInfo::SettingsDialog s_fnDialog;
    return s_fnDialog;
}
}  // namespace

void QVX_JobCalcSinusInfo::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSinusInfoDialog() = std::move(fnDialog);
}

bool QVX_JobCalcSinusInfo::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    m_dRefValue = 0.0;
    const SettingsDialog& rfnRun = rfnSinusInfoDialog();
    if (!rfnRun || !rfnRun(this, poGroup, &m_dRefValue))
        return false;
    vSetReferenceForSources(m_dRefValue);
    return true;
}

std::vector<QVX_Channel*> QVX_JobCalcSinusInfo::vpoGetOfferedChannels(QVX_Settings* poSettings) const
{
    return poSettings->oGetAnalogChannels(true);
}

void QVX_JobCalcSinusInfo::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t, int32_t)
{
    // The cast gives null for a null template or another job type, and then nothing is changed.
    auto* poSine = qobject_cast<QVX_JobCalcSinusInfo*>(poTemplate);
    if (!poSine || poSine == this)
        return;
    slSetLoop(poSine->bIsLoopMode());
    slSetCalcArea(poSine->lGetCalcArea());
    slSetDisplay(poSine->lGetDisplayId(), poSine->lGetDisplayType());
    slSetAvgLoops(poSine->dwGetAvgLoops());
    m_dRefValue = poSine->m_dRefValue;
    vSetReferenceForSources(m_dRefValue);
}

void QVX_JobCalcSinusInfo::vSetReferenceForSources(double dRefValue)
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
    {
        // The value is written before its flag, because vBeginRun tests the flag first and then
        // reads the value.
        m_dPendingRef = dRefValue;
        m_bSetPending = true;
        return;
    }
    for (const QVX_Channel* poSource : m_vpoSources)
        if (poSource)
            m_mapRefValues.insert(poSource->lGetChID(), dRefValue);
}

void QVX_JobCalcSinusInfo::vResetCalc()
{
    GuiJobLocker oLock(this);
    if (!oLock.bIsLocked())
    {
        m_bResetPending = true;
        return;
    }
    for (auto it = m_mapRefValues.begin(); it != m_mapRefValues.end(); ++it)
        it.value() = 0.0;
}

double QVX_JobCalcSinusInfo::dGetChannelReference(int32_t lChannelId)
{
    GuiJobLocker oLock(this);
    return m_mapRefValues.value(lChannelId, 0.0);
}

void QVX_JobCalcSinusInfo::vBeginRun()
{
    // The reset goes first, so when both requests are pending the new reference survives for the
    // current sources, while other channels stay at 0.
    if (m_bResetPending.exchange(false))
        for (auto it = m_mapRefValues.begin(); it != m_mapRefValues.end(); ++it)
            it.value() = 0.0;
    if (m_bSetPending.exchange(false))
    {
        const double dRef = m_dPendingRef;
        for (const QVX_Channel* poSource : m_vpoSources)
            if (poSource)
                m_mapRefValues.insert(poSource->lGetChID(), dRef);
    }
}

CalcProcessData* QVX_JobCalcSinusInfo::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataSinusInfo(poChannel, lJobId);
}

uint32_t QVX_JobCalcSinusInfo::dwProcessSamples(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSinusInfo*>(poData);
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    if (!poChannel)
        return 0;
    // The level of a sine is its own: the channel's offset is left out.
    m_llProcessedSamples += llAccumulateSignalStats(*poRecord, 0.0, dGetMilliVoltFactor(poChannel));
    return 0;
}

uint32_t QVX_JobCalcSinusInfo::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSinusInfo*>(poData);
    // Must precede pdqGetLoopHistory, which returns the records of the source found last.
    iFindSource(poRecord);
    vSetComplete(true);
    if (poRecord->llCount <= 0)
    {
        // No samples, no levels: neither a value nor a reference is taken.
        vPublishEmptyResult(poRecord);
        return 0;
    }
    // Stored in the record because the averaging below reads dMean, not the sums, from every
    // record it takes.
    poRecord->dMean = poRecord->dSum / double(poRecord->llCount);
    poRecord->dMeanSquare = poRecord->dSumSquares / double(poRecord->llCount);
    std::vector<const CalcProcessDataSinusInfo*> vpoTaken;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* poSine = static_cast<const CalcProcessDataSinusInfo*>(poEarlier);
            // An empty record would pull the averages towards 0 and still count in the divisor.
            if (poSine->llCount > 0)
                vpoTaken.push_back(poSine);
        }
    // The current record is always included, so the divisor is at least 1.
    vpoTaken.push_back(poRecord);
    double dMean = 0.0;
    double dMin = 0.0;
    double dMax = 0.0;
    for (const CalcProcessDataSinusInfo* poTaken : vpoTaken)
    {
        dMean += poTaken->dMean;
        dMin += poTaken->dMin;
        dMax += poTaken->dMax;
    }
    const double dn = double(vpoTaken.size());
    dMean /= dn;
    dMin /= dn;
    dMax /= dn;

    // The difference of the averaged extremes: records of -100 to 100 mV and -90 to 110 mV give
    // -95 to 105 mV, thus 200 mV.
    const double dPeakPeak = dMax - dMin;
    const int32_t lChannel = poRecord->m_poChannel->lGetChID();
    // The run holds the job lock: the map is not changed under it.
    double dReference = m_mapRefValues.value(lChannel, 0.0);
    double dToReference = 0.0;
    if (dReference == 0.0)
    {
        // The first measurement becomes the reference and shows 0 dB. A flat signal stores 0
        // again, so the following run takes its own value once more.
        dReference = dPeakPeak;
        m_mapRefValues.insert(lChannel, dReference);
    }
    else
    {
        // With a reference of 1000 mV, a peak-to-peak of 500 mV gives a ratio of 0.5 and about
        // -6.02 dB. The check below keeps a ratio of 0 away from the logarithm.
        dToReference = dPeakPeak / dReference;
        if (dToReference > 0.0)
            dToReference = 20.0 * std::log10(dToReference);
    }

    const QString sName = sGetLoopName(QStringLiteral("Sine Info"));
    // Comes before the values, since it empties the result set and flag-0 entries need an existing
    // one.
    vAddHeading(sName, poRecord);
    vAddYValue(QStringLiteral("Minimum:      \t"), poRecord, 0, 3, dMin);
    vAddYValue(QStringLiteral("Maximum:      \t"), poRecord, 0, 3, dMax);
    vAddYValue(QStringLiteral("Offset:       \t"), poRecord, 0, 3, dMean);
    vAddYValue(QStringLiteral("Peak-Peak:    \t"), poRecord, 0, 3, dPeakPeak);
    // Half the peak-to-peak is the amplitude, and dividing by the square root of 2 gives the RMS
    // of a pure sine: 2000 mV becomes about 707.1 mV. Other waveforms do not follow this ratio.
    vAddYValue(QStringLiteral("Effective:    \t"), poRecord, 0, 3, dPeakPeak * 0.5 / 1.414213562);
    // The unit text carries the reference used, and SI scaling is off so that the number stays in
    // plain dB.
    vSetResultValue(QStringLiteral("To Reference: \t"), poRecord,
                    QStringLiteral("dB (Ref: ") + QString::number(dReference, 'g', 6) + QStringLiteral(" mV)"),
                    false, 3, dToReference);
    vStoreValueInfo(poRecord);
    return 0;
}
