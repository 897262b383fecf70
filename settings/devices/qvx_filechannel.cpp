// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_filechannel.h"

#include <atomic>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// Converts between sample positions and times of a file channel and keeps its segments, comments,
// calculated values and job ranges. The mode code from the flags decides whether segments are
// computed from one fixed size or read from a list, so the length, start, end and lookup methods
// branch on it and must agree with one another. Getters with bScaled apply the display
// interpolation factor to the stored values. Segments are appended under a mutex while readers
// work on a SegmentView, a snapshot that stays valid when the list is replaced. Times are in
// microseconds.
constexpr int64_t kNoSegmentStart = std::numeric_limits<int64_t>::max();
constexpr uint32_t kFlagFirstSegmentA = QVXE_CHFLAG_DATA_OFFSET_A;  // bit 29
constexpr uint32_t kFlagFirstSegmentB = QVXE_CHFLAG_DATA_OFFSET_B;  // bit 30

// Truncates toward zero; false for a value that has no int64 form.
bool bToInt64(double dValue, int64_t& rqwResult)
{
    // The limit lies just below 2^63, about 9.22e18, because casting a double beyond the int64
    // range is undefined. The result is left untouched on failure.
    if (!std::isfinite(dValue) || dValue >= 9.2e18 || dValue <= -9.2e18)
        return false;
    rqwResult = static_cast<int64_t>(dValue);
    return true;
}

}  // namespace

// The atomic add gives two threads different numbers, starting with 1. Relaxed order is enough
// because no other data is published through the number.
uint64_t QVX_FileChannel::qwNextIdentity()
{
    static std::atomic<uint64_t> s_qwNext{1};
    return s_qwNext.fetch_add(1, std::memory_order_relaxed);
}

QVX_FileChannel::QVX_FileChannel(int32_t lChID)
    : QVX_Channel(lChID), m_sSourceText(QLatin1String("")), m_sXUnit(QStringLiteral("s")),
      m_sYUnit(QStringLiteral("V"))
{
    // File channels cross threads in queued signals (new data, added and
    // removed channels) and in signal spies: the type is known by its name
    // from the first channel on, whichever thread makes it.
    static const int s_iMetaType = qRegisterMetaType<QVX_FileChannel*>("QVX_FileChannel*");
    Q_UNUSED(s_iMetaType)
}

QVX_FileChannel::~QVX_FileChannel()
{
    // The channel owns these records. Unlike dwRemoveCalcValueInfo, the destructor deletes them
    // without sending sigRemoveCalcValueInfo.
    qDeleteAll(m_oCalcValues);
    m_oCalcValues.clear();
}

// The extra flag lets dPeriodOf tell a rate that was never set from one that was set to 0: the
// first has a small default period, the second has none.
void QVX_FileChannel::vSetSampleRate(double dRate)
{
    m_dSampleRate.store(dRate, std::memory_order_relaxed);
    m_bRateSet.store(true, std::memory_order_relaxed);
}

// Period in microseconds: 20000000 samples per second give 0.05. A zero, negative or non-finite
// rate gives 0, which qwGetSampleIndex rejects before dividing by it.
double QVX_FileChannel::dPeriodOf(double dRate) const
{
    if (!m_bRateSet.load(std::memory_order_relaxed))
        return 0.001;
    return (dRate > 0.0 && std::isfinite(dRate)) ? 1000000.0 / dRate : 0.0;
}

// Keeps the two axis flags in step with the type, so that at most one of them is set for the three
// known types. Another type is stored but leaves the flags as they were.
void QVX_FileChannel::vSetXAxisType(int lType)
{
    m_lXAxisType = lType;
    if (lType == kXAxisTime)
        m_dwFlags &= ~(QVXE_CHFLAG_FREQUENCY | QVXE_CHFLAG_XAXIS2);
    else if (lType == kXAxisFrequency)
        m_dwFlags = (m_dwFlags | QVXE_CHFLAG_FREQUENCY) & ~QVXE_CHFLAG_XAXIS2;
    else if (lType == kXAxisValue)
        m_dwFlags = (m_dwFlags | QVXE_CHFLAG_XAXIS2) & ~QVXE_CHFLAG_FREQUENCY;
}

// The signal goes out only when data becomes valid and the caller asks for it; marking data
// invalid is silent.
void QVX_FileChannel::vSetDataValid(bool bValid, bool bNotify)
{
    m_bDataValid = bValid;
    if (bValid && bNotify)
        Q_EMIT sigNewData(this);
}

QString QVX_FileChannel::sGetToolTip() const
{
    QString sTip = QCoreApplication::translate("QVX_FileChannel", "Source: ") + m_sSourceText;
    if (!m_sComment.isEmpty())
        sTip += QLatin1String("\n\n") + m_sComment;
    return sTip;
}

// Takes ownership of the record and files it under its job id; null is ignored. Setting the record
// that is already held only repeats the signal, since deleting it as the old one would leave a
// dangling pointer in the map.
void QVX_FileChannel::vSetCalcValueInfo(QVX_CalcValueInfo* poInfo)
{
    if (!poInfo)
        return;
    const int32_t lJobId = poInfo->lGetJobId();
    QVX_CalcValueInfo* poOld = m_oCalcValues.value(lJobId, nullptr);
    // The map owns its records: a replaced record would otherwise leak.
    if (poOld && poOld != poInfo)
        dwRemoveCalcValueInfo(lJobId);
    m_oCalcValues.insert(lJobId, poInfo);
    Q_EMIT sigSetCalcValueInfo(m_lChID, poInfo);
}

void QVX_FileChannel::vMergeCalcValueInfo(const QVX_CalcValueInfo& roValues)
{
    QVX_CalcValueInfo* poHeld = m_oCalcValues.value(roValues.lGetJobId(), nullptr);
    if (!poHeld)
    {
        // The caller keeps its own record, so a clone is handed over to the map.
        vSetCalcValueInfo(roValues.poClone());
        return;
    }
    // The held record is updated in place, so pointers given out by poGetCalcValueInfo stay valid,
    // unlike after vSetCalcValueInfo with a new record.
    poHeld->vAssign(roValues, true);
    Q_EMIT sigSetCalcValueInfo(m_lChID, poHeld);
}

QVX_CalcValueInfo* QVX_FileChannel::poGetCalcValueInfo(int32_t lJobId) const
{
    return m_oCalcValues.value(lJobId, nullptr);
}

QVX_CalcValueInfo* QVX_FileChannel::poGetCalcValueInfoAt(int n) const
{
    // The check is needed because moving an iterator past the end of the map is undefined.
    if (n < 0 || n >= m_oCalcValues.size())
        return nullptr;
    return (m_oCalcValues.constBegin() + n).value();
}

// Returns 0 when a record was removed and 1 when the job has none.
uint32_t QVX_FileChannel::dwRemoveCalcValueInfo(int32_t lJobId)
{
    auto it = m_oCalcValues.find(lJobId);
    if (it == m_oCalcValues.end())
        return 1;
    QVX_CalcValueInfo* poInfo = it.value();
    // The order matters: during the signal the record can no longer be found in the map but still
    // exists, so direct receivers can read it. They must not keep the pointer, because it is
    // deleted right after.
    m_oCalcValues.erase(it);
    Q_EMIT sigRemoveCalcValueInfo(this, poInfo);
    delete poInfo;
    return 0;
}

// Returns a copy, which Qt shares until one side changes it, so callers can walk it without
// holding the lock. The count lets channels without comments skip the mutex altogether.
QMap<int64_t, QString> QVX_FileChannel::oGetComments() const
{
    if (m_iCommentCount.load(std::memory_order_acquire) == 0)
        return QMap<int64_t, QString>();
    std::lock_guard<std::mutex> oLock(m_oCommentMutex);
    return m_oComments;
}

void QVX_FileChannel::vPublishComments(const QMap<int64_t, QString>& oComments)
{
    std::lock_guard<std::mutex> oLock(m_oCommentMutex);
    m_oComments = oComments;
    // Raised after the map is in place, so a reader that sees a count above 0 goes on to lock and
    // copy the map.
    m_iCommentCount.store(m_oComments.size(), std::memory_order_release);
}

// Edits a copy and publishes it whole, so readers see the map before or after the change but never
// halfway. Reading and publishing lock separately, so edits must come from one thread at a time. A
// second comment at the same position replaces the first.
void QVX_FileChannel::vAddComment(int64_t qwPos, const QString& sText)
{
    QMap<int64_t, QString> oComments = oGetComments();
    if (oComments.isEmpty())
        m_dwFlags |= QVXE_CHFLAG_COMMENTS;
    oComments.insert(qwPos, sText);
    vPublishComments(oComments);
}

// Counts in ascending order of position: with comments at samples 100 and 500, n = 1 gives 500. An
// n outside the map gives -1.
int64_t QVX_FileChannel::oGetCommentKey(int n) const
{
    const QMap<int64_t, QString> oComments = oGetComments();
    if (n < 0 || n >= oComments.size())
        return -1;
    return (oComments.constBegin() + n).key();
}

QString QVX_FileChannel::sGetComment(int n) const
{
    const QMap<int64_t, QString> oComments = oGetComments();
    if (n < 0 || n >= oComments.size())
        return QLatin1String("");
    return (oComments.constBegin() + n).value();
}

// Returns 1 when there is no n-th comment. Removing one moves the later ones down by one index, so
// several are best removed from the highest index on.
uint32_t QVX_FileChannel::dwRemoveComment(int n)
{
    QMap<int64_t, QString> oComments = oGetComments();
    if (n < 0 || n >= oComments.size())
        return 1;
    oComments.erase(oComments.begin() + n);
    // The flag stands for at least one comment, so it goes with the last one; vAddComment sets it
    // again with the first.
    if (oComments.isEmpty())
        m_dwFlags &= ~QVXE_CHFLAG_COMMENTS;
    vPublishComments(oComments);
    return 0;
}

// Moves the text at qwFrom to qwTo. If qwTo already has a comment, the move happens only with
// bAppend, which puts the moved text after the existing one, separated by an empty line. The
// comments flag needs no update, because a move never empties the map.
void QVX_FileChannel::vMoveComment(int64_t qwFrom, int64_t qwTo, bool bAppend)
{
    QMap<int64_t, QString> oComments = oGetComments();
    if (qwFrom == qwTo || !oComments.contains(qwFrom))
        return;
    const bool bTaken = oComments.contains(qwTo);
    if (bTaken && !bAppend)
        return;
    const QString sText = oComments.take(qwFrom);
    if (bTaken)
        oComments[qwTo] += QLatin1String("\n\n") + sText;
    else
        oComments.insert(qwTo, sText);
    vPublishComments(oComments);
}

// Interpolation is limited to analog channels over time that were not made by a job and are not
// the slow ABA part. For other channels both factors below are 1, so scaled and stored values are
// the same.
bool QVX_FileChannel::bUsesInterpolation() const
{
    return dwGetType() == kTypeFileAI && m_lXAxisType == kXAxisTime && !m_poProducingJob &&
           !m_bSlowABAPart && !(m_dwFlags & kFlagNoInterpolation);
}

int32_t QVX_FileChannel::lGetDisplayFactor() const
{
    if (!bUsesInterpolation())
        return 1;
    // The lower limit of 1 matters because the sample period is divided by this factor.
    return std::max<int32_t>(1, QVX_Settings::poGetInstance()->lGetInterpolationFactor());
}

int32_t QVX_FileChannel::lGetResolutionFactor() const
{
    if (!bUsesInterpolation())
        return 1;
    return std::max<int32_t>(1, QVX_Settings::poGetInstance()->lGetInterpolationResolutionFactor());
}

bool QVX_FileChannel::bIsModeGroupTrig() const
{
    switch (dwGetModeCode()) {
        case 1:
        case 2:
        case 4:
        case 32:
        case 64:
        case 128:
            return true;
        default:
            return false;
    }
}

// In these modes segment data comes from the list filled by vAddSegmentInfo or vSetSegments; modes
// 1 and 128 are left out, as their segment count follows from the length and the segment size.
bool QVX_FileChannel::bHasSegmentList() const
{
    const uint32_t dwMode = dwGetModeCode();
    return dwMode == 4 || dwMode == 32 || dwMode == 64 || dwMode == 1024;
}

// Reads the display factor once and applies it to all values, so a setting changed in between
// cannot mix two factors within one time calculation.
QVX_FileChannel::ScaledValues QVX_FileChannel::oGetScaledValues() const
{
    const int32_t lFactor = lGetDisplayFactor();
    ScaledValues o;
    const uint32_t dwMode = dwGetModeCode();
    // Each value loaded once: a re-read may change it between two loads.
    const int64_t qwSegment = m_qwSegmentSize;
    const int64_t qwLen = m_qwLen;
    // Must stay the same condition as in qwGetLen, or the two would disagree on the length of the
    // channel.
    if (dwMode == 1 || dwMode == 32 || ((dwMode == 64 || dwMode == 128) && !m_bSlowABAPart))
        o.qwLen = qwSegment == 0 ? 0 : (qwLen / qwSegment) * qwScaleCount(qwSegment, lFactor);
    else
        o.qwLen = qwScaleCount(qwLen, lFactor);
    // Counts go through qwScaleCount while positions and offsets are multiplied directly; the
    // single getters below keep the same split.
    o.qwPost = qwScaleCount(m_qwPostTrigger, lFactor);
    o.qwTrigPos = m_qwTrigPos * lFactor;
    o.qwTrigDelay = m_qwTrigDelay * lFactor;
    o.qwSampleOffset = m_qwSampleOffset * lFactor;
    const double dRate = m_dSampleRate;
    o.dRate = dRate * lFactor;
    o.dPeriod = dPeriodOf(dRate) / lFactor;
    return o;
}

// In modes with a fixed segment size only whole segments count: 1000 samples in segments of 300
// give 3 segments and an unscaled length of 900. A segment size of 0 gives length 0 instead of a
// division by zero.
int64_t QVX_FileChannel::qwGetLen(bool bScaled) const
{
    const uint32_t dwMode = dwGetModeCode();
    const int64_t qwLen = m_qwLen;
    if (dwMode == 1 || dwMode == 32 || ((dwMode == 64 || dwMode == 128) && !m_bSlowABAPart)) {
        const int64_t qwSegment = m_qwSegmentSize;
        if (qwSegment == 0)
            return 0;
        return (qwLen / qwSegment) * (bScaled ? qwScaleCount(qwSegment, lGetDisplayFactor()) : qwSegment);
    }
    return bScaled ? qwScaleCount(qwLen, lGetDisplayFactor()) : qwLen;
}

int64_t QVX_FileChannel::qwGetPostTrigger(bool bScaled) const
{
    const int64_t qwPost = m_qwPostTrigger;
    return bScaled ? qwScaleCount(qwPost, lGetDisplayFactor()) : qwPost;
}

// The product is 32 bits wide, so a scaled pretrigger beyond that range would wrap.
uint32_t QVX_FileChannel::dwGetPretrigger(bool bScaled) const
{
    const uint32_t dwPre = m_dwPretrigger;
    return bScaled ? dwPre * static_cast<uint32_t>(lGetDisplayFactor()) : dwPre;
}

double QVX_FileChannel::dGetSampleRate(bool bScaled) const
{
    const double dRate = m_dSampleRate;
    return bScaled ? dRate * lGetDisplayFactor() : dRate;
}

int64_t QVX_FileChannel::qwGetTrigPos(bool bScaled) const
{
    const int64_t qwPos = m_qwTrigPos;
    return bScaled ? qwPos * lGetDisplayFactor() : qwPos;
}

int64_t QVX_FileChannel::qwGetTriggerDelay(bool bScaled) const
{
    const int64_t qwDelay = m_qwTrigDelay;
    return bScaled ? qwDelay * lGetDisplayFactor() : qwDelay;
}

int64_t QVX_FileChannel::qwGetSampleOffset(bool bScaled) const
{
    const int64_t qwOffset = m_qwSampleOffset;
    return bScaled ? qwOffset * lGetDisplayFactor() : qwOffset;
}

int64_t QVX_FileChannel::qwGetSegmentSize(bool bScaled) const
{
    const int64_t qwSegment = m_qwSegmentSize;
    return bScaled ? qwScaleCount(qwSegment, lGetDisplayFactor()) : qwSegment;
}

// Interpolation puts more samples into the same time, so the period shrinks as the rate grows: 1
// microsecond at factor 4 becomes 0.25.
double QVX_FileChannel::dGetSamplePeriod(bool bScaled) const
{
    const double dPeriod = dPeriodOf(m_dSampleRate);
    return bScaled ? dPeriod / lGetDisplayFactor() : dPeriod;
}

uint32_t QVX_FileChannel::dwGetMaxRawValue(bool bScaled) const
{
    const uint32_t dwMax = m_dwMaxRawValue;
    // The raw range grows by the resolution factor, not by the display factor, and only while
    // interpolation is active.
    if (!bScaled || lGetDisplayFactor() == 1)
        return dwMax;
    return dwMax * static_cast<uint32_t>(lGetResolutionFactor());
}

uint32_t QVX_FileChannel::dwGetNumSegments() const
{
    const uint32_t dwSegments = static_cast<uint32_t>(m_iSegmentCount.load(std::memory_order_acquire));
    switch (dwGetModeCode()) {
        case 1:
        case 128: {
            // Length and size are both scaled, and qwGetLen builds its result from the same
            // segment size where the mode is cut into whole segments, so the quotient is the
            // number of segments.
            const int64_t qwSeg = qwGetSegmentSize(true);
            return qwSeg == 0 ? 0 : static_cast<uint32_t>(qwGetLen(true) / qwSeg);
        }
        case 4:
        case 32:
        case 1024:
            return dwSegments;
        case 64:
            // The slow ABA part reports no segments even when its list has entries; those entries
            // still supply times to dSegmentStartTime.
            return m_bSlowABAPart ? 0 : dwSegments;
        default:
            return 0;
    }
}

// Takes a new snapshot for a single query. Code that looks at several segments should take one
// view and call qwSegmentLen, so that all answers come from the same list.
int64_t QVX_FileChannel::qwGetSegmentLen(uint32_t dwSegment) const
{
    return qwSegmentLen(oGetSegments(), dwSegment);
}

// In the fixed-size modes the index is not checked and any segment gets the full size. In the
// modes that read the list an index past its end gives 0.
int64_t QVX_FileChannel::qwSegmentLen(const SegmentView& roSegments, uint32_t dwSegment) const
{
    const bool bListed = dwSegment < static_cast<uint32_t>(roSegments.size());
    switch (dwGetModeCode()) {
        case 1:
        case 32:
            return qwGetSegmentSize(true);
        case 64:
        case 128:
            return m_bSlowABAPart ? 0 : qwGetSegmentSize(true);
        case 4:
            if (!bListed)
                return 0;
            // The extra samples belong to the segment in this mode: a length of 100 with 8 extra
            // at factor 2 gives 216.
            return (roSegments[int(dwSegment)].qwLength + roSegments[int(dwSegment)].dwExtra) *
                   lGetDisplayFactor();
        case 1024:
            return bListed ? roSegments[int(dwSegment)].qwLength * lGetDisplayFactor() : 0;
        default:
            return 0;
    }
}

int64_t QVX_FileChannel::qwGetSegmentStart(uint32_t dwSegment) const
{
    return qwSegmentStart(oGetSegments(), dwSegment);
}

// Fixed-size modes compute the start and need no list: segment 3 of size 1000 starts at 3000.
// Other modes scale the listed first sample.
int64_t QVX_FileChannel::qwSegmentStart(const SegmentView& roSegments, uint32_t dwSegment) const
{
    switch (dwGetModeCode()) {
        case 1:
        case 32:
        case 64:
        case 128:
            return static_cast<int64_t>(dwSegment) * qwGetSegmentSize(true);
        default:
            if (dwSegment >= static_cast<uint32_t>(roSegments.size()))
                return kNoSegmentStart;
            return roSegments[int(dwSegment)].qwFirst * lGetDisplayFactor();
    }
}

uint32_t QVX_FileChannel::dwGetSegmentOfSample(int64_t qwSample) const
{
    return dwSegmentOfSample(oGetSegments(), qwSample);
}

uint32_t QVX_FileChannel::dwSegmentOfSample(const SegmentView& roSegments, int64_t qwSample) const
{
    switch (dwGetModeCode()) {
        case 1:
        case 32:
        case 64:
        case 128: {
            const int64_t qwSeg = qwGetSegmentSize(true);
            // A segment size of 0 treats the recording as segment 0 rather than dividing by zero.
            return qwSeg == 0 ? 0 : static_cast<uint32_t>(qwSample / qwSeg);
        }
        case 2:
        case 4: {
            // The walk passes the leading entries whose first sample lies
            // below the sample; on an ascending list that count is a
            // lower bound, found by halving (recordings append in order).
            int iPassed = 0;
            if (roSegments.bIsAscending()) {
                const auto it = std::lower_bound(
                    roSegments.begin(), roSegments.end(), qwSample,
                    [](const SegmentInfo& roSeg, int64_t qwS) { return roSeg.qwFirst < qwS; });
                iPassed = static_cast<int>(it - roSegments.begin());
            } else {
                while (iPassed < roSegments.size() && roSegments[iPassed].qwFirst < qwSample)
                    ++iPassed;
            }
            // The sample belongs to the last entry passed: with starts at 0, 100 and 200, sample
            // 150 passes two entries and lies in segment 1. With none passed the result is 0,
            // since subtracting 1 would wrap.
            return iPassed == 0 ? 0 : static_cast<uint32_t>(iPassed - 1);
        }
        default:
            return 0;
    }
}

uint32_t QVX_FileChannel::dwGetSegmentExtra(uint32_t dwSegment) const
{
    if (m_dwFlags != 4)
        return 0;
    const SegmentView oSegments = oGetSegments();
    if (dwSegment >= static_cast<uint32_t>(oSegments.size()))
        return 0;
    return oSegments[int(dwSegment)].dwExtra;
}

// The mode and the first-segment flag are taken from dwFlags, while sizes, period and trigger
// values still come from the channel itself.
double QVX_FileChannel::dGetSegmentStartTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const
{
    return dSegmentStartTime(oGetSegments(), dwSegment, dwFlags);
}

// Gives the time of the segment's first sample. A listed segment keeps the time of its trigger, so
// the part recorded before the trigger is subtracted as dBefore.
double QVX_FileChannel::dSegmentStartTime(const SegmentView& roSegments, uint32_t dwSegment,
                                          uint32_t dwFlags) const
{
    const uint32_t dwMode = dwFlags & kModeMask;
    const double dPeriod = dGetSamplePeriod(true);
    // No list is needed here, because segments follow each other without gaps. With size 1000,
    // trigger position 200, no delay and a period of 1 microsecond, segment 2 starts at 2000 - 200
    // = 1800.
    if (dwMode == 1 || (dwMode == 128 && !m_bSlowABAPart)) {
        return (static_cast<double>(dwSegment) * qwGetSegmentSize(true) - qwGetTrigPos(true) +
                qwGetTriggerDelay(true)) *
               dPeriod;
    }
    // With this flag the first segment has no samples ahead of its listed time, so its start is
    // that time.
    const bool bFirstAtZero = dwSegment == 0 && (dwFlags & kFlagFirstSegmentA);
    double dBefore = 0.0;
    switch (dwMode) {
        case 4:
            dBefore = bFirstAtZero ? 0.0 : dwGetPretrigger(true) * dPeriod;
            break;
        case 32:
            // Size less post trigger is the part before the trigger: a size of 1000 with 800
            // post-trigger samples puts the start 200 periods before the listed time.
            dBefore = bFirstAtZero ? 0.0
                                   : (qwGetSegmentSize(true) - qwGetPostTrigger(true)) * dPeriod;
            break;
        case 64:
            if (m_bSlowABAPart)
                dBefore = 0.0;
            else
                dBefore = bFirstAtZero
                              ? 0.0
                              : (qwGetSegmentSize(true) - qwGetPostTrigger(true)) * dPeriod;
            break;
        case 128:  // slow ABA part
            dBefore = 0.0;
            break;
        case 1024:
            dBefore = (qwGetLen(true) - qwGetPostTrigger(true)) * dPeriod;
            break;
        default:
            // The mode has no segment times. As -1.0 can also be a real time ahead of a trigger,
            // callers have to know the mode rather than test the result.
            return -1.0;
    }
    // A missing entry counts as having its trigger at time 0. dGetSampleTime reaches this with an
    // empty list for channels with sized segments.
    if (dwSegment >= static_cast<uint32_t>(roSegments.size()))
        return -dBefore;
    return roSegments[int(dwSegment)].dTime - dBefore;
}

double QVX_FileChannel::dGetSegmentEndTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const
{
    const uint32_t dwMode = dwFlags & kModeMask;
    const double dPeriod = dGetSamplePeriod(true);
    if (dwMode == 1 || dwMode == 128) {
        // The -1 makes this the time of the last sample, not of the one after it: size 1000,
        // trigger position 200 and a 1 microsecond period end segment 0 at 799, while its start is
        // -200.
        return (static_cast<double>(dwSegment + 1) * qwGetSegmentSize(true) - qwGetTrigPos(true) -
                1 + qwGetTriggerDelay(true)) *
               dPeriod;
    }
    if (dwMode != 4 && dwMode != 32 && dwMode != 64 && dwMode != 1024)
        return -1.0;
    const SegmentView oSegments = oGetSegments();
    // An empty list is answered apart from an index past the end: 0.0 in most modes, -1.0 in mode
    // 1024.
    if (oSegments.isEmpty())
        return dwMode == 1024 ? -1.0 : 0.0;
    // A segment beyond the list has no end.
    if (dwSegment >= static_cast<uint32_t>(oSegments.size()))
        return -1.0;
    const double dTime = oSegments[int(dwSegment)].dTime;
    const int64_t qwPost = qwGetPostTrigger(true);
    switch (dwMode) {
        case 4:
            if (dwSegment == 0 && (dwFlags & kFlagFirstSegmentB))
                return dTime + (qwSegmentLen(oSegments, 0) - 1) * dPeriod;
            return dTime + (qwSegmentLen(oSegments, dwSegment) + qwPost - 1) * dPeriod;
        case 64:
            // The slow part is one continuous run, so its whole length is used instead of a
            // segment size.
            if (m_bSlowABAPart)
                return dTime + qwGetLen(true) * dPeriod;
            [[fallthrough]];
        case 32:
            if (dwSegment == 0 && (dwFlags & kFlagFirstSegmentA))
                return dTime + qwSegmentLen(oSegments, 0) * dPeriod;
            // The listed time is that of the trigger, and the last sample follows post trigger
            // less 1 periods later: 800 post-trigger samples at 1 microsecond end at 799.
            return dTime + (qwPost - 1) * dPeriod;
        default:  // 1024
            return dTime + (qwPost - 1) * dPeriod;
    }
}

double QVX_FileChannel::dGetSegmentTrigTimeForMode(uint32_t dwSegment, uint32_t dwFlags) const
{
    const uint32_t dwMode = dwFlags & kModeMask;
    if (dwMode == 1 || dwMode == 128) {
        return (qwGetPostTrigger(true) +
                (static_cast<double>(dwSegment) - 1.0) * qwGetSegmentSize(true) +
                qwGetTrigPos(true) + qwGetTriggerDelay(true)) *
               dGetSamplePeriod(true);
    }
    // In listed modes the stored time is the trigger time itself and is returned unchanged.
    const SegmentView oSegments = oGetSegments();
    if (dwSegment >= static_cast<uint32_t>(oSegments.size()))
        return -1.0;
    return oSegments[int(dwSegment)].dTime;
}

// Takes an index in scaled samples. An index outside the channel gives -1.0, which can also be a
// valid time, so callers should check the range themselves. The segment number is written only on
// paths that find a segment, so the caller must set it beforehand.
double QVX_FileChannel::dGetSampleTime(int64_t qwSample, uint32_t* pdwSegment) const
{
    const ScaledValues oScaled = oGetScaledValues();
    const int64_t qwLen = oScaled.qwLen;
    if (qwSample < 0 || qwSample >= qwLen)
        return -1.0;
    const double dPeriod = oScaled.dPeriod;
    const SegmentView oSegments = oGetSegments();
    if (oSegments.isEmpty()) {
        if (m_dwFlags & kFlagSizedSegments) {
            const int64_t qwSeg = qwGetSegmentSize(true);
            // Sample 2500 with size 1000 is sample 500 of segment 2. With size 0 the whole
            // recording is segment 0.
            const uint32_t dwSeg = qwSeg == 0 ? 0 : static_cast<uint32_t>(qwSample / qwSeg);
            const int64_t qwRest = qwSeg == 0 ? qwSample : qwSample - dwSeg * qwSeg;
            if (pdwSegment)
                *pdwSegment = dwSeg;
            // The sample offset and the x offset shift the samples as the
            // displays draw them and as qwGetSampleIndex reads them back.
            return dSegmentStartTime(oSegments, dwSeg, m_dwFlags) + (qwRest + oScaled.qwSampleOffset) * dPeriod +
                   dGetXOffset();
        }
        const double dRate = oScaled.dRate;
        // Written as a negated comparison so that NaN is caught too; dividing by such a rate would
        // give no usable time.
        if (!(dRate > 0.0) || !std::isfinite(dRate))
            return 0.0;
        const int64_t qwPost = oScaled.qwPost;
        // When the post trigger is longer than the recording, the samples are taken as its last
        // part: with 1000 post-trigger samples and a length of 600, sample 0 is counted as number
        // 400. qwGetSampleIndex takes the same difference off again.
        const int64_t qwExtra = qwPost > qwLen ? qwPost - qwLen : 0;
        return static_cast<double>(qwSample + qwExtra + oScaled.qwTrigDelay + oScaled.qwSampleOffset -
                                   oScaled.qwTrigPos) *
                   1000000.0 / dRate +
               dGetXOffset();
    }
    uint32_t dwSeg = 0;
    if (m_dwFlags & kFlagGated) {
        // A gate's window is widened by the pretrigger and post-trigger samples. The first window
        // that contains the sample wins, and a sample in none of them gives -1.0.
        const int64_t qwAround = dwGetPretrigger(true) + qwGetPostTrigger(true);
        const uint32_t dwCount = static_cast<uint32_t>(oSegments.size());
        bool bFound = false;
        for (; dwSeg < dwCount; ++dwSeg) {
            const int64_t qwStart = qwSegmentStart(oSegments, dwSeg);
            if (qwStart <= qwSample && qwSample <= qwStart + qwAround + qwSegmentLen(oSegments, dwSeg)) {
                bFound = true;
                break;
            }
        }
        if (!bFound)
            return -1.0;
    } else {
        dwSeg = dwSegmentOfSample(oSegments, qwSample);
    }
    if (pdwSegment)
        *pdwSegment = dwSeg;
    // Time runs evenly only within a segment, so the distance is measured from that segment's own
    // start. The x offset is not added here, and the listed branch of qwGetSampleIndex does not
    // subtract it either.
    return dSegmentStartTime(oSegments, dwSeg, m_dwFlags) + (qwSample - qwSegmentStart(oSegments, dwSeg)) * dPeriod;
}

// Turns a time back into a scaled sample index, with -1 for an unusable period or time. Without a
// segment list the index is not limited to the channel, so it may be negative or beyond the end
// and callers must check it. bUpper matters only for times that fall before a listed segment.
int64_t QVX_FileChannel::qwGetSampleIndex(bool bUpper, double dTime) const
{
    const ScaledValues oScaled = oGetScaledValues();
    const double dPeriod = oScaled.dPeriod;
    if (!(dPeriod > 0.0) || !std::isfinite(dPeriod) || !std::isfinite(dTime))
        return -1;
    const uint32_t dwMode = dwGetModeCode();
    const int64_t qwPost = oScaled.qwPost;
    const int64_t qwLen = oScaled.qwLen;
    double dEnd = 0.0;
    double dBefore = 0.0;
    if (dwMode == 32 || dwMode == 64) {
        // dEnd is the length of a segment's window and dBefore the part of it ahead of the
        // trigger; both are the same for all segments in these modes.
        dEnd = qwGetSegmentSize(true) * dPeriod;
        dBefore = (qwGetSegmentSize(true) - qwPost) * dPeriod;
    } else if (dwMode == 1024) {
        dEnd = qwLen * dPeriod;
    }
    const SegmentView oSegments = oGetSegments();
    if (oSegments.isEmpty()) {
        double dSteps = (dTime - dGetXOffset()) / dPeriod;
        // Half away from zero by the sign of the steps, not of the time: an
        // x offset puts times of samples before the trigger above 0.
        dSteps += dSteps >= 0.0 ? 0.5 : -0.5;
        int64_t qwSteps = 0;
        // The conversion truncates, so together with the half added above 2.6 steps become 3 and
        // -2.6 become -3.
        if (!bToInt64(dSteps, qwSteps))
            return -1;
        const int64_t qwIndex =
            oScaled.qwTrigPos + qwSteps - oScaled.qwSampleOffset - oScaled.qwTrigDelay;
        // Without a file the file flags count as 0.
        QVX_File* poFile = m_poFile;
        const uint32_t dwFileFlags = poFile ? poFile->dwGetFileFlags() : 0;
        // Only a channel shorter than its post trigger needs the correction below, and a file with
        // the split flag keeps the index as it is. With length 600 and post trigger 1000, index
        // 400 becomes sample 0.
        if ((dwFileFlags & QVXE_FILEFLAG_SPLIT) || qwLen >= qwPost)
            return qwIndex;
        return qwIndex + qwLen - qwPost;
    }
    const uint32_t dwCount = static_cast<uint32_t>(oSegments.size());
    for (uint32_t i = 0; i < dwCount; ++i) {
        if (m_dwFlags & kFlagGated) {
            dEnd = qwSegmentLen(oSegments, i) * dPeriod + dBefore + qwPost * dPeriod;
            dBefore = (i == 0 && (m_dwFlags & kFlagFirstSegmentA)) ? 0.0
                                                                   : dwGetPretrigger(true) * dPeriod;
        }
        const double dBase = oSegments[int(i)].dTime - dBefore;
        // Segments that end before the time are passed over, so the search relies on entries in
        // order of time.
        if (dTime > dEnd + dBase)
            continue;
        const int64_t qwStart = qwSegmentStart(oSegments, i);
        // The time lies in the gap before this segment. If the segment starts at sample 1000,
        // bUpper gives 1000, the first sample after the gap, and otherwise the result is 999, the
        // last one before it.
        if (dTime < dBase)
            return bUpper ? qwStart : qwStart - 1;
        int64_t qwSteps = 0;
        // The time is not below the base here, so the steps are not negative, and truncating them
        // gives the sample whose period contains the time.
        if (!bToInt64((dTime - dBase) / dPeriod, qwSteps))
            return -1;
        return qwStart + qwSteps;
    }
    return -1;
}

// The mutex is held only to copy the shared pointer, not while segments are read. The view then
// keeps the list alive even if a writer grows, replaces or clears it, and its fixed count hides
// entries appended later.
QVX_FileChannel::SegmentView QVX_FileChannel::oGetSegments() const
{
    SegmentView oView;
    if (m_iSegmentCount.load(std::memory_order_acquire) == 0)
        return oView;
    {
        std::lock_guard<std::mutex> oLock(m_oSegmentMutex);
        oView.m_poList = m_poSegments;
    }
    if (oView.m_poList) {
        // The count first: the entries below it and the order flag that
        // belongs to them were written before it was raised.
        oView.m_iCount = oView.m_poList->iCount.load(std::memory_order_acquire);
        oView.m_bAscending = oView.m_poList->bAscending.load(std::memory_order_relaxed);
    }
    return oView;
}

QVector<QVX_FileChannel::SegmentInfo> QVX_FileChannel::voGetSegments() const
{
    const SegmentView oSegments = oGetSegments();
    // A real copy of the entries, independent of the list, at a cost that grows with their number.
    return QVector<SegmentInfo>(oSegments.begin(), oSegments.end());
}

// The caller must hold m_oSegmentMutex, and the list must already carry its count, which is copied
// here. Null publishes an empty state, which lets oGetSegments return without locking.
void QVX_FileChannel::vPublishSegments(std::shared_ptr<SegmentList> poList)
{
    m_poSegments = std::move(poList);
    m_iSegmentCount.store(m_poSegments ? m_poSegments->iCount.load(std::memory_order_relaxed) : 0,
                          std::memory_order_release);
}

// Appends behind the entries that readers can see, without moving those. The lock keeps writers
// apart and protects the pointer; readers with a view go on without it, so the order of the stores
// at the end is essential.
void QVX_FileChannel::vAddSegmentInfo(int64_t qwFirst, int64_t qwLength, uint32_t dwExtra,
                                      uint32_t dwSecond, double dTime)
{
    SegmentInfo oInfo;
    oInfo.dTime = dTime;
    oInfo.qwFirst = qwFirst;
    oInfo.qwLength = qwLength;
    oInfo.dwExtra = dwExtra;
    oInfo.dwSecond = dwSecond;
    std::lock_guard<std::mutex> oLock(m_oSegmentMutex);
    const int iCount = m_poSegments ? m_poSegments->iCount.load(std::memory_order_relaxed) : 0;
    // No room behind the published entries: a list of twice the size
    // takes them over; readers keep the one they hold.
    if (!m_poSegments || size_t(iCount) == m_poSegments->voEntries.size()) {
        // Doubling keeps repeated appends cheap, as copies become rarer while the list grows: 16
        // places become 32, then 64. The minimum of 16 also covers the first list, where the count
        // is 0.
        auto poGrown = std::make_shared<SegmentList>(std::max<size_t>(16, 2 * size_t(iCount)));
        if (m_poSegments) {
            std::copy_n(m_poSegments->voEntries.begin(), iCount, poGrown->voEntries.begin());
            poGrown->bAscending.store(m_poSegments->bAscending.load(std::memory_order_relaxed),
                                      std::memory_order_relaxed);
        }
        // The new list must have its count before it replaces the old one, because a reader may
        // take it right after the lock is released.
        poGrown->iCount.store(iCount, std::memory_order_relaxed);
        m_poSegments = std::move(poGrown);
    }
    SegmentList& roList = *m_poSegments;
    if (iCount > 0 && qwFirst < roList.voEntries[size_t(iCount) - 1].qwFirst)
        roList.bAscending.store(false, std::memory_order_relaxed);
    roList.voEntries[size_t(iCount)] = oInfo;
    // This store makes the entry visible and must come after the entry is written; its release
    // order pairs with the acquire in oGetSegments.
    roList.iCount.store(iCount + 1, std::memory_order_release);
    m_iSegmentCount.store(iCount + 1, std::memory_order_release);
}

// Readers that hold a view keep the old list, which is freed when the last of them lets go.
void QVX_FileChannel::vClearSegmentInfo()
{
    std::lock_guard<std::mutex> oLock(m_oSegmentMutex);
    vPublishSegments(nullptr);
}

// The list is built completely before the lock is taken, so readers wait only for the pointer to
// change. An empty vector has the same effect as vClearSegmentInfo.
void QVX_FileChannel::vSetSegments(const QVector<SegmentInfo>& voSegments)
{
    std::shared_ptr<SegmentList> poList;
    if (!voSegments.isEmpty()) {
        poList = std::make_shared<SegmentList>(size_t(voSegments.size()));
        std::copy(voSegments.cbegin(), voSegments.cend(), poList->voEntries.begin());
        for (int i = 1; i < voSegments.size(); ++i)
            if (voSegments[i].qwFirst < voSegments[i - 1].qwFirst) {
                poList->bAscending.store(false, std::memory_order_relaxed);
                break;
            }
        poList->iCount.store(voSegments.size(), std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> oLock(m_oSegmentMutex);
    vPublishSegments(std::move(poList));
}

void QVX_FileChannel::vCopyText(wchar_t* pwszDest, int iCapacity, const QString& sText)
{
    // UTF-16 to 32-bit characters: a surrogate pair becomes one character,
    // a lone surrogate the replacement character; the last place is the
    // terminating zero.
    int iOut = 0;
    const int iLen = sText.size();
    // One place is kept for the terminating zero, so a capacity of 5 holds at most 4 characters
    // and longer text is cut.
    for (int i = 0; i < iLen && iOut < iCapacity - 1; ++i) {
        const QChar c = sText.at(i);
        uint32_t dwCode = c.unicode();
        if (c.isHighSurrogate() && i + 1 < iLen && sText.at(i + 1).isLowSurrogate()) {
            dwCode = QChar::surrogateToUcs4(c, sText.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            dwCode = 0xFFFD;
        }
        pwszDest[iOut++] = static_cast<wchar_t>(dwCode);
    }
    if (iCapacity > 0)
        pwszDest[iOut] = 0;
}

// Fills the fields common to all file channels with the stored, unscaled values. The capacities
// given to vCopyText count the terminating zero and must not exceed the arrays of ST_QVXE_CHINFO.
void QVX_FileChannel::vFillCommonChInfo(ST_QVXE_CHINFO& roInfo) const
{
    vCopyText(roInfo.Name, 32, m_sName);
    vCopyText(roInfo.SourceName, 16, m_sSourceText);
    vCopyText(roInfo.XUnit, 5, m_sXUnit);
    vCopyText(roInfo.YUnit, 5, m_sYUnit);
    vCopyText(roInfo.Description, 512, m_sComment);
    roInfo.CardIdx = m_dwCardIndex;
    vSplit64(static_cast<uint64_t>(m_qwLen), roInfo.LenH, roInfo.LenL);
    vSplit64(static_cast<uint64_t>(m_qwPostTrigger), roInfo.PostH, roInfo.PostL);
    const double dRate = m_dSampleRate;
    // The cast to uint64 is defined only within its range, whose end is about 1.845e19. Negative,
    // larger and NaN rates are written as 0.
    roInfo.Samplerate = (dRate >= 0.0 && dRate < 1.8e19) ? static_cast<uint64_t>(dRate) : 0;
    roInfo.MinRange = m_dMinValue;
    roInfo.MaxRange = m_dMaxValue;
    roInfo.OrigMinRange = m_lRangeMin;
    roInfo.OrigMaxRange = m_lRangeMax;
    // A negative position keeps its two's complement bits through the cast, so a reader gets it
    // back by casting the joined halves to int64.
    vSplit64(static_cast<uint64_t>(m_qwTrigPos), roInfo.TrigPosH, roInfo.TrigPosL);
    vSplit64(static_cast<uint64_t>(m_qwTrigDelay), roInfo.TrigDelayH, roInfo.TrigDelayL);
    roInfo.XOffset = m_dXOffset;
    roInfo.Resolution = m_wResolution;
    roInfo.Flags = m_dwFlags;
    vSplit64(static_cast<uint64_t>(m_qwSegmentSize), roInfo.SegmentH, roInfo.SegmentL);
    vSplit64(static_cast<uint64_t>(m_qwSampleOffset), roInfo.OffsetH, roInfo.OffsetL);
    roInfo.ABADivider = m_dwABADivider;
    roInfo.Pretrigger = m_dwPretrigger;
    roInfo.TSRefClock = m_dwTSRefClock;
    roInfo.OversamplingFactor = static_cast<uint32_t>(m_lOversamplingFactor);
    roInfo.TSSamplerate = m_qwTSSampleRate;
}

void QVX_FileChannel::vSetJobRange(int32_t lJobId, int64_t llStart, int64_t llEnd, double dStartTime,
                                   double dEndTime, bool bValid)
{
    // One lock per entry: readers on the GUI thread never wait for more
    // than one map update.
    {
        QVX_MutexLocker oLock(&m_oJobRangeMutex);
        m_mapJobStartSample.insert(lJobId, llStart);
    }
    {
        QVX_MutexLocker oLock(&m_oJobRangeMutex);
        m_mapJobEndSample.insert(lJobId, llEnd);
    }
    {
        QVX_MutexLocker oLock(&m_oJobRangeMutex);
        m_mapJobStartTime.insert(lJobId, dStartTime);
    }
    {
        QVX_MutexLocker oLock(&m_oJobRangeMutex);
        m_mapJobEndTime.insert(lJobId, dEndTime);
    }
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    // The valid flag comes last, so when a job's range is set for the first time, a reader that
    // sees it as true finds the other four values in place.
    m_mapJobRangeValid.insert(lJobId, bValid);
}

// A job without a range gives 0, which is also a possible start, so bIsJobRangeValid has to be
// asked to tell the two apart.
int64_t QVX_FileChannel::llGetJobStartSample(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    return m_mapJobStartSample.value(lJobId, 0);
}

int64_t QVX_FileChannel::llGetJobEndSample(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    return m_mapJobEndSample.value(lJobId, 0);
}

double QVX_FileChannel::dGetJobStartTime(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    return m_mapJobStartTime.value(lJobId, 0.0);
}

double QVX_FileChannel::dGetJobEndTime(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    return m_mapJobEndTime.value(lJobId, 0.0);
}

bool QVX_FileChannel::bIsJobRangeValid(int32_t lJobId) const
{
    QVX_MutexLocker oLock(&m_oJobRangeMutex);
    return m_mapJobRangeValid.value(lJobId, false);
}

// True while a job result is waiting for its data to become valid again. A channel that is no
// result, has no producing job or already holds valid data is not being rewritten.
bool QVX_FileChannel::bIsBeingRewritten()
{
    if (!bIsResult() || !m_poProducingJob || bIsDataValid())
        return false;
    QVX_AvFileAIChannel* poAv = poGetAvFileAIChannel();
    // An averaging channel with at least one finished average already has something to show, so it
    // does not count as being rewritten even though its data is not yet marked valid.
    return !(poAv && poAv->dwGetAveragesDone() > 0);
}
