// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_jobconvertsignal.h"

// Job type 35, "Convert to analog".
class QVX_JobConvertDigitalToAnalog : public QVX_JobConvertSignal
{
    Q_OBJECT

public:
    QVX_JobConvertDigitalToAnalog(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                  int32_t lPriority);

    QString sGetName() const override;
    QString sGetShortName() const override;
    QVX_CalcJob* poCreateNew(int32_t lJobId) const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 656; }
    int64_t llGetResultSize() const override { return 0; }
};
