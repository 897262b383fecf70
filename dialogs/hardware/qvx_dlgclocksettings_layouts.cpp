// SPDX-License-Identifier: GPL-3.0-or-later
// The controls each clock mode of the clock page shows, with their ranges,
// preset rates and values loaded from the master card's clock setting. An
// external or reference clock outside the card's range is clamped and
// written back, so that it reaches the card with the next setup.
#include "dialogs/hardware/qvx_dlgclocksettings.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

#include "settings/qvx_settingclk.h"
#include "settings/qvx_unitvalue.h"
#include "dialogs/hardware/tablewidgetclockstate.h"
#include "ui_qvx_dlgclocksettings.h"

namespace {

constexpr uint32_t kCapTerm = 0x1;
constexpr uint32_t kCapOutInt = 0x2;
constexpr uint32_t kCapDivList = 0x4;
constexpr uint32_t kCapDivCont = 0x8;
constexpr uint32_t kCapOutExt = 0x10;
constexpr uint32_t kCapFineClock = 0x20;
constexpr uint32_t kCapGeometric = 0x40;
constexpr uint32_t kCapThreshold = 0x80;
constexpr uint32_t kCapDelay = 0x100;
constexpr uint32_t kCapEdge = 0x200;
constexpr uint32_t kCapPllBases = 0x8000;
constexpr uint32_t kCapDelayPll = 0x10000;
constexpr uint32_t kCapEdgePll = 0x20000;
constexpr uint32_t kPxiRefClock = 10000000;
// A preset list longer than this is no help to anybody; it also bounds the
// walks over card tables whose divider would never shrink a rate.
constexpr int kMaxPresets = 64;

QString sHzText(double dHz)
{
    return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, dHz).sScaledText;
}

}  // namespace

void QVX_DlgClockSettings::vUpdateLayout()
{
    if (!m_poCurrent)
        return;
    switch (m_dwSelectedMode) {
    case kModeIntPll: vLayoutIntPll(); break;
    case kModeQuartz1: vLayoutQuartz(true); break;
    case kModeQuartz2: vLayoutQuartz(false); break;
    case kModeExternal: vLayoutExternal(); break;
    case kModeExternal1: vLayoutExternal1(); break;
    case kModeExtDivider: vLayoutExtDivider(); break;
    case kModeExtRefClock: vLayoutExtRefClock(); break;
    case kModePxiRefClock: vLayoutPxiRefClock(); break;
    default: return;
    }
    m_poUi->poButtonClockToTime->show();
}

// --- Shared pieces --------------------------------------------------------

void QVX_DlgClockSettings::vShowGroups(bool bInt, bool bExt, bool bDiv, bool bRef)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poLabelIntClock->setVisible(bInt);
    ui.poClkComboSpinBoxIntern->setVisible(bInt);
    ui.poLabelExtClock->setVisible(bExt);
    ui.poClkComboSpinBoxExtern->setVisible(bExt);
    for (QWidget *po : {static_cast<QWidget *>(ui.poLabelDivider), static_cast<QWidget *>(ui.poSpinBoxDivider),
                        static_cast<QWidget *>(ui.poLabelComboDivider), static_cast<QWidget *>(ui.poComboBoxDivider),
                        static_cast<QWidget *>(ui.poLabelDividedSRate),
                        static_cast<QWidget *>(ui.poLineEditDividedSRate)})
        po->setVisible(bDiv);
    ui.poLabelRefClock->setVisible(bRef);
    ui.poClkComboSpinBoxRefClock->setVisible(bRef);
    ui.poButtonRefClockToTime->setVisible(bRef);
}

void QVX_DlgClockSettings::vShowRangeLine(bool bShow, uint64_t qwCompared)
{
    QLineEdit *poLine = m_poUi->poLineEditExtRange;
    const QVector<uint32_t> &adwRanges = m_poCurrent->adwExtRanges;
    const int lCount = std::min(adwRanges.size(), 5);
    poLine->setVisible(bShow && lCount > 0);
    if (!bShow || lCount == 0)
        return;
    if (lCount == 1) {
        const uint32_t dwLimit = adwRanges.at(0);
        poLine->setText(qwCompared < dwLimit ? QStringLiteral("EXRANGE LOW (< ") + sHzText(dwLimit) + QLatin1Char(')')
                                             : QStringLiteral("EXRANGE HIGH (>= ") + sHzText(dwLimit) +
                                                   QLatin1Char(')'));
        return;
    }
    static const char *const apszNames[] = {"EXRANGE_SINGLE", "EXRANGE_S", "EXRANGE_M", "EXRANGE_L", "EXRANGE_XL"};
    for (int i = 0; i < lCount; ++i) {
        if (qwCompared < adwRanges.at(i)) {
            poLine->setText(QLatin1String(apszNames[i]) + QStringLiteral(" (< ") + sHzText(adwRanges.at(i)) +
                            QLatin1Char(')'));
            return;
        }
    }
    poLine->clear();
}

void QVX_DlgClockSettings::vShowTermination(bool bShow, uint32_t dwInput)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poLabelTermination->setVisible(bShow);
    ui.poComboBoxTermination->setVisible(bShow);
    if (!bShow)
        return;
    const QSignalBlocker oBlock(ui.poComboBoxTermination);
    ui.poComboBoxTermination->clear();
    ui.poComboBoxTermination->addItem(QString::number(m_poCurrent->adwTermination.value(static_cast<int>(dwInput))) +
                                      QLatin1Char(' ') + QChar(0x03A9));
    ui.poComboBoxTermination->addItem(QStringLiteral("Hi-Z"));
    ui.poComboBoxTermination->setCurrentIndex(m_poCurrent->bIsClkGenFlag0() ? 0 : 1);
}

void QVX_DlgClockSettings::vShowOutput(bool bShow)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poCheckBoxOut->setVisible(bShow);
    ui.poLabelOutputFrequency->setVisible(bShow);
    if (!bShow)
        return;
    {
        const QSignalBlocker oBlock(ui.poCheckBoxOut);
        ui.poCheckBoxOut->setChecked(m_poCurrent->bIsClkOut());
    }
    vShowOutputFrequency(m_poTableState->lDisplayMode != 0);
}

void QVX_DlgClockSettings::vShowFineClock(bool bShow)
{
    m_poUi->poCheckBoxFineClock->setVisible(bShow);
    if (!bShow)
        return;
    const QSignalBlocker oBlock(m_poUi->poCheckBoxFineClock);
    m_poUi->poCheckBoxFineClock->setChecked(m_poCurrent->bIsClkGenFlag5());
}

void QVX_DlgClockSettings::vShowThreshold(bool bShow)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poLabelThreshold->setVisible(bShow);
    ui.poSpinBoxThreshold->setVisible(bShow);
    if (!bShow)
        return;
    const QSignalBlocker oBlock(ui.poSpinBoxThreshold);
    ui.poSpinBoxThreshold->setRange(m_poCurrent->lMinThreshold, m_poCurrent->lMaxThreshold);
    ui.poSpinBoxThreshold->setSingleStep(std::max(1, m_poCurrent->lThresholdStep));
    ui.poSpinBoxThreshold->setValue(m_poCurrent->lThreshold);
}

void QVX_DlgClockSettings::vShowDelay(bool bShow, bool bDisabledText)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poLabelDelay->setVisible(bShow);
    ui.poSpinBoxDelay->setVisible(bShow);
    if (!bShow)
        return;
    const QSignalBlocker oBlock(ui.poSpinBoxDelay);
    ui.poSpinBoxDelay->setSpecialValueText(bDisabledText ? tr("Disabled") : QString());
    ui.poSpinBoxDelay->setRange(m_poCurrent->lMinDelay, m_poCurrent->lMaxDelay);
    ui.poSpinBoxDelay->setSingleStep(std::max(1, m_poCurrent->lDelayStep));
    ui.poSpinBoxDelay->setValue(m_poCurrent->lDelay);
}

void QVX_DlgClockSettings::vShowEdge(bool bShow)
{
    Ui::DlgClockSettings &ui = *m_poUi;
    ui.poLabelEdge->setVisible(bShow);
    ui.poComboBoxEdge->setVisible(bShow);
    if (!bShow)
        return;
    vConnectEdgeBox(false);
    vFillEdgeBox();
    ui.poComboBoxEdge->setCurrentIndex(ui.poComboBoxEdge->findData(m_poCurrent->dwEdge));
    vConnectEdgeBox(true);
}

void QVX_DlgClockSettings::vShowExternalClock(uint32_t dwMin, uint64_t qwMax)
{
    QVX_ClockComboSpinBox *poBox = m_poUi->poClkComboSpinBoxExtern;
    const QSignalBlocker oBlock(poBox);
    poBox->setClockRange(dwMin, static_cast<double>(qwMax));
    m_poCurrent->qwExternalClock = std::min(std::max<uint64_t>(m_poCurrent->qwExternalClock, dwMin), qwMax);
    vSetMasterRate(m_poCurrent->qwExternalClock);
    poBox->slSetClockValue(static_cast<double>(m_poCurrent->qwExternalClock));
}

uint64_t QVX_DlgClockSettings::qwSlaveLimitedMax() const
{
    uint64_t qwLimit = m_poCurrent->qwMaxIntClock;
    if (!m_bSingleDevice)
        vLimitMaxRateBySlaves(qwLimit);
    return qwLimit;
}

QList<uint64_t> QVX_DlgClockSettings::loGeometricList(uint64_t qwLimit) const
{
    // limit, limit/s, limit/s², ... down to the card's minimum, ascending. A
    // divider below 2 would never shrink the rate: the list is the limit.
    const uint64_t qwStep = m_poCurrent->dwGetDivider2();
    QList<uint64_t> lo;
    for (uint64_t qwRate = qwLimit; qwRate >= m_poCurrent->dwMinIntClock && qwRate > 0 && lo.size() < kMaxPresets;
         qwRate /= qwStep) {
        lo.prepend(qwRate);
        if (qwStep < 2)
            break;
    }
    return lo;
}

QList<uint64_t> QVX_DlgClockSettings::loPllBaseList() const
{
    // Entry 3 counts the base frequencies (MHz) that follow it; each gives
    // b, b/s, b/s², ... down to the card's minimum.
    const double dStep = m_poCurrent->dwGetDivider2();
    const uint32_t dwCount = m_poCurrent->dwGetDivider(3);
    QList<uint64_t> lo;
    for (uint32_t k = 4; k < 4 + dwCount && k < 20; ++k) {
        double dRate = m_poCurrent->dwGetDivider(k) * 1e6;
        for (int n = 0; dRate >= m_poCurrent->dwMinIntClock && dRate > 0.0 && n < kMaxPresets; ++n) {
            if (dRate <= static_cast<double>(m_poCurrent->qwMaxIntClock))
                lo.append(static_cast<uint64_t>(std::llround(dRate)));
            if (dStep < 2.0)
                break;
            dRate /= dStep;
        }
    }
    std::sort(lo.begin(), lo.end());
    return lo;
}

void QVX_DlgClockSettings::vSetInternalBox(const QList<uint64_t> &loPresets, uint64_t qwMin, uint64_t qwMax,
                                           uint64_t qwShown)
{
    QVX_ClockComboSpinBox *poBox = m_poUi->poClkComboSpinBoxIntern;
    const QSignalBlocker oBlock(poBox);
    if (loPresets.isEmpty())
        poBox->setClockRange(static_cast<double>(qwMin), static_cast<double>(qwMax));
    else
        poBox->setClockValues(loPresets);
    poBox->slSetClockValue(static_cast<double>(qwShown));
}

// --- The eight layouts --------------------------------------------------------

void QVX_DlgClockSettings::vLayoutIntPll()
{
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(true, false, false, false);
    vSetMasterRate(m_poCurrent->qwSetSampleRate);
    const uint64_t qwLimit = qwSlaveLimitedMax();
    QList<uint64_t> loPresets;
    if (!(dwCaps & kCapGeometric) || m_poCurrent->bIsClkGenFlag5()) {
        if (dwCaps & kCapPllBases)
            loPresets = loPllBaseList();
    } else {
        loPresets = loGeometricList(qwLimit);
    }
    vSetInternalBox(loPresets, m_poCurrent->dwMinIntClock, qwLimit, std::min(qwLimit, m_qwMasterRate));
    vShowRangeLine(false, 0);
    vShowTermination(false, 0);
    vShowOutput(dwCaps & (kCapOutInt | kCapOutExt));
    vShowFineClock(dwCaps & kCapFineClock);
    vShowThreshold(false);
    vShowDelay(dwCaps & kCapDelayPll, false);
    vShowEdge(dwCaps & kCapEdgePll);
}

void QVX_DlgClockSettings::vLayoutQuartz(bool bDividerRates)
{
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(true, false, false, false);
    vSetMasterRate(m_poCurrent->qwSetSampleRate);
    QList<uint64_t> loPresets;
    if (bDividerRates && !(dwCaps & kCapDivCont)) {
        // Largest divider first gives the rates in ascending order.
        for (int k = m_poCurrent->adwClockDividers.size() - 1; k >= 0; --k) {
            const uint32_t dwDivider = m_poCurrent->adwClockDividers.at(k);
            if (dwDivider == 0)
                continue;
            const uint64_t qwRate = m_poCurrent->Quartz1 / dwDivider;
            if (qwRate <= m_poCurrent->qwMaxIntClock)
                loPresets.append(qwRate);
        }
    }
    vSetInternalBox(loPresets, m_poCurrent->dwMinIntClock, m_poCurrent->qwMaxIntClock, m_qwMasterRate);
    vShowRangeLine(false, 0);
    vShowTermination(false, 0);
    vShowOutput(dwCaps & (kCapOutInt | kCapOutExt));
    vShowThreshold(false);
    vShowDelay(false, false);
    vShowEdge(false);
}

void QVX_DlgClockSettings::vLayoutExternal()
{
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(false, true, false, false);
    vShowExternalClock(m_poCurrent->dwMinExtClock, m_poCurrent->qwMaxExtClock);
    QString sLabel = m_sExtClockLabel;
    if (m_poCurrent->bSpecialClock)
        sLabel += QStringLiteral(" <span style=\"color:Gray;\">(") + tr("special clock used") +
                  QStringLiteral(")</span>");
    m_poUi->poLabelExtClock->setText(sLabel);
    vShowRangeLine(true, m_poCurrent->qwExternalClock);
    vShowTermination(dwCaps & kCapTerm, 0);
    vShowOutput(dwCaps & kCapOutExt);
    vShowThreshold(dwCaps & kCapThreshold);
    vShowDelay(dwCaps & kCapDelay, true);
    vShowEdge(dwCaps & kCapEdge);
}

void QVX_DlgClockSettings::vLayoutExternal1()
{
    // The second clock input has its own lower limit; its upper limit is
    // the one the card reports for both inputs.
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(1);
    vShowGroups(false, true, false, false);
    vShowExternalClock(m_poCurrent->dwMinExtClock2, m_poCurrent->qwMaxExtClockCopy);
    vShowRangeLine(true, m_poCurrent->qwExternalClock);
    vShowTermination(dwCaps & kCapTerm, 1);
    vShowOutput(dwCaps & kCapOutExt);
    vShowThreshold(dwCaps & kCapThreshold);
    vShowDelay(dwCaps & kCapDelay, true);
    vShowEdge(dwCaps & kCapEdge);
}

void QVX_DlgClockSettings::vLayoutExtDivider()
{
    Ui::DlgClockSettings &ui = *m_poUi;
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(false, true, true, false);
    const bool bContinuous = dwCaps & kCapDivCont;
    ui.poLabelDivider->setVisible(bContinuous);
    ui.poSpinBoxDivider->setVisible(bContinuous);
    ui.poLabelComboDivider->setVisible(!bContinuous);
    ui.poComboBoxDivider->setVisible(!bContinuous);
    vShowExternalClock(m_poCurrent->dwMinExtClock, m_poCurrent->qwAbsMaxClock);
    ui.poLineEditDividedSRate->setText(m_poCurrent->sGetSampleRateText());
    const uint32_t dwDivider = m_poCurrent->dwDivider;
    vShowRangeLine(true, dwDivider ? m_poCurrent->qwExternalClock / dwDivider : 0);
    if (bContinuous) {
        const QSignalBlocker oBlock(ui.poSpinBoxDivider);
        ui.poSpinBoxDivider->setRange(static_cast<int>(m_poCurrent->dwGetDivider0()),
                                      static_cast<int>(std::min<uint32_t>(m_poCurrent->dwGetDivider1(), INT32_MAX)));
        ui.poSpinBoxDivider->setSingleStep(static_cast<int>(std::max<uint32_t>(m_poCurrent->dwGetDivider2(), 1)));
        ui.poSpinBoxDivider->setValue(static_cast<int>(std::min<uint32_t>(dwDivider, INT32_MAX)));
    } else if (dwCaps & kCapDivList) {
        const QSignalBlocker oBlock(ui.poComboBoxDivider);
        ui.poComboBoxDivider->clear();
        for (uint32_t dwEntry : m_poCurrent->adwClockDividers) {
            if (dwEntry != 0)
                ui.poComboBoxDivider->addItem(QString::number(dwEntry), dwEntry);
        }
        ui.poComboBoxDivider->setCurrentIndex(ui.poComboBoxDivider->findData(dwDivider));
    }
    vShowTermination(dwCaps & kCapTerm, 0);
    vShowOutput(dwCaps & kCapOutExt);
    vShowThreshold(dwCaps & kCapThreshold);
    vShowDelay(dwCaps & kCapDelay, true);
    vShowEdge(dwCaps & kCapEdge);
}

void QVX_DlgClockSettings::vLayoutExtRefClock()
{
    Ui::DlgClockSettings &ui = *m_poUi;
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(true, false, false, true);
    ui.poLabelRefClock->setText(tr("Ext. ref. clock (") + sHzText(m_poCurrent->dwMinRefClock) + QStringLiteral(" - ") +
                                sHzText(m_poCurrent->dwMaxRefClock) + QLatin1Char(')'));
    vSetMasterRate(m_poCurrent->qwSetSampleRate);
    const uint64_t qwLimit = qwSlaveLimitedMax();
    QList<uint64_t> loPresets;
    if ((dwCaps & kCapGeometric) && !m_poCurrent->bIsClkGenFlag5())
        loPresets = loGeometricList(qwLimit);
    vSetInternalBox(loPresets, m_poCurrent->dwMinIntClock, qwLimit, std::min(qwLimit, m_qwMasterRate));
    m_poCurrent->dwExtRefClock =
        std::min(std::max(m_poCurrent->dwExtRefClock, m_poCurrent->dwMinRefClock), m_poCurrent->dwMaxRefClock);
    {
        const QSignalBlocker oBlock(ui.poClkComboSpinBoxRefClock);
        ui.poClkComboSpinBoxRefClock->setEnabled(true);
        ui.poClkComboSpinBoxRefClock->setClockRange(m_poCurrent->dwMinRefClock, m_poCurrent->dwMaxRefClock);
        ui.poClkComboSpinBoxRefClock->slSetClockValue(m_poCurrent->dwExtRefClock);
    }
    vShowRangeLine(false, 0);
    vShowTermination(dwCaps & kCapTerm, 0);
    vShowOutput(dwCaps & kCapOutExt);
    vShowFineClock(dwCaps & kCapFineClock);
    vShowThreshold(dwCaps & kCapThreshold);
    vShowDelay(dwCaps & kCapDelayPll, false);
    vShowEdge(dwCaps & kCapEdgePll);
}

void QVX_DlgClockSettings::vLayoutPxiRefClock()
{
    Ui::DlgClockSettings &ui = *m_poUi;
    const uint32_t dwCaps = m_poCurrent->adwClkFlags.value(0);
    vShowGroups(true, false, false, true);
    vSetMasterRate(m_poCurrent->qwSetSampleRate);
    const uint64_t qwLimit = qwSlaveLimitedMax();
    vSetInternalBox({}, m_poCurrent->dwMinIntClock, qwLimit, std::min(qwLimit, m_qwMasterRate));
    ui.poLabelRefClock->setText(tr("PXI ref. clock (10 MHz)"));
    {
        const QSignalBlocker oBlock(ui.poClkComboSpinBoxRefClock);
        ui.poClkComboSpinBoxRefClock->setClockRange(kPxiRefClock, kPxiRefClock);
        ui.poClkComboSpinBoxRefClock->slSetClockValue(kPxiRefClock);
        ui.poClkComboSpinBoxRefClock->setEnabled(false);
    }
    vShowRangeLine(false, 0);
    vShowTermination(dwCaps & kCapTerm, 0);
    vShowOutput(dwCaps & (kCapOutInt | kCapOutExt));
    vShowFineClock(dwCaps & kCapFineClock);
    vShowThreshold(dwCaps & kCapThreshold);
    vShowDelay(dwCaps & kCapDelay, true);
    vShowEdge(dwCaps & kCapEdge);
}

void QVX_DlgClockSettings::vShowOutputFrequency(bool bTime)
{
    if (!m_poCurrent)
        return;
    // A card that reports no output frequency shows none.
    const double dFrequency = m_poCurrent->dwOutputFrequency;
    QString sText;
    if (dFrequency > 0.0)
        sText = bTime ? QVX_UnitValue(2, 3, 1.0 / dFrequency).sScaledText
                      : QVX_UnitValue(QVX_UnitValue::UNIT_HZ, -1, dFrequency).sScaledText;
    m_poUi->poLabelOutputFrequency->setText(sText);
}
