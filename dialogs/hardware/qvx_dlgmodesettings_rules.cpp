// SPDX-License-Identifier: GPL-3.0-or-later
// The memory rules of the acquisition mode page: one changed value moves the
// others by the mode, the page's lock and the card's limits, and the boxes
// get ranges that only take values that fit.
#include "dialogs/hardware/delegatetablewidgetmode.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <cmath>

#include "widgets/spinboxes/qvx_factorspinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgmodesettings.h"

namespace {

// Modes in one group share a branch in vApplyMemRules and in vUpdateValueRanges. The two switches
// belong together: the ranges of a branch must admit the values its rules produce.
enum ModeGroup { kOther, kSingle, kGate, kSegmented, kFifoGate, kFifoSingle };

// A new mode code has to be added here to get any rules. Codes not listed become kOther, for which
// the rules write the stored values back as read and vUpdateValueRanges sets no ranges.
ModeGroup eGroupOf(uint32_t dwMode)
{
    switch (dwMode) {
    case 0x1: return kSingle;
    case 0x4: return kGate;
    case 0x2: case 0x8: case 0x20000: case 0x80000: case 0x800000:
    case 0x20: case 0x80: case 0x200000: case 0x400000: case 0x1000000: return kSegmented;
    case 0x40: return kFifoGate;
    case 0x10: case 0x2000000: return kFifoSingle;
    default: return kOther;
    }
}

// Decides two things in the rules: whether memory is worked out from whole loops in integers, and
// which of the two segment ratios is used. A FIFO code must therefore be listed both here and in
// eGroupOf.
bool bFifoMode(uint32_t dwMode)
{
    return dwMode == 0x10 || dwMode == 0x20 || dwMode == 0x40 || dwMode == 0x80 || dwMode == 0x200000 ||
           dwMode == 0x400000 || dwMode == 0x1000000 || dwMode == 0x2000000;
}

// Boxcar modes get extra treatment within the segmented group, because their pretrigger limit
// depends on the number of averages.
bool bBoxcarMode(uint32_t dwMode) { return dwMode == 0x800000 || dwMode == 0x1000000; }
bool bAverageMode(uint32_t dwMode)
{
    return dwMode == 0x20000 || dwMode == 0x80000 || dwMode == 0x200000 || dwMode == 0x400000;
}

// A double that becomes a sample count: NaN gives 0, the rest is bounded.
int64_t llCount(double d)
{
    // Infinities go to the matching end of the range, and NaN fails both comparisons and gives 0.
    if (!std::isfinite(d))
        return d > 0 ? INT64_MAX : (d < 0 ? INT64_MIN : 0);
    // Converting a double beyond the 64-bit range is undefined in C++. The bound sits a little
    // below 2^63 (about 9.223e18), because INT64_MAX itself has no exact double and would round up
    // to a value that no longer fits.
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(d);
}

// 64-bit product that saturates instead of wrapping.
int64_t llProduct(int64_t a, int64_t b)
{
    int64_t llResult = 0;
    // On overflow the result is a wrapped number, so the sign is worked out from the operands:
    // differing signs saturate to the minimum, equal signs to the maximum.
    if (__builtin_mul_overflow(a, b, &llResult))
        return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
    return llResult;
}

int64_t llQuot(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// Truncated to a multiple of llStep; a step of 0 (or less) leaves it.
int64_t llTruncStep(int64_t llValue, int64_t llStep) { return llStep <= 0 ? llValue : llValue - llValue % llStep; }

// With a step of 16, 100 becomes 112 and 96 stays. For negative values truncation already goes
// upwards, so -20 becomes -16 without adding a step.
int64_t llRoundUpStep(int64_t llValue, int64_t llStep)
{
    if (llStep <= 0 || llValue % llStep == 0)
        return llValue;
    const int64_t llDown = llTruncStep(llValue, llStep);
    // Close to the 64-bit maximum adding a step would overflow; the multiple below is returned
    // instead.
    return llValue > 0 ? (llDown > INT64_MAX - llStep ? llDown : llDown + llStep) : llDown;
}

// The multiple of llStep nearest to llTotal x dRatio, by ratio; ties go down.
int64_t llNearestByRatio(int64_t llTotal, double dRatio, int64_t llStep)
{
    const int64_t x = llCount(static_cast<double>(llTotal) * dRatio);
    // A total of 0 has to leave here, as the comparison below divides by it.
    if (llStep <= 0 || x % llStep == 0 || llTotal == 0)
        return x;
    const int64_t llLower = llTruncStep(x, llStep);
    const int64_t llUpper = llLower + llStep;
    const double dTotal = static_cast<double>(llTotal);
    // A total of 1000 at ratio 0.25 wants 250. With a step of 16 the candidates are 240 (0.240)
    // and 256 (0.256), and 256 is nearer.
    return std::fabs(static_cast<double>(llLower) / dTotal - dRatio) <=
                   std::fabs(static_cast<double>(llUpper) / dTotal - dRatio)
               ? llLower
               : llUpper;
}

// Splits a FIFO length into loops x segment within the card's limits.
// Returns false when no split fits; the search is bounded.
bool bSplitFifoLength(int64_t v, const QVX_SettingMem &o, int64_t &llSegment, int64_t &llLoops, int64_t &llMem)
{
    // Worked example with segments of 32 to 4096 in steps of 16: a length of 10000 starts as 2 x
    // 5000, is halved to 4 x 2500 because 5000 is too long, and is then rounded to a segment of
    // 2512. The result is segment 2512, 4 loops and memory 10000.
    const int64_t llSegMin = std::max<int64_t>(1, o.dwMinSegment);
    const int64_t llSegMax = o.llMaxSegment;
    const int64_t llStep = o.dwSegmentStepsize;
    const int64_t llLoopsMax = o.llMaxLoops;
    if (v <= 0 || llSegMax <= 0 || llLoopsMax <= 0)
        return false;
    // No loop count beyond this leaves a segment of at least the minimum.
    const int64_t llLoopBound = v / llSegMin;
    // Starts with the fewest loops that could do: one if the length fits a single segment, else
    // the truncated quotient, which may still leave the segment too long.
    int64_t L = v <= llSegMax ? 1 : v / llSegMax;
    int64_t S = v / L;
    int64_t M = S * L;
    bool bDone = false;
    // A few million trial divisions at most: the page never hangs on a length.
    constexpr int64_t kMaxTries = 1 << 22;
    int64_t llTries = 0;
    for (int lRound = 0; lRound < 4096 && !bDone; ++lRound) {
        // Looks for a loop count that divides the length without remainder. With the limits above,
        // 10001 starts at 2 x 5000 and goes on until 73 x 137. A longer prime length finds no
        // divisor before the loop bound and ends in false.
        while (M != v) {
            if (L >= llLoopBound || ++llTries > kMaxTries)
                return false;
            ++L;
            S = v / L;
            M = S * L;
        }
        // Twice the loops halve the segment. If the halves do not multiply back to the length, the
        // next round goes on searching from the new loop count.
        if (S > llSegMax) {
            L = llProduct(L, 2);
            S = llQuot(M, L);
            M = S * L;
            continue;
        }
        // Reached for a length shorter than the segment minimum as well as for a segment that
        // became too short through splitting.
        if (S < llSegMin)
            return false;
        // Too many loops are pinned at the maximum and the segment grows instead: with at most 8
        // loops, 16 x 512 becomes 8 x 1024. The next round checks the longer segment again, and
        // the limit on rounds ends a search that keeps swinging between the two limits.
        if (L > llLoopsMax) {
            S = M / llLoopsMax;
            L = llLoopsMax;
            M = S * L;
            continue;
        }
        if (llStep <= 0 || S % llStep == 0) {
            bDone = true;
            break;
        }
        // The segment is rounded up, so the loops cover at least the requested length: 4 x 2512 is
        // 10048 for 10000. The memory keeps the requested number.
        S = llRoundUpStep(S, llStep);
        if (S <= llSegMax) {
            M = v;
            bDone = true;
            break;
        }
        // Rounding can pass a segment maximum that is not itself a multiple of the step. The
        // larger product then differs from the length, which makes the next round raise the loop
        // count.
        M = llProduct(S, L);
    }
    if (!bDone)
        return false;
    // The results are written on success alone, so a caller's variables are untouched when false
    // is returned.
    llSegment = S;
    llLoops = L;
    llMem = M;
    return true;
}

}  // namespace

// The lock is not stored anywhere in the settings; it is read from the page shown. One tool button
// of the page leads to its button group, and the object name of the checked button tells which
// value is locked. Renaming those buttons in the form, or adding a tool button outside the group,
// changes what this returns. No page, no group or nothing checked gives -1.
int QVX_DlgModeSettings::lLockedValue() const
{
    const QWidget *poPage = m_poUi->poStackedWidgetMemsetup->currentWidget();
    const auto *poAnyLock = poPage ? poPage->findChild<QToolButton *>() : nullptr;
    const QButtonGroup *poGroup = poAnyLock ? poAnyLock->group() : nullptr;
    const QAbstractButton *poLocked = poGroup ? poGroup->checkedButton() : nullptr;
    if (!poLocked)
        return -1;
    const QString sName = poLocked->objectName();
    if (sName.contains(QLatin1String("PreFixed")))
        return 2;
    if (sName.contains(QLatin1String("PostFixed")))
        return 3;
    return 0;
}

// The count comes from the box of the current mode and not from the stored loops, which are 0 for
// continuous FIFO. A page without a loop box counts as one loop.
double QVX_DlgModeSettings::dLoopValue() const
{
    const PageBoxes o = oBoxesOf(lModePage(m_dwMode));
    const auto *poLoop = qobject_cast<const QDoubleSpinBox *>(o.poLoop);
    return poLoop ? poLoop->value() : 1.0;
}

// The rules call this for pretrigger and posttrigger edits but not for size edits. Repeated size
// changes therefore scale from the ratio the user last chose, and rounding to the step does not
// add up.
void QVX_DlgModeSettings::vSetRatio(double &dRatio, int64_t llPart, int64_t llWhole)
{
    // A whole of 0 keeps the ratio it had: it never becomes NaN or infinite.
    if (llWhole != 0)
        dRatio = static_cast<double>(llPart) / static_cast<double>(llWhole);
}

// Works on local copies: M memory, P posttrigger, L loops, S segment, R pretrigger in a segment,
// R1 pretrigger in Standard Single, A averages. A branch changes the copies and the block at the
// end writes them back together, so no setter sees a half-changed set. A kind that a mode does not
// handle leaves the copies as read.
void QVX_DlgModeSettings::vApplyMemRules(QVX_SettingMem *poMem, int64_t v, int lType)
{
    if (!poMem)
        return;
    QVX_SettingMem &o = *poMem;
    int64_t M = o.llMemSize, P = o.llPostTrigger, L = o.llLoops, S = o.llSegmentSize;
    int64_t R = o.dwPretrigger, R1 = o.llDerivedPre;
    int64_t A = o.dwAverage;
    const int64_t llPostMin = o.dwMinPost;
    const int64_t llPreMin = static_cast<int32_t>(o.dwMinSegPre);
    const int64_t llPreMax = o.llMaxPretrigger;
    const int64_t llPreStep = o.dwSegPreStepsize;
    // Lock and loop count come from the shown page and not from poMem, so they are the same for
    // every card this is applied to.
    const int lLock = lLockedValue();
    const bool bFifo = bFifoMode(m_dwMode);
    const double dLoop = dLoopValue();
    // Memory of segments of size n: in double on the standard pages, whole
    // loops in integers on the FIFO pages.
    auto fnMemFrom = [bFifo, dLoop](int64_t n) {
        // Segments of 1024 with a loop value of 4 give a memory of 4096; both forms saturate
        // instead of wrapping.
        return bFifo ? llProduct(llCount(std::trunc(dLoop)), n)
                     : llCount(std::trunc(static_cast<double>(n) * dLoop));
    };

    switch (eGroupOf(m_dwMode)) {
    case kSingle: {
        // A reference, so that vSetRatio below changes the member itself.
        double &q = m_dPreRatioSingle;
        if (lType == 0) {
            // Example with memory 4096, pretrigger 1024, posttrigger 3072 and new memory 8192: a
            // locked pretrigger gives 1024 + 7168, a locked posttrigger 5120 + 3072, and no lock
            // keeps the ratio 0.25 with 2048 + 6144.
            if (lLock == 2)
                P = v - R1;
            else if (lLock == 3)
                R1 = v - P;
            else {
                R1 = llNearestByRatio(v, q, o.dwDerivedPreStepsize);
                P = v - R1;
            }
            // The pretrigger minimum is applied before the posttrigger minimum, so where both
            // cannot hold, the posttrigger minimum wins.
            if (R1 < static_cast<int64_t>(o.dwMinDerivedPre)) {
                R1 = o.dwMinDerivedPre;
                P = v - R1;
            }
            M = v;
            if (P < llPostMin) {
                R1 = v - llPostMin;
                P = llPostMin;
            }
        } else if (lType == 2) {
            // With the posttrigger locked the memory has to give way; otherwise the memory stays
            // and the posttrigger takes the change.
            if (lLock == 3)
                M = v + P;
            else
                P = M - v;
            R1 = v;
            // In a memory of 4096 with a posttrigger minimum of 16, a pretrigger of 4090 is cut to
            // 4080, leaving 16.
            if (P < llPostMin) {
                R1 = M - llPostMin;
                P = llPostMin;
            }
            vSetRatio(q, R1, M);
        } else if (lType == 3) {
            // Mirror of the pretrigger case: a locked pretrigger makes the memory grow or shrink,
            // else the pretrigger takes what is left.
            if (lLock == 2)
                M = v + R1;
            else
                R1 = M - v;
            P = v;
            vSetRatio(q, R1, M);
        }
        break;
    }
    case kGate:
        if (lType == 0) {
            M = v;
            if (R + P > v) {
                // Pre- and posttrigger need not fill the memory in gate mode, so they change only
                // when they no longer fit. With 512 + 3000 and a new memory of 2048 the
                // posttrigger drops to 1536; the pretrigger gives way once that falls below its
                // minimum.
                P = v - R;
                if (P < llPostMin) {
                    R = v - llPostMin;
                    P = llPostMin;
                }
            }
        } else if (lType == 2) {
            // The memory grows to hold both parts but does not shrink when they get smaller.
            M = std::max(M, v + P);
            R = v;
        } else if (lType == 3) {
            M = std::max(M, R + v);
            P = v;
        }
        break;
    case kSegmented: {
        // Standard and FIFO pages keep separate ratios, so an edit on one does not move the
        // trigger on the other.
        double &q = bFifo ? m_dPreRatioSegmentFIFO : m_dPreRatioSegment;
        if (lType == 1) {
            // A new segment size places the trigger by the lock: pretrigger kept, posttrigger
            // kept, or the stored ratio. At ratio 0.25 and step 16 a segment of 2048 gets a
            // pretrigger of 512.
            int64_t llPre = lLock == 2 ? R : (lLock == 3 ? v - P : llNearestByRatio(v, q, llPreStep));
            // The number of segments stays, so the memory follows the segment size.
            M = fnMemFrom(v);
            if (llPre <= llPreMin)
                R = llPreMin;
            else if (llPre > llPreMax)
                R = llPreMax;
            else
                R = llTruncStep(llPre, llPreStep);
            // Checked after the pretrigger was bounded, so that the posttrigger minimum has the
            // last word and both parts add up to the segment.
            if (v - R < llPostMin) {
                R = v - llPostMin;
                P = llPostMin;
            } else {
                P = v - R;
            }
            S = v;
        } else if (lType == 2) {
            // With the posttrigger locked the segment changes, and the memory with it; otherwise
            // the posttrigger makes room inside the same segment.
            if (lLock == 3) {
                S = v + P;
                M = fnMemFrom(S);
            } else {
                P = S - v;
            }
            R = v;
            if (P < llPostMin) {
                R = S - llPostMin;
                P = llPostMin;
            }
            vSetRatio(q, R, S);
        } else if (lType == 3) {
            // Without a lock the segment stays and the pretrigger is the remainder.
            int64_t llPre = S - v;
            if (lLock == 2) {
                S = R + v;
                M = fnMemFrom(S);
                llPre = R;
            }
            // A remainder outside the pretrigger limits is bounded, and the posttrigger then gets
            // the rest of the segment instead of the entered value. In a segment of 1024 with a
            // pretrigger minimum of 16, an entered 1020 ends as 16 + 1008.
            if (llPre < llPreMin) {
                R = llPreMin;
                P = S - llPreMin;
            } else if (llPre > llPreMax) {
                R = llPreMax;
                P = S - llPreMax;
            } else {
                R = llPre;
                P = v;
            }
            vSetRatio(q, R, S);
        } else if (lType == 4) {
            // On the standard pages the count shows up as memory alone. On the FIFO pages a count
            // of 1 stands for continuous and is stored as 0 loops and 0 memory.
            if (!bFifo) {
                M = llProduct(v, S);
            } else if (v == 1) {
                M = 0;
                L = 0;
            } else {
                M = llProduct(v, S);
                L = v;
            }
        } else if (lType == 7 && (bAverageMode(m_dwMode) || bBoxcarMode(m_dwMode))) {
            // Written as min of max because std::clamp requires ordered limits; if the limits
            // cross, the maximum wins.
            A = std::min<int64_t>(std::max<int64_t>(v, o.dwMinAverage), o.llMaxAverage);
            if (bBoxcarMode(m_dwMode)) {
                // The pretrigger limit counts raw samples, so it shrinks with the averages: a
                // limit of 8192 with 16 averages allows 512. A pretrigger of 0 is lifted to 1, and
                // the posttrigger is worked out again to keep the segment full.
                R = std::min(R, llQuot(llPreMax, A));
                if (R == 0)
                    R = 1;
                P = S - R;
            }
        }
        break;
    }
    case kFifoGate:
        // The values are independent here: with no memory or segment size to fill, an edit changes
        // just its own value.
        if (lType == 2)
            R = v;
        else if (lType == 3)
            P = v;
        else if (lType == 4)
            L = v;
        break;
    case kFifoSingle:
        if (lType == 2) {
            // A memory of 0 gives no length from which a posttrigger could be derived, so it is
            // left alone.
            if (M != 0)
                P = M - v;
            R = v;
        } else if (lType == 0) {
            // The value one step below the segment minimum means continuous, for example 16 with a
            // minimum of 32 and a step of 16. It sets the loops to 0 and keeps the other values.
            if (v == static_cast<int64_t>(o.dwMinSegment) - static_cast<int64_t>(o.dwSegmentStepsize)) {
                L = 0;
                break;
            }
            // Pre- and posttrigger follow the new length.
            int64_t llPre = 0, llPost = 0;
            // With a former length both parts scale along: 1000 + 9000 of 10000 become 2000 +
            // 18000 for 20000. Without one, the pretrigger is kept as far as the posttrigger
            // minimum allows.
            if (L != 0 && M != 0) {
                const double dScale = static_cast<double>(v) / static_cast<double>(M);
                llPre = llCount(std::trunc(static_cast<double>(R) * dScale));
                llPost = llCount(std::trunc(static_cast<double>(P) * dScale));
            } else {
                llPre = std::min(v - llPostMin, R);
                llPost = v - llPre;
            }
            int64_t llNewPre = 0;
            if (llPre < llPreMin) {
                llNewPre = llPreMin;
                llPost = v - llPreMin;
            } else {
                llNewPre = llTruncStep(llPre, llPreStep);
                if (llNewPre != llPre)
                    llPost = v - llNewPre;
            }
            if (llPost < llPostMin) {
                llNewPre = v - llPostMin;
                llPost = llPostMin;
            }
            // The split works on copies, and the new pre- and posttrigger are also held back until
            // it succeeds, so a refused length changes nothing by halves.
            int64_t llSeg = S, llLoops = L, llMem = M;
            // A length nothing fits leaves the setting as it was.
            if (!bSplitFifoLength(v, o, llSeg, llLoops, llMem))
                break;
            R = llNewPre;
            P = llPost;
            S = llSeg;
            L = llLoops;
            M = llMem;
        }
        break;
    case kOther: break;
    }

    o.vSetMemSize(M);
    // The derived pretrigger and the averages are plain fields and get no bounding by a setter, so
    // the branches above are responsible for them.
    o.llDerivedPre = R1;
    o.vSetPostTrigger(P);
    o.vSetSegmentSize(S);
    // Bounded before the cast, since a negative pretrigger would otherwise turn into a huge
    // unsigned number.
    o.vSetPretrigger(static_cast<uint32_t>(std::clamp<int64_t>(R, 0, UINT32_MAX)));
    o.vSetLoops(L);
    o.dwAverage = static_cast<uint32_t>(std::clamp<int64_t>(A, 0, UINT32_MAX));
}

// The list of cards ends at the first index without a memory setting. The limits of each setting
// apply to its own result, so cards of different types can end with different values. All of them
// share the page's ratios, and the last setting that updates a ratio determines it.
void QVX_DlgModeSettings::vApplyMemRulesToAll(int64_t llValue, int lType)
{
    for (uint32_t i = 0; QVX_SettingMem *poCard = m_poSettings->poGetMemSetting(i); ++i)
        vApplyMemRules(poCard, llValue, lType);
    vApplyMemRules(m_poSettings->poGetSettingMem(), llValue, lType);
}

void QVX_DlgModeSettings::vUpdateValueRanges()
{
    QVX_SettingMem *poMem = m_bSingleDevice ? m_poSettings->poGetMemSetting(0) : m_poSettings->poGetSettingMem();
    const int lPage = lModePage(m_dwMode);
    if (!poMem || lPage < 0)
        return;
    const QVX_SettingMem &o = *poMem;
    // The value signals are disconnected while the boxes change, because their slots would run the
    // rules again on half-updated boxes. Every path after this point has to reach the reconnect at
    // the end.
    vConnectValueSignals(false);
    const PageBoxes b = oBoxesOf(lPage);
    // Pages lack some of the boxes, so a null box is skipped. The range is set before the value,
    // which might not fit the old range.
    auto fnRange = [](QVX_MemComboSpinBox *poBox, int64_t llMin, int64_t llMax, int64_t llStep, int64_t llValue) {
        if (!poBox)
            return;
        const QSignalBlocker oBlock(poBox);
        poBox->setMemRange(llMin, std::max(llMin, llMax), static_cast<uint32_t>(std::clamp<int64_t>(llStep, 0,
                                                                                                      UINT32_MAX)));
        poBox->slSetSampleValue(llValue);
    };
    const int64_t M = o.llMemSize, P = o.llPostTrigger, S = o.llSegmentSize, R = o.dwPretrigger;
    const int64_t R1 = o.llDerivedPre, A = o.dwAverage, L = o.llLoops;
    const int64_t llMemMin = o.dwMinMem, llMemMax = o.llMaxMem, llMemStep = o.dwMemStepsize;
    const int64_t llPostMin = o.dwMinPost, llPostMax = o.llMaxPost, llPostStep = o.dwPostStepsize;
    const int64_t llPreMin = static_cast<int32_t>(o.dwMinSegPre), llPreMax = o.llMaxPretrigger;
    const int64_t llPreStep = o.dwSegPreStepsize;
    const int64_t llSegMin = o.dwMinSegment, llSegMax = o.llMaxSegment, llSegStep = o.dwSegmentStepsize;
    const int lLock = lLockedValue();

    switch (eGroupOf(m_dwMode)) {
    case kSingle: {
        const int64_t llR1Min = o.dwMinDerivedPre, llR1Step = o.dwDerivedPreStepsize;
        // A locked value is a fixed part of the size. With a pretrigger of 1024, a posttrigger
        // minimum of 16 and a memory maximum of 65536, the memory starts at 1040 and the
        // posttrigger may go up to 64512, since the memory grows with it.
        if (lLock == 2) {
            fnRange(b.poMem, llPostMin + R1, llMemMax, llMemStep, M);
            fnRange(b.poPre, llR1Min, M - llPostMin, llR1Step, R1);
            fnRange(b.poPost, llPostMin, llMemMax - R1, llPostStep, P);
        } else if (lLock == 3) {
            fnRange(b.poMem, llR1Min + P, llMemMax, llMemStep, M);
            fnRange(b.poPre, llR1Min, llMemMax - P, llR1Step, R1);
            fnRange(b.poPost, llPostMin, M - llR1Min, llPostStep, P);
        } else {
            // With no lock the memory stays during pre- and posttrigger edits, so each of the two
            // can take at most the memory less the other's minimum.
            fnRange(b.poMem, llMemMin, llMemMax, llMemStep, M);
            fnRange(b.poPre, llR1Min, M - llPostMin, llR1Step, R1);
            fnRange(b.poPost, llPostMin, M - llR1Min, llPostStep, P);
        }
        break;
    }
    case kGate:
        fnRange(b.poMem, llMemMin, llMemMax, llMemStep, M);
        // The limit leaves room for the posttrigger minimum within the present memory, even if the
        // card would allow a longer pretrigger.
        fnRange(b.poPre, llPreMin, std::min(llPreMax, M - llPostMin), llPreStep, R);
        fnRange(b.poPost, llPostMin, M - llPreMin, llPostStep, P);
        break;
    case kSegmented: {
        const bool bBoxcar = bBoxcarMode(m_dwMode);
        const bool bBoxcarFifo = m_dwMode == 0x1000000;
        // Same limit as in the averages rule: 8192 raw samples at 4 averages leave a pretrigger of
        // at most 2048.
        const int64_t llPreMaxA = bBoxcar ? std::min(llPreMax, llQuot(llPreMax, A)) : llPreMax;
        int64_t llPreStepShown = llPreStep;
        int64_t llPostStepShown = bBoxcar ? llPreStep : llPostStep;
        if (bBoxcar) {
            // The boxes count averaged samples: A raw samples each.
            for (QVX_MemComboSpinBox *po : {b.poSegment, b.poPre, b.poPost})
                if (po)
                    po->llTimeFactor = A;
        }
        if (bBoxcarFifo) {
            // Steps are converted to averaged samples as well: 16 raw samples are a step of 4 at 4
            // averages, and at 32 averages the step stays at 1 instead of becoming 0.
            llPreStepShown = llPreStep < A ? 1 : llQuot(llPreStep, A);
            llPostStepShown = llPreStepShown;
        }
        const int64_t llPreMinOther = bBoxcarFifo ? (llPreMin < A ? 1 : llQuot(llPreMin, A)) : llPreMin;
        if (lLock == 2) {
            // As in the single case the locked part sets the lower end of the segment, and the
            // other part may grow up to the segment maximum.
            fnRange(b.poSegment, llPostMin + R, llSegMax, llSegStep, S);
            fnRange(b.poPre, llPreMinOther, std::min(S - llPostMin, llPreMaxA), llPreStepShown, R);
            fnRange(b.poPost, llPostMin, llSegMax - R, llPostStepShown, P);
        } else if (lLock == 3) {
            fnRange(b.poSegment, llPreMin + P, llSegMax, llSegStep, S);
            fnRange(b.poPre, llPreMinOther, std::min(llSegMax - P, llPreMaxA), llPreStepShown, R);
            fnRange(b.poPost, llPostMin, S - llPreMin, llPostStepShown, P);
        } else {
            fnRange(b.poSegment, llSegMin, llSegMax, llSegStep, S);
            // A segment longer than the posttrigger maximum needs a pretrigger that covers the
            // rest: 10000 with a maximum of 8192 requires at least 1808. The standard boxcar mode
            // keeps the plain minimum.
            const int64_t llPreLow = (bBoxcar && !bBoxcarFifo) ? llPreMin : (S > llPostMax ? S - llPostMax : llPreMin);
            fnRange(b.poPre, llPreLow, std::min(S - llPostMin, llPreMaxA), llPreStepShown, R);
            int64_t llPostHigh = S - llPreMin;
            if (m_dwMode == 0x2 || m_dwMode == 0x8)
                llPostHigh = std::min(llPostHigh, llPostMax);
            // The same from the other side: what the pretrigger maximum cannot cover must remain
            // posttrigger.
            fnRange(b.poPost, S > llPreMax ? S - llPreMax : llPostMin, llPostHigh, llPostStepShown, P);
        }
        if (auto *poLoop = qobject_cast<QDoubleSpinBox *>(b.poLoop)) {
            const bool bLoopsMax = m_dwMode == 0x20 || m_dwMode == 0x80 || m_dwMode == 0x200000 ||
                                   m_dwMode == 0x400000;
            const QSignalBlocker oBlock(poLoop);
            // The four listed modes take the card's loop maximum; the rest are limited by how many
            // segments fit the memory. A quotient of 0 ends as 1..1, because Qt raises a maximum
            // that is below the minimum. The count itself is not written here.
            poLoop->setRange(1, static_cast<double>(bLoopsMax ? o.llMaxLoops : llQuot(llMemMax, S)));
        }
        if (auto *poAverages = qobject_cast<QSpinBox *>(b.poAverages)) {
            const QSignalBlocker oBlock(poAverages);
            poAverages->setRange(static_cast<int>(std::min<int64_t>(o.dwMinAverage, INT_MAX)),
                                 static_cast<int>(std::clamp<int64_t>(o.llMaxAverage, 0, INT_MAX)));
            auto *poFactor = qobject_cast<QVX_FactorSpinBox *>(poAverages);
            // Steps multiply by the factor: below 2 one would never move (0
            // would even reach 0), so such a step keeps the factor it had.
            if (poFactor && o.dwAverageStepsize >= 2)
                poFactor->dFactor = static_cast<double>(o.dwAverageStepsize);
            else if (!poFactor && o.dwAverageStepsize > 0)
                poAverages->setSingleStep(static_cast<int>(std::min<uint32_t>(o.dwAverageStepsize, INT_MAX)));
            // Set after the range, as the spin box would bound it by the previous one.
            poAverages->setValue(static_cast<int>(std::min<int64_t>(A, INT_MAX)));
        }
        break;
    }
    case kFifoGate: {
        auto *poLoop = qobject_cast<QDoubleSpinBox *>(b.poLoop);
        if (poLoop) {
            const QSignalBlocker oBlock(poLoop);
            poLoop->setRange(0, 4294967295.0);
            poLoop->setValue(static_cast<double>(L));
        }
        fnRange(b.poPre, llPreMin, llPreMax, llPreStep, R);
        fnRange(b.poPost, llPostMin, llPostMax, llPostStep, P);
        break;
    }
    case kFifoSingle: {
        // The length shown is what the split produced, so a request of 10000 stored as 4 x 2512
        // shows as 10048. Stored loops of 0 give 0.
        const int64_t llShownMem = llProduct(L, S);
        int64_t llMaxLength = llProduct(o.llMaxLoops, llSegMax);
        // llProduct saturates on overflow; the replacement is the same upper end that vLoadPages
        // gives the length box.
        if (llMaxLength == INT64_MAX || llMaxLength < 0)
            llMaxLength = INT64_MAX - llSegStep + 1;
        const int64_t llContinuous = llSegMin - llSegStep;
        // Read before the range changes. Continuous has no length of its own in the setting, so
        // the box is what tells it, and it is shown again instead of the product.
        const bool bContinuous = b.poMem && b.poMem->llGetValue() == llContinuous;
        fnRange(b.poMem, llContinuous, llMaxLength, llSegStep, bContinuous ? llContinuous : llShownMem);
        const int64_t llPreHigh =
            (llShownMem != 0 && llShownMem - llPostMin < llPreMax) ? llShownMem : llPreMax;
        fnRange(b.poPre, llPreMin, llPreHigh, llPreStep, R);
        break;
    }
    case kOther: break;
    }
    vConnectValueSignals(true);
}

// The order counts: the rules settle the stored values, then the boxes show them, and receivers of
// the signal find both in agreement. With one card, only card 0's setting is changed.
void QVX_DlgModeSettings::slMemComboBoxChanged(qlonglong llValue, int lType)
{
    if (m_bSingleDevice)
        vApplyMemRules(m_poSettings->poGetMemSetting(0), llValue, lType);
    else
        vApplyMemRulesToAll(llValue, lType);
    vUpdateValueRanges();
    Q_EMIT sigMemSettingsChanged();
}

void QVX_DlgModeSettings::slLoopValueChanged(double dValue)
{
    const int64_t v = llCount(std::trunc(dValue));
    if (m_bSingleDevice) {
        vApplyMemRules(m_poSettings->poGetMemSetting(0), v, 4);
    } else {
        // In standard modes the rule for a loop change moves the memory and leaves the loops
        // alone, so this is where the common setting gets its count.
        if (QVX_SettingMem *poCommon = m_poSettings->poGetSettingMem())
            poCommon->vSetLoops(v);
        vApplyMemRulesToAll(v, 4);
    }
    Q_EMIT sigMemSettingsChanged();
}

void QVX_DlgModeSettings::slNumAveragesChanged(int lValue)
{
    QVX_SettingMem *poMem = m_bSingleDevice ? m_poSettings->poGetMemSetting(0) : m_poSettings->poGetSettingMem();
    if (!poMem)
        return;
    // Rounded up to the step and then bounded: with a step of 4 an entered 5 becomes 8. The limits
    // come last, so a rounded value cannot pass the maximum.
    int64_t v = llRoundUpStep(lValue, poMem->dwAverageStepsize);
    v = std::min<int64_t>(std::max<int64_t>(v, poMem->dwMinAverage), poMem->llMaxAverage);
    v = std::clamp<int64_t>(v, 0, UINT32_MAX);
    poMem->dwAverage = static_cast<uint32_t>(v);
    if (!m_bSingleDevice) {
        for (uint32_t i = 0; QVX_SettingMem *poCard = m_poSettings->poGetMemSetting(i); ++i)
            poCard->dwAverage = static_cast<uint32_t>(v);
    }
    if (auto *poBox = qobject_cast<QSpinBox *>(oBoxesOf(lModePage(m_dwMode)).poAverages)) {
        // The box shows the adjusted number; unblocked, setting it would call this slot again.
        const QSignalBlocker oBlock(poBox);
        poBox->setValue(static_cast<int>(std::min<int64_t>(v, INT_MAX)));
    }
    Q_EMIT sigMemSettingsChanged();
    // In boxcar modes the pretrigger limit depends on the averages, so the cards' pretriggers are
    // bounded again and the ranges and time factors of the boxes follow.
    if (bBoxcarMode(m_dwMode)) {
        for (uint32_t i = 0; QVX_SettingMem *poCard = m_poSettings->poGetMemSetting(i); ++i)
            vApplyMemRules(poCard, v, 7);
        vUpdateValueRanges();
    }
}

void QVX_DlgModeSettings::slABADividerChanged(int lValue)
{
    if (!m_poMode)
        return;
    // With a step of 8 an entered 20 becomes 24 before the limits are applied.
    int64_t v = llRoundUpStep(lValue, m_poMode->dwABADividerStep);
    v = std::max<int64_t>(v, m_poMode->dwMinABADivider);
    // A card that reports no maximum (0) sets no upper bound.
    if (m_poMode->dwMaxABADivider > 0)
        v = std::min<int64_t>(v, m_poMode->dwMaxABADivider);
    m_poMode->dwABADivider = static_cast<uint32_t>(std::max<int64_t>(v, 0));
    // Every divider box shows the stored value.
    const Ui::DlgModeSettings &ui = *m_poUi;
    // The modes share one divider, so the boxes of the pages not shown are kept equal too. The
    // blocker prevents them from calling this slot again in turn.
    for (QSpinBox *po : {ui.poSpinBoxDivABA, ui.poSpinBoxDivABAFIFO, ui.poSpinBoxDivABAFIFOMonitor,
                         ui.poSpinBoxDivABAIndiv}) {
        const QSignalBlocker oBlock(po);
        po->setValue(static_cast<int>(std::min<int64_t>(v, INT_MAX)));
    }
    Q_EMIT sigMemSettingsChanged();
}
