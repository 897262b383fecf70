// SPDX-License-Identifier: GPL-3.0-or-later
// Device channels and setup read-back: the channel objects of the cards in
// use, the read-back of their current setups, and the writes after which
// the dependent limits are read again.
#include "interface/qvx_interfacecontrol.h"

#include <algorithm>

#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtimestamp.h"
#include "settings/qvx_settingtrigger.h"

namespace {
// Builds the channel objects card by card, fills them and the card settings from the engine, and
// keeps one shared set of memory limits for the cards together. createChannels takes the full
// path: it makes and places the channels, calls readAllSetups, then setupMode. setupMode,
// setupChannelMasks and setupClock write first and read the dependent limits afterwards, folding
// each card's memory limits into poMemLimits through mergeMemoryLimits. The setting pointers kept
// as members move from card to card, so they end on the last card visited. Apart from one pulse
// generator read, a non-zero result ends the pass and leaves the cards already handled as they
// are.
constexpr uint32_t kPulseGenerators = 4;
// Card kinds whose digital lines are on by default.
constexpr uint32_t kKindDigitalIn = 2;
constexpr uint32_t kKindDigitalOut = 3;

// Creates the dwCount channels of one kind of a card: each is made under the
// engine lock (fnLocked), deleted again when its read fails, then given its
// device and placed (masks, enabling, the settings' list) by fnPlace.
template <typename Channel, typename Locked, typename Create, typename Place>
uint32_t dwCreateKind(QVX_Device* poDevice, uint32_t dwCount, Locked fnLocked, Create fnCreate, Place fnPlace)
{
    for (uint32_t j = 0; j < dwCount; ++j)
    {
        // Starts as null so that the delete below is harmless when the create call fails before it
        // has made an object.
        Channel* poChannel = nullptr;
        const uint32_t dwResult = fnLocked([&]() { return fnCreate(j, poChannel); });
        if (dwResult != 0)
        {
            // Only the channel that failed is deleted. Those of earlier rounds have already been
            // handed over by fnPlace and stay where it put them.
            delete poChannel;
            return dwResult;
        }
        // The device is set before fnPlace runs, so the placing code can rely on it.
        poChannel->vSetDevice(poDevice);
        fnPlace(j, poChannel);
    }
    return 0;
}
}  // namespace

// Goes over the cards twice: once to add up the channels, once to create them kind by kind in the
// order AI, DI, AO, DO. A failure in one kind skips the kinds after it and the remaining cards,
// while channels placed before it stay in the settings.
uint32_t QVX_InterfaceControl::createChannels()
{
    // Summing in a pass of its own means that a missing device is reported before a mask is
    // cleared or a channel is made. Two cards with 4 analog inputs and 8 digital inputs each give
    // 24. The second pass can then use its device pointers without another check.
    int32_t lTotal = 0;
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        const QVX_Device* poDevice = poSettings->poGetDevice(i);
        if (!poDevice)
            return kErrNoDevice;
        lTotal += poDevice->m_wAIChannels + poDevice->m_wDIChannels + poDevice->m_wAOChannels +
                  poDevice->m_wDOChannels;
    }
    poSettings->vSetTotalChannelCount(lTotal);

    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        QVX_Device* poDevice = poSettings->poGetDevice(i);
        // The placing lambdas below reach the mask through this member, not through a local copy,
        // so it has to stay on card i until all four kinds are done.
        poChMaskSetting = poSettings->poGetChMaskSetting(i);
        if (!poChMaskSetting)
            return kErrNoSetting;
        // Has to come before the channels are created, because placing them enables their mask
        // entries one at a time; clearing later would undo that.
        poChMaskSetting->vClearMasks();
        const uint32_t dwKind = poDevice->dwGetKind();

        // Runs one card call under the engine lock.
        auto locked = [this](auto fnCall) { return oLocked(fnCall); };
        // Digital lines are on only on a card of their own kind.
        auto placeDigital = [](auto* poChannel, bool bOwnKind, auto fnEnableMask) {
            // Exactly one side is acted on: a line of the card's own kind is enabled in the mask,
            // any other is switched off in the channel object. With dwKind 2 the inputs are
            // enabled and the outputs switched off, with 3 it is the reverse, and with any other
            // value both are switched off.
            if (bOwnKind)
                fnEnableMask();
            else
                poChannel->vSetEnabled(false);
        };

        uint32_t dwResult = dwCreateKind<QVX_DevAIChannel>(
            poDevice, poDevice->m_wAIChannels, locked,
            [&](uint32_t j, QVX_DevAIChannel*& po) { return poReader->dwCreateAIChannel(i, j, po); },
            [&](uint32_t j, QVX_DevAIChannel* po) {
                // dwCreateKind sets the device only on the channel it was given, so the chain of
                // linked copies is followed here until it ends in null. The copies get the device
                // but no mask entry and no list entry of their own.
                for (QVX_DevAIChannel* poLink = po->poGetLinkedCopy(); poLink; poLink = poLink->poGetLinkedCopy())
                    poLink->vSetDevice(poDevice);
                poChMaskSetting->vEnableAIChannel(j);
                poSettings->vAddDevAIChannel(i, po);
            });
        if (dwResult == 0)
            dwResult = dwCreateKind<QVX_DevDIChannel>(
                poDevice, poDevice->m_wDIChannels, locked,
                [&](uint32_t j, QVX_DevDIChannel*& po) { return poReader->dwCreateDIChannel(i, j, po); },
                [&](uint32_t j, QVX_DevDIChannel* po) {
                    placeDigital(po, dwKind == kKindDigitalIn, [&]() { poChMaskSetting->vEnableDIChannel(j); });
                    poSettings->vAddDevDIChannel(i, po);
                });
        if (dwResult == 0)
            dwResult = dwCreateKind<QVX_DevAOChannel>(
                poDevice, poDevice->m_wAOChannels, locked,
                [&](uint32_t j, QVX_DevAOChannel*& po) { return poReader->dwCreateAOChannel(i, j, po); },
                [&](uint32_t j, QVX_DevAOChannel* po) {
                    poChMaskSetting->vEnableAOChannel(j);
                    poSettings->vAddDevAOChannel(i, po);
                });
        if (dwResult == 0)
            dwResult = dwCreateKind<QVX_DevDOChannel>(
                poDevice, poDevice->m_wDOChannels, locked,
                [&](uint32_t j, QVX_DevDOChannel*& po) { return poReader->dwCreateDOChannel(i, j, po); },
                [&](uint32_t j, QVX_DevDOChannel* po) {
                    placeDigital(po, dwKind == kKindDigitalOut, [&]() { poChMaskSetting->vEnableDOChannel(j); });
                    poSettings->vAddDevDOChannel(i, po);
                });
        if (dwResult != 0)
            return dwResult;
    }

    // The read-back needs the channels in place, since it fills the channel objects of each
    // device. It also has to precede setupMode, which uses the poModeSetting that is fetched
    // there.
    const uint32_t dwResult = readAllSetups();
    if (dwResult != 0)
        return dwResult;
    return setupMode();
}

// Goes from the mode, read once, to the settings of each card and then to its channels. The
// trigger setting has to be fetched before the digital inputs, whose read takes it as an argument.
uint32_t QVX_InterfaceControl::readAllSetups()
{
    // The mode is read through card 0 alone and outside the card loop: one mode setting serves all
    // the cards, unlike the clock, trigger and memory settings, which are fetched per card.
    poModeSetting = poSettings->poGetSettingMode();
    uint32_t dwResult = dwReadBack(
        poModeSetting, [&](auto& o) { return poReader->dwReadModeInfo(0, 0, o); },
        [&](auto& o) { return poReader->dwReadModeSet(0, 0, o); });
    if (dwResult != 0)
        return dwResult;

    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        QVX_Device* poDevice = poSettings->poGetDevice(i);
        if (!poDevice)
            return kErrNoDevice;

        poClkSetting = poSettings->poGetClkSetting(i);
        dwResult = dwReadBack(
            poClkSetting, [&](auto& o) { return poReader->dwReadClkInfo(i, 0, o); },
            [&](auto& o) { return poReader->dwReadClkSet(i, 0, o); });
        if (dwResult != 0)
            return dwResult;

        if (bTimestampsInUse(*poDevice))
        {
            poTimestampSetting = poSettings->poGetTimestampSetting(i);
            dwResult = dwReadBack(
                poTimestampSetting, [&](auto& o) { return poReader->dwReadTimestampInfo(i, 0, o); },
                [&](auto& o) { return poReader->dwReadTimestampSet(i, 0, o); });
            if (dwResult != 0)
                return dwResult;
        }

        poPulseGenSetting = poSettings->poGetPulseGenSetting(i);
        // Here a card without a pulse generator setting is passed over and the read-back goes on
        // with its trigger.
        if (poPulseGenSetting)
        {
            dwResult = oLocked([&]() { return poReader->dwReadPulseGenInfo(i, 0, *poPulseGenSetting); });
            // One info read covers the card, then each generator, 0 to 3, has its own set read
            // into the same setting object. The test of dwResult in the loop condition skips all
            // four after a failed info read and stops at the first set that fails.
            for (uint32_t g = 0; g < kPulseGenerators && dwResult == 0; ++g)
                dwResult = oLocked([&]() { return poReader->dwReadPulseGenSet(i, g, *poPulseGenSetting); });
            if (dwResult != 0)
                return dwResult;
        }

        poTrigSetting = poSettings->poGetTriggerSetting(i);
        dwResult = dwReadBack(
            poTrigSetting, [&](auto& o) { return poReader->dwReadTrigInfo(i, 0, o); },
            [&](auto& o) { return poReader->dwReadTrigSet(i, 0, o); });
        if (dwResult != 0)
            return dwResult;

        poMemSetting = poSettings->poGetMemSetting(i);
        dwResult = dwReadBack(
            poMemSetting, [&](auto& o) { return poReader->dwReadMemInfo(i, 0, o); },
            [&](auto& o) { return poReader->dwReadMemSet(i, 0, o); });
        if (dwResult != 0)
            return dwResult;

        // Bound only after the trigger read-back has returned 0. The digital input lambda below
        // uses it for every line of this card.
        QVX_SettingTrigger& roTrigger = *poTrigSetting;
        dwResult = dwEachChannel(
            poDevice->m_wAIChannels, [&](uint32_t j) { return poDevice->poGetAIChannel(j); },
            [&](uint32_t j, QVX_DevAIChannel& o) {
                const uint32_t dw = oLocked([&]() { return poReader->dwReadAIInfo(i, j, o); });
                // The info comes first and the set is read only if that succeeded, so the first
                // error is the one returned. Each of the two calls takes the engine lock
                // separately, so other engine calls can run between them.
                return dw != 0 ? dw : oLocked([&]() { return poReader->dwReadAISet(i, j, o); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wDIChannels, [&](uint32_t j) { return poDevice->poGetDIChannel(j); },
            [&](uint32_t j, QVX_DevDIChannel& o) {
                const uint32_t dw = oLocked([&]() { return poReader->dwReadDIInfo(i, j, o); });
                // Digital lines need more than their own object: the read also takes the device
                // and, for inputs, the card's trigger setting.
                return dw != 0 ? dw : oLocked([&]() { return poReader->dwReadDISet(i, j, *poDevice, o, roTrigger); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wAOChannels, [&](uint32_t j) { return poDevice->poGetAOChannel(j); },
            [&](uint32_t j, QVX_DevAOChannel& o) {
                const uint32_t dw = oLocked([&]() { return poReader->dwReadAOInfo(i, j, o); });
                return dw != 0 ? dw : oLocked([&]() { return poReader->dwReadAOSet(i, j, o); });
            });
        if (dwResult != 0)
            return dwResult;
        dwResult = dwEachChannel(
            poDevice->m_wDOChannels, [&](uint32_t j) { return poDevice->poGetDOChannel(j); },
            [&](uint32_t j, QVX_DevDOChannel& o) {
                const uint32_t dw = oLocked([&]() { return poReader->dwReadDOInfo(i, j, o); });
                return dw != 0 ? dw : oLocked([&]() { return poReader->dwReadDOSet(i, j, *poDevice, o); });
            });
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

// Calls the info readers only, without the set readers that readAllSetups pairs with them. It
// serves the steps that have just written something to the card and need the channel limits that
// go with it.
uint32_t QVX_InterfaceControl::dwReadChannelInfos(uint32_t dwDevice, bool bInputsOnly)
{
    QVX_Device* poDevice = poSettings->poGetDevice(dwDevice);
    if (!poDevice)
        return kErrNoDevice;
    uint32_t dwResult = dwEachChannel(
        poDevice->m_wAIChannels, [&](uint32_t j) { return poDevice->poGetAIChannel(j); },
        [&](uint32_t j, QVX_DevAIChannel& o) {
            return oLocked([&]() { return poReader->dwReadAIInfo(dwDevice, j, o); });
        });
    if (dwResult == 0)
        dwResult = dwEachChannel(
            poDevice->m_wDIChannels, [&](uint32_t j) { return poDevice->poGetDIChannel(j); },
            [&](uint32_t j, QVX_DevDIChannel& o) {
                return oLocked([&]() { return poReader->dwReadDIInfo(dwDevice, j, o); });
            });
    // Returns whatever the two input kinds gave, including an error. Past this point the outputs
    // are read only while dwResult is still 0.
    if (bInputsOnly)
        return dwResult;
    if (dwResult == 0)
        dwResult = dwEachChannel(
            poDevice->m_wAOChannels, [&](uint32_t j) { return poDevice->poGetAOChannel(j); },
            [&](uint32_t j, QVX_DevAOChannel& o) {
                return oLocked([&]() { return poReader->dwReadAOInfo(dwDevice, j, o); });
            });
    if (dwResult == 0)
        dwResult = dwEachChannel(
            poDevice->m_wDOChannels, [&](uint32_t j) { return poDevice->poGetDOChannel(j); },
            [&](uint32_t j, QVX_DevDOChannel& o) {
                return oLocked([&]() { return poReader->dwReadDOInfo(dwDevice, j, o); });
            });
    return dwResult;
}

// Shared card step of setupMode and setupChannelMasks. The mask is written before anything is
// read, so that the clock, trigger, memory and channel limits are those for the new channel
// selection. A setting found missing later returns kErrNoSetting with the mask already written.
uint32_t QVX_InterfaceControl::dwSetupCardMasks(uint32_t i, bool bAllChannels, QVX_SettingMem* poLimits)
{
    poChMaskSetting = poSettings->poGetChMaskSetting(i);
    if (!poChMaskSetting)
        return kErrNoSetting;
    uint32_t dwResult = oLocked([&]() { return poWriter->dwWriteChMaskSet(i, *poChMaskSetting); });
    if (dwResult != 0)
        return dwResult;

    poClkSetting = poSettings->poGetClkSetting(i);
    if (!poClkSetting)
        return kErrNoSetting;
    dwResult = oLocked([&]() { return poReader->dwReadClkInfo(i, 0, *poClkSetting); });
    if (dwResult != 0)
        return dwResult;
    poTrigSetting = poSettings->poGetTriggerSetting(i);
    if (!poTrigSetting)
        return kErrNoSetting;
    dwResult = oLocked([&]() { return poReader->dwReadTrigInfo(i, 0, *poTrigSetting); });
    if (dwResult != 0)
        return dwResult;
    poMemSetting = poSettings->poGetMemSetting(i);
    if (!poMemSetting)
        return kErrNoSetting;
    dwResult = oLocked([&]() { return poReader->dwReadMemInfo(i, 0, *poMemSetting); });
    if (dwResult != 0)
        return dwResult;
    // Card 0 restarts the shared limits and later cards narrow them, so callers have to begin a
    // pass with card 0 and go on from there. If card 1 fails, poLimits holds the limits of card 0
    // alone. A null poLimits skips the merge.
    if (poLimits)
        mergeMemoryLimits(*poLimits, *poMemSetting, i == 0);
    // The flag is turned round: bAllChannels true, as from setupMode, becomes bInputsOnly false
    // and includes the outputs, while setupChannelMasks passes false and gets the inputs only.
    return dwReadChannelInfos(i, !bAllChannels);
}

// Writes the mode, then renews everything read per card, outputs included. poModeSetting is used
// without being fetched here; on the way through createChannels, readAllSetups has set it.
uint32_t QVX_InterfaceControl::setupMode()
{
    uint32_t dwResult = dwWriteModeSetting();
    if (dwResult != 0)
        return dwResult;
    dwResult = oLocked([this]() { return poReader->dwReadModeInfo(0, 0, *poModeSetting); });
    if (dwResult != 0)
        return dwResult;
    // This is the setting shared by all cards, not one of the per-card settings from
    // poGetMemSetting. It may be null, in which case the masks are still written and the limits
    // still read, but nothing is merged.
    poMemLimits = poSettings->poGetSettingMem();
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        dwResult = dwSetupCardMasks(i, true, poMemLimits);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

// Like setupMode without the mode write, and with the channel limits read for inputs only.
uint32_t QVX_InterfaceControl::setupChannelMasks()
{
    poMemLimits = poSettings->poGetSettingMem();
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
    {
        const uint32_t dwResult = dwSetupCardMasks(i, false, poMemLimits);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

// Writes the clock card by card in the order given by deviceSetupOrder and reads the dependent
// limits of each card before moving to the next. An empty order writes nothing and returns 0.
uint32_t QVX_InterfaceControl::setupClock()
{
    poMemLimits = poSettings->poGetSettingMem();
    const QVector<uint32_t> vdwOrder = deviceSetupOrder();
    for (int k = 0; k < vdwOrder.size(); ++k)
    {
        const uint32_t i = vdwOrder[k];
        poClkSetting = poSettings->poGetClkSetting(i);
        poTrigSetting = poSettings->poGetTriggerSetting(i);
        poPulseGenSetting = poSettings->poGetPulseGenSetting(i);
        poMemSetting = poSettings->poGetMemSetting(i);
        // All four settings are checked before the write, so a missing one leaves this card's
        // clock unwritten. Cards earlier in the order have been written by then.
        if (!poClkSetting || !poTrigSetting || !poPulseGenSetting || !poMemSetting)
            return kErrNoSetting;
        uint32_t dwResult = oLocked([&]() { return poWriter->dwWriteClkSet(i, *poClkSetting); });
        if (dwResult == 0)
            dwResult = oLocked([&]() { return poReader->dwReadClkInfo(i, 0, *poClkSetting); });
        if (dwResult == 0)
            dwResult = oLocked([&]() { return poReader->dwReadTrigInfo(i, 0, *poTrigSetting); });
        if (dwResult != 0)
            return dwResult;
        // Cards without pulse generators refuse the read; that is no failure.
        oLocked([&]() { return poReader->dwReadPulseGenInfo(i, 0, *poPulseGenSetting); });
        dwResult = oLocked([&]() { return poReader->dwReadMemInfo(i, 0, *poMemSetting); });
        if (dwResult != 0)
            return dwResult;
        // The first card is told by its place in the order, not by its number. With the order 2,
        // 0, 1 the limits restart at card 2 and are narrowed by 0 and 1; testing i == 0 would
        // restart them at the second step and lose those of card 2.
        if (poMemLimits)
            mergeMemoryLimits(*poMemLimits, *poMemSetting, k == 0);
        dwResult = dwReadChannelInfos(i, true);
        if (dwResult != 0)
            return dwResult;
    }
    return 0;
}

namespace {

// One limit triple of the memory settings: minimum, maximum, step.
struct LimitTriple
{
    // Pointers to members, so one loop can treat every row alike on any QVX_SettingMem. The
    // maximum is 64 bits wide and signed, the minimum and step 32 bits and unsigned.
    uint32_t QVX_SettingMem::*pdwMin;
    int64_t QVX_SettingMem::*pllMax;
    uint32_t QVX_SettingMem::*pdwStep;
};

// Both branches of mergeMemoryLimits walk this table, so a row added here is copied for the first
// card and narrowed for the later ones without further code.
const LimitTriple kMemLimits[] = {
    {&QVX_SettingMem::dwMinMem, &QVX_SettingMem::llMaxMem, &QVX_SettingMem::dwMemStepsize},
    {&QVX_SettingMem::dwMinPost, &QVX_SettingMem::llMaxPost, &QVX_SettingMem::dwPostStepsize},
    {&QVX_SettingMem::dwMinLoop, &QVX_SettingMem::llMaxLoops, &QVX_SettingMem::dwLoopStepsize},
    {&QVX_SettingMem::dwMinSegment, &QVX_SettingMem::llMaxSegment, &QVX_SettingMem::dwSegmentStepsize},
    {&QVX_SettingMem::dwMinSegPre, &QVX_SettingMem::llMaxPretrigger, &QVX_SettingMem::dwSegPreStepsize},
    {&QVX_SettingMem::dwMinDerivedPre, &QVX_SettingMem::llMaxDerivedPre, &QVX_SettingMem::dwDerivedPreStepsize},
    {&QVX_SettingMem::dwMinAverage, &QVX_SettingMem::llMaxAverage, &QVX_SettingMem::dwAverageSettable},
};

}  // namespace

// Brings the limits of several cards down to the range they share. The first card of a pass must
// come with bFirstCard true, otherwise its limits are merged with those left from the pass before.
void QVX_InterfaceControl::mergeMemoryLimits(QVX_SettingMem& roLimits, const QVX_SettingMem& oCard,
                                             bool bFirstCard)
{
    if (bFirstCard)
    {
        // The limits are copied ahead of the values because the clamp of llDerivedPre below reads
        // the new minimum and maximum.
        for (const LimitTriple& st : kMemLimits)
        {
            roLimits.*st.pdwMin = oCard.*st.pdwMin;
            roLimits.*st.pllMax = oCard.*st.pllMax;
            roLimits.*st.pdwStep = oCard.*st.pdwStep;
        }
        roLimits.dwMemFlags = oCard.dwMemFlags;
        roLimits.vSetMemSize(oCard.llMemSize);
        roLimits.vSetSegmentSize(oCard.llSegmentSize);
        roLimits.vSetPretrigger(oCard.dwPretrigger);
        roLimits.vSetPostTrigger(oCard.llPostTrigger);
        // Clamped by hand into the limits just copied: with a minimum of 16 and a maximum of 4096,
        // 8 becomes 16 and 5000 becomes 4096. The explicit int64_t is needed because the two
        // arguments of std::max differ in type.
        roLimits.llDerivedPre = std::min(std::max<int64_t>(oCard.llDerivedPre, roLimits.dwMinDerivedPre),
                                         roLimits.llMaxDerivedPre);
        roLimits.vSetLoops(oCard.llLoops);
        roLimits.dwAverage = oCard.dwAverage;
        return;
    }
    // Later cards change limits only; sizes, loops and averages stay those of the first card. The
    // larger minimum, smaller maximum and larger step win: 16, 4096, 16 merged with 32, 2048, 8
    // gives 32, 2048, 16.
    for (const LimitTriple& st : kMemLimits)
    {
        roLimits.*st.pdwMin = std::max(roLimits.*st.pdwMin, oCard.*st.pdwMin);
        roLimits.*st.pllMax = std::min(roLimits.*st.pllMax, oCard.*st.pllMax);
        roLimits.*st.pdwStep = std::max(roLimits.*st.pdwStep, oCard.*st.pdwStep);
    }
    roLimits.dwMemFlags = std::min(roLimits.dwMemFlags, oCard.dwMemFlags);
}
