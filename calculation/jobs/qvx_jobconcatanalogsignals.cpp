// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"

// Supplies the analog half of the concatenation: the base class does the joining, told by the true
// flag to use the analog sample slots, and asks this class for an empty result channel and for the
// file channel behind a source.
QVX_JobConcatAnalogSignals::QVX_JobConcatAnalogSignals(const QString& sName, QVX_CalculationData* poCalcData,
                                                       int32_t lJobId, int32_t lPriority)
    : QVX_JobConcatenateSignals(sName, poCalcData, lJobId, lPriority, true)
{
}

QString QVX_JobConcatAnalogSignals::sGetName() const
{
    return tr("Concatenate analog signals");
}

QString QVX_JobConcatAnalogSignals::sGetShortName() const
{
    return QStringLiteral("Concatenate analog signals");
}

QVX_CalcJob* QVX_JobConcatAnalogSignals::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobConcatAnalogSignals(sGetJobName(), nullptr, lJobId, 0);
}

QVX_FileChannel* QVX_JobConcatAnalogSignals::poNewResultChannel() const
{
    return new QVX_FileAIChannel(0);
}

QVX_FileChannel* QVX_JobConcatAnalogSignals::poSourceFile(QVX_Channel* poSource) const
{
    if (!poSource)
        return nullptr;
    // An AvFile channel counts only when the source has no plain file channel; with neither, the
    // nullptr tells the base run that there is nothing to read.
    QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
    return poFile ? poFile : poSource->poGetAvFileAIChannel();
}
