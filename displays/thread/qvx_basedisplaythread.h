// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "displays/qvx_displaydata.h"
#include "displays/qvx_displaysettings.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "displays/thread/qvx_rawrangerecord.h"
#include "interface/qvx_interfacedatathread.h"

class ChannelUnitScaling;
class QVX_BaseSignalInfo;
class QVX_DataRequestSettings;
class QVX_DisplayData;
class QVX_File;
class QVX_FileAIChannel;
class QVX_FileChannel;
class QVX_Settings;

// The records of one finished pass, copied (their valid points) from the
// worker's list when sigSetData is emitted: the worker's next pass resets
// and refills its own list, and may grow it, while a queued receiver still
// reads this copy. Copies share one list, which its last holder frees (a
// queued event dropped with its receiver too). Made from and read as the
// record list itself, so a receiver takes the list as before. The worker
// never changes it; its one receiver, the display's control, may take its
// points.
class QVX_DisplayRecordCopy
{
public:
    QVX_DisplayRecordCopy() = default;
    // Null or an empty list gives an empty copy. Implicit: the emission
    // passes the worker's list and gets the copy.
    QVX_DisplayRecordCopy(const std::vector<QVX_DisplayData*>* pvpoSource);  // NOLINT(google-explicit-constructor)
    // The same copy with its points scaled to a screen by oScale (an
    // invalid scale leaves them as the source has them).
    QVX_DisplayRecordCopy(const std::vector<QVX_DisplayData*>* pvpoSource, const QVX_PointScale& oScale);
    // The copied list (null for a default-made copy); valid while a copy lives.
    operator std::vector<QVX_DisplayData*>*() const;  // NOLINT(google-explicit-constructor)
    // The scale the points were scaled with; invalid when they were not.
    QVX_PointScale oScaledWith() const;

private:
    struct Records;
    std::shared_ptr<Records> m_poRecords;
};

Q_DECLARE_METATYPE(std::vector<QVX_DisplayData*>*)
Q_DECLARE_METATYPE(QVX_DisplayRecordCopy)
Q_DECLARE_METATYPE(QVX_DisplaySettings*)

// The worker thread of one display: reads the requested channels' samples
// block by block through its data-access interface, reduces them to at most
// one point per pixel column in one QVX_DisplayData per channel, computes a
// visible area when asked, and answers with queued signals.
//
// Threads: the controller (GUI thread) writes the request state (the
// atomic members and setters below) and calls startWork; every other
// member is the worker's. sigSetData hands over a copy of the records
// (QVX_DisplayRecordCopy), never the worker's own list, so every pass's
// records reach a queued receiver as they were, however soon the next
// pass starts.
// A storage group is read with the file record's data lock held for
// writing, so two displays or a job never read one storage at once.
class QVX_BaseDisplayThread : public QVX_InterfaceDataThread
{
    Q_OBJECT

public:
    static constexpr uint32_t kErrInvalidDataPointer = 0x11000009;
    static constexpr uint32_t kErrNoMemory = 0x1100001A;
    static constexpr uint32_t kErrMixedStreamChannels = 0x1100001B;

    // lGridHeight x lGridWidth is the reference pixel grid of the points.
    // poSettings may be null (then the interpolation factor is 1 and no
    // live acquisition exists); poRequest is the display's and outlives the
    // thread.
    QVX_BaseDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                          QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_BaseDisplayThread() override;

    // GUI thread. While a live-data pass runs the area waits as the
    // pending area; otherwise it becomes the current area at once.
    void setDisplaySettings(const QVX_DisplaySettings& oArea);
    // GUI thread: the screen mapping the next passes scale their hand-over
    // copies with (invalid: they leave the points unscaled). The receiver
    // scales again whatever its screen has become since.
    void setHandOverScale(const QVX_PointScale& oScale);
    void setPendingComment(QVX_FileChannel* poChannel, int64_t llPos, const QString& sText);
    void setPendingCommentMove(QVX_FileChannel* poChannel, int64_t llOldPos, int64_t llNewPos,
                               const QString& sText);
    // The area the last pass used (worker's copy; read it between passes).
    const QVX_DisplaySettings& roGetCurrentArea() const { return m_oCurrentArea; }
    int32_t lGetPlotWidth() const { return m_lPlotWidth; }
    int32_t lGetPlotHeight() const { return m_lPlotHeight; }

    // Sample index of a time: max(offset, 0) + round((value - start) /
    // step); with bClip an index outside 0 ... count - 1 (or a step of 0)
    // gives -1.
    static int64_t getSamplePos(int64_t llCount, int64_t llOffset, bool bClip, double dValue,
                                double dStart, double dStep);
    // First (bFirst) or last sample of from ... to in a segmented channel;
    // -1 when the range misses the channel. *pdwSegment (may be null) is the
    // segment to start the search at and receives the segment found.
    int64_t findSampleRange(QVX_FileChannel* poChannel, bool bFirst, uint32_t* pdwSegment, double dFrom,
                            double dTo) const;
    // With ignore timestamps: 32 becomes 1, 64 becomes 128, 4 becomes 2 in
    // the low 16 bits; other codes and the upper bits stay.
    uint32_t mapModeCode(uint32_t dwFlags) const;
    // Percent step between two progress signals of a pass over llTotal
    // samples: 1 below 2^27, 0.1 below 2^33, 0.01 below 2^37, else 0.001.
    static double progressStep(int64_t llTotal);
    void rescaleY();
    void calcTotalSamples();
    void computeFullArea(bool bLimit);
    void computeFullXRange();
    void limitStreamEndRange();
    void stackChannelOffsets();
    uint32_t writeChannelComment(QVX_FileChannel* poChannel);
    uint32_t readSegmentTimestamps(QVX_FileChannel* poChannel);
    // Lowest and highest raw value the last pass read of a channel; false
    // before a pass has read any. Any thread.
    bool bGetObservedRawRange(const QVX_FileChannel* poChannel, double& rdMin, double& rdMax) const;
    // The scaling of the request's first analog channel (a file channel
    // gives its source's when it has one); null without a channel.
    static ChannelUnitScaling* poReferenceScaling(QVX_DataRequestSettings* poRequest);

    // Test hook, null in the program: called on the worker with the
    // storage a pass is about to read the blocks of (inside the storage's
    // data lock), so a test can hold a read in flight. Set it while no
    // pass runs.
    using BeforeStorageRead = void (*)(const QVX_File* poStorage);
    static std::atomic<BeforeStorageRead> s_pfnBeforeStorageRead;

    // Request state written by the controller.
    std::atomic<int> m_eDisplaySettingType{DISP_SETTING_STREAM_END};
    std::atomic<uint32_t> m_dwStreamSpan{0};
    std::atomic<uint32_t> m_dwStreamUpdateInterval{10};
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bPendingAreaSet{false};
    std::atomic<bool> m_bRestart{false};
    std::atomic<bool> m_bStackedChannels{false};
    std::atomic<bool> m_bIgnoreTimestamps{false};
    std::atomic<bool> m_bTrigPosInterpolation{false};
    std::atomic<bool> m_bAllSamples{false};
    std::atomic<bool> m_bSetupApplied{false};

Q_SIGNALS:
    void sigSetData(int32_t lChannelCount, const QVX_DisplayRecordCopy& oData);
    void sigSetStreamData(int32_t lChannelCount, std::vector<QVX_DisplayData*>* poData);
    void sigSetProgress(double dPercent);
    void sigResetProgressBar();
    // The area of the pass, as a value: a queued receiver gets its own copy
    // made at the emission, never the record the next pass rewrites.
    void sigSetDisplaySettings(const QVX_DisplaySettings& oArea, DISP_SETTING_TYPE eType);
    void sigWaitingForChannels(bool bWaiting);

protected:
    uint32_t doWork() override;
    virtual uint32_t readChannelData(int32_t* plDataIndex);
    virtual uint32_t computePoints(int32_t* plDataIndex, QVX_File* poStorage);
    virtual QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel* poChannel) = 0;
    // The observed range of an analog file channel starts anew / takes
    // dRaw; other channels keep none.
    virtual void resetObservedRange(QVX_FileChannel* poChannel);
    virtual void trackObservedRange(QVX_BaseSignalInfo* poInfo, double dRaw);
    virtual void collectChannels(std::vector<QVX_FileChannel*>& voChannels) = 0;
    virtual void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) = 0;
    // The requested channels a pass draws; the base counts the analog ones.
    virtual int32_t getNumChannels();
    virtual bool getFullAreaY(QVX_DisplaySettings& oArea) = 0;
    virtual int32_t valueToPixelX(int32_t lWidth, double dX);
    virtual double rawToValue(int32_t lRange, uint32_t dwMaxRaw, int32_t lOffset, QVX_FileChannel* poChannel,
                              double dRaw);
    virtual int32_t valueToPixelY(int32_t lHeight, QVX_FileChannel* poChannel, double dValue);
    virtual uint32_t doDeviceChannelWork();
    // x value where pixel column lColumn of the reduction begins (dColumn:
    // the linear column width). A logarithmic axis gives columns of their own.
    virtual double columnStartX(int32_t lColumn, double dColumn) const
    {
        return m_oCurrentArea.dXMin + lColumn * dColumn;
    }
    // False for an x value that has no column at all (a logarithmic axis
    // has none at or below 0); such samples are left out of sample mode.
    virtual bool bHasColumnX(double dX) const
    {
        Q_UNUSED(dX)
        return true;
    }

    // The channel to draw for a requested one, or null to leave it out.
    using ShownChannel = QVX_FileChannel* (*)(QVX_FileChannel* poChannel);
    // The request's analog channels in list order as pfShown gives them.
    // With bLinked a device channel stands for its linked file channel (the
    // device channel view); without, only file channels are taken.
    void vCollectAIChannels(std::vector<QVX_FileChannel*>& voChannels, ShownChannel pfShown, bool bLinked) const;
    // The same for the request's analog channels of one storage.
    void vCollectStorageAIChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels,
                                   ShownChannel pfShown) const;
    // Worker thread, at the start of a pass: an area handed in since the
    // last pass becomes the current area.
    void vTakeRequestedArea();
    // Worker thread: the channel whose comment waits to be written, taken
    // over from the GUI thread's request; null when none waits.
    QVX_FileChannel* poTakePendingComment();
    // The full area or x range a pass of setting type eType computes before
    // it reads; nothing for the other types.
    void vComputeAreaFor(DISP_SETTING_TYPE eType);
    // The start of storage group dwGroup in a pass: the single and min/max
    // lists emptied, and voGroup made the group's channels among voPassed
    // (those the pass waited for: a result left without data has a storage
    // that only a later run completes). The group's storage, or null when
    // there is none or none of its channels is left.
    QVX_File* poPassedGroup(uint32_t dwGroup, const std::vector<QVX_FileChannel*>& voPassed,
                            std::vector<QVX_FileChannel*>& voGroup);
    // Sample i of a read block in sample format lFormat (double, int32 or
    // the common int16).
    static double dRawSample(const void* pvData, int32_t lFormat, int64_t i);
    // A pixel or grid position as an int32: saturated at its limits, NaN 0.
    static int32_t lSaturated(double d);
    // The y range of what the last pass read of the request's analog
    // channels: each one's observed raw minimum and maximum as a value by
    // fnValue (channel, raw value); -1000 to 1000 where none was read.
    // Unrounded; false without analog channels.
    bool bObservedValueRangeY(QVX_DisplaySettings& oArea,
                              const std::function<double(QVX_FileAIChannel*, double)>& fnValue);
    // False while a run or a calculation still adds to the channel's data.
    static bool bIsDataFinal(const QVX_FileChannel* poChannel);
    // A calculation's result that its producing job no longer means to
    // fill (no data for its last pass), or an average whose records are
    // still being collected by later runs. Any thread.
    static bool bIsGivenUpResult(const QVX_FileChannel* poChannel);
    // Worker thread: waits until the channel's data are valid. GivenUp: a
    // result its calculation gave up meanwhile (it comes only with the
    // job's next pass; waiting for it would hold this display, and every
    // run with it, for good). Cancelled: the pass was aborted; the wait's
    // announcement is ended and the abort taken.
    enum class DataWait { Valid, GivenUp, Cancelled };
    DataWait eAwaitData(const QVX_FileChannel* poChannel);
    // An averaged channel that has its first average written.
    static QVX_FileChannel* poFirstAverage(QVX_FileChannel* poChannel);
    // Trigger time N of a channel (bFull: the full-area form of the offset).
    static double dTriggerTime(const QVX_BaseSignalInfo& roInfo, double dXOffset, bool bFull);
    bool bHasSegmentList(const QVX_FileChannel* poChannel, uint32_t dwFlags) const;
    // Extent of a channel: its first sample to the end of its last.
    void vChannelExtent(QVX_FileChannel* poChannel, bool bFull, double& rdStart, double& rdEnd) const;
    // Block of poFile holding llPos, recorded as held; block start and
    // length in *pllStart / *pllLen.
    uint32_t dwReadBlock(QVX_File* poFile, int64_t llPos, bool bABA, int64_t* pllStart, int64_t* pllLen);
    uint32_t dwFreeBlock();
    uint32_t dwFreeHeldBlocks();
    int64_t llBlockLength(QVX_File* poFile);
    int32_t lInterpolationFactor() const;
    uint32_t dwWaitForFile(QVX_File* poFile);
    // The cards' run status (QVXE_SID_STATUS of dwDevice) into padwStatus,
    // under the engine-call lock of the settings' engine: the status
    // thread and the GUI call the same engine.
    uint32_t dwReadCardStatus(uint32_t dwDevice, uint32_t* padwStatus, uint32_t dwBytes);

    int32_t m_lPlotHeight;
    int32_t m_lPlotWidth;
    int64_t m_llTotalSamples = 0;
    int64_t m_llSamplesDone = 0;
    int64_t m_llPendingCommentOldPos = -1;
    QVX_Settings* m_poSettings;
    QVX_DataRequestSettings* m_poRequest;
    QVX_DisplaySettings m_oCurrentArea;
    QVX_DisplaySettings m_oPendingArea;
    std::vector<QVX_DisplayData*> m_voData;
    int32_t m_lChannelCount = 0;
    std::vector<QVX_FileChannel*> m_voSingleChannels;
    std::vector<QVX_FileChannel*> m_voMinMaxChannels;
    // The column lists of the min/max reduction, kept from pass to pass
    // (a live loop makes one pass per acquisition): no new and cold
    // memory each time.
    std::vector<std::vector<QVX_MinMaxReducer::Point>> m_vvoReducePoints;
    std::vector<QVX_BaseSignalInfo*> m_voSignalInfos;
    QVX_FileChannel* m_poPendingCommentChannel = nullptr;
    int64_t m_llPendingCommentPos = 0;
    QString m_sPendingCommentText;
    // Guards the areas and the pending comment handed in by the GUI thread.
    QMutex m_oAreaMutex;
    QVX_RawRangeRecord m_oRawRange;

private:
    void vDeleteSignalInfos();
    void vWriteTSPoint(QVX_DisplayData* poData, uint32_t k, double dTime, const QVX_BaseSignalInfo& roInfo,
                       int32_t lAlignment, int32_t lExtra);
    uint32_t dwInitialSegment(const QVX_BaseSignalInfo& roInfo, int64_t llSample) const;
    int64_t llSegmentFirst(const QVX_BaseSignalInfo& roInfo, uint32_t f) const;
    bool bInterpolated(const QVX_BaseSignalInfo& roInfo, int64_t h, int32_t lFactor) const;
    uint32_t dwReducePoints(bool bABA, QVX_File* poStorage, int32_t lFirstIndex);
    void vLogPoints();

    // An area handed in between passes; the next pass starts with it.
    QVX_DisplaySettings m_oRequestedArea;
    bool m_bAreaRequested = false;
    // Under m_oAreaMutex.
    QVX_PointScale m_oHandOverScale;
    QVX_File* m_poHeldFile = nullptr;
};
