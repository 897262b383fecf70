// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvx_dataaccessinterface.h"
#include "qvx_job.h"

class QVX_File;
class QVX_Settings;

// Converts a whole data file into another format. Owns both records: their
// engine files are closed and the records deleted with the job. Created and
// deleted on the GUI thread; dwExecute runs on the job's worker thread.
class QVX_ConvertFileJob : public QVX_Job, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    QVX_ConvertFileJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget);
    ~QVX_ConvertFileJob() override;

    // The application settings (not owned) and their engine handle.
    void vSetSettings(QVX_Settings* poSettings);

    uint32_t dwExecute() override;

    QVX_File* poGetSource() const { return m_poSource; }
    QVX_File* poGetTarget() const { return m_poTarget; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }

private:
    QVX_File* m_poSource;
    QVX_File* m_poTarget;
    QVX_Settings* m_poSettings = nullptr;
};
