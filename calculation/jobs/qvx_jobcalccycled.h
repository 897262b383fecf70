// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>

#include "calculation/jobs/calcprocesscycled.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

// Job type 9, "Cycle Signal Info (Av)", and the base of the thirteen cycle
// measurements. The run cuts a source into cycles at its zero crossings:
// pass 1 finds the signal's extremes and places the levels, pass 2 finds
// the crossings (with hysteresis) and measures the cycles' times, passes 3
// and 4 (where a kind runs them) measure each cycle's values and the rise
// and fall times, with their means and then their deviations.
class QVX_JobCalcCycled : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return m_dwChannelTypes; }
    // The analog channels, then the digital ones, of the application (or
    // the request's channels).
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    void vSetupProcessData(CalcProcessData* poData) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwEndOfPass(int32_t lPass, CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;

    // True when the record's analysis failed; the failure is then
    // published under the prefix in place of the result.
    virtual bool bPublishAnalysisError(const QString& sPrefix, CalcProcessData* poData);
    // Fills a fresh target with the record averaged with the earlier
    // records of its source. Sets the run-complete flag.
    void vAverageLoops(CalcProcessCycled* poRecord, CalcProcessCycled& roTarget);
    // The start of the result of a record with samples: false once its
    // analysis failure is published (source found, run complete, value
    // info stored); else roAveraged, fresh, holds it averaged over the
    // loops.
    bool bAverageUnlessFailed(const QString& sPrefix, CalcProcessCycled* poRecord, CalcProcessCycled& roAveraged);
    // Passes 3 and 4 over one block: the cycles' values and the rise and
    // fall transitions.
    uint32_t dwProcessCycleValues(CalcProcessCycled* poRecord);

    bool bGetNeedCompleteCycle() const { return m_bNeedCompleteCycle; }

    static QString sErrorText(uint32_t dwError);

protected:
    // For the kinds: passes, level groups, whether a run without a
    // complete cycle fails, and the accepted channel types.
    QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                      int32_t lPasses, bool bEnableZeroCross, bool bEnableLowHighCross, bool bEnableHysteresis,
                      bool bNeedCompleteCycle, uint32_t dwChannelTypes);
    // A new record with the given statistics requested.
    std::vector<QVX_Channel*> vpoGetOfferedChannels(QVX_Settings* poSettings) const override;
    static CalcProcessCycled* poNewRecord(QVX_FileChannel* poChannel, int32_t lJobId,
                                          std::initializer_list<CalcProcessCycled::Statistic> lRequested);
    // The leaf result: error check, loop average, one statistic (or the
    // cycle count) published under the name.
    enum class LeafForm
    {
        kCount,
        kTime,
        kY
    };
    uint32_t dwLeafResult(CalcProcessData* poData, const QString& sPrefix, const QString& sName, LeafForm eForm,
                          CalcProcessCycled::Statistic eStatistic, const QString& sUnit, bool bScale);

private:
    void vEndOfLevels(CalcProcessCycled* poRecord);
    void vEndOfCrossings(CalcProcessCycled* poRecord);
    void vEndOfCycleValues(CalcProcessCycled* poRecord, bool bFinal);
    void vFinishCycle(CalcProcessCycled* poRecord);
    void vTransition(CalcProcessCycled* poRecord, double dPos, double v, double u);
    void vCrossing(CalcProcessCycled* poRecord, double dPos, double v, double u);
    // Pass 2 over 16-bit samples: the crossing machine, skipping the runs
    // of samples that cannot change its state.
    int64_t llCrossingsInt16(CalcProcessCycled* poRecord);
    // Passes 3 and 4 over 16-bit samples: each cycle's values summed in
    // integers, the runs the transition machine waits through skipped.
    int64_t llCycleValuesInt16(CalcProcessCycled* poRecord);

    bool m_bNeedCompleteCycle = true;
    uint32_t m_dwChannelTypes = 468;
};
