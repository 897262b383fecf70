// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_dlgselectexttrigger.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <climits>
#include <cmath>

#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "settings/qvx_unitvalue.h"
#include "widgets/splitbutton.h"

namespace {

QString sTr(const char *pcText)
{
    return QCoreApplication::translate("DlgSelectTrigger", pcText);
}

uint32_t dwEntry(const QVector<uint32_t> &oList, int lIndex)
{
    return lIndex >= 0 && lIndex < oList.size() ? oList[lIndex] : 0;
}

int32_t lEntry(const QVector<int32_t> &oList, int lIndex)
{
    return lIndex >= 0 && lIndex < oList.size() ? oList[lIndex] : 0;
}

} // namespace

QVX_DlgSelectExtTrigger::QVX_DlgSelectExtTrigger(const QString &sSource, int lDevice, int lIndex, int lMaskBit,
                                                 bool bAdjustableLevels, QVX_Settings *poSettings,
                                                 int lPwDisplayMode, QWidget *poParent)
    : QVX_DlgSelectTriggerBase(lDevice, poSettings, lPwDisplayMode, poParent),
      lSourceIndex(lIndex),
      lSourceMaskBit(lMaskBit),
      m_bAdjustable(bAdjustableLevels),
      m_poModeGroup(new QButtonGroup(this))
{
    const QVX_SettingTrigger *T = m_poTrigSetting;
    const uint32_t M = T ? dwEntry(T->adwSrcModes, lSourceIndex) : 0;
    const uint32_t I = T ? dwEntry(T->adwSrcInfo, lSourceIndex) : 0;

    // Offered buttons; the edges are always there.
    for (QRadioButton *poButton : {poRadioButtonStdPos, poRadioButtonStdNeg, poRadioButtonStdBoth})
        poButton->show();
    poRadioButtonStdHigh->setVisible(M & 0x8);
    poRadioButtonStdLow->setVisible(M & 0x10);
    poRadioButtonStdWinEnter->setVisible(M & 0x20);
    poRadioButtonStdWinLeave->setVisible(M & 0x40);
    poRadioButtonStdReArmPos->setVisible(M & 0x1000000);
    poRadioButtonStdReArmNeg->setVisible(M & 0x1000000);
    poRadioButtonPulsestretchPos->setVisible(M & 0x10000000);
    poRadioButtonPulsestretchNeg->setVisible(M & 0x10000000);
    poRadioButtonStdWinInner->setVisible(M & 0x80);
    poRadioButtonStdWinOuter->setVisible(M & 0x100);

    poAnalogCompTrigInfoDisplay->setVisible(m_bAdjustable);
    poTTLTrigInfoDisplay->setVisible(!m_bAdjustable);

    // Levels in whole mV.
    const int lMax = T ? lEntry(T->alLevelMax, lSourceIndex) : 0;
    const int lMin = std::min(T ? lEntry(T->alLevelMin, lSourceIndex) : 0, lMax);
    const int lStored0 = T ? T->lGetExtLevel0(static_cast<uint32_t>(lSourceIndex)) : 0;
    const int lStored1 = T ? T->lGetExtLevel1(static_cast<uint32_t>(lSourceIndex)) : 0;
    dLevelStep = T ? lEntry(T->alLevelStep, lSourceIndex) : 1;
    for (QDoubleSpinBox *poBox : {poSpinBoxLvl0, poSpinBoxLvl1}) {
        poBox->setRange(lMin, lMax);
        poBox->setSingleStep(dLevelStep);
        poBox->setSuffix(" mV");
    }
    vSetBoxQuietly(poSpinBoxLvl0, lStored0);
    vSetBoxQuietly(poSpinBoxLvl1, lStored1);
    for (QSlider *poSlider : {poSliderLvl0, poSliderLvl1}) {
        poSlider->setRange(lMin, lMax);
        poSlider->setSingleStep(std::max(1, static_cast<int>(dLevelStep)));
    }
    poSliderLvl0->setValue(lStored0);
    poSliderLvl1->setValue(lStored1);
    poAnalogCompTrigInfoDisplay->dTrigLvlMin = lMin;
    poAnalogCompTrigInfoDisplay->dTrigLvlMax = lMax;
    poAnalogCompTrigInfoDisplay->slSetTrigLvl0(lStored0);
    poAnalogCompTrigInfoDisplay->slSetTrigLvl1(lStored1);

    setWindowTitle(sTr("Extern Trigger") + " : " + sSource);

    vSetupPulsewidth(T ? T->dwPulseWidthMin : 0, T ? T->qwPulseWidthMax : 0, T ? T->qwPulseWidth : 0,
                     lPwDisplayMode);
    poComboBoxSelectGroup->addItem(sTr("Standard"));

    for (QRadioButton *poButton :
         {poRadioButtonStdPos, poRadioButtonStdHigh, poRadioButtonStdNeg, poRadioButtonStdLow, poRadioButtonStdBoth,
          poRadioButtonStdWinEnter, poRadioButtonStdWinLeave, poRadioButtonStdReArmPos, poRadioButtonStdReArmNeg})
        m_poModeGroup->addButton(poButton, static_cast<int>(dwModeOfButton(poButton)));
    if (M & 0x10000000)
        for (QRadioButton *poButton : {poRadioButtonPulsestretchPos, poRadioButtonPulsestretchNeg})
            m_poModeGroup->addButton(poButton, static_cast<int>(dwModeOfButton(poButton)));
    if (M & (0x80 | 0x100))
        for (QRadioButton *poButton : {poRadioButtonStdWinInner, poRadioButtonStdWinOuter})
            m_poModeGroup->addButton(poButton, static_cast<int>(dwModeOfButton(poButton)));
    if (M & (0x2000000 | 0x4000000)) {
        poComboBoxSelectGroup->addItem(sTr("Pulsewidth"));
        for (QRadioButton *poButton : {poRadioButtonPulseLongPos, poRadioButtonPulseLongNeg, poRadioButtonPulseShortPos,
                                       poRadioButtonPulseShortNeg})
            m_poModeGroup->addButton(poButton, static_cast<int>(dwModeOfButton(poButton)));
    }

    const uint64_t qwPwMax = T ? T->qwPulseWidthMax : 0;
    for (QVX_TriggerInfoDisplay *poDisplay : {static_cast<QVX_TriggerInfoDisplay *>(poAnalogCompTrigInfoDisplay),
                                              static_cast<QVX_TriggerInfoDisplay *>(poTTLTrigInfoDisplay)}) {
        poDisplay->dPulsewidthMin = T ? T->dwPulseWidthMin : 0;
        poDisplay->dPulsewidthMax = static_cast<double>(std::min<uint64_t>(qwPwMax, INT_MAX));
        poDisplay->slSetPulsewidth(poSliderPW->value());
    }

    // Termination and coupling, where the source has them.
    const bool bTermination = I & 0x1;
    poLabelTermination->setVisible(bTermination);
    poComboBoxTermination->setVisible(bTermination);
    const QStringList lsTerm = T ? T->oGetSrcTermTexts(static_cast<uint32_t>(lSourceIndex)) : QStringList();
    for (int i = 0; i < lsTerm.size(); ++i)
        poComboBoxTermination->addItem(lsTerm[i], i == 0);
    poComboBoxTermination->setCurrentIndex(
        T ? poComboBoxTermination->findText(T->sGetSrcTermText(static_cast<uint32_t>(lSourceIndex))) : -1);
    const bool bCoupling = I & 0x40;
    poLabelCoupling->setVisible(bCoupling);
    poComboBoxCoupling->setVisible(bCoupling);
    poComboBoxCoupling->addItem("AC", true);
    poComboBoxCoupling->addItem("DC", false);
    poComboBoxCoupling->setCurrentIndex(T && T->bIsSrcMode6(static_cast<uint32_t>(lSourceIndex)) ? 0 : 1);
    poGroupBoxSettings->setVisible(bTermination || bCoupling);

    connect(m_poModeGroup, &QButtonGroup::idClicked, this, &QVX_DlgSelectExtTrigger::slSetTrigMode);
    connect(m_poModeGroup, &QButtonGroup::idClicked, poAnalogCompTrigInfoDisplay,
            &QVX_TriggerInfoDisplay::slSetTriggerMode);
    connect(m_poModeGroup, &QButtonGroup::idClicked, poTTLTrigInfoDisplay, &QVX_TriggerInfoDisplay::slSetTriggerMode);
    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poButtonOk, &QPushButton::clicked, this, &QVX_DlgSelectExtTrigger::slButtonOk);
    connect(poCheckBoxUpdate, &QCheckBox::toggled, this, &QVX_DlgSelectTriggerBase::slUpdateCancelButton);
    connect(poComboBoxSelectGroup, QOverload<int>::of(&QComboBox::activated), poStackedWidgetGroup,
            &QStackedWidget::setCurrentIndex);
    connect(poComboBoxSelectGroup, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSelectExtTrigger::slGroupChanged);
    connect(poSliderPW, &QSlider::valueChanged, poAnalogCompTrigInfoDisplay, &QVX_TriggerInfoDisplay::slSetPulsewidth);
    connect(poSliderPW, &QSlider::valueChanged, poTTLTrigInfoDisplay, &QVX_TriggerInfoDisplay::slSetPulsewidth);
    connect(poSliderPW, &QSlider::valueChanged, this, &QVX_DlgSelectExtTrigger::slSliderPWChanged);
    connect(poSliderLvl0, &QSlider::valueChanged, this, &QVX_DlgSelectExtTrigger::slSliderLvl0ValueChanged);
    connect(poSliderLvl1, &QSlider::valueChanged, this, &QVX_DlgSelectExtTrigger::slSliderLvl1ValueChanged);
    connect(poSliderLvl0, &QSlider::sliderPressed, this, &QVX_DlgSelectTriggerBase::slSliderLvl0Pressed);
    connect(poSliderLvl1, &QSlider::sliderPressed, this, &QVX_DlgSelectTriggerBase::slSliderLvl1Pressed);
    connect(poSpinBoxLvl0, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgSelectTriggerBase::slSpinBoxLvl0ValueChanged);
    connect(poSpinBoxLvl1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QVX_DlgSelectTriggerBase::slSpinBoxLvl1ValueChanged);
    connect(poComboBoxTermination, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSelectExtTrigger::slTerminationChanged);
    connect(poComboBoxCoupling, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSelectExtTrigger::slCouplingChanged);

    const uint32_t dwStored = T ? T->dwGetExtMode(static_cast<uint32_t>(lSourceIndex)) : 0x1;
    slSetTrigMode(static_cast<int>(dwStored));
    poTTLTrigInfoDisplay->slSetTriggerMode(static_cast<int>(dwStored));
    poAnalogCompTrigInfoDisplay->slSetTriggerMode(static_cast<int>(dwStored));
    poComboBoxSelectGroup->setCurrentIndex(std::min(lPage, poComboBoxSelectGroup->count() - 1));
    poStackedWidgetGroup->setCurrentIndex(lPage);
    if (QAbstractButton *poButton = m_poModeGroup->button(static_cast<int>(dwStored)))
        poButton->click();
    poSplitButton->slSetState(lPwDisplayMode == 1 ? 1 : 0);
    poComboSpinBoxPW->slModusChanged(lPwDisplayMode == 1 ? 1 : 0);

    // Beside what both dialogs count, the pulse-width box's step buttons and
    // the termination and coupling lists.
    vCountUserChanges(m_poModeGroup);
    for (auto pSignal : {&QVX_MemComboSpinBox::sigMemsizeIncreased, &QVX_MemComboSpinBox::sigMemsizeDecreased})
        connect(poComboSpinBoxPW, pSignal, this, &QVX_DlgSelectTriggerBase::slSetupChanged);
    for (QComboBox *poCombo : {poComboBoxTermination, poComboBoxCoupling})
        connect(poCombo, QOverload<int>::of(&QComboBox::activated), this, &QVX_DlgSelectTriggerBase::slSetupChanged);

    vAppendLevelUnit("mV");
}

int QVX_DlgSelectExtTrigger::lSnap(int a, int s)
{
    // A step below 1 mV leaves every whole mV as it is.
    if (s <= 1 || a % s == 0)
        return a;
    return a >= 0 ? (a + 5) / s * s : (a - 5) / s * s;
}

void QVX_DlgSelectExtTrigger::vShowDelta(int lLevel0, int lLevel1)
{
    poLineEditLvlDelta->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, lLevel0 - lLevel1).sGetDisplayText());
}

void QVX_DlgSelectExtTrigger::vSetVisibleLevel(int lLevel, int lValue)
{
    QVX_TriggerInfoDisplay *poDisplay = m_bAdjustable ? static_cast<QVX_TriggerInfoDisplay *>(poAnalogCompTrigInfoDisplay)
                                                      : static_cast<QVX_TriggerInfoDisplay *>(poTTLTrigInfoDisplay);
    if (lLevel == 0)
        poDisplay->slSetTrigLvl0(lValue);
    else
        poDisplay->slSetTrigLvl1(lValue);
}

void QVX_DlgSelectExtTrigger::slSetTrigMode(int lTrigMode)
{
    dwTrigMode = static_cast<uint32_t>(lTrigMode);
    switch (dwTrigMode) {
    case 0x1: case 0x2: case 0x4: case 0x8: case 0x10:
        vEnableLevel0(m_bAdjustable);
        vEnableLevel1(false);
        vEnablePulsewidth(false);
        lPage = 0;
        break;
    case 0x20: case 0x40: case 0x80: case 0x100: case 0x1000001: case 0x1000002:
        vEnableLevel0(true);
        vEnableLevel1(true);
        vEnablePulsewidth(false);
        lPage = 0;
        break;
    case 0x2000001: case 0x2000002: case 0x4000001: case 0x4000002:
        vEnableLevel0(m_bAdjustable);
        vEnableLevel1(false);
        vEnablePulsewidth(true);
        lPage = 1;
        break;
    case 0x10000001: case 0x10000002:
        vEnableLevel0(false);
        vEnableLevel1(false);
        vEnablePulsewidth(false);
        lPage = 0;
        break;
    default:
        break;
    }
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::vEnableLevel1(bool bOn)
{
    QVX_DlgSelectTriggerBase::vEnableLevel1(bOn);
    if (bOn && !bLevel1Shown && m_poTrigSetting) {
        const int lStored1 = m_poTrigSetting->lGetExtLevel1(static_cast<uint32_t>(lSourceIndex));
        slSliderLvl1ValueChanged(poSliderLvl0->value() == lStored1 ? lStored1 - static_cast<int>(dLevelStep)
                                                                   : lStored1);
    }
}

void QVX_DlgSelectExtTrigger::slSliderLvl0ValueChanged(int lValue)
{
    int a = lSnap(lValue, poSliderLvl0->singleStep());
    if (a != lValue) {
        // The slider moves onto the step; that move runs this handler again.
        poSliderLvl0->setValue(a);
        return;
    }
    if (poCheckBoxLockLevel->isChecked()) {
        if (!bFollowLockedLevel0(a))
            return;
    } else if (poSliderLvl1->isEnabled() && a <= poSliderLvl1->value()) {
        a = lPushLevel1Below(a);
        vSetBoxQuietly(poSpinBoxLvl1, poSliderLvl1->value());
    }
    vShowDelta(a, poSliderLvl1->value());
    // The box shows the snapped value and moves the slider onto it.
    poSpinBoxLvl0->setValue(a);
    vSetVisibleLevel(0, a);
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::slSliderLvl1ValueChanged(int lValue)
{
    int a = lSnap(lValue, poSliderLvl1->singleStep());
    if (a != lValue) {
        poSliderLvl1->setValue(a);
        return;
    }
    if (poCheckBoxLockLevel->isChecked()) {
        if (!bFollowLockedLevel1(a))
            return;
    } else {
        if (a >= poSliderLvl0->value()) {
            a = lPushLevel0Above(a);
            vSetBoxQuietly(poSpinBoxLvl0, poSliderLvl0->value());
        }
        vShowDelta(poSliderLvl0->value(), a);
    }
    poSpinBoxLvl1->setValue(a);
    vSetVisibleLevel(1, a);
    bLevel1Shown = true;
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::slSliderPWChanged(int)
{
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::slTerminationChanged(int)
{
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::slCouplingChanged(int)
{
    if (poCheckBoxUpdate->isChecked())
        vApplySettings(true);
}

void QVX_DlgSelectExtTrigger::slGroupChanged(int lGroup)
{
    if (lGroup == 0)
        poRadioButtonStdPos->click();
    else if (lGroup == 1)
        poRadioButtonPulseLongPos->click();
}

void QVX_DlgSelectExtTrigger::slButtonOk()
{
    vApplySettings(false);
    accept();
}

void QVX_DlgSelectExtTrigger::vApplySettings(bool bEmit)
{
    QVX_SettingTrigger *T = m_poTrigSetting;
    if (!T)
        return;
    const auto i = static_cast<uint32_t>(lSourceIndex);
    // Levels within the source's range, pulse widths within the card's.
    const int lMax = lEntry(T->alLevelMax, lSourceIndex);
    const int lMin = std::min(lEntry(T->alLevelMin, lSourceIndex), lMax);
    auto lLevel = [lMin, lMax](double dValue) {
        return std::max(lMin, std::min(static_cast<int>(std::trunc(dValue)), lMax));
    };
    T->vSetExtMode(i, dwTrigMode);
    T->vSetExtLevel0(i, lLevel(poSpinBoxLvl0->value()));
    T->vSetExtLevel1(i, lLevel(poSpinBoxLvl1->value()));
    const uint64_t qwWidth = static_cast<uint64_t>(std::max<int64_t>(poComboSpinBoxPW->llGetValue(), 0));
    T->qwPulseWidth = std::max<uint64_t>(T->dwPulseWidthMin, std::min(qwWidth, T->qwPulseWidthMax));
    const int lTerm = poComboBoxTermination->currentIndex();
    T->vSetSrcMode0(i, lTerm >= 0 && poComboBoxTermination->itemData(lTerm).toBool());
    const int lCoupling = poComboBoxCoupling->currentIndex();
    T->vSetSrcMode6(i, lCoupling >= 0 && poComboBoxCoupling->itemData(lCoupling).toBool());
    if (T->dwTrigStyle == QVX_SettingTrigger::STYLE_SOFTWARE) {
        for (uint32_t d = 0; m_poSettings && d < m_poSettings->dwGetDeviceCount(); ++d) {
            if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(d)) {
                poTrig->vSetTrigStyle(QVX_SettingTrigger::STYLE_SINGLE);
                poTrig->vClearChMasks();
            }
        }
        T->dwTrigOR = static_cast<uint32_t>(lSourceMaskBit);
        T->vSetSrcTrigOut(i, false);
    }
    if (bEmit)
        Q_EMIT sigUpdateTrigSettings();
}
