// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"

#include <cmath>

#include "calculation/jobs/calcprocessdatasignalinfo.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_iconcache.h"

QVX_JobCalcSignalInfo::QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                             int32_t lPriority, int32_t lPasses)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, lPasses)
{
}

QString QVX_JobCalcSignalInfo::sGetName() const
{
    return tr("Signal Info");
}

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
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcsignalinfo.png"));
}

QVX_CalcJob* QVX_JobCalcSignalInfo::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcSignalInfo(sGetJobName(), nullptr, lJobId, 0);
}

CalcProcessData* QVX_JobCalcSignalInfo::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    return new CalcProcessDataSignalInfo(poChannel, lJobId);
}

uint32_t QVX_JobCalcSignalInfo::dwProcessSamples(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    if (!poChannel)
        return 0;
    m_llProcessedSamples +=
        llAccumulateSignalStats(*poRecord, dGetOffsetMilliVolts(poChannel), dGetMilliVoltFactor(poChannel));
    return 0;
}

void QVX_JobCalcSignalInfo::vComputeMeans(CalcProcessDataSignalInfo* poRecord)
{
    poRecord->dMean = poRecord->dSum / double(poRecord->llCount);
    poRecord->dMeanSquare = poRecord->dSumSquares / double(poRecord->llCount);
}

void QVX_JobCalcSignalInfo::vAverageLoops(CalcProcessDataSignalInfo* poRecord,
                                          CalcProcessDataSignalInfo& roCombined)
{
    iFindSource(poRecord);
    std::vector<const CalcProcessDataSignalInfo*> vpoTaken;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* poInfo = static_cast<const CalcProcessDataSignalInfo*>(poEarlier);
            if (poInfo->llCount > 0)
                vpoTaken.push_back(poInfo);
        }
    vpoTaken.push_back(poRecord);
    double dMean = 0.0;
    double dMeanSquare = 0.0;
    double dMin = 0.0;
    double dMax = 0.0;
    roCombined.dAbsMin = 999999999.0;
    roCombined.dAbsMax = -999999999.0;
    for (const CalcProcessDataSignalInfo* poTaken : vpoTaken)
    {
        dMean += poTaken->dMean;
        dMeanSquare += poTaken->dMeanSquare;
        dMin += poTaken->dMin;
        dMax += poTaken->dMax;
        roCombined.dAbsMin = std::min(roCombined.dAbsMin, poTaken->dMin);
        roCombined.dAbsMax = std::max(roCombined.dAbsMax, poTaken->dMax);
    }
    const double dn = double(vpoTaken.size());
    roCombined.dMean = dMean / dn;
    roCombined.dMeanSquare = dMeanSquare / dn;
    roCombined.dMin = dMin / dn;
    roCombined.dMax = dMax / dn;
    roCombined.llCount = poRecord->llCount;
    roCombined.llMinPos = poRecord->llMinPos;
    roCombined.llMaxPos = poRecord->llMaxPos;
    vSetComplete(true);
}

int64_t QVX_JobCalcSignalInfo::llAbsolutePos(const CalcProcessData* poRecord, int64_t llCount) const
{
    const QVX_FileChannel* poChannel = poRecord->m_poChannel;
    return (poChannel ? poChannel->llGetJobStartSample(poRecord->m_lJobId) : 0) + llCount;
}

uint32_t QVX_JobCalcSignalInfo::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataSignalInfo*>(poData);
    // An area without samples has no values: the sentinels of the extremes
    // must not be shown as measured.
    if (poRecord->llCount <= 0)
    {
        iFindSource(poRecord);
        vSetComplete(true);
        vPublishEmptyResult(poRecord);
        return 0;
    }
    vComputeMeans(poRecord);
    CalcProcessDataSignalInfo oCombined(poRecord->m_poChannel, poRecord->m_lJobId);
    oCombined.m_poValueInfo = poRecord->m_poValueInfo;
    vAverageLoops(poRecord, oCombined);
    const QString sName = sGetLoopName(QStringLiteral("Signal Info"));
    vAddHeading(sName, poRecord);
    vAddYValue(QStringLiteral("Average:      \t"), poRecord, 0, 3, oCombined.dMean);
    vAddYDifference(QStringLiteral("Abs. P-P:     \t"), poRecord, 0, 3, oCombined.dAbsMax, oCombined.dAbsMin);
    vAddYValueAtPos(QStringLiteral("Minimum:      \t"), poRecord, llAbsolutePos(poRecord, poRecord->llMinPos), 0, 3,
                    oCombined.dMin);
    vAddYValueAtPos(QStringLiteral("Maximum:      \t"), poRecord, llAbsolutePos(poRecord, poRecord->llMaxPos), 0, 3,
                    oCombined.dMax);
    vAddYDifference(QStringLiteral("Peak-Peak:    \t"), poRecord, 0, 3, oCombined.dMax, oCombined.dMin);
    vAddYValue(QStringLiteral("Effective:    \t"), poRecord, 0, 3, std::sqrt(oCombined.dMeanSquare));
    vStoreValueInfo(poRecord);
    return 0;
}

bool QVX_JobCalcSignalInfo::bBeginLeafResult(CalcProcessDataSignalInfo* poRecord,
                                             CalcProcessDataSignalInfo& roCombined, QString& rsName)
{
    if (poRecord->llCount <= 0)
    {
        iFindSource(poRecord);
        vSetComplete(true);
        vPublishEmptyResult(poRecord);
        return false;
    }
    vComputeMeans(poRecord);
    vAverageLoops(poRecord, roCombined);
    rsName = sGetLoopName(sGetName()) + QStringLiteral(": ");
    return true;
}
