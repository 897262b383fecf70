// SPDX-License-Identifier: GPL-3.0-or-later
// Segment navigation of the display controller over a segmented recording:
// first, previous, specific, next and last segment, the full segment in x
// and the segment's trigger. Each keeps the view's width; a null channel
// does nothing.
#include "displays/control/qvx_basedisplaycontrol.h"

#include <QInputDialog>
#include <QMutexLocker>
#include <QWidget>

#include <cmath>

#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/qvx_filechannel.h"

namespace {

// The low 16 bits of the flags hold the mode code; the bits above travel with it unchanged.
constexpr uint32_t kModeMask = 0xFFFFu;

}  // namespace

// With bIgnoreTimestamps set, four mode codes are replaced by others before times are asked for,
// and the upper bits are kept: flags 0x10020 (code 32) become 0x10001 (code 1). Other codes, and
// all codes when the switch is off, pass through untouched.
uint32_t QVX_BaseDisplayControl::normaliseModeCode(uint32_t dwFlags) const
{
    if (!bIgnoreTimestamps)
        return dwFlags;
    uint32_t dwCode = dwFlags & kModeMask;
    switch (dwCode) {
        case 64: dwCode = 128; break;
        case 1024: dwCode = 0; break;
        case 4: dwCode = 2; break;
        case 32: dwCode = 1; break;
        default: return dwFlags;
    }
    return (dwFlags & ~kModeMask) | dwCode;
}

// Takes one snapshot of mode, segment count and view, so that a jump calculates with one
// consistent range. The channel is dereferenced unchecked; callers test for null first.
QVX_BaseDisplayControl::SegmentView QVX_BaseDisplayControl::oSegmentView(QVX_FileChannel* poChannel)
{
    SegmentView o;
    o.dwFlags = normaliseModeCode(poChannel->dwGetFlags());
    // The code is read after normalising, so with bIgnoreTimestamps set codes 4 and 64 arrive as 2
    // and 128 and no longer count as segmented, while 32 arrives as 1 and still does.
    o.dwCode = o.dwFlags & kModeMask;
    o.n = static_cast<int>(poChannel->dwGetNumSegments());
    // Code 64 holds segments unless its data are the slow part of an ABA
    // recording, which has no segment list.
    o.bSegments = o.dwCode == 1 || o.dwCode == 4 || o.dwCode == 32 ||
                  (o.dwCode == 64 && !poChannel->bIsSlowABAPart());
    o.bWithGated = o.bSegments || o.dwCode == 1024;
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    o.x0 = oCur.dXMin;
    o.x1 = oCur.dXMax;
    // Views reach a segment start through sums of times, which leave a
    // rounding error; a quarter period tells that from a real sample.
    const double dPeriod = poChannel->dGetSamplePeriod(true);
    // A period that is zero, negative or not finite gives a tolerance of 0, which makes the
    // comparisons exact. A period of 1 ms gives 0.25 ms.
    o.dTol = std::isfinite(dPeriod) && dPeriod > 0 ? dPeriod / 4 : 0;
    return o;
}

// Distance of the view's left edge from a segment start, negative when the view begins before it.
// Snapping small values to 0 keeps rounding errors from adding up over repeated jumps.
double QVX_BaseDisplayControl::dOffsetFrom(const SegmentView& o, double dStart)
{
    const double dOffset = o.x0 - dStart;
    return std::fabs(dOffset) <= o.dTol ? 0.0 : dOffset;
}

double QVX_BaseDisplayControl::dSegStart(QVX_FileChannel* poChannel, const SegmentView& o, int i)
{
    return poChannel->dGetSegmentStartTimeForMode(static_cast<uint32_t>(i), o.dwFlags);
}

double QVX_BaseDisplayControl::dSegEnd(QVX_FileChannel* poChannel, const SegmentView& o, int i)
{
    return poChannel->dGetSegmentEndTimeForMode(static_cast<uint32_t>(i), o.dwFlags);
}

// Relies on ascending starts. With starts 0, 10, 20 and a view of 12 to 18, no start is inside; 20
// is the first beyond, so segment 1 is returned. With bFull and segment 1 ending at 11, the result
// is 2 instead.
int QVX_BaseDisplayControl::lVisibleSegment(QVX_FileChannel* poChannel, const SegmentView& o, bool bFull) const
{
    for (int i = 0; i < o.n; ++i) {
        const double s = dSegStart(poChannel, o, i);
        if (s >= o.x0 - o.dTol && s <= o.x1 + o.dTol)
            return i;
        if (s > o.x1) {
            if (i == 0)
                return 0;
            // For the full segment, the one before counts when it still
            // reaches into the view.
            if (bFull && dSegEnd(poChannel, o, i - 1) < o.x0 - o.dTol)
                return i;
            return i - 1;
        }
    }
    // Every start lies left of the view, so the last segment counts. With n = 0 this would be -1,
    // which is why callers check the count first.
    return o.n - 1;
}

// The view keeps its position relative to the segment: with starts 0, 10, 20 and a view of 12 to
// 15, the offset is 2, and a jump to segment 2 shows 22 to 25. Indices outside 0 to n - 1 are
// ignored.
void QVX_BaseDisplayControl::jumpToSegment(QVX_FileChannel* poChannel, int lSegment)
{
    if (!poChannel)
        return;
    const SegmentView o = oSegmentView(poChannel);
    if (!o.bSegments || o.n <= 0 || lSegment < 0 || lSegment >= o.n)
        return;
    const int k = lVisibleSegment(poChannel, o, false);
    const double dXMin = dSegStart(poChannel, o, lSegment) + dOffsetFrom(o, dSegStart(poChannel, o, k));
    jumpToIntervalX(dXMin, dXMin + (o.x1 - o.x0));
}

void QVX_BaseDisplayControl::slJumpFirstSegment(QVX_FileChannel* poChannel) { jumpToSegment(poChannel, 0); }

// An empty recording gives index -1, which jumpToSegment rejects.
void QVX_BaseDisplayControl::slJumpLastSegment(QVX_FileChannel* poChannel)
{
    if (poChannel)
        jumpToSegment(poChannel, static_cast<int>(poChannel->dwGetNumSegments()) - 1);
}

// Segment numbers are zero-based, as in the dialog's range 0 to n - 1. jumpToSegment reads the
// count again after the dialog closes and checks the number against it.
void QVX_BaseDisplayControl::slJumpSegment(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    const int n = static_cast<int>(poChannel->dwGetNumSegments());
    if (n <= 0)
        return;
    bool bOk = false;
    const int lSegment = QInputDialog::getInt(poScreen, tr("Jump to segment"), tr("Input segment number"), 0, 0,
                                              n - 1, 1, &bOk);
    if (bOk)
        jumpToSegment(poChannel, lSegment);
}

// Here the view takes the segment's own start and end, so its width changes. Unlike the jumps,
// this also accepts code 1024, through bWithGated.
void QVX_BaseDisplayControl::slZoomFullSegmentX(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    const SegmentView o = oSegmentView(poChannel);
    if (!o.bWithGated || o.n <= 0) {
        jumpToIntervalX(0, 0);
        return;
    }
    const int k = lVisibleSegment(poChannel, o, true);
    jumpToIntervalX(dSegStart(poChannel, o, k), dSegEnd(poChannel, o, k));
}

// The segment is chosen as for the full segment view, so one that ended before the view is not
// picked. Without segments the view is centred at time 0.
void QVX_BaseDisplayControl::slJumpSegmentTrigger(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    const SegmentView o = oSegmentView(poChannel);
    if (!o.bWithGated || o.n <= 0) {
        centreViewAtX(0);
        return;
    }
    const int k = lVisibleSegment(poChannel, o, true);
    centreViewAtX(poChannel->dGetSegmentTrigTimeForMode(static_cast<uint32_t>(k), o.dwFlags));
}

void QVX_BaseDisplayControl::slJumpNextSegment(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    const SegmentView o = oSegmentView(poChannel);
    const double w = o.x1 - o.x0;
    if (o.dwCode == 1 && o.bSegments) {
        // Equal segments: s(i) is the computed start of segment i.
        const double T = poChannel->dGetSamplePeriod(true);
        const double dSize = static_cast<double>(poChannel->qwGetSegmentSize(true));
        const double dPost = static_cast<double>(poChannel->qwGetPostTrigger(true));
        // With dSize 1000, dPost 800 and T 1 ms, s(0) is -0.2 s and s(1) is 0.8 s: time 0 lies at
        // the trigger of segment 0, after its 200 samples of pretrigger.
        auto s = [&](int i) { return i * dSize * T - (dSize - dPost) * T; };
        int t = -1;
        for (int i = 0; i < o.n; ++i) {
            const double dStart = dSegStart(poChannel, o, i);
            if (dStart >= o.x0 - o.dTol && dStart <= o.x1 + o.dTol) {
                if (i == o.n - 1)
                    return;
                t = i + 1;
                break;
            }
            if (dStart > o.x1) {
                t = i;
                break;
            }
        }
        // No start lies in or after the view, so there is no later segment to go to.
        if (t < 0)
            return;
        // The offset is measured from the segment before the target. For t = 0 there is none, so
        // the view is aligned with the start of segment 0.
        const double dXMin =
            t == 0 ? dSegStart(poChannel, o, 0) : dSegStart(poChannel, o, t) + dOffsetFrom(o, s(t - 1));
        jumpToIntervalX(dXMin, dXMin + w);
        return;
    }
    if (o.bSegments && o.n > 0) {
        int t;
        // lVisibleSegment returns 0 also when segment 0 is still to the right of the view; adding
        // 1 would then skip it.
        if (dSegStart(poChannel, o, 0) > o.x1 + o.dTol)
            t = 0;
        else
            t = lVisibleSegment(poChannel, o, false) + 1;
        if (t >= o.n)
            return;
        const double dXMin = t == 0 ? dSegStart(poChannel, o, 0)
                                    : dSegStart(poChannel, o, t) + dOffsetFrom(o, dSegStart(poChannel, o, t - 1));
        jumpToIntervalX(dXMin, dXMin + w);
        return;
    }
    // Without segments the view returns to time 0 with its width kept. A segmented mode with a
    // count of 0 leaves the view alone.
    if (!o.bSegments)
        jumpToIntervalX(0, w);
}

void QVX_BaseDisplayControl::slJumpPreviousSegment(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    const SegmentView o = oSegmentView(poChannel);
    const double w = o.x1 - o.x0;
    if (o.dwCode == 1 && o.bSegments) {
        const double T = poChannel->dGetSamplePeriod(true);
        const int64_t qwSize = poChannel->qwGetSegmentSize(true);
        const double dPost = static_cast<double>(poChannel->qwGetPostTrigger(true));
        // Only whole segments count: a length of 10500 with size 1000 gives 10. The size test also
        // prevents a division by zero.
        const int m = qwSize > 0 ? static_cast<int>(poChannel->qwGetLen(true) / qwSize) : 0;
        if (m == 0)
            return;
        const double dSize = static_cast<double>(qwSize);
        auto s = [&](int i) { return i * dSize * T - (dSize - dPost) * T; };
        int i = 0;
        while (i < m && s(i) < o.x0 - o.dTol)
            ++i;
        if (i == 0)
            return;
        // Unless the offset is snapped to 0, this moves the view back by exactly one segment
        // length. If the search ran to i = m, s(m) is still defined by the formula and the step is
        // the same.
        const double dXMin = s(i - 1) + dOffsetFrom(o, s(i));
        jumpToIntervalX(dXMin, dXMin + w);
        return;
    }
    if (o.bSegments && o.n > 0) {
        // Times of the channel's own code here.
        int i = 0;
        for (; i < o.n; ++i) {
            const double dStart = poChannel->dGetSegmentStartTime(static_cast<uint32_t>(i));
            const double dEnd = poChannel->dGetSegmentEndTime(static_cast<uint32_t>(i));
            // The second condition accepts a segment that covers the whole view. With segment 1
            // from 10 to 18 and a view of 12 to 15, the search stops at 1, and the view moves to
            // segment 0 with the offset of 2 kept.
            if (dStart >= o.x0 - o.dTol || (dStart <= o.x0 + o.dTol && dEnd >= o.x1 - o.dTol))
                break;
        }
        if (i == 0)
            return;
        const double dPrev = poChannel->dGetSegmentStartTime(static_cast<uint32_t>(i - 1));
        // i == o.n means that no segment matched; the view then goes to the start of the last
        // segment, since there is no segment i to measure an offset from.
        const double dXMin =
            i == o.n ? dPrev : dPrev + dOffsetFrom(o, poChannel->dGetSegmentStartTime(static_cast<uint32_t>(i)));
        jumpToIntervalX(dXMin, dXMin + w);
        return;
    }
    if (!o.bSegments)
        jumpToIntervalX(0, w);
}
