// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobcalcsinglevalue.h"

// Job type 51, "Integration Single".
class QVX_JobIntegrationSingle : public QVX_JobCalcSingleValue
{
    Q_OBJECT

public:
    QVX_JobIntegrationSingle(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QString sGetGroupName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
};
