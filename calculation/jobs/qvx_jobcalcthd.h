// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"

// Job type 41, "THD": one value of the dynamic parameters.
class QVX_JobCalcTHD : public QVX_JobCalcDynamicParameters
{
    Q_OBJECT

public:
    QVX_JobCalcTHD(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;

protected:
    void vPublish(CalcProcessDataDynParam& roWork) override;
};
