// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconcatdigitalsignals.h"

#include "settings/devices/qvx_filedichannel.h"

// Supplies the digital half of the concatenation: the base class does the joining, told by the
// false flag to copy one bit per sample and skip the unit scaling check, and asks this class for
// the result channel and a source's file channel.
QVX_JobConcatDigitalSignals::QVX_JobConcatDigitalSignals(const QString& sName, QVX_CalculationData* poCalcData,
                                                         int32_t lJobId, int32_t lPriority)
    : QVX_JobConcatenateSignals(sName, poCalcData, lJobId, lPriority, false)
{
}

QString QVX_JobConcatDigitalSignals::sGetName() const
{
    return tr("Concatenate digital signals");
}

QString QVX_JobConcatDigitalSignals::sGetShortName() const
{
    return QStringLiteral("Concatenate digital signals");
}

QVX_CalcJob* QVX_JobConcatDigitalSignals::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConcatDigitalSignals(sGetJobName(), nullptr, lJobId, 0);
}

QVX_FileChannel* QVX_JobConcatDigitalSignals::poNewResultChannel() const
{
    return new QVX_FileDIChannel(0);
}

QVX_FileChannel* QVX_JobConcatDigitalSignals::poSourceFile(QVX_Channel* poSource) const
{
    // A nullptr makes the base run accept a device channel as pending and refuse others.
    return poSource ? poSource->poGetFileDIChannel() : nullptr;
}
