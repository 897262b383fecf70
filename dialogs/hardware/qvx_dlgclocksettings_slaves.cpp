// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that fit a slave card's clock to the master rate of the clock
// page: a divider or a rate the slave's divider hardware can do, and the
// master maximum that every slave can still follow. All rate arithmetic is
// unsigned 64-bit, so master rates above 4.29 GHz divide without loss.
#include "dialogs/hardware/qvx_dlgclocksettings.h"

#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "qvxe_structs.h"

namespace {

// A step of 0 would never move a divider; it counts as 1.
uint32_t dwStepOf(const QVX_SettingClk &oClk)
{
    const uint32_t dwStep = oClk.dwGetDivider2();
    return dwStep ? dwStep : 1;
}

}  // namespace

bool QVX_DlgClockSettings::bCheckSlaveDivider(uint32_t dwDevIdx, uint32_t &dwDivider) const
{
    const QVX_SettingClk *poSlave = poClk(dwDevIdx);
    if (!poSlave)
        return false;
    const uint32_t dwFlags = poSlave->adwClkFlags.value(0);
    if (dwFlags & QVXE_CLKFLAG_DIVLIST)
        return false;
    const int64_t llMin = poSlave->dwGetDivider0();
    const int64_t llMax = poSlave->dwGetDivider1();
    const int64_t llStep = dwStepOf(*poSlave);
    const uint64_t qwMaster = m_qwMasterRate;
    const uint64_t qwAbsMax = poSlave->qwAbsMaxClock;
    const uint64_t qwMinRate = poSlave->dwMinIntClock;
    if (dwDivider == 1 && qwMaster <= qwAbsMax)
        return true;
    // A card reporting no divider at all offers none to fit.
    if (llMax == 0)
        return false;

    int64_t llD = dwDivider;
    bool bSkipGrid = true;
    if (llD == 1 || llD < llMin) {
        llD = llMin;
        if (llMin > llMax) {
            llD = llMax;
            bSkipGrid = false;
        }
    } else if (llD > llMax) {
        llD = llMax;
        bSkipGrid = false;
    } else {
        bSkipGrid = false;
    }
    if (!bSkipGrid && (llD - llMin) % llStep != 0) {
        llD = llMin + (llD / llStep) * llStep;
        if (llD > llMax)
            llD = llMax;
    }
    if (llD < 1)
        llD = 1;
    // Too fast for the slave: divide more, at most up to the maximum.
    while (qwMaster / static_cast<uint64_t>(llD) > qwAbsMax) {
        llD += llStep;
        if (llD > llMax)
            return false;
    }
    // Too slow for the slave: divide less, not below the minimum.
    while (qwMaster / static_cast<uint64_t>(llD) < qwMinRate) {
        llD -= llStep;
        if (llD < llMin || llD < 1)
            return false;
    }
    dwDivider = static_cast<uint32_t>(llD);
    return true;
}

bool QVX_DlgClockSettings::bCheckSlaveRate(uint32_t dwDevIdx, uint32_t &dwDivider, double &dRate) const
{
    const QVX_SettingClk *poSlave = poClk(dwDevIdx);
    if (!poSlave)
        return false;
    dwDivider = poSlave->dwDivider;
    if (dRate > static_cast<double>(poSlave->qwMaxIntClock))
        dRate = static_cast<double>(poSlave->qwMaxIntClock);
    if (dRate < poSlave->dwMinIntClock)
        dRate = poSlave->dwMinIntClock;
    const uint64_t qwMaster = m_qwMasterRate;
    if (poSlave->dwDivider != 0 && dRate == static_cast<double>(qwMaster / poSlave->dwDivider))
        return true;

    const uint32_t dwFlags = poSlave->adwClkFlags.value(0);
    if (dwFlags & QVXE_CLKFLAG_DIVCONT) {
        if (poSlave->dwGetDivider1() == 0)
            return false;
        uint32_t dwFitted = 1;
        bDividerForRate(poSlave->dwGetDivider0(), poSlave->dwGetDivider1(), poSlave->dwGetDivider2(), qwMaster,
                        static_cast<uint64_t>(dRate), dwFitted);
        if (dwFitted == 0)
            return false;
        dwDivider = dwFitted;
        dRate = static_cast<double>(qwMaster / dwFitted);
        return true;
    }
    if (dwFlags & QVXE_CLKFLAG_DIVLIST) {
        if (dRate >= static_cast<double>(qwMaster)) {
            dwDivider = 1;
            return true;
        }
        // A slave that may run at 0 Hz has no list divider that fits.
        if (!(dRate > 0.0))
            return false;
        const uint64_t qwTarget = static_cast<uint64_t>(dRate);
        double dNeeded = static_cast<double>(qwMaster) / dRate;
        if (qwTarget == 0 || qwMaster % qwTarget != 0 || static_cast<double>(qwTarget) != dRate)
            dNeeded += 1.0;
        const uint64_t qwNeeded = static_cast<uint64_t>(dNeeded);
        for (uint32_t dwEntry : poSlave->adwClockDividers) {
            if (dwEntry == 0)
                break;
            if (dwEntry >= qwNeeded) {
                dwDivider = dwEntry;
                dRate = static_cast<double>(qwMaster / dwEntry);
                return true;
            }
        }
        return false;
    }
    // A card without a divider takes an external master clock unchanged and
    // otherwise runs at its own clamped rate.
    if ((dwFlags & QVXE_CLKFLAG_DIVNONE) && m_poCurrent && m_poCurrent->dwClockMode == kModeExternal)
        dRate = static_cast<double>(qwMaster);
    return true;
}

bool QVX_DlgClockSettings::bDividerForRate(uint32_t dwMin, uint32_t dwMax, uint32_t dwStep, uint64_t qwMaster,
                                           uint64_t qwTarget, uint32_t &dwDivider)
{
    const uint64_t qwStep = dwStep ? dwStep : 1;
    if (qwTarget >= qwMaster) {
        dwDivider = 1;
        return true;
    }
    // A target of 0 asks for the slowest clock there is.
    if (qwTarget == 0) {
        dwDivider = dwMax;
        return false;
    }
    uint64_t qwD = qwMaster / qwTarget + (qwMaster % qwTarget ? 1 : 0);
    if (qwD % qwStep != 0)
        qwD = (qwD / qwStep) * qwStep + qwStep;
    if (qwD > dwMax) {
        dwDivider = dwMax;
        return false;
    }
    if (qwD < dwMin) {
        dwDivider = dwMin;
        return false;
    }
    dwDivider = static_cast<uint32_t>(qwD);
    return true;
}

void QVX_DlgClockSettings::vLimitMaxRateBySlaves(uint64_t &qwLimit) const
{
    for (uint32_t i = 0; i < dwDeviceCount(); ++i) {
        const QVX_SettingClk *poSlave = poClk(i);
        if (!poSlave || i == static_cast<uint32_t>(m_lMasterIdx) || qwLimit <= poSlave->qwMaxIntClock)
            continue;
        const uint32_t dwFlags = poSlave->adwClkFlags.value(0);
        if (dwFlags & QVXE_CLKFLAG_DIVLIST) {
            bool bFits = false;
            for (uint32_t dwEntry : poSlave->adwClockDividers) {
                if (dwEntry == 0)
                    break;
                if (qwLimit / dwEntry <= poSlave->qwMaxIntClock) {
                    bFits = true;
                    break;
                }
            }
            if (!bFits)
                qwLimit = poSlave->qwMaxIntClock;
        } else if (dwFlags & QVXE_CLKFLAG_DIVCONT) {
            const uint32_t dwMax = poSlave->dwGetDivider1();
            if (dwMax == 0 || qwLimit / dwMax > poSlave->qwMaxIntClock)
                qwLimit = poSlave->qwMaxIntClock;
        }
    }
}
