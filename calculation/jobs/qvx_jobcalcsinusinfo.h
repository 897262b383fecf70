// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>

#include <atomic>
#include <functional>

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

class CalcProcessDataSinusInfo;

// Job type 24, "Sine Info": minimum, maximum, offset, peak-to-peak and the
// effective value of a sine taken from its peak-to-peak value, and the
// level against a per-channel reference peak-to-peak value in dB. A
// reference of 0 is taken from the channel's next measured peak-to-peak
// value. Values are taken without the channel's offset.
//
// The references are written by the GUI thread (dialog, template copy,
// vResetCalc) and read and taken by the runs; both sides hold the job lock
// for it (the GUI side through GuiJobLocker). When the GUI side cannot
// have the lock (a wait for this job already in progress), the change is
// left for the next run to apply first.
class QVX_JobCalcSinusInfo : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    // The settings dialog, registered by the program at start-up: it edits
    // the reference through the pointer and runs the value-job dialog
    // steps; true when accepted. Without one the job opens no dialog.
    using SettingsDialog =
        std::function<bool(QVX_JobCalcSinusInfo* poJob, CalcGroupEntry* poGroup, double* pdRefValue)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcSinusInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // From a sine-info template: loop flag, area, display, averaging and
    // the reference (for every source of this job).
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    // Every reference becomes 0: the next run of each channel takes a new
    // one.
    void vResetCalc() override;
    bool bCanKeepInLoop() const override { return true; }
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;

    // The reference entered in the dialog (mV; 0 automatic).
    double dGetRefValue() const { return m_dRefValue; }
    void vSetRefValue(double dRefValue) { m_dRefValue = dRefValue; }
    // The reference of a channel id (0 when none is held). GUI thread,
    // between runs.
    double dGetChannelReference(int32_t lChannelId);
    // Stores the reference for every source channel of this job.
    void vSetReferenceForSources(double dRefValue);

protected:
    void vBeginRun() override;
    // A sine is measured on analog inputs only.
    std::vector<QVX_Channel*> vpoGetOfferedChannels(QVX_Settings* poSettings) const override;

private:
    double m_dRefValue = 0.0;
    QMap<int32_t, double> m_mapRefValues;
    // Changes the GUI thread could not make itself, applied by the next run.
    std::atomic<bool> m_bResetPending{false};
    std::atomic<bool> m_bSetPending{false};
    std::atomic<double> m_dPendingRef{0.0};
};
