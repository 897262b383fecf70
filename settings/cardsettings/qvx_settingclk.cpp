// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingclk.h"

#include "settings/qvx_unitvalue.h"
#include "qvxe_structs.h"

namespace {

constexpr uint32_t dwSetupTerm = 0x1;
constexpr uint32_t dwSetupClkOut = 0x2;
constexpr uint32_t dwSetupFlag5 = 0x20;

uint32_t dwEntry(const QVector<uint32_t>& adw, uint32_t k)
{
    return k < static_cast<uint32_t>(adw.size()) ? adw.at(k) : 0;
}

void vSetFlag(uint32_t& dwWord, uint32_t dwBit, bool bOn)
{
    if (bOn)
        dwWord |= dwBit;
    else
        dwWord &= ~dwBit;
}

}  // namespace

QVX_SettingClk::QVX_SettingClk()
    : bFirstFlag(false), dwAvailClockModes(0), adwClkFlags(2, 0), dwMinIntClock(0),
      qwMaxIntClock(0), dwMinExtClock(0), dwMinExtClock2(0), qwMaxExtClock(0),
      qwMaxExtClockCopy(0), qwAbsMaxClock(0), dwMinRefClock(0), dwMaxRefClock(0), Quartz1(0),
      Quartz2(0), lMinThreshold(0), lMaxThreshold(0), lThresholdStep(1), lMinDelay(0),
      lMaxDelay(0), lDelayStep(1), dwAvailEdges(0), adwTermination(2, 0), dwClockMode(0),
      dwClkSetupFlags(0), qwSampleRate(0), qwSetSampleRate(0), qwExternalClock(0),
      dwExtRefClock(0), dwDivider(1), dEffSampleRate(1000.0), dwReserved(0), dwReadBack(0),
      lThreshold(0), lDelay(0), dwEdge(0), bMaster(false)
{
}

void QVX_SettingClk::vClearLists()
{
    adwExtRanges.clear();
    adwClockDividers.clear();
}

void QVX_SettingClk::vAddExtRange(uint32_t w) { adwExtRanges.append(w); }
void QVX_SettingClk::vAddDivider(uint32_t w) { adwClockDividers.append(w); }
uint32_t QVX_SettingClk::dwGetExtRange(uint32_t k) const { return dwEntry(adwExtRanges, k); }
uint32_t QVX_SettingClk::dwGetDivider(uint32_t k) const { return dwEntry(adwClockDividers, k); }
uint32_t QVX_SettingClk::dwGetDivider0() const { return dwGetDivider(0); }
uint32_t QVX_SettingClk::dwGetDivider1() const { return dwGetDivider(1); }
uint32_t QVX_SettingClk::dwGetDivider2() const { return dwGetDivider(2); }

void QVX_SettingClk::vSetClkTermination(bool bOn) { vSetFlag(dwClkSetupFlags, dwSetupTerm, bOn); }
void QVX_SettingClk::vSetClkOut(bool bOn) { vSetFlag(dwClkSetupFlags, dwSetupClkOut, bOn); }
void QVX_SettingClk::vSetClkGenFlag5(bool bOn) { vSetFlag(dwClkSetupFlags, dwSetupFlag5, bOn); }
bool QVX_SettingClk::bIsClkGenFlag0() const { return dwClkSetupFlags & dwSetupTerm; }
bool QVX_SettingClk::bIsClkOut() const { return dwClkSetupFlags & dwSetupClkOut; }
bool QVX_SettingClk::bIsClkGenFlag5() const { return dwClkSetupFlags & dwSetupFlag5; }

bool QVX_SettingClk::bClkFlag0(uint32_t i) const { return dwEntry(adwClkFlags, i) & QVXE_CLKFLAG_TERM; }
bool QVX_SettingClk::bClkFlag2(uint32_t i) const { return dwEntry(adwClkFlags, i) & QVXE_CLKFLAG_DIVLIST; }
bool QVX_SettingClk::bClkFlag3(uint32_t i) const { return dwEntry(adwClkFlags, i) & QVXE_CLKFLAG_DIVCONT; }
bool QVX_SettingClk::bClkFlag4(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x10; }
bool QVX_SettingClk::bClkFlag5(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x20; }
bool QVX_SettingClk::bClkFlag6(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x40; }
bool QVX_SettingClk::bClkFlag7(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x80; }
bool QVX_SettingClk::bClkFlag8(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x100; }
bool QVX_SettingClk::bClkFlag9(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x200; }
bool QVX_SettingClk::bClkFlag13(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x2000; }
bool QVX_SettingClk::bClkFlag15(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x8000; }
bool QVX_SettingClk::bClkFlag16(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x10000; }
bool QVX_SettingClk::bClkFlag17(uint32_t i) const { return dwEntry(adwClkFlags, i) & 0x20000; }

bool QVX_SettingClk::bClkFlag1or4(uint32_t i) const
{
    const uint32_t dwFlags = dwEntry(adwClkFlags, i);
    return (dwFlags & QVXE_CLKFLAG_OUTPUTINT) ? true : (dwFlags & 0x10) != 0;
}

bool QVX_SettingClk::bHasDivider(uint32_t i) const
{
    return !(dwEntry(adwClkFlags, i) & QVXE_CLKFLAG_DIVNONE);
}

void QVX_SettingClk::vUpdateEffSampleRate()
{
    dEffSampleRate = dwDivider ? static_cast<double>(qwSampleRate / dwDivider) : 0.0;
}

double QVX_SettingClk::dGetSampleRate() const
{
    return bMaster ? static_cast<double>(qwSetSampleRate) : dEffSampleRate;
}

double QVX_SettingClk::dGetSamplePeriod() const
{
    const double dRate = dGetSampleRate();
    return dRate > 0.0 ? 1000000.0 / dRate : 0.0;
}

QString QVX_SettingClk::sGetSampleRateText() const
{
    return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, -1, dGetSampleRate()).sScaledText;
}

QString QVX_SettingClk::sGetSamplePeriodText() const
{
    return QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, dGetSamplePeriod()).sScaledText;
}

QStringList QVX_SettingClk::sGetTermText(uint32_t i) const
{
    if (!bClkFlag0(i))
        return {QStringLiteral(" --- ")};
    return {QString::number(adwTermination.value(static_cast<int>(i))) + QLatin1Char(' ') +
                QChar(0x03A9),
            QStringLiteral("Hi-Z")};
}

void QVX_SettingClk::vGetSettings(ST_QVXE_CLKSET& stSet) const
{
    stSet.dwClockMode = dwClockMode;
    stSet.dwFlags = dwClkSetupFlags;
    stSet.qwSampleRate = qwSampleRate;
    stSet.qwSetSampleRate = qwSetSampleRate;
    stSet.qwExternalClock = qwExternalClock;
    stSet.dwRefClock = dwExtRefClock;
    stSet.dwDivider = dwDivider;
    stSet.lThreshold = lThreshold;
    stSet.lDelay = lDelay;
    stSet.dwClockFlags2 = dwEdge;
}
