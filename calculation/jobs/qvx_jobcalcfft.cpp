// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_jobcalcfft.h"

QVX_JobCalcFFT::QVX_JobCalcFFT(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
}

QString QVX_JobCalcFFT::sGetName() const
{
    return tr("FFT / PSD");
}

QString QVX_JobCalcFFT::sGetShortName() const
{
    return QStringLiteral("FFT");
}

QString QVX_JobCalcFFT::sGetGroupName() const
{
    return tr("Signal Calculations");
}

QIcon QVX_JobCalcFFT::oGetIcon() const
{
    return QIcon(QStringLiteral(":/resources/images/toolcalcfft.png"));
}

QVX_CalcJob* QVX_JobCalcFFT::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcFFT(sGetJobName(), nullptr, lJobId, 0);
}
