// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <QWriteLocker>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "displays/thread/qvx_basesignalinfo.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/thread/qvx_displayworkerspause.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "displays/thread/qvx_reduceteam.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"

namespace {
// Samples of a read block (all its channels together) from which the
// channels' reductions are shared with the reduce helpers: below it the
// hand-over costs more than it saves.
constexpr int64_t kSharedReduceSamples = 256 * 1024;
}  // namespace

namespace {

// With this bit set, segment 0 has a length of its own and the later segments follow it at the
// regular segment size; llSegmentFirst and dwInitialSegment both depend on it.
constexpr uint32_t kFlagFirstSegmentOwnLength = 0x20000000;
// With this bit set, vWriteTSPoint splits a timestamp into whole reference clock periods and a
// rest counted in samples.
constexpr uint32_t kFlagRefClockTimestamps = 0x2000000;
// Two bits in one mask: the tests compare with 0, so either bit alone is enough to mark the
// record.
constexpr uint32_t kFlagExtraInputs = 0x1400000;

// The low 16 bits hold the mode code, which is compared as a whole number (1, 4, 32, 64, 128,
// 1024), while the upper 16 bits are independent flags. So 0x20000020 yields 32, and comparing the
// unmasked value with 32 would fail.
uint32_t dwCode(uint32_t dwFlags)
{
    return dwFlags & 0xFFFF;
}

}  // namespace

// The block of points behind a record copy. vpoData holds addresses of elements of voData, so
// voData must not grow or be reassigned once the pointers are taken. The block is made with
// make_shared and lives until its last holder is gone.
struct QVX_DisplayRecordCopy::Records
{
    std::vector<QVX_DisplayData> voData;
    std::vector<QVX_DisplayData*> vpoData;
    QVX_PointScale oScale;
};

QVX_DisplayRecordCopy::QVX_DisplayRecordCopy(const std::vector<QVX_DisplayData*>* pvpoSource)
    : QVX_DisplayRecordCopy(pvpoSource, QVX_PointScale())
{
}

QVX_DisplayRecordCopy::QVX_DisplayRecordCopy(const std::vector<QVX_DisplayData*>* pvpoSource,
                                             const QVX_PointScale& oScale)
    : m_poRecords(std::make_shared<Records>())
{
    // A null source leaves the block in place with an empty list, so the conversion to a vector
    // pointer below gives an empty vector here rather than a null pointer.
    if (!pvpoSource)
        return;
    // Sized first: the pointers point into voData.
    m_poRecords->voData.resize(pvpoSource->size());
    m_poRecords->vpoData.reserve(pvpoSource->size());
    for (size_t i = 0; i < pvpoSource->size(); ++i) {
        const QVX_DisplayData* po = (*pvpoSource)[i];
        // A null entry keeps its place in the list, so that index i means the same record in the
        // copy as in the source.
        if (!po) {
            m_poRecords->vpoData.push_back(nullptr);
            continue;
        }
        // Scaled as it is copied, each point written once: the receiver's
        // thread then only reads what it draws.
        m_poRecords->voData[i].assignValidScaled(*po, oScale);
        m_poRecords->vpoData.push_back(&m_poRecords->voData[i]);
    }
    m_poRecords->oScale = oScale;
}

// Tells the receiver which scale the points were already multiplied with, so that it can see
// whether they still fit its own; without records it is the default scale.
QVX_PointScale QVX_DisplayRecordCopy::oScaledWith() const
{
    return m_poRecords ? m_poRecords->oScale : QVX_PointScale();
}

// Lets a copy be passed where a plain vector of record pointers is expected. The records stay
// owned by the copy, so the pointer must not be used after the last copy is gone.
QVX_DisplayRecordCopy::operator std::vector<QVX_DisplayData*>*() const
{
    return m_poRecords ? &m_poRecords->vpoData : nullptr;
}

// The plot height is one less than the grid height because it serves as the index of the lowest
// pixel row: a grid of 2000 rows gives 1999, and valueToPixelY maps the lower area edge to row
// 1999 and the upper edge to row 0. The width remains a count of columns.
QVX_BaseDisplayThread::QVX_BaseDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                                             QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                             int32_t lLogLevel)
    : QVX_InterfaceDataThread(lThreadNumber, lLogLevel), m_lPlotHeight(lGridHeight - 1),
      m_lPlotWidth(lGridWidth), m_poSettings(poSettings), m_poRequest(poRequest)
{
    // The signals cross to the GUI thread queued.
    qRegisterMetaType<int32_t>("int32_t");
    qRegisterMetaType<uint64_t>("uint64_t");
    qRegisterMetaType<std::vector<QVX_DisplayData*>*>("std::vector<QVX_DisplayData*>*");
    qRegisterMetaType<QVX_DisplayRecordCopy>("QVX_DisplayRecordCopy");
    qRegisterMetaType<QVX_DisplaySettings*>("QVX_DisplaySettings*");
    qRegisterMetaType<QVX_DisplaySettings>("QVX_DisplaySettings");
    qRegisterMetaType<DISP_SETTING_TYPE>("DISP_SETTING_TYPE");
    // Entered as the last step of the constructor, when this class's own members and meta types
    // are set up; the destructor takes the worker out again as its first step.
    QVX_DisplayWorkersPause::vAddWorker(this);
}

QVX_BaseDisplayThread::~QVX_BaseDisplayThread()
{
    // Taken out of the list before anything is deleted, so that the list no longer holds this
    // worker while its signal infos and records go away.
    QVX_DisplayWorkersPause::vRemoveWorker(this);
    // The family's destructor has ended the thread.
    vTakeOver();
    // Signal infos and records are held as raw pointers and owned by the worker, so they have to
    // be deleted here by hand.
    vDeleteSignalInfos();
    for (QVX_DisplayData* po : m_voData)
        delete po;
}

// Gives the smallest and largest raw sample seen since the channel's last reset, in raw units. The
// caller has to convert them, as bObservedValueRangeY does through its function argument.
bool QVX_BaseDisplayThread::bGetObservedRawRange(const QVX_FileChannel* poChannel, double& rdMin,
                                                 double& rdMax) const
{
    return m_oRawRange.bGet(poChannel, rdMin, rdMax);
}

// The scaling of the first analog channel in the request stands for the display as a whole; null
// if there is no request, no channel or no scaling.
ChannelUnitScaling* QVX_BaseDisplayThread::poReferenceScaling(QVX_DataRequestSettings* poRequest)
{
    if (!poRequest || poRequest->dwGetNumAIChannels() == 0)
        return nullptr;
    QVX_Channel* po = poRequest->poGetAIChannel(0, true);
    return po ? po->poGetUnitScaling() : nullptr;
}

// Called when a channel's reduction starts, so that the range covers just the samples of the
// present pass. Channels that are not analog file channels keep no range and are passed over.
void QVX_BaseDisplayThread::resetObservedRange(QVX_FileChannel* poChannel)
{
    if (!poChannel || !poChannel->poGetFileAIChannel())
        return;
    m_oRawRange.vReset(poChannel);
}

// Widens the channel's range with one raw value. readChannelData calls it per sample,
// dwReducePoints just twice per block with the block's extremes.
void QVX_BaseDisplayThread::trackObservedRange(QVX_BaseSignalInfo* poInfo, double dRaw)
{
    if (!poInfo || !poInfo->poChannel || !poInfo->poChannel->poGetFileAIChannel())
        return;
    m_oRawRange.vObserve(poInfo->poChannel, dRaw);
}

int32_t QVX_BaseDisplayThread::getNumChannels()
{
    return static_cast<int32_t>(m_poRequest->dwGetNumAIChannels());
}

// pfShown decides what is listed: it may return the channel itself, another one in its place, or
// null to leave it out. It is also called with null when the request has no channel at an index,
// so it must accept null.
void QVX_BaseDisplayThread::vCollectAIChannels(std::vector<QVX_FileChannel*>& voChannels, ShownChannel pfShown,
                                               bool bLinked) const
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileChannel* po = nullptr;
        // Without bLinked the request is asked for the file channel directly; with it the listed
        // channel is fetched first and then asked for its own file channel.
        if (!bLinked) {
            po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        } else if (QVX_Channel* poListed = m_poRequest->poGetAIChannel(static_cast<int>(i), true)) {
            po = poListed->poGetFileAIChannel();
        }
        if (QVX_FileChannel* poShown = pfShown(po))
            voChannels.push_back(poShown);
    }
}

// Does the same for the channels of one storage, with indices counted within that storage. As
// above, pfShown may be handed null.
void QVX_BaseDisplayThread::vCollectStorageAIChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels,
                                                      ShownChannel pfShown) const
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumAIChannelsOfStorage(poStorage);
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileChannel* po = m_poRequest->poGetAIChannelOfStorage(poStorage, static_cast<int>(i));
        if (QVX_FileChannel* poShown = pfShown(po ? po->poGetFileAIChannel() : nullptr))
            voChannels.push_back(poShown);
    }
}

void QVX_BaseDisplayThread::vDeleteSignalInfos()
{
    for (QVX_BaseSignalInfo* po : m_voSignalInfos)
        delete po;
    m_voSignalInfos.clear();
}

// Takes effect at the next hand-over: doWork reads the scale just before it sends the records, so
// a change made while a pass is running still applies to the result of that pass.
void QVX_BaseDisplayThread::setHandOverScale(const QVX_PointScale& oScale)
{
    QVX_MutexLocker oLock(&m_oAreaMutex);
    m_oHandOverScale = oScale;
}

void QVX_BaseDisplayThread::setDisplaySettings(const QVX_DisplaySettings& oArea)
{
    QVX_MutexLocker oLock(&m_oAreaMutex);
    // The flag is set while doWork handles live data. An area that arrives then is parked in the
    // pending members and leaves the requested area untouched.
    if (m_bBusy) {
        m_oPendingArea = oArea;
        m_bPendingAreaSet = true;
        return;
    }
    // Taken over by the worker when its next pass starts, so a running
    // pass keeps one area throughout.
    m_oRequestedArea = oArea;
    m_bAreaRequested = true;
}

// The channel pointer doubles as the mark that a comment is waiting. Clearing it under the lock
// makes one request be taken once; text and positions stay behind for writeChannelComment, which
// fetches them itself.
QVX_FileChannel* QVX_BaseDisplayThread::poTakePendingComment()
{
    QVX_MutexLocker oLock(&m_oAreaMutex);
    QVX_FileChannel* po = m_poPendingCommentChannel;
    m_poPendingCommentChannel = nullptr;
    return po;
}

// Replaces the current area by a computed one for the types that ask for it; with other types the
// area taken over from the request stays as it is.
void QVX_BaseDisplayThread::vComputeAreaFor(DISP_SETTING_TYPE eType)
{
    if (eType == DISP_SETTING_STREAM_END)
        computeFullArea(true);
    if (eType == DISP_SETTING_FULL || eType == DISP_SETTING_BEST_FIT)
        computeFullArea(false);
    if (eType == DISP_SETTING_FULL_X)
        computeFullXRange();
}

// Prepares one storage for the pass: empties the two work lists that doWork fills for it and
// collects the storage's channels that are also in voPassed. Null means there is nothing to read
// here, either because the storage is missing or because none of its channels passed.
QVX_File* QVX_BaseDisplayThread::poPassedGroup(uint32_t dwGroup, const std::vector<QVX_FileChannel*>& voPassed,
                                               std::vector<QVX_FileChannel*>& voGroup)
{
    QVX_File* poStorage = m_poRequest->poGetFileStorage(static_cast<int>(dwGroup));
    if (!poStorage)
        return nullptr;
    m_voSingleChannels.clear();
    m_voMinMaxChannels.clear();
    voGroup.clear();
    collectStorageChannels(poStorage, voGroup);
    // remove_if keeps the relative order of the channels that stay, so voGroup remains in the
    // order in which collectStorageChannels listed them.
    voGroup.erase(std::remove_if(voGroup.begin(), voGroup.end(),
                                 [&voPassed](QVX_FileChannel* po) {
                                     return std::find(voPassed.begin(), voPassed.end(), po) == voPassed.end();
                                 }),
                  voGroup.end());
    return voGroup.empty() ? nullptr : poStorage;
}

// The index counts samples from the start of the block, not bytes and not file positions, so
// callers subtract the block start first. A format other than double or int32 is read as 16 bit.
// These integer types fit a double exactly, so no precision is lost.
double QVX_BaseDisplayThread::dRawSample(const void* pvData, int32_t lFormat, int64_t i)
{
    switch (lFormat) {
    case QVXE_SAMPLES_DOUBLE:
        return static_cast<const double*>(pvData)[i];
    case QVXE_SAMPLES_INT32:
        return static_cast<const int32_t*>(pvData)[i];
    default:
        return static_cast<const int16_t*>(pvData)[i];
    }
}

// Joins the observed ranges of the channels into the Y limits of the area. It returns false, with
// the area untouched, just when the request has no analog channel. fnValue has to rise with the
// raw value, because the raw minimum feeds the lower limit and the raw maximum the upper one.
bool QVX_BaseDisplayThread::bObservedValueRangeY(QVX_DisplaySettings& oArea,
                                                 const std::function<double(QVX_FileAIChannel*, double)>& fnValue)
{
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    if (n == 0)
        return false;
    double a = std::numeric_limits<double>::max();
    double b = std::numeric_limits<double>::lowest();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        double dRawMin = 0.0, dRawMax = 0.0;
        if (!po || !bGetObservedRawRange(po, dRawMin, dRawMax))
            continue;
        a = std::min(a, fnValue(po, dRawMin));
        b = std::max(b, fnValue(po, dRawMax));
    }
    // The start values are the largest and the lowest double, so b is still below a when no
    // channel had an observed range. The area then gets -1000 to 1000 instead of these extremes.
    if (b < a) {
        oArea.dYMin = -1000.0;
        oArea.dYMax = 1000.0;
    } else {
        oArea.dYMin = a;
        oArea.dYMax = b;
    }
    return true;
}

// Converting a double outside the int32 range, or a NaN, to int32_t is undefined in C++, so these
// cases are settled first. Inside the range the cast cuts towards zero: 3.9 gives 3 and -3.9 gives
// -3, which is why callers round or add 0.5 beforehand.
int32_t QVX_BaseDisplayThread::lSaturated(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (d <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

// Called at the start of a pass. Without a new request the current area stays, including any
// limits that the previous pass computed for itself.
void QVX_BaseDisplayThread::vTakeRequestedArea()
{
    QVX_MutexLocker oLock(&m_oAreaMutex);
    if (m_bAreaRequested) {
        m_oCurrentArea = m_oRequestedArea;
        m_bAreaRequested = false;
    }
}

// An old position of -1 marks a comment that is not being moved: writeChannelComment deletes an
// old entry just for positions from 0 on.
void QVX_BaseDisplayThread::setPendingComment(QVX_FileChannel* poChannel, int64_t llPos, const QString& sText)
{
    setPendingCommentMove(poChannel, -1, llPos, sText);
}

// The four members belong together and are written under one lock, so that the worker cannot take
// a channel with the text or position of another request. A second call before the worker has
// taken the first one replaces it.
void QVX_BaseDisplayThread::setPendingCommentMove(QVX_FileChannel* poChannel, int64_t llOldPos, int64_t llNewPos,
                                                  const QString& sText)
{
    QVX_MutexLocker oLock(&m_oAreaMutex);
    m_llPendingCommentOldPos = llOldPos;
    m_llPendingCommentPos = llNewPos;
    m_sPendingCommentText = sText;
    m_poPendingCommentChannel = poChannel;
}

// Turns an axis value into the nearest sample index: dStart is the value of the sample at
// llOffset. For value 12, start 10, step 0.5 and offset 100 the distance is 4 steps and the result
// 104. With bClip set and a count of 104 the same call returns -1, as the last index is 103.
int64_t QVX_BaseDisplayThread::getSamplePos(int64_t llCount, int64_t llOffset, bool bClip, double dValue,
                                            double dStart, double dStep)
{
    // A step of 0 would divide by zero, and a NaN or infinite distance has no index; both count as
    // not found.
    if (!(dStep != 0.0) || !std::isfinite(dValue - dStart))
        return -1;
    const double dIndex = std::round((dValue - dStart) / dStep);
    int64_t llIndex;
    // 9.0e18 lies just below the int64 limit of about 9.22e18. Halving the limit for values beyond
    // it leaves room for the offset added below and keeps the sign, so a caller without clipping
    // still sees on which side the value lies.
    if (dIndex >= 9.0e18)
        llIndex = std::numeric_limits<int64_t>::max() / 2;
    else if (dIndex <= -9.0e18)
        llIndex = std::numeric_limits<int64_t>::min() / 2;
    else
        llIndex = static_cast<int64_t>(dIndex);
    llIndex += std::max<int64_t>(llOffset, 0);
    // Without bClip the index may be negative or past the end, and the caller compares it with the
    // sample count itself.
    if (bClip && (llIndex < 0 || llIndex >= llCount))
        return -1;
    return llIndex;
}

// Finds the first (bFirst) or last sample of a channel with a segment list that lies in dFrom to
// dTo, or -1 if the window hits a gap or lies outside the data. pdwSegment is both hint and
// result: the search starts at that segment and stores the one it reached, so a caller stepping
// through ascending windows does not search from segment 0 each time.
int64_t QVX_BaseDisplayThread::findSampleRange(QVX_FileChannel* poChannel, bool bFirst, uint32_t* pdwSegment,
                                               double dFrom, double dTo) const
{
    if (!poChannel)
        return -1;
    const uint32_t dwFlags = mapModeCode(poChannel->dwGetFlags());
    const uint32_t dwNum = poChannel->dwGetNumSegments();
    const double dT = poChannel->dGetSamplePeriod(true);
    const int64_t llCount = poChannel->qwGetLen(true);
    if (dwNum == 0 || !(dT > 0.0))
        return -1;
    // A hint past the end, for instance after the list became shorter, is pulled back to the last
    // segment.
    uint32_t s = pdwSegment ? std::min(*pdwSegment, dwNum - 1) : 0;
    auto dStart = [&](uint32_t i) { return poChannel->dGetSegmentStartTimeForMode(i, dwFlags); };
    auto dEnd = [&](uint32_t i) { return poChannel->dGetSegmentEndTimeForMode(i, dwFlags); };
    int64_t llIndex;
    if (bFirst) {
        // Passes over the segments that end before the window. The walk goes forwards only, so a
        // hint that lies behind the wanted segment would miss it.
        while (s < dwNum && dEnd(s) < dFrom)
            ++s;
        if (s >= dwNum)
            return -1;
        // Stored before the gap test below, so that the next window starts from here even if this
        // one finds nothing.
        if (pdwSegment)
            *pdwSegment = s;
        // The segment found begins after the window ends: the window lies in the gap before it.
        if (dTo < dStart(s))
            return -1;
        // A window that starts inside the segment moves the index by whole periods. With segment
        // start 1000 at time 50 and a period of 0.5, dFrom 53 gives 1000 + 6 = 1006; a window
        // starting before the segment gives 1000.
        llIndex = poChannel->qwGetSegmentStart(s);
        if (dFrom > dStart(s))
            llIndex += static_cast<int64_t>((dFrom - dStart(s)) / dT);
    } else {
        // Goes on while the next segment starts at or before the end of the window, which leads to
        // the last segment that can hold a sample of it.
        while (s + 1 < dwNum && !(dTo < dStart(s + 1)))
            ++s;
        if (s + 1 >= dwNum && !(dTo < dStart(s))) {
            // The walk reached the last segment.
        } else if (dTo < dStart(s)) {
            // The window ends before the segment the search started in. The segment before that
            // one is tried, and in front of segment 0 there is none.
            if (s == 0)
                return -1;
            --s;
        }
        if (pdwSegment)
            *pdwSegment = s;
        // The segment ended before the window begins: the window lies in the gap behind it.
        if (dEnd(s) < dFrom)
            return -1;
        // The time is capped at the segment's end, so that a window reaching into the gap does not
        // lead to an index belonging to the next segment. From start 1000 at time 50 with end 100
        // and period 0.5, dTo 120 gives 1000 + 100 = 1100.
        llIndex = poChannel->qwGetSegmentStart(s) +
                  static_cast<int64_t>((std::min(dTo, dEnd(s)) - dStart(s)) / dT);
    }
    // A position at or past the channel's length counts as not found; calcTotalSamples and
    // dwReducePoints then use the last sample instead.
    if (llIndex >= llCount)
        return -1;
    return llIndex;
}

// The percentage by which the progress has to grow before it is reported again. Long passes get
// finer steps so that the display keeps moving: below 2^27 samples (134217728) it is 1 percent,
// while at 2^33 samples a step of 0.01 percent is still about 860000 samples.
double QVX_BaseDisplayThread::progressStep(int64_t llTotal)
{
    return llTotal < (int64_t(1) << 27)   ? 1.0
           : llTotal < (int64_t(1) << 33) ? 0.1
           : llTotal < (int64_t(1) << 37) ? 0.01
                                          : 0.001;
}

// While timestamps are ignored, the codes 32, 64 and 4 are exchanged for 1, 128 and 2, for which
// bHasSegmentList is false, so the samples are laid out evenly in time. The flags in the upper
// half are kept: 0x20000020 becomes 0x20000001. Code read from a channel has to pass through here
// before it is compared, or the steps of a pass would disagree about the mode.
uint32_t QVX_BaseDisplayThread::mapModeCode(uint32_t dwFlags) const
{
    if (!m_bIgnoreTimestamps)
        return dwFlags;
    uint32_t dwNew;
    switch (dwCode(dwFlags)) {
    case 32: dwNew = 1; break;
    case 64: dwNew = 128; break;
    case 4: dwNew = 2; break;
    default: return dwFlags;
    }
    return (dwFlags & 0xFFFF0000u) | dwNew;
}

bool QVX_BaseDisplayThread::bIsDataFinal(const QVX_FileChannel* poChannel)
{
    // The channel model has no final flag: a channel's data count as final,
    // so a channel without valid data is waited for, unless they can come
    // only with a later run (a result its job left without data, as before
    // the first acquisition). Such a channel is left out of the pass, its
    // area and its storage groups, and the display stays ready for that run.
    return !bIsGivenUpResult(poChannel);
}

// Polls every 100 ms until the channel has valid data. The given-up test is inside the loop
// because a channel can turn into such a result while it is being waited for, for example when its
// job ends without data.
QVX_BaseDisplayThread::DataWait QVX_BaseDisplayThread::eAwaitData(const QVX_FileChannel* poChannel)
{
    while (!poChannel->bIsDataValid()) {
        if (bIsGivenUpResult(poChannel))
            return DataWait::GivenUp;
        if (m_bAbort || bIsAbortRequested()) {
            // doWork returns at once on Cancelled and does not reach its own signal, so the
            // waiting state has to be ended here.
            Q_EMIT sigWaitingForChannels(false);
            // The abort has been served; left set, it would cancel the next request too.
            m_bAbort = false;
            return DataWait::Cancelled;
        }
        QThread::msleep(100);
    }
    return DataWait::Valid;
}

// True for a result that can get data only through a later run. Channels that are not results, or
// have no producing job, are not given up, so the pass waits for them.
bool QVX_BaseDisplayThread::bIsGivenUpResult(const QVX_FileChannel* poChannel)
{
    if (!poChannel->bIsResult() || !poChannel->poGetProducingJob())
        return false;
    if (!poChannel->bIsDataExpected())
        return true;
    // An average that is collecting its records again (a new start reset
    // it) is written only after runs still to come, and each of those runs
    // waits for this display: waiting for it here would hold them for good.
    const auto* poAv = dynamic_cast<const QVX_AvFileAIChannel*>(poChannel);
    return poAv && poAv->dwGetAveragesDone() < poAv->dwGetNumAverages();
}

// Gives the channel as an average with at least one finished round, or null. doWork uses it to
// keep an average that is still collecting but already has something to show.
QVX_FileChannel* QVX_BaseDisplayThread::poFirstAverage(QVX_FileChannel* poChannel)
{
    QVX_AvFileAIChannel* poAv = poChannel ? poChannel->poGetAvFileAIChannel() : nullptr;
    if (poAv && poAv->dwGetAveragesDone() > 0)
        return poAv;
    return nullptr;
}

// Tells whether the samples' times come from a list of segments with their own start times instead
// of one even time line. Code 64 counts just for the fast part, since the slow ABA part runs
// evenly. Pass mapped flags, otherwise ignored timestamps still take effect.
bool QVX_BaseDisplayThread::bHasSegmentList(const QVX_FileChannel* poChannel, uint32_t dwFlags) const
{
    const uint32_t c = dwCode(dwFlags);
    return c == 4 || c == 32 || c == 1024 || (c == 64 && !poChannel->bIsSlowABAPart());
}

// Computes the time of the trigger sample, from which the other samples are counted. If the
// trigger position is 0 and there are fewer samples than the post trigger asks for, the data begin
// after the trigger: with 1500 post-trigger samples, 1000 stored and a period of 0.5 the delay is
// 250.
double QVX_BaseDisplayThread::dTriggerTime(const QVX_BaseSignalInfo& o, double dXOffset, bool bFull)
{
    const double dT = o.dSamplePeriod;
    double dO;
    if (bFull)
        dO = dXOffset + ((o.llTrigPos == 0 && o.llSamples < o.llPostTrigger)
                             ? static_cast<double>(o.llPostTrigger - o.llSamples) * dT
                             : 0.0);
    else
        dO = (o.llTrigPos == 0 && o.llSamples < o.llPostTrigger)
                 ? static_cast<double>(o.llPostTrigger - o.llSamples) * dT
                 : dXOffset;
    double dN = static_cast<double>(o.llStartOffset) * dT + dO;
    // For the non-full case a negative sample offset is left out here; vChannelExtent adds it
    // itself where it needs it.
    if (bFull || o.llSampleOffset > 0)
        dN += static_cast<double>(o.llSampleOffset) * dT;
    return dN;
}

// Gives the time span that a channel covers. With a segment list it runs from the first segment's
// start to the last one's end, gaps included. Otherwise it is laid around the trigger: trigger
// time 0, trigger position 200, 1000 samples and a period of 0.5 give -100 to 400.
void QVX_BaseDisplayThread::vChannelExtent(QVX_FileChannel* poChannel, bool bFull, double& rdStart,
                                           double& rdEnd) const
{
    const uint32_t dwFlags = mapModeCode(poChannel->dwGetFlags());
    if (bHasSegmentList(poChannel, dwFlags)) {
        const uint32_t n = poChannel->dwGetNumSegments();
        rdStart = poChannel->dGetSegmentStartTimeForMode(0, dwFlags);
        // Without segments the end is set to the start, so the span is empty rather than
        // undefined.
        rdEnd = n ? poChannel->dGetSegmentEndTimeForMode(n - 1, dwFlags) : rdStart;
        return;
    }
    QVX_BaseSignalInfo o(poChannel);
    double dN = dTriggerTime(o, poChannel->dGetXOffset(), bFull);
    // Adds the part that dTriggerTime leaves out in this case, so that the extent contains the
    // sample offset whatever its sign.
    if (!bFull && o.llSampleOffset <= 0)
        dN += static_cast<double>(o.llSampleOffset) * o.dSamplePeriod;
    rdStart = dN - static_cast<double>(o.llTrigPos) * o.dSamplePeriod;
    rdEnd = dN + static_cast<double>(o.llSamples - o.llTrigPos) * o.dSamplePeriod;
}

// Without settings the factor is 1. As any position modulo 1 is 0, bInterpolated then marks no
// sample.
int32_t QVX_BaseDisplayThread::lInterpolationFactor() const
{
    return m_poSettings ? m_poSettings->lGetInterpolationFactor() : 1;
}

// The worker's own read length comes first, then the file's block size, and 65536 samples if
// neither is known.
int64_t QVX_BaseDisplayThread::llBlockLength(QVX_File* poFile)
{
    if (dwGetReadLength() > 0)
        return dwGetReadLength();
    return poFile && poFile->dwGetMaxBlockSize() ? poFile->dwGetMaxBlockSize() : 0x10000;
}

// Reads the block that begins at llPos and makes it the one block held by the worker. The previous
// block is freed first, so sample pointers taken from it are invalid after this call and have to
// be fetched again from roGetResult. The outputs are written just on success.
uint32_t QVX_BaseDisplayThread::dwReadBlock(QVX_File* poFile, int64_t llPos, bool bABA, int64_t* pllStart,
                                            int64_t* pllLen)
{
    uint32_t dwErr = dwFreeBlock();
    if (dwErr)
        return dwErr;
    dwErr = bABA ? readABABlock(poFile, static_cast<uint64_t>(llPos)) : readDataBlock(poFile, static_cast<uint64_t>(llPos));
    if (dwErr)
        return dwErr;
    // Noted after the read has succeeded, so that dwFreeBlock does not release a block that was
    // not handed out.
    m_poHeldFile = poFile;
    if (poFile->dwGetMaxBlockSize() == 0) {
        // A file opened by the read itself: its block length comes with
        // the file information.
        ST_QVXE_FILEINFO oInfo;
        if (readFileInfo(poFile, &oInfo) == 0)
            poFile->vSetFileInfo(oInfo);
    }
    // An interpolated read has its own length; otherwise the file's.
    int64_t llLen = (!bABA && dwGetReadLength() == kInterpolatedReadLength) ? kInterpolatedReadLength
                                                                           : poFile->dwGetMaxBlockSize();
    // The length must be above 0: the callers' loops move on by it, and with 0 they would read the
    // same position for ever.
    if (llLen <= 0)
        llLen = 0x10000;
    // The engine hands out the block length from the asked position on.
    *pllLen = llLen;
    *pllStart = llPos;
    return 0;
}

// Can be called at any time; without a held block it does nothing. The file is forgotten before
// the engine call, so a release that fails is reported once and not tried again.
uint32_t QVX_BaseDisplayThread::dwFreeBlock()
{
    if (!m_poHeldFile)
        return 0;
    QVX_File* poFile = m_poHeldFile;
    m_poHeldFile = nullptr;
    return freeCurrentBlock(poFile, false);
}

uint32_t QVX_BaseDisplayThread::dwFreeHeldBlocks()
{
    return dwFreeBlock();
}

// The engine may be in use by other threads, so the call runs under the lock that the settings
// provide. The unique_lock starts empty, takes the mutex if there is one, and releases it on
// return.
uint32_t QVX_BaseDisplayThread::dwReadCardStatus(uint32_t dwDevice, uint32_t* padwStatus, uint32_t dwBytes)
{
    std::mutex* poCallLock = m_poSettings ? m_poSettings->poGetEngineCallLock() : nullptr;
    std::unique_lock<std::mutex> oCall;
    if (poCallLock)
        oCall = std::unique_lock<std::mutex>(*poCallLock);
    return QVXHW_GetInfo(poGetEngine(), dwDevice, QVXE_SID_STATUS, 0, padwStatus, dwBytes);
}

// A process-wide hook, unset by default, that doWork calls for each storage between the wait for
// its file and the first read. It is atomic because workers read it on their own threads.
std::atomic<QVX_BaseDisplayThread::BeforeStorageRead> QVX_BaseDisplayThread::s_pfnBeforeStorageRead{nullptr};

// Asks for the file's status every 10 ms until it is above 99999. The first query comes before the
// abort test, so a file that is ready is accepted even if an abort is pending. An error from the
// query ends the wait.
uint32_t QVX_BaseDisplayThread::dwWaitForFile(QVX_File* poFile)
{
    for (;;) {
        uint32_t dwStatus = 0;
        const uint32_t dwErr = readFileStatus(poFile, &dwStatus, false, false);
        if (dwErr)
            return dwErr;
        if (dwStatus > 99999)
            return 0;
        if (m_bAbort || bIsAbortRequested()) {
            m_bAbort = false;
            return kErrUserCancel;
        }
        QThread::msleep(10);
    }
}

// Runs one pass on the worker thread: takes over the area, waits for the channels, lays out and
// reads the samples storage by storage, and sends copies of the records to the display. Returns 0,
// kErrUserCancel after a cancelled wait, or the first error met. An error stops the remaining
// storages.
uint32_t QVX_BaseDisplayThread::doWork()
{
    stopWork();
    vTakeRequestedArea();
    // Loaded into a local once, because the atomic can be changed by a new request while this pass
    // is still computing.
    const DISP_SETTING_TYPE eType = static_cast<DISP_SETTING_TYPE>(m_eDisplaySettingType.load());

    // 1. Live data.
    if (m_poRequest->bIsDeviceChannelView()) {
        // From here until the flag is cleared, setDisplaySettings parks new areas instead of
        // placing them as a request.
        m_bBusy = true;
        const bool bInterpolation = bGetInterpolation();
        // Live work runs without interpolation. The previous setting is put back whether or not
        // the work succeeds.
        vSetInterpolation(false);
        uint32_t dwResult = doDeviceChannelWork();
        vSetInterpolation(bInterpolation);
        const uint32_t dwFree = dwFreeHeldBlocks();
        // An error of the work itself is more telling than one from releasing the block, so the
        // latter is reported just when the work went well.
        if (!dwResult)
            dwResult = dwFree;
        m_bBusy = false;
        return dwResult;
    }

    // 2. Pending comment.
    if (QVX_FileChannel* poComment = poTakePendingComment())
        return writeChannelComment(poComment);

    // 3. Channels.
    std::vector<QVX_FileChannel*> voChannels;
    // Which channels are listed is decided by collectChannels; the list is a local copy that
    // shrinks below as channels drop out.
    collectChannels(voChannels);
    // With nothing to show the pass ends here without sending records.
    if (voChannels.empty())
        return dwFreeHeldBlocks();
    // The index moves on just when a channel is kept. After an erase the following channel has
    // slid into place i and is looked at next.
    for (size_t i = 0; i < voChannels.size();) {
        Q_EMIT sigWaitingForChannels(true);
        QVX_FileChannel* po = voChannels[i];
        if (bIsDataFinal(po)) {
            const DataWait eWait = eAwaitData(po);
            if (eWait == DataWait::Cancelled)
                return kErrUserCancel;
            // The channel turned out to get its data only from a later run, so the pass goes on
            // without it instead of blocking.
            if (eWait == DataWait::GivenUp)
                voChannels.erase(voChannels.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        } else if (poFirstAverage(po)) {
            // Reached for a channel whose result is given up for now but which holds at least one
            // finished average: that intermediate state is shown.
            ++i;
        } else {
            voChannels.erase(voChannels.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    Q_EMIT sigWaitingForChannels(false);

    // 4. Records.
    m_lChannelCount = static_cast<int32_t>(voChannels.size());
    try {
        // Records from earlier passes are reset and reused, new ones are made just for additional
        // channels. Surplus records are not removed here; step 8 empties them.
        for (int32_t i = 0; i < m_lChannelCount; ++i) {
            if (static_cast<size_t>(i) < m_voData.size())
                m_voData[static_cast<size_t>(i)]->reset();
            else
                m_voData.push_back(new QVX_DisplayData(static_cast<uint32_t>(m_lPlotWidth), -1));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory ends the pass with an error code instead of an exception leaving
        // the worker. Records already in the list stay there for the next pass.
        m_bAbort = false;
        dwFreeHeldBlocks();
        return kErrNoMemory;
    }

    // 5.
    Q_EMIT sigSetProgress(0.0);
    m_bSetupApplied = false;

    // 6. Area by type.
    vComputeAreaFor(eType);
    // Has to follow the creation of the records, since it writes each channel's offset into them,
    // and to follow the area computation, since it replaces the Y limits.
    if (m_bStackedChannels)
        stackChannelOffsets();
    // Comes after the area is settled, because just the samples inside it count towards the
    // progress.
    calcTotalSamples();

    // 7. Storage groups.
    uint32_t dwResult = 0;
    int32_t lIndex = 0;
    const double dSpan = m_oCurrentArea.dXMax - m_oCurrentArea.dXMin;
    // The time covered by one pixel column, compared below with each channel's sample period to
    // choose between single samples and minimum/maximum columns.
    const double dColumn = m_lPlotWidth > 0 ? dSpan / m_lPlotWidth : 0.0;
    for (uint32_t g = 0; g < m_poRequest->dwGetNumStorages() && !dwResult; ++g) {
        // Only the channels that passed the wait above, which also keeps
        // the records to the count made above.
        std::vector<QVX_FileChannel*> voGroup;
        QVX_File* poFile = poPassedGroup(g, voChannels, voGroup);
        if (!poFile)
            continue;
        // Held until the end of this round of the loop, so the data of the storage cannot be
        // rewritten by others that respect the lock while its channels are read.
        QWriteLocker oLock(&poFile->roGetDataLock());
        // A job about to write its results anew takes them from their data
        // before it waits for this lock and closes their file: one that
        // did so since the look above is left out of the pass (the job
        // announces its next results).
        voGroup.erase(std::remove_if(voGroup.begin(), voGroup.end(),
                                     [](QVX_FileChannel* po) { return po->bIsBeingRewritten(); }),
                      voGroup.end());
        if (voGroup.empty())
            continue;
        // Open state and number of openings are noted under the lock. The test at the end of the
        // round uses them to tell a file that its owner closed or reopened meanwhile from a real
        // handle error.
        const bool bOpenAtLock = poFile->bIsOpen();
        const uint32_t dwOpening = poFile->dwGetOpenings();
        // A running index of its own, as lIndex is moved on by the reading methods. It is used for
        // sizing records when all samples are wanted; then the channels are all single ones and
        // are read in this same order.
        int32_t lRecord = lIndex;
        for (QVX_FileChannel* po : voGroup) {
            QVX_BaseSignalInfo o(po);
            o.dwModeFlags = mapModeCode(o.dwModeFlags);
            if (m_bAllSamples) {
                // In this mode the plot width does not limit the points: the record is given room
                // for one point per sample, and a negative count is treated as 0.
                m_voSingleChannels.push_back(po);
                if (static_cast<size_t>(lRecord) < m_voData.size())
                    m_voData[static_cast<size_t>(lRecord)]->resizePoints(static_cast<uint32_t>(std::max<int64_t>(o.llSamples, 0)));
            } else if (dColumn <= o.dSamplePeriod) {
                // A column no wider than a sample period holds at most about one sample, so each
                // sample becomes a point of its own. A span of 1000 on 2000 columns gives 0.5 per
                // column: a period of 0.5 or 2 comes here, while a period of 0.1 goes to the
                // minimum/maximum reduction.
                int64_t a, b;
                if (bHasSegmentList(po, o.dwModeFlags)) {
                    a = findSampleRange(po, true, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
                    b = findSampleRange(po, false, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
                } else {
                    const double dN = dTriggerTime(o, po->dGetXOffset(), false);
                    // Asked for without clipping, because the next test needs to know on which
                    // side of the data the window's ends lie.
                    a = getSamplePos(o.llSamples, o.llTrigPos, false, m_oCurrentArea.dXMin, dN, o.dSamplePeriod);
                    b = getSamplePos(o.llSamples, o.llTrigPos, false, m_oCurrentArea.dXMax, dN, o.dSamplePeriod);
                }
                // Leaves out a channel that the window misses: both ends negative means the window
                // lies before the data, both at or past the sample count means it lies behind.
                if (!(a < 0 && b < 0) && (a < o.llSamples || b < o.llSamples))
                    m_voSingleChannels.push_back(po);
            } else {
                m_voMinMaxChannels.push_back(po);
            }
            ++lRecord;
        }
        // The storage may still be in the making; its samples are read once the file reports that
        // it is ready.
        dwResult = dwWaitForFile(poFile);
        if (!dwResult) {
            // The atomic is loaded into a local, so the pointer that was tested is the one that is
            // called even if the hook is unset in between.
            if (const BeforeStorageRead pfnHook = s_pfnBeforeStorageRead.load())
                pfnHook(poFile);
            // Single channels take their records first and computePoints continues behind them, so
            // lIndex has to pass through both calls in this order.
            dwResult = readChannelData(&lIndex);
        }
        if (!dwResult)
            dwResult = computePoints(&lIndex, poFile);
        // Closed by its owner under the pass after all (a job that waited
        // for it no longer): its channels are being written anew, and
        // their owner brings the next request; nothing to report.
        if (dwResult == kErrInvalidFileHandle &&
            ((bOpenAtLock && poFile->bIsClosedByOwner()) || poFile->dwGetOpenings() != dwOpening))
            dwResult = kErrUserCancel;
    }

    // 8.
    for (size_t i = static_cast<size_t>(std::max(lIndex, 0)); i < m_voData.size(); ++i) {
        // These records were not filled in this pass and may still count points of an earlier one
        // with more channels; with counts of 0 there is nothing to draw from them.
        m_voData[i]->setNrOfPoints(0);
        m_voData[i]->setNrOfTSPoints(0);
        m_voData[i]->setNrOfComments(0);
    }

    // 9.
    const int iFit = eType & ~DISP_SETTING_PRESET;
    // Fitting Y needs the observed ranges, which are complete just after the storages have been
    // read; the pixel rows are therefore computed a second time.
    if (!dwResult && (eType == DISP_SETTING_BEST_FIT || iFit == DISP_SETTING_BEST_FIT_Y))
        rescaleY();

    // 10.
    Q_EMIT sigResetProgressBar();
    // After an error, an abort or a request to exit neither area nor records are sent, so a
    // half-finished result does not reach the display.
    if (!dwResult && !m_bAbort && !bIsExitRequested()) {
        // The area goes out ahead of the records that were laid out for it.
        vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(m_oCurrentArea, eType); });
        QVX_PointScale oScale;
        {
            // The lock covers just the copying of the scale. Holding it while the points are
            // copied would make a caller of setDisplaySettings wait for that long.
            QVX_MutexLocker oLock(&m_oAreaMutex);
            oScale = m_oHandOverScale;
        }
        // A copy of the records is sent, because the worker resets and refills its own ones in the
        // next pass while the receiver may still be drawing.
        vEmitQueued(this, [&] { Q_EMIT sigSetData(m_lChannelCount, QVX_DisplayRecordCopy(&m_voData, oScale)); });
    }
    Q_EMIT sigSetProgress(100.0);
    const uint32_t dwFree = dwFreeHeldBlocks();
    if (!dwResult)
        dwResult = dwFree;
    // An abort ends with this pass; the next request starts afresh.
    m_bAbort = false;
    return dwResult;
}

// Recomputes the pixel rows from the values stored in the records, without reading any samples
// again. If getFullAreaY cannot give a range, the rows of the first computation stay.
void QVX_BaseDisplayThread::rescaleY()
{
    if (!getFullAreaY(m_oCurrentArea))
        return;
    for (QVX_DisplayData* po : m_voData) {
        const uint32_t n = po->getNrOfPoints();
        // The channel is looked up by the id in the record, since the records follow the order of
        // reading and not that of the request. It may be missing; valueToPixelY is then given
        // null, which an override has to cope with.
        QVX_Channel* poFound = m_poRequest->poFindChannel(static_cast<int32_t>(po->getChannelId()));
        QVX_FileChannel* poChannel = poFound ? poFound->poGetFileChannel() : nullptr;
        for (uint32_t i = 0; i < n; ++i) {
            // Single-sample records carry one value per point, reduced ones a minimum and a
            // maximum. The reference positions are set along with the positions so that the two
            // agree.
            if (po->hasSingleValues()) {
                const int32_t y = valueToPixelY(m_lPlotHeight, poChannel, po->getValue(i));
                po->setPosY(i, y);
                po->setRefPosY(i, y);
            } else {
                const int32_t y0 = valueToPixelY(m_lPlotHeight, poChannel, po->getValueMin(i));
                const int32_t y1 = valueToPixelY(m_lPlotHeight, poChannel, po->getValueMax(i));
                po->setPosYMin(i, y0);
                po->setRefPosYMin(i, y0);
                po->setPosYMax(i, y1);
                po->setRefPosYMax(i, y1);
            }
        }
    }
}

// Adds up the samples inside the area as the 100 percent of the progress. A channel counts last
// minus first index, which matches how dwReducePoints adds up its columns, where neighbours share
// their boundary sample.
void QVX_BaseDisplayThread::calcTotalSamples()
{
    m_llTotalSamples = 0;
    m_llSamplesDone = 0;
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    bool bSegments = false;
    for (QVX_FileChannel* po : voChannels) {
        double a, b;
        vChannelExtent(po, false, a, b);
        // A channel whose span does not touch the area contributes nothing, as dwReducePoints
        // leaves it out by the same comparison.
        if (b < m_oCurrentArea.dXMin || a > m_oCurrentArea.dXMax)
            continue;
        QVX_BaseSignalInfo o(po);
        o.dwModeFlags = mapModeCode(o.dwModeFlags);
        int64_t llFirst, llLast;
        if (bHasSegmentList(po, o.dwModeFlags)) {
            bSegments = true;
            llFirst = findSampleRange(po, true, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
            llLast = findSampleRange(po, false, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
        } else {
            const double dN = dTriggerTime(o, po->dGetXOffset(), false);
            llFirst = getSamplePos(o.llSamples, o.llTrigPos, true, m_oCurrentArea.dXMin, dN, o.dSamplePeriod);
            llLast = getSamplePos(o.llSamples, o.llTrigPos, true, m_oCurrentArea.dXMax, dN, o.dSamplePeriod);
        }
        // Not found at the left means that the window starts before the data, so counting begins
        // at sample 0; not found at the right means it ends behind them, so counting goes up to
        // the last sample. A window wider than the data thus counts the whole channel.
        if (llFirst < 0)
            llFirst = 0;
        if (llLast < 0)
            llLast = o.llSamples - 1;
        if (llLast > llFirst)
            m_llTotalSamples += llLast - llFirst;
    }
    if (bSegments)
        m_poRequest->lRefreshChannels();
}

// Sets the current area to the union of the channels' time spans and value ranges, rounded in Y.
// Without channels the area is left alone. bLimit additionally shortens a long recording, as
// wanted at the end of a stream.
void QVX_BaseDisplayThread::computeFullArea(bool bLimit)
{
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    if (voChannels.empty())
        return;
    const int eType = m_eDisplaySettingType;
    bool bFirst = true;
    double dXMin = 0, dXMax = 0, dYMin = 0, dYMax = 0;
    for (QVX_FileChannel* po : voChannels) {
        double a, b;
        const uint32_t dwFlags = mapModeCode(po->dwGetFlags());
        // In this mode the axis is laid out from the sample count and begins one step above 0: a
        // period of 2 and 1000 samples give 2 to 2002. For the full type, a channel with a unit
        // scaling starts at 1 in its own X unit instead.
        if (m_bAllSamples && !bHasSegmentList(po, dwFlags)) {
            const double dT = po->dGetSamplePeriod(true);
            a = dT;
            ChannelUnitScaling* poScaling = po->poGetUnitScaling();
            if (eType == DISP_SETTING_FULL && poScaling)
                a = poScaling->dFromCustomUnitX(1.0);
            b = a + static_cast<double>(po->qwGetLen(true)) * dT;
        } else {
            vChannelExtent(po, true, a, b);
        }
        // The user offset is kept in thousandths of the range's unit: an offset of 500000 moves a
        // range of -1000 to 1000 to -500 to 1500.
        const double dOffset = po->lGetUserOffset() / 1000.0;
        const double y0 = po->lGetRangeMin() + dOffset;
        const double y1 = po->lGetRangeMax() + dOffset;
        // The first channel sets the limits outright. Joining it with the initial zeros would
        // force 0 into the area even when the data lie elsewhere.
        if (bFirst) {
            dXMin = a, dXMax = b, dYMin = y0, dYMax = y1;
            bFirst = false;
        } else {
            dXMin = std::min(dXMin, a);
            dXMax = std::max(dXMax, b);
            dYMin = std::min(dYMin, y0);
            dYMax = std::max(dYMax, y1);
        }
    }
    m_oCurrentArea.dXMin = dXMin;
    m_oCurrentArea.dXMax = dXMax;
    m_oCurrentArea.dYMin = dYMin;
    m_oCurrentArea.dYMax = dYMax;
    ChannelUnitScaling* poScaling = voChannels.front()->poGetUnitScaling();
    // The first channel's unit decides for the whole area how the Y limits are rounded; without a
    // valid unit the plain rounding is used.
    if (poScaling && poScaling->bUnitValid)
        m_oCurrentArea.roundAreaYInUnit(*poScaling);
    else
        m_oCurrentArea.roundAreaY();
    if (bLimit)
        limitStreamEndRange();
}

// Fits the time axis alone: the Y limits of the current area stay as they are. As above, the first
// channel overwrites the old limits so that they do not widen the union.
void QVX_BaseDisplayThread::computeFullXRange()
{
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    bool bFirst = true;
    for (QVX_FileChannel* po : voChannels) {
        double a, b;
        if (m_bAllSamples && !bHasSegmentList(po, mapModeCode(po->dwGetFlags()))) {
            a = po->dGetSamplePeriod(true);
            b = a + static_cast<double>(po->qwGetLen(true)) * po->dGetSamplePeriod(true);
        } else {
            vChannelExtent(po, true, a, b);
        }
        if (bFirst) {
            m_oCurrentArea.dXMin = a;
            m_oCurrentArea.dXMax = b;
            bFirst = false;
        } else {
            m_oCurrentArea.dXMin = std::min(m_oCurrentArea.dXMin, a);
            m_oCurrentArea.dXMax = std::max(m_oCurrentArea.dXMax, b);
        }
    }
}

// Shortens the area when some channel has more than 10 million samples, so that it covers 10
// million samples of the fastest channel from the left edge on. Times are in microseconds: at a
// rate of 20000000 per second one sample takes 0.05, and the area becomes 500000 wide. Without a
// positive rate nothing is changed.
void QVX_BaseDisplayThread::limitStreamEndRange()
{
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    bool bLong = false;
    double dRate = 0.0;
    for (QVX_FileChannel* po : voChannels) {
        if (po->qwGetLen(true) >= 10000001)
            bLong = true;
        dRate = std::max(dRate, po->dGetSampleRate(true));
    }
    if (bLong && dRate > 0.0)
        m_oCurrentArea.dXMax = m_oCurrentArea.dXMin + 10000000.0 * (1000000.0 / dRate);
}

// Places the channels' ranges on top of each other, with the last channel at the bottom, and
// widens the Y area to hold the stack. Two channels of -1000 to 1000 without user offset start at
// -1000: the last one gets offset 0, the first one offset 2000, and the area runs from -1000 to
// 3000 before rounding.
void QVX_BaseDisplayThread::stackChannelOffsets()
{
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    if (voChannels.empty())
        return;
    QVX_FileChannel* poLast = voChannels.back();
    const int32_t lBottom = static_cast<int32_t>(poLast->lGetUserOffset() / 1000.0 + poLast->lGetRangeMin());
    int32_t lSum = lBottom;
    // Counts down from the last channel. The test comes before the decrement, so the unsigned
    // index stops at 0 without wrapping round.
    for (size_t i = voChannels.size(); i-- > 0;) {
        QVX_FileChannel* po = voChannels[i];
        lSum += po->lGetRangeMax() - po->lGetRangeMin();
        // The area still takes in a channel that has no record; there is just no place to store
        // its offset.
        if (i < m_voData.size()) {
            m_voData[i]->setYOffsetValid(true);
            // lSum is now the top of this channel's slot, and the offset is the distance from the
            // channel's own upper limit, user offset included, up to it.
            m_voData[i]->setYOffset(static_cast<int32_t>(lSum - (po->lGetUserOffset() / 1000.0 + po->lGetRangeMax())));
        }
    }
    m_oCurrentArea.dYMin = lBottom;
    m_oCurrentArea.dYMax = lSum;
    m_oCurrentArea.roundAreaY();
}

// Carries out the comment request that doWork took, in a pass of its own without any drawing. An
// empty text means that the comment at the position is to be deleted.
uint32_t QVX_BaseDisplayThread::writeChannelComment(QVX_FileChannel* poChannel)
{
    QString sText;
    int64_t llPos, llOld;
    {
        // The values are copied under the lock and used after it is released, so that the slow
        // file access does not hold up callers that set a new area or comment.
        QVX_MutexLocker oLock(&m_oAreaMutex);
        sText = m_sPendingCommentText;
        llPos = m_llPendingCommentPos;
        llOld = m_llPendingCommentOldPos;
    }
    QVX_File* poFile = poChannel->poGetFile();
    if (!poFile)
        return 0;
    // The comment calls take a file and a position but no channel; the selection made here says
    // whose comment is meant, so an earlier selection has to be cleared first.
    clearChannelSelection();
    if (poChannel->dwGetType() == QVX_Channel::kTypeFileDI)
        selectDigitalChannel(poChannel->lGetIndexInFile());
    else
        selectAnalogChannel(poChannel->lGetIndexInFile());
    if (sText.isEmpty())
        return deleteComment(poFile, static_cast<uint64_t>(llPos));
    // A moved comment is written at its new place even when the file cannot
    // drop the old entry: the text is never lost, and the delete's error is
    // told.
    const uint32_t dwDelete = llOld >= 0 && llOld != llPos ? deleteComment(poFile, static_cast<uint64_t>(llOld)) : 0;
    // The stream form of native files adds a second entry at a place that
    // has one: the place's old text (an edit in place, or the target of a
    // merge, whose text is in the new one) goes first, so that the file
    // holds one comment there, as the channel does. Its answer is not the
    // pass's: mostly there is nothing at the place, and a file that cannot
    // drop it keeps two entries, of which readers take the newer.
    deleteComment(poFile, static_cast<uint64_t>(llPos));
    const uint32_t dwWrite = writeComment(poFile, static_cast<uint64_t>(llPos), sText);
    // A failed write is reported first, as it is the text that matters; otherwise the result is
    // that of deleting the old entry.
    return dwWrite ? dwWrite : dwDelete;
}

// Fills the channel's segment list from the timestamps in its file. Code 4 has segments of varying
// length described by pairs of stamps, codes 32 and 64 have segments of equal size with one stamp
// each. The method returns 0 in each case: a read error just ends the loop, and the segments
// gathered until then are set.
uint32_t QVX_BaseDisplayThread::readSegmentTimestamps(QVX_FileChannel* poChannel)
{
    QVX_File* poFile = poChannel ? poChannel->poGetFile() : nullptr;
    if (!poFile)
        return 0;
    clearChannelSelection();
    selectAnalogChannel(poChannel->lGetIndexInFile());
    const uint32_t c = dwCode(mapModeCode(poChannel->dwGetFlags()));
    const double dT = poChannel->dGetSamplePeriod(true);
    const bool bABA = poChannel->bIsSlowABAPart();
    // Joins the two 32-bit halves into one 64-bit count. The widening has to come before the
    // shift: a high part of 1 and a low part of 0 give 4294967296 sample periods.
    auto llStamp = [](const ST_QVXE_TIMESTAMP& o) {
        return static_cast<double>((static_cast<uint64_t>(o.dwStampH) << 32) | o.dwStampL);
    };
    // Built aside and handed over whole: the other displays of the channel
    // keep reading the list they have until this one is complete.
    QVector<QVX_FileChannel::SegmentInfo> voSegments;
    auto vAdd = [&voSegments](int64_t llFirst, int64_t llLength, uint32_t dwExtra, double dTime) {
        QVX_FileChannel::SegmentInfo oSegment;
        oSegment.dTime = dTime;
        oSegment.qwFirst = llFirst;
        oSegment.qwLength = llLength;
        oSegment.dwExtra = dwExtra;
        voSegments.append(oSegment);
    };
    if (c == 4) {
        int64_t llRun = 0;
        uint32_t dwFirst = 0;
        for (;;) {
            uint32_t dwRead = 0;
            const uint32_t dwErr = readTimeStamps(poFile, dwFirst, 128, &dwRead);
            const ST_QVXE_TIMESTAMP* po = poGetTimeStamps();
            // Stamps come in pairs, and the first of a pair describes the segment. The batch size
            // of 128 is even, so a pair is not split between two batches; a single stamp left over
            // at the end is ignored.
            for (uint32_t i = 0; i + 1 < dwRead && po; i += 2) {
                const int64_t llLen = static_cast<int64_t>((static_cast<uint64_t>(po[i].dwLenH) << 32) |
                                                           po[i].dwLenL);
                vAdd(llRun, llLen, po[i].dwFill, llStamp(po[i]) * dT);
                // Works out where the next segment begins in the file: behind the recorded length
                // also lie the pretrigger, the fill samples and the post trigger. A length of 100
                // with pretrigger 16, fill 12 and post trigger 32 moves the start on by 160, while
                // the stored length stays 100.
                llRun += llLen + poChannel->dwGetPretrigger(true) + po[i].dwFill +
                         poChannel->qwGetPostTrigger(true);
            }
            dwFirst += dwRead;
            // A batch that is not full is the last one.
            if (dwErr || dwRead < 128)
                break;
        }
        poChannel->vSetSegments(voSegments);
    } else if (c == 32 || (c == 64 && !bABA)) {
        const int64_t llSize = poChannel->qwGetSegmentSize(true);
        // Counts whole segments: 1000 samples at a size of 300 give 3. A size of 0 gives none and
        // also avoids the division.
        const int64_t llSegments = llSize > 0 ? poChannel->qwGetLen(true) / llSize : 0;
        // With code 64 stamp 0 is the start time of the ABA data, so the segments' own stamps
        // begin at index 1.
        uint32_t dwFirst = c == 64 ? 1 : 0;
        int64_t llDone = 0;
        while (llDone < llSegments) {
            uint32_t dwRead = 0;
            const uint32_t dwErr = readTimeStamps(poFile, dwFirst, 128, &dwRead);
            const ST_QVXE_TIMESTAMP* po = poGetTimeStamps();
            for (uint32_t i = 0; i < dwRead && po && llDone < llSegments; ++i, ++llDone)
                vAdd(llDone * llSize, llSize, 0, llStamp(po[i]) * dT);
            dwFirst += dwRead;
            // The segment count can be higher than the number of stamps in the file; a batch
            // without any stamp then ends the loop, which would otherwise not finish.
            if (dwErr || dwRead == 0)
                break;
        }
        poChannel->vSetSegments(voSegments);
    } else if (c == 64) {
        // The first timestamp gives the ABA start time, which the channel
        // model does not hold yet: read, not stored.
        uint32_t dwRead = 0;
        readTimeStamps(poFile, 0, 1, &dwRead);
    }
    return 0;
}

// Maps a time to a pixel column. With a width of 2000 and an area from 0 to 1000 the time 250
// gives 500. Times outside the area give columns outside the plot, which are kept rather than
// clipped so that lines leave the plot in the right direction.
int32_t QVX_BaseDisplayThread::valueToPixelX(int32_t lWidth, double dX)
{
    const double dSpan = m_oCurrentArea.dXMax - m_oCurrentArea.dXMin;
    if (!(dSpan != 0.0))
        return 0;
    return lSaturated(std::round(lWidth * (dX - m_oCurrentArea.dXMin) / dSpan));
}

// Scales a raw sample to the channel's range and adds the offset, which is given in thousandths.
// Range 1000, full scale 32768, raw 16384 and offset 2000 give 500 + 2 = 502. Without a full-scale
// value just the offset remains, which avoids dividing by 0.
double QVX_BaseDisplayThread::rawToValue(int32_t lRange, uint32_t dwMaxRaw, int32_t lOffset, QVX_FileChannel*,
                                         double dRaw)
{
    if (dwMaxRaw == 0)
        return lOffset / 1000.0;
    return lRange * dRaw / dwMaxRaw + lOffset / 1000.0;
}

// Maps a value to a pixel row counted from the top, so the sign is reversed. With height 1999 and
// an area of -1000 to 1000, the value 1000 gives row 0, 0 gives row 1000 and -1000 gives row 1999.
// The added 0.5 makes the cut in lSaturated a rounding for rows inside the plot. An area without
// height puts everything on the lowest row.
int32_t QVX_BaseDisplayThread::valueToPixelY(int32_t lHeight, QVX_FileChannel*, double dValue)
{
    const double dSpan = m_oCurrentArea.dYMax - m_oCurrentArea.dYMin;
    if (!(dSpan != 0.0))
        return lHeight;
    return lSaturated(lHeight - (dValue - m_oCurrentArea.dYMin) * lHeight / dSpan + 0.5);
}

// The base class has no live drawing of its own and reports success, so that doWork ends the pass
// normally.
uint32_t QVX_BaseDisplayThread::doDeviceChannelWork()
{
    return 0;
}

// ---- Sample reduction ------------------------------------------------------

int64_t QVX_BaseDisplayThread::llSegmentFirst(const QVX_BaseSignalInfo& o, uint32_t f) const
{
    QVX_FileChannel* po = o.poChannel;
    const uint32_t c = dwCode(o.dwModeFlags);
    // These modes have segments of equal size, so the start is computed instead of looked up. With
    // a first segment of its own length 400 and a size of 1000 the segments start at 0, 400 and
    // 1400.
    if (c == 1 || c == 128) {
        const int64_t llSize = po->qwGetSegmentSize(true);
        if (o.dwModeFlags & kFlagFirstSegmentOwnLength)
            return f == 0 ? 0 : po->qwGetSegmentLen(0) + static_cast<int64_t>(f - 1) * llSize;
        return static_cast<int64_t>(f) * llSize;
    }
    return po->qwGetSegmentStart(f);
}

// The gate's own length as its timestamp recorded it (the segment length
// of the channel model also holds the alignment).
static int64_t llGateLength(const QVX_FileChannel* po, uint32_t f)
{
    // The view is kept in a local, so that the size test and the access below refer to the same
    // list.
    const QVX_FileChannel::SegmentView vo = po->oGetSegments();
    if (f >= static_cast<uint32_t>(vo.size()))
        return 0;
    // The list holds the length as recorded, while indices in this class count displayed samples;
    // the display factor converts one into the other.
    return vo[static_cast<int>(f)].qwLength * po->lGetDisplayFactor();
}

// Gives the segment that contains sample h, the counterpart of llSegmentFirst. With a first length
// of 400 and a size of 1000, sample 399 is in segment 0, 400 in segment 1 and 1500 in (1500 - 400)
// / 1000 + 1 = 2. Modes without segments give 0.
uint32_t QVX_BaseDisplayThread::dwInitialSegment(const QVX_BaseSignalInfo& o, int64_t h) const
{
    QVX_FileChannel* po = o.poChannel;
    const uint32_t c = dwCode(o.dwModeFlags);
    const bool bABA = po->bIsSlowABAPart();
    if (c == 1 || c == 32 || ((c == 64 || c == 128) && !bABA)) {
        const int64_t llSize = po->qwGetSegmentSize(true);
        // A missing segment size would lead to a division by zero below.
        if (llSize <= 0)
            return 0;
        if (o.dwModeFlags & kFlagFirstSegmentOwnLength) {
            const int64_t llFirst = po->qwGetSegmentLen(0);
            return h < llFirst ? 0 : static_cast<uint32_t>((h - llFirst) / llSize + 1);
        }
        return static_cast<uint32_t>(h / llSize);
    }
    if (c == 4) {
        uint32_t f = 0;
        const uint32_t n = po->dwGetNumSegments();
        // These segments differ in length, so they are searched in order until one starts behind
        // h. A position before the first start gives 0.
        for (uint32_t i = 0; i < n && po->qwGetSegmentStart(i) <= h; ++i)
            f = i;
        return f;
    }
    return 0;
}

// Tells whether a sample lies between two measured ones. The position is taken within the segment,
// as each segment starts with a measured sample. At factor 4 the positions 0, 4 and 8 are measured
// and the others interpolated; factor -1 marks none, and factor 0 everything but position 0.
bool QVX_BaseDisplayThread::bInterpolated(const QVX_BaseSignalInfo& o, int64_t h, int32_t lFactor) const
{
    if (lFactor == -1)
        return false;
    const uint32_t c = dwCode(o.dwModeFlags);
    const bool bABA = o.poChannel->bIsSlowABAPart();
    int64_t q = h;
    if (c == 1 || c == 32 || c == 1024 || ((c == 64 || c == 128) && !bABA)) {
        const int64_t llSize = o.poChannel->qwGetSegmentSize(true);
        // A size of -1 counts each sample as measured, and a size of 0 uses the position in the
        // whole recording, which also avoids the modulo by zero.
        if (llSize == -1)
            q = 0;
        else if (llSize == 0)
            q = h;
        else
            q = h % llSize;
    }
    if (lFactor == 0)
        return q != 0;
    return q % lFactor != 0;
}

// Fills entry k of the record's timestamps, with its position on the axis and its raw form. For a
// reference clock of 10 per second one period is 100000 microseconds: the time 250000 at a sample
// period of 100 gives a high part of 2 and a low part of 50000 / 100 = 500.
void QVX_BaseDisplayThread::vWriteTSPoint(QVX_DisplayData* poData, uint32_t k, double dTime,
                                          const QVX_BaseSignalInfo& o, int32_t lAlignment, int32_t lExtra)
{
    poData->setTSValueX(k, dTime);
    poData->setTSPos(k, valueToPixelX(m_lPlotWidth, dTime));
    poData->setTSAlignment(k, lAlignment);
    poData->setTSBaseXIO(k, lExtra);
    // A period of 0 is replaced by 1, as both branches below divide by it.
    const double dT = o.dSamplePeriod > 0.0 ? o.dSamplePeriod : 1.0;
    const uint32_t dwRate = o.poChannel->dwGetTSRefClock();
    // The flag alone is not enough: without a known clock rate the period cannot be computed, and
    // the time is then given in samples with a high part of 0.
    if ((o.dwModeFlags & kFlagRefClockTimestamps) && dwRate) {
        const double dClock = 1000000.0 / dwRate;
        const uint32_t dwHigh = static_cast<uint32_t>(dTime / dClock);
        poData->setTSRawHigh(k, dwHigh);
        poData->setTSRawLow(k, (dTime - dwHigh * dClock) / dT);
    } else {
        poData->setTSRawHigh(k, 0);
        poData->setTSRawLow(k, dTime / dT);
    }
}

// Writes one point per sample for the channels in m_voSingleChannels, each channel read by itself.
// The data index moves on when a channel is complete, so computePoints finds the next free record
// there. An error ends the method at once and leaves the index at the channel that failed.
uint32_t QVX_BaseDisplayThread::readChannelData(int32_t* plDataIndex)
{
    const int32_t lFactor = lInterpolationFactor();
    for (QVX_FileChannel* poChannel : m_voSingleChannels) {
        const size_t r = static_cast<size_t>(*plDataIndex);
        if (r >= m_voData.size())
            break;
        QVX_DisplayData* poData = m_voData[r];
        std::unique_ptr<QVX_BaseSignalInfo> poInfo(createSignalInfo(poChannel));
        QVX_BaseSignalInfo& o = *poInfo;
        o.dwModeFlags = mapModeCode(o.dwModeFlags);
        poData->setChannelId(static_cast<uint32_t>(poChannel->lGetChID()));
        resetObservedRange(poChannel);
        // Just this channel is selected for the reads, so sortedChannelPos gives its place among
        // the selected ones in the result.
        clearChannelSelection();
        selectAnalogChannel(poChannel->lGetIndexInFile());
        QVX_File* poFile = poChannel->poGetFile();
        const bool bABA = poChannel->bIsSlowABAPart();
        const uint32_t c = dwCode(o.dwModeFlags);
        const bool bSegList = bHasSegmentList(poChannel, o.dwModeFlags);
        const double dT = o.dSamplePeriod;
        const double dN = dTriggerTime(o, poChannel->dGetXOffset(), false);
        const int64_t n = o.llSamples;

        int64_t llFound = bSegList ? findSampleRange(poChannel, true, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax)
                                   : getSamplePos(n, o.llTrigPos, true, m_oCurrentArea.dXMin, dN, dT);
        // Starts one sample before the window, so that the line is drawn in from the left edge.
        // Not found (-1) and 0 both lead to sample 0.
        int64_t h = std::max<int64_t>(llFound - 1, 0);
        int64_t llBlockStart = 0, llBlockLen = 0;
        uint32_t dwErr = dwReadBlock(poFile, h, bABA, &llBlockStart, &llBlockLen);
        if (dwErr)
            return dwErr;
        // Pointer and sample format belong to the block just read; both are fetched again after
        // each further read in the loop.
        const void* pvData = roGetResult().apvAData[sortedChannelPos(poChannel->lGetIndexInFile())];
        if (!pvData)
            return kErrInvalidDataPointer;
        int32_t lFormat = roGetResult().lSampleType;

        // f is the next segment to be announced, dwCur the one the current sample lies in. Both
        // start at the segment containing h, so a segment that began left of the window is still
        // marked at the first point.
        uint32_t f = dwInitialSegment(o, h);
        uint32_t dwCur = f;
        const bool bComments = poChannel->bHasComments();
        const int iNumComments = poChannel->iGetNumComments();
        int iComment = 0;
        // Comments that belong to samples before the first one read are passed over. This relies
        // on the keys being in ascending order.
        while (bComments && iComment < iNumComments && poChannel->oGetCommentKey(iComment) < h)
            ++iComment;
        poData->setHasExtraInputs((o.dwModeFlags & kFlagExtraInputs) != 0);
        const uint32_t dwSegments = poChannel->dwGetNumSegments();
        // The most points the record can take: its own size when all samples are shown, otherwise
        // one per pixel column.
        const uint32_t dwLimit = m_bAllSamples ? static_cast<uint32_t>(poData->points().size())
                                               : static_cast<uint32_t>(std::max(m_lPlotWidth, 0));
        ChannelUnitScaling* poScaling = m_bAllSamples ? poChannel->poGetUnitScaling() : nullptr;
        uint32_t j = 0, k = 0, dwCommentsWritten = 0;
        // The sample index moves on in each round, the point index just when a sample is accepted;
        // a sample that is passed over leaves its point to be overwritten by the next.
        for (; h < n && j < dwLimit; ++h) {
            if (h >= llBlockStart + llBlockLen) {
                dwErr = dwReadBlock(poFile, h, bABA, &llBlockStart, &llBlockLen);
                if (dwErr)
                    return dwErr;
                pvData = roGetResult().apvAData[sortedChannelPos(poChannel->lGetIndexInFile())];
                if (!pvData)
                    return kErrInvalidDataPointer;
                lFormat = roGetResult().lSampleType;
            }
            // Points are reused, so marks from an earlier pass or from a skipped sample have to be
            // cleared before new ones are set.
            poData->setSegmentStart(j, false);
            poData->setSegmentEnd(j, false);
            double u;
            bool bInterp = true;
            if ((c == 1 || c == 128) && !bABA) {
                // The sample opens the next segment: the previous point closes the old one, so
                // that no line is drawn across the boundary, and this point opens the new one.
                if (h >= llSegmentFirst(o, f)) {
                    if (j > 0)
                        poData->setSegmentEnd(j - 1, true);
                    poData->setSegmentStart(j, true);
                    ++f;
                } else if (h == n - 1) {
                    poData->setSegmentEnd(j, true);
                }
                u = static_cast<double>(h - o.llTrigPos) * dT + dN;
            } else if (c == 4) {
                if (f < dwSegments && h >= poChannel->qwGetSegmentStart(f)) {
                    const double dTrig = poChannel->dGetSegmentTrigTimeForMode(f, o.dwModeFlags);
                    const int32_t lAlign = static_cast<int32_t>(poChannel->dwGetSegmentExtra(f));
                    vWriteTSPoint(poData, k, dTrig, o, 0, 0);
                    // The second stamp marks the end of the segment. The recorded length is
                    // shortened by the alignment, which is also stored with the stamp.
                    vWriteTSPoint(poData, k + 1,
                                  dTrig + static_cast<double>(llGateLength(poChannel, f) - lAlign) * dT, o,
                                  lAlign, 0);
                    if (j > 0)
                        poData->setSegmentEnd(j - 1, true);
                    poData->setSegmentStart(j, true);
                    k += 2;
                    dwCur = f++;
                }
                // The time is counted from the start of the segment the sample lies in, so the
                // gaps between segments show up on the axis.
                u = poChannel->dGetSegmentStartTimeForMode(dwCur, o.dwModeFlags) +
                    static_cast<double>(h - poChannel->qwGetSegmentStart(dwCur)) * dT;
                bInterp = false;
            } else if (c == 32 || c == 1024 || (c == 64 && !bABA)) {
                if (f < dwSegments && h >= poChannel->qwGetSegmentStart(f)) {
                    vWriteTSPoint(poData, k, poChannel->dGetSegmentTrigTimeForMode(f, o.dwModeFlags), o, 0, 0);
                    poData->setSegmentStart(j, true);
                    if (j > 0)
                        poData->setSegmentEnd(j - 1, true);
                    ++k;
                    dwCur = f++;
                } else if (h == n - 1) {
                    poData->setSegmentEnd(j, true);
                }
                u = poChannel->dGetSegmentStartTimeForMode(dwCur, o.dwModeFlags) +
                    static_cast<double>(h - poChannel->qwGetSegmentStart(dwCur)) * dT;
            } else {
                u = static_cast<double>(h - o.llTrigPos) * dT + dN;
            }
            // A value without a place on the axis gets no point; the next sample is written to the
            // same index j.
            if (!bHasColumnX(u))
                continue;
            poData->setInterpolated(j, bInterp && bInterpolated(o, h, lFactor));
            const double e = dRawSample(pvData, lFormat, h - llBlockStart);
            const double v = rawToValue(o.lRange, o.dwMaxRaw, o.lValueOffset, poChannel, e);
            trackObservedRange(&o, e);
            const int32_t lX = valueToPixelX(m_lPlotWidth, u);
            // The stacking offset moves just the drawn row. The value stored below stays the
            // channel's own, so what is read off the plot is not changed by stacking.
            const int32_t lY = valueToPixelY(m_lPlotHeight, poChannel, poData->getYOffset() + v);
            poData->setPosXY(j, lX, lY);
            poData->setValueX(j, u);
            poData->setValue(j, v);
            poData->setSamplePos(j, h);
            poData->setRawValue(j, e);
            // A comment is attached to the first shown sample at or behind its key. One comment is
            // placed per sample, so a second one that is due at the same time goes to the next
            // sample.
            if (bComments && iComment < iNumComments && h >= poChannel->oGetCommentKey(iComment)) {
                poData->setCommentX(dwCommentsWritten, lX);
                poData->setCommentValueX(dwCommentsWritten, u);
                poData->setCommentText(dwCommentsWritten, poChannel->sGetComment(iComment));
                ++dwCommentsWritten;
                ++iComment;
            }
            // When all samples are shown, one at X value 0 does not use up its point. In the other
            // mode each sample that got this far counts.
            if (!m_bAllSamples || (poScaling ? poScaling->dToCustomUnitX(u) : u) != 0.0)
                ++j;
        }
        // Freed before the next channel changes the selection and starts its own reads.
        dwErr = dwFreeBlock();
        if (dwErr)
            return dwErr;
        poData->setSingleValues(true);
        poData->setNrOfPoints(j);
        poData->setNrOfTSPoints(k);
        poData->setNrOfComments(dwCommentsWritten);
        ++*plDataIndex;
    }
    return 0;
}

// Reduces the channels in m_voMinMaxChannels to one minimum and maximum per pixel column. This
// takes two rounds, because the slow ABA channels are read by another engine call than the rest.
// Both rounds get the same first index and pick their records by the channel's place in the list,
// so the index is moved on after both.
uint32_t QVX_BaseDisplayThread::computePoints(int32_t* plDataIndex, QVX_File* poStorage)
{
    m_bAbort = false;
    uint32_t dwErr = dwReducePoints(false, poStorage, *plDataIndex);
    if (!dwErr)
        dwErr = dwReducePoints(true, poStorage, *plDataIndex);
    *plDataIndex += static_cast<int32_t>(m_voMinMaxChannels.size());
    if (dwErr)
        return dwErr;
    if (lGetLogLevel() == 3) {
        if (m_bAbort) {
            writeLog(QString());
            writeLog(QStringLiteral("Calculation Aborted !!"));
            writeLog(QString());
        } else {
            vLogPoints();
        }
    }
    return 0;
}

void QVX_BaseDisplayThread::vLogPoints()
{
    // For reduced points the value in the log is the column's maximum, since dwReducePoints stores
    // that one as the point's value.
    for (size_t r = 0; r < m_voData.size(); ++r) {
        const QVX_DisplayData* po = m_voData[r];
        writeLog(QString());
        writeLog(QString(104, QLatin1Char('*')));
        writeLog(QString());
        for (uint32_t i = 0; i < po->getNrOfPoints(); ++i)
            writeLog(QStringLiteral("[%1][%2] \t Intervall [%3;%4] \t Y = %5 mV \t X = %6 us")
                         .arg(r)
                         .arg(i)
                         .arg(po->getFirstSample(i))
                         .arg(po->getLastSample(i))
                         .arg(po->getValue(i), 10, 'g', -1)
                         .arg(po->getValueX(i), 10, 'g', -1));
    }
}

// Works in three stages: choose the channels of this round, lay out one point per pixel column
// with its sample range, then read the file in blocks and let each channel's reducer find the
// extremes of its columns. Layout comes first, so the reducers know their ranges and each block is
// read just once for the whole round.
uint32_t QVX_BaseDisplayThread::dwReducePoints(bool bABA, QVX_File* poStorage, int32_t lFirstIndex)
{
    const int64_t llTotal = m_llTotalSamples;
    const double dStep = progressStep(llTotal);
    vDeleteSignalInfos();
    clearChannelSelection();

    // The state of one channel during the round. f is the next segment to mark, dwSeg the hint for
    // the segment search and iComment the next comment to place. The reducer works on voPoints
    // through a pointer, so that vector must not grow after vStart.
    struct Work
    {
        QVX_BaseSignalInfo* poInfo = nullptr;
        QVX_DisplayData* poData = nullptr;
        std::vector<QVX_MinMaxReducer::Point> voPoints;
        QVX_MinMaxReducer oReducer;
        uint32_t f = 0;
        uint32_t dwSeg = 0;
        int iComment = 0;
        int64_t llLast = 0;
        int32_t lBefore = 0;  // points completed before the current block
        // What the layout reads per column but is fixed for the pass.
        uint32_t c = 0;
        bool bABAChannel = false;
        bool bSegmentList = false;
        double dT = 0.0;
        double dN = 0.0;
        int64_t n = 0;
        int64_t t = 0;
        // The sample at the end of the previous column: the start of this
        // one (both come from the same column boundary).
        bool bHaveEnd = false;
        int64_t llEnd = 0;
    };
    std::vector<Work> voWork;
    voWork.reserve(m_voMinMaxChannels.size());
    // A and B become the smallest and largest sample index needed by any channel of the round; the
    // start values make the first channel set both.
    int64_t A = std::numeric_limits<int64_t>::max();
    int64_t B = -1;
    for (size_t p = 0; p < m_voMinMaxChannels.size(); ++p) {
        QVX_FileChannel* poChannel = m_voMinMaxChannels[p];
        // Belongs to the other round; its index p still counts, so the records stay assigned by
        // place in the list.
        if (poChannel->bIsSlowABAPart() != bABA)
            continue;
        const size_t r = static_cast<size_t>(lFirstIndex) + p;
        if (r >= m_voData.size())
            continue;
        QVX_BaseSignalInfo* poInfo = createSignalInfo(poChannel);
        m_voSignalInfos.push_back(poInfo);
        poInfo->dwModeFlags = mapModeCode(poInfo->dwModeFlags);
        resetObservedRange(poChannel);
        QVX_DisplayData* poData = m_voData[r];
        double dStart, dEnd;
        vChannelExtent(poChannel, false, dStart, dEnd);
        // The window misses the channel or it has no samples: its record is emptied, so that
        // nothing from an earlier pass is drawn, and it takes no part in the reads.
        if (dEnd < m_oCurrentArea.dXMin || dStart > m_oCurrentArea.dXMax || poInfo->llSamples <= 0) {
            poData->setNrOfPoints(0);
            poData->setNrOfTSPoints(0);
            continue;
        }
        selectAnalogChannel(poChannel->lGetIndexInFile());
        int64_t a, b;
        uint32_t dwSeg = 0;
        if (bHasSegmentList(poChannel, poInfo->dwModeFlags)) {
            // The segment that is found becomes the channel's hint, from which the column searches
            // below go on.
            a = findSampleRange(poChannel, true, &dwSeg, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
            b = findSampleRange(poChannel, false, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
        } else {
            const double dN = dTriggerTime(*poInfo, poChannel->dGetXOffset(), false);
            a = getSamplePos(poInfo->llSamples, poInfo->llTrigPos, true, m_oCurrentArea.dXMin, dN, poInfo->dSamplePeriod);
            b = getSamplePos(poInfo->llSamples, poInfo->llTrigPos, true, m_oCurrentArea.dXMax, dN, poInfo->dSamplePeriod);
        }
        // The window ends behind the data, so the reading goes up to the last sample.
        if (b < 0)
            b = poInfo->llSamples - 1;
        poInfo->lDataIndex = static_cast<int32_t>(r);
        poInfo->lPointCounter = 0;
        poInfo->lTSCounter = 0;
        poInfo->dwCommentCounter = 0;
        poInfo->llReadPos = std::max<int64_t>(a, 0);
        poInfo->bNewPoint = true;
        poInfo->bDone = false;
        poInfo->bSelected = true;
        poData->setChannelId(static_cast<uint32_t>(poChannel->lGetChID()));
        A = std::min(A, poInfo->llReadPos);
        B = std::max(B, b);
        Work w;
        w.poInfo = poInfo;
        w.poData = poData;
        w.dwSeg = dwSeg;
        w.llLast = b;
        voWork.push_back(std::move(w));
    }
    if (voWork.empty())
        return 0;

    // Initial segment and comment per channel.
    for (Work& w : voWork) {
        w.f = dwInitialSegment(*w.poInfo, A);
        QVX_FileChannel* po = w.poInfo->poChannel;
        const int iNum = po->bHasComments() ? po->iGetNumComments() : 0;
        while (w.iComment < iNum && po->oGetCommentKey(w.iComment) < A)
            ++w.iComment;
        w.poData->setHasExtraInputs((w.poInfo->dwModeFlags & kFlagExtraInputs) != 0);
        // The elements are contiguous, so the address difference is the channel's index and
        // selects its buffer from the last pass. The swap takes over the memory, and clear empties
        // it without giving it up.
        const size_t k = static_cast<size_t>(&w - voWork.data());
        if (k < m_vvoReducePoints.size()) {
            w.voPoints.swap(m_vvoReducePoints[k]);
            w.voPoints.clear();
        }
        w.voPoints.reserve(static_cast<size_t>(std::max(m_lPlotWidth, 0)));
        const QVX_BaseSignalInfo& o = *w.poInfo;
        w.c = dwCode(o.dwModeFlags);
        w.bABAChannel = po->bIsSlowABAPart();
        w.bSegmentList = bHasSegmentList(po, o.dwModeFlags);
        w.dT = o.dSamplePeriod;
        w.dN = dTriggerTime(o, po->dGetXOffset(), false);
        w.n = o.llSamples;
        // For the slow ABA part of code 64 the samples are counted from the first one, without a
        // trigger position.
        w.t = (w.c == 64 && w.bABAChannel) ? 0 : o.llTrigPos;
    }

    // Layout: one point per pixel column with its sample range.
    const double dSpan = m_oCurrentArea.dXMax - m_oCurrentArea.dXMin;
    const double dW = m_lPlotWidth > 0 ? dSpan / m_lPlotWidth : 0.0;
    // A plot without width or an area whose span is zero, negative or not finite has no columns.
    // The loop is then skipped, the channels end up without points and nothing is read for them.
    const bool bLayout = dW > 0.0 && std::isfinite(dW);
    double dColumnEnd = bLayout ? columnStartX(0, dW) : 0.0;
    for (int32_t x = 0; bLayout && x < m_lPlotWidth && !m_bAbort && !bIsExitRequested(); ++x) {
        const double dColumnStart = dColumnEnd;
        // The end of a column becomes the start of the next one without being computed twice, so
        // rounding cannot open a gap or an overlap between neighbours.
        dColumnEnd = columnStartX(x + 1, dW);
        for (Work& w : voWork) {
            QVX_BaseSignalInfo& o = *w.poInfo;
            QVX_FileChannel* po = o.poChannel;
            const uint32_t c = w.c;
            const bool bABAChannel = w.bABAChannel;
            const double dT = w.dT;
            double q0 = dColumnStart;
            double q1 = dColumnEnd;
            const int64_t n = w.n;
            int64_t d, e;
            const double dN = w.dN;
            const int64_t t = w.t;
            if (w.bSegmentList) {
                d = findSampleRange(po, true, &w.dwSeg, q0, q1);
                // The search for the last sample works on a copy of the hint. A segment that
                // starts in this column and goes on into the next must still be found there, and
                // the forward walk could not return to it.
                uint32_t dwSeg = w.dwSeg;
                e = findSampleRange(po, false, &dwSeg, q0, q1);
            } else {
                // The left boundary is the right one of the previous column, so its index is taken
                // over; neighbouring columns share this sample, and the drawn columns join up.
                d = w.bHaveEnd ? w.llEnd : getSamplePos(n, t, true, q0, dN, dT);
                e = getSamplePos(n, t, true, q1, dN, dT);
                w.bHaveEnd = true;
                w.llEnd = e;
            }
            // No sample at either boundary: the column lies beside the data or in a gap and gets
            // no point. Points are therefore not numbered like columns, and each stores its x.
            if (d < 0 && e < 0)
                continue;
            // The data begin inside this column. The column's start time is moved to the first
            // sample, so that the middle computed below lies within the data.
            if (d < 0) {
                d = 0;
                q0 = dN - static_cast<double>(t) * dT;
            }
            // The data end inside this column; its end time is moved to the last sample in the
            // same way.
            if (e < 0) {
                e = n - 1;
                q1 = dN + static_cast<double>(n - 1 - t) * dT;
            }
            // The two searches can cross when a column holds hardly one sample; the column then
            // shows that one sample.
            if (e < d)
                e = d;
            // Samples without a column (a logarithmic axis has none at or
            // below 0) are left out of the columns that round to them.
            while (d <= e && !bHasColumnX(dN + static_cast<double>(d - t) * dT))
                ++d;
            if (d > e)
                continue;
            // During the layout the counter counts points laid out; it is set back afterwards and
            // then counts the points that are reduced.
            const uint32_t m = static_cast<uint32_t>(o.lPointCounter);
            QVX_DisplayData* poData = w.poData;
            poData->setSegmentStart(m, false);
            poData->setSegmentEnd(m, false);
            double u = (q0 + q1) / 2.0;
            // The middle sample stands for the column in the tests for segments and comments and
            // is stored as the point's position: samples 100 to 109 give 104.
            const int64_t z = (d + e) / 2;
            if ((c == 1 || c == 128) && !bABAChannel) {
                if (z >= llSegmentFirst(o, w.f)) {
                    // The previous point closes the old segment and this one opens the next, as in
                    // readChannelData but at the resolution of a column.
                    if (m > 0)
                        poData->setSegmentEnd(m - 1, true);
                    poData->setSegmentStart(m, true);
                    ++w.f;
                }
            } else if (c == 4) {
                if (w.f < po->dwGetNumSegments() && z >= po->qwGetSegmentStart(w.f)) {
                    const double dTrig = po->dGetSegmentTrigTimeForMode(w.f, o.dwModeFlags);
                    const int32_t lAlign = static_cast<int32_t>(po->dwGetSegmentExtra(w.f));
                    const uint32_t k = static_cast<uint32_t>(o.lTSCounter);
                    vWriteTSPoint(poData, k, dTrig, o, 0, 0);
                    vWriteTSPoint(poData, k + 1, dTrig + static_cast<double>(llGateLength(po, w.f) - lAlign) * dT,
                                  o, lAlign, 0);
                    o.lTSCounter += 2;
                    if (m > 0)
                        poData->setSegmentEnd(m - 1, true);
                    poData->setSegmentStart(m, true);
                    ++w.f;
                }
                // w.f already points to the next segment, so the running one is w.f - 1. Before
                // the first segment there is none, and the middle of the column remains the time.
                if (w.f > 0)
                    u = po->dGetSegmentStartTimeForMode(w.f - 1, o.dwModeFlags) +
                        static_cast<double>(z - po->qwGetSegmentStart(w.f - 1)) * dT;
            } else if (c == 32 || c == 1024 || (c == 64 && !bABAChannel)) {
                // The time comes from the segment that contains the middle sample and not from the
                // column, so it is the time of that sample even beside a gap.
                const uint32_t s = po->dwGetSegmentOfSample(z);
                u = po->dGetSegmentStartTimeForMode(s, o.dwModeFlags) +
                    static_cast<double>(z - po->qwGetSegmentStart(s)) * dT;
                if (w.f < po->dwGetNumSegments() && z >= po->qwGetSegmentStart(w.f)) {
                    vWriteTSPoint(poData, static_cast<uint32_t>(o.lTSCounter),
                                  po->dGetSegmentTrigTimeForMode(w.f, o.dwModeFlags), o, 0, 0);
                    ++o.lTSCounter;
                    if (m > 0)
                        poData->setSegmentEnd(m - 1, true);
                    poData->setSegmentStart(m, true);
                    ++w.f;
                }
            }
            const int iNum = po->bHasComments() ? po->iGetNumComments() : 0;
            // At most one comment is placed per column; another one that is due as well goes to
            // the following column.
            if (w.iComment < iNum && z >= po->oGetCommentKey(w.iComment)) {
                poData->setCommentX(o.dwCommentCounter, x);
                poData->setCommentValueX(o.dwCommentCounter, u);
                poData->setCommentText(o.dwCommentCounter, po->sGetComment(w.iComment));
                ++o.dwCommentCounter;
                ++w.iComment;
            }
            poData->setSampleRange(m, d, e);
            poData->setPosX(m, x);
            poData->setRefPosX(m, x);
            poData->setValueX(m, u);
            poData->setSamplePos(m, z);
            QVX_MinMaxReducer::Point oPoint;
            oPoint.llFirst = d;
            oPoint.llLast = e;
            w.voPoints.push_back(oPoint);
            ++o.lPointCounter;
        }
    }
    for (Work& w : voWork) {
        QVX_BaseSignalInfo& o = *w.poInfo;
        const uint32_t c = dwCode(o.dwModeFlags);
        const bool bABAChannel = o.poChannel->bIsSlowABAPart();
        // In the segmented modes the last point has no successor that would close its segment, so
        // it is closed here.
        if (o.lPointCounter > 0 &&
            (c == 1 || c == 4 || c == 32 || ((c == 64 || c == 128) && !bABAChannel)))
            w.poData->setSegmentEnd(static_cast<uint32_t>(o.lPointCounter - 1), true);
        w.poData->setNrOfPoints(static_cast<uint32_t>(o.lPointCounter));
        w.poData->setNrOfTSPoints(static_cast<uint32_t>(o.lTSCounter));
        w.poData->setNrOfComments(o.dwCommentCounter);
        // From here on the counters have a new meaning: lPointCounter now follows the reducer and
        // tells how many points have their values.
        o.lPointCounter = 0;
        o.lTSCounter = 0;
        o.dwCommentCounter = 0;
        w.poData->setSingleValues(false);
        w.oReducer.vStart(w.voPoints.data(), static_cast<int32_t>(w.voPoints.size()), o.llReadPos);
        // A channel without a column needs no samples and must not keep the read loop going.
        o.bDone = w.voPoints.empty();
        // The last column can reach behind the end found at the start, and the reads have to cover
        // it.
        if (!w.voPoints.empty())
            B = std::max(B, w.voPoints.back().llLast);
    }

    // Blocks: each read once for all channels of the round.
    std::vector<Work*> vpoActive;
    std::vector<const void*> vpvActive;
    std::vector<QVX_ReduceTeam::BlockChannel> voShared;
    vpoActive.reserve(voWork.size());
    vpvActive.reserve(voWork.size());
    voShared.reserve(voWork.size());
    double dLastProgress = 0.0;
    int64_t S = A;
    // Goes through the file from the smallest to the largest index needed, block by block. Abort
    // and exit are looked at between blocks, so a stop takes at most the time of one block.
    while (S <= B && !m_bAbort && !bIsExitRequested()) {
        for (Work& w : voWork) {
            // Channels of one storage can differ in length. One that ends before this block is
            // taken out of the selection, so that the engine no longer reads it, and counts as
            // done.
            if (w.poInfo->bSelected && w.poInfo->llSamples <= S) {
                deselectAnalogChannel(w.poInfo->poChannel->lGetIndexInFile());
                w.poInfo->bSelected = false;
                w.poInfo->bDone = true;
            }
        }
        int64_t llBlockStart = 0, llBlockLen = 0;
        uint32_t dwErr = dwReadBlock(poStorage, S, bABA, &llBlockStart, &llBlockLen);
        if (dwErr)
            return dwErr;
        const int64_t llEnd = llBlockStart + llBlockLen;
        const int32_t lFormat = roGetResult().lSampleType;
        // The channels' reductions of the block are independent: a long
        // block of several channels is shared with the reduce helpers.
        vpoActive.clear();
        vpvActive.clear();
        int64_t llActiveSamples = 0;
        for (Work& w : voWork) {
            if (w.poInfo->bDone)
                continue;
            const void* pv = roGetResult().apvAData[sortedChannelPos(w.poInfo->poChannel->lGetIndexInFile())];
            if (!pv) {
                dwFreeBlock();
                return kErrInvalidDataPointer;
            }
            // Noted before the reduction: the points from here up to the counter afterwards are
            // the ones this block has completed.
            w.lBefore = w.oReducer.lGetPointCounter();
            vpoActive.push_back(&w);
            vpvActive.push_back(pv);
            // Counts the samples of the block that exist for this channel, so that a block
            // reaching past its end is not overrated when the sharing is decided.
            llActiveSamples += std::max<int64_t>(0, std::min(llEnd, w.poInfo->llSamples) - llBlockStart);
        }
        auto fnReduce = [&](int32_t i) {
            Work& w = *vpoActive[size_t(i)];
            // The end is limited to the channel's own length, since the block may have been read
            // for a longer one.
            w.oReducer.lReduceBlock(vpvActive[size_t(i)], lFormat, llBlockStart,
                                    std::min(llEnd, w.poInfo->llSamples));
        };
        // Four channels with blocks of 65536 samples give 262144 and just reach the limit; three
        // of them are reduced on this thread.
        if (llActiveSamples >= kSharedReduceSamples) {
            voShared.clear();
            for (size_t i = 0; i < vpoActive.size(); ++i)
                voShared.push_back(QVX_ReduceTeam::BlockChannel{
                    &vpoActive[i]->oReducer, vpvActive[i], std::min(llEnd, vpoActive[i]->poInfo->llSamples)});
            QVX_ReduceTeam::vReduceBlock(voShared.data(), static_cast<int32_t>(voShared.size()), lFormat,
                                         llBlockStart);
        } else
            for (int32_t i = 0; i < static_cast<int32_t>(vpoActive.size()); ++i)
                fnReduce(i);
        for (Work* poWork : vpoActive) {
            Work& w = *poWork;
            QVX_BaseSignalInfo& o = *w.poInfo;
            const int32_t lBefore = w.lBefore;
            const int32_t lAfter = w.oReducer.lGetPointCounter();
            // The observed range takes the block's extremes at once: the
            // same range as every point's (a value that compares false, a
            // NaN, widens neither), for one look-up instead of two per point.
            double dBlockMin = std::numeric_limits<double>::max();
            double dBlockMax = std::numeric_limits<double>::lowest();
            // Converts just the columns completed by this block. One that goes on into the next
            // block keeps its intermediate state in the reducer and is converted later.
            for (int32_t m = lBefore; m < lAfter; ++m) {
                const QVX_MinMaxReducer::Point& oPoint = w.voPoints[static_cast<size_t>(m)];
                const uint32_t i = static_cast<uint32_t>(m);
                for (const double dRaw : {oPoint.dRawMin, oPoint.dRawMax}) {
                    if (dRaw < dBlockMin)
                        dBlockMin = dRaw;
                    if (dRaw > dBlockMax)
                        dBlockMax = dRaw;
                }
                const double dMin = rawToValue(o.lRange, o.dwMaxRaw, o.lValueOffset, o.poChannel, oPoint.dRawMin);
                const double dMax = rawToValue(o.lRange, o.dwMaxRaw, o.lValueOffset, o.poChannel, oPoint.dRawMax);
                const int32_t lYOffset = w.poData->getYOffset();
                const int32_t lYMin = valueToPixelY(m_lPlotHeight, o.poChannel, lYOffset + dMin);
                // As in readChannelData, the stacking offset goes into the pixel rows but not into
                // the stored values.
                const int32_t lYMax = valueToPixelY(m_lPlotHeight, o.poChannel, lYOffset + dMax);
                w.poData->setValueMin(i, dMin);
                w.poData->setValueMax(i, dMax);
                w.poData->setPosYMin(i, lYMin);
                w.poData->setRefPosYMin(i, lYMin);
                w.poData->setPosYMax(i, lYMax);
                w.poData->setRefPosYMax(i, lYMax);
                w.poData->setValue(i, dMax);
                w.poData->setRawValue(i, oPoint.dRawMax);
                // Adds last minus first, because the boundary sample is shared with the
                // neighbouring column; the sum thus fits the total from calcTotalSamples.
                m_llSamplesDone += oPoint.llLast - oPoint.llFirst;
            }
            // If the block completed no column, the start values are still crossed, and reporting
            // them would spoil the observed range.
            if (dBlockMin <= dBlockMax) {
                trackObservedRange(&o, dBlockMin);
                trackObservedRange(&o, dBlockMax);
            }
            o.lPointCounter = lAfter;
            o.llReadPos = w.oReducer.llGetReadPos();
            o.bCarry = w.oReducer.bIsCarrying();
            if (w.oReducer.bIsDone())
                o.bDone = true;
        }
        if (llTotal > 0) {
            const double dPercent = static_cast<double>(m_llSamplesDone) * 100.0 / static_cast<double>(llTotal);
            // Reports just after the progress has grown by a full step, so that a fast pass does
            // not flood the receiver with signals.
            if (dPercent - dLastProgress >= dStep) {
                dLastProgress = dPercent;
                Q_EMIT sigSetProgress(dPercent);
            }
        }
        // The sample pointers of this block are no longer used from here on; they end with the
        // block.
        dwErr = dwFreeBlock();
        if (dwErr)
            return dwErr;
        // The next block begins where this one ended, so the reducers see the samples without gaps
        // and a column may run across the boundary.
        S = llEnd;
        if (std::all_of(voWork.begin(), voWork.end(), [](const Work& w) { return w.poInfo->bDone; }))
            break;
    }
    // The layout announced all its points. After an abort some have no values yet, so the count is
    // lowered to the completed ones and stale values are not drawn.
    for (Work& w : voWork)
        if (static_cast<uint32_t>(w.poInfo->lPointCounter) < w.poData->getNrOfPoints())
            w.poData->setNrOfPoints(static_cast<uint32_t>(w.poInfo->lPointCounter));
    // Hands the point buffers back for the next pass, which then need not allocate them again. The
    // reducers still point into them, but they are not used any more and end with voWork.
    if (m_vvoReducePoints.size() < voWork.size())
        m_vvoReducePoints.resize(voWork.size());
    for (size_t k = 0; k < voWork.size(); ++k)
        voWork[k].voPoints.swap(m_vvoReducePoints[k]);
    return 0;
}
