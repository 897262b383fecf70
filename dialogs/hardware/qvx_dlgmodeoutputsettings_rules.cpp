// SPDX-License-Identifier: GPL-3.0-or-later
// Replay memory rules: the common writer of each mode, the FIFO Single split,
// the per-setting rules and the loading of the value fields.
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"

#include <QDoubleSpinBox>

#include <cmath>
#include <limits>

#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgmodeoutputsettings.h"

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Trial divisions a FIFO split may make before it gives up.
constexpr int64_t kMaxSplitTrials = 4 * 1024 * 1024;

// a x b for counts, saturated at the largest 64-bit count; negatives give 0.
int64_t llSatMul(int64_t a, int64_t b)
{
    if (a <= 0 || b <= 0)
        return 0;
    if (a > kInt64Max / b)
        return kInt64Max;
    return a * b;
}

// a / b for counts; a divisor of 0 gives 0.
int64_t llDiv(int64_t a, int64_t b)
{
    return b == 0 ? 0 : a / b;
}

// A spin box value as a whole count: truncated, NaN 0, within int64.
int64_t llWhole(double d)
{
    if (!std::isfinite(d))
        return d > 0 ? kInt64Max : 0;
    if (d >= 9.2e18)
        return kInt64Max;
    if (d <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// The first loop count n >= llStart whose segment L / n fits the maximum
// segment and is a multiple of the step (0 taken as 1). The search ends at
// the maximum loops, at segments below the minimum and after a bounded
// number of trials; false when nothing fits.
bool bFindFifoSplit(const QVX_SettingMem &oMem, int64_t llTotal, int64_t llStart, int64_t &llSegment,
                    int64_t &llLoops)
{
    const int64_t llMaxSeg = oMem.llMaxSegment;
    const int64_t llStep = oMem.dwSegmentStepsize == 0 ? 1 : oMem.dwSegmentStepsize;
    const int64_t llMinSeg = std::max<int64_t>(1, oMem.dwMinSegment);
    const int64_t llMaxLoops = oMem.llMaxLoops > 0 ? oMem.llMaxLoops : kInt64Max;
    if (llMaxSeg <= 0)
        return false;
    // Below this n the segment L / n still exceeds the maximum.
    int64_t n = std::max<int64_t>(llStart, llTotal / (llMaxSeg == kInt64Max ? llMaxSeg : llMaxSeg + 1) + 1);
    n = std::max<int64_t>(n, 1);
    for (int64_t llTrials = 0; llTrials < kMaxSplitTrials && n <= llMaxLoops && n <= llTotal; ++llTrials, ++n) {
        const int64_t llSeg = llTotal / n;
        if (llSeg < llMinSeg)
            return false;
        if (llSeg <= llMaxSeg && llSeg % llStep == 0) {
            llSegment = llSeg;
            llLoops = n;
            return true;
        }
    }
    return false;
}

}  // namespace

int64_t QVX_DlgModeOutputSettings::llFifoMaximum(const QVX_SettingMem &oMem)
{
    // The product saturates: the bit-length sum the cards are described with
    // would still overflow at exactly 64 bits.
    return llSatMul(oMem.llMaxLoops, oMem.llMaxMem);
}

bool QVX_DlgModeOutputSettings::bSplitFifoTotal(QVX_SettingMem &oMem, int64_t llTotal)
{
    int64_t llSegment = 0;
    int64_t llLoops = 0;
    if (llTotal <= 0) {
        llSegment = 4096;
        llLoops = 0;
    } else if (llTotal <= oMem.llMaxSegment) {
        llSegment = llTotal;
        llLoops = 1;
    } else if (!bFindFifoSplit(oMem, llTotal, 2, llSegment, llLoops)) {
        return false;
    }
    oMem.vSetSegmentSize(llSegment);
    oMem.vSetLoops(llLoops);
    return true;
}

void QVX_DlgModeOutputSettings::vWriteToMemObject(int64_t llValue, QVX_SettingMem *poMem, int lType)
{
    if (!poMem)
        return;
    if (lType == 4) {
        poMem->vSetLoops(llValue);
        return;
    }
    int64_t llSize = poMem->llMemSize;
    int64_t llSeg = poMem->llSegmentSize;
    switch (m_dwMode) {
    case 0x100:
    case 0x400:
    case 0x4000:
    case 0x8000:
        if (lType == 0)
            llSize = llValue;
        break;
    case 0x200:
        if (lType == 1) {
            // The number of segments stays.
            llSize = llSatMul(llDiv(llSize, llSeg), llValue);
            llSeg = llValue;
        } else if (lType == 8) {
            llSize = llSatMul(llValue, llSeg);
        }
        break;
    case 0x1000:
        if (lType == 1)
            llSeg = llValue;
        else if (lType == 8)
            poMem->vSetLoops(llValue);
        break;
    case 0x800:
        if (lType == 0) {
            int64_t llLoops = poMem->llLoops;
            bool bFits = true;
            if (llValue <= 0) {
                llSeg = 4096;
                llLoops = 0;
            } else if (llValue <= poMem->llMaxSegment) {
                llSeg = llValue;
                llLoops = 1;
            } else {
                bFits = bFindFifoSplit(*poMem, llValue, llDiv(llValue, poMem->llMaxSegment), llSeg, llLoops);
            }
            if (bFits)
                poMem->vSetLoops(llLoops);
        }
        break;
    default: break;
    }
    // Written also when unchanged, so the setters re-limit the stored values.
    poMem->vSetMemSize(llSize);
    poMem->vSetSegmentSize(llSeg);
}

void QVX_DlgModeOutputSettings::vWriteToAllMemObjects(int64_t llValue, int lType)
{
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        vWriteToMemObject(llValue, m_poSettings->poGetMemSetting(i), lType);
}

// --- Common writers ---------------------------------------------------------------

void QVX_DlgModeOutputSettings::vSetRepValues(std::initializer_list<std::pair<int64_t, int>> aoValues,
                                              const std::function<void(QVX_SettingMem &)> &fnPage)
{
    m_poUi->poButtonSampleToTime->show();
    if (QVX_SettingMem *poMem = poPageMem())
        fnPage(*poMem);
    if (!m_bSingleDevice) {
        for (const auto &oValue : aoValues)
            vWriteToAllMemObjects(oValue.first, oValue.second);
    }
}

void QVX_DlgModeOutputSettings::vSetRepStdSingle()
{
    const int64_t llMem = m_poUi->poComboSpinBoxMemStdSingle->llGetValue();
    vSetRepValues({{llMem, 0}}, [&](QVX_SettingMem &o) { o.vSetMemSize(llMem); });
}

void QVX_DlgModeOutputSettings::vSetRepStdContinuous()
{
    const int64_t llMem = m_poUi->poComboSpinBoxMemStdContinuous->llGetValue();
    const int64_t llLoops = llWhole(m_poUi->poSpinBoxLoopsStdContinuous->value());
    vSetRepValues({{llMem, 0}, {llLoops, 4}}, [&](QVX_SettingMem &o) {
        o.vSetMemSize(llMem);
        o.vSetLoops(llLoops);
    });
}

void QVX_DlgModeOutputSettings::vSetRepStdSingleRestart()
{
    const int64_t llMem = m_poUi->poComboSpinBoxMemStdSingleRestart->llGetValue();
    const int64_t llLoops = llWhole(m_poUi->poSpinBoxLoopsStdSingleRestart->value());
    vSetRepValues({{llMem, 0}, {llLoops, 4}}, [&](QVX_SettingMem &o) {
        o.vSetMemSize(llMem);
        o.vSetLoops(llLoops);
    });
}

void QVX_DlgModeOutputSettings::vSetRepStdMulti()
{
    const int64_t llSeg = m_poUi->poComboSpinBoxSegmentStdMulti->llGetValue();
    const int64_t llCount = llWhole(m_poUi->poSpinBoxNumSegmentsStdMulti->value());
    const int64_t llLoops = llWhole(m_poUi->poSpinBoxLoopsStdMulti->value());
    vSetRepValues({{llSeg, 1}, {llCount, 8}, {llLoops, 4}}, [&](QVX_SettingMem &o) {
        // In integers: a floating-point product loses counts above 2^53.
        o.vSetMemSize(llSatMul(llSeg, llCount));
        o.vSetSegmentSize(llSeg);
        o.vSetLoops(llLoops);
    });
}

void QVX_DlgModeOutputSettings::vSetRepStdGate()
{
    const int64_t llMem = m_poUi->poComboSpinBoxMemStdGate->llGetValue();
    const int64_t llLoops = llWhole(m_poUi->poSpinBoxLoopsStdGate->value());
    vSetRepValues({{llMem, 0}, {llLoops, 4}}, [&](QVX_SettingMem &o) {
        o.vSetMemSize(llMem);
        o.vSetLoops(llLoops);
    });
}

void QVX_DlgModeOutputSettings::vSetRepFifoSingle()
{
    const int64_t llTotal = m_poUi->poComboSpinBoxMemFIFOSingle->llGetValue();
    vSetRepValues({{llTotal, 0}}, [&](QVX_SettingMem &o) { bSplitFifoTotal(o, llTotal); });
}

void QVX_DlgModeOutputSettings::vSetRepFifoMulti()
{
    const int64_t llSeg = m_poUi->poComboSpinBoxSegmentFIFOMulti->llGetValue();
    const int64_t llCount = llWhole(m_poUi->poSpinBoxNumSegmentsFIFOMulti->value());
    vSetRepValues({{llSeg, 1}, {llCount, 4}}, [&](QVX_SettingMem &o) {
        o.vSetSegmentSize(llSeg);
        o.vSetLoops(llCount);
    });
}

void QVX_DlgModeOutputSettings::vSetRepFifoGate()
{
    const int64_t llGates = llWhole(m_poUi->poSpinBoxNumGatesFIFOGate->value());
    vSetRepValues({{llGates, 4}}, [&](QVX_SettingMem &o) { o.vSetLoops(llGates); });
}

// --- Value slots ------------------------------------------------------------------

void QVX_DlgModeOutputSettings::slMemComboBoxChanged(qlonglong llValue, int lType)
{
    if (m_bSingleDevice)
        vWriteToMemObject(llValue, m_poSettings->poGetMemSetting(0), lType);
    else
        vWriteToAllMemObjects(llValue, lType);
    vUpdateModePage();
    Q_EMIT sigMemSettingsChanged();
}

void QVX_DlgModeOutputSettings::vCountValueChanged(double dValue, int lType)
{
    const int64_t llValue = llWhole(dValue);
    if (m_bSingleDevice) {
        vWriteToMemObject(llValue, m_poSettings->poGetMemSetting(0), lType);
    } else {
        vWriteToMemObject(llValue, m_poSettings->poGetSettingMem(), lType);
        vWriteToAllMemObjects(llValue, lType);
    }
    Q_EMIT sigMemSettingsChanged();
}

void QVX_DlgModeOutputSettings::slLoopValueChanged(double dValue)
{
    vCountValueChanged(dValue, 4);
}

void QVX_DlgModeOutputSettings::slNumSegmentsChanged(double dValue)
{
    vCountValueChanged(dValue, 8);
}

// --- Loading the pages ------------------------------------------------------------

namespace {

void vLoopRange(QDoubleSpinBox *po, const QVX_SettingMem &oMem)
{
    po->setRange(static_cast<double>(oMem.dwMinLoop), static_cast<double>(std::max<int64_t>(oMem.llMaxLoops, oMem.dwMinLoop)));
    po->setSingleStep(oMem.dwLoopStepsize == 0 ? 1.0 : static_cast<double>(oMem.dwLoopStepsize));
}

void vMemRange(QVX_MemComboSpinBox *po, const QVX_SettingMem &oMem)
{
    po->setMemRange(oMem.dwMinMem, oMem.llMaxMem, oMem.dwMemStepsize);
}

void vSegmentRange(QVX_MemComboSpinBox *po, const QVX_SettingMem &oMem)
{
    po->setMemRange(oMem.dwMinSegment, oMem.llMaxSegment, oMem.dwSegmentStepsize);
}

}  // namespace

void QVX_DlgModeOutputSettings::vLoadFifoSingleRange(const QVX_SettingMem &oMem, uint32_t dwStep)
{
    QVX_MemComboSpinBox *po = m_poUi->poComboSpinBoxMemFIFOSingle;
    po->setMemRange(0, llFifoMaximum(oMem), dwStep);
    po->oSampleTexts.clear();
    po->oTimeTexts.clear();
    po->oSampleTexts.insert(0, tr("Continuous"));
    po->rebuildPresetList();
    po->oTimeTexts.insert(0, QString(QChar(0x221E)) + QStringLiteral(" s"));
    po->rebuildPresetList();
}

void QVX_DlgModeOutputSettings::vLoadModePages(bool bAll)
{
    const QVX_SettingMem *poMem = poPageMem();
    if (!poMem)
        return;
    const QVX_SettingMem &oMem = *poMem;
    Ui::DlgModeOutputSettings &ui = *m_poUi;
    auto bLoad = [&](uint32_t dwCode) { return bAll || m_dwMode == dwCode; };
    const double dMinLoops = static_cast<double>(oMem.dwMinLoop);
    const double dLoops = static_cast<double>(oMem.llLoops);

    if (bLoad(0x100)) {
        vMemRange(ui.poComboSpinBoxMemStdSingle, oMem);
        ui.poComboSpinBoxMemStdSingle->slSetSampleValue(oMem.llMemSize);
    }
    if (bLoad(0x4000)) {
        vMemRange(ui.poComboSpinBoxMemStdContinuous, oMem);
        vLoopRange(ui.poSpinBoxLoopsStdContinuous, oMem);
        ui.poComboSpinBoxMemStdContinuous->slSetSampleValue(oMem.llMemSize);
        ui.poSpinBoxLoopsStdContinuous->setValue(bAll ? dMinLoops : dLoops);
    }
    if (bLoad(0x8000)) {
        vMemRange(ui.poComboSpinBoxMemStdSingleRestart, oMem);
        vLoopRange(ui.poSpinBoxLoopsStdSingleRestart, oMem);
        ui.poComboSpinBoxMemStdSingleRestart->slSetSampleValue(oMem.llMemSize);
        ui.poSpinBoxLoopsStdSingleRestart->setValue(dLoops);
    }
    if (bLoad(0x200)) {
        vSegmentRange(ui.poComboSpinBoxSegmentStdMulti, oMem);
        ui.poSpinBoxNumSegmentsStdMulti->setRange(
            1.0, std::max(1.0, static_cast<double>(llDiv(oMem.llMaxMem, oMem.llSegmentSize))));
        ui.poSpinBoxNumSegmentsStdMulti->setSingleStep(1.0);
        vLoopRange(ui.poSpinBoxLoopsStdMulti, oMem);
        ui.poComboSpinBoxSegmentStdMulti->slSetSampleValue(oMem.llSegmentSize);
        ui.poSpinBoxNumSegmentsStdMulti->setValue(static_cast<double>(llDiv(oMem.llMemSize, oMem.llSegmentSize)));
        ui.poSpinBoxLoopsStdMulti->setValue(dLoops);
    }
    if (bLoad(0x400)) {
        vMemRange(ui.poComboSpinBoxMemStdGate, oMem);
        vLoopRange(ui.poSpinBoxLoopsStdGate, oMem);
        ui.poComboSpinBoxMemStdGate->slSetSampleValue(oMem.llMemSize);
        ui.poSpinBoxLoopsStdGate->setValue(dLoops);
    }
    if (bLoad(0x800)) {
        vLoadFifoSingleRange(oMem, oMem.dwSegmentStepsize);
        ui.poComboSpinBoxMemFIFOSingle->slSetSampleValue(bAll ? 0 : llSatMul(oMem.llLoops, oMem.llSegmentSize));
    }
    if (bLoad(0x1000)) {
        vSegmentRange(ui.poComboSpinBoxSegmentFIFOMulti, oMem);
        vLoopRange(ui.poSpinBoxNumSegmentsFIFOMulti, oMem);
        ui.poComboSpinBoxSegmentFIFOMulti->slSetSampleValue(oMem.llSegmentSize);
        ui.poSpinBoxNumSegmentsFIFOMulti->setValue(bAll ? dMinLoops : dLoops);
    }
    if (bLoad(0x2000)) {
        vLoopRange(ui.poSpinBoxNumGatesFIFOGate, oMem);
        ui.poSpinBoxNumGatesFIFOGate->setValue(bAll ? dMinLoops : dLoops);
    }
}

void QVX_DlgModeOutputSettings::vUpdateModePage()
{
    const QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(0);
    if (!poMem)
        return;
    const bool bWasConnected = !m_loValueConnections.isEmpty();
    vConnectValueSignals(false);
    if (m_dwMode == 0x800) {
        // The total keeps what the user typed; only its range follows.
        vLoadFifoSingleRange(*poMem, poMem->dwMemStepsize);
    } else {
        // The current page from card 0, also with several cards.
        const bool bSingle = m_bSingleDevice;
        m_bSingleDevice = true;
        vLoadModePages(false);
        m_bSingleDevice = bSingle;
    }
    if (bWasConnected)
        vConnectValueSignals(true);
}
