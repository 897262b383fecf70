// SPDX-License-Identifier: GPL-3.0-or-later
// CODLXHardware: the run commands. A start drives the whole synchronisation
// group of legacy cards: setup, transfer preparation, the legacy
// synchronisation commands and the start writes, in a fixed order. Runs on
// the engine's thread, except dwStopGroup (transfer thread, on overruns).
#include "qvxe_errortext.h"
#include "qvxe_hwthread_odlx.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_odlx_hw.h"

namespace {

// Replay modes that dwCmdStart can launch. Modes 1024 and 8192, which vSetupTransferSizes also
// counts as replays, fall to the default, so dwCheckStartable refuses them.
bool bIsReplayStart(uint32_t dwMode)
{
    switch (dwMode) {
    case 256: case 512: case 2048: case 4096: case 16384: case 32768:
        return true;
    default:
        return false;
    }
}

bool bIsStandardRecording(uint32_t dwMode)
{
    return dwMode == 1 || dwMode == 2 || dwMode == 4;
}

// Recordings in this list are started by their transfer threads, while those in
// bIsStandardRecording are started by commands in dwStartStandard. Modes 8 and 128 are in neither
// list and are refused.
bool bIsFifoRecording(uint32_t dwMode)
{
    return dwMode == 16 || dwMode == 32 || dwMode == 64;
}

}  // namespace

// The list is built anew for each command and owns none of the cards it points to. Cards that take
// no part stay in it with bTakesPart false, because dwCmdStart has to notice a clock or trigger
// master among them.
std::vector<CODLXHardware::Member> CODLXHardware::vGetGroup()
{
    std::vector<Member> vMembers;
    auto fnAdd = [&](CODLXHardware* poCard) {
        Member stMember{poCard, false, false, false};
        // A trigger card is not asked for channels. It takes part only when the command came
        // through it, and its two master flags stay false, so it is never picked as clock or
        // trigger master.
        if (poCard->dwKindFunction() == kKindPXITrigger)
            stMember.bTakesPart = poCard == this;
        else
            stMember.bTakesPart =
                poCard->bGetChannelSummary(&stMember.bClkMaster, &stMember.bTrigMaster, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
        vMembers.push_back(stMember);
    };
    if (m_dwGroupId == 0) {
        fnAdd(this);
        return vMembers;
    }
    bool bSelfListed = false;
    for (uint32_t i = 0; i < dwGetDeviceCount(); ++i) {
        CHWBase* poCard = poGetDevice(i);
        // Only legacy cards share a legacy group; the generation tells them.
        if (poCard == nullptr || poCard->dwGetSyncGroup() != m_dwGroupId || !poCard->bIsCardOpen() ||
            dwCardGeneration(poCard->dwGetKind()) != QVXE_CARDGEN_LEGACY)
            continue;
        // The static_cast relies on the generation test above. It checks nothing at run time, so a
        // card of another class let through here would be used as a CODLXHardware.
        fnAdd(static_cast<CODLXHardware*>(poCard));
        bSelfListed = bSelfListed || poCard == this;
    }
    // The card that got the command is in its own list even when the scan passed over it, for
    // instance because bIsCardOpen() was false.
    if (!bSelfListed)
        fnAdd(this);
    return vMembers;
}

// Called before anything is written, so a refused mode leaves the registers and threads of the
// group as they were.
uint32_t CODLXHardware::dwCheckStartable()
{
    const uint32_t dwMode = m_stModeSet.dwMode;
    if (bIsReplayStart(dwMode) || bIsStandardRecording(dwMode) || bIsFifoRecording(dwMode))
        return QVXE_ERR_NONE;
    // ABA and the gated and FIFO-gated replays have no start sequence here.
    vLog(false, "%s - card mode %u cannot be started on this card\n", "dwCmdStart", dwMode);
    return dwSetupValueError(QVXE_SETUPSTRUCT_MODE, 0, QVXE_SETUPKIND_MODE_NOT_AVAILABLE);
}

// Each step uses what the one before it left. vSetupTransferSizes reads the sample rate and
// channel counts that the setups settled, the threads prepare with those sizes, and the recording
// and replay starts wait until every thread has reported. Moving a step up makes it work with the
// values of the previous run.
uint32_t CODLXHardware::dwCmdStart(ST_QVXE_CMDSET*)
{
    uint32_t dwResult = dwCheckStartable();
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;

    // A group whose kind lacks bit 0x100 still shares the setup and preparation steps below, but
    // dwStartSync is skipped for it.
    const bool bSync = m_dwGroupId != 0 && (m_dwKind & 0x100) != 0;
    const bool bSelfTrigger = dwKindFunction() == kKindPXITrigger;
    std::vector<Member> vGroup = vGetGroup();
    bool bSelfTakesPart = false;
    uint32_t dwTaking = 0;
    for (const Member& st : vGroup) {
        dwTaking += st.bTakesPart ? 1 : 0;
        bSelfTakesPart = bSelfTakesPart || (st.poCard == this && st.bTakesPart);
    }
    // The card that received the command must take part itself.
    bool bSetupError = !bSelfTakesPart && !bSelfTrigger;
    bool bClockMasterTakesPart = false;
    // A member that is clock or trigger master but takes no part would leave the other cards
    // waiting for a clock or trigger, so the start is refused while at least one card takes part.
    for (const Member& st : vGroup) {
        if (!st.bTakesPart && (st.bClkMaster || st.bTrigMaster) && dwTaking != 0)
            bSetupError = true;
        bClockMasterTakesPart = bClockMasterTakesPart || (st.bTakesPart && st.bClkMaster);
    }
    // Several synchronised cards follow one clock master; without one the
    // start would fail halfway, after the setups were written.
    if (bSync && dwTaking > 1 && !bClockMasterTakesPart)
        bSetupError = true;
    if (bSetupError) {
        vLog(false, "%s - sync setup error\n", "dwCmdStart");
        return QVXE_ERR_SYNC_SETUP;
    }
    // From here on only the cards that take part are touched.
    std::vector<Member> vTaking;
    for (const Member& st : vGroup)
        if (st.bTakesPart)
            vTaking.push_back(st);
    auto fnThread = [](const Member& st) { return st.poCard->m_poOdlxThread; };
    // Tells which cards have data to move. A trigger card has none, and a data card without a
    // thread is left out here and reported as out of memory in the waiting loop below.
    auto fnTransfers = [](const Member& st) {
        return st.poCard->dwKindFunction() != kKindPXITrigger && st.poCard->m_poOdlxThread != nullptr;
    };

    // Threads of an earlier run must have ended before the setups, transfer sizes and barrier they
    // work with are changed.
    for (const Member& st : vTaking)
        if (fnThread(st) != nullptr)
            fnThread(st)->bStopAndWait(0);

    // This card is set up first, then the others until one fails. The caller gets QVXE_ERR_DRIVER
    // in each case; the driver's text stays in m_szErrorText of the card that failed.
    dwResult = dwCmdSetup(nullptr);
    for (const Member& st : vTaking)
        if (dwResult == QVXE_ERR_NONE && st.poCard != this)
            dwResult = st.poCard->dwCmdSetup(nullptr);
    if (dwResult != QVXE_ERR_NONE) {
        vLog(false, "ODLXHardware::dwCmdStart - driver error\n");
        return QVXE_ERR_DRIVER;
    }

    if (bSelfTrigger) {
        // The trigger card drives one chassis line and resets the dividers
        // of the cards listening on theirs.
        int32_t lLine = 0;
        for (uint32_t l = 1; l <= QVXE_TRIG_PXIWORDS && lLine == 0; ++l)
            if (m_stTrigSet.adwPXIFlags[l - 1] == 16)
                lLine = static_cast<int32_t>(l);
        wSet(KRV_PXISTARTRG_DIVRST_OUT, lLine);
        wSet(KRV_PXISTARTRG_OUT, lLine);
        if (wSet(KRV_COMMAND, ODLX_CMD_WRITESETUP) != 0)
            return dwDriverError();
        for (const Member& st : vTaking) {
            if (st.poCard == this)
                continue;
            // The star line goes before the numbered ones and gives 256. Otherwise the lowest
            // listed line counts: with 0x400000 set, n is 2 and the value is 4. A card that
            // listens to no line gets 0.
            const uint32_t dwOr = st.poCard->m_stTrigSet.dwTrigOR;
            int32_t lReset = 0;
            if (dwOr & KRV_TMASK_PXISTAR) {
                lReset = 256;
            } else {
                for (uint32_t n = 0; n < 8; ++n) {
                    if (dwOr & (0x100000u << n)) {
                        lReset = 1 << n;
                        break;
                    }
                }
            }
            st.poCard->wSet(KRV_PXI_DIVIDER_RESET_IN, lReset);
        }
        // The synchronised start comes after the loop, so each listening card already knows which
        // line resets its divider.
        if (wSet(KRV_COMMAND, ODLX_CMD_SYNCSTART) != 0)
            return dwDriverError();
    }

    for (const Member& st : vTaking) {
        if (st.poCard->dwKindFunction() == kKindPXITrigger)
            continue;
        // vSetupTransferSizes scales its block length with m_dTransferFactor. The factor is copied
        // first so that the whole group runs with that of the card being started.
        st.poCard->m_dTransferFactor = m_dTransferFactor;
        st.poCard->vSetupTransferSizes();
    }

    // Every standard recording of this run meets at the barrier before it
    // reads out, so the barrier starts empty before any preparation.
    QVXEHwThreadODLX::vResetBarrier();
    // All requests go out before the first wait, so the cards prepare side by side and not one
    // after the other.
    for (const Member& st : vTaking)
        if (fnTransfers(st))
            fnThread(st)->vRequestPrepare();
    uint32_t dwPrepareResult = QVXE_ERR_NONE;
    // The loop goes on after a failure, so that no thread is still preparing when dwCmdStop runs.
    // The first failure is the one reported.
    for (const Member& st : vTaking) {
        if (st.poCard->dwKindFunction() == kKindPXITrigger)
            continue;
        QVXEHwThreadODLX* poThread = fnThread(st);
        const bool bPrepared = poThread != nullptr && poThread->bWaitPrepared();
        if (!bPrepared && dwPrepareResult == QVXE_ERR_NONE) {
            // A missing thread counts as out of memory. A thread that failed without leaving an
            // error code is turned into QVXE_ERR_DRIVER, since QVXE_ERR_NONE would let the start
            // go on.
            dwPrepareResult = poThread != nullptr ? poThread->dwGetLastResult() : QVXE_ERR_OUT_OF_MEMORY;
            if (dwPrepareResult == QVXE_ERR_NONE)
                dwPrepareResult = QVXE_ERR_DRIVER;
        }
    }
    if (dwPrepareResult != QVXE_ERR_NONE) {
        dwCmdStop(nullptr);
        dwWaitForTransfers(nullptr);
        vLog(false, "%s - driver error\n", "dwCmdStart");
        return dwPrepareResult;
    }

    // The mode of this card decides between the FIFO and the standard synchronisation commands for
    // the whole group.
    const bool bFifo = bIsFIFOMode();
    if (bSync && vTaking.size() > 1) {
        dwResult = dwStartSync(vTaking, bFifo);
    } else if (bSync && vTaking.size() == 1) {
        // A single card left in a synchronised group has nobody to follow, so it gets divider 1
        // and the command for no synchronisation in place of the roles dwStartSync gives out.
        CODLXHardware* poCard = vTaking[0].poCard;
        if (poCard->wSet(KRV_CLOCKDIV, 1) != 0 || poCard->wSet(KRV_COMMAND, ODLX_CMD_SYNCNONE) != 0)
            dwResult = poCard->dwDriverError();
    }
    if (dwResult == QVXE_ERR_NONE) {
        dwResult = dwSyncTimestampStart();
        if (dwResult != QVXE_ERR_NONE)
            vLog(false, "ODLXHardware::dwCmdStart - could not sync to ref clk\n");
    }
    if (dwResult != QVXE_ERR_NONE) {
        // No card was started: the prepared runs are closed, so that the
        // file does not wait for cards that never deliver.
        dwCmdStop(nullptr);
        return dwResult;
    }

    const uint32_t dwMode = m_stModeSet.dwMode;
    if (bIsReplayStart(dwMode)) {
        // The threads write the start themselves once their data is on the card.
        return dwStartThreads(vTaking, 1);
    }
    if (bIsStandardRecording(dwMode))
        return dwStartStandard(vTaking, bSync);

    // FIFO recording: the threads write the FIFO start.
    if (!bSync) {
        for (const Member& st : vTaking) {
            // dwStartThreads passes over trigger cards, so this one is started by command, and its
            // status is fetched here for m_lRunState.
            if (st.poCard->dwKindFunction() == kKindPXITrigger) {
                if (st.poCard->wSet(KRV_COMMAND, ODLX_CMD_START) != 0)
                    return st.poCard->dwDriverError();
                int32_t lStatus = 0;
                st.poCard->wGet(KRV_STATUS, &lStatus);
                st.poCard->m_lRunState.store(lStatus, std::memory_order_relaxed);
            }
        }
        return dwStartThreads(vTaking, 7);
    }
    // The clock master gets its synchronised start before any thread is asked to run. One master
    // is enough, so the loop ends at the first.
    for (const Member& st : vTaking) {
        if (st.bClkMaster) {
            if (st.poCard->wSet(KRV_COMMAND, ODLX_CMD_SYNCSTART) != 0)
                return st.poCard->dwDriverError();
            break;
        }
    }
    std::vector<Member> vFollowers;
    std::vector<Member> vTrigMasters;
    for (const Member& st : vTaking)
        (st.bTrigMaster ? vTrigMasters : vFollowers).push_back(st);
    // The threads of the trigger masters are asked last, in line with the order dwStartStandard
    // uses.
    dwStartThreads(vFollowers, 7);
    return dwStartThreads(vTrigMasters, 7);
}

// Writes the dividers, then the calculation command on the clock master, then the trigger role and
// at last the clock role of each card. The first refusal ends the sequence, and dwCmdStart then
// stops the group, so no half-configured group is started.
uint32_t CODLXHardware::dwStartSync(const std::vector<Member>& vTaking, bool bFifo)
{
    CODLXHardware* poMaster = nullptr;
    for (const Member& st : vTaking) {
        if (st.bClkMaster) {
            poMaster = st.poCard;
            break;
        }
    }
    // Several synchronised cards need one clock master among them.
    if (poMaster == nullptr) {
        vLog(false, "%s - sync setup error\n", "dwCmdStart");
        return QVXE_ERR_SYNC_SETUP;
    }
    // Digital cards count in groups of 16 lines, rounded up: 20 lines give (20 + 15) / 16 = 2.
    // Analog cards count the channels of their fullest module.
    auto fnChannelFactor = [](const CODLXHardware* poCard) -> uint64_t {
        return poCard->bIsDigitalLayout() ? (poCard->m_dwMaxModuleCh + 15) / 16
                                          : poCard->m_dwMaxModuleCh;
    };
    if (poMaster->wSet(KRV_CLOCKDIV, 1) != 0)
        return poMaster->dwDriverError();
    const uint64_t qwMasterClock = poMaster->m_stClkSet.qwSetSampleRate * fnChannelFactor(poMaster);
    for (const Member& st : vTaking) {
        CODLXHardware* poCard = st.poCard;
        if (poCard == poMaster)
            continue;
        uint64_t qwDivider = 1;
        if (poCard->m_dwChannelLayout != LAYOUT_NONE) {
            // A master at 100 MHz with factor 2 and a card at 25 MHz with factor 2 give 200 / 50 =
            // divider 4. The division drops the remainder. A card faster than the master, or one
            // with rate 0, ends up with 0 and is refused.
            const uint64_t qwOwn = poCard->m_stClkSet.qwSetSampleRate * fnChannelFactor(poCard);
            qwDivider = qwOwn != 0 ? qwMasterClock / qwOwn : 0;
            if (qwDivider == 0) {
                vLog(false, "%s - error in clock setup. Try another clock master.\n", "dwCmdStart");
                return QVXE_ERR_SYNC_SETUP;
            }
        }
        if (poCard->wSet(KRV_CLOCKDIV, static_cast<int32_t>(qwDivider)) != 0)
            return poCard->dwDriverError();
    }
    if (poMaster->wSet(KRV_COMMAND, ODLX_CMD_SYNCCALCMASTER) != 0)
        return poMaster->dwDriverError();
    for (const Member& st : vTaking)
        if (st.poCard->wSet(KRV_COMMAND, st.bTrigMaster ? ODLX_CMD_SYNCTRIGMASTER
                                                         : ODLX_CMD_SYNCTRIGSLAVE) != 0)
            return st.poCard->dwDriverError();
    for (const Member& st : vTaking) {
        const int32_t lCommand = st.bClkMaster ? (bFifo ? ODLX_CMD_SYNCMASTERFIFO : ODLX_CMD_SYNCMASTER)
                                               : (bFifo ? ODLX_CMD_SYNCSLAVEFIFO : ODLX_CMD_SYNCSLAVE);
        if (st.poCard->wSet(KRV_COMMAND, lCommand) != 0)
            return st.poCard->dwDriverError();
    }
    return QVXE_ERR_NONE;
}

// dwWhich is handed to the thread before the run request, so the thread knows which transfers to
// start when it wakes. Trigger cards and cards without a thread are passed over.
uint32_t CODLXHardware::dwStartThreads(const std::vector<Member>& vMembers, uint32_t dwWhich)
{
    for (const Member& st : vMembers) {
        QVXEHwThreadODLX* poThread = st.poCard->m_poOdlxThread;
        if (st.poCard->dwKindFunction() == kKindPXITrigger || poThread == nullptr)
            continue;
        poThread->bStartTransfers(dwWhich);
        poThread->vRequestRun();
    }
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwStartStandard(const std::vector<Member>& vTaking, bool bSync)
{
    std::vector<CODLXHardware*> vpoOrder;
    if (bSync) {
        for (const Member& st : vTaking) {
            if (st.bClkMaster) {
                // The clock master must accept the synchronised start before any card gets its own
                // start command below.
                if (st.poCard->wSet(KRV_COMMAND, ODLX_CMD_SYNCSTART) != 0) {
                    if (m_poDataPort != nullptr)
                        m_poDataPort->dwUpdateChannelLengths();
                    st.poCard->dwDriverError();
                    vLog(false, "%s - Start failed\n", "dwCmdStart");
                    return QVXE_ERR_DRIVER;
                }
                break;
            }
        }
        // The trigger masters last: every other card must be armed first.
        for (const Member& st : vTaking)
            if (!st.bTrigMaster)
                vpoOrder.push_back(st.poCard);
        for (const Member& st : vTaking)
            if (st.bTrigMaster)
                vpoOrder.push_back(st.poCard);
    } else if (m_dwKind & 0x200) {
        // Without synchronisation commands the order alone protects the trigger: the first card
        // with a non-zero PXI word is kept back to the end, so that the cards listening to its
        // line are started before it. Further cards that drive a line keep their place.
        CODLXHardware* poLast = nullptr;
        for (const Member& st : vTaking) {
            bool bDrivesLine = false;
            for (uint32_t dwWord : st.poCard->m_stTrigSet.adwPXIFlags)
                bDrivesLine = bDrivesLine || dwWord != 0;
            if (bDrivesLine && poLast == nullptr)
                poLast = st.poCard;
            else
                vpoOrder.push_back(st.poCard);
        }
        if (poLast != nullptr)
            vpoOrder.push_back(poLast);
    } else {
        vpoOrder.push_back(this);
    }

    for (CODLXHardware* poCard : vpoOrder) {
        if (poCard->wSet(KRV_COMMAND, ODLX_CMD_START) != 0) {
            if (m_poDataPort != nullptr)
                m_poDataPort->dwUpdateChannelLengths();
            poCard->dwDriverError();
            vLog(false, "%s - Start failed\n", "dwCmdStart");
            return QVXE_ERR_DRIVER;
        }
    }
    for (const Member& st : vTaking) {
        if (st.poCard->dwKindFunction() == kKindPXITrigger) {
            int32_t lStatus = 0;
            st.poCard->wGet(KRV_STATUS, &lStatus);
            st.poCard->m_lRunState.store(lStatus, std::memory_order_relaxed);
        }
    }
    return dwStartThreads(vTaking, 7);
}

// Works in two passes. All threads and cards are told to stop first, and only then is each thread
// waited for, so a slow thread does not keep the other cards running. A refused stop is remembered
// but does not end the loop.
uint32_t CODLXHardware::dwCmdStop(ST_QVXE_CMDSET*)
{
    std::vector<Member> vGroup = vGetGroup();
    bool bFailed = false;
    for (const Member& st : vGroup) {
        if (!st.bTakesPart)
            continue;
        if (st.poCard->m_poOdlxThread != nullptr)
            st.poCard->m_poOdlxThread->vRequestState(QVXEHwThreadBase::STOP);
        if (st.poCard->wSet(KRV_COMMAND, ODLX_CMD_STOP) != 0) {
            st.poCard->dwDriverError();
            bFailed = true;
        }
    }
    for (const Member& st : vGroup) {
        if (st.bTakesPart && st.poCard->m_poOdlxThread != nullptr) {
            st.poCard->m_poOdlxThread->bStopAndWait(0);
            // A thread stopped before its loop began has told the file nothing.
            st.poCard->m_poOdlxThread->vCloseUnstartedRun();
        }
    }
    return bFailed ? QVXE_ERR_DRIVER : QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwCmdAbort(ST_QVXE_CMDSET*)
{
    // The stop before it has already halted the card and its thread; the
    // legacy driver has nothing faster.
    return QVXE_ERR_NONE;
}

// Only requests the stop and never waits for a thread. It is called on a transfer thread, which
// would otherwise wait for its own end.
uint32_t CODLXHardware::dwStopGroup()
{
    if (m_dwGroupId == 0) {
        if (m_poOdlxThread != nullptr)
            m_poOdlxThread->vRequestState(QVXEHwThreadBase::STOP);
        return wSet(KRV_DRVCMD, static_cast<int32_t>(DRVCMD_CARD_STOP)) != 0 ? dwDriverError()
                                                                          : QVXE_ERR_NONE;
    }
    uint32_t dwResult = QVXE_ERR_NONE;
    for (uint32_t i = 0; i < dwGetDeviceCount(); ++i) {
        CHWBase* poBase = poGetDevice(i);
        if (poBase == nullptr || poBase->dwGetSyncGroup() != m_dwGroupId ||
            dwCardGeneration(poBase->dwGetKind()) != QVXE_CARDGEN_LEGACY)
            continue;
        CODLXHardware* poCard = static_cast<CODLXHardware*>(poBase);
        if (poCard->m_poOdlxThread != nullptr)
            poCard->m_poOdlxThread->vRequestState(QVXEHwThreadBase::STOP);
        if (poCard->wSet(KRV_COMMAND, ODLX_CMD_STOP) != 0 && dwResult == QVXE_ERR_NONE)
            dwResult = poCard->dwDriverError();
    }
    return dwResult;
}

uint32_t CODLXHardware::dwCmdReset(ST_QVXE_CMDSET*)
{
    // The stored setup goes back to its defaults together with the card, so that both agree after
    // the reset.
    vSetDefaultSetup();
    return wSet(KRV_COMMAND, ODLX_CMD_RESET) != 0 ? dwDriverError() : QVXE_ERR_NONE;
}

// Goes to each member that takes part, so a trigger can be forced through whichever card of the
// group gets the command.
uint32_t CODLXHardware::dwCmdForceTrigger(ST_QVXE_CMDSET*)
{
    for (const Member& st : vGetGroup())
        if (st.bTakesPart && st.poCard->wSet(KRV_COMMAND, ODLX_CMD_FORCETRIGGER) != 0)
            st.poCard->dwDriverError();
    return QVXE_ERR_NONE;
}

// Accepted without a register write.
uint32_t CODLXHardware::dwCmdEnableTrigger(ST_QVXE_CMDSET*)
{
    return QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwCmdResetTimestamp(ST_QVXE_CMDSET*)
{
    return wSet(KRV_TIMESTAMP_CMD, 0) != 0 ? dwDriverError() : QVXE_ERR_NONE;
}

uint32_t CODLXHardware::dwCmdWriteSetup(ST_QVXE_CMDSET*)
{
    return wSet(KRV_COMMAND, ODLX_CMD_WRITESETUP) != 0 ? dwDriverError() : QVXE_ERR_NONE;
}

// Accepted without a register write: dwCmdStart itself calls dwCmdSetup on each card of the group
// that takes part.
uint32_t CODLXHardware::dwCmdWriteSetupSync(uint32_t)
{
    return QVXE_ERR_NONE;
}
