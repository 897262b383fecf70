// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcslope.h"

#include <vector>

#include "calculation/jobs/calcprocessdataslope.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_filechannel.h"

// Measures the mean slope of an area from two samples only, its first and its last.
// dwProcessSamples runs block by block and keeps both end values and the sample count in the
// CalcProcessDataSlope record. dwCalcResult then divides the rise by the time between them,
// averages it with the earlier records of the loop history and publishes the value. The flag
// bFirstTaken ties the two together: the first block sets it, the result clears it for the next
// acquisition.
QVX_JobCalcSlope::QVX_JobCalcSlope(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcSlope::sGetName() const
{
    return tr("Slope");
}

QString QVX_JobCalcSlope::sGetShortName() const
{
    return QStringLiteral("Slope");
}

QString QVX_JobCalcSlope::sGetGroupName() const
{
    return tr("Simple Measurements");
}

QVX_CalcJob* QVX_JobCalcSlope::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSlope(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcSlope::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataSlope(poChannel, lJobId);
}

namespace {
// The value of block index i: millivolts (with the offset for integer data,
// without it for double data), in the custom y unit when it is on.
double dSlopeValue(const CalcProcessData& roData, int32_t i, double dOffset, double dFactor,
                   const ChannelUnitScaling* poScaling)
{
    // Stays 0 when no sample pointer is set; dwProcessSamples returns before it gets here in that
    // case. With an offset of 10 mV and a factor of 0.5, an integer sample of 100 gives 60 mV.
    double dValue = 0.0;
    if (roData.m_psSamples)
        dValue = dOffset + roData.m_psSamples[i] * dFactor;
    else if (roData.m_pdSamples)
        dValue = roData.m_pdSamples[i] * dFactor;
    else if (roData.m_plSamples)
        dValue = dOffset + double(roData.m_plSamples[i]) * dFactor;
    if (poScaling && poScaling->bUnitValid)
        dValue = poScaling->dToCustomUnit(dValue);
    return dValue;
}
}  // namespace

uint32_t QVX_JobCalcSlope::dwProcessSamples(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSlope*>(poData);
    QVX_FileChannel* poChannel = poRecord->m_poChannel;
    // Both indexes are inclusive, so 0 to 999 makes 1000 samples. The cast widens before the
    // subtraction, which keeps it from overflowing 32 bits.
    const int64_t n = int64_t(poRecord->m_lLastIndex) - poRecord->m_lFirstIndex + 1;
    if (!poChannel || n <= 0 || (!poRecord->m_psSamples && !poRecord->m_pdSamples && !poRecord->m_plSamples))
        return 0;
    const double dOffset = dGetOffsetMilliVolts(poChannel);
    const double dFactor = dGetMilliVoltFactor(poChannel);
    const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    // Only the first block of an acquisition sets dFirst and restarts the count, while dLast below
    // is overwritten by each block. Blocks must therefore arrive in time order.
    if (!poRecord->bFirstTaken)
    {
        poRecord->dFirst = dSlopeValue(*poRecord, poRecord->m_lFirstIndex, dOffset, dFactor, poScaling);
        poRecord->bFirstTaken = true;
        poRecord->llCount = 0;
    }
    poRecord->dLast = dSlopeValue(*poRecord, poRecord->m_lLastIndex, dOffset, dFactor, poScaling);
    poRecord->llCount += n;
    m_llProcessedSamples += n;
    return 0;
}

uint32_t QVX_JobCalcSlope::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSlope*>(poData);
    iFindSource(poRecord);
    vSetComplete(true);
    QVX_FileChannel* poChannel = poRecord->m_poChannel;
    if (poRecord->llCount <= 0 || !poChannel)
    {
        vPublishEmptyResult(poRecord);
        return 0;
    }
    const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    const bool bCustomY = poScaling && poScaling->bUnitValid;
    const bool bCustomX = poScaling && poScaling->bTimeUnitValid;
    // A number of samples spans one period fewer: 101 samples at 0.01 us last 1 us.
    double dDuration = double(poRecord->llCount - 1) * poChannel->dGetSamplePeriod(false);
    if (bCustomX)
        dDuration = poScaling->dToCustomUnitX(dDuration);
    // Kept in the record before averaging, so that later acquisitions average single slopes and
    // not averages.
    poRecord->dSlope = (poRecord->dLast - poRecord->dFirst) / dDuration;

    // Earlier records without samples are left out. The current slope is added in any case, so the
    // divisor is at least 1.
    std::vector<double> vdSlopes;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* poSlope = static_cast<const CalcProcessDataSlope*>(poEarlier);
            if (poSlope->llCount > 0)
                vdSlopes.push_back(poSlope->dSlope);
        }
    vdSlopes.push_back(poRecord->dSlope);
    double dSlope = 0.0;
    for (const double d : vdSlopes)
        dSlope += d;
    dSlope /= double(vdSlopes.size());

    // Without a custom y unit the values are millivolts: a rise of 500 mV in 1 us becomes 0.5
    // V/us. A custom unit was already applied in dSlopeValue and is not divided again.
    QString sYUnit = QStringLiteral("V");
    if (bCustomY)
        sYUnit = poScaling->sUnit;
    else
        dSlope /= 1000.0;
    const QString sXUnit = bCustomX ? poScaling->sTimeUnit : QStringLiteral("us");
    vAddValue(sGetLoopName(sGetName()) + QStringLiteral(": "), poRecord, sYUnit + QLatin1Char('/') + sXUnit, 1, true,
              3, dSlope);
    vStoreValueInfo(poRecord);
    // llCount is left as it is, because a record in the loop history counts as measured only while
    // it is above 0.
    poRecord->bFirstTaken = false;
    return 0;
}
