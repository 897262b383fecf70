// SPDX-License-Identifier: GPL-3.0-or-later
// Rules shared by the engine and the card classes for the hardware-call
// records: the check and the fixed run order of the command word, and the
// merge of the run status over the cards of a group. Pure functions over
// their arguments: any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "qvxe_structs.h"

// The steps of a command word in the order the card runs them. Each entry
// is the set of bits one step handles; stop and abort form one step.
inline constexpr uint32_t g_adwCommandOrder[] = {
    QVXE_CMD_RESET,
    QVXE_CMD_CLOSECARD,
    QVXE_CMD_OPENCARD,
    QVXE_CMD_SYNCRELEASE,
    QVXE_CMD_SYNCINIT,
    QVXE_CMD_START,
    QVXE_CMD_STOP | QVXE_CMD_ABORT,
    QVXE_CMD_FORCETRIGGER,
    QVXE_CMD_ENABLETRIG,
    QVXE_CMD_DISABLETRIG,
    QVXE_CMD_SETUP,
    QVXE_CMD_RESETTIMESTAMP,
    QVXE_CMD_WAITREADY,
    QVXE_CMD_CARDRESET,
    QVXE_CMD_FORCEPULSEGEN,
};

// 0 when dwCmd is not empty and every set bit is among dwAvailCommands
// (ST_QVXE_MODEINFO::dwAvailCommands of the master card); else 0x20001.
uint32_t dwCheckCommandWord(uint32_t dwCmd, uint32_t dwAvailCommands);

// Runs the set bits of *pdwCmd step by step in g_adwCommandOrder order:
// fnStep gets the bits of the current step that are set (for the stop and
// abort step one or both) and returns a result code; a step whose result
// the card ignores returns 0. After each step its bits are cleared in
// *pdwCmd, so the word then holds what was not run. The first non-zero
// result ends the run and is returned; 0 when every step ran. Bits that no
// step handles are left alone. Runs on the caller's thread; fnStep is
// called synchronously.
uint32_t dwRunCommandSteps(uint32_t* pdwCmd, const std::function<uint32_t(uint32_t)>& fnStep);

// The status value of two cards merged: once 64 (overrun) always 64; else
// 1024, 256, 512 and 4096 win in that order when either side has them; else
// the smaller value (so 2048, aborted, yields to any running or finished
// card).
uint32_t dwMergeStatusValue(uint32_t dwMerged, uint32_t dwCard);

// Merges the status records of the cards taking part in a run, in device
// order, into *pstMerged: zeroed first, dwStatus starting at 128
// (finished) and merged with dwMergeStatusValue; the byte count of the card
// with the largest 64-bit count; the largest dwFill1 and dwFill2; each
// card's dwFill1/dwFill2 in adwFill1/adwFill2 in order (the first
// QVXE_STATUS_CARDS cards). No cards give status 128 and all counts 0.
void vMergeStatus(const ST_QVXE_STATUS* pastCards, size_t lCards, ST_QVXE_STATUS* pstMerged);
