// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsinglevalue.h"

// Job type 9, "Cycle Signal Info (Av)".
class QVX_JobCalcCycled : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobCalcCycled(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority,
                      int32_t lPasses = 1);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 468; }
};
