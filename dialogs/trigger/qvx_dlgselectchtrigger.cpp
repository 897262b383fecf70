// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <climits>
#include <cmath>

#include "settings/channelunitscaling.h"
#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "settings/qvx_devaichannel.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "settings/qvx_unitvalue.h"
#include "widgets/splitbutton.h"

namespace {

// Looks the text up in the "DlgSelectTrigger" context, so the translation files must keep these
// strings under that name and not under the class name.
QString sTr(const char *pcText)
{
    return QCoreApplication::translate("DlgSelectTrigger", pcText);
}

// Either bit marks a pulse width condition. The mode table combines one of them with a base mode,
// as in 0x2000001. On the channel's mode word the mask asks whether such conditions exist at all.
constexpr uint32_t kPulseBits = 0x2000000 | 0x4000000;

// One row per complete mode word, saying which controls the mode uses and on which page its button
// sits.
struct ModeRow
{
    // Compared as a whole word, not bit by bit: 0x2000001 must find its own row and not that of
    // 0x1.
    uint32_t dwMode;
    bool bLevel0, bLevel1, bPulsewidth;
    // Index into the stacked widget and also the item data of the group combo box.
    int lPage;
};

// What each mode needs; the pulse-stretch modes compare the signal with level 0.
const ModeRow kModeTable[] = {
    {0x1, true, false, false, 0},        {0x2, true, false, false, 0},        {0x4, true, false, false, 0},
    {0x8, true, false, false, 0},        {0x10, true, false, false, 0},       {0x20, true, true, false, 0},
    {0x40, true, true, false, 0},        {0x80, true, true, false, 0},        {0x100, true, true, false, 0},
    {0x1000001, true, true, false, 0},   {0x1000002, true, true, false, 0},   {0x2000001, true, false, true, 1},
    {0x2000002, true, false, true, 1},   {0x4000001, true, false, true, 1},   {0x4000002, true, false, true, 1},
    {0x2000020, true, true, true, 2},    {0x2000040, true, true, true, 2},    {0x4000020, true, true, true, 2},
    {0x4000040, true, true, true, 2},    {0x2000800, true, true, true, 3},    {0x2001000, true, true, true, 3},
    {0x4000800, true, true, true, 3},    {0x4001000, true, true, true, 3},    {0x200, true, true, false, 3},
    {0x20000001, true, true, false, 4},  {0x20000002, true, true, false, 4},  {0x20000008, true, true, false, 4},
    {0x20000010, true, true, false, 4},  {0x21000001, true, true, false, 4},  {0x21000002, true, true, false, 4},
    {0x10000001, true, false, false, 0}, {0x10000002, true, false, false, 0},
};

} // namespace

// Works in a fixed order: level step and raw range, buttons on offer, level boxes, stored levels,
// pulse width, group list, connections, and finally the stored mode. The controls are filled
// before the connections are made, so loading does not run this class's value slots. The mode
// comes last because slSetTrigMode works on controls that already hold their ranges and values.
QVX_DlgSelectChTrigger::QVX_DlgSelectChTrigger(int lDevice, QVX_DevAIChannel *poChannel, QVX_Settings *poSettings,
                                               int lPwDisplayMode, QWidget *poParent)
    : QVX_DlgSelectTriggerBase(lDevice, poSettings, lPwDisplayMode, poParent),
      m_poChannel(poChannel),
      m_poModeGroup(new QButtonGroup(this))
{
    const uint32_t dwPath = m_poChannel->dwGetPath();
    dLevelStep = m_poChannel->dGetLsbValue(dwPath, 0);
    // A step of 0 stands for "levels cannot be converted". vEnableLevel0 and vEnableLevel1 then
    // keep the levels off, and lBoxToRaw avoids the division.
    if (!std::isfinite(dLevelStep))
        dLevelStep = 0.0;
    // Raw levels run symmetrically around 0: a count of 256 gives H = 128 and sliders from -128 to
    // 128. The cap at INT_MAX / 2 keeps the whole span 2 * H within int.
    m_lHalfRange = static_cast<int>(std::min<uint32_t>(m_poChannel->dwGetTrigLevelCount() / 2, INT_MAX / 2));
    const int H = m_lHalfRange;

    poAnalogCompTrigInfoDisplay->show();
    poTTLTrigInfoDisplay->hide();
    setWindowTitle(sTr("Channel Trigger") + " : " + m_poChannel->sGetName());
    // The pictogram works in raw levels, the same numbers the sliders carry. Only its range texts
    // are in mV or the custom unit.
    poAnalogCompTrigInfoDisplay->dTrigLvlMin = -H;
    poAnalogCompTrigInfoDisplay->dTrigLvlMax = H;

    // Offer what the channel reports.
    const uint32_t W = m_poChannel->dwGetAvailTrigModes();
    // The group id of a button is its mode word, which is what slSetTrigMode later receives from
    // idClicked. A button that is not grouped is hidden whatever bShown says, and its mode cannot
    // be found through the group.
    auto vOffer = [this](QRadioButton *poButton, bool bShown, bool bGrouped) {
        poButton->setVisible(bShown && bGrouped);
        if (bGrouped)
            m_poModeGroup->addButton(poButton, static_cast<int>(dwModeOfButton(poButton)));
    };
    for (QRadioButton *poButton : {poRadioButtonStdPos, poRadioButtonStdNeg, poRadioButtonStdBoth, poRadioButtonStdHigh,
                                   poRadioButtonStdLow, poRadioButtonStdWinEnter, poRadioButtonStdWinLeave}) {
        const bool bHas = W & dwModeOfButton(poButton);
        vOffer(poButton, bHas, bHas);
    }
    // Tests the re-arm bit alone. The combined mode 0x1000001 also contains 0x1, so testing the
    // whole word would succeed on a channel that offers just the plain edge.
    for (QRadioButton *poButton : {poRadioButtonStdReArmPos, poRadioButtonStdReArmNeg})
        vOffer(poButton, W & 0x1000000, W & 0x1000000);
    for (QRadioButton *poButton : {poRadioButtonPulsestretchPos, poRadioButtonPulsestretchNeg})
        vOffer(poButton, W & 0x10000000, W & 0x10000000);
    // Either of the two bits puts both buttons into the group, but each is visible only if its own
    // bit is reported.
    vOffer(poRadioButtonStdWinInner, W & 0x80, W & (0x80 | 0x100));
    vOffer(poRadioButtonStdWinOuter, W & 0x100, W & (0x80 | 0x100));
    const bool bPulse = W & kPulseBits;
    for (QRadioButton *poButton : {poRadioButtonPulseLongPos, poRadioButtonPulseLongNeg, poRadioButtonPulseShortPos,
                                   poRadioButtonPulseShortNeg})
        vOffer(poButton, true, bPulse);
    // A window combined with a pulse width needs both abilities: one of the pulse bits and one of
    // the window bits 0x20 and 0x40.
    for (QRadioButton *poButton : {poRadioButtonWinLongInner, poRadioButtonWinLongOuter, poRadioButtonWinShortInner,
                                   poRadioButtonWinShortOuter})
        vOffer(poButton, true, bPulse && (W & (0x20 | 0x40)));
    for (QRadioButton *poButton : {poRadioButtonSteepPos, poRadioButtonSteepNeg, poRadioButtonFlatPos,
                                   poRadioButtonFlatNeg})
        vOffer(poButton, true, bPulse && (W & (0x800 | 0x1000)));
    vOffer(poRadioButtonSpike, W & 0x200, W & 0x200);
    for (QRadioButton *poButton : {poRadioButtonPosHyst, poRadioButtonNegHyst, poRadioButtonReArmPosHyst,
                                   poRadioButtonReArmNegHyst, poRadioButtonHighHyst, poRadioButtonLowHyst})
        vOffer(poButton, true, W & 0x20000000);

    // Level boxes in mV or the channel's own unit.
    const double dTop = H * dLevelStep - m_poChannel->lGetOffset() / 1000.0;
    // The offset is in thousandths of a mV, hence the division. With H = 128, a step of 10 mV and
    // an offset of 200000, the boxes run from -1480 to 1080 mV.
    const double dBottom = -H * dLevelStep - m_poChannel->lGetOffset() / 1000.0;
    if (bCustomUnit()) {
        const ChannelUnitScaling *poScaling = m_poChannel->poGetUnitScaling();
        const double dMax = poScaling->dToCustomUnit(dTop);
        const double dMin = poScaling->dToCustomUnit(dBottom);
        const int32_t lRange = m_poChannel->lGetRangeIndex();
        // Converted to double before subtracting, so the span cannot overflow an integer.
        const double dSpan = static_cast<double>(m_poChannel->lGetRangeMax(dwPath, lRange))
                             - m_poChannel->lGetRangeMin(dwPath, lRange);
        // Scales the raw step by the ratio of custom span to mV span. A step of 10 mV on a range
        // of -1000 to 1000 mV shown as 0 to 50 units gives 10 * 50 / 2000 = 0.25 units.
        const double dStep =
            dSpan != 0.0 ? dLevelStep * (poScaling->dAmplMaxCustom - poScaling->dAmplMinCustom) / dSpan : 0.0;
        for (QDoubleSpinBox *poBox : {poSpinBoxLvl0, poSpinBoxLvl1}) {
            // A scaling may run downwards, so that the upper mV limit gives the smaller custom
            // value. The limits are therefore sorted here and the step made positive, while the
            // pictogram gets dMax and dMin unsorted to keep each text at its own end.
            poBox->setRange(std::min(dMin, dMax), std::max(dMin, dMax));
            poBox->setSingleStep(std::fabs(dStep));
            poBox->setSuffix(" " + poScaling->sUnit);
        }
        vAppendLevelUnit(poScaling->sUnit);
        poAnalogCompTrigInfoDisplay->vSetRangeTextsWithUnit(poScaling->sUnit, dMax, dMin);
    } else {
        for (QDoubleSpinBox *poBox : {poSpinBoxLvl0, poSpinBoxLvl1}) {
            poBox->setRange(dBottom, dTop);
            poBox->setSingleStep(dLevelStep);
            poBox->setSuffix(" mV");
        }
        vAppendLevelUnit("mV");
        poAnalogCompTrigInfoDisplay->vSetRangeTexts(dTop, dBottom);
    }
    poSliderLvl0->setRange(-H, H);
    poSliderLvl1->setRange(-H, H);
    // The stored levels reach the sliders whatever the mode, so that writing back a
    // mode never replaces them with positions the dialog did not load.
    poSliderLvl0->setValue(m_poChannel->lGetTrigLevel0());
    poSliderLvl1->setValue(m_poChannel->lGetTrigLevel1());
    // Taken from the slider and not from the channel, because the slider has already limited the
    // stored level to -H..H. Box and pictogram are set by hand, since the sliders are not
    // connected yet.
    vSetBoxQuietly(poSpinBoxLvl0, dRawToBox(poSliderLvl0->value()));
    vSetBoxQuietly(poSpinBoxLvl1, dRawToBox(poSliderLvl1->value()));
    poAnalogCompTrigInfoDisplay->slSetTrigLvl0(poSliderLvl0->value());
    poAnalogCompTrigInfoDisplay->slSetTrigLvl1(poSliderLvl1->value());

    // Pulse width per channel or for the whole card.
    uint64_t qwMin = 0, qwMax = 0, qwValue = 0;
    if (m_poChannel->bIsIndivPulseWidthAvailable()) {
        qwMin = m_poChannel->dwGetMinPulseWidth();
        qwMax = m_poChannel->qwGetMaxPulseWidth();
        qwValue = m_poChannel->qwGetPulseWidth();
    } else if (m_poTrigSetting) {
        qwMin = m_poTrigSetting->dwPulseWidthMin;
        qwMax = m_poTrigSetting->qwPulseWidthMax;
        qwValue = m_poTrigSetting->qwPulseWidth;
    }
    vSetupPulsewidth(qwMin, qwMax, qwValue, lPwDisplayMode);
    // The maximum is capped at INT_MAX, like the width handed to slSetPulsewidth further down,
    // which takes an int.
    if (m_poTrigSetting) {
        poAnalogCompTrigInfoDisplay->dPulsewidthMin = m_poTrigSetting->dwPulseWidthMin;
        poAnalogCompTrigInfoDisplay->dPulsewidthMax =
            static_cast<double>(std::min<uint64_t>(m_poTrigSetting->qwPulseWidthMax, INT_MAX));
    }

    // Groups the channel lacks are left out, so row and page number can differ: without pulse
    // modes "Steepness" is row 1 but page 3. Each item therefore carries its page as data, and
    // lookups go through findData and itemData.
    poComboBoxSelectGroup->addItem(sTr("Standard"), PAGE_STANDARD);
    if (W & kPulseBits) {
        poComboBoxSelectGroup->addItem(sTr("Pulsewidth"), PAGE_PULSEWIDTH);
        if (W & (0x20 | 0x40))
            poComboBoxSelectGroup->addItem(sTr("Windows and Pulsewidth"), PAGE_WINDOWPULSEWIDTH);
    }
    if (W & (0x800 | 0x1000))
        poComboBoxSelectGroup->addItem(sTr("Steepness"), PAGE_STEEPNESS);
    if (W & 0x20000000)
        poComboBoxSelectGroup->addItem(sTr("Hysteresis"), PAGE_HYSTERESIS);
    poGroupBoxSettings->hide();

    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poButtonOk, &QPushButton::clicked, this, &QVX_DlgSelectChTrigger::slButtonOk);
    connect(poCheckBoxUpdate, &QCheckBox::toggled, this, &QVX_DlgSelectTriggerBase::slUpdateCancelButton);
    // idClicked follows a click by the user or click(), but not setChecked(). Checking the button
    // of the stored mode below therefore does not apply the mode a second time.
    connect(m_poModeGroup, &QButtonGroup::idClicked, this, &QVX_DlgSelectChTrigger::slSetTrigMode);
    connect(m_poModeGroup, &QButtonGroup::idClicked, poAnalogCompTrigInfoDisplay,
            &QVX_TriggerInfoDisplay::slSetTriggerMode);
    connect(poSliderLvl0, &QSlider::valueChanged, this, &QVX_DlgSelectChTrigger::slSliderLvl0ValueChanged);
    connect(poSliderLvl1, &QSlider::valueChanged, this, &QVX_DlgSelectChTrigger::slSliderLvl1ValueChanged);
    connect(poSliderPW, &QSlider::valueChanged, this, &QVX_DlgSelectChTrigger::slSliderPWValueChanged);
    connect(poSliderLvl0, &QSlider::sliderPressed, this, &QVX_DlgSelectTriggerBase::slSliderLvl0Pressed);
    connect(poSliderLvl1, &QSlider::sliderPressed, this, &QVX_DlgSelectTriggerBase::slSliderLvl1Pressed);
    connect(poSpinBoxLvl0, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgSelectChTrigger::slSpinBoxLvl0ValueChanged);
    connect(poSpinBoxLvl1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgSelectChTrigger::slSpinBoxLvl1ValueChanged);
    // activated reports a choice by the user only. Setting the current index below does not run
    // slGroupChanged, which would replace the stored mode with the first one of its page.
    connect(poComboBoxSelectGroup, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSelectChTrigger::slGroupChanged);

    // The stored mode: its controls, page and picture.
    const uint32_t dwStored = m_poChannel->dwGetTrigMode();
    // Has to run before the page is selected, because it sets lPage from the mode table.
    slSetTrigMode(static_cast<int>(dwStored));
    poStackedWidgetGroup->setCurrentIndex(lPage);
    poComboBoxSelectGroup->setCurrentIndex(poComboBoxSelectGroup->findData(lPage));
    poAnalogCompTrigInfoDisplay->slSetTriggerMode(static_cast<int>(dwStored));
    // No button is found if the stored mode is not on offer, and then none gets checked.
    if (QAbstractButton *poButton = m_poModeGroup->button(static_cast<int>(dwStored)))
        poButton->setChecked(true);
    poAnalogCompTrigInfoDisplay->slSetPulsewidth(
        static_cast<int>(std::min<int64_t>(poComboSpinBoxPW->llGetValue(), INT_MAX)));
    vShowDelta();

    vCountUserChanges(m_poModeGroup);
}

// Guards each use of the scaling: the other methods dereference poGetUnitScaling() only after this
// has returned true.
bool QVX_DlgSelectChTrigger::bCustomUnit() const
{
    const ChannelUnitScaling *poScaling = m_poChannel->poGetUnitScaling();
    return poScaling && poScaling->bUnitValid;
}

// Raw level times step, less the offset, then converted to the custom unit if there is one. Raw 10
// with a step of 2 mV and an offset of 5000 gives 20 - 5 = 15 mV. lBoxToRaw is the inverse.
double QVX_DlgSelectChTrigger::dRawToBox(int lRaw) const
{
    const double dMilliVolt = lRaw * dLevelStep - m_poChannel->lGetOffset() / 1000.0;
    return bCustomUnit() ? m_poChannel->poGetUnitScaling()->dToCustomUnit(dMilliVolt) : dMilliVolt;
}

// Undoes dRawToBox and rounds to the nearest raw level: 15 mV with an offset of 5000 and a step of
// 2 mV gives (5 + 15) / 2 = 10.
int QVX_DlgSelectChTrigger::lBoxToRaw(double dValue) const
{
    if (dLevelStep == 0.0)
        return 0;
    const double dMilliVolt = bCustomUnit() ? m_poChannel->poGetUnitScaling()->dFromCustomUnit(dValue) : dValue;
    const double dRaw = std::round((m_poChannel->lGetOffset() / 1000.0 + dMilliVolt) / dLevelStep);
    // Catches infinity and NaN, which the limits below would not reliably turn into a usable
    // level.
    if (!std::isfinite(dRaw))
        return 0;
    // Converting a double outside the int range is undefined, so the value is limited first. The
    // slider then narrows it to -H..H.
    return static_cast<int>(std::max(-1.0e9, std::min(1.0e9, dRaw)));
}

// Subtracts the box values, not the raw levels, so both boxes must be up to date before the call.
// The result is already in the displayed unit, and in mV the offset cancels out.
void QVX_DlgSelectChTrigger::vShowDelta()
{
    const double dDelta = poSpinBoxLvl0->value() - poSpinBoxLvl1->value();
    const int lPrecision = bLevel0Shown || bLevel1Shown ? (dLevelStep < 0.5 ? 4 : 3) : 3;
    QVX_UnitValue oValue(QVX_UnitValue::UNIT_MV, lPrecision, 0.0);
    if (bCustomUnit())
        oValue.vSetCustomValue(m_poChannel->poGetUnitScaling()->sUnit, dDelta);
    else
        oValue.vSetValue(QVX_UnitValue::UNIT_MV, dDelta);
    poLineEditLvlDelta->setText(oValue.sGetDisplayText());
}

void QVX_DlgSelectChTrigger::vEnableLevel0(bool bOn)
{
    // Without a level step the levels cannot be converted; nothing is offered then.
    const bool bUsable = bOn && dLevelStep != 0.0;
    QVX_DlgSelectTriggerBase::vEnableLevel0(bUsable);
    // Decides in vApplySettings whether the level is written back. A level the mode does not use
    // keeps its stored value.
    m_bLevel0Used = bUsable;
    // On first use the stored level goes through the slider slot, which brings box, pictogram and
    // delta into line and sets bLevel0Shown, so later mode changes keep the user's level.
    if (bUsable && !bLevel0Shown)
        slSliderLvl0ValueChanged(m_poChannel->lGetTrigLevel0());
}

void QVX_DlgSelectChTrigger::vEnableLevel1(bool bOn)
{
    const bool bUsable = bOn && dLevelStep != 0.0;
    QVX_DlgSelectTriggerBase::vEnableLevel1(bUsable);
    // Must be set before the slot is called below, because the slot moves the level 1 controls
    // only while this is true.
    bLevel1Enabled = bUsable;
    m_bLevel1Used = bUsable;
    if (bUsable && !bLevel1Shown) {
        const int lStored = m_poChannel->lGetTrigLevel1();
        // Level 1 has to lie below level 0. If both are stored as 100, level 1 starts at 99.
        slSliderLvl1ValueChanged(lStored < poSliderLvl0->value() ? lStored : m_poChannel->lGetTrigLevel0() - 1);
    }
}

// Runs for a clicked mode button and once for the stored mode. The mode word is set first, since
// the calls below can reach vApplySettings, which writes it.
void QVX_DlgSelectChTrigger::slSetTrigMode(int lTrigMode)
{
    dwTrigMode = static_cast<uint32_t>(lTrigMode);
    const ModeRow *poRow = nullptr;
    for (const ModeRow &oRow : kModeTable)
        if (oRow.dwMode == dwTrigMode)
            poRow = &oRow;
    if (poRow) {
        // Level 0 goes first, because vEnableLevel1 compares its starting value with the position
        // of the level 0 slider.
        vEnableLevel0(poRow->bLevel0);
        vEnableLevel1(poRow->bLevel1);
        vEnablePulsewidth(poRow->bPulsewidth);
        lPage = poRow->lPage;
    } else {
        // A mode the dialog does not know uses no level and no pulse width it
        // could write back.
        vEnableLevel0(false);
        vEnableLevel1(false);
        vEnablePulsewidth(false);
    }
    const bool bLock = poRow && !bIsSpike() && dLevelStep != 0.0;
    poCheckBoxLockLevel->setEnabled(bLock);
    poLineEditLvlDelta->setEnabled(bLock);
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

// All changes of level 0 meet here: slider moves, typed values by way of the slider, and the
// direct call from vEnableLevel0. It settles the relation to level 1 first and then updates
// slider, box, pictogram and delta.
void QVX_DlgSelectChTrigger::slSliderLvl0ValueChanged(int lValue)
{
    int a = lValue;
    // In spike mode level 0 stays at or above 0 and level 1 at or below it. Moving the slider to 0
    // emits valueChanged, and that nested call does the rest of the work.
    if (bIsSpike() && a < 0) {
        poSliderLvl0->setValue(0);
        return;
    }
    if (bLevel1Enabled) {
        if (poCheckBoxLockLevel->isChecked()) {
            // Equal levels count as a collision too: with level 1 at 40, moving level 0 to 40
            // already takes this path. The box of level 1 is then refreshed from its slider.
            if (!bFollowLockedLevel0(a))
                return;
        } else if (!bIsSpike() && a <= poSliderLvl1->value()) {
            a = lPushLevel1Below(a);
            vSetBoxQuietly(poSpinBoxLvl1, dRawToBox(poSliderLvl1->value()));
        }
    }
    // The level can differ from the slider after the steps above or on a direct call. Signals are
    // blocked so that setValue does not enter this slot again. The quiet flag is restored and not
    // cleared, because slSpinBoxLvl0ValueChanged may have set it and still rely on it.
    if (poSliderLvl0->value() != a) {
        const bool bWas = m_bQuietLvl0;
        m_bQuietLvl0 = true;
        poSliderLvl0->blockSignals(true);
        poSliderLvl0->setValue(a);
        poSliderLvl0->blockSignals(false);
        m_bQuietLvl0 = bWas;
    }
    vSetBoxQuietly(poSpinBoxLvl0, dRawToBox(a));
    poAnalogCompTrigInfoDisplay->slSetTrigLvl0(a);
    // Set before vShowDelta, which chooses its precision by this flag.
    bLevel0Shown = true;
    vShowDelta();
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

// Counterpart of the level 0 slot with the signs reversed. While level 1 is not enabled, its
// controls and the pictogram are left alone.
void QVX_DlgSelectChTrigger::slSliderLvl1ValueChanged(int lValue)
{
    int a = lValue;
    if (bIsSpike() && a > 0) {
        poSliderLvl1->setValue(0);
        return;
    }
    if (bLevel1Enabled) {
        if (poCheckBoxLockLevel->isChecked()) {
            if (!bFollowLockedLevel1(a))
                return;
        } else if (!bIsSpike() && a >= poSliderLvl0->value()) {
            a = lPushLevel0Above(a);
            vSetBoxQuietly(poSpinBoxLvl0, dRawToBox(poSliderLvl0->value()));
        }
        if (poSliderLvl1->value() != a) {
            poSliderLvl1->blockSignals(true);
            poSliderLvl1->setValue(a);
            poSliderLvl1->blockSignals(false);
        }
        vSetBoxQuietly(poSpinBoxLvl1, dRawToBox(a));
        poAnalogCompTrigInfoDisplay->slSetTrigLvl1(a);
        vShowDelta();
    }
    bLevel1Shown = true;
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

// Passes a typed value to the slider, whose slot does the remaining work and writes the box back.
// The quiet flag breaks that circle. With a step of 10 mV and no offset, 23 typed while the slider
// is at 0 becomes raw 2, and the box then shows 20.
void QVX_DlgSelectChTrigger::slSpinBoxLvl0ValueChanged(double dValue)
{
    if (m_bQuietLvl0)
        return;
    if (bIsSpike() && dValue < 0) {
        poSpinBoxLvl0->setValue(0);
        return;
    }
    m_bQuietLvl0 = true;
    poSliderLvl0->setValue(lBoxToRaw(dValue));
    m_bQuietLvl0 = false;
    // Needed here as well: if the typed value rounds to the raw level already set, the slider
    // emits nothing and its slot does not refresh the delta.
    vShowDelta();
}

void QVX_DlgSelectChTrigger::slSpinBoxLvl1ValueChanged(double dValue)
{
    if (m_bQuietLvl1)
        return;
    if (bIsSpike() && dValue > 0) {
        poSpinBoxLvl1->setValue(0);
        return;
    }
    m_bQuietLvl1 = true;
    poSliderLvl1->setValue(lBoxToRaw(dValue));
    m_bQuietLvl1 = false;
    vShowDelta();
}

// lValue feeds the pictogram only. The width that gets written is read from poComboSpinBoxPW in
// vApplySettings.
void QVX_DlgSelectChTrigger::slSliderPWValueChanged(int lValue)
{
    poAnalogCompTrigInfoDisplay->slSetPulsewidth(lValue);
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectChTrigger::slGroupChanged(int lGroup)
{
    lPage = poComboBoxSelectGroup->itemData(lGroup).toInt();
    poStackedWidgetGroup->setCurrentIndex(lPage);
    // Indexed by page number, so the order must follow the pages. click() is used because it emits
    // idClicked, which sets the mode and the picture; setChecked() would change the button alone.
    QRadioButton *const apoFirst[] = {poRadioButtonStdPos, poRadioButtonPulseLongPos, poRadioButtonWinLongInner,
                                      poRadioButtonSteepPos, poRadioButtonPosHyst};
    if (lPage >= 0 && lPage < 5)
        apoFirst[lPage]->click();
}

// Passes false, so no sigUpdateTrigSettings is sent; the caller learns of the change from the
// accepted dialog.
void QVX_DlgSelectChTrigger::slButtonOk()
{
    vApplySettings(false);
    accept();
}

// Writes the mode, the levels in use and the pulse width to the channel and its linked copies,
// then adjusts the card's trigger source. Called with true while the update box is checked, and
// with false by the OK button.
void QVX_DlgSelectChTrigger::vApplySettings(bool bEmit)
{
    // Raw levels the converter can take, pulse widths the card can take.
    const int H = m_lHalfRange;
    // The slider reaches H, but the highest level written is H - 1: with H = 128, 128 becomes 127.
    // Without a level range the result is 0.
    auto lClampRaw = [H](int lRaw) { return H > 0 ? std::max(-H, std::min(lRaw, H - 1)) : 0; };
    const bool bIndividual = m_poChannel->bIsIndivPulseWidthAvailable();
    int64_t llWidth = poComboSpinBoxPW->llGetValue();
    uint64_t qwMin = bIndividual ? m_poChannel->dwGetMinPulseWidth() : (m_poTrigSetting ? m_poTrigSetting->dwPulseWidthMin : 0);
    uint64_t qwMax = bIndividual ? m_poChannel->qwGetMaxPulseWidth() : (m_poTrigSetting ? m_poTrigSetting->qwPulseWidthMax : 0);
    // A negative width becomes 0 before the conversion to unsigned; otherwise -1 would turn into a
    // huge number and end up at the maximum. Should the limits contradict each other, the minimum
    // wins.
    const uint64_t qwWidth = std::max(qwMin, std::min(static_cast<uint64_t>(std::max<int64_t>(llWidth, 0)), qwMax));

    for (QVX_DevAIChannel *poChannel = m_poChannel; poChannel; poChannel = poChannel->poGetLinkedCopy()) {
        poChannel->vSetTrigMode(dwTrigMode);
        if (m_bLevel0Used)
            poChannel->vSetRawTrigLevel0(lClampRaw(poSliderLvl0->value()));
        if (m_bLevel1Used)
            poChannel->vSetRawTrigLevel1(lClampRaw(poSliderLvl1->value()));
        if (bIndividual)
            poChannel->vSetPulseWidth(qwWidth);
        // The copies may form a ring back to this channel. Without this check the loop would not
        // end there; an open chain ends at null.
        if (poChannel->poGetLinkedCopy() == m_poChannel)
            break;
    }
    // Without a width per channel the value belongs to the trigger setting and applies to the card
    // as a whole.
    if (!bIndividual && m_poTrigSetting)
        m_poTrigSetting->qwPulseWidth = qwWidth;

    // Only a software or single trigger is redirected to this channel. With another style the
    // source is left as it is, and just the channel's own values have changed.
    if (m_poTrigSetting && (m_poTrigSetting->dwTrigStyle == QVX_SettingTrigger::STYLE_SOFTWARE
                            || m_poTrigSetting->dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE)) {
        // All devices are cleared before the channel is added below. In the reverse order the new
        // mask entry could be wiped again.
        for (uint32_t i = 0; m_poSettings && i < m_poSettings->dwGetDeviceCount(); ++i) {
            if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i)) {
                poTrig->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
                poTrig->vClearChMasks();
            }
        }
        const auto dwIndex = static_cast<uint32_t>(m_poChannel->lGetChannelIndex());
        // The OR mask is preferred; the AND mask is used only if the channel cannot take part in
        // OR. Both questions are asked after the new mode has been written to the channel.
        if (m_poChannel->bIsTrigModeOrCapable())
            m_poTrigSetting->vAddChToOrMask(dwIndex);
        else if (m_poChannel->bIsTrigModeAndCapable())
            m_poTrigSetting->vAddChToAndMask(dwIndex);
    }
    if (bEmit)
        Q_EMIT sigUpdateTrigSettings();
}
