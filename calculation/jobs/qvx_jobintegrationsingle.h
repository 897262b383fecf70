// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

// Job type 51, "Integration Single" ("Integral / Sum"): one value per
// source, the integral of the area (rectangle rule: the sum of the sample
// values times the sample period, no offset removed) in Vs, or with
// "SumOnly" the sum of the sample values in V; averaged over the last
// NumAvgLoops acquisitions of that source.
class QVX_JobIntegrationSingle : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    // The settings dialog, registered by the program at start-up: the
    // value-job dialog with "Sum only", which on acceptance hands the
    // sources and the flag to the job under its lock; true when accepted.
    // Without one the job opens no dialog (false).
    using SettingsDialog = std::function<bool(QVX_JobIntegrationSingle* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobIntegrationSingle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetResultPrefix() const override { return QStringLiteral("Integration_Single"); }
    QString sGetGroupName() const override;
    // The value-job dialog with "Sum only"; on acceptance the result is
    // named "Sum" (unit "V") or "Integration" ("Vs").
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
    // "Pre", "Post", "SumOnly", then the value-job keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    bool bGetSumOnly() const { return m_bSumOnly; }
    // Also renames the result ("Sum"/"V" or "Integration"/"Vs").
    void vSetSumOnly(bool bSet);
    QString sGetResultName() const { return m_sResultName; }
    QString sGetResultUnit() const { return m_sResultUnit; }

protected:
    void vBeginRun() override;

private:
    QString m_sResultName = QStringLiteral("Integration");
    QString m_sResultUnit = QStringLiteral("Vs");
    // Running sum of the raw values of each source position in this run.
    std::vector<double> m_vdSums;
    bool m_bSumOnly = false;
};
