// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <QThread>
#include <QWriteLocker>
#include <algorithm>
#include <cmath>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "displays/thread/qvx_basesignalinfo.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvxe_interface.h"

namespace {

// Two bits, 0x1000000 and 0x400000. The tests below compare the masked flags with zero, so either
// bit alone is enough.
constexpr uint32_t kFlagExtraInputs = 0x1400000;
// With this bit set, vWriteTimestamp splits a time into a count of reference clock periods and a
// remainder. Without it the whole time goes into the low part.
constexpr uint32_t kFlagRefClockTimestamps = 0x2000000;
// Word arrays of one read result (32 lines each).
constexpr int32_t kMaxWordArrays = 32;

// Keeps the low 16 bits, the mode itself. The option bits above lie higher, so flags of 0x2000004
// still give mode 4.
uint32_t dwCode(uint32_t dwFlags)
{
    return dwFlags & 0xFFFF;
}

// True for the modes whose segments have positions of their own, so that time does not run evenly
// over the sample index. Mode 1 has segments too, but they start at multiples of the segment size
// and its time is computed linearly, so it is not listed here.
bool bSegmentList(uint32_t dwFlags)
{
    const uint32_t c = dwCode(dwFlags);
    return c == 4 || c == 32 || c == 1024;
}

// The file channel that holds a bus line's samples.
QVX_FileDIChannel* poLineFile(QVX_DigitalBus* poBus, uint32_t i)
{
    // A device channel, when the bus has one for this line, decides alone: its file channel is
    // returned without trying the bus's own. Callers must expect null.
    if (QVX_DevDIChannel* poDev = poBus->poGetDevDIChannel(i))
        return poDev->poGetFileDIChannel();
    return poBus->poGetFileDIChannel(i);
}

// AND and OR of a run of sample words: a line's bit stays set in the AND
// when all its samples are high and clear in the OR when all are low.
void vAndOrWords(const uint32_t* p, int64_t n, uint32_t& rdwAnd, uint32_t& rdwOr)
{
    // Both results are accumulated onto what the caller passes in, so a column that spans two
    // blocks can be continued with a second call. A length of zero or less changes nothing.
    int64_t i = 0;
#if defined(__SSE2__)
    // Eight words are taken per round in two accumulators, and the scalar loop below finishes the
    // tail. For n = 21 the vector loop covers 16 words and leaves i = 16, so five words remain.
    if (n >= 16) {
        // Each lane starts with the caller's value. Since x & x and x | x give x again, counting
        // it several times does not change the result.
        __m128i vAnd0 = _mm_set1_epi32(static_cast<int32_t>(rdwAnd)), vAnd1 = vAnd0;
        __m128i vOr0 = _mm_set1_epi32(static_cast<int32_t>(rdwOr)), vOr1 = vOr0;
        for (; i + 8 <= n; i += 8) {
            // The pointer starts at any sample within a block, so 16-byte alignment cannot be
            // assumed and the unaligned load is needed.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
            vAnd0 = _mm_and_si128(vAnd0, a);
            vOr0 = _mm_or_si128(vOr0, a);
            vAnd1 = _mm_and_si128(vAnd1, b);
            vOr1 = _mm_or_si128(vOr1, b);
        }
        alignas(16) uint32_t adwAnd[4];
        alignas(16) uint32_t adwOr[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(adwAnd), _mm_and_si128(vAnd0, vAnd1));
        _mm_store_si128(reinterpret_cast<__m128i*>(adwOr), _mm_or_si128(vOr0, vOr1));
        // Folds the four lanes into one word. The lanes hold different samples of the same 32
        // lines, so combining them across lanes is right.
        for (int k = 0; k < 4; ++k) {
            rdwAnd &= adwAnd[k];
            rdwOr |= adwOr[k];
        }
    }
#endif
    for (; i < n; ++i) {
        rdwAnd &= p[i];
        rdwOr |= p[i];
    }
}

}  // namespace

QVX_DigitalDisplayThread::QVX_DigitalDisplayThread(int32_t lGridHeight, int32_t lGridWidth,
                                                   QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest,
                                                   int32_t lThreadNumber, int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
}

// The thread is stopped and awaited here, while this class's part of the object still exists. The
// base destructor runs only after that part is gone. vTakeOver comes last so that it no longer
// runs beside a pass.
QVX_DigitalDisplayThread::~QVX_DigitalDisplayThread()
{
    quitThread();
    wait();
    vTakeOver();
}

// Linear search that returns the first match or null. Entries behind the last pass's count stay in
// the list with no points, so a hit may be empty. The pointer belongs to m_voData, and a later
// pass may reset or delete the entry.
QVX_DisplayData* QVX_DigitalDisplayThread::findDisplayData(int32_t lChId) const
{
    for (QVX_DisplayData* po : m_voData)
        if (po && static_cast<int32_t>(po->getChannelId()) == lChId)
            return po;
    return nullptr;
}

// Takes channels that have data and also those whose data are still to come. doWork waits for the
// latter and drops those that never arrive.
void QVX_DigitalDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumDIChannels();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileDIChannel* po = m_poRequest->poGetFileDIChannel(static_cast<int>(i));
        if (po && (po->bIsDataValid() || po->bIsDataExpected()))
            voChannels.push_back(po);
    }
}

// Applies the same test as collectChannels, limited to the channels of one storage.
void QVX_DigitalDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    voChannels.clear();
    const uint32_t n = m_poRequest->dwGetNumDIChannelsOfStorage(poStorage);
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileDIChannel* po = m_poRequest->poGetDIChannelOfStorage(poStorage, static_cast<int>(i));
        if (po && (po->bIsDataValid() || po->bIsDataExpected()))
            voChannels.push_back(po);
    }
}

// Counts what the request holds, whether or not it has data, so the number can be larger than what
// collectChannels returns.
int32_t QVX_DigitalDisplayThread::getNumChannels()
{
    return static_cast<int32_t>(m_poRequest->dwGetNumDIChannels());
}

// Polls the first card's status and returns 0 once the run has ended, or the error of a failed
// status read. It computes no points and leaves m_voData as it is.
uint32_t QVX_DigitalDisplayThread::doDeviceChannelWork()
{
    // No points while the cards acquire: wait until the run has ended (ready
    // or finished with data that no longer grow).
    uint64_t qwLast = 0;
    while (!m_bAbort && !bIsAbortRequested() && !bIsExitRequested()) {
        uint32_t adwStatus[39] = {};
        const uint32_t dwErr = dwReadCardStatus(0, adwStatus, sizeof(adwStatus));
        if (dwErr)
            return dwErr;
        // The count arrives as two 32-bit words, the high one first. The cast before the shift is
        // needed because shifting a 32-bit value by 32 is undefined.
        const uint64_t qwCount = (uint64_t(adwStatus[1]) << 32) | adwStatus[2];
        // The end is recognised by a count that has not grown since the poll before. Counts of 0,
        // 4096 and 4096 end the wait at the third poll if one of the status bits is set. As qwLast
        // starts at 0, the first poll can never end it.
        if ((adwStatus[0] & 0x81) && qwCount > 0 && qwCount <= qwLast)
            return 0;
        qwLast = qwCount;
        QThread::msleep(250);
    }
    // Reached only through an abort or exit request. The flag is cleared so that it does not
    // cancel the next pass.
    m_bAbort = false;
    return 0;
}

// Time of the trigger sample, the reference point for the modes with even timing. With a start of
// -1.0, trigger position 100 and a period of 0.01 the origin is 0.0.
double QVX_DigitalDisplayThread::dOrigin(QVX_FileChannel* poChannel) const
{
    double dStart = 0.0, dEnd = 0.0;
    vChannelExtent(poChannel, false, dStart, dEnd);
    return dStart + static_cast<double>(poChannel->qwGetTrigPos(true)) * poChannel->dGetSamplePeriod(true);
}

// Time of sample i. List modes ask the channel, since gaps between segments break the even
// spacing. Otherwise it counts periods from the trigger: origin 0.0, trigger position 100 and
// period 0.01 put sample 150 at 0.5.
double QVX_DigitalDisplayThread::dSampleTime(QVX_FileChannel* poChannel, uint32_t dwFlags, double dOrig,
                                             int64_t i) const
{
    if (bSegmentList(dwFlags))
        return poChannel->dGetSampleTime(i);
    return dOrig + static_cast<double>(i - poChannel->qwGetTrigPos(true)) * poChannel->dGetSamplePeriod(true);
}

// Reuses and resets the entry at this index, or appends a single new one. The index must therefore
// not exceed the list's size, which holds because callers count it up one by one. Entries live on
// the heap, so pointers to them survive growth of the list.
QVX_DisplayData* QVX_DigitalDisplayThread::poEntryAt(int32_t lIndex)
{
    const size_t i = static_cast<size_t>(lIndex);
    if (i < m_voData.size()) {
        m_voData[i]->reset();
        return m_voData[i];
    }
    m_voData.push_back(new QVX_DisplayData(static_cast<uint32_t>(std::max(m_lPlotWidth, 0)), -1));
    return m_voData.back();
}

// Stores timestamp k as pixel, time and raw value. For the raw value, high part times clock period
// plus low part times sample period gives the time again.
void QVX_DigitalDisplayThread::vWriteTimestamp(QVX_DisplayData* poData, uint32_t k, QVX_FileChannel* poChannel,
                                               uint32_t dwFlags, double dTime, uint32_t dwExtra)
{
    // Grows the array ahead of need: k = 0 on an empty array makes 16 entries, and k = 16 then
    // makes 32.
    if (k >= poData->tsPoints().size())
        poData->resizeTSPoints(k + 16);
    const double p = poChannel->dGetSamplePeriod(true);
    poData->setTSPos(k, valueToPixelX(m_lPlotWidth, dTime));
    poData->setTSValueX(k, dTime);
    // A sample period of zero gives a raw value of 0 instead of a division by zero.
    double dRaw = p > 0.0 ? dTime / p : 0.0;
    uint32_t dwHigh = 0;
    if (dwFlags & kFlagRefClockTimestamps) {
        // A reference clock of 0 is raised to 1, as it is the divisor in the next line.
        const double r = std::max<uint32_t>(poChannel->dwGetTSRefClock(), 1);
        const double dPeriod = 1000000.0 / r;
        const double u = std::trunc(dTime / dPeriod);
        // Clamped first, because converting a double outside the range of uint32_t is undefined.
        // With r = 10 the period is 100000, so a time of 250000 gives a high part of 2.
        dwHigh = u <= 0.0 ? 0u : u >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(u);
        // Subtracts the clamped high part, not u, so that whatever was clamped away stays in the
        // low part. For a time of 250000, a high part of 2 and p = 0.5 this is 50000 / 0.5 =
        // 100000.
        dRaw = p > 0.0 ? (dTime - dwHigh * dPeriod) / p : 0.0;
    }
    poData->setTSRawLow(k, dRaw);
    poData->setTSRawHigh(k, dwHigh);
    poData->setTSBaseXIO(k, static_cast<int32_t>(dwExtra));
}

// Runs one pass. A device view or a pending comment is handled alone and ends the pass. Otherwise
// the channels are awaited, the visible area is fixed, each storage is read, the buses are formed
// from the finished lines and the result is signalled.
uint32_t QVX_DigitalDisplayThread::doWork()
{
    stopWork();
    vTakeRequestedArea();
    // Loaded once, so that the area computed below and the settings signalled at the end belong to
    // the same type even if another thread changes the member meanwhile.
    const DISP_SETTING_TYPE eType = static_cast<DISP_SETTING_TYPE>(m_eDisplaySettingType.load());

    if (m_poRequest->bIsDeviceChannelView()) {
        m_bBusy = true;
        const uint32_t dwResult = doDeviceChannelWork();
        m_bBusy = false;
        return dwResult;
    }

    if (QVX_FileChannel* poComment = poTakePendingComment())
        return writeChannelComment(poComment);

    // Lines of buses that are not shown themselves are read too.
    m_poRequest->vAddBusLines();
    std::vector<QVX_FileChannel*> voChannels;
    collectChannels(voChannels);
    // With nothing to draw, the bus lines added above are taken out of the request again before
    // leaving.
    if (voChannels.empty()) {
        m_poRequest->lRemoveHiddenBusLines();
        return 0;
    }

    Q_EMIT sigWaitingForChannels(true);
    // The index moves on only when a channel is kept. After an erase the next channel has moved to
    // position i and must be looked at there.
    for (size_t i = 0; i < voChannels.size();) {
        QVX_FileChannel* po = voChannels[i];
        // Asked again because a channel that was only expected when the list was collected may
        // have its data by now.
        if (po->bIsDataValid()) {
            ++i;
            continue;
        }
        if (!po->bIsDataExpected()) {
            voChannels.erase(voChannels.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const DataWait eWait = eAwaitData(po);
        if (eWait == DataWait::Cancelled) {
            m_poRequest->lRemoveHiddenBusLines();
            return kErrUserCancel;
        }
        if (eWait == DataWait::GivenUp)
            voChannels.erase(voChannels.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    Q_EMIT sigWaitingForChannels(false);
    const int32_t lChannels = static_cast<int32_t>(voChannels.size());

    try {
        // Creates or resets one entry for each channel up front, so that running out of memory for
        // them shows here, before any file is locked or read.
        for (int32_t i = 0; i < lChannels; ++i)
            poEntryAt(i);
    } catch (const std::bad_alloc&) {
        m_bAbort = false;
        m_poRequest->lRemoveHiddenBusLines();
        return kErrNoMemory;
    }
    // The segment walks further down use the segment count and segment starts. Channels of modes 4
    // and 32 that have no segments yet get them read first.
    for (QVX_FileChannel* po : voChannels) {
        const uint32_t c = dwCode(mapModeCode(po->dwGetFlags()));
        if ((c == 4 || c == 32) && po->dwGetNumSegments() == 0)
            readSegmentTimestamps(po);
    }

    Q_EMIT sigSetProgress(0.0);
    vComputeAreaFor(eType);
    calcTotalSamples();

    uint32_t dwResult = 0;
    int32_t lIndex = 0;
    // Time covered by one pixel column, or 0 without a plot width. A view of 10.0 on 1000 pixels
    // gives 0.01.
    const double w = m_lPlotWidth > 0 ? (m_oCurrentArea.dXMax - m_oCurrentArea.dXMin) / m_lPlotWidth : 0.0;
    // Each group's lines that passed the wait above.
    std::vector<QVX_FileChannel*> voGroup;
    // Files are handled one after the other, and the first error ends the loop.
    for (uint32_t g = 0; g < m_poRequest->dwGetNumStorages() && !dwResult; ++g) {
        QVX_File* poFile = poPassedGroup(g, voChannels, voGroup);
        if (!poFile)
            continue;
        // Held to the end of this round, so it covers the wait for the file, the single samples
        // and the column levels of this group.
        QWriteLocker oLock(&poFile->roGetDataLock());
        for (QVX_FileChannel* po : voGroup) {
            const double p = po->dGetSamplePeriod(true);
            // Chooses how the line is drawn. With w = 0.01, a period of 0.001 puts about ten
            // samples into a column, so columns are summarised by computePoints. A period of 0.02
            // leaves less than one sample per column, and readChannelData draws each sample.
            if (w > p) {
                m_voMinMaxChannels.push_back(po);
                continue;
            }
            const uint32_t dwFlags = mapModeCode(po->dwGetFlags());
            const int64_t n = po->qwGetLen(true);
            int64_t a, b;
            if (bSegmentList(dwFlags)) {
                a = findSampleRange(po, true, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
                b = findSampleRange(po, false, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
            } else {
                const double dO = dOrigin(po);
                a = getSamplePos(n, po->qwGetTrigPos(true), false, m_oCurrentArea.dXMin, dO, p);
                b = getSamplePos(n, po->qwGetTrigPos(true), false, m_oCurrentArea.dXMax, dO, p);
            }
            // Drops a channel that has no sample in view. For n = 1000, positions -1 and 50 keep
            // it, while -1 and -1, or 1000 and 1200, drop it.
            if (!(a < 0 && b < 0) && (a < n || b < n))
                m_voSingleChannels.push_back(po);
        }
        dwResult = dwWaitForFile(poFile);
        if (dwResult)
            break;
        // Both steps take their entries through the same index and advance it, so the entries of
        // all groups follow each other without holes.
        dwResult = readChannelData(&lIndex);
        if (!dwResult)
            dwResult = computePoints(&lIndex, poFile);
    }

    // Buses come after all groups, because they look up finished line entries and their lines may
    // come from different storages.
    if (!dwResult)
        buildBusData(&lIndex);
    // Entries left from an earlier pass with more channels are emptied, not deleted, and can be
    // reused. m_lChannelCount tells how many entries count.
    for (size_t i = static_cast<size_t>(std::max(lIndex, 0)); i < m_voData.size(); ++i) {
        m_voData[i]->setNrOfPoints(0);
        m_voData[i]->setNrOfTSPoints(0);
        m_voData[i]->setNrOfComments(0);
    }
    m_lChannelCount = std::max(lIndex, 0);

    Q_EMIT sigResetProgressBar();
    // An aborted or failed pass signals neither settings nor data, since its points may be
    // incomplete.
    if (!dwResult && !m_bAbort && !bIsAbortRequested()) {
        vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(m_oCurrentArea, eType); });
        // Hands out a pointer to the list itself, not a copy, so the receiver looks at the same
        // entries that the next pass will reset.
        vEmitQueued(this, [&] { Q_EMIT sigSetData(m_lChannelCount, &m_voData); });
    }
    Q_EMIT sigSetProgress(100.0);
    const uint32_t dwFree = dwFreeHeldBlocks();
    // An error from releasing the blocks is reported only if the pass had none, so that the first
    // cause is kept.
    if (!dwResult)
        dwResult = dwFree;
    // Cleared only after the abort test above has used it.
    m_bAbort = false;
    // An abort is no error of the pass.
    return dwResult == kErrUserCancel ? 0 : dwResult;
}

// Fills one entry per channel with one point per sample. Each channel is read on its own, and
// *plDataIndex ends behind the last entry used.
uint32_t QVX_DigitalDisplayThread::readChannelData(int32_t* plDataIndex)
{
    for (QVX_FileChannel* po : m_voSingleChannels) {
        QVX_DisplayData* poData = poEntryAt(*plDataIndex);
        ++*plDataIndex;
        poData->setChannelId(static_cast<uint32_t>(po->lGetChID()));
        poData->setHasExtraInputs((po->dwGetFlags() & kFlagExtraInputs) != 0);
        // Exactly one line is selected for the read. Selected lines are packed from bit 0 upwards,
        // so its samples sit in bit 0 of the first word array.
        clearChannelSelection();
        selectDigitalChannel(po->lGetIndexInFile());

        const uint32_t dwFlags = mapModeCode(po->dwGetFlags());
        const uint32_t c = dwCode(dwFlags);
        const int64_t n = po->qwGetLen(true);
        const double p = po->dGetSamplePeriod(true);
        const double dO = dOrigin(po);
        int64_t llFirst;
        if (bSegmentList(dwFlags))
            llFirst = findSampleRange(po, true, nullptr, m_oCurrentArea.dXMin, m_oCurrentArea.dXMax);
        else
            llFirst = getSamplePos(n, po->qwGetTrigPos(true), true, m_oCurrentArea.dXMin, dO, p);
        // Steps one sample to the left of the view so that the trace enters from the edge. A first
        // sample of 200 gives 199, and a result of -1 for nothing found becomes 0.
        llFirst = std::max<int64_t>(llFirst - 1, 0);

        // At least 1, because it is used as a divisor.
        const int64_t llSegSize = std::max<int64_t>(po->qwGetSegmentSize(true), 1);
        const uint32_t dwSegs = po->dwGetNumSegments();
        uint32_t dwSeg = 0;
        if (c == 4) {
            // Finds the last segment that starts at or before the first sample. With starts 0, 100
            // and 250 and llFirst = 120 this is segment 1.
            while (dwSeg + 1 < dwSegs && po->qwGetSegmentStart(dwSeg + 1) <= llFirst)
                ++dwSeg;
        } else if (c == 1 || c == 32) {
            dwSeg = static_cast<uint32_t>(llFirst / llSegSize);
        } else if (c == 1024) {
            dwSeg = po->dwGetSegmentOfSample(llFirst);
        }
        // The segment holding the first sample begins at the first point.
        if (c == 1)
            dwSeg = static_cast<uint32_t>(llFirst / llSegSize);
        const bool bComments = po->bHasComments() && po->iGetNumComments() > 0;
        int lComment = 0;
        // Comments left of the first sample are skipped. lFirstComment keeps the count of those
        // skipped, so the entry's own comments are numbered from 0.
        while (bComments && lComment < po->iGetNumComments() && po->oGetCommentKey(lComment) < llFirst)
            ++lComment;
        const int lFirstComment = lComment;

        uint32_t k = 0;
        // Room for a sample per pixel plus one on either side of the view.
        const uint32_t dwMax = static_cast<uint32_t>(std::max(m_lPlotWidth, 0)) + 2;
        if (poData->points().size() < dwMax)
            poData->resizePoints(dwMax);
        int64_t llStart = 0, llLen = 0;
        const uint32_t* pdwWords = nullptr;
        bool bBeyond = false;
        // Stops at the end of the data, when the points are full, or after the first sample beyond
        // the right edge. bBeyond is tested only on the next round, so that sample is still
        // stored.
        for (int64_t i = llFirst; i < n && k < dwMax && !bBeyond; ++i, ++k) {
            // A new block is read only when i leaves the current one. Abort is tested here too,
            // once per block and not per sample.
            if (!pdwWords || i >= llStart + llLen) {
                if (m_bAbort || bIsAbortRequested())
                    break;
                const uint32_t dwErr = dwReadBlock(po->poGetFile(), i, false, &llStart, &llLen);
                if (dwErr)
                    return dwErr;
                // A positive length reported by the reader replaces the one returned by the call,
                // so that the walk does not run past what was delivered.
                if (dwGetReadLength() > 0)
                    llLen = dwGetReadLength();
                pdwWords = roGetResult().apdwDData[0];
                if (!pdwWords || llLen <= 0)
                    return kErrInvalidDataPointer;
            }
            poData->setSegmentStart(k, false);
            poData->setSegmentEnd(k, false);
            bool bNewSegment = false;
            // One mark per segment begun, also when the walk passes several
            // segment starts at once.
            if (c == 4 || c == 32 || c == 1024) {
                // dwSeg is the next segment to begin. With starts 0, 100 and 250, dwSeg = 1 and i
                // = 120, segment 1 is marked and dwSeg becomes 2, so the next mark comes at sample
                // 250.
                while (dwSeg < dwSegs && po->qwGetSegmentStart(dwSeg) <= i) {
                    bNewSegment = true;
                    ++dwSeg;
                }
            } else if (c == 1) {
                // The same walk with computed starts. With a size of 50, dwSeg = 2 and i = 120,
                // the start at 100 is marked and the next one is due at 150.
                while (static_cast<int64_t>(dwSeg) * llSegSize <= i) {
                    bNewSegment = true;
                    ++dwSeg;
                }
            }
            // A segment's end is known only when the next one begins, so the point before gets its
            // end mark now.
            if (bNewSegment) {
                poData->setSegmentStart(k, true);
                if (k > 0)
                    poData->setSegmentEnd(k - 1, true);
            }
            // No later segment closes the last one, so the last sample of the data does it in
            // these modes.
            if ((c == 32 || c == 1024) && i == n - 1)
                poData->setSegmentEnd(k, true);
            const double x = dSampleTime(po, dwFlags, dO, i);
            // The first sample right of the view closes the drawing.
            bBeyond = x > m_oCurrentArea.dXMax;
            const int8_t cLevel = (pdwWords[i - llStart] & 1u) ? kHigh : kLow;
            poData->setPosXLevel(k, valueToPixelX(m_lPlotWidth, x), cLevel);
            poData->setRefPosX(k, poData->getPosX(k));
            poData->setValueX(k, x);
            poData->setSamplePos(k, i);
            poData->setSampleRange(k, i, i);
            // One comment at most per point. A second one with the same key moves on to the next
            // point.
            if (bComments && lComment < po->iGetNumComments() && po->oGetCommentKey(lComment) <= i) {
                const uint32_t m = static_cast<uint32_t>(lComment - lFirstComment);
                poData->setCommentX(m, poData->getPosX(k));
                poData->setCommentValueX(m, x);
                poData->setCommentText(m, po->sGetComment(lComment));
                ++lComment;
            }
        }
        // Released for each channel, because the next one selects another line and needs a read of
        // its own.
        const uint32_t dwFree = dwFreeBlock();
        if (dwFree)
            return dwFree;
        poData->setSingleValues(true);
        poData->setNrOfPoints(k);
        poData->setNrOfTSPoints(0);
        poData->setNrOfComments(static_cast<uint32_t>(lComment - lFirstComment));
    }
    return 0;
}

// Gives each visible line the word array and bit that hold its samples. Lines with indices 3, 40
// and 7 get bits 0, 2 and 1 of word array 0, and a 33rd line would get bit 0 of array 1. The lines
// marked visible must be exactly those selected for the read, or all later bits shift.
void QVX_DigitalDisplayThread::vAssignBits(std::vector<DigChReductionState>& voStates)
{
    // The engine packs the selected lines by ascending channel index.
    std::vector<DigChReductionState*> vpo;
    for (DigChReductionState& o : voStates)
        if (o.bVisible)
            vpo.push_back(&o);
    // Sorts pointers, not the states, since the states' order matches the channel list and other
    // code keeps pointers into it.
    std::stable_sort(vpo.begin(), vpo.end(), [](const DigChReductionState* a, const DigChReductionState* b) {
        return a->poChannel->lGetIndexInFile() < b->poChannel->lGetIndexInFile();
    });
    int32_t k = 0;
    for (DigChReductionState* po : vpo) {
        po->lWord = k / 32;
        po->dwMask = 1u << (k % 32);
        ++k;
    }
}

// Works in two steps. First each line gets its columns with their sample ranges from timing alone,
// without reading samples. Then dwLevelPass reads the data once and fills in the levels.
uint32_t QVX_DigitalDisplayThread::computePoints(int32_t* plDataIndex, QVX_File* poStorage)
{
    m_bAbort = false;
    // Removes the line that readChannelData selected last, as a stray line would shift the bits
    // assigned later.
    clearChannelSelection();
    // Sized once here. The loop below and dwLevelPass keep pointers into this vector, so it must
    // not grow afterwards.
    m_voStates.assign(m_voMinMaxChannels.size(), DigChReductionState());
    const double dXMin = m_oCurrentArea.dXMin;
    const double w = m_lPlotWidth > 0 ? (m_oCurrentArea.dXMax - dXMin) / m_lPlotWidth : 0.0;
    const uint32_t dwColumns = static_cast<uint32_t>(std::max(m_lPlotWidth, 0));
    int32_t lSelected = 0;
    // The last line whose columns depend on its timing alone, and that
    // timing: a further line timed alike (the lines of a storage group
    // usually are) takes its columns instead of finding them again.
    struct Timing
    {
        uint32_t dwFlags;
        double p;
        int64_t t;
        double dO;
        int64_t llLen;
        int64_t llSegSize;
        // The doubles are compared exactly on purpose: a line with slightly different timing finds
        // its own columns instead of taking wrong ones.
        bool operator==(const Timing& o) const
        {
            return dwFlags == o.dwFlags && p == o.p && t == o.t && dO == o.dO && llLen == o.llLen &&
                   llSegSize == o.llSegSize;
        }
    };
    const DigChReductionState* poTimed = nullptr;
    Timing oTimed{};

    for (size_t j = 0; j < m_voMinMaxChannels.size(); ++j) {
        QVX_FileChannel* po = m_voMinMaxChannels[j];
        DigChReductionState& o = m_voStates[j];
        o.poChannel = po;
        o.poData = poEntryAt(*plDataIndex);
        ++*plDataIndex;
        o.poData->setChannelId(static_cast<uint32_t>(po->lGetChID()));
        o.poData->setHasExtraInputs((po->dwGetFlags() & kFlagExtraInputs) != 0);
        o.poData->setSingleValues(false);
        o.llLen = po->qwGetLen(true);
        const uint32_t dwFlags = mapModeCode(po->dwGetFlags());
        const uint32_t c = dwCode(dwFlags);
        const double p = po->dGetSamplePeriod(true);
        const int64_t t = po->qwGetTrigPos(true);
        const double dO = dOrigin(po);
        double dSpanStart, dSpanEnd;
        if (bSegmentList(dwFlags)) {
            vChannelExtent(po, false, dSpanStart, dSpanEnd);
        } else {
            dSpanStart = dO - static_cast<double>(t) * p;
            dSpanEnd = dO + static_cast<double>(o.llLen - t) * p;
        }
        o.poData->setNrOfPoints(0);
        o.poData->setNrOfTSPoints(0);
        o.poData->setNrOfComments(0);
        // Lines without samples, without a usable period or outside the view keep an empty entry.
        // They are not selected and so take up no bit. The negated comparison also catches a
        // period that is not a number.
        if (o.llLen <= 0 || !(p > 0.0) || dSpanEnd < dXMin || dSpanStart > m_oCurrentArea.dXMax) {
            o.bDone = true;
            continue;
        }
        // 32 arrays of 32 lines make 1024 lines.
        if (lSelected >= kMaxWordArrays * 32) {
            // More lines than one read delivers: the rest stay empty.
            o.bDone = true;
            continue;
        }
        ++lSelected;
        o.bVisible = true;
        selectDigitalChannel(po->lGetIndexInFile());

        // One point per column that holds samples.
        const int64_t llSegSize = std::max<int64_t>(po->qwGetSegmentSize(true), 1);
        // Kept from column to column, one for each end of the range, because the columns are
        // visited from left to right.
        uint32_t dwSegHintFirst = 0, dwSegHintLast = 0;
        uint32_t dwSeg = 0;
        bool bFirstPoint = true;
        const uint32_t dwSegs = po->dwGetNumSegments();
        const bool bComments = po->bHasComments() && po->iGetNumComments() > 0;
        int lComment = 0;
        int lFirstComment = -1;
        uint32_t k = 0, dwTS = 0;
        if (o.poData->points().size() < dwColumns)
            o.poData->resizePoints(dwColumns);
        const Timing oTiming{dwFlags, p, t, dO, o.llLen, llSegSize};
        // Comments belong to one line and list modes depend on the channel's own segments, so
        // neither can share columns.
        const bool bByTiming = !bSegmentList(dwFlags) && !bComments;
        if (bByTiming && poTimed && oTiming == oTimed) {
            const uint32_t n = poTimed->dwPoints;
            std::copy_n(poTimed->poData->points().data(), n, o.poData->points().data());
            o.dwPoints = n;
            o.poData->setNrOfPoints(n);
            o.llScan = poTimed->llScan;
            // poTimed is only ever a line that found its columns itself, so this leads to the
            // origin in one step, never along a chain.
            o.poColumnsOf = poTimed;
            continue;
        }
        for (uint32_t x = 0; x < dwColumns; ++x) {
            double s = dXMin + x * w;
            // Equals the start of the next column, so with even timing two neighbouring columns
            // share their boundary sample. dwLevelPass relies on this to carry the level over.
            double e = dXMin + (x + 1) * w;
            int64_t cf, cl;
            if (bSegmentList(dwFlags)) {
                cf = findSampleRange(po, true, &dwSegHintFirst, s, e);
                cl = findSampleRange(po, false, &dwSegHintLast, s, e);
                if (cf >= 0 && cl >= 0 && cl < cf)
                    continue;  // the column lies in a gap between segments
            } else {
                cf = getSamplePos(o.llLen, t, true, s, dO, p);
                cl = getSamplePos(o.llLen, t, true, e, dO, p);
            }
            if (cf < 0 && cl < 0)
                continue;
            // The data begin inside this column. The range starts at sample 0, and the start time
            // moves along so that the middle is taken over the part with data.
            if (cf < 0) {
                cf = 0;
                s = dSampleTime(po, dwFlags, dO, 0);
            }
            // The same at the right end, where the data stop inside the column.
            if (cl < 0) {
                cl = o.llLen - 1;
                e = dSampleTime(po, dwFlags, dO, cl);
            }
            // The middle sample stands for the column: a range of 30 to 40 gives 35. It also
            // decides which segments and comments have been reached.
            const int64_t S = (cf + cl) / 2;
            double dX = (s + e) / 2.0;
            o.poData->setSegmentStart(k, false);
            o.poData->setSegmentEnd(k, false);
            bool bNewSegment = false;
            if (bFirstPoint) {
                // The segment holding the first point begins there.
                if (c == 1)
                    dwSeg = static_cast<uint32_t>(S / llSegSize);
                else if (c == 4 || c == 32 || c == 1024)
                    dwSeg = std::min(po->dwGetSegmentOfSample(S), dwSegs ? dwSegs - 1 : 0);
                int64_t llFrom = std::max<int64_t>(cf, 0);
                while (bComments && lComment < po->iGetNumComments() && po->oGetCommentKey(lComment) < llFrom)
                    ++lComment;
                lFirstComment = lComment;
            }
            if (c == 1) {
                // Several starts passed at once give one mark. With a size of 50 and dwSeg = 3, S
                // = 260 passes 150, 200 and 250 and leaves dwSeg = 6.
                while (S >= static_cast<int64_t>(dwSeg) * llSegSize) {
                    bNewSegment = true;
                    ++dwSeg;
                }
            } else if (c == 4 || c == 32 || c == 1024) {
                // The middle of the column may lie in a gap between segments, so the time of the
                // sample itself is used.
                if (bSegmentList(dwFlags))
                    dX = po->dGetSampleTime(S);
                // Segments that begin and end inside one column leave only
                // their timestamps.
                while (dwSeg < dwSegs && po->qwGetSegmentStart(dwSeg) <= S) {
                    const double dTrig = po->dGetSegmentTrigTimeForMode(dwSeg, dwFlags);
                    // Mode 4 writes two timestamps per segment, its trigger time and the time one
                    // segment length later. A trigger at 2.0 with 500 samples of 0.001 gives 2.0
                    // and 2.5. The other modes write one.
                    if (c == 4) {
                        vWriteTimestamp(o.poData, dwTS++, po, dwFlags, dTrig, 0);
                        vWriteTimestamp(o.poData, dwTS++, po, dwFlags,
                                        dTrig + static_cast<double>(po->qwGetSegmentLen(dwSeg)) * p, 0);
                    } else {
                        const uint32_t dwExtra = (po->dwGetFlags() & kFlagExtraInputs) ? po->dwGetSegmentExtra(dwSeg) : 0;
                        vWriteTimestamp(o.poData, dwTS++, po, dwFlags, dTrig, dwExtra);
                    }
                    bNewSegment = true;
                    ++dwSeg;
                }
            }
            if (bNewSegment) {
                o.poData->setSegmentStart(k, true);
                if (k > 0)
                    o.poData->setSegmentEnd(k - 1, true);
            }
            const int32_t lPx = static_cast<int32_t>(x);
            if (bComments && lComment < po->iGetNumComments() && po->oGetCommentKey(lComment) <= S) {
                const uint32_t m = static_cast<uint32_t>(lComment - lFirstComment);
                o.poData->setCommentX(m, lPx);
                o.poData->setCommentValueX(m, dX);
                o.poData->setCommentText(m, po->sGetComment(lComment));
                ++lComment;
            }
            // This range is what dwLevelPass examines, so it has to be final before that pass
            // starts.
            o.poData->setSampleRange(k, cf, cl);
            o.poData->setPosX(k, lPx);
            o.poData->setRefPosX(k, lPx);
            o.poData->setValueX(k, dX);
            o.poData->setSamplePos(k, S);
            // Only a starting value; dwLevelPass replaces it when the column's samples have been
            // read.
            o.poData->setLevel(k, kLow);
            ++k;
            bFirstPoint = false;
        }
        o.dwPoints = k;
        o.poData->setNrOfPoints(k);
        o.poData->setNrOfTSPoints(dwTS);
        // lFirstComment is still -1 if no column held samples, and then there are no comments to
        // count.
        o.poData->setNrOfComments(lFirstComment < 0 ? 0 : static_cast<uint32_t>(lComment - lFirstComment));
        // Such a line is finished but stays visible, because it has been selected and its bit is
        // present in the words that are read.
        if (k == 0) {
            o.bDone = true;
            continue;
        }
        o.llScan = o.poData->getFirstSample(0);
        if (bByTiming) {
            poTimed = &o;
            oTimed = oTiming;
        }
    }
    // Bits can be assigned only now, since a line's position depends on all lines selected for
    // this file.
    vAssignBits(m_voStates);
    return dwLevelPass(poStorage, m_voStates);
}

// Goes through the file's blocks in ascending order and sets the level of each point to high, low
// or changing. An abort ends it with 0, leaving later points at their starting level.
uint32_t QVX_DigitalDisplayThread::dwLevelPass(QVX_File* poStorage, std::vector<DigChReductionState>& voStates)
{
    // Lines of one word array with the same columns (the usual case: the
    // lines of a storage group share their timing) are walked together:
    // the AND and OR of a column's words give the level of every line of
    // the walk at once, so a block is scanned once for all of them.
    struct Walk
    {
        DigChReductionState* poLead = nullptr;  // whose points give the columns
        const DigChReductionState* poRoot = nullptr;  // the line that found them
        std::vector<DigChReductionState*> vpoLines;
        int64_t llScan = 0;                // next sample to examine
        int64_t llLastExamined = -1;
        uint32_t dwLastWord = 0;           // word of the last examined sample
        uint32_t dwAnd = ~0u;              // of the point being built
        uint32_t dwOr = 0;
        bool bHasLevel = false;
        uint32_t dwPoint = 0;
        bool bDone = false;
    };
    auto bSameColumns = [](const DigChReductionState& a, const DigChReductionState& b) {
        // The cheap comparisons come first, as the loop below runs over all points.
        if (a.lWord != b.lWord || a.dwPoints != b.dwPoints || a.llScan != b.llScan)
            return false;
        const DispPointCoord* pa = a.poData->points().data();
        const DispPointCoord* pb = b.poData->points().data();
        for (uint32_t k = 0; k < a.dwPoints; ++k)
            if (pa[k].llFirstSample != pb[k].llFirstSample || pa[k].llLastSample != pb[k].llLastSample)
                return false;
        return true;
    };
    std::vector<Walk> voWalks;
    for (DigChReductionState& o : voStates) {
        if (!o.bVisible || o.bDone)
            continue;
        const DigChReductionState* poRoot = o.poColumnsOf ? o.poColumnsOf : &o;
        Walk* poWalk = nullptr;
        // Lines must share a word array, since a walk forms the AND and OR of one array. A common
        // root proves equal columns without comparing the points.
        for (Walk& w : voWalks)
            if (w.poLead->lWord == o.lWord && (w.poRoot == poRoot || bSameColumns(*w.poLead, o))) {
                poWalk = &w;
                break;
            }
        if (!poWalk) {
            voWalks.emplace_back();
            poWalk = &voWalks.back();
            poWalk->poLead = &o;
            poWalk->poRoot = poRoot;
            poWalk->llScan = o.llScan;
        }
        poWalk->vpoLines.push_back(&o);
    }
    int64_t g = -1, L = -1;
    for (const Walk& w : voWalks) {
        g = g < 0 ? w.llScan : std::min(g, w.llScan);
        // Index dwPoints - 1 is valid because lines without points were marked done and never
        // joined a walk.
        L = std::max(L, w.poLead->poData->getLastSample(w.poLead->dwPoints - 1));
    }
    if (g < 0)
        return 0;
    auto cLevel = [](uint32_t dwAnd, uint32_t dwOr, uint32_t dwMask) {
        // For words 5 and 1 the AND is 1 and the OR is 5. Bit 0 is high throughout, bit 1 is low,
        // and bit 2 is in the OR only and therefore changing.
        return (dwAnd & dwMask) ? kHigh : ((dwOr & dwMask) ? kChanging : kLow);
    };
    const double dStep = progressStep(m_llTotalSamples);
    double dLastProgress = 0.0;
    while (g <= L && !m_bAbort && !bIsAbortRequested()) {
        const int64_t llLen = llBlockLength(poStorage);
        // Rounds down to a block boundary: g = 2500 with blocks of 1000 reads from 2000. Word
        // offsets below are counted from B.
        const int64_t B = llLen > 0 ? g - (g % llLen) : g;
        int64_t llStart = 0, llRead = 0;
        uint32_t dwErr = dwReadBlock(poStorage, B, false, &llStart, &llRead);
        if (dwErr)
            return dwErr;
        if (dwGetReadLength() > 0)
            llRead = dwGetReadLength();
        if (llRead <= 0)
            return kErrInvalidDataPointer;
        const int64_t E = B + llRead;
        for (Walk& w : voWalks) {
            if (w.bDone)
                continue;
            const DigChReductionState& oLead = *w.poLead;
            const uint32_t* pdwWords = roGetResult().apdwDData[oLead.lWord];
            if (!pdwWords)
                return kErrInvalidDataPointer;
            const DispPointCoord* poLeadPoints = oLead.poData->points().data();
            while (w.dwPoint < oLead.dwPoints) {
                if (m_bAbort || bIsAbortRequested())
                    break;
                const uint32_t k = w.dwPoint;
                const int64_t f = poLeadPoints[k].llFirstSample;
                const int64_t l = poLeadPoints[k].llLastSample;
                // A column that continues from the previous block already has a level and keeps
                // its AND and OR.
                if (!w.bHasLevel) {
                    // A point starts: the sample it shares with the point
                    // before counts for it too; after a gap it starts fresh.
                    if (w.llLastExamined >= f && w.llLastExamined <= l) {
                        w.dwAnd = w.dwOr = w.dwLastWord;
                        w.bHasLevel = true;
                    } else {
                        w.dwAnd = ~0u;
                        w.dwOr = 0;
                        // Moves the scan over the gap before the block test below, so that the
                        // pass can later jump straight to this sample.
                        if (f > w.llScan)
                            w.llScan = f;
                    }
                }
                if (w.llScan >= E)
                    break;
                // Nothing new to read for this column. If the one before ended at sample 40 and
                // this one covers 40 to 40, the scan stands at 41 and the remembered word alone
                // gives the level.
                if (l < w.llScan) {
                    if (!w.bHasLevel)
                        w.dwAnd = w.dwOr = w.dwLastWord;
                } else {
                    // Cut off at the block's end. With E = 1000, a column from 990 to 1010 scans
                    // up to 999 now and samples 1000 to 1010 after the next read, adding to the
                    // same AND and OR.
                    const int64_t llEnd = std::min(l, E - 1);
                    vAndOrWords(pdwWords + (w.llScan - B), llEnd - w.llScan + 1, w.dwAnd, w.dwOr);
                    w.bHasLevel = true;
                    w.dwLastWord = pdwWords[llEnd - B];
                    w.llLastExamined = llEnd;
                    w.llScan = llEnd + 1;
                    if (llEnd < l)
                        break;  // the column goes on in the next block
                }
                // The point is finished, for every line of the walk.
                for (DigChReductionState* po : w.vpoLines) {
                    po->poData->points()[k].cLevel = cLevel(w.dwAnd, w.dwOr, po->dwMask);
                    po->dwPoint = k + 1;
                }
                w.bHasLevel = false;
                ++w.dwPoint;
                m_llSamplesDone += std::max<int64_t>(l - f, 0) * static_cast<int64_t>(w.vpoLines.size());
                if (m_llTotalSamples > 0) {
                    const double dProgress = static_cast<double>(m_llSamplesDone) * 100.0 / m_llTotalSamples;
                    // Signals only after a full step, so that narrow columns do not flood the
                    // receiver.
                    if (dProgress - dLastProgress >= dStep) {
                        dLastProgress = dProgress;
                        Q_EMIT sigSetProgress(dProgress);
                    }
                }
            }
            if (w.dwPoint >= oLead.dwPoints) {
                w.bDone = true;
                for (DigChReductionState* po : w.vpoLines)
                    po->bDone = true;
            }
        }
        dwErr = dwFreeBlock();
        if (dwErr)
            return dwErr;
        g = E;
        // Walks whose next sample lies further on let the pass jump there.
        int64_t llNext = -1;
        for (const Walk& w : voWalks)
            if (!w.bDone)
                llNext = llNext < 0 ? w.llScan : std::min(llNext, w.llScan);
        if (llNext < 0)
            break;
        // With E = 1000 and the nearest open walk at sample 5000, the pass continues at 5000 and
        // skips the blocks between.
        g = std::max(g, llNext);
    }
    return 0;
}

// Combines finished line entries into one entry per bus. The bus copies positions and point count
// from its first line that has an entry, and reads the other lines at the same point index, so the
// lines of a bus need matching points.
void QVX_DigitalDisplayThread::buildBusData(int32_t* plDataIndex)
{
    std::vector<int32_t> vlHidden;
    const uint32_t dwBuses = m_poRequest->dwGetNumDigitalBuses();
    for (uint32_t b = 0; b < dwBuses; ++b) {
        QVX_DigitalBus* poBus = m_poRequest->poGetDigitalBus(static_cast<int>(b));
        if (!poBus)
            continue;
        const uint32_t n = poBus->dwGetNumLines();
        std::vector<const QVX_DisplayData*> vpoLines(n, nullptr);
        const QVX_DisplayData* poFirst = nullptr;
        for (uint32_t i = 0; i < n; ++i) {
            QVX_FileDIChannel* poFile = poLineFile(poBus, i);
            if (!poFile)
                continue;
            // The entry must be one of this pass.
            const QVX_DisplayData* po = nullptr;
            // Looks only at entries below the current index, because those behind it are leftovers
            // of earlier passes.
            for (int32_t j = 0; j < *plDataIndex && j < static_cast<int32_t>(m_voData.size()); ++j)
                if (static_cast<int32_t>(m_voData[size_t(j)]->getChannelId()) == poFile->lGetChID())
                    po = m_voData[size_t(j)];
            if (!po)
                continue;
            vpoLines[i] = po;
            if (!poFirst)
                poFirst = po;
            QVX_Channel* poShown = poBus->poGetDevDIChannel(i);
            if (!poShown)
                poShown = poFile;
            // A line counts as shown if the request has either its device or its file channel.
            // Otherwise it was read only for the bus, and its entry is removed at the end.
            if (!m_poRequest->bContainsChannelId(poShown->lGetChID()) &&
                !m_poRequest->bContainsChannelId(poFile->lGetChID()))
                vlHidden.push_back(poFile->lGetChID());
        }
        // A bus with no line in this pass gets no entry at all.
        if (!poFirst)
            continue;
        // The line pointers gathered above stay valid even if this call extends the list, since
        // only the list's pointers move.
        QVX_DisplayData* poData = poEntryAt(*plDataIndex);
        ++*plDataIndex;
        *poData = *poFirst;
        poData->setChannelId(static_cast<uint32_t>(poBus->lGetChID()));
        poData->setIsBus(true);
        poData->setBusWidth(static_cast<int32_t>(n));
        poData->setBusFormat(poBus->m_iDisplayFormat);
        poData->setNrOfComments(0);
        const uint32_t dwPoints = poFirst->getNrOfPoints();
        for (uint32_t k = 0; k < dwPoints; ++k) {
            int8_t cLevel = kLow;
            uint64_t qwValue = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t dwBit = poBus->m_bAscending ? i : n - 1 - i;
                // Bits above 63 are left out, as they do not fit the value and shifting by 64 or
                // more is undefined.
                if (!vpoLines[i] || dwBit > 63)
                    continue;
                const int8_t c = vpoLines[i]->getLevel(k);
                // A changing line counts as 1 in the value and makes the whole point changing.
                // Four ascending lines that are high, low, changing and low give the value 5 with
                // level kChanging.
                if (c != kLow)
                    qwValue |= uint64_t(1) << dwBit;
                if (c == kChanging)
                    cLevel = kChanging;
            }
            poData->setBusValue(k, static_cast<int64_t>(qwValue));
            poData->setLevel(k, cLevel);
        }
    }
    m_poRequest->lRemoveHiddenBusLines();
    // Entries of bus lines that are not shown leave the list.
    for (int32_t lId : vlHidden) {
        for (int32_t j = 0; j < *plDataIndex; ++j) {
            QVX_DisplayData* po = m_voData[size_t(j)];
            // The bus test keeps a bus entry from being removed if its id equals that of a hidden
            // line.
            if (static_cast<int32_t>(po->getChannelId()) == lId && !po->isBus()) {
                delete po;
                m_voData.erase(m_voData.begin() + j);
                // The count shrinks with the list, so that doWork signals the right number of
                // entries.
                --*plDataIndex;
                break;
            }
        }
    }
}
