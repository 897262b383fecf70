// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMutex>

#include <atomic>
#include <cstdint>
#include <vector>

#include "displays/qvx_displaysettings.h"
#include "interface/qvx_interfacedatathread.h"

class QVX_DataRequestSettings;
class QVX_DisplayData;
class QVX_File;
class QVX_FileChannel;

// The worker of a preview strip: for the analog file channels of its
// request it makes sure the engine has the preview data of their files
// (8192 minimum/maximum pairs per channel over the whole file), reads one
// preview block per file and kind of data and turns every channel's pairs
// into 8192 points on a fixed grid of kGridColumns × kGridRows, with the
// extent of all channels and the trigger column. It never reads samples.
//
// Threads: the owner (GUI thread) sets the request, the visible and
// ignore-timestamps flags and the screen size, and wakes the worker with
// startWork; the request is taken once at the start of every pass. Every
// result leaves as a fresh heap copy: the receiver of sigSetDisplaySettings
// and sigSetData owns what it gets and deletes it, so the worker may start
// the next computation at once. sigNoPreviewDataAvailable is sent queued and
// the pass ends with the file's state unchanged; the GUI thread decides,
// writes the state and starts a new pass, so it never waits for the worker.
class QVX_PreviewDisplayThread : public QVX_InterfaceDataThread
{
    Q_OBJECT

public:
    static constexpr int32_t kGridColumns = 8192;
    static constexpr int32_t kGridRows = 500;
    static constexpr uint32_t kPoints = 8192;
    static constexpr uint32_t kErrMissingArray = 0x11000009;
    static constexpr uint32_t kErrNoPreviewWanted = 0x1100000A;
    static constexpr uint32_t kErrNoMemory = 0x1100001A;

    // The sample each of the 8192 points of a channel of qwLength samples
    // stands for, in point order (empty for a length of 0 or less).
    static std::vector<int64_t> sampleOfPoints(int64_t qwLength);

    QVX_PreviewDisplayThread();
    ~QVX_PreviewDisplayThread() override;

    // Owner's thread; none of these waits for the worker.
    void setRequest(QVX_DataRequestSettings* poRequest);
    QVX_DataRequestSettings* poGetRequest() const;
    void setVisible(bool bVisible) { m_bVisible = bVisible; }
    bool bIsVisible() const { return m_bVisible; }
    void setIgnoreTimestamps(bool bIgnore) { m_bIgnoreTimestamps = bIgnore; }
    bool bGetIgnoreTimestamps() const { return m_bIgnoreTimestamps; }
    // Owner's thread, while the worker is suspended: an abort asked for
    // when no pass ran (a run's start, a setup load waiting for an idle
    // preview) has nothing to stop and must not end the next pass unseen.
    void vDropStaleAbort() { vClearAbort(); }
    void setScreenSize(int32_t lHeight, int32_t lWidth)
    {
        m_lScreenHeight = lHeight;
        m_lScreenWidth = lWidth;
    }

Q_SIGNALS:
    // The records (one per shown channel, the list and its records owned by
    // the receiver) and the trigger column (0 … 8192).
    void sigSetData(int lChannels, std::vector<QVX_DisplayData*>* pvpoData, int lTriggerColumn);
    // The preview area (owned by the receiver).
    void sigSetDisplaySettings(QVX_DisplaySettings* poArea);
    // Progress of the engine's preview calculation in 1/1000 %; 100000 done.
    void sigSetPreviewProgress(unsigned int dwProgress);
    // The engine has no preview of this kind of data of the file; the
    // file's state is still "not yet checked".
    void sigNoPreviewDataAvailable(QVX_File* poFile, bool bSlowABA);

protected:
    uint32_t doWork() override;

private:
    // The channels a pass works on, taken from the request under its lock.
    struct Snapshot
    {
        std::vector<QVX_FileChannel*> voShown;
        std::vector<QVX_FileChannel*> voAll;
        std::vector<QVX_File*> voFiles;
        // Per file (same index): the shown channels of its storage group.
        std::vector<std::vector<QVX_FileChannel*>> vvoFileShown;
    };

    bool bTakeSnapshot(Snapshot& roSnap) const;
    static bool bIsShown(QVX_FileChannel* poChannel);
    // false: stop (aborted or hidden while waiting for data).
    bool bWaitForChannels(std::vector<QVX_FileChannel*>& rvoChannels);
    void computeArea(const std::vector<QVX_FileChannel*>& rvoAll);
    bool bIsSegmented(const QVX_FileChannel* poChannel) const;
    uint32_t readFile(QVX_File* poFile, const std::vector<QVX_FileChannel*>& rvoShown, size_t& rk);
    uint32_t readFilePart(QVX_File* poFile, const std::vector<QVX_FileChannel*>& rvoShown, bool bABA,
                          size_t lBase);
    void convertChannel(QVX_FileChannel* poChannel, const int16_t* pnMin, const int16_t* pnMax,
                        QVX_DisplayData* poRecord);
    bool bStopped() const { return bIsAbortRequested() || bIsExitRequested() || !m_bVisible; }
    // Sends the area and copies of the records at these indices.
    void publish(const std::vector<size_t>& rvlRecords);

    mutable QMutex m_oRequestMutex;
    QVX_DataRequestSettings* m_poRequest = nullptr;
    std::atomic<bool> m_bVisible{true};
    std::atomic<bool> m_bIgnoreTimestamps{false};
    std::atomic<int32_t> m_lScreenHeight{0};
    std::atomic<int32_t> m_lScreenWidth{0};
    int32_t m_lTriggerColumn = 0;
    QVX_DisplaySettings m_oArea;
    std::vector<QVX_DisplayData*> m_vpoData;
};
