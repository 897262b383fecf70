// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcnoise.h"

#include <cmath>

#include "calculation/jobs/calcprocessdatanoise.h"
#include "settings/calcresultset.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_filechannel.h"

// Measures the RMS deviation of the samples from their mean in two passes over the same area. The
// first pass gathers sum and count, from which dwEndOfPass forms the mean; the second gathers
// squared deviations from that mean. The running values live in the channel's process record, so
// the passes must run in this order. dwCalcResult then averages over the loop history and
// publishes the figure in LSB and in the channel's unit.
QVX_JobCalcNoise::QVX_JobCalcNoise(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                   int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 2)
{
}

QString QVX_JobCalcNoise::sGetName() const
{
    return tr("RMS Noise");
}

QString QVX_JobCalcNoise::sGetShortName() const
{
    return QStringLiteral("RMS Noise");
}

QString QVX_JobCalcNoise::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobCalcNoise::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcNoise(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcNoise::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataNoise(poChannel, lJobId);
}

uint32_t QVX_JobCalcNoise::dwProcessSamples(CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessDataNoise*>(poData);
    if (r->m_lPass != 1 && r->m_lPass != 2)
        return 0;
    const int32_t lFirst = r->m_lFirstIndex;
    // Both indices are inclusive: first 4 and last 7 make 4 samples. The subtraction runs in 64
    // bits so it cannot overflow.
    const int64_t n = int64_t(r->m_lLastIndex) - lFirst + 1;
    if (n <= 0)
        return 0;
    // Counts in both passes, so a complete run adds the area's length twice.
    m_llProcessedSamples += n;
    if (r->m_lPass == 1)
    {
        if (r->m_psSamples)
        {
            // Exact in integers: a block is far below the range of the sum.
            int64_t llSum = 0;
            for (int64_t i = 0; i < n; ++i)
                llSum += r->m_psSamples[lFirst + i];
            r->dSum += double(llSum);
        }
        else if (r->m_pdSamples)
            for (int64_t i = 0; i < n; ++i)
                r->dSum += r->m_pdSamples[lFirst + i];
        else if (r->m_plSamples)
            for (int64_t i = 0; i < n; ++i)
                r->dSum += double(r->m_plSamples[lFirst + i]);
        else
            return 0;
        // Only the first pass counts, and only when a sample buffer was present; the second pass
        // divides by this same number.
        r->llCount += n;
        return 0;
    }
    const double dMean = r->dMean;
    // Squares are summed per block and then added to the record, with the mean held fixed during
    // the whole pass.
    double dSquares = 0.0;
    if (r->m_psSamples)
        for (int64_t i = 0; i < n; ++i)
        {
            const double d = dMean - r->m_psSamples[lFirst + i];
            dSquares += d * d;
        }
    else if (r->m_pdSamples)
        for (int64_t i = 0; i < n; ++i)
        {
            const double d = dMean - r->m_pdSamples[lFirst + i];
            dSquares += d * d;
        }
    else if (r->m_plSamples)
        for (int64_t i = 0; i < n; ++i)
        {
            const double d = dMean - double(r->m_plSamples[lFirst + i]);
            dSquares += d * d;
        }
    // Until the second pass ends, dRmsNoise holds the sum of squares and not yet the noise figure.
    r->dRmsNoise += dSquares;
    return 0;
}

uint32_t QVX_JobCalcNoise::dwEndOfPass(int32_t lPass, CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessDataNoise*>(poData);
    // Without samples there is nothing to divide by, and the mean and noise stay as they were.
    if (r->llCount <= 0)
        return 0;
    // Samples 1 and 3 give sum 4 and mean 2 after pass 1; pass 2 then adds 1 + 1, and sqrt(2 / 2)
    // gives a noise of 1.
    if (lPass == 1)
        r->dMean = r->dSum / double(r->llCount);
    else if (lPass == 2)
        r->dRmsNoise = std::sqrt(r->dRmsNoise / double(r->llCount));
    return 0;
}

void QVX_JobCalcNoise::vAverageLoops(const CalcProcessDataNoise* poRecord, CalcProcessDataNoise& roWorking)
{
    double dSum = poRecord->dRmsNoise;
    // Starts at 1 for the current run, which keeps the divisor above zero even without any
    // history.
    int64_t llTaken = 1;
    if (iFindSource(poRecord) >= 0)
        if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
            for (const CalcProcessData* poEarlier : *pdqHistory)
            {
                // A run without samples has no noise figure to average.
                const auto* poNoise = static_cast<const CalcProcessDataNoise*>(poEarlier);
                if (poNoise->llCount > 0)
                {
                    // The mean is taken over the RMS figures themselves. A current 2.0 with
                    // earlier runs of 3.0 and one without samples gives 5.0 / 2 = 2.5.
                    dSum += poNoise->dRmsNoise;
                    ++llTaken;
                }
            }
    roWorking.llCount = poRecord->llCount;
    roWorking.dRmsNoise = dSum / double(llTaken);
}

uint32_t QVX_JobCalcNoise::dwCalcResult(CalcProcessData* poData)
{
    auto* r = static_cast<CalcProcessDataNoise*>(poData);
    QVX_FileChannel* poChannel = r->m_poChannel;
    vSetComplete(true);
    // An area without samples has no noise: the empty result, not a
    // number that is none.
    if (r->llCount <= 0)
    {
        iFindSource(r);
        vPublishEmptyResult(r);
        return 0;
    }
    // The average goes into a separate record, so r keeps the figure of its own run.
    CalcProcessDataNoise oWorking(poChannel, r->m_lJobId);
    oWorking.m_poValueInfo = r->m_poValueInfo;
    vAverageLoops(r, oWorking);
    const double dLsb = oWorking.dRmsNoise;
    QVX_CalcValueInfo* poInfo = r->m_poValueInfo;
    if (!poInfo || !poChannel)
        return 0;
    CalcResultSet* poResults = poInfo->poGetResults();
    // The result set is created on the first result and reused afterwards, which is why its
    // entries are cleared before new ones are added.
    if (!poResults)
    {
        poResults = new CalcResultSet(sGetJobName());
        poInfo->vSetResults(poResults);
    }
    poResults->loEntries.clear();
    poResults->vAddResult(CalcResultEntry::kMainValue, sGetLoopName(sGetJobName()) + QStringLiteral(": "), dLsb,
                          QStringLiteral(" LSB"), 2);
    // Converts LSB to the unit of the channel's range: 4 LSB at a range of 1000 and a maximum raw
    // value of 8000 give 0.5.
    double x = dLsb * double(poChannel->lGetRangeMax()) / double(poChannel->dwGetMaxRawValue(true));
    QString sUnit;
    const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    if (poScaling && poScaling->bUnitValid)
    {
        x = poScaling->dToCustomUnit(x);
        sUnit = poScaling->sUnit;
    }
    else
    {
        // Without a valid user unit the range value is divided by 1000 and shown in V unless the
        // channel names a unit: 0.5 becomes 0.0005 V.
        x /= 1000.0;
        sUnit = poChannel->sGetYUnit().isEmpty() ? QStringLiteral("V") : poChannel->sGetYUnit();
    }
    // The shown value and unit start out unscaled, so they are defined whatever the SI scaling
    // does with them.
    double dShown = x;
    QString sShownUnit = sUnit;
    QVX_CommonCalc::bScaleSI(sUnit, dShown, sShownUnit, x);
    // The second entry has a blank name because it repeats the LSB figure above in physical units.
    poResults->vAddResult(CalcResultEntry::kMainValue, QStringLiteral(" "), dShown, QStringLiteral(" ") + sShownUnit,
                          2);
    vStoreValueInfo(r);
    return 0;
}
