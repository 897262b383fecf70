// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calcjob.h"

QVX_CalcJob::QVX_CalcJob(int32_t lJobId, int32_t lPriority) : QVX_Job(lJobId, lPriority) {}

QVX_CalcJob::~QVX_CalcJob() = default;

void QVX_CalcJob::vReplaceSource(QVX_Channel*) {}

CalcJobSetup QVX_CalcJob::oGetJobSetup() const
{
    CalcJobSetup oSetup;
    oSetup.sJobName = sGetName();
    oSetup.bLoop = bIsLoopMode();
    return oSetup;
}
