// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>

#include "calculation/jobs/crosslevelsettings.h"
#include "calculation/jobs/cyclestatistic.h"
#include "calculation/qvx_calcjob.h"

class CalcProcessData;
class CalcResultSet;

// Base of the jobs whose result is a set of numbers per source channel,
// published in the value info of the source's file channel. Not a job type
// of its own: the registry holds its subclasses only.
//
// The run contract: dwProcessSamples consumes one block of a record,
// dwEndOfPass ends a pass, dwCalcResult turns a record (combined with the
// source's earlier records when averaging) into result entries and stores
// the value info on the channel. The run holds the job lock from start to
// end, so the GUI thread changes a job's settings only between runs (with
// QVX_CalcJob::GuiJobLocker).
class QVX_JobCalcSingleValue : public QVX_CalcJob
{
    Q_OBJECT
    // Its dialog offers the channels the job picks (vpoGetOfferedChannels).
    friend class QVX_DlgCalcSingleValueDefault;

public:
    // The value-job settings dialog, registered by the program at start-up:
    // it edits the crossing levels through the pointer and runs the
    // value-job dialog steps; true when accepted. Without one the job
    // opens no dialog (false).
    using SettingsDialog =
        std::function<bool(QVX_JobCalcSingleValue* poJob, CalcGroupEntry* poGroup, CrossLevelSettings* poLevels)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);

    QVX_JobCalcSingleValue(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                           int32_t lPasses = 1, bool bEnableZeroCross = false, bool bEnableLowHighCross = false,
                           bool bEnableHysteresis = false);

    uint32_t dwExecute() override;
    // The sources; each one's channel id is entered as prepared (marker 1).
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override;
    QString sGetName() const override;
    QString sGetShortName() const override;
    // The short name with blanks and "-" turned into "_" ("Peak_Peak").
    QString sGetResultPrefix() const override;
    QString sGetGroupName() const override;
    // The value-job dialog: area, display, loop, averaging and, where the
    // type uses them, the crossing levels; the sources chosen there become
    // the group's requested channels (or this job's sources without group).
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    // Copies the settings of a value-job template: crossing levels, loop
    // flag, area, display and averaging; anything else changes nothing.
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount) override;
    // Arms the job for a new start.
    bool bPrepareStart() override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    void vConnectSource(QVX_Channel* poChannel) override;
    // Removes this job's value info from every source.
    void vUnlinkSourceChannels() override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    bool bGetEnableZeroCross() const { return m_bEnableZeroCross; }
    bool bGetEnableLowHighCross() const { return m_bEnableLowHighCross; }
    bool bGetEnableHysteresis() const { return m_bEnableHysteresis; }
    const CrossLevelSettings& roGetCrossLevels() const { return m_oCrossLevels; }
    CrossLevelSettings& roCrossLevels() { return m_oCrossLevels; }
    // The dialog offers the application's channels (set, the default) or
    // only the channels of the request.
    void vSetChannelsFromSettings(bool bSet) { m_bChannelsFromSettings = bSet; }
    bool bChannelsFromSettings() const { return m_bChannelsFromSettings; }
    // The view flags a new result set of the channel gets: the source's
    // stored value (1 unless a job record gave another), 0 for no source.
    int32_t lGetPreparedMarker(int32_t lChannelId) const;

    // --- Support of the leaf jobs (job thread, inside dwCalcResult) ---
    // x position of a sample: seconds, or the channel's custom x unit, with
    // an SI prefix.
    void vScaleXPos(const CalcProcessData* poData, int64_t llSample, double& rdValue, QString& rsUnit) const;
    // A millivolt value in volts or the channel's custom y unit, with an SI
    // prefix.
    void vScaleYValue(const CalcProcessData* poData, double dMilliVolts, double& rdValue, QString& rsUnit) const;
    void vRemoveChildResult(const QString& sName, CalcProcessData* poData) const;
    // The record's result set under the name (made and attached when
    // missing), emptied, with the name as its heading entry.
    void vAddHeading(const QString& sName, CalcProcessData* poData) const;
    // lFlag 0 writes the value into the child set of that name, 1 into the
    // top set. Without a result set a flag-0 call adds nothing.
    void vAddYValue(const QString& sName, CalcProcessData* poData, int32_t lFlag, int32_t lPrecision,
                    double dMilliVolts) const;
    // The difference between two millivolt levels, each in the channel's y
    // unit first (an offset of the unit cancels); a difference of two
    // decibel levels (dBFS, dBV, ...) is in dB.
    void vAddYDifference(const QString& sName, CalcProcessData* poData, int32_t lFlag, int32_t lPrecision,
                         double dHighMilliVolts, double dLowMilliVolts) const;
    void vAddYValueAtPos(const QString& sName, CalcProcessData* poData, int64_t llSample, int32_t lFlag,
                         int32_t lPrecision, double dMilliVolts) const;
    void vAddValueAtPos(const QString& sName, CalcProcessData* poData, int64_t llSample, const QString& sUnit,
                        int32_t lFlag, int32_t lPrecision, double dValue) const;
    void vAddValue(const QString& sName, CalcProcessData* poData, const QString& sUnit, int32_t lFlag, bool bScale,
                   int32_t lPrecision, double dValue) const;
    // The child set named by the label (made when missing) holds exactly one
    // entry: the label, the value, the unit with a blank in front (SI-prefixed
    // when bScaleSI), the precision.
    void vSetResultValue(const QString& sLabel, CalcProcessData* poData, const QString& sUnit, bool bScaleSI,
                         int32_t lPrecision, double dValue) const
    {
        vAddValue(sLabel, poData, sUnit, 0, bScaleSI, lPrecision, dValue);
    }
    // The name with " (Ø: n/N)" while averaging over N > 1 loops.
    QString sGetLoopName(const QString& sName) const;
    void vClearChildResults(CalcProcessData* poData) const;
    // A quantity over cycles as its mean in the top set, with "Minimum",
    // "Maximum" and "Deviation" children: in the channel's y unit (values
    // in millivolts), or in the given unit, where the extremes carry the
    // interval of the cycle that produced them.
    void vAddYStatistic(const QString& sName, CalcProcessData* poData, const CycleStatistic& roStatistic,
                        int32_t lPrecision) const;
    void vAddStatistic(const QString& sName, CalcProcessData* poData, const CycleStatistic& roStatistic,
                       const QString& sUnit, bool bScale, int32_t lPrecision) const;

    // The position in the source list of the record's channel, kept in
    // dwCurrentSource; -1 (and dwCurrentSource unchanged) when no source
    // holds it.
    int iFindSource(const CalcProcessData* poData);
    // The earlier records of the source found last; none for a record
    // that matches no source.
    const std::deque<CalcProcessData*>* pdqGetLoopHistory() const;
    // Publishes the empty result of a source without samples.
    void vPublishEmptyResult(CalcProcessData* poData) const;
    // The end of a record that yields no values (nothing in the area): its
    // source found, the run complete, the empty result published.
    void vEndWithoutValues(CalcProcessData* poData);
    // Stores the record's value info on its channel (announces it).
    void vStoreValueInfo(CalcProcessData* poData) const;
    // The sample value factor of the channel: range maximum / maximum raw
    // value; and its offset in millivolts.
    static double dGetMilliVoltFactor(const QVX_FileChannel* poChannel);
    static double dGetOffsetMilliVolts(const QVX_FileChannel* poChannel);

protected:
    // Whether the kind supplies its calculation (a working record).
    bool bHasCalculation();
    // Called at the start of every run, with the job lock held.
    virtual void vBeginRun() {}
    // The registered value-job dialog on a copy of the crossing levels,
    // which are stored afterwards whether or not it was accepted.
    bool bExecValueDialog(CalcGroupEntry* poGroup);
    // The levels a settings dialog edited (in a copy, since a running job
    // reads its record during a run): taken over under the job lock, or,
    // when the lock cannot be had now, by the next run before it reads them.
    void vStoreCrossLevels(const CrossLevelSettings& roLevels);
    // The channels the dialog offers when they come from the application:
    // analog, then FFT and histogram results.
    virtual std::vector<QVX_Channel*> vpoGetOfferedChannels(QVX_Settings* poSettings) const;

    bool m_bEnableZeroCross;
    bool m_bEnableLowHighCross;
    bool m_bEnableHysteresis;
    CrossLevelSettings m_oCrossLevels;
    uint32_t m_dwCurrentSource = 0;
    bool m_bChannelsFromSettings = true;

private:
    QMutex m_oPendingLevelsMutex;
    CrossLevelSettings m_oPendingLevels;
    bool m_bLevelsPending = false;
    bool m_bFoundSource = false;
};
