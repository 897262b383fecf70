// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_convertfilejob.h"

#include "qvx_file.h"
#include "qvx_settings.h"

QVX_ConvertFileJob::QVX_ConvertFileJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget)
    : QVX_Job(lJobId, lPriority), m_poSource(poSource), m_poTarget(poTarget)
{
}

QVX_ConvertFileJob::~QVX_ConvertFileJob()
{
    for (QVX_File* poFile : {m_poTarget, m_poSource}) {
        if (!poFile)
            continue;
        closeFile(poFile);
        delete poFile;
    }
}

void QVX_ConvertFileJob::vSetSettings(QVX_Settings* poSettings)
{
    m_poSettings = poSettings;
    if (poSettings)
        vSetEngine(poSettings->poGetEngine());
}

uint32_t QVX_ConvertFileJob::dwExecute()
{
    // The conversion itself is made by the export subsystem; until then
    // the job only holds the records its starter opened.
    return 0;
}
