// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_exportjob.h"

#include "qvx_file.h"
#include "qvx_settings.h"

QVX_ExportJob::QVX_ExportJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget,
                             const std::vector<QVX_Channel*>& voChannels, int64_t llFirst, int64_t llSamples,
                             bool bInterpolated)
    : QVX_Job(lJobId, lPriority), m_poSource(poSource), m_poTarget(poTarget), m_voChannels(voChannels),
      m_llFirst(llFirst), m_llSamples(llSamples), m_bInterpolated(bInterpolated)
{
}

QVX_ExportJob::~QVX_ExportJob()
{
    if (m_poTarget) {
        closeFile(m_poTarget);
        delete m_poTarget;
    }
}

void QVX_ExportJob::vSetSettings(QVX_Settings* poSettings)
{
    m_poSettings = poSettings;
    if (poSettings)
        vSetEngine(poSettings->poGetEngine());
}

uint32_t QVX_ExportJob::dwExecute()
{
    // The save-as itself is made by the export subsystem; until then the
    // job only holds what its starter prepared.
    return 0;
}
