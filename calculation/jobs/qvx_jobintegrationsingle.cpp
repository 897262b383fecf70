// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobintegrationsingle.h"

#include "calculation/jobs/calcprocessdataintegration.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Reduces the area of each source to one number, either the sum of its samples in volts or that
// sum times the sample period. vBeginRun clears the per-source sums, dwProcessSamples adds each
// block's raw codes to them, and dwCalcResult scales the total once and publishes its mean with
// earlier runs. m_vdSums links these three and is indexed by source position, while the record
// passed along carries the sample count. Result name, unit and sum flag are stored separately, so
// copying and loading must carry all three.
QVX_JobIntegrationSingle::SettingsDialog& rfnIntegrationDialog()
{
    // Created on first use, so registration works however early it happens; until then it is an
    // empty function.
    static QVX_JobIntegrationSingle::SettingsDialog s_fnDialog;
    return s_fnDialog;
}
}  // namespace

QVX_JobIntegrationSingle::QVX_JobIntegrationSingle(const QString& sName, QVX_CalculationData* poCalcData,
                                                   int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSingleValue(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobIntegrationSingle::sGetName() const
{
    return tr("Integral / Sum");
}

QString QVX_JobIntegrationSingle::sGetShortName() const
{
    return QStringLiteral("Integration Single");
}

QString QVX_JobIntegrationSingle::sGetGroupName() const
{
    return tr("Enhanced Measurements");
}

QVX_CalcJob* QVX_JobIntegrationSingle::poCreateNew(int32_t lJobId) const
{
    // The new job starts with default name, unit and flag; vSetupResultChannels copies them from a
    // template.
    return new QVX_JobIntegrationSingle(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobIntegrationSingle::vSetSumOnly(bool bSet)
{
    // Name and unit are overwritten along with the flag, so a name or unit loaded from settings is
    // lost here.
    m_bSumOnly = bSet;
    m_sResultName = bSet ? QStringLiteral("Sum") : QStringLiteral("Integration");
    m_sResultUnit = bSet ? QStringLiteral("V") : QStringLiteral("Vs");
}

void QVX_JobIntegrationSingle::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnIntegrationDialog() = std::move(fnDialog);
}

bool QVX_JobIntegrationSingle::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    const SettingsDialog& rfnRun = rfnIntegrationDialog();
    // An empty function converts to false, which ends the expression before the call.
    return rfnRun && rfnRun(this, poGroup);
}

void QVX_JobIntegrationSingle::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    // The fields are copied directly, not through vSetSumOnly, so a name or unit that differs from
    // the defaults survives. The base class step runs for any template, even one of another type.
    if (auto* poOther = qobject_cast<QVX_JobIntegrationSingle*>(poTemplate))
        if (poOther != this)
        {
            m_sResultName = poOther->m_sResultName;
            m_sResultUnit = poOther->m_sResultUnit;
            m_bSumOnly = poOther->m_bSumOnly;
        }
    QVX_JobCalcSingleValue::vSetupResultChannels(poTemplate, lIndex, lCount);
}

CalcProcessData* QVX_JobIntegrationSingle::poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
{
    // dwProcessSamples and dwCalcResult cast their record to this type without a check, so both
    // must change if another type is created here.
    return new CalcProcessDataIntegration(poChannel, lJobId);
}

void QVX_JobIntegrationSingle::vBeginRun()
{
    // Resets as well as sizes the sums; without it a repeated run would add to the previous total.
    m_vdSums.assign(m_vpoSources.size(), 0.0);
}

uint32_t QVX_JobIntegrationSingle::dwProcessSamples(CalcProcessData* poData)
{
    const int iSource = iFindSource(poData);
    // Both indices are inclusive, and the widening to 64 bits comes before the subtraction.
    // Indices 0 to 1023 give 1024 samples.
    const int64_t n = int64_t(poData->m_lLastIndex) - poData->m_lFirstIndex + 1;
    if (iSource < 0 || n <= 0)
        return 0;
    // Grows the list if a source position lies beyond it, keeping the sums already collected.
    if (m_vdSums.size() <= size_t(iSource))
        m_vdSums.resize(size_t(iSource) + 1, 0.0);
    double dSum = 0.0;
    const int32_t lFirst = poData->m_lFirstIndex;
    if (poData->m_psSamples)
    {
        // Whole blocks of 16-bit codes add exactly in integers.
        int64_t llSum = 0;
        for (int64_t i = 0; i < n; ++i)
            llSum += poData->m_psSamples[lFirst + i];
        dSum = double(llSum);
    }
    else if (poData->m_plSamples)
    {
        // Even 2^31 codes of 32 bits add up to at most 2^62 in magnitude, which fits 64 bits.
        int64_t llSum = 0;
        for (int64_t i = 0; i < n; ++i)
            llSum += poData->m_plSamples[lFirst + i];
        dSum = double(llSum);
    }
    else if (poData->m_pdSamples)
        for (int64_t i = 0; i < n; ++i)
            dSum += poData->m_pdSamples[lFirst + i];
    m_vdSums[size_t(iSource)] += dSum;
    auto* poRecord = static_cast<CalcProcessDataIntegration*>(poData);
    // dwCalcResult takes a count of zero to mean that no samples arrived.
    poRecord->llCount += n;
    m_llProcessedSamples += n;
    return 0;
}

uint32_t QVX_JobIntegrationSingle::dwCalcResult(CalcProcessData* poData)
{
    auto* poRecord = static_cast<CalcProcessDataIntegration*>(poData);
    const int iSource = iFindSource(poRecord);
    // Set before the checks, so a run without usable data is also marked complete.
    vSetComplete(true);
    QVX_FileChannel* poChannel = poRecord->m_poChannel;
    if (!poChannel || iSource < 0 || poRecord->llCount <= 0)
    {
        vPublishEmptyResult(poRecord);
        return 0;
    }
    // With a range of 1000 mV, a largest code of 32000 and a code sum of 64000, the value is 1 /
    // 32000 * 64000 = 2 V. A largest code of zero gives 0 instead of a division by zero.
    const uint32_t dwMaxRaw = poChannel->dwGetMaxRawValue(true);
    const double dSum = size_t(iSource) < m_vdSums.size() ? m_vdSums[size_t(iSource)] : 0.0;
    // Volts per code: the range maximum (mV) over the largest code.
    double dValue = dwMaxRaw ? poChannel->lGetRangeMax() / 1000.0 / double(dwMaxRaw) * dSum : 0.0;
    // Dividing by the rate multiplies by the sample period: 2 V at 1000 samples per second becomes
    // 0.002 Vs. A rate that is not positive yields 0.
    const double dRate = poChannel->dGetSampleRate(true);
    if (!m_bSumOnly)
        dValue = dRate > 0.0 ? dValue / dRate : 0.0;
    // The record keeps this run's one value.
    poRecord->llCount = 1;
    // From here the count means one value, not samples, and dMean holds this run's own result.
    // Later runs read both from the history.
    poRecord->dTotal = dValue;
    poRecord->dTotalSquares = dValue * dValue;
    poRecord->dMin = poRecord->dMax = dValue;
    poRecord->llMinIndex = poRecord->llMaxIndex = 0;
    poRecord->dMean = dValue;
    poRecord->dMeanSquare = poRecord->dTotalSquares;

    // The mean over this run and the earlier runs of the same source.
    double dMean = dValue;
    int iRuns = 1;
    if (const std::deque<CalcProcessData*>* pdqHistory = pdqGetLoopHistory())
        for (const CalcProcessData* poEarlier : *pdqHistory)
        {
            const auto* po = static_cast<const CalcProcessDataIntegration*>(poEarlier);
            // Runs without a value are left out of sum and divisor alike. Earlier values 2 and 4
            // with a current 6 give 12 / 3 = 4.
            if (po->llCount <= 0)
                continue;
            dMean += po->dMean;
            ++iRuns;
        }
    dMean /= iRuns;
    // The averaged value goes to the display, while the record keeps the unaveraged one, so
    // averages are not averaged again.
    vAddValue(m_sResultName + QStringLiteral(":      \t"), poRecord, m_sResultUnit, 1, true, 3, dMean);
    vStoreValueInfo(poRecord);
    return 0;
}

void QVX_JobIntegrationSingle::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("Pre"), m_sResultName);
    rmapSettings.insert(QStringLiteral("Post"), m_sResultUnit);
    rmapSettings.insert(QStringLiteral("SumOnly"), m_bSumOnly);
    QVX_JobCalcSingleValue::vSaveSettings(rmapSettings);
}

bool QVX_JobIntegrationSingle::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // A missing key keeps the current value. Name and unit are read as stored, not derived from
    // the flag, and all three are already set when the base class reports failure.
    m_sResultName = rmapSettings.value(QStringLiteral("Pre"), m_sResultName).toString();
    m_sResultUnit = rmapSettings.value(QStringLiteral("Post"), m_sResultUnit).toString();
    m_bSumOnly = rmapSettings.value(QStringLiteral("SumOnly"), m_bSumOnly).toBool();
    return QVX_JobCalcSingleValue::bLoadSettings(rmapSettings);
}
