// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_job.h"

class QVX_Channel;

// Base of every calculation job: a job that reads source channels and
// produces result values or result channels. GUI thread object; the body
// runs on the job's worker thread.
class QVX_CalcJob : public QVX_Job
{
    Q_OBJECT

public:
    QVX_CalcJob(int32_t lJobId, int32_t lPriority);
    ~QVX_CalcJob() override;

    // Replaces the job's source by poChannel (not owned). The base does
    // nothing; jobs with a single replaceable source override it.
    virtual void vReplaceSource(QVX_Channel* poChannel);
};
