// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingchmask.h"

#include "qvxe_structs.h"

namespace {

void vSetBit(QVector<uint32_t>& adwMask, uint32_t n, bool bOn)
{
    // The test keeps a channel number beyond the mask from writing past it.
    const uint32_t i = n / 32;
    if (i >= static_cast<uint32_t>(adwMask.size()))
        return;
    if (bOn)
        adwMask[i] |= 1u << (n % 32);
    else
        adwMask[i] &= ~(1u << (n % 32));
}

void vSetWord(QVector<uint32_t>& adwMask, uint32_t i, uint32_t w)
{
    if (i < static_cast<uint32_t>(adwMask.size()))
        adwMask[i] = w;
}

uint32_t dwWord(const QVector<uint32_t>& adwMask, uint32_t i)
{
    return i < static_cast<uint32_t>(adwMask.size()) ? adwMask.at(i) : 0;
}

uint32_t dwBitCount(const QVector<uint32_t>& adwMask)
{
    uint32_t dwCount = 0;
    for (uint32_t w : adwMask)
        dwCount += static_cast<uint32_t>(__builtin_popcount(w));
    return dwCount;
}

bool bAnyBit(const QVector<uint32_t>& adwMask)
{
    for (uint32_t w : adwMask)
        if (w)
            return true;
    return false;
}

// Copies the set words over the enabled words; false when any differed.
bool bTake(QVector<uint32_t>& adwMask, const QVector<uint32_t>& adwSet)
{
    bool bSame = true;
    for (int i = 0; i < adwMask.size(); ++i) {
        if (adwMask.at(i) != adwSet.at(i)) {
            adwMask[i] = adwSet.at(i);
            bSame = false;
        }
    }
    return bSame;
}

}  // namespace

QVX_SettingChMask::QVX_SettingChMask()
    : adwAIMask(1, 0), adwDIMask(2, 0), adwAOMask(1, 0), adwDOMask(2, 0), adwSetAIMask(1, 0),
      adwSetDIMask(2, 0), adwSetAOMask(1, 0), adwSetDOMask(2, 0)
{
}

void QVX_SettingChMask::vClearMasks()
{
    adwAIMask.fill(0);
    adwDIMask.fill(0);
    adwAOMask.fill(0);
    adwDOMask.fill(0);
}

void QVX_SettingChMask::vEnableAIChannel(uint32_t n) { vSetBit(adwAIMask, n, true); }
void QVX_SettingChMask::vEnableDIChannel(uint32_t n) { vSetBit(adwDIMask, n, true); }
void QVX_SettingChMask::vEnableAOChannel(uint32_t n) { vSetBit(adwAOMask, n, true); }
void QVX_SettingChMask::vEnableDOChannel(uint32_t n) { vSetBit(adwDOMask, n, true); }
void QVX_SettingChMask::vDisableDIChannel(uint32_t n) { vSetBit(adwDIMask, n, false); }

void QVX_SettingChMask::vSetAIMask(uint32_t i, uint32_t w) { vSetWord(adwAIMask, i, w); }
void QVX_SettingChMask::vSetDIMask(uint32_t i, uint32_t w) { vSetWord(adwDIMask, i, w); }
void QVX_SettingChMask::vSetAOMask(uint32_t i, uint32_t w) { vSetWord(adwAOMask, i, w); }
void QVX_SettingChMask::vSetDOMask(uint32_t i, uint32_t w) { vSetWord(adwDOMask, i, w); }
void QVX_SettingChMask::vSetSetAIMask(uint32_t i, uint32_t w) { vSetWord(adwSetAIMask, i, w); }
void QVX_SettingChMask::vSetSetDIMask(uint32_t i, uint32_t w) { vSetWord(adwSetDIMask, i, w); }
void QVX_SettingChMask::vSetSetAOMask(uint32_t i, uint32_t w) { vSetWord(adwSetAOMask, i, w); }
void QVX_SettingChMask::vSetSetDOMask(uint32_t i, uint32_t w) { vSetWord(adwSetDOMask, i, w); }

uint32_t QVX_SettingChMask::dwGetAIMask(uint32_t i) const { return dwWord(adwAIMask, i); }
uint32_t QVX_SettingChMask::dwGetDIMask(uint32_t i) const { return dwWord(adwDIMask, i); }
uint32_t QVX_SettingChMask::dwGetAOMask(uint32_t i) const { return dwWord(adwAOMask, i); }
uint32_t QVX_SettingChMask::dwGetDOMask(uint32_t i) const { return dwWord(adwDOMask, i); }

uint32_t QVX_SettingChMask::dwGetNumAIEnabled() const { return dwBitCount(adwAIMask); }
uint32_t QVX_SettingChMask::dwGetNumDIEnabled() const { return dwBitCount(adwDIMask); }
uint32_t QVX_SettingChMask::dwGetNumAOEnabled() const { return dwBitCount(adwAOMask); }
uint32_t QVX_SettingChMask::dwGetNumDOEnabled() const { return dwBitCount(adwDOMask); }

bool QVX_SettingChMask::bIsAnyInputEnabled() const
{
    return bAnyBit(adwAIMask) || bAnyBit(adwDIMask);
}

bool QVX_SettingChMask::bIsAnyOutputEnabled() const
{
    return bAnyBit(adwAOMask) || bAnyBit(adwDOMask);
}

bool QVX_SettingChMask::bTakeRequestedMasks()
{
    // Every pair is compared and copied; no short-circuit.
    bool bSame = bTake(adwAIMask, adwSetAIMask);
    bSame = bTake(adwDIMask, adwSetDIMask) && bSame;
    bSame = bTake(adwAOMask, adwSetAOMask) && bSame;
    bSame = bTake(adwDOMask, adwSetDOMask) && bSame;
    return bSame;
}

void QVX_SettingChMask::vGetSettings(ST_QVXE_CHMASKSET& stSet) const
{
    stSet.adwAIMask[0] = adwAIMask.at(0);
    stSet.adwAOMask[0] = adwAOMask.at(0);
    stSet.adwDIMask[0] = adwDIMask.at(0);
    stSet.adwDIMask[1] = adwDIMask.at(1);
    stSet.adwDOMask[0] = adwDOMask.at(0);
    stSet.adwDOMask[1] = adwDOMask.at(1);
    stSet.adwSetAIMask[0] = adwSetAIMask.at(0);
    stSet.adwSetAOMask[0] = adwSetAOMask.at(0);
    stSet.adwSetDIMask[0] = adwSetDIMask.at(0);
    stSet.adwSetDIMask[1] = adwSetDIMask.at(1);
    stSet.adwSetDOMask[0] = adwSetDOMask.at(0);
    stSet.adwSetDOMask[1] = adwSetDOMask.at(1);
}
