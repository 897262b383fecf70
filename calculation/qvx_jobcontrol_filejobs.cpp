// SPDX-License-Identifier: GPL-3.0-or-later
// Creation of the export and conversion jobs: removed jobs go first, so that
// their ids are free again, and the new job takes the smallest free id.
#include "calculation/qvx_jobcontrol.h"

#include "calculation/jobs/qvx_convertfilejob.h"
#include "calculation/jobs/qvx_exportjob.h"

namespace {
// File jobs run at high priority: a user waits for them in a progress dialog.
constexpr int32_t kFileJobPriority = 2;
}  // namespace

QVX_ExportJob* QVX_JobControl::poNewExportJob(QVX_File* poSource, QVX_File* poTarget,
                                              const std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                              int64_t llSamples, bool bInterpolated)
{
    vDeleteRemovedJobs();
    return new QVX_ExportJob(lNewJobId(), kFileJobPriority, poSource, poTarget,
                             pvoChannels ? *pvoChannels : std::vector<QVX_Channel*>(), llFirst, llSamples,
                             bInterpolated);
}

QVX_ConvertFileJob* QVX_JobControl::poNewConvertFileJob(QVX_File* poSource, QVX_File* poTarget)
{
    vDeleteRemovedJobs();
    return new QVX_ConvertFileJob(lNewJobId(), kFileJobPriority, poSource, poTarget);
}

QVX_ExportJob* QVX_JobControl::poStartExportJob(QVX_File* poSource, QVX_File* poTarget,
                                                const std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                                int64_t llSamples, bool bInterpolated, QVX_Settings* poSettings,
                                                QObject* poContext,
                                                const std::function<void(uint32_t, uint32_t)>& fnError)
{
    QVX_ExportJob* poJob = poNewExportJob(poSource, poTarget, pvoChannels, llFirst, llSamples, bInterpolated);
    poJob->vSetSettings(poSettings);
    poJob->vSetStartRequest(true);
    vAddJob(poJob);
    vConnectFileJobErrors(poJob, poContext, fnError);
    return poJob;
}

QVX_ConvertFileJob* QVX_JobControl::poStartConvertFileJob(QVX_File* poSource, QVX_File* poTarget,
                                                          QVX_Settings* poSettings, QObject* poContext,
                                                          const std::function<void(uint32_t, uint32_t)>& fnError)
{
    QVX_ConvertFileJob* poJob = poNewConvertFileJob(poSource, poTarget);
    poJob->vSetSettings(poSettings);
    poJob->vSetStartRequest(true);
    vAddJob(poJob);
    vConnectFileJobErrors(poJob, poContext, fnError);
    return poJob;
}

void QVX_JobControl::vConnectFileJobErrors(QVX_Job* poJob, QObject* poContext,
                                           const std::function<void(uint32_t, uint32_t)>& fnError)
{
    if (!fnError || !poContext)
        return;
    connect(poJob, &QVX_Job::sigErrorOccurred, poContext,
            [fnError](uint dwCode, uint dwModule) { fnError(dwCode, dwModule); });
}
