// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <vector>

#include "calculation/jobs/qvx_jobcalcsignal.h"

// Base of the two conversion jobs (analog to digital and back): their menu
// group, a temporary-name prefix of their own ("qvx_convert_<n>_", n
// numbering every conversion job of the process) and its persistence.
class QVX_JobConvertSignal : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    QString sGetGroupName() const override;
    uint32_t dwGetSupportedChannelTypes() const override { return 320; }
    bool bPrepareStart() override;
    // Under the job lock: a new run is asked for.
    virtual void vSourcesChanged();
    // The base keys, then "DestFileName" (the prefix).
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

    const QString& sGetPrefix() const { return m_sPrefix; }

protected:
    void vRequestRun();
    // The trigger of the result of the area [llFirst, llLast] of poSource:
    // the source's own where its recording mode keeps it (bKeep), else the
    // source's trigger moved to the area.
    static void vPlaceTrigger(const QVX_FileChannel* poSource, QVX_FileChannel* poResult, bool bKeep,
                              int64_t llFirst, int64_t llLast);
    // Waits for the source file to be complete; the abort request ends the
    // wait (kCancelledByUser).
    uint32_t dwWaitForSource(QVX_File* poFile);
    // Before the run's body: waits until the recording of every source file
    // (vpoFilesToWaitFor) has ended, holding the job lock only for each
    // look, so that the GUI thread's work on the job (its settings, a source
    // taken away) never waits behind a recording. The files are looked up
    // anew under the lock for every look: a source removed meanwhile is
    // never touched. Returns with the lock held, or without it and
    // kCancelledByUser on a stop or abort; the engine's code when a status
    // cannot be read.
    uint32_t dwWaitForSourcesUnlocked(RunJobLocker& roLock);
    // The files whose recording a run needs complete; under the job lock.
    virtual std::vector<QVX_File*> vpoFilesToWaitFor() const = 0;
    bool bAbortRequested() const { return bGetAbortRequest() || bGetStopRequest(); }

    // A source recorded with a segment list (gated, segment list, slow-data
    // segment list, one segment per record).
    static bool bHasSegmentList(const QVX_FileChannel* poSource);
    // Before a result's channel information is written: the timestamp bits
    // its records will be read back with. The records this job writes hold
    // neither a seconds counter nor a leading start stamp; a stored value
    // per segment rides in the 8-byte stamps' top byte. Gates are counted in
    // samples. Sources without a segment list leave the result as it is.
    static void vTakeTimestampFlags(const QVX_FileChannel* poSource, QVX_FileChannel* poResult);
    // After the data: the source's segments within the area (first to last
    // sample, starts counted from the first) become every result's segment
    // list, and the destination file gets one timestamp record per segment
    // (two per gate: its opening and its end), so that the file read anew
    // gives the same segments and stored values. A source without a
    // segment list clears the results' lists and writes nothing. The
    // engine's code when the write fails.
    uint32_t dwCopySegments(const QVX_FileChannel* poSource, int64_t llFirst, int64_t llLast,
                            const std::vector<QVX_FileChannel*>& vpoResults, QVX_File* poDest);

private:
    QString m_sPrefix;
    static std::atomic<int32_t> s_lCounter;
};
