// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalculation.h"

// Job type 25, "Analog Calculation": +, -, * or / of two analog channels in
// volts, written as one analog result channel.
class QVX_JobAnalogCalculation : public QVX_JobCalculation
{
    Q_OBJECT

public:
    QVX_JobAnalogCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 324; }
    uint32_t dwCalculateSignal() override;
    int64_t llGetResultSize() const override;

    // The result range in volts (symmetric) of the operation over the two
    // sources' value extremes in millivolts.
    static double dResultRange(uint32_t dwOperation, double dMinA, double dMaxA, double dMinB, double dMaxB,
                               double dBVoltsPerCode);
    // One operation on two values in volts (DIV by exactly 0 gives a).
    static double dApply(uint32_t dwOperation, double a, double b);

protected:
    QVX_FileChannel* poSourceFile(int i) const override;
    QVX_FileChannel* poNewResult() const override;

private:
    // Raw extremes of each channel (one read per block for all of them:
    // channels of one file and one length).
    uint32_t dwScanExtremes(const std::vector<QVX_FileChannel*>& vpoFiles, int32_t* plMin, int32_t* plMax);
};
