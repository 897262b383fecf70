// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalculation.h"

// Job type 26, "Digital Calculation": AND, OR, XOR, NAND, NOR or XNOR of two
// digital lines, each input optionally inverted.
class QVX_JobDigitalCalculation : public QVX_JobCalculation
{
    Q_OBJECT

public:
    QVX_JobDigitalCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 144; }
    uint32_t dwCalculateSignal() override;
    int64_t llGetResultSize() const override;

    // One operation on two bits (0 or 1).
    static uint32_t dwApply(uint32_t dwOperation, uint32_t a, uint32_t b);

protected:
    QVX_FileChannel* poSourceFile(int i) const override;
    QVX_FileChannel* poNewResult() const override;

private:
    // Bit 0 of llCount samples of a digital file channel from llPos into
    // pdwOut.
    uint32_t dwReadBits(QVX_FileChannel* poFile, int64_t llPos, int64_t llCount, uint32_t* pdwOut);
};
