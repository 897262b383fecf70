// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "qvx_dataaccessinterface.h"
#include "qvx_job.h"

class QVX_Channel;
class QVX_File;
class QVX_Settings;

// Writes channels of one data file into a target file. Owns the target
// record: its engine file is closed and the record deleted with the job.
// The source record and the channels stay their owners'; the channel
// vector is copied. Created and deleted on the GUI thread; dwExecute runs
// on the job's worker thread.
class QVX_ExportJob : public QVX_Job, public QVX_DataAccessInterface
{
    Q_OBJECT

public:
    // llFirst and llSamples in samples of the source channels; bInterpolated
    // the export dialog's interpolated-data choice.
    QVX_ExportJob(int32_t lJobId, int32_t lPriority, QVX_File* poSource, QVX_File* poTarget,
                  const std::vector<QVX_Channel*>& voChannels, int64_t llFirst, int64_t llSamples,
                  bool bInterpolated);
    ~QVX_ExportJob() override;

    // The application settings (not owned) and their engine handle.
    void vSetSettings(QVX_Settings* poSettings);

    uint32_t dwExecute() override;

    QVX_File* poGetSource() const { return m_poSource; }
    QVX_File* poGetTarget() const { return m_poTarget; }
    const std::vector<QVX_Channel*>& voGetChannels() const { return m_voChannels; }
    int64_t llGetFirstSample() const { return m_llFirst; }
    int64_t llGetSamples() const { return m_llSamples; }
    bool bIsInterpolatedExport() const { return m_bInterpolated; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }

private:
    QVX_File* m_poSource;
    QVX_File* m_poTarget;
    std::vector<QVX_Channel*> m_voChannels;
    int64_t m_llFirst;
    int64_t m_llSamples;
    bool m_bInterpolated;
    QVX_Settings* m_poSettings = nullptr;
};
