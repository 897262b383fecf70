// SPDX-License-Identifier: GPL-3.0-or-later
// CKrvmHardware: run commands, the start sequence that prepares and starts
// every card of a run with its transfer thread, stopping (also a whole
// synchronisation group, from a transfer thread), opening and closing the
// driver handles, the Kel-Sync module, and the direct register access.
//
// A driver error always means: the driver's text of the failing handle goes
// into the card's error text buffer and the operation returns 0x1000A.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_hwthread_krvm.h"
#include "qvxe_krvm_hw.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

// Drives cards through the krvm driver by writing registers and command words, and gathers a run's
// cards and their transfer threads for one joint start. Commands go through m_hCommand, which is
// the card's own handle until bInitSync points it at the module, so that one command then reaches
// the synchronised cards. dwCmdStart needs a fixed order: old threads stopped, setups written,
// buffers prepared, driver-register settings written, then the start word. The mutex and flag here
// are shared by the cards and let one transfer thread at a time act as the stopper of a group.
std::mutex CKrvmHardware::s_oStopMutex;
std::atomic<bool> CKrvmHardware::s_bStopping{false};

namespace {

// A start waits at most this long for a transfer thread of an earlier run
// to stop; a group stop from a transfer thread waits this long per card.
constexpr uint32_t kThreadStopWaitMs = 10000;
// Shorter than the start's wait, because it is spent on a transfer thread that is itself ending,
// once for each card that does not stop.
constexpr uint32_t kGroupStopWaitMs = 3000;
// Repeats of a 250 ms transfer wait after a failed preparation.
constexpr int kPrepareFailWaits = 40;

// Card kind word: generation in the low byte (2 current, 1 legacy).
bool bCurrentGeneration(const CHWBase* poCard)
{
    // The mask 0xFF & ~0x2 is 0xFD, so a low byte of 0 passes as well as 2, and the higher bytes
    // do not count: 0x102 passes, while 0x101 and 0x103 do not.
    return (poCard->dwGetKind() & 0xFFu & ~0x2u) == 0;
}

// The transfer thread of a current-generation card (always this class).
QVXEHwThreadKrvm* poThreadOf(CKrvmHardware* poCard)
{
    // The cast is unchecked and relies on the caller having picked a current-generation card. A
    // card without a thread gives null, which callers must test.
    return static_cast<QVXEHwThreadKrvm*>(poCard->poGetThread());
}

// Recording modes run card to host; these are the replay modes.
bool bReplayMode(uint32_t dwMode)
{
    // A mode missing from this list counts as recording in dwCmdStart, so a new replay mode must
    // be added here or its start word would be written before its threads have filled the cards.
    switch (dwMode) {
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 4096:
    case 8192:
    case 0x4000:
    case 0x8000: return true;
    default: return false;
    }
}

// A stop request for a thread that keeps an EXIT or ABORT already asked.
void vRequestStop(QVXEHwThreadBase* poThread)
{
    // A card without a thread has nothing to stop.
    if (poThread == nullptr)
        return;
    // EXITED is left alone too, since a thread that has ended can no longer answer a stop.
    const int32_t lState = poThread->lGetState();
    if (lState == QVXEHwThreadBase::EXIT || lState == QVXEHwThreadBase::ABORT ||
        lState == QVXEHwThreadBase::EXITED)
        return;
    // The state may change between the read above and this call, so EXIT is named again as the
    // state that must not be overwritten.
    poThread->bSetStateUnless(QVXEHwThreadBase::EXIT, QVXEHwThreadBase::STOP);
}

// Marks every driver-register setting to be written again at the next start.
void vMarkDriverSettingsUnwritten(QVXESettings* poSettings)
{
    // Needed around a card reset: dwCmdStart skips settings marked as written, so without this the
    // values lost in the reset would not reach the card again.
    if (poSettings == nullptr)
        return;
    // The iterator belongs to the settings object and keeps its place between calls, so a walk has
    // to begin with a reset.
    poSettings->vResetIterator();
    while (QVXESetup* po = poSettings->poGetNextSetup(0x40000000u))
        if (QVXESetupDrvReg* poReg = dynamic_cast<QVXESetupDrvReg*>(po))
            poReg->vSetChanged();
}

// The driver's own result for the caller (may be null), passed through.
uint32_t dwRaw(uint32_t dwResult, uint32_t* pdwRawResult)
{
    // The value is both stored and returned, which lets the register functions below compare it
    // with 0 in the same expression that fetches the driver's text.
    if (pdwRawResult != nullptr)
        *pdwRawResult = dwResult;
    return dwResult;
}

// Every current-generation card of the table that takes part in the run, in
// table order; a card without a table stands for itself.
std::vector<CKrvmHardware*> vpoParticipants(CKrvmHardware* poSelf, uint32_t dwCount,
                                            CHWBase* (*pfnGet)(CKrvmHardware*, uint32_t))
{
    // The order of this vector matters to dwCmdStart, which clears the done bits in it and offers
    // the driver-register settings in it.
    std::vector<CKrvmHardware*> vpo;
    if (dwCount == 0) {
        // With null for the details, bGetChannelSummary serves as a plain yes or no: does this
        // card take part. A lone card that does not take part gives an empty list.
        if (poSelf->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr))
            vpo.push_back(poSelf);
        return vpo;
    }
    for (uint32_t n = 0; n < dwCount; ++n) {
        CHWBase* poBase = pfnGet(poSelf, n);
        if (poBase == nullptr || !bCurrentGeneration(poBase))
            continue;
        // The kind word alone does not prove the class, so the cast is checked and a card of
        // another class is left out.
        CKrvmHardware* po = dynamic_cast<CKrvmHardware*>(poBase);
        if (po != nullptr && po->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr))
            vpo.push_back(po);
    }
    return vpo;
}

}  // namespace

// ---- commands ----

uint32_t CKrvmHardware::dwCmdReset(ST_QVXE_CMDSET*)
{
    // The defaults are restored and the settings marked before the driver is asked, so both hold
    // even when the reset itself is refused.
    vSetDefaultSetup();
    vMarkDriverSettingsUnwritten(m_poSettings);
    if (krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_RESET) != 0)
        return dwTakeDriverError(m_hCommand);
    return QVXE_ERR_NONE;
}

// Resets through m_hCard and not m_hCommand, so an open sync module is not addressed. The status
// reset and the changed marks follow even when the driver refuses, and the error text is taken
// last.
uint32_t CKrvmHardware::dwCmdCardReset()
{
    vMarkDriverSettingsUnwritten(m_poSettings);
    const uint32_t dwResult = krvm_dwSetParam_i32(m_hCard, KRV_DRVCMD, DRVCMD_CARD_RESET);
    vResetStatus();
    vSetAllChanged();
    return dwResult != 0 ? dwTakeDriverError(m_hCard) : QVXE_ERR_NONE;
}

// Goes through m_hCommand, so an open sync module receives the stop instead of the single card.
// The transfer threads are not asked to stop here; dwStopCard does that.
uint32_t CKrvmHardware::dwCmdStop(ST_QVXE_CMDSET*)
{
    return krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_STOP) != 0 ? QVXE_ERR_DRIVER
                                                                              : QVXE_ERR_NONE;
}

// Sends nothing to the driver and does not wait: it sets the thread's state to ABORT, with EXIT
// excepted. A card without a thread reports success.
uint32_t CKrvmHardware::dwCmdAbort(ST_QVXE_CMDSET*)
{
    if (QVXEHwThreadBase* poThread = poGetThread())
        poThread->bSetStateUnless(QVXEHwThreadBase::EXIT, QVXEHwThreadBase::ABORT);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwCmdForceTrigger(ST_QVXE_CMDSET*)
{
    // A card that is not waiting for a trigger refuses; that is no error.
    if (krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_FORCETRIGGER) != 0)
        krvm_dwGetErrorInfo(m_hCommand, nullptr, nullptr, nullptr);
    return QVXE_ERR_NONE;
}

// Sent through m_hCommand like the start word, so that an open sync module switches the trigger
// for its cards together.
uint32_t CKrvmHardware::dwCmdEnableTrigger(ST_QVXE_CMDSET*)
{
    if (krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_ENABLETRIGGER) != 0)
        return dwTakeDriverError(m_hCommand);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwCmdDisableTrigger(ST_QVXE_CMDSET*)
{
    if (krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_DISABLETRIGGER) != 0)
        return dwTakeDriverError(m_hCommand);
    return QVXE_ERR_NONE;
}

// Uses the card's own handle, so an open sync module is bypassed and the timestamps of this card
// alone are reset.
uint32_t CKrvmHardware::dwCmdResetTimestamp(ST_QVXE_CMDSET*)
{
    if (krvm_dwSetParam_i32(m_hCard, KRV_TIMESTAMP_CMD, KRV_TS_RESET) != 0)
        return dwTakeDriverError(m_hCard);
    return QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwCmdForcePulseGen()
{
    if (krvm_dwSetParam_i32(m_hCard, KRV_XIO_PULSEGEN_COMMAND, 1) != 0)
        return dwTakeDriverError(m_hCard);
    return QVXE_ERR_NONE;
}

// Reading the error information takes the stored error out of the driver, and the null pointers
// drop its contents. Both handles are read because each can hold an error of its own that would
// fail a later command.
void CKrvmHardware::vClearDriverError()
{
    krvm_dwGetErrorInfo(m_hCard, nullptr, nullptr, nullptr);
    if (m_hSync != nullptr)
        krvm_dwGetErrorInfo(m_hSync, nullptr, nullptr, nullptr);
}

// Hands the calibration to the transfer thread and returns without waiting, so success means that
// it was requested. Mode 1 becomes work value 327 and mode 2 becomes 1280; another mode, such as
// 3, is refused before the thread is looked at.
uint32_t CKrvmHardware::dwCalibrate(uint32_t dwMode, uint64_t qwFirst, uint64_t qwSecond)
{
    uint32_t dwWork = 0;
    if (dwMode == 1)
        dwWork = 327;
    else if (dwMode == 2)
        dwWork = 1280;
    else
        return dwSetupValueError(0, 1, QVXE_SETUPKIND_NOT_ALLOWED);
    QVXEHwThreadBase* poThread = poGetThread();
    if (poThread == nullptr)
        return QVXE_ERR_NOT_IMPLEMENTED;
    // The calibration runs on the card's transfer thread: while that thread
    // serves a run (or an earlier calibration) the request would take the
    // place of the run's next transfer loop.
    if (!QVXEHwThreadBase::bIsIdleState(poThread->lGetState())) {
        vLog(false, "KrvmHardware::dwCalibrate - the card is busy\n");
        return QVXE_ERR_WAIT_NOT_FINISHED;
    }
    CHWBase::dwCalibrate(dwMode, qwFirst, qwSecond);
    // The work parameters must be in place before the run request, as the thread may begin as soon
    // as it is asked.
    poThread->vSetWorkParams(dwWork, qwFirst, qwSecond);
    poThread->vRequestRun();
    return QVXE_ERR_NONE;
}

// ---- the start sequence ----

uint32_t CKrvmHardware::dwCmdStart(ST_QVXE_CMDSET* pstCmd)
{
    // 1. The cards of the run; none of their threads may still run.
    std::vector<CKrvmHardware*> vpoCards = vpoParticipants(
        this, dwGetDeviceCount(), [](CKrvmHardware* po, uint32_t n) { return po->poGetDevice(n); });
    // Checked before a thread is stopped or a setup written, so a start without channels changes
    // nothing.
    if (vpoCards.empty()) {
        vLog(false, "KrvmHardware::dwCmdStart - no channels enabled\n");
        return QVXE_ERR_NO_CHANNELS;
    }
    // The wait is per card, so two hanging threads could be waited for in turn; the first that
    // does not stop within 10000 ms ends the start. Going on would rewrite setups and buffers
    // under a thread still using them.
    for (CKrvmHardware* po : vpoCards) {
        QVXEHwThreadBase* poThread = po->poGetThread();
        if (poThread != nullptr && !poThread->bStopAndWait(kThreadStopWaitMs)) {
            vLog(false, "KrvmHardware::dwCmdStart - transfer thread does not stop\n");
            return QVXE_ERR_WAIT_NOT_FINISHED;
        }
    }
    // The command dispatcher reset this card's status; the others of the
    // run would report the end of their last run until theirs has ended.
    for (CKrvmHardware* po : vpoCards)
        if (po != this)
            po->vResetStatus();

    // 2. Setups, this card first.
    bool bSetupFailed = dwCmdSetup(pstCmd) != QVXE_ERR_NONE;
    // After the first refusal no further card is set up, so that card's error is the last one
    // raised.
    for (CKrvmHardware* po : vpoCards)
        if (!bSetupFailed && po != this)
            bSetupFailed = po->dwCmdSetup(pstCmd) != QVXE_ERR_NONE;
    // The caller gets QVXE_ERR_DRIVER whatever code the failing setup returned.
    if (bSetupFailed) {
        vLog(false, "KrvmHardware::dwCmdStart - driver error\n");
        return QVXE_ERR_DRIVER;
    }

    // 3. Gate modes: the card's gate length alignment for the file.
    const uint32_t dwMode = m_stModeSet.dwMode;
    if (dwMode == KRV_REC_STD_GATE || dwMode == KRV_REC_FIFO_GATE) {
        // An alignment of 1 stands when the driver refuses the register. The refusal is then read
        // away so that it does not fail the next command.
        int32_t lAlign = 1;
        if (krvm_dwGetParam_i32(m_hCard, KRV_GATE_LEN_ALIGNMENT, &lAlign) != 0)
            krvm_dwGetErrorInfo(m_hCard, nullptr, nullptr, nullptr);
        QVXEFileVirt* poFile = m_poData != nullptr ? m_poData->poGetInputHwFile() : nullptr;
        if (poFile != nullptr)
            poFile->vSetGateLengthAlignment(static_cast<uint32_t>(lAlign));
    }

    // 4. Transfer sizes with this card's rate factor.
    for (CKrvmHardware* po : vpoCards) {
        // The factor goes in before the sizes that are worked out with it, and the starting card's
        // factor is used for the other cards as well.
        po->vSetTransferFactor(m_dTransferFactor);
        po->vSetupTransferSizes();
    }

    // A failure from here on leaves no card's run half open.
    auto fnCloseRuns = [&vpoCards]() {
        // Used on the failure paths after this point. It must not run while a thread is still
        // working on the run, which is why fnStopThreads below stops the threads first.
        for (CKrvmHardware* po : vpoCards)
            if (QVXEHwThreadKrvm* poThread = poThreadOf(po))
                poThread->vCloseUnstartedRun();
    };

    // 5. Buffers and transfer definitions. The done bits of the run's cards
    // are cleared here in card order first: the threads clear their own
    // concurrently, and the data manager numbers the bits in the order it
    // first meets the cards.
    if (m_poData != nullptr)
        for (CKrvmHardware* po : vpoCards)
            m_poData->vSetCardDone(static_cast<uint32_t>(po->lGetDeviceIndex()), false);
    for (CKrvmHardware* po : vpoCards)
        if (QVXEHwThreadBase* poThread = po->poGetThread())
            poThread->vRequestPrepare();
    // The first failure is kept and later ones do not replace it. A card without a thread cannot
    // transfer, so it counts as a failure while the remaining threads are still waited for.
    uint32_t dwPrepareResult = QVXE_ERR_NONE;
    for (CKrvmHardware* po : vpoCards) {
        QVXEHwThreadBase* poThread = po->poGetThread();
        if (poThread == nullptr) {
            if (dwPrepareResult == QVXE_ERR_NONE)
                dwPrepareResult = QVXE_ERR_NOT_IMPLEMENTED;
            continue;
        }
        // Every thread is waited for, so none is still preparing below.
        if (!poThread->bWaitPrepared() && dwPrepareResult == QVXE_ERR_NONE)
            dwPrepareResult =
                poThread->dwGetLastResult() != 0 ? poThread->dwGetLastResult() : QVXE_ERR_DRIVER;
    }
    // By now no thread is preparing any more. For errors other than the net transfer one, the
    // cards are stopped and given up to 40 waits of 250 ms, 10 seconds in total, to end their
    // transfers before the runs are closed. The loop ends early once the wait returns something
    // other than QVXE_ERR_WAIT_NOT_FINISHED.
    if (dwPrepareResult != QVXE_ERR_NONE) {
        if (dwPrepareResult != QVXE_ERR_DRIVER_NET_TRANSFER) {
            dwCmdStop(nullptr);
            ST_QVXE_CMDSET stWait{0, 250};
            for (int i = 0;
                 i < kPrepareFailWaits && dwWaitForTransfers(&stWait) == QVXE_ERR_WAIT_NOT_FINISHED; ++i)
                stWait.dwTimeout_ms = 250;
        }
        fnCloseRuns();
        vLog(false, "KrvmHardware::dwCmdStart - driver error\n");
        return dwPrepareResult;
    }

    // 6. Driver-register settings, each to the first card it applies to.
    for (CKrvmHardware* po : vpoCards) {
        // Written at each start, 0 included, so a speed test switched off since the last run does
        // not stay on in the card.
        uint32_t dwResult =
            krvm_dwSetParam_i32(po->m_hCard, KRV_TEST_FIFOSPEED, QVXEHwFlags::bGetFIFOSpeedTest() ? 1 : 0);
        if (dwResult == 0 && m_poSettings != nullptr) {
            // Reset for each card, since the walk for the previous card left the iterator at its
            // end.
            m_poSettings->vResetIterator();
            while (QVXESetup* poSetup = m_poSettings->poGetNextSetup(0x40000000u)) {
                QVXESetupDrvReg* poReg = dynamic_cast<QVXESetupDrvReg*>(poSetup);
                // The written mark is what limits a setting to one card: if it applies to two
                // cards of the run, the first writes and marks it and the second skips it here. On
                // a later start it is skipped for both until it changes or a reset marks it
                // unwritten.
                if (poReg == nullptr || poReg->bIsWritten() || !poReg->bAppliesTo(po->m_stHwInfo.dwType))
                    continue;
                dwResult = krvm_dwSetParam_i32(po->m_hCard, poReg->dwGetRegister(), poReg->lGetValue());
                // A refused setting stays unmarked and is offered again at the next start.
                if (dwResult != 0)
                    break;
                poReg->vSetWritten();
            }
        }
        if (dwResult != 0) {
            // The text is fetched into the failing card first. The second read then empties the
            // driver's error store for that handle.
            po->dwTakeDriverError(po->m_hCard);
            krvm_dwGetErrorInfo(po->m_hCard, nullptr, nullptr, nullptr);
            // The caller asks the card it started for the error text, so a text from another card
            // of the run is copied over.
            if (po != this)
                dwSetDriverError(po->pszGetDriverErrorText());
            vLog(false, "KrvmHardware::dwCmdStart - %s\n", m_szErrorText);
            fnCloseRuns();
            return QVXE_ERR_DRIVER;
        }
    }

    // 7. Timestamps counted against the reference clock start together.
    uint32_t dwResult = dwSyncTimestampStart();
    // This is the last step that can fail before a transfer is started, so closing the runs is
    // enough and no thread has to be stopped.
    if (dwResult != QVXE_ERR_NONE) {
        vLog(false, "KrvmHardware::dwCmdStart - could not sync to ref clk\n");
        fnCloseRuns();
        return dwResult;
    }

    // 8. The driver's start word.
    const uint32_t dwStart = (pstCmd != nullptr && (pstCmd->dwCmd & QVXE_CMD_ENABLETRIG))
                                 ? DRVCMD_CARD_START | DRVCMD_CARD_ENABLETRIGGER
                                 : DRVCMD_CARD_START | DRVCMD_CARD_DISABLETRIGGER;

    // Ends at the first card that refuses, when cards before it may already have transfers going;
    // the callers therefore follow a false with fnStopThreads. The failing card's text is copied
    // to this card as in the settings step.
    auto fnStartTransfers = [&](uint32_t dwWhich) -> bool {
        for (CKrvmHardware* po : vpoCards) {
            QVXEHwThreadBase* poThread = po->poGetThread();
            if (poThread != nullptr && !poThread->bStartTransfers(dwWhich)) {
                po->dwTakeDriverError(po->m_hCard);
                krvm_dwGetErrorInfo(po->m_hCard, nullptr, nullptr, nullptr);
                if (po != this)
                    dwSetDriverError(po->pszGetDriverErrorText());
                vLog(false, "KrvmHardware::dwCmdStart - bStartTransfers() failed\n");
                return false;
            }
        }
        return true;
    };
    // The threads are stopped before the runs are closed, so that no run is closed under a thread
    // still working on it.
    auto fnStopThreads = [&]() {
        for (CKrvmHardware* po : vpoCards)
            if (QVXEHwThreadBase* poThread = po->poGetThread())
                poThread->bStopAndWait(kThreadStopWaitMs);
        fnCloseRuns();
    };

    // Here this method writes the start word itself. In the replay branch the threads do it.
    if (!bReplayMode(dwMode)) {
        // 9. Recording: the transfers start before the card or after it is ready.
        const bool bReadyFirst = bStartTransfersFirst();
        // bReadyFirst decides the order below: true asks the threads to run after the start word
        // has been accepted, false asks them before it.
        if (!fnStartTransfers(bReadyFirst ? 6 : 7)) {
            fnStopThreads();
            return QVXE_ERR_DRIVER;
        }
        // The threads are already looping when the card starts, so data can be taken from the
        // first moment on. A loop may therefore fail before the start word is written, which is
        // checked after it.
        if (!bReadyFirst)
            for (CKrvmHardware* po : vpoCards)
                if (QVXEHwThreadBase* poThread = po->poGetThread())
                    poThread->vRequestRun();
        // One write through m_hCommand: with an open sync module it starts the synchronised cards
        // together.
        const uint32_t dwError = krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, static_cast<int32_t>(dwStart));
        if (dwError == 0) {
            bool bEnded = false;
            for (CKrvmHardware* po : vpoCards)
                if (QVXEHwThreadKrvm* poThread = poThreadOf(po)) {
                    // Each thread is told of the start, also after one was found ended; only the
                    // error test is skipped by the short circuit.
                    poThread->vCardStarted();
                    bEnded = bEnded || poThread->bEndedOnError();
                }
            // A loop that failed before this start word has stopped its
            // cards already; the start word set them going again.
            if (bEnded && krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, DRVCMD_CARD_STOP) != 0)
                krvm_dwGetErrorInfo(m_hCommand, nullptr, nullptr, nullptr);
        }
        if (dwError != 0) {
            // The code read back is compared with the result of the start. If they differ, the
            // handle's own text does not describe this failure and the cards are searched for one
            // whose stored code matches. With no match the first text is kept.
            char szText[KRVM_ERRORTEXT_LEN] = {};
            uint32_t dwCode = krvm_dwGetErrorInfo(m_hCommand, nullptr, nullptr, szText);
            if (dwCode != dwError) {
                // A module refusing for a card: that card tells why.
                for (CKrvmHardware* po : vpoCards) {
                    char szCard[KRVM_ERRORTEXT_LEN] = {};
                    if (krvm_dwGetErrorInfo(po->m_hCard, nullptr, nullptr, szCard) == dwError) {
                        std::memcpy(szText, szCard, sizeof(szText));
                        break;
                    }
                }
            }
            // Both buffers hold KRVM_ERRORTEXT_LEN characters, so the last one is set to zero to
            // end the text whatever its length.
            szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
            // The text is saved before the loop below throws away what the handles still hold.
            dwSetDriverError(szText);
            for (CKrvmHardware* po : vpoCards)
                po->vClearDriverError();
            if (QVXEFileVirt* poFile = m_poData != nullptr ? m_poData->poGetInputHwFile() : nullptr)
                poFile->dwUpdateChannelLengths();
            // Needed in both orders: the transfers have been started even where the threads were
            // not yet asked to run.
            fnStopThreads();
            vLog(false, "KrvmHardware::dwCmdStart - Start failed\n");
            return QVXE_ERR_DRIVER;
        }
        // The start was accepted, so the threads that were held back may now read the recorded
        // data.
        if (bReadyFirst)
            for (CKrvmHardware* po : vpoCards)
                if (QVXEHwThreadBase* poThread = po->poGetThread())
                    poThread->vRequestRun();
    } else {
        // 10. Replay: each thread fills its card and the group's leader
        // writes the start word once every output card is ready.
        if (!fnStartTransfers(1)) {
            fnStopThreads();
            return QVXE_ERR_DRIVER;
        }
        // The start word is handed over before the run request, because the thread needs it once
        // it is running. Nothing is written to the card here, so success in replay means that the
        // threads were asked, not that the output has begun.
        for (CKrvmHardware* po : vpoCards) {
            if (QVXEHwThreadBase* poThread = po->poGetThread()) {
                poThread->vSetStartCommand(dwStart);
                poThread->vRequestRun();
            }
        }
    }

    // 11. The trigger enable was part of the start.
    if (pstCmd != nullptr)
        pstCmd->dwCmd &= ~QVXE_CMD_ENABLETRIG;
    // Failed starts return earlier and leave the enable flag in the command set.
    return QVXE_ERR_NONE;
}

// Tells dwCmdStart whether the threads wait for the start word: true lets the card start before
// they run, false has them running first. A member takes its group master's answer, so that the
// cards of a group keep the same order. Without a master taking part, the card's own mode and size
// decide.
bool CKrvmHardware::bStartTransfersFirst()
{
    // A group member follows the group's master that takes part.
    if (m_dwGroupId != 0 && !m_bGroupMaster) {
        // The card itself is skipped, so it cannot ask itself again. The first master that takes
        // part answers for the group.
        for (uint32_t n = 0; n < dwGetDeviceCount(); ++n) {
            CHWBase* poBase = poGetDevice(n);
            if (poBase == nullptr || poBase == this || poBase->dwGetSyncGroup() != m_dwGroupId ||
                !poBase->bIsCarrier() || !bCurrentGeneration(poBase))
                continue;
            CKrvmHardware* poMaster = dynamic_cast<CKrvmHardware*>(poBase);
            if (poMaster != nullptr &&
                poMaster->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr))
                return poMaster->bStartTransfersFirst();
        }
    }
    switch (m_stModeSet.dwMode) {
    case 16:
    case 32:
    case 64:
    case 128:
    case 0x100000:
    case 0x200000:
    case 0x1000000:
        // Streaming: the data must flow while the card records.
        return false;
    // The limit is 0x400000 = 4194304 bytes. A recording of exactly that size gives true, and one
    // byte more gives false, so that its threads run before the start.
    default:
        // A recording larger than the buffer is read while it runs.
        return qwGetMemBytes() <= 0x400000;
    }
}

// Stops this card and, if it is in a group, the group first. The transfer threads of several cards
// can arrive here together. The first sets s_bStopping, commands the group's master and waits for
// the others; a later one finds the flag set and goes straight to its own stop without waiting. If
// both waited, each would wait for a thread that is itself waiting here.
uint32_t CKrvmHardware::dwStopCard(uint32_t dwCommand)
{
    if (m_dwGroupId != 0) {
        bool bMine = false;
        {
            // The test and the setting of the flag must be one step under the mutex, or two
            // threads could both believe they are the stopper.
            std::lock_guard<std::mutex> oLock(s_oStopMutex);
            if (!s_bStopping.load()) {
                s_bStopping = true;
                bMine = true;
            }
        }
        if (bMine) {
            // One card stops the group; the flag is not held while waiting.
            uint32_t dwResult = QVXE_ERR_NONE;
            // The first carrier of the group receives the command through its m_hCommand, which is
            // the module when that card has it open. The break ends the search after it, whether
            // or not the command succeeded.
            for (uint32_t n = 0; n < dwGetDeviceCount(); ++n) {
                CHWBase* poBase = poGetDevice(n);
                if (poBase == nullptr || poBase->dwGetSyncGroup() != m_dwGroupId || !poBase->bIsCarrier() ||
                    !bCurrentGeneration(poBase))
                    continue;
                CKrvmHardware* poMaster = dynamic_cast<CKrvmHardware*>(poBase);
                if (poMaster != nullptr && krvm_dwSetParam_i32(poMaster->m_hCommand, KRV_DRVCMD,
                                                               static_cast<int32_t>(dwCommand)) != 0) {
                    char szText[KRVM_ERRORTEXT_LEN] = {};
                    // The first read fetches the text and the second empties what is still stored
                    // for the handle.
                    krvm_dwGetErrorInfo(poMaster->m_hCommand, nullptr, nullptr, szText);
                    krvm_dwGetErrorInfo(poMaster->m_hCommand, nullptr, nullptr, nullptr);
                    szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
                    dwResult = dwSetDriverError(szText);
                }
                break;
            }
            // The other threads are waited for only after the master accepted the command, since
            // their cards would otherwise still be running.
            if (dwResult == QVXE_ERR_NONE) {
                for (uint32_t n = 0; n < dwGetDeviceCount(); ++n) {
                    CHWBase* poBase = poGetDevice(n);
                    // This card is left out because its own thread may be the caller, and waiting
                    // for it would last until the time-out.
                    if (poBase == nullptr || poBase == this || !bCurrentGeneration(poBase) ||
                        !poBase->bGetChannelSummary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr))
                        continue;
                    // A thread that does not stop in time is logged and the others are still
                    // handled; the result of the stop does not change.
                    if (QVXEHwThreadBase* poThread = poBase->poGetThread())
                        if (!poThread->bStopAndWait(kGroupStopWaitMs))
                            vLog(false, "KrvmHardware::dwStopCard - transfer thread does not stop\n");
                }
            }
            {
                std::lock_guard<std::mutex> oLock(s_oStopMutex);
                // Reset after a refused command as well. If it stayed set, later group stops would
                // take themselves for the second caller and leave the other cards alone.
                s_bStopping = false;
            }
            if (dwResult != QVXE_ERR_NONE)
                return dwResult;
        }
    }
    // The result is held back so that the thread gets its stop request even when the driver
    // refuses. It is a request without a wait, because this code may be running on that very
    // thread.
    const uint32_t dwError = krvm_dwSetParam_i32(m_hCommand, KRV_DRVCMD, static_cast<int32_t>(dwCommand));
    vRequestStop(poGetThread());
    if (dwError != 0) {
        const uint32_t dwResult = dwTakeDriverError(m_hCommand);
        krvm_dwGetErrorInfo(m_hCommand, nullptr, nullptr, nullptr);
        return dwResult;
    }
    return QVXE_ERR_NONE;
}

// Does nothing and reports success unless timestamps are on, a reference clock counter is chosen
// and the time-out is at least 10 ms. Mode 0x201 with 5000 goes on, as 0x01 is set in the low byte
// and 0x200 is in the list; 0x101 or a time-out of 9 returns at once.
uint32_t CKrvmHardware::dwSyncTimestampStart()
{
    const ST_QVXE_TIMESTAMPSET& st = m_stTimestampSet;
    const uint32_t dwCounter = st.dwMode & 0xF00u;
    const uint32_t dwTimeout = st.dwCounter;  // the reference clock time-out, ms
    if ((st.dwMode & 0xFFu) == 0 || (dwCounter != 0x200 && dwCounter != 0x300 && dwCounter != 0x400) ||
        dwTimeout < 10)
        return QVXE_ERR_NONE;
    // The order counts: the time-out is written, the setup is passed to the card, and then the
    // reset waits for the reference clock under that limit. The first refusal skips the rest.
    if (krvm_dwSetParam_i32(m_hCard, KRV_TIMESTAMP_TIMEOUT, static_cast<int32_t>(dwTimeout)) != 0 ||
        krvm_dwSetParam_i32(m_hCard, KRV_DRVCMD, DRVCMD_CARD_WRITESETUP) != 0 ||
        krvm_dwSetParam_i32(m_hCard, KRV_TIMESTAMP_CMD, KRV_TS_RESET_WAITREFCLK) != 0)
        return dwTakeDriverError(m_hCard);
    // Whether both reads succeed decides the result; the date and time are not kept.
    int32_t lDate = 0, lTime = 0;
    if (krvm_dwGetParam_i32(m_hCard, KRV_TIMESTAMP_STARTDATE, &lDate) != 0 ||
        krvm_dwGetParam_i32(m_hCard, KRV_TIMESTAMP_STARTTIME, &lTime) != 0)
        return dwTakeDriverError(m_hCard);
    return QVXE_ERR_NONE;
}

// Passes the byte count to the driver and returns the driver's raw code, not one of the QVXE_ERR
// values. No error text is stored in the card.
uint32_t CKrvmHardware::dwReleaseCardData(uint64_t qwBytes)
{
    const uint32_t dwResult =
        krvm_dwSetParam_i64(m_hCard, KRV_DATA_AVAIL_CARD_LEN, static_cast<int64_t>(qwBytes));
    // Nobody looks at this result: an error left stored in the driver would
    // fail the next command instead.
    if (dwResult != 0)
        krvm_dwGetErrorInfo(m_hCard, nullptr, nullptr, nullptr);
    return dwResult;
}

// ---- handles ----

uint32_t CKrvmHardware::dwOpenCard(bool bOpen)
{
    // An open request on an open card falls through both branches and succeeds, so it can be
    // repeated. A close request on a closed card returns 1.
    if (bOpen && m_hCard == nullptr) {
        char szName[sizeof(m_szDeviceName)];
        // A remote card is opened by its stored device name as it stands, a local one by its
        // index: index 0 gives /dev/krvm0.
        if (m_stHwInfo.dwFlags & QVXE_HWFLAG_REMOTE)
            std::snprintf(szName, sizeof(szName), "%s", m_szDeviceName);
        else
            std::snprintf(szName, sizeof(szName), "/dev/krvm%d", m_lDeviceIndex);
        m_hCard = krvm_hOpen(szName);
        if (m_hCard == nullptr)
            return 1;
        // An index other than -1 means that the card had a module before it was closed, so it is
        // opened again. If that fails the card still opens, and the next step sends commands to
        // the card itself.
        if (m_lSyncIndex != -1)
            bInitSync(static_cast<uint32_t>(m_lSyncIndex));
        // bInitSync has already set m_hCommand when the module opened, and that choice must not be
        // overwritten.
        if (m_hCommand == nullptr)
            m_hCommand = m_hCard;
    } else if (!bOpen) {
        if (m_hCard == nullptr)
            return 1;
        // The transfer thread must not use the handles any more.
        if (QVXEHwThreadBase* poThread = poGetThread())
            poThread->bStopAndWait(kThreadStopWaitMs);
        // m_hCommand is a second name for one of these two handles and is not closed by itself, or
        // a handle would be closed twice.
        krvm_vClose(m_hCard);
        if (m_hSync != nullptr) {
            krvm_vClose(m_hSync);
            // The count is unsigned, so the test keeps it from wrapping below zero.
            if (s_dwSyncHandles > 0)
                --s_dwSyncHandles;
        }
        // The null handles are what a later open tests. m_lSyncIndex is kept, so that open also
        // brings the module back.
        m_hCard = nullptr;
        m_hSync = nullptr;
        m_hCommand = nullptr;
    }
    m_bCardOpen = bOpen;
    return QVXE_ERR_NONE;
}

// Opens the card if needed and reads its information again before it is marked as locked. If
// opening fails, it returns before the information or the lock flag is touched.
uint32_t CKrvmHardware::dwLockCard(uint32_t)
{
    const uint32_t dwResult = dwOpenCard(true);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    dwUpdateHwInfo();
    dwUpdateModeInfo();
    if (m_dwFncType == KRVM_TYPE_AI)
        dwUpdateAIInfo();
    dwUpdateAOInfo();
    dwUpdateDOInfo();
    // Trigger input 0's delay capability.
    const uint32_t dwSer = dwSeries();
    uint32_t& dwFlags = m_stTrigInfo.adwInputFlags[0];
    // For series 3 and 4 in mode 1 the bit 0x20 depends on Kel-Sync: it is cleared while sync is
    // present and not ignored, otherwise set. Series 5 to 10 have it set in whatever mode. In the
    // remaining cases, such as series 3 in mode 16, the flag keeps its value.
    if ((dwSer == 3 || dwSer == 4) && m_stModeSet.dwMode == 1) {
        if ((m_dwKind & KIND_KELSYNC) && !QVXEHwFlags::bGetIgnoreSync())
            dwFlags &= ~0x20u;
        else
            dwFlags |= 0x20u;
    } else if (dwSer >= 5 && dwSer <= 10) {
        dwFlags |= 0x20u;
    }
    m_bLockedHere = true;
    return QVXE_ERR_NONE;
}

// Clears the lock flag before looking at the handle. The null test is needed because
// dwOpenCard(false) returns 1 for a card that is already closed.
uint32_t CKrvmHardware::dwUnlockCard()
{
    m_bLockedHere = false;
    // A card already closed has nothing to give back: unlocking it again
    // (the engine releases every card outside a new lock mask) succeeds.
    if (m_hCard == nullptr) {
        m_bCardOpen = false;
        return QVXE_ERR_NONE;
    }
    return dwOpenCard(false);
}

// ---- Kel-Sync ----

bool CKrvmHardware::bInitSync(uint32_t dwModule)
{
    // Such a card has no module to open: this counts as success and m_hCommand is left as it is.
    if (m_dwKind & KIND_SYNCNOMODULE)
        return true;
    // m_hCommand goes back to the card at once, so a failed open below does not leave it on a
    // closed handle. The count drops too: with one handle open it goes from 1 to 0 and the next
    // name is sync0 again.
    if (m_hSync != nullptr) {
        krvm_vClose(m_hSync);
        m_hSync = nullptr;
        m_hCommand = m_hCard;
        if (s_dwSyncHandles > 0)
            --s_dwSyncHandles;
    }
    // The name is built from the count of handles, not from dwModule, which is merely remembered
    // after a success.
    char szName[32];
    std::snprintf(szName, sizeof(szName), "sync%u", s_dwSyncHandles);
    krvm_drv_handle hSync = krvm_hOpen(szName);
    // Counted also when it fails: the next attempt tries the next module.
    ++s_dwSyncHandles;
    if (hSync == nullptr) {
        // There is no handle to ask after a failed open, so the driver is asked for the error
        // without one.
        dwTakeDriverError(nullptr);
        vLog(false, "KrvmHardware::bInitSync - Open of sync module failed\n");
        return false;
    }
    // From here on the card's start, stop and trigger commands go to the module, while register
    // writes for the card keep using m_hCard.
    m_hSync = hSync;
    m_hCommand = hSync;
    m_lSyncIndex = static_cast<int32_t>(dwModule);
    // Clock information read without the module no longer holds and has to be read again. The
    // released flag set by bReleaseSync is taken back as well.
    m_abInfoValid[QVXE_INFO_CLK] = false;
    m_stHwInfo.dwFlags &= ~HWFLAG_SYNCRELEASED;
    return true;
}

// Closes an open module handle and opens one anew through bInitSync. The remembered index survives
// a failure, because bInitSync changes it after a success only.
bool CKrvmHardware::bReinitSync()
{
    return bInitSync(static_cast<uint32_t>(m_lSyncIndex));
}

// Gives the module up for good, unlike dwOpenCard(false): the index becomes -1, so a later open
// does not bring it back. It also works without an open module and then just resets the sync
// state.
bool CKrvmHardware::bReleaseSync()
{
    if (m_hSync != nullptr) {
        krvm_vClose(m_hSync);
        m_hSync = nullptr;
        if (s_dwSyncHandles > 0)
            --s_dwSyncHandles;
    }
    m_hCommand = m_hCard;
    m_lSyncIndex = -1;
    std::memset(m_adwSyncCardMap, 0, sizeof(m_adwSyncCardMap));
    m_dwKind &= ~KIND_KELSYNC;
    m_stHwInfo.dwFlags |= HWFLAG_SYNCRELEASED;
    // Read from the card after the module is closed, so that the clock modes and the lowest clock
    // are those of the card standing alone.
    m_stClkInfo.dwAvailClockModes = dwReadReg(KRV_AVAILCLOCKMODES);
    m_stClkInfo.dwMinIntClock = dwReadReg(KRV_ZELMAINST_MINADCLOCK);
    m_abInfoValid[QVXE_INFO_CLK] = false;
    return true;
}

// Reads which card sits at each position of the module and returns the number of positions.
// padwCards may be null; otherwise it needs room for QVXE_SYNC_MAX_CARDS entries. The map is
// filled in both cases.
uint32_t CKrvmHardware::dwReadSyncOrder(uint32_t* padwCards)
{
    if (m_hSync == nullptr)
        return 0;
    int32_t lCount = 0;
    krvm_dwGetParam_i32(m_hSync, KRV_SYNC_READ_SYNCCOUNT, &lCount);
    // A negative count becomes 0 and a large one is cut to the array size, so neither the caller's
    // buffer nor the map is overrun. A failed read leaves the initial 0.
    const uint32_t dwCount =
        lCount < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(lCount), QVXE_SYNC_MAX_CARDS);
    for (uint32_t i = 0; i < dwCount; ++i) {
        int32_t lCard = 0;
        krvm_dwGetParam_i32(m_hSync, KRV_SYNC_READ_CARDIDX0 + i, &lCard);
        if (padwCards != nullptr)
            padwCards[i] = static_cast<uint32_t>(lCard);
        // The map goes from card to position bit: if position 2 reports card 5, entry 5 becomes 1
        // << 2 = 4. The range test keeps a strange card number from writing outside the map;
        // entries of cards not reported keep their value.
        if (lCard >= 0 && static_cast<uint32_t>(lCard) < QVXE_SYNC_MAX_CARDS)
            m_adwSyncCardMap[lCard] = 1u << i;
    }
    return dwCount;
}

// Works out which cards of the group run and which gives the clock, checks that this makes a valid
// setup, and writes it to the module as two bit masks. Cards are counted twice: by position among
// the group's members for the first masks, then by position among the open members, which is how
// the module numbers them.
uint32_t CKrvmHardware::dwCmdWriteSetupSync(uint32_t)
{
    struct Member {
        CHWBase* poCard;
        bool bTakesPart;
        bool bClkMaster;
        bool bTrigMaster;
    };
    // The current-generation cards of the list with their part in the run.
    std::vector<Member> voCards;
    const uint32_t dwCount = dwGetDeviceCount();
    // Cards of another generation are dropped here and so take up no position in the masks.
    for (uint32_t n = 0; n < dwCount; ++n) {
        CHWBase* po = poGetDevice(n);
        if (po == nullptr || !bCurrentGeneration(po))
            continue;
        Member o{po, false, false, false};
        o.bTakesPart = po->bGetChannelSummary(&o.bClkMaster, &o.bTrigMaster, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        voCards.push_back(o);
    }
    // Without a device table the card forms a list of one, so the steps below need no special
    // case.
    if (dwCount == 0) {
        Member o{this, false, false, false};
        o.bTakesPart = bGetChannelSummary(&o.bClkMaster, &o.bTrigMaster, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
        voCards.push_back(o);
    }

    // 1. The group of the first card taking part; positions within it.
    const Member* poFirst = nullptr;
    // The pointer into voCards stays valid because nothing is added to the vector after this.
    for (const Member& o : voCards)
        if (o.bTakesPart) {
            poFirst = &o;
            break;
        }
    // If no card takes part, the group falls back to this card's own, and the check of bSelfTakes
    // below then ends the call.
    const uint32_t dwGroup = poFirst != nullptr ? poFirst->poCard->dwGetSyncGroup() : m_dwGroupId;
    uint32_t dwEnable = 0, dwClock = 0, dwTaking = 0;
    bool bClkMaster = false, bTrigMaster = false, bSelfTakes = false;
    uint32_t dwPos = 0;
    // Members that do not take part still use up a position. With three members, where the second
    // is off and the third is clock master, dwEnable is 1 | 4 = 5, dwClock is 4 and dwTaking is 2.
    for (const Member& o : voCards) {
        if (o.poCard->dwGetSyncGroup() != dwGroup)
            continue;
        if (o.bTakesPart) {
            dwEnable |= 1u << (dwPos & 31);
            if (o.bClkMaster)
                dwClock |= 1u << (dwPos & 31);
            bClkMaster |= o.bClkMaster;
            bTrigMaster |= o.bTrigMaster;
            ++dwTaking;
            if (o.poCard == this)
                bSelfTakes = true;
        }
        ++dwPos;
    }
    // 2. Valid group setup.
    const bool bValid = dwGroup == 0 || (bClkMaster && (dwTaking <= 1 || bTrigMaster));
    // 3.
    if (!bSelfTakes) {
        vLog(false, "%s - kelsync carrier not enabled\n", "dwCmdWriteSetupSync");
        return QVXE_ERR_SYNC_CARD_DISABLED;
    }
    // Cards in group 0 need no masters. A real group needs a clock master, and from two running
    // cards on a trigger master too.
    if (!bValid) {
        vLog(false, "KrvmHardware::dwCmdStart - sync setup error\n");
        return QVXE_ERR_SYNC_SETUP;
    }
    // The group has been checked, but without a module there is nothing to write, so the call
    // succeeds.
    if (m_hSync == nullptr)
        return QVXE_ERR_NONE;

    // 4. The module numbers the open cards of the group.
    uint32_t dwModuleEnable = 0, dwModuleClock = 0, dwBit = 0;
    // dwPos walks the same members in the same order as before and finds their bits in the first
    // masks; dwBit moves on for open cards only. With the first and third of three open and
    // running and the second closed, dwEnable 5 becomes a module mask of 3.
    dwPos = 0;
    for (const Member& o : voCards) {
        if (o.poCard->dwGetSyncGroup() != dwGroup)
            continue;
        if (!o.poCard->bIsCardOpen()) {
            ++dwPos;
            continue;
        }
        // An open card that does not take part keeps its module bit at 0 but still uses up the
        // number.
        if (o.bTakesPart) {
            if (dwEnable & (1u << (dwPos & 31)))
                dwModuleEnable |= 1u << (dwBit & 31);
            if (dwClock & (1u << (dwPos & 31)))
                dwModuleClock |= 1u << (dwBit & 31);
        }
        ++dwPos;
        ++dwBit;
    }
    // Both masks have to be in the module before the write-setup command below puts them to use. A
    // refused mask is reported as a setup error of the group and not as a driver error.
    if (krvm_dwSetParam_i32(m_hSync, KRV_SYNC_ENABLEMASK, static_cast<int32_t>(dwModuleEnable)) != 0) {
        dwTakeDriverError(m_hSync);
        krvm_dwGetErrorInfo(m_hSync, nullptr, nullptr, nullptr);
        vLog(false, "%s - sync enable mask invalid\n", "dwCmdWriteSetupSync");
        return QVXE_ERR_SYNC_SETUP;
    }
    if (krvm_dwSetParam_i32(m_hSync, KRV_SYNC_CLKMASK, static_cast<int32_t>(dwModuleClock)) != 0) {
        dwTakeDriverError(m_hSync);
        krvm_dwGetErrorInfo(m_hSync, nullptr, nullptr, nullptr);
        vLog(false, "%s - sync clock mask invalid\n", "dwCmdWriteSetupSync");
        return QVXE_ERR_SYNC_SETUP;
    }
    const uint32_t dwError = krvm_dwSetParam_i32(m_hSync, KRV_DRVCMD, DRVCMD_CARD_WRITESETUP);
    if (dwError == 0)
        return QVXE_ERR_NONE;
    bool bCardText = false;
    if (dwError == KRVERR_LASTERROR) {
        // The module refused for a card: that card's own error tells why.
        for (const Member& o : voCards) {
            // Cards that do not take part, or are of another class, become null and are passed
            // over. The first card with a stored error supplies the text.
            CKrvmHardware* po = o.bTakesPart ? dynamic_cast<CKrvmHardware*>(o.poCard) : nullptr;
            char szText[KRVM_ERRORTEXT_LEN] = {};
            if (po != nullptr && krvm_dwGetErrorInfo(po->m_hCard, nullptr, nullptr, szText) != 0) {
                szText[KRVM_ERRORTEXT_LEN - 1] = '\0';
                dwSetDriverError(szText);
                krvm_dwGetErrorInfo(po->m_hCard, nullptr, nullptr, nullptr);
                bCardText = true;
                break;
            }
        }
    }
    // The module's own text is used when it failed for itself or when no card had an error stored.
    if (!bCardText)
        dwTakeDriverError(m_hSync);
    // The module's error is read away in both cases, or it would still be stored for the next
    // command.
    krvm_dwGetErrorInfo(m_hSync, nullptr, nullptr, nullptr);
    return QVXE_ERR_DRIVER;
}

// ---- direct register access ----

namespace {

// These registers belong to the sync module, so dwSetParam_i32 sends them to m_hSync. A module
// register missing here would go to the card instead.
bool bSyncWriteRegister(uint32_t dwRegister)
{
    return dwRegister == KRV_SYNC_ENABLEMASK || dwRegister == KRV_SYNC_MODE ||
           dwRegister == KRV_SYNC_SYSTEM_TRIGADJUST || dwRegister == KRV_MISCDAC1;
}

// The read list is not the write list: the counts, card indices and cable registers are here for
// reading, while KRV_SYNC_ENABLEMASK is routed to the module for writing only.
bool bSyncReadRegister(uint32_t dwRegister)
{
    return dwRegister == KRV_SYNC_READ_SYNCCOUNT || dwRegister == KRV_SYNC_READ_NUMCONNECTORS ||
           (dwRegister >= KRV_SYNC_READ_CARDIDX0 && dwRegister <= KRV_SYNC_READ_CARDIDX15) ||
           (dwRegister >= KRV_SYNC_READ_CABLECON0 && dwRegister <= KRV_SYNC_READ_CABLECON15) ||
           dwRegister == KRV_SYNC_MODE || dwRegister == KRV_SYNC_SYSTEM_TRIGADJUST ||
           dwRegister == KRV_MISCDAC1;
}

}  // namespace

// Picks the handle by register, and the error text is taken from the same handle. Without an open
// module a sync register is refused before the driver is called, and *pdwRawResult is then left
// untouched.
uint32_t CKrvmHardware::dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRawResult)
{
    if (bSyncWriteRegister(dwRegister)) {
        if (m_hSync == nullptr)
            return QVXE_ERR_SYNC_NOT_AVAILABLE;
        return dwRaw(krvm_dwSetParam_i32(m_hSync, dwRegister, lValue), pdwRawResult) != 0
                   ? dwTakeDriverError(m_hSync)
                   : QVXE_ERR_NONE;
    }
    return dwRaw(krvm_dwSetParam_i32(m_hCard, dwRegister, lValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

// The 64-bit and double forms do not look at the sync lists and go to the card.
uint32_t CKrvmHardware::dwSetParam_i64(uint32_t dwRegister, int64_t llValue, uint32_t* pdwRawResult)
{
    return dwRaw(krvm_dwSetParam_i64(m_hCard, dwRegister, llValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwSetParam_d64(uint32_t dwRegister, double dValue, uint32_t* pdwRawResult)
{
    return dwRaw(krvm_dwSetParam_d64(m_hCard, dwRegister, dValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

// Mirrors dwSetParam_i32 with the read list. *plValue is left to the driver, so after a refusal
// for a missing module it still holds the caller's value.
uint32_t CKrvmHardware::dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRawResult)
{
    if (bSyncReadRegister(dwRegister)) {
        if (m_hSync == nullptr)
            return QVXE_ERR_SYNC_NOT_AVAILABLE;
        return dwRaw(krvm_dwGetParam_i32(m_hSync, dwRegister, plValue), pdwRawResult) != 0
                   ? dwTakeDriverError(m_hSync)
                   : QVXE_ERR_NONE;
    }
    return dwRaw(krvm_dwGetParam_i32(m_hCard, dwRegister, plValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue, uint32_t* pdwRawResult)
{
    return dwRaw(krvm_dwGetParam_i64(m_hCard, dwRegister, pllValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwGetParam_d64(uint32_t dwRegister, double* pdValue, uint32_t* pdwRawResult)
{
    return dwRaw(krvm_dwGetParam_d64(m_hCard, dwRegister, pdValue), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

// The buffer and its length go to the driver unchanged, so qwLength must not exceed what pvBuffer
// can hold.
uint32_t CKrvmHardware::dwGetParam_ptr(uint32_t dwRegister, void* pvBuffer, uint64_t qwLength,
                                       uint32_t* pdwRawResult)
{
    return dwRaw(krvm_dwGetParam_ptr(m_hCard, dwRegister, pvBuffer, qwLength), pdwRawResult) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

// The last argument is ignored and the driver is given 0 in its place. The raw code is not offered
// to the caller, hence the null pointer.
uint32_t CKrvmHardware::dwReadConfig(uint32_t dwArea, uint32_t dwLength, void* pvData, uint32_t)
{
    return dwRaw(krvm_dwReadConfig(m_hCard, dwArea, dwLength, pvData, 0), nullptr) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwWriteConfig(uint32_t dwArea, uint32_t dwLength, void* pvData, uint32_t)
{
    return dwRaw(krvm_dwWriteConfig(m_hCard, dwArea, dwLength, pvData, 0), nullptr) != 0
               ? dwTakeDriverError(m_hCard)
               : QVXE_ERR_NONE;
}

uint32_t CKrvmHardware::dwDefTransfer(uint32_t, uint32_t, uint32_t, void* pvBuffer, uint64_t, uint64_t)
{
    // The driver's log buffer: defined without a card.
    if (krvm_dwDefTransfer_i64(nullptr, KRVM_BUF_LOG, KRVM_DIR_PCTOCARD, 0, pvBuffer, 0, 0) != 0)
        return dwTakeDriverError(m_hCard);
    return QVXE_ERR_NONE;
}
