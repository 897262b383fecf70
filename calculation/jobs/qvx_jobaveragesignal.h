// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QColor>
#include <QMap>

#include "calculation/jobs/qvx_jobcalcsignal.h"

class QVX_AvFileAIChannel;

// Job type 36, "Average Signal": every run adds the newest record of each
// source into running sums kept by its averaged result channel; every so
// many runs the average is written and announced. FFT results in dB are
// averaged in the linear domain.
class QVX_JobAverageSignal : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // The settings dialog, registered at start-up (GUI thread); without
    // one the request is answered as cancelled.
    using SettingsDialog = std::function<bool(QVX_JobAverageSignal* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    static constexpr uint32_t kMaxCount = 100000;

    QVX_JobAverageSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 68; }
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    // Also refuses file channels of acquisition modes 2 and 4.
    bool bIsChannelSupported(QVX_Channel* poChannel) const override;
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    bool bPrepareStart() override;
    // The first run is still pending (its dialog lets the name, add to
    // displays and the folder be chosen only then).
    using QVX_JobCalcSignal::bIsNewJob;
    // The add-to-displays flag while the job has not run yet, else null.
    bool* pbAddToDisplaysFlag() { return bIsNewJob() ? pbAddToDisplays() : nullptr; }
    uint32_t dwCalculateSignal() override;
    int64_t llGetResultSize() const override;
    int32_t vRemoveSourceChannel(QVX_Channel* poChannel) override;
    // The source whose result channel carries the name leaves the job.
    void vRemoveResultChannel(const QString& sChannelName);

    // "AverageCount", "AverageUpdate", "NameCh%1", "ColorCh%1",
    // "DestChID%1", then the base keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    // Result channels of the sources (GUI thread or under the job lock).
    void vCreateResultChannels();
    // The dialog's presets: the result channels' common count and update,
    // else 10 and 0.
    void vGetChannelAverageSettings(uint32_t& rdwCount, uint32_t& rdwUpdate) const;

    uint32_t dwGetAverageCount() const { return m_dwCount; }
    void vSetAverageCount(uint32_t dwCount) { m_dwCount = qBound(1u, dwCount, kMaxCount); }
    uint32_t dwGetAverageUpdate() const { return m_dwUpdate; }
    void vSetAverageUpdate(uint32_t dwUpdate) { m_dwUpdate = qMin(dwUpdate, m_dwCount); }
    QString sGetResultName() const { return m_sResultName; }
    void vSetResultName(const QString& sName) { m_sResultName = sName; }
    uint32_t* pdwAverageCount() { return &m_dwCount; }
    uint32_t* pdwAverageUpdate() { return &m_dwUpdate; }
    QString* psResultName() { return &m_sResultName; }
    // The result channel of a source id; null when none.
    QVX_AvFileAIChannel* poResultOf(int32_t lSourceId) const;
    double dGetRawDivisor(int32_t lSourceId) const { return m_mapDivisor.value(lSourceId, 1.0); }

public Q_SLOTS:
    void slAcquisitionAborted() override;
    void slHwSettingsChanged() override;

protected:
    // A stored average is not released but taken over (see the source).
    void vReleaseStoredResults(const QMap<QString, QVariant>& rmapSettings) override;

private:
    // Raw divisor and maximum raw value for a record count and a source's
    // maximum raw value: the sums are written as 32-bit values.
    static void vRawScale(uint32_t dwCount, uint32_t dwMaxRaw, double& rdDivisor, uint32_t& rdwResultMaxRaw);
    uint32_t dwWriteAverage(QVX_AvFileAIChannel* poResult, int32_t lSourceId, int32_t lFactor);

    bool m_bAbort = false;
    bool m_bRestart = false;
    bool m_bRebuild = false;
    bool m_bChannelsComplete = true;
    bool m_bApplyStored = false;
    uint32_t m_dwCount = 10;
    uint32_t m_dwUpdate = 0;
    QString m_sResultName = QStringLiteral("AV");
    QMap<int32_t, double> m_mapDivisor;          // source id -> raw divisor
    QMap<int32_t, bool> m_mapWritten;            // result id -> an average was written
    QMap<int32_t, int32_t> m_mapSkip;            // result id -> runs to pass over
    QMap<int32_t, int32_t> m_mapStoredIds;       // source id -> stored result id
    QMap<int32_t, QColor> m_mapStoredColours;    // result id -> stored colour
    QMap<int32_t, QString> m_mapNames;           // source id -> result name
    QMap<int32_t, bool> m_mapTakeOver;           // result id -> copy the source's parameters
    QMap<int32_t, uint32_t> m_mapHeld;           // result id -> records of an average taken back from a project
};
