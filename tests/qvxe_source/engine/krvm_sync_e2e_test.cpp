// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of a synchronisation group end to end, through the flat call interface
// only: three demo digitizers behind the carrier's simulated sync module are
// scanned into one group, locked together, set up, bound to one native file
// and started through the module; the merged status is polled until the run
// has ended, and the file is read back.
//
// Oracles: every card's channels in the file are compared sample by sample
// with the demo signal of krvm_sim.h from sample 0, which the simulated cards
// count from the moment the trigger is enabled, so one card that started
// late or early shows as a shifted signal; the simulated cards' own counts of
// recorded samples tell which cards ran.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../wait_until.h"
#include "krvm_flat_fixture.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"

namespace {

using namespace krvmflat;

// Card 0 carries the module (feature 0x20) and cards 1 and 2 share its demo
// group: 0x074440 (4 channels) twice, then 0x074420 (2 channels), all 16 bit
// with 4 MB of memory.
const char* const kGroupCards =
    "[Demo Card # 01]\nType = 476224\nMemory = 4\nFeatures = 43\nDemoSyncGroup = 1\n"
    "[Demo Card # 02]\nType = 476224\nMemory = 4\nFeatures = 11\nDemoSyncGroup = 1\n"
    "[Demo Card # 03]\nType = 476192\nMemory = 4\nFeatures = 11\nDemoSyncGroup = 1\n";
constexpr uint32_t kCards = 3;
// Result codes as a program sees them: a driver error (its text from the
// engine), and a sync module register asked of a card without a module.
constexpr uint32_t kErrDriver = 0x1000A;
constexpr uint32_t kErrNoSyncModule = 0x10010;
constexpr uint64_t kRate = 10000000;

// The merge of two card states into the engine's run state.
uint32_t dwMerge(uint32_t dwMerged, uint32_t dwCard)
{
    if (dwMerged == QVXE_STATUS_OVERRUN || dwCard == QVXE_STATUS_OVERRUN)
        return QVXE_STATUS_OVERRUN;
    for (uint32_t dw : {QVXE_STATUS_OVERRUNNODATA, QVXE_STATUS_DISKFULL, QVXE_STATUS_DRIVERERROR})
        if (dwMerged == dw || dwCard == dw)
            return dw;
    return std::min(dwMerged, dwCard);
}

class KrvmSyncEndToEnd : public KrvmFlatFixture {
protected:
    void SetUp() override { vStartEngine("krvm_sync_e2e_", kGroupCards, kCards); }

    // Locks the whole group; the carrier becomes the master that takes the
    // commands.
    void vLockGroup() { ASSERT_EQ(dwLockMask((1u << kCards) - 1), 0u); }

    // The setups of every card: the same mode, rate and memory, and
    // vdwChannels[d] channels on device d (0: the card does not take part).
    void vSetupGroup(uint32_t dwMode, uint64_t qwMem, uint64_t qwSegment, uint64_t qwLoops,
                     const std::vector<uint32_t>& vdwChannels)
    {
        for (uint32_t d = 0; d < kCards; ++d) {
            SCOPED_TRACE("device " + std::to_string(d));
            ASSERT_NO_FATAL_FAILURE(vSetup(dwMode, kRate, vdwChannels[d], qwMem, qwSegment, qwLoops, false, d));
        }
    }

    // What the file holds for the cards that take part, in device order.
    static std::vector<ExpectedChannel> voExpected(const std::vector<uint32_t>& vdwChannels,
                                                   const std::vector<uint64_t>& vqwLen)
    {
        std::vector<ExpectedChannel> vo;
        for (uint32_t d = 0; d < vdwChannels.size(); ++d)
            for (uint32_t c = 0; c < vdwChannels[d]; ++c)
                vo.push_back({c, vqwLen[d]});
        return vo;
    }

    // The merged status, checked against the statuses of the cards that
    // take part (read while they do not change).
    uint32_t dwMergedStatus(const std::vector<uint32_t>& vdwChannels)
    {
        uint32_t dwWant = QVXE_STATUS_FINISHED;
        std::string sCards;
        for (uint32_t d = 0; d < kCards; ++d) {
            if (vdwChannels[d] == 0)
                continue;
            ST_QVXE_STATUS oCard{};
            EXPECT_EQ(QVXHW_GetInfo(m_h, d, QVXE_SID_STATUS, 0, &oCard, sizeof(oCard)), 0u);
            dwWant = dwMerge(dwWant, oCard.dwStatus);
            sCards += " " + std::to_string(oCard.dwStatus);
        }
        ST_QVXE_STATUS oAll{};
        EXPECT_EQ(QVXHW_GetInfo(m_h, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &oAll, sizeof(oAll)), 0u);
        EXPECT_EQ(oAll.dwStatus, dwWant) << "cards:" << sCards;
        return oAll.dwStatus;
    }

    // Whether every card's simulated counterpart has ended its run.
    void vExpectCardsReady()
    {
        for (uint32_t d = 0; d < kCards; ++d)
            EXPECT_NE(llSimRegister(d, KRV_STATUS) & DRVSTAT_CARD_READY, 0) << "device " << d;
    }

    // Samples each card's simulated counterpart recorded in the last run.
    std::vector<int64_t> vllRecorded()
    {
        std::vector<int64_t> vll;
        for (uint32_t d = 0; d < kCards; ++d)
            vll.push_back(llSimRegister(d, kSimRecordedFrames));
        return vll;
    }

    // Lengths of the analog channels of a native file, in file order.
    std::vector<uint64_t> vqwChannelLengths(const std::string& sPath)
    {
        const std::wstring wsPath(sPath.begin(), sPath.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = wsPath.c_str();
        QVXE_FILE_HANDLE hRead = nullptr;
        std::vector<uint64_t> vqw;
        EXPECT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &hRead), 0u);
        if (hRead == nullptr)
            return vqw;
        ST_QVXE_FILEINFO oInfo;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_h, hRead, 0, &oInfo), 0u);
        for (uint32_t c = 0; c < oInfo.NumAChannels; ++c) {
            ST_QVXE_CHINFO oRec;
            EXPECT_EQ(QVXFile_dwGetChannelInfo(m_h, hRead, c, 0, 0, &oRec), 0u);
            vqw.push_back(uint64_t(oRec.LenH) << 32 | oRec.LenL);
        }
        EXPECT_EQ(QVXFile_dwCloseFile(m_h, hRead), 0u);
        return vqw;
    }
};

}  // namespace

// The scan puts the carrier and the cards on its module's connectors into one
// group; locking them together makes the carrier the master.
TEST_F(KrvmSyncEndToEnd, ScanGroupsTheCardsOfTheModule)
{
    for (uint32_t d = 0; d < kCards; ++d) {
        ST_QVXE_HWINFO oHw{};
        ASSERT_EQ(QVXHW_GetInfo(m_h, d, QVXE_SID_HWINFO, 0, &oHw, sizeof(oHw)), 0u);
        EXPECT_EQ((oHw.dwFlags & QVXE_HWFLAG_SYNC) != 0, d == 0) << "device " << d;
    }
    ASSERT_NO_FATAL_FAILURE(vLockGroup());
    // The group's mode setup as the scan left it: the carrier is clock and
    // trigger master.
    const ST_QVXE_MODESET oMode = oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET);
    EXPECT_EQ(oMode.dwClkMaster, 1u);
    EXPECT_EQ(oMode.adwTrigMasterMask[0], 1u);
    // The module is the carrier's: its registers answer on the carrier only.
    uint32_t adwCarrier[QVXE_DEVICE_MASK_WORDS] = {1};
    int32_t lCount = 0;
    ASSERT_EQ(QVXHW_dwGetParam_i32(m_h, adwCarrier, KRV_SYNC_READ_SYNCCOUNT, &lCount, nullptr), 0u);
    EXPECT_EQ(lCount, 3);
    uint32_t adwMember[QVXE_DEVICE_MASK_WORDS] = {2};
    EXPECT_EQ(QVXHW_dwGetParam_i32(m_h, adwMember, KRV_SYNC_READ_SYNCCOUNT, &lCount, nullptr),
              kErrNoSyncModule);
}

// A group recording into one native file: each card's channels hold its
// demo signal from sample 0, so all cards started on the same trigger.
struct GroupCase {
    const char* pszName;
    uint32_t dwMode;
    uint64_t qwMem;
    uint64_t qwSegment;
    uint64_t qwLoops;
    std::vector<uint32_t> vdwChannels;  // per device; 0: not taking part
    bool bEnableAtStart;  // else started with the trigger off, enabled afterwards
};

void PrintTo(const GroupCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmSyncGroupRun : public KrvmSyncEndToEnd, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(KrvmSyncGroupRun, EveryCardsDataArrivesInTheFile)
{
    const GroupCase& ro = GetParam();
    ASSERT_NO_FATAL_FAILURE(vLockGroup());
    ASSERT_NO_FATAL_FAILURE(vSetupGroup(ro.dwMode, ro.qwMem, ro.qwSegment, ro.qwLoops, ro.vdwChannels));
    const std::string sPath = sNativePath("group");
    ASSERT_NO_FATAL_FAILURE(vOpenNative(sPath));
    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);

    uint32_t dwStatus = 0;
    if (ro.bEnableAtStart) {
        dwStatus = dwRun(QVXE_DEVICE_ALL);
    } else {
        // Armed with the trigger off, no card records; the group waits for
        // the trigger as one.
        ASSERT_EQ(dwCommand(QVXE_CMD_START), 0u);
        const uint32_t dwArmed = dwMergedStatus(ro.vdwChannels);
        EXPECT_TRUE(dwArmed == QVXE_STATUS_PRETRIGGER || dwArmed == QVXE_STATUS_WAITTRIGGER) << dwArmed;
        EXPECT_EQ(vllRecorded(), std::vector<int64_t>(kCards, 0));
        ASSERT_EQ(dwCommand(QVXE_CMD_ENABLETRIG), 0u);
        dwStatus = dwPollEnd(QVXE_DEVICE_ALL);
    }
    EXPECT_EQ(dwStatus, QVXE_STATUS_FINISHED);
    EXPECT_EQ(dwMergedStatus(ro.vdwChannels), QVXE_STATUS_FINISHED);
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, m_hFile), 0u);
    m_hFile = nullptr;

    const uint64_t qwLen = ro.dwMode == KRV_REC_STD_SINGLE ? ro.qwMem : ro.qwSegment * ro.qwLoops;
    std::vector<uint64_t> vqwLen;
    std::vector<int64_t> vllWant;
    for (uint32_t dw : ro.vdwChannels) {
        vqwLen.push_back(dw ? qwLen : 0);
        vllWant.push_back(dw ? static_cast<int64_t>(qwLen) : 0);
    }
    EXPECT_EQ(vllRecorded(), vllWant) << "a card outside the run must not be started";
    EXPECT_EQ(sReadBack(sPath, voExpected(ro.vdwChannels, vqwLen), kRate), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KrvmSyncGroupRun,
    ::testing::Values(
        // The card memories, read after the run.
        GroupCase{"Standard", KRV_REC_STD_SINGLE, 65536, 4096, 0, {2, 4, 1}, true},
        // Streamed through the buffers while the cards record: several card
        // memories each.
        GroupCase{"Streaming", KRV_REC_FIFO_SINGLE, 8192, 8192, 320, {2, 2, 2}, true},
        // Started with the trigger disabled: nothing is recorded until the
        // trigger is enabled for the whole group.
        GroupCase{"TriggerEnabledAfterStart", KRV_REC_FIFO_SINGLE, 8192, 8192, 16, {1, 2, 2}, false},
        // A card of the group without channels stays out of the run.
        GroupCase{"MemberLeftOut", KRV_REC_FIFO_SINGLE, 8192, 8192, 16, {2, 0, 2}, true}),
    [](const ::testing::TestParamInfo<GroupCase>& ro) { return std::string(ro.param.pszName); });

// A stop of an endless group run returns and ends the run of every card; what
// was recorded up to the stop reaches the file whole.
TEST_F(KrvmSyncEndToEnd, StopEndsAnEndlessGroupRun)
{
    const std::vector<uint32_t> vdwChannels = {2, 1, 2};
    ASSERT_NO_FATAL_FAILURE(vLockGroup());
    ASSERT_NO_FATAL_FAILURE(vSetupGroup(KRV_REC_FIFO_SINGLE, 8192, 8192, 0, vdwChannels));
    const std::string sPath = sNativePath("stopped");
    ASSERT_NO_FATAL_FAILURE(vOpenNative(sPath));
    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
    ASSERT_EQ(dwCommand(QVXE_CMD_START | QVXE_CMD_ENABLETRIG), 0u);

    // Running: every card has recorded more than a buffer's worth (bounded).
    std::vector<int64_t> vll;
    qvxWaitUntil(
        [&] {
            vll = vllRecorded();
            return *std::min_element(vll.begin(), vll.end()) > 65536;
        },
        std::chrono::seconds(60));
    ASSERT_GT(*std::min_element(vll.begin(), vll.end()), 65536);
    ST_QVXE_STATUS oAll{};
    ASSERT_EQ(QVXHW_GetInfo(m_h, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &oAll, sizeof(oAll)), 0u);
    EXPECT_EQ(oAll.dwStatus & kRunEndBits, 0u) << oAll.dwStatus;

    ASSERT_EQ(dwCommand(QVXE_CMD_STOP), 0u);
    EXPECT_EQ(dwPollEnd(QVXE_DEVICE_ALL), QVXE_STATUS_FINISHED);
    EXPECT_EQ(dwMergedStatus(vdwChannels), QVXE_STATUS_FINISHED);
    vExpectCardsReady();
    const std::vector<int64_t> vllStopped = vllRecorded();
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, m_hFile), 0u);
    m_hFile = nullptr;

    // Each card's channels are equally long, and nothing past what the card
    // recorded.
    const std::vector<uint64_t> vqwFile = vqwChannelLengths(sPath);
    ASSERT_EQ(vqwFile.size(), 5u);
    const std::vector<uint64_t> vqwLen = {vqwFile[0], vqwFile[2], vqwFile[3]};
    EXPECT_EQ(vqwFile[1], vqwFile[0]);
    EXPECT_EQ(vqwFile[4], vqwFile[3]);
    for (uint32_t d = 0; d < kCards; ++d) {
        EXPECT_GT(vqwLen[d], 0u) << "device " << d;
        EXPECT_LE(vqwLen[d], static_cast<uint64_t>(vllStopped[d])) << "device " << d;
    }
    EXPECT_EQ(sReadBack(sPath, voExpected(vdwChannels, vqwLen), kRate), "");
}

// A driver error on one card ends the run of the whole group, the merged
// status reports the error, and no card is left running: the group's next
// run works.
TEST_F(KrvmSyncEndToEnd, DriverErrorOfOneCardEndsTheGroupRun)
{
    // Card 1's first data wait fails with a refused value.
    QVXEng_Stop(m_h);
    m_h = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        vStartEngine("krvm_sync_e2e_", kGroupCards, kCards, {{"QVX_KRVM_SIM_WAIT_ERROR", "1:257:100:0"}}));
    const std::vector<uint32_t> vdwChannels = {2, 2, 2};
    ASSERT_NO_FATAL_FAILURE(vLockGroup());
    ASSERT_NO_FATAL_FAILURE(vSetupGroup(KRV_REC_FIFO_SINGLE, 8192, 8192, 0, vdwChannels));
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    ASSERT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile), 0u);
    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);

    EXPECT_EQ(dwRun(QVXE_DEVICE_ALL), QVXE_STATUS_DRIVERERROR);
    // The error decides the merged status at once; the other cards end
    // their runs too (they hand over what they hold first).
    for (uint32_t d = 0; d < kCards; ++d)
        EXPECT_NE(dwPollEnd(d) & kRunEndBits, 0u) << "device " << d;
    EXPECT_EQ(dwMergedStatus(vdwChannels), QVXE_STATUS_DRIVERERROR);
    vExpectCardsReady();
    char szText[256] = {};
    QVXEng_GetErrorText(m_h, kErrDriver, szText, sizeof(szText));
    EXPECT_NE(std::string(szText).find("value not allowed"), std::string::npos) << szText;
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, m_hFile), 0u);
    m_hFile = nullptr;

    // The simulated error came once; the next run of the group is whole.
    ASSERT_NO_FATAL_FAILURE(vSetupGroup(KRV_REC_FIFO_SINGLE, 8192, 8192, 16, vdwChannels));
    const std::string sPath = sNativePath("after_error");
    ASSERT_NO_FATAL_FAILURE(vOpenNative(sPath));
    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 1), 0u);
    EXPECT_EQ(dwRun(QVXE_DEVICE_ALL), QVXE_STATUS_FINISHED);
    EXPECT_EQ(QVXFile_dwCloseFile(m_h, m_hFile), 0u);
    m_hFile = nullptr;
    EXPECT_EQ(sReadBack(sPath, voExpected(vdwChannels, {8192 * 16, 8192 * 16, 8192 * 16}), kRate), "");
}

// A generator carrying the module and a digital card in its group, as the
// start manager hands them to the program: the write-setup command, which
// the engine gives to one card, writes what changed on every card of the
// group that takes part.
class KrvmSyncOutputGroup : public KrvmFlatFixture {
protected:
    void SetUp() override
    {
        vStartEngine("krvm_sync_outputs_",
                     "[Demo Card # 01]\nType = 484897\nMemory = 4\nFeatures = 43\nDemoSyncGroup = 1\n"
                     "[Demo Card # 02]\nType = 488720\nMemory = 4\nFeatures = 11\nDemoSyncGroup = 1\n",
                     2);
    }
};

TEST_F(KrvmSyncOutputGroup, WriteSetupReachesEveryCardOfTheGroup)
{
    ASSERT_EQ(dwLockMask(0x3), 0u);
    ST_QVXE_CHMASKSET oOutputs{};
    oOutputs.adwAOMask[0] = 0x3;
    ASSERT_EQ(dwSetup(QVXE_SID_CHMASKSET, oOutputs, 0), 0u);
    ST_QVXE_CHMASKSET oLines{};
    oLines.adwDOMask[0] = 0xFFFF;
    ASSERT_EQ(dwSetup(QVXE_SID_CHMASKSET, oLines, 1), 0u);
    // A new memory size on each card: stored, not yet on the cards.
    const uint64_t aqwMem[2] = {8192, 24576};
    for (uint32_t d = 0; d < 2; ++d) {
        ST_QVXE_MEMSET oMem = oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET, d);
        oMem.dwMemH = 0;
        oMem.dwMemL = static_cast<uint32_t>(aqwMem[d]);
        ASSERT_EQ(dwSetup(QVXE_SID_MEMSET, oMem, d), 0u);
        EXPECT_NE(llSimRegister(d, KRV_MEMSIZE), int64_t(aqwMem[d])) << "device " << d;
    }
    ASSERT_EQ(dwCommand(QVXE_CMD_SETUP), 0u);
    for (uint32_t d = 0; d < 2; ++d)
        EXPECT_EQ(llSimRegister(d, KRV_MEMSIZE), int64_t(aqwMem[d])) << "device " << d;
}
