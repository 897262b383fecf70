// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"

#include <cmath>

#include "calculation/jobs/calcprocessdatasignalinfo.h"
#include "settings/channelunitscaling.h"
#include "settings/qvx_commoncalc.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"

namespace {

// The unit conversion of a channel whose values are shown in a dB unit, as
// the published values are scaled; null for any other unit.
const ChannelUnitScaling* poDecibelScaling(QVX_FileChannel* poChannel)
{
    // A record without a channel and a channel without scaling both end in null, so callers need a
    // single test. bUnitValid is checked before sUnit is looked at, because the unit text counts
    // only while the custom unit is in force.
    const ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    return poScaling && poScaling->bUnitValid && QVX_CommonCalc::bIsDecibelUnit(poScaling->sUnit) ? poScaling
                                                                                                    : nullptr;
}

// Adds the powers the block's levels stand for; the samples as
// llAccumulateSignalStats reads them.
void vAddPowers(CalcProcessDataSignalInfo& r, const ChannelUnitScaling& roScaling, double dOffsetMv, double dFactor)
{
    // Each value is first turned into the shown level and then into a power, so a level of 20 dB
    // adds 10^2 = 100 and one of 0 dB adds 1. The levels themselves are not summed here.
    llForEachBlockValue(r, dOffsetMv, dFactor, [&r, &roScaling](double v) {
        r.dSumPowers += std::pow(10.0, roScaling.dToCustomUnit(v) / 10.0);
    });
}
}  // namespace

QVX_JobCalcSignalInfo::QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                             int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

// For the one-value jobs, which run in a single pass. Leaf is a scoped enum and does not convert
// to or from an integer, so a pass count as last argument cannot pick this constructor by mistake.
QVX_JobCalcSignalInfo::QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                             int32_t lPriority, Leaf eLeaf)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1), m_eLeaf(eLeaf)
{
}

QString QVX_JobCalcSignalInfo::sGetName() const
{
    return tr("Signal Info");
}

// Not translated, unlike sGetName. The inherited sGetResultPrefix builds its prefix from this
// text, here "Signal_Info", so the prefix stays the same in every GUI language.
QString QVX_JobCalcSignalInfo::sGetShortName() const
{
    return QStringLiteral("Signal Info");
}

QString QVX_JobCalcSignalInfo::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QIcon QVX_JobCalcSignalInfo::oGetIcon() const
{
    if (m_eLeaf != Leaf::kAll)
        return QIcon();
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcsignalinfo.png"));
}

QVX_CalcJob* QVX_JobCalcSignalInfo::poCreateNew(int32_t lJobId) const
{
    // The new job carries over only the name. It starts without calculation data, with priority 0
    // and with the full set of values, since m_eLeaf keeps its default kAll.
    return new QVX_JobCalcSignalInfo(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcSignalInfo::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataSignalInfo(poChannel, lJobId);
}

uint32_t QVX_JobCalcSignalInfo::dwProcessSamples(CalcProcessData* poData)
{
    // The cast is unchecked and relies on poCreateProcessData having made the record. A derived
    // job that overrides that method must still return this record type.
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    if (!poChannel)
        return 0;
    const double dOffsetMv = dGetOffsetMilliVolts(poChannel);
    const double dFactor = dGetMilliVoltFactor(poChannel);
    // The powers need a pass of their own over the block, with the same offset and factor as the
    // statistics below. vComputeMeans divides both kinds of sums by the same llCount, so they must
    // cover the same samples.
    if (const ChannelUnitScaling* poScaling = poDecibelScaling(poRecord->m_poChannel))
        vAddPowers(*poRecord, *poScaling, dOffsetMv, dFactor);
    m_llProcessedSamples += llAccumulateSignalStats(*poRecord, dOffsetMv, dFactor);
    return 0;
}

// Divides by llCount without a check, so the caller must have ruled out an empty record, as
// dwCalcResult does. The results stay in the record, where vAverageLoops finds them again when the
// record has become part of the history.
void QVX_JobCalcSignalInfo::vComputeMeans(CalcProcessDataSignalInfo* poRecord)
{
    poRecord->dMean = poRecord->dSum / double(poRecord->llCount);
    poRecord->dMeanSquare = poRecord->dSumSquares / double(poRecord->llCount);
    poRecord->dMeanPower = poRecord->dSumPowers / double(poRecord->llCount);
}

double QVX_JobCalcSignalInfo::dEffectiveMilliVolts(const CalcProcessDataSignalInfo& roCombined) const
{
    // Powers are what adds up and averages in a spectrum: its effective
    // level is that of its mean power, in the unit of its levels.
    if (const ChannelUnitScaling* poScaling = poDecibelScaling(roCombined.m_poChannel))
        return poScaling->dFromCustomUnit(10.0 * std::log10(roCombined.dMeanPower));
    return std::sqrt(roCombined.dMeanSquare);
}

void QVX_JobCalcSignalInfo::vAverageLoops(CalcProcessDataSignalInfo* poRecord,
                                          CalcProcessDataSignalInfo& roCombined)
{
    // Selects the source whose history pdqGetLoopHistory returns. Without this call the history of
    // the previously handled record would be used, and sGetLoopName would count the wrong loops
    // later.
    iFindSource(poRecord);
    std::vector<const CalcProcessDataSignalInfo*> vpoTaken;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* poInfo = static_cast<const CalcProcessDataSignalInfo*>(poEarlier);
            // Records without samples never went through vComputeMeans, and their extremes are
            // still the start values, so they would spoil the averages.
            if (poInfo->llCount > 0)
                vpoTaken.push_back(poInfo);
        }
    // The current record always takes part, so the list is never empty and the division by its
    // size below is defined.
    vpoTaken.push_back(poRecord);
    double dMean = 0.0;
    double dMeanSquare = 0.0;
    double dMeanPower = 0.0;
    double dMin = 0.0;
    double dMax = 0.0;
    // Start values beyond the expected millivolt range, so that the first record taken replaces
    // both of them.
    roCombined.dAbsMin = 999999999.0;
    roCombined.dAbsMax = -999999999.0;
    for (const CalcProcessDataSignalInfo* poTaken : vpoTaken)
    {
        dMean += poTaken->dMean;
        // Mean squares are averaged, not roots. Two loops with 3 mV and 4 mV effective give (9 +
        // 16) / 2 = 12.5 and thus about 3.54 mV. Every acquisition has the same weight, whatever
        // its sample count.
        dMeanSquare += poTaken->dMeanSquare;
        dMeanPower += poTaken->dMeanPower;
        dMin += poTaken->dMin;
        dMax += poTaken->dMax;
        roCombined.dAbsMin = std::min(roCombined.dAbsMin, poTaken->dMin);
        roCombined.dAbsMax = std::max(roCombined.dAbsMax, poTaken->dMax);
    }
    const double dn = double(vpoTaken.size());
    roCombined.dMean = dMean / dn;
    roCombined.dMeanSquare = dMeanSquare / dn;
    roCombined.dMeanPower = dMeanPower / dn;
    // The averaged and the absolute extremes differ: minima of -2 mV and -4 mV give a dMin of -3
    // mV but a dAbsMin of -4 mV.
    roCombined.dMin = dMin / dn;
    roCombined.dMax = dMax / dn;
    roCombined.llCount = poRecord->llCount;
    // An averaged extreme lies at no sample of its own, so the positions are those of the current
    // acquisition.
    roCombined.llMinPos = poRecord->llMinPos;
    roCombined.llMaxPos = poRecord->llMaxPos;
    vSetComplete(true);
}

int64_t QVX_JobCalcSignalInfo::llAbsolutePos(const CalcProcessData* poRecord, int64_t llCount) const
{
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    // The count runs from the start of the job's area: with a start sample of 1000, count 25 is
    // sample 1025. Without a channel the count itself is returned.
    return (poChannel ? poChannel->llGetJobStartSample(poRecord->m_lJobId) : 0) + llCount;
}

uint32_t QVX_JobCalcSignalInfo::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    // An area without samples has no values: the sentinels of the extremes
    // must not be shown as measured.
    if (poRecord->llCount <= 0)
    {
        vEndWithoutValues(poRecord);
        return 0;
    }
    // Must come before vAverageLoops, which reads the means and not the sums.
    vComputeMeans(poRecord);
    // The combination goes into a record of its own, so that poRecord keeps the values of its
    // single acquisition for later averages. It needs the channel because dEffectiveMilliVolts
    // looks up the scaling there.
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    vAverageLoops(poRecord, oCombined);
    if (m_eLeaf != Leaf::kAll)
    {
        vAddLeafValue(poRecord, oCombined);
        vStoreValueInfo(poRecord);
        return 0;
    }
    const QString sName = sGetLoopName(QStringLiteral("Signal Info"));
    // Makes the result set the values below go into. They use flag 0, a child per name, and
    // poTargetSet drops such a value when there is no top set yet.
    vAddHeading(sName, poRecord);
    vAddYValue(QStringLiteral("Average:      \t"), poRecord, 0, 3, oCombined.dMean);
    vAddYDifference(QStringLiteral("Abs. P-P:     \t"), poRecord, 0, 3, oCombined.dAbsMax, oCombined.dAbsMin);
    vAddYValueAtPos(QStringLiteral("Minimum:      \t"), poRecord, llAbsolutePos(poRecord, poRecord->llMinPos), 0, 3,
                    oCombined.dMin);
    vAddYValueAtPos(QStringLiteral("Maximum:      \t"), poRecord, llAbsolutePos(poRecord, poRecord->llMaxPos), 0, 3,
                    oCombined.dMax);
    vAddYDifference(QStringLiteral("Peak-Peak:    \t"), poRecord, 0, 3, oCombined.dMax, oCombined.dMin);
    vAddYValue(QStringLiteral("Effective:    \t"), poRecord, 0, 3, dEffectiveMilliVolts(oCombined));
    vStoreValueInfo(poRecord);
    return 0;
}

void QVX_JobCalcSignalInfo::vAddLeafValue(CalcProcessDataSignalInfo* poRecord,
                                          const CalcProcessDataSignalInfo& roCombined)
{
    // sGetName is virtual, so the text is the name of the derived one-value job. Flag 1 in the
    // calls below puts the value into the top set, which is made on demand, so no heading is
    // needed first.
    const QString sName = sGetLoopName(sGetName()) + QStringLiteral(": ");
    switch (m_eLeaf)
    {
        case Leaf::kAbsMax:
            vAddYValue(sName, poRecord, 1, 3, roCombined.dAbsMax);
            break;
        case Leaf::kAbsMin:
            vAddYValue(sName, poRecord, 1, 3, roCombined.dAbsMin);
            break;
        case Leaf::kMax:
            vAddYValueAtPos(sName, poRecord, llAbsolutePos(poRecord, poRecord->llMaxPos), 1, 3, roCombined.dMax);
            break;
        case Leaf::kMin:
            vAddYValueAtPos(sName, poRecord, llAbsolutePos(poRecord, poRecord->llMinPos), 1, 3, roCombined.dMin);
            break;
        case Leaf::kAverage:
            vAddYValue(sName, poRecord, 1, 3, roCombined.dMean);
            break;
        case Leaf::kPeakPeak:
            vAddYValue(sName, poRecord, 1, 3, roCombined.dMax - roCombined.dMin);
            break;
        case Leaf::kEffective:
            vAddYValue(sName, poRecord, 1, 3, dEffectiveMilliVolts(roCombined));
            break;
        // dwCalcResult handles kAll itself and does not come here with it; the case only completes
        // the switch.
        case Leaf::kAll:
            break;
    }
}
