// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcsinglevalue.h"

class CalcProcessDataSignalInfo;

// Job type 0, "Signal Info": average, absolute peak-to-peak, minimum and
// maximum with their positions, peak-to-peak and effective value of the
// area, each in a child result set; averaged over the last NumAvgLoops
// acquisitions (the absolute values are the extremes over them). Base of
// the seven one-value jobs of the family, which share its accumulation, its
// averaging and its group, and publish one of its values (a Leaf) under
// their own name, with no icon of their own.
class QVX_JobCalcSignalInfo : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                          int32_t lPasses = 1);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    QIcon oGetIcon() const override;
    QList<int> oGetSourceXAxisKinds() const override { return {0, 1, 2}; }
    int32_t lGetJobTypeFlags() const override { return 7; }
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override;
    uint32_t dwProcessSamples(CalcProcessData* poData) override;
    uint32_t dwCalcResult(CalcProcessData* poData) override;

protected:
    // The value a one-value job of the family publishes.
    enum class Leaf
    {
        kAll,
        kAbsMax,
        kAbsMin,
        kMax,
        kMin,
        kAverage,
        kPeakPeak,
        kEffective
    };
    QVX_JobCalcSignalInfo(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                          Leaf eLeaf);

    // The record combined with the earlier records of its source: means of
    // the means, mean squares, minima and maxima, and the smallest minimum
    // and largest maximum. Records that saw no sample take no part. Sets
    // the run-complete flag.
    void vAverageLoops(CalcProcessDataSignalInfo* poRecord, CalcProcessDataSignalInfo& roCombined);
    static void vComputeMeans(CalcProcessDataSignalInfo* poRecord);
    // The effective value of the combined record in millivolts: the root
    // mean square, or for values shown in a dB unit the level of their
    // mean power.
    double dEffectiveMilliVolts(const CalcProcessDataSignalInfo& roCombined) const;
    // The sample index of a running count of the record.
    int64_t llAbsolutePos(const CalcProcessData* poRecord, int64_t llCount) const;

private:
    // A one-value job's result: its value in the top set, named after the
    // job.
    void vAddLeafValue(CalcProcessDataSignalInfo* poRecord, const CalcProcessDataSignalInfo& roCombined);

    Leaf m_eLeaf = Leaf::kAll;
};
