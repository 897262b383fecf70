// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"

// Job type 39, "Harmonics": the fundamental and the harmonic lines of the dynamic parameters.
class QVX_JobCalcHarmonics : public QVX_JobCalcDynamicParameters
{
    Q_OBJECT

public:
    QVX_JobCalcHarmonics(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;

protected:
    void vPublish(CalcProcessDataDynParam& roWork) override;

private:
    // Published harmonic lines per source channel, apart from the
    // all-parameters count of the base.
    QMap<int32_t, uint32_t> m_mapOwnLines;
};
