// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-purpose lines: one connector pin can be a trigger input, a digital
// channel, the clock output, a pulse-generator output or a status output,
// each chosen in a different setting object. When one of them changes, the
// line is taken away from the functions that conflict with the new choice
// and the affected panels are told to refresh. Only setting objects change;
// the next setup write brings them to the cards.
#include "interface/qvx_control.h"

#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"

namespace {

// Doubles as the "no line" result of dwFirstLine, so a loop that starts there ends at once.
constexpr uint32_t kSources = QVX_SettingTrigger::SOURCES;

// The output functions a line loses when another function takes it (the
// clock output and the termination bit are handled on their own).
constexpr uint32_t kLineOutputModes = 0x2 | 0x100 | 0x200 | 0x1000000 | 0x400 | 0x800 | 0x1000 | 0x4000 |
                                      0x20000 | 0x40000 | 0x400000 | 0x800000;
// Kept out of kLineOutputModes, so clearing a line's outputs leaves this bit standing: modes
// 0x100102 become 0x100000.
constexpr uint32_t kClockOutMode = 0x100000;
// Cards whose type code has this bit share their digital outputs with the
// multi-purpose lines.
constexpr uint32_t kTypeSharedDigitalOut = 0x40;

bool bIsMultiPurpose(const QVX_SettingTrigger& oTrig, uint32_t i)
{
    return oTrig.bSrcInfoBit29(i);
}

bool bIsDigitalLine(const QVX_SettingTrigger& oTrig, uint32_t i)
{
    return oTrig.bSrcInfoBit25(i);
}

uint32_t dwModes(const QVX_SettingTrigger& oTrig, uint32_t i)
{
    // The mode list may hold fewer entries than there are source slots; a slot past its end reads
    // as having no output mode.
    return static_cast<int>(i) < oTrig.adwSrcOutModes.size() ? oTrig.adwSrcOutModes.at(static_cast<int>(i)) : 0;
}

void vSetModes(QVX_SettingTrigger& oTrig, uint32_t i, uint32_t dwModes)
{
    // A slot past the end of the list is skipped; the list is never grown here.
    if (static_cast<int>(i) < oTrig.adwSrcOutModes.size())
        oTrig.adwSrcOutModes[static_cast<int>(i)] = dwModes;
}

void vClearLineOutputs(QVX_SettingTrigger& oTrig, uint32_t i)
{
    vSetModes(oTrig, i, dwModes(oTrig, i) & ~kLineOutputModes);
}

// The OR/AND mask bit of source slot i, counted as the trigger setup writer
// counts: the n-th multi-purpose slot is 0x100 << n, the n-th external-line
// slot 0x2 << n; 0 for a slot that has no mask bit.
uint32_t dwSourceMaskBit(const QVX_SettingTrigger& oTrig, uint32_t i)
{
    // Both kinds are counted separately over the slots before i, so the bit depends on the slot's
    // rank within its own kind and not on its index. With multi-purpose slots at 5 and 6, slot 6
    // has one before it and gets 0x100 << 1 = 0x200.
    uint32_t dwXio = 0;
    uint32_t dwExt = 0;
    for (uint32_t k = 0; k < i; ++k) {
        if (oTrig.bSrcIsXio(k))
            ++dwXio;
        else if (oTrig.bSrcIsExtLine(k))
            ++dwExt;
    }
    // The last usable ranks are 23 here and 30 for external lines, both giving 0x80000000. A
    // higher rank returns 0 instead of shifting the bit out of the 32-bit word.
    if (oTrig.bSrcIsXio(i))
        return dwXio < 24 ? 0x100u << dwXio : 0;
    if (oTrig.bSrcIsExtLine(i))
        return dwExt < 31 ? 0x2u << dwExt : 0;
    return 0;
}

void vRemoveFromMasks(QVX_SettingTrigger& oTrig, uint32_t i)
{
    // A slot without a mask bit yields 0, and both masks then stay as they are.
    const uint32_t dwBit = dwSourceMaskBit(oTrig, i);
    oTrig.dwTrigOR &= ~dwBit;
    oTrig.dwTrigAND &= ~dwBit;
}

// Index of the first multi-purpose slot (optionally only those that double
// as a digital channel); kSources when there is none.
uint32_t dwFirstLine(const QVX_SettingTrigger& oTrig, bool bDigitalOnly)
{
    // The callers also use the result as the base of their line numbering: slot index minus this
    // value is the number u of the digital channel and pulse generator on that line.
    for (uint32_t i = 0; i < kSources; ++i) {
        if (bIsMultiPurpose(oTrig, i) && (!bDigitalOnly || bIsDigitalLine(oTrig, i)))
            return i;
    }
    return kSources;
}

void vSwitchPulseGenOff(QVX_SettingPulseGenerator* poPulse, uint32_t u)
{
    // Accepts a null setting and a line number beyond the generators, as not every line needs to
    // have one. The generator's other values are kept.
    if (poPulse && static_cast<int>(u) < poPulse->aoGenerator.size())
        poPulse->aoGenerator[static_cast<int>(u)].bEnabled = false;
}

void vClearRequestedDigitalMasks(QVX_SettingChMask* poMask)
{
    if (!poMask)
        return;
    // Every word of both masks is zeroed, so this drops the digital channels of the whole card and
    // not those of a single line.
    for (uint32_t& rdw : poMask->adwDIMask)
        rdw = 0;
    for (uint32_t& rdw : poMask->adwDOMask)
        rdw = 0;
}

}  // namespace

// The changed setting wins: its type selects the case, and the other setting objects of the same
// device are adapted to it. Each case signals the panels of the objects it may have touched, not
// the panel of the changed setting itself.
void QVX_Control::slMultiPurposeChanged(uint dwDevIdx, QVX_SettingObject* poChangedSetting)
{
    if (!poChangedSetting)
        return;
    QVX_Device* poDevice = m_poSettings->poGetDevice(dwDevIdx);
    QVX_SettingTrigger* poTrig = m_poSettings->poGetTriggerSetting(dwDevIdx);
    QVX_SettingPulseGenerator* poPulse = m_poSettings->poGetPulseGenSetting(dwDevIdx);
    QVX_SettingChMask* poMask = m_poSettings->poGetChMaskSetting(dwDevIdx);
    // Device and trigger setting are required by the cases below; the pulse generator and channel
    // mask settings may be null, which their helpers check.
    if (!poDevice || !poTrig)
        return;
    const bool bSharedDigitalOut = poDevice->m_dwType & kTypeSharedDigitalOut;

    switch (poChangedSetting->dwGetType()) {
    case QVX_SettingObject::TYPE_CHMASK: {
        QVX_SettingClk* poClk = m_poSettings->poGetMasterClkSetting();
        const uint32_t dwFirst = dwFirstLine(*poTrig, true);
        for (uint32_t i = dwFirst; i < kSources; ++i) {
            if (!bIsMultiPurpose(*poTrig, i) || !bIsDigitalLine(*poTrig, i))
                continue;
            const uint32_t u = i - dwFirst;
            // On cards with shared outputs a line is taken over when its digital output is
            // enabled, otherwise it keeps its function. On other cards every digital line in the
            // loop is taken over.
            if (bSharedDigitalOut) {
                QVX_DevDOChannel* poDO = poDevice->poGetDOChannel(u);
                if (!poDO || !poDO->bIsEnabled())
                    continue;
            }
            vRemoveFromMasks(*poTrig, i);
            vClearLineOutputs(*poTrig, i);
            if (poTrig->bSrcCanClockOut(i) && poClk)
                poClk->vSetClkOut(false);
            // Source mode 0 takes over the digital input's termination, so that both objects agree
            // on it; the trigger case copies the other way.
            QVX_DevDIChannel* poDI = poDevice->poGetDIChannel(u);
            if (poTrig->bSrcInfoBit0(i) && poDI)
                poTrig->vSetSrcMode0(i, poDI->bIsTerm());
            vSwitchPulseGenOff(poPulse, u);
        }
        Q_EMIT sigTrigObjUpdated(false);
        Q_EMIT sigClockObjUpdated(false);
        Q_EMIT sigPulseGenObjUpdated(false);
        break;
    }
    case QVX_SettingObject::TYPE_CLOCK: {
        auto* poClk = static_cast<QVX_SettingClk*>(poChangedSetting);
        const uint32_t dwFirst = dwFirstLine(*poTrig, false);
        uint32_t i = dwFirst;
        // Searches for the first multi-purpose line able to put out the clock. Without one,
        // nothing is changed or signalled.
        while (i < kSources && !(bIsMultiPurpose(*poTrig, i) && poTrig->bSrcCanClockOut(i)))
            ++i;
        if (i >= kSources)
            break;
        // Switching the clock output on displaces the line's other outputs, all requested digital
        // channels and the line's pulse generator. Switching it off just removes the mode bit;
        // what was displaced is not brought back.
        if (poClk->bIsClkOut()) {
            vClearLineOutputs(*poTrig, i);
            vSetModes(*poTrig, i, dwModes(*poTrig, i) | kClockOutMode);
            vClearRequestedDigitalMasks(poMask);
            vSwitchPulseGenOff(poPulse, i - dwFirst);
        } else {
            vSetModes(*poTrig, i, dwModes(*poTrig, i) & ~kClockOutMode);
        }
        Q_EMIT sigTrigObjUpdated(false);
        Q_EMIT sigChMaskObjUpdated(false);
        Q_EMIT sigPulseGenObjUpdated(false);
        break;
    }
    case QVX_SettingObject::TYPE_TRIGGER: {
        if (poDevice->bIsDigitalCard())
            break;
        // From here on the object passed in is read, since it carries the new choice.
        auto* poChangedTrig = static_cast<QVX_SettingTrigger*>(poChangedSetting);
        QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(dwDevIdx);
        const uint32_t dwFirst = dwFirstLine(*poChangedTrig, false);
        bool bClockChanged = false;
        bool bPulseChanged = false;
        bool bDigitalInUse = false;
        for (uint32_t i = dwFirst; i < kSources; ++i) {
            if (!bIsMultiPurpose(*poChangedTrig, i))
                continue;
            const uint32_t u = i - dwFirst;
            const uint32_t dwBit = dwSourceMaskBit(*poChangedTrig, i);
            // A line counts as used when it is a trigger source in either mask or has one of the
            // line output modes. The clock mode alone does not count.
            const bool bInUse = (poChangedTrig->dwTrigOR & dwBit) || (poChangedTrig->dwTrigAND & dwBit) ||
                                (dwModes(*poChangedTrig, i) & kLineOutputModes);
            if (poChangedTrig->bSrcCanClockOut(i) && poClk) {
                // Any other use of the line beats the clock output, even when the clock mode bit
                // is set.
                poClk->vSetClkOut(!bInUse && (dwModes(*poChangedTrig, i) & kClockOutMode));
                bClockChanged = true;
            }
            if (bIsDigitalLine(*poChangedTrig, i)) {
                if (bSharedDigitalOut) {
                    const int iWord = static_cast<int>(u / 32);
                    if (poMask && iWord < poMask->adwDOMask.size())
                        poMask->adwDOMask[iWord] &= ~(1u << (u % 32));
                } else if (bInUse) {
                    // Just noted here, because one used line gives up the digital channels of the
                    // whole card, which is done once after the loop.
                    bDigitalInUse = true;
                }
            }
            QVX_DevDIChannel* poDI = poDevice->poGetDIChannel(u);
            // The termination chosen in the trigger setting is passed on to the digital input,
            // whether or not the line is in use.
            if (poDI && poDI->bIsTermAvailable())
                poDI->vSetTerm(poChangedTrig->bIsSrcMode0(i));
            if (bInUse) {
                vSwitchPulseGenOff(poPulse, u);
                bPulseChanged = true;
            }
        }
        if (bDigitalInUse) {
            vClearRequestedDigitalMasks(poMask);
            Q_EMIT sigChMaskObjUpdated(false);
        }
        if (bClockChanged)
            Q_EMIT sigClockObjUpdated(false);
        if (bPulseChanged)
            Q_EMIT sigPulseGenObjUpdated(false);
        break;
    }
    case QVX_SettingObject::TYPE_PULSEGENERATOR: {
        QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(dwDevIdx);
        bool bAnyLine = false;
        bool bClockOff = false;
        for (uint32_t i = 0; i < kSources; ++i) {
            if (!bIsMultiPurpose(*poTrig, i))
                continue;
            bAnyLine = true;
            // Applies to all multi-purpose lines, whichever generator was changed, and includes
            // the clock mode, which vClearLineOutputs would leave set.
            vSetModes(*poTrig, i, dwModes(*poTrig, i) & ~(kLineOutputModes | kClockOutMode));
            if (poTrig->bSrcCanClockOut(i) && poClk) {
                poClk->vSetClkOut(false);
                bClockOff = true;
            }
        }
        vClearRequestedDigitalMasks(poMask);
        if (bAnyLine) {
            Q_EMIT sigTrigObjUpdated(false);
            Q_EMIT sigChMaskObjUpdated(false);
        }
        if (bClockOff)
            Q_EMIT sigClockObjUpdated(false);
        break;
    }
    // Other setting types have no effect on the lines.
    default:
        break;
    }
}
