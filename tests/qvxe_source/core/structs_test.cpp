// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_setup_rules.h"
#include "qvxe_sid.h"
#include "qvxe_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace {

// Checks three pieces of shared logic: merging per-card status records into one, checking and
// running command words, and the sizes of the records that cross the call interface. The merge
// tests build one record per card with a common helper, pass the array to vMergeStatus and compare
// the record it writes. The command tests hand dwRunCommandSteps a word and a callback that notes
// the bits it is given, so both the order of the steps and the bits left over can be checked. No
// state passes from one test to another.
ST_QVXE_STATUS stCard(uint32_t dwStatus, uint32_t dwBytesH = 0, uint32_t dwBytesL = 0,
                      uint32_t dwFill1 = 0, uint32_t dwFill2 = 0)
{
    ST_QVXE_STATUS st;
    // Also clears the per-card fill arrays, which no line below sets, so no indeterminate value
    // enters the merge.
    memset(&st, 0, sizeof(st));
    st.dwStatus = dwStatus;
    st.dwBytesH = dwBytesH;
    st.dwBytesL = dwBytesL;
    st.adwCardWord[0] = 0xAAAA; // card words never reach the merged record
    st.adwCardWord[1] = 0xBBBB;
    st.dwFill1 = dwFill1;
    st.dwFill2 = dwFill2;
    return st;
}

struct SMergeCase {
    std::vector<uint32_t> adwCards; // status of each card in device order
    uint32_t dwExpected;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter when a
// case fails. The row {{8, 128}, 8} prints as "cards 8 128 -> 8".
void PrintTo(const SMergeCase& o, std::ostream* pOut)
{
    *pOut << "cards";
    for (uint32_t dw : o.adwCards)
        *pOut << " " << dw;
    *pOut << " -> " << o.dwExpected;
}

class StatusMerge : public ::testing::TestWithParam<SMergeCase> {};

TEST_P(StatusMerge, StatusValue)
{
    // For the row without cards this vector stays empty, so data() may be null and the count is 0.
    // The merge must then still write a status, 128.
    std::vector<ST_QVXE_STATUS> astCards;
    for (uint32_t dw : GetParam().adwCards)
        astCards.push_back(stCard(dw));
    // Left unset on purpose of the check below: the expected status can only come from a merge
    // that writes the field itself.
    ST_QVXE_STATUS stMerged;
    vMergeStatus(astCards.data(), astCards.size(), &stMerged);
    EXPECT_EQ(stMerged.dwStatus, GetParam().dwExpected);
}

// Read together the rows give a ranking: 64 beats 1024, which beats 256, then 512, then 4096.
// Below these the smaller value wins, so {4, 8, 16} gives 4 and {2048, 128} gives 128. Several
// pairs stand in both orders because the result must not depend on which card comes first.
INSTANTIATE_TEST_SUITE_P(
    Rules, StatusMerge,
    ::testing::Values(SMergeCase{{}, 128},            // no card taking part: finished
                      SMergeCase{{8, 128}, 8},        // smaller value
                      SMergeCase{{128, 8}, 8},
                      SMergeCase{{128, 512}, 512},    // driver error wins over any state
                      SMergeCase{{1, 512}, 512},
                      SMergeCase{{1024, 64}, 64},     // overrun wins over all
                      SMergeCase{{64, 1024, 256}, 64}, // and stays
                      SMergeCase{{512, 256}, 256},    // disk full before driver error
                      SMergeCase{{256, 1024}, 1024},  // overrun without data before both
                      SMergeCase{{4096, 128}, 4096},  // a failed card fails the run
                      SMergeCase{{128, 4096}, 4096},
                      SMergeCase{{512, 4096}, 512},   // after driver error
                      SMergeCase{{4096, 256}, 256},
                      SMergeCase{{2048, 128}, 128},   // an abort yields to finished
                      SMergeCase{{4, 8, 16}, 4},
                      SMergeCase{{32, 1, 128}, 1}));

TEST(StatusMergeRecord, CountsFillsAndCardList)
{
    // The first count is 0x00000000FFFFFFFF and the second 0x0000000100000000, larger by just one.
    // Comparing low words alone would pick the first card, and taking the maximum of each word
    // separately would give 0x1FFFFFFFF, which no card reported.
    std::vector<ST_QVXE_STATUS> astCards = {
        stCard(8, 0, 0xFFFFFFFF, 10, 300),
        stCard(8, 1, 0, 40, 20), // largest count by its upper word
        stCard(16, 0, 5, 30, 100),
    };
    ST_QVXE_STATUS stMerged;
    // Fills the output with a pattern, so a field the merge leaves alone reads 0x55555555 and
    // fails the checks for zero below.
    memset(&stMerged, 0x55, sizeof(stMerged));
    vMergeStatus(astCards.data(), astCards.size(), &stMerged);

    EXPECT_EQ(stMerged.dwStatus, 8u);
    EXPECT_EQ(stMerged.dwBytesH, 1u);
    EXPECT_EQ(stMerged.dwBytesL, 0u);
    EXPECT_EQ(stMerged.adwCardWord[0], 0u);
    EXPECT_EQ(stMerged.adwCardWord[1], 0u);
    // The two summary fills are separate maxima and may come from different cards: 40 is from the
    // second card, 300 from the first.
    EXPECT_EQ(stMerged.dwFill1, 40u);
    EXPECT_EQ(stMerged.dwFill2, 300u);
    const uint32_t adwFill1[] = {10, 40, 30};
    const uint32_t adwFill2[] = {300, 20, 100};
    // The lists keep the device order, and entries past the third card must be zeroed rather than
    // left as they were.
    for (uint32_t k = 0; k < QVXE_STATUS_CARDS; ++k) {
        EXPECT_EQ(stMerged.adwFill1[k], k < 3 ? adwFill1[k] : 0u) << "card " << k;
        EXPECT_EQ(stMerged.adwFill2[k], k < 3 ? adwFill2[k] : 0u) << "card " << k;
    }
}

TEST(StatusMergeRecord, CardsBeyondTheListStillCount)
{
    std::vector<ST_QVXE_STATUS> astCards;
    // Fills the per-card list exactly, with fills 1, 2, 3 and so on, so that each entry names its
    // card.
    for (uint32_t k = 0; k < QVXE_STATUS_CARDS; ++k)
        astCards.push_back(stCard(8, 0, 100, k + 1, 0));
    // This card is the largest in count and fill and has the status that ranks highest, so each of
    // the three summary checks fails if the merge stops at the end of the list.
    astCards.push_back(stCard(64, 0, 200, 99, 0)); // the 17th card overran
    ST_QVXE_STATUS stMerged;
    vMergeStatus(astCards.data(), astCards.size(), &stMerged);
    EXPECT_EQ(stMerged.dwStatus, 64u);
    EXPECT_EQ(stMerged.dwBytesL, 200u);
    EXPECT_EQ(stMerged.dwFill1, 99u);
    // The fill of 99 must show up in the summary only; the list still holds k + 1 in each place,
    // so the extra card neither replaced an entry nor was written past the end.
    for (uint32_t k = 0; k < QVXE_STATUS_CARDS; ++k)
        EXPECT_EQ(stMerged.adwFill1[k], k + 1) << "card " << k;
}

TEST(CommandWord, Check)
{
    // The reset command is left out of this set, so the second check shows that one unavailable
    // bit refuses the whole word even though the start bit beside it is allowed.
    const uint32_t dwAvail = QVXE_CMD_START | QVXE_CMD_STOP | QVXE_CMD_ENABLETRIG;
    EXPECT_EQ(dwCheckCommandWord(0, dwAvail), 0x20001u) << "an empty word";
    EXPECT_EQ(dwCheckCommandWord(QVXE_CMD_START | QVXE_CMD_RESET, dwAvail), 0x20001u);
    EXPECT_EQ(dwCheckCommandWord(0x21, dwAvail), 0u) << "start with the trigger enabled";
    EXPECT_EQ(dwCheckCommandWord(QVXE_CMD_STOP, dwAvail), 0u);
}

// Every step bit set: the steps come in the fixed order, not in bit order,
// stop and abort together, and the word ends empty.
TEST(CommandWord, RunsInFixedOrder)
{
    // Sixteen bits are set in the word but only fifteen calls are expected, because 0x6 arrives as
    // one call with two bits. Note 0x8 ahead of 0x1, and 0x10000 between 0x80 and 0x100: moving a
    // step changes this list.
    const std::vector<uint32_t> adwExpected = {0x8,  0x20000, 0x40000, 0x80000, 0x100000,
                                               0x1,  0x6,     0x10,    0x20,    0x40,
                                               0x80, 0x10000, 0x100,   0x200,   0x200000};
    uint32_t dwCmd = 0x3F03FF;
    std::vector<uint32_t> adwSeen;
    // A callback result of 0 lets the run go on to the next step; the run as a whole then returns
    // 0 too.
    EXPECT_EQ(dwRunCommandSteps(&dwCmd, [&](uint32_t dwBits) {
                  adwSeen.push_back(dwBits);
                  return 0u;
              }),
              0u);
    EXPECT_EQ(adwSeen, adwExpected);
    EXPECT_EQ(dwCmd, 0u);

    // 0x21 starts first, then enables the trigger; abort alone is its step.
    for (const auto& oCase : std::vector<std::pair<uint32_t, std::vector<uint32_t>>>{
             {0x21, {0x1, 0x20}}, {0x4 | 0x8, {0x8, 0x4}}, {0x10080, {0x80, 0x10000}}}) {
        dwCmd = oCase.first;
        // The callback only appends, so without this the steps of the previous word would still be
        // in the list that is compared.
        adwSeen.clear();
        dwRunCommandSteps(&dwCmd, [&](uint32_t dwBits) {
            adwSeen.push_back(dwBits);
            return 0u;
        });
        EXPECT_EQ(adwSeen, oCase.second) << "word 0x" << std::hex << oCase.first;
    }
}

TEST(CommandWord, FirstFailureEndsTheRunAndLeavesTheRest)
{
    // Bit 0x400 belongs to no step: never run, never cleared.
    uint32_t dwCmd = QVXE_CMD_START | QVXE_CMD_SETUP | QVXE_CMD_RESETTIMESTAMP | 0x400;
    std::vector<uint32_t> adwSeen;
    const uint32_t dwResult = dwRunCommandSteps(&dwCmd, [&](uint32_t dwBits) {
        adwSeen.push_back(dwBits);
        // Only the setup step fails. Its code must come back unchanged as the result of the run.
        return dwBits == QVXE_CMD_SETUP ? 0x1000Au : 0u;
    });
    EXPECT_EQ(dwResult, 0x1000Au);
    EXPECT_EQ(adwSeen, (std::vector<uint32_t>{QVXE_CMD_START, QVXE_CMD_SETUP}));
    // The bit of the failed step is cleared like that of the step that succeeded; only the step
    // not yet reached and the unknown bit remain. A caller that runs the same word again would
    // therefore not repeat the setup.
    EXPECT_EQ(dwCmd, QVXE_CMD_RESETTIMESTAMP | 0x400);
}

// The engine validates each call's buffer size against the id table; the
// records defined here must be exactly what that table accepts.
TEST(StructSizes, MatchTheCallTable)
{
    // One row of the comparison. The call kind is part of the key because the same id can have a
    // different size for each kind: the calibration command is set with its full record but read
    // back as ST_QVXE_CMDSET.
    struct SSize {
        uint32_t dwId;
        QVXESidCall eCall;
        size_t lSize;
    };
    const SSize aCases[] = {
        {QVXE_SID_HWINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_HWINFO)},
        {QVXE_SID_STATUS, QVXESidCall::GetInfo, sizeof(ST_QVXE_STATUS)},
        {QVXE_SID_MODEINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_MODEINFO)},
        {QVXE_SID_LINKARINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_LINKARINFO)},
        {QVXE_SID_CALIBRATIONINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_CALIBRATIONINFO)},
        {QVXE_SID_CLKINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_CLKINFO)},
        {QVXE_SID_TRIGINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_TRIGINFO)},
        {QVXE_SID_TIMESTAMPINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_TIMESTAMPINFO)},
        {QVXE_SID_PULSEGENINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_PULSEGENINFO)},
        {QVXE_SID_MEMINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_MEMINFO)},
        {QVXE_SID_AIINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_AIINFO)},
        {QVXE_SID_AOINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_AOINFO)},
        {QVXE_SID_DIINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_DIINFO)},
        {QVXE_SID_DOINFO, QVXESidCall::GetInfo, sizeof(ST_QVXE_DOINFO)},
        {QVXE_SID_MODESET, QVXESidCall::Setup, sizeof(ST_QVXE_MODESET)},
        {QVXE_SID_CMDSET, QVXESidCall::Setup, sizeof(ST_QVXE_CMDSET)},
        {QVXE_SID_CALIBRATIONCMDSET, QVXESidCall::Setup, sizeof(ST_QVXE_CALIBRATIONCMDSET)},
        {QVXE_SID_CHMASKSET, QVXESidCall::Setup, sizeof(ST_QVXE_CHMASKSET)},
        {QVXE_SID_CLKSET, QVXESidCall::Setup, sizeof(ST_QVXE_CLKSET)},
        {QVXE_SID_TRIGSET, QVXESidCall::Setup, sizeof(ST_QVXE_TRIGSET)},
        {QVXE_SID_TIMESTAMPSET, QVXESidCall::Setup, sizeof(ST_QVXE_TIMESTAMPSET)},
        {QVXE_SID_PULSEGENSET, QVXESidCall::Setup, sizeof(ST_QVXE_PULSEGENSET)},
        {QVXE_SID_PULSEGENMASK, QVXESidCall::Setup, sizeof(ST_QVXE_PULSEGENMASK)},
        {QVXE_SID_MEMSET, QVXESidCall::Setup, sizeof(ST_QVXE_MEMSET)},
        {QVXE_SID_AISET, QVXESidCall::Setup, sizeof(ST_QVXE_AISET)},
        {QVXE_SID_AOSET, QVXESidCall::Setup, sizeof(ST_QVXE_AOSET)},
        {QVXE_SID_DISET, QVXESidCall::Setup, sizeof(ST_QVXE_DISET)},
        {QVXE_SID_DOSET, QVXESidCall::Setup, sizeof(ST_QVXE_DOSET)},
        // Read back: the calibration command only as far as the command word.
        {QVXE_SID_CALIBRATIONCMDSET, QVXESidCall::GetCurrentSetup, sizeof(ST_QVXE_CMDSET)},
    };
    // Uses EXPECT, so one run reports each id whose size differs, by name.
    for (const SSize& o : aCases)
        EXPECT_EQ(dwGetStructSize(o.dwId, o.eCall), o.lSize) << pszGetStructIdName(o.dwId);
}

} // namespace
