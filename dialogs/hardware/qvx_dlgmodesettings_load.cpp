// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the stored memory and mode settings into every stacked page of the
// acquisition mode page, and the trigger ratios the memory rules keep.
#include "dialogs/hardware/delegatetablewidgetmode.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "widgets/spinboxes/qvx_factorspinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgmodesettings.h"

namespace {

constexpr uint32_t kFlag8BitOn = 0x10;  // in the mode setting's setup flags

// A zero divisor gives 0 instead of a division fault. A setting with segment size 0 thus yields a
// segment count of 0, which vSetCountRange turns into the range 1..1.
int64_t llQuot(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// Narrows 64-bit and unsigned 32-bit limits to the int that QSpinBox takes. A limit of 4294967295
// becomes 2147483647, where a plain cast would make it -1.
int iBounded(int64_t ll) { return static_cast<int>(std::clamp<int64_t>(ll, INT_MIN, INT_MAX)); }

// A maximum below the minimum is raised to it, so limits of 32 and 0 give the range 32..32 and not
// a reversed one. The step is bounded before the cast because a 64-bit step would otherwise lose
// its upper bits.
void vSetMemRange(QVX_MemComboSpinBox *poBox, int64_t llMin, int64_t llMax, int64_t llStep)
{
    // Changing the range can move the shown value, and without the blocker that move would go out
    // as if the user had edited the box.
    const QSignalBlocker oBlock(poBox);
    poBox->setMemRange(llMin, std::max(llMin, llMax), static_cast<uint32_t>(std::clamp<int64_t>(llStep, 0,
                                                                                                 UINT32_MAX)));
}

// The range goes in before the value, because the range left from an earlier card or setting may
// not include the new value.
void vSetField(QVX_MemComboSpinBox *poBox, int64_t llMin, int64_t llMax, int64_t llStep, int64_t llValue)
{
    vSetMemRange(poBox, llMin, llMax, llStep);
    const QSignalBlocker oBlock(poBox);
    poBox->slSetSampleValue(llValue);
}

// A count box: maximum first, so that a maximum of 0 ends as 1..1.
void vSetCountRange(QDoubleSpinBox *poBox, double dMax)
{
    const QSignalBlocker oBlock(poBox);
    poBox->setMaximum(dMax);
    poBox->setMinimum(1);
}

// The order matters: QDoubleSpinBox bounds a value by the range it has at that moment, so setting
// the value first would cut it to the old maximum.
void vSetCount(QDoubleSpinBox *poBox, double dMax, double dValue)
{
    vSetCountRange(poBox, dMax);
    const QSignalBlocker oBlock(poBox);
    poBox->setValue(dValue);
}

// For pages whose range step has already run: the value is bounded by that range, so a segment
// count of 0 shows as 1.
void vShowCount(QDoubleSpinBox *poBox, double dValue)
{
    const QSignalBlocker oBlock(poBox);
    poBox->setValue(dValue);
}

void vShowSamples(QVX_MemComboSpinBox *poBox, int64_t llValue)
{
    const QSignalBlocker oBlock(poBox);
    poBox->slSetSampleValue(llValue);
}

// The boxes of one averaging page that its range step sets.
struct AveragingBoxes
{
    QVX_MemComboSpinBox *poPre;
    QVX_MemComboSpinBox *poPost;
    QVX_MemComboSpinBox *poSegment;
    QDoubleSpinBox *poCount;
    QSpinBox *poAverages;
    QSpinBox *poTdaThreshold;  // null on the boxcar pages
    // Set or null together with poTdaThreshold; vSetAveragingRanges tests the threshold pointer
    // alone before it uses both.
    QSpinBox *poTdaReplace;
};

// Shared range step of the four averaging pages. The pages differ in the boxes they pass, in
// whether they have TDA boxes and in the largest count, which the caller works out. The values
// come later from vLoadPages, which relies on these ranges being in place.
void vSetAveragingRanges(const QVX_SettingMem &o, const QVX_DevAIChannel *poFirstChannel, const AveragingBoxes &b,
                         double dCountMax)
{
    // The pretrigger minimum is stored unsigned but read as a signed 32-bit number, so a stored
    // 0xFFFFFFF0 means -16. Without the cast it would widen to 4294967280 and push the whole range
    // up.
    vSetMemRange(b.poPre, static_cast<int32_t>(o.dwMinSegPre), o.llMaxPretrigger, o.dwSegPreStepsize);
    vSetMemRange(b.poPost, o.dwMinPost, o.llMaxPost, o.dwPostStepsize);
    vSetMemRange(b.poSegment, o.dwMinSegment, o.llMaxSegment, o.dwSegmentStepsize);
    vSetCountRange(b.poCount, dCountMax);
    {
        const QSignalBlocker oBlock(b.poAverages);
        // The maximum is lifted to at least the minimum before both are narrowed to int, so
        // setRange gets an ordered pair.
        b.poAverages->setRange(iBounded(o.dwMinAverage), iBounded(std::max<int64_t>(o.dwMinAverage, o.llMaxAverage)));
        // The boxcar pages step by multiplying: their factor is the step (one
        // below 2 would never move, so such a step keeps the factor it had).
        auto *poFactor = qobject_cast<QVX_FactorSpinBox *>(b.poAverages);
        if (poFactor && o.dwAverageStepsize >= 2)
            poFactor->dFactor = static_cast<double>(o.dwAverageStepsize);
        else if (!poFactor && o.dwAverageStepsize > 0)
            b.poAverages->setSingleStep(iBounded(o.dwAverageStepsize));
    }
    // Without a first analog input the TDA boxes keep the ranges they have.
    if (b.poTdaThreshold && poFirstChannel) {
        const QSignalBlocker oBlockThreshold(b.poTdaThreshold);
        const QSignalBlocker oBlockReplace(b.poTdaReplace);
        b.poTdaThreshold->setRange(poFirstChannel->lGetTDAThresholdMin(), poFirstChannel->lGetTDAThresholdMax());
        b.poTdaReplace->setRange(poFirstChannel->lGetTDAReplaceMin(), poFirstChannel->lGetTDAReplaceMax());
    }
}

// The averaging pages take the TDA limits of card 0's first analog input.
const QVX_DevAIChannel *poFirstAIChannel(QVX_Settings *poSettings)
{
    // Null settings, no card 0 or no analog input 0 each end in null, which the callers take as no
    // TDA limits.
    const QVX_Device *poCard = poSettings ? poSettings->poGetDevice(0) : nullptr;
    return poCard ? poCard->poGetAIChannel(0) : nullptr;
}

}  // namespace

// Fills the pages of every mode group from one memory setting, not just the shown one, so that a
// later mode change finds its boxes loaded. The boxes are filled with signals blocked; the ABA
// divider is the one value that can go back through its slot. With no memory setting the pages and
// the trigger ratios stay as they are.
void QVX_DlgModeSettings::vLoadPages()
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    const QVX_SettingMem &o = *poMem;
    Ui::DlgModeSettings &ui = *m_poUi;
    const int64_t M = o.llMemSize, P = o.llPostTrigger, S = o.llSegmentSize, L = o.llLoops;
    const int64_t llPostMin = o.dwMinPost, llPostMax = o.llMaxPost, llPostStep = o.dwPostStepsize;
    const int64_t llPreMin = static_cast<int32_t>(o.dwMinSegPre), llPreMax = o.llMaxPretrigger;
    const int64_t llPreStep = o.dwSegPreStepsize;
    const int64_t llSegMin = o.dwMinSegment, llSegMax = o.llMaxSegment, llSegStep = o.dwSegmentStepsize;
    // A pretrigger kept from another mode may not fit the segment: it leaves
    // at least the posttrigger minimum, so pre + post is the segment.
    const int64_t R = std::max<int64_t>(std::min<int64_t>(o.dwPretrigger, S - llPostMin), std::max<int64_t>(0, llPreMin));
    // With a segment of 1024, a posttrigger minimum of 16 and a stored pretrigger of 2000, R
    // becomes 1008 and this 16. The stored posttrigger P is not used for the segment pages, since
    // it may belong to a mode without segments.
    const int64_t llSegPost = S - R;
    const bool b8Bit = m_poMode && (m_poMode->dwSetupFlags & kFlag8BitOn);
    // Memory of 4096 with segments of 1024 shows 4 segments; the line below gives the largest
    // number the card's memory could hold at this segment size.
    const double dSegments = static_cast<double>(llQuot(M, S));
    const double dMaxSegments = static_cast<double>(llQuot(o.llMaxMem, S));

    auto fnCheck8Bit = [b8Bit](QCheckBox *po) {
        const QSignalBlocker oBlock(po);
        po->setChecked(b8Bit);
    };
    // Loads one ABA divider box. The old value is kept first, so that a divider the box did not
    // show before can be told from one that was already there.
    auto fnAba = [this](QSpinBox *po) {
        if (!m_poMode)
            return;
        const int lBefore = po->value();
        {
            const QSignalBlocker oBlock(po);
            // A maximum of 0 means the card reports none, and the box then keeps its range. A
            // reported maximum is cut to 65535 for the box.
            if (m_poMode->dwMaxABADivider > 0)
                po->setRange(iBounded(m_poMode->dwMinABADivider),
                             iBounded(std::min<uint32_t>(m_poMode->dwMaxABADivider, 65535)));
            // A step of 0 would leave the arrows of the box dead, so at least 1 is used.
            po->setSingleStep(std::max(1, iBounded(m_poMode->dwABADividerStep)));
            po->setValue(iBounded(m_poMode->dwABADivider));
        }
        // A box that now shows another divider passes it through the rules.
        if (po->value() != lBefore)
            slABADividerChanged(po->value());
    };
    auto fnAverages = [&o](QSpinBox *po) {
        const QSignalBlocker oBlock(po);
        po->setValue(iBounded(o.dwAverage));
    };
    // For segment pages without a range step of their own: ranges and values go in together. The
    // posttrigger shown is the rest of the segment, so the three boxes agree from the start.
    auto fnSegmentPage = [&](QVX_MemComboSpinBox *poPre, QVX_MemComboSpinBox *poPost, QVX_MemComboSpinBox *poSeg) {
        vSetField(poPre, llPreMin, llPreMax, llPreStep, R);
        vSetField(poPost, llPostMin, llPostMax, llPostStep, llSegPost);
        vSetField(poSeg, llSegMin, llSegMax, llSegStep, S);
    };
    // An averaging page after its range step: the values only.
    auto fnSegmentValues = [&](QVX_MemComboSpinBox *poPre, QVX_MemComboSpinBox *poPost, QVX_MemComboSpinBox *poSeg) {
        vShowSamples(poPre, R);
        vShowSamples(poPost, llSegPost);
        vShowSamples(poSeg, S);
    };
    // The FIFO length field: the continuous value (segment minimum - step,
    // in 32 bits) up to loops max x segment max.
    auto fnFifoLength = [&](QVX_MemComboSpinBox *po) {
        // With a segment minimum of 32 and a step of 16 the continuous value is 16, one step below
        // the shortest real length. The box reaches it by stepping down once more, and
        // vApplyMemRules recognises the same number as continuous.
        const int64_t llContinuous =
            static_cast<uint32_t>(static_cast<uint32_t>(llSegMin) - static_cast<uint32_t>(llSegStep));
        int64_t llMax = 0;
        // A product that does not fit 64 bits is replaced by a bound just under the 64-bit limit;
        // with a step of 16 that is 2^63 - 16, itself a multiple of the step.
        if (__builtin_mul_overflow(o.llMaxLoops, llSegMax, &llMax) || llMax < 0)
            llMax = INT64_MAX - llSegStep + 1;
        // The texts are keyed by sample value, and the continuous value depends on the card's
        // segment limits. Clearing first keeps an entry of an earlier card from labelling an
        // ordinary length as continuous.
        po->oSampleTexts.clear();
        po->oTimeTexts.clear();
        po->oSampleTexts.insert(llContinuous, tr("Continuous"));
        po->oTimeTexts.insert(llContinuous, QString(QChar(0x221E)) + QStringLiteral(" s"));
        vSetField(po, llContinuous, llMax, llSegStep, llContinuous);
        const QSignalBlocker oBlock(po);
        // The preset list is rebuilt after the texts and the range are in place, and the value is
        // then set again so that the box ends on continuous whatever the rebuild selected.
        po->rebuildPresetList();
        po->slSetSampleValue(llContinuous);
    };
    auto fnTda = [this](QGroupBox *poGroup, QComboBox *poMode, QSpinBox *poThreshold, QSpinBox *poReplace) {
        const QVX_DevAIChannel *poFirst = poFirstAIChannel(m_poSettings);
        if (!poFirst)
            return;
        const uint32_t dwTda = poFirst->dwGetTDAMode();
        // Blocked by hand over the whole update: a QSignalBlocker made inside this loop would end
        // with its own pass, before the values below are set.
        for (QObject *po : std::initializer_list<QObject *>{poGroup, poMode, poThreshold, poReplace})
            po->blockSignals(true);
        poGroup->setChecked(dwTda != 0);
        // The list starts at TDA mode 1, so mode 1 is index 0. Mode 0 gives index -1, which clears
        // the selection while the group box is unchecked.
        poMode->setCurrentIndex(static_cast<int>(dwTda) - 1);
        poThreshold->setValue(poFirst->lGetTDAThreshold());
        poReplace->setValue(poFirst->lGetTDAReplace());
        for (QObject *po : std::initializer_list<QObject *>{poGroup, poMode, poThreshold, poReplace})
            po->blockSignals(false);
    };

    // Standard Single.
    vSetField(ui.poComboSpinBoxMem, o.dwMinMem, o.llMaxMem, o.dwMemStepsize, M);
    vSetField(ui.poComboSpinBoxPost, llPostMin, llPostMax, llPostStep, P);
    vSetField(ui.poComboSpinBoxPre, o.dwMinDerivedPre, o.llMaxDerivedPre, o.dwDerivedPreStepsize, o.llDerivedPre);
    // With a derived pretrigger of 1024 in a memory of 4096 the ratio is 0.25; the rules use it to
    // place the trigger when the memory size changes with no lock set.
    vSetRatio(m_dPreRatioSingle, o.llDerivedPre, M);
    fnCheck8Bit(ui.poCheckBox8BitModeSingle);
    // Standard Multi and ABA.
    fnSegmentPage(ui.poComboSpinBoxPreMulti, ui.poComboSpinBoxPostMulti, ui.poComboSpinBoxSegmentMulti);
    vSetCount(ui.poSpinBoxLoopMulti, dMaxSegments, dSegments);
    fnAba(ui.poSpinBoxDivABA);
    // Taken from the bounded R and not from the stored pretrigger, so the ratio matches what the
    // boxes show.
    vSetRatio(m_dPreRatioSegment, R, S);
    fnCheck8Bit(ui.poCheckBox8BitModeMulti);
    // Standard Block Average.
    vSetAverageRanges();
    // Values only, since vSetAverageRanges has just set the ranges; calling it afterwards could
    // move the values again.
    fnSegmentValues(ui.poComboSpinBoxPreAverage, ui.poComboSpinBoxPostAverage, ui.poComboSpinBoxSegmentAverage);
    vShowCount(ui.poSpinBoxLoopAverage, dSegments);
    fnAverages(ui.poSpinBoxNumAverages);
    fnTda(ui.poGroupBoxEnableTDAAverage, ui.poComboBoxAvgModeAverage, ui.poSpinBoxTDAThresholdAverage,
          ui.poSpinBoxTDAReplaceAverage);
    // Standard Boxcar Average.
    vSetBoxcarRanges();
    fnSegmentValues(ui.poComboSpinBoxPreBoxcar, ui.poComboSpinBoxPostBoxcar, ui.poComboSpinBoxSegmentBoxcar);
    vShowCount(ui.poSpinBoxLoopBoxcar, dSegments);
    fnAverages(ui.poSpinBoxNumAveragesBoxcar);
    // Standard Gate: the posttrigger field starts at its minimum.
    vSetField(ui.poComboSpinBoxMemGate, o.dwMinMem, o.llMaxMem, o.dwMemStepsize, M);
    // Gate has no segment to fit into, so the stored pretrigger is shown rather than R, which was
    // cut to the segment size.
    vSetField(ui.poComboSpinBoxPreGate, llPreMin, llPreMax, llPreStep, o.dwPretrigger);
    vSetField(ui.poComboSpinBoxPostGate, llPostMin, llPostMax, llPostStep, llPostMin);
    // FIFO Single and FIFO Single Monitor start continuous.
    fnFifoLength(ui.poComboSpinBoxMemFIFO);
    vSetField(ui.poComboSpinBoxPreFIFO, llPreMin, llPreMax, llPreStep, o.dwPretrigger);
    fnCheck8Bit(ui.poCheckBox8BitModeFIFO);
    fnFifoLength(ui.poComboSpinBoxMemFIFOMonitor);
    vSetField(ui.poComboSpinBoxPreFIFOMonitor, llPreMin, llPreMax, llPreStep, o.dwPretrigger);
    fnAba(ui.poSpinBoxDivABAFIFOMonitor);
    // FIFO Multi and ABA: the count starts at 1 (continuous).
    fnSegmentPage(ui.poComboSpinBoxPreMultiFIFO, ui.poComboSpinBoxPostMultiFIFO, ui.poComboSpinBoxSegmentMultiFIFO);
    vSetCount(ui.poSpinBoxLoopMultiFIFO, static_cast<double>(o.llMaxLoops), 1);
    fnAba(ui.poSpinBoxDivABAFIFO);
    // Starts equal to the standard ratio, but edits in FIFO modes change just this one, so the two
    // groups can drift apart.
    vSetRatio(m_dPreRatioSegmentFIFO, R, S);
    fnCheck8Bit(ui.poCheckBox8BitModeMultiFIFO);
    // FIFO Gate.
    vSetField(ui.poComboSpinBoxPreGateFIFO, llPreMin, llPreMax, llPreStep, o.dwPretrigger);
    vSetField(ui.poComboSpinBoxPostGateFIFO, llPostMin, llPostMax, llPostStep, llPostMin);
    {
        const QSignalBlocker oBlock(ui.poSpinBoxLoopGateFIFO);
        // Unlike the other loop boxes this one admits 0. The upper end is the largest unsigned
        // 32-bit number, the same range vUpdateValueRanges gives it.
        ui.poSpinBoxLoopGateFIFO->setRange(0, 4294967295.0);
        ui.poSpinBoxLoopGateFIFO->setValue(static_cast<double>(L));
    }
    // FIFO Block Average.
    vSetAverageFIFORanges();
    fnSegmentValues(ui.poComboSpinBoxPreAverageFIFO, ui.poComboSpinBoxPostAverageFIFO,
                    ui.poComboSpinBoxSegmentAverageFIFO);
    // The number of segments in the stored memory is the starting count here, bounded by the loop
    // maximum that the range step has just set.
    vShowCount(ui.poSpinBoxLoopAverageFIFO, dSegments);
    fnAverages(ui.poSpinBoxNumAveragesAverageFIFO);
    fnTda(ui.poGroupBoxEnableTDAAverageFIFO, ui.poComboBoxAvgModeAverageFIFO, ui.poSpinBoxTDAThresholdAverageFIFO,
          ui.poSpinBoxTDAReplaceAverageFIFO);
    // FIFO Boxcar Average: the count starts at 1.
    vSetBoxcarFIFORanges();
    fnSegmentValues(ui.poComboSpinBoxPreBoxcarFIFO, ui.poComboSpinBoxPostBoxcarFIFO,
                    ui.poComboSpinBoxSegmentBoxcarFIFO);
    vShowCount(ui.poSpinBoxLoopBoxcarFIFO, 1);
    fnAverages(ui.poSpinBoxNumAveragesBoxcarFIFO);
}

// The count is limited by memory: the card's largest memory divided by the stored segment size.
// With 1048576 samples and segments of 1024 that is 1024 segments.
void QVX_DlgModeSettings::vSetAverageRanges()
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    Ui::DlgModeSettings &ui = *m_poUi;
    vSetAveragingRanges(*poMem, poFirstAIChannel(m_poSettings),
                        {ui.poComboSpinBoxPreAverage, ui.poComboSpinBoxPostAverage, ui.poComboSpinBoxSegmentAverage,
                         ui.poSpinBoxLoopAverage, ui.poSpinBoxNumAverages, ui.poSpinBoxTDAThresholdAverage,
                         ui.poSpinBoxTDAReplaceAverage},
                        static_cast<double>(llQuot(poMem->llMaxMem, poMem->llSegmentSize)));
}

// In contrast to the standard page, the count is limited by the card's loop maximum and not by how
// many segments its memory holds.
void QVX_DlgModeSettings::vSetAverageFIFORanges()
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    Ui::DlgModeSettings &ui = *m_poUi;
    vSetAveragingRanges(*poMem, poFirstAIChannel(m_poSettings),
                        {ui.poComboSpinBoxPreAverageFIFO, ui.poComboSpinBoxPostAverageFIFO,
                         ui.poComboSpinBoxSegmentAverageFIFO, ui.poSpinBoxLoopAverageFIFO,
                         ui.poSpinBoxNumAveragesAverageFIFO, ui.poSpinBoxTDAThresholdAverageFIFO,
                         ui.poSpinBoxTDAReplaceAverageFIFO},
                        static_cast<double>(poMem->llMaxLoops));
}

// Passes no channel and no TDA boxes, so the TDA part of the shared step is skipped.
void QVX_DlgModeSettings::vSetBoxcarRanges()
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    Ui::DlgModeSettings &ui = *m_poUi;
    vSetAveragingRanges(*poMem, nullptr,
                        {ui.poComboSpinBoxPreBoxcar, ui.poComboSpinBoxPostBoxcar, ui.poComboSpinBoxSegmentBoxcar,
                         ui.poSpinBoxLoopBoxcar, ui.poSpinBoxNumAveragesBoxcar, nullptr, nullptr},
                        static_cast<double>(llQuot(poMem->llMaxMem, poMem->llSegmentSize)));
}

// The count limit here comes from the card's memory and segment size, as on the standard page, and
// not from the loop maximum that the FIFO block average page uses.
void QVX_DlgModeSettings::vSetBoxcarFIFORanges()
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    Ui::DlgModeSettings &ui = *m_poUi;
    vSetAveragingRanges(*poMem, nullptr,
                        {ui.poComboSpinBoxPreBoxcarFIFO, ui.poComboSpinBoxPostBoxcarFIFO,
                         ui.poComboSpinBoxSegmentBoxcarFIFO, ui.poSpinBoxLoopBoxcarFIFO,
                         ui.poSpinBoxNumAveragesBoxcarFIFO, nullptr, nullptr},
                        static_cast<double>(llQuot(poMem->llMaxMem, poMem->llSegmentSize)));
}
