// SPDX-License-Identifier: GPL-3.0-or-later
// Card object base: the command dispatcher, information and setup
// bookkeeping, group rules, sample frames and the setup checks, through a
// test card that records every driver-side step it is asked to run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "qvxe_errortext.h"
#include "qvxe_hwbase.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_records.h"

namespace {

using StepLog = std::vector<std::string>;

// A transfer loop that runs until it is asked to stop, or, with bIgnoreStop,
// until released. Bounded so that a broken test cannot hang forever.
class CTestThread : public QVXEHwThreadBase {
public:
    // Both switches are atomic because the test writes them while the worker thread reads them.
    // Release wins over everything else, so a loop that ignores stop can still be ended without
    // waiting out the time limit.
    std::atomic<bool> m_bIgnoreStop{false};
    std::atomic<bool> m_bRelease{false};
    // Becomes the return value of dwThreadWork when the loop ends. A test has to store it before
    // the loop is released, since it is read once, after the wait.
    std::atomic<uint32_t> m_dwResult{0};

    uint32_t dwThreadWork() override
    {
        // If the state change is refused, the loop is never entered and the result is a plain 0,
        // whatever m_dwResult holds.
        if (!bSetStateUnless(STOP, TRANSFER))
            return 0;
        // The wait ends when m_bRelease is set, or when the state is no longer TRANSFER and stop
        // is not being ignored. With m_bIgnoreStop set, a state change alone leaves the thread
        // running, which lets a test hold it busy for as long as it needs.
        qvxWaitUntil([&] { return m_bRelease || (!m_bIgnoreStop && !bIsState(TRANSFER)); },
                     std::chrono::seconds(20));
        return m_dwResult;
    }
};

// A card of the current generation whose information describes a small
// analog input card; every command step is logged as "<name>:<step>".
class CTestCard : public CHWBase {
public:
    // The order in the body matters: the default setup is derived from the card information (the
    // default input range, for one, is picked from the range table) and is stored per channel, so
    // the information and the arrays must exist first. The array sizes set the index limits the
    // tests probe: 16 analog inputs make 16 the first bad index for an input record, and 2 digital
    // output entries make 2 the first bad one there.
    CTestCard(const char* pszName, StepLog* pvLog, uint32_t dwKind = 0x10002)
        : CHWBase(0, nullptr, nullptr), m_sName(pszName), m_pvLog(pvLog)
    {
        m_dwKind = dwKind;
        vFillInfo();
        vCreateChannelArrays(16, 2, 2, 2);
        vSetDefaultSetup();
    }

    // Per-step results ("start" -> 0x1000A); default 0.
    std::map<std::string, uint32_t> m_mapResult;
    // Counts calls of dwUpdateMemInfo, failed ones included, so a test can tell a repeated update
    // from an answer given out of the stored record.
    int m_nMemInfoUpdates = 0;
    uint32_t m_dwMemInfoResult = 0;

    // The tests pass a thread made with new and do not delete it. Afterwards they reach it through
    // poThread() instead of keeping the original pointer.
    bool bStart(CTestThread* poThread) { return bStartThread(poThread); }
    // The downcast holds because threads get into this card through bStart, which takes nothing
    // but a CTestThread. Before a start the result is null.
    CTestThread* poThread() { return static_cast<CTestThread*>(poGetThread()); }
    bool bChanged(uint32_t dwPart) const { return m_abSetupChanged[dwPart]; }
    // The qualified call goes around the override below, so clearing the changed flags leaves no
    // "setup" entry in the log and ignores any scripted result.
    void vClearChanged() { CHWBase::dwCmdSetup(nullptr); }
    void vSetOpen(bool bOpen) { m_bCardOpen = bOpen; }
    void vSetResolution(uint32_t dwBits) { m_dwAnalogResolution = dwBits; }
    void vSetDigitalInAddition(bool b) { m_bDigitalInAddition = b; }
    void vSetLocked(bool b) { m_bLockedHere = b; }
    // Replaces all four synchronous channel counts at once. A count of 0 makes the information
    // record of that channel kind unavailable, so pass 16 for the analog inputs to keep them.
    void vSetHwCounts(uint32_t dwAI, uint32_t dwAO, uint32_t dwDI, uint32_t dwDO)
    {
        m_stHwInfo.wAISync = dwAI;
        m_stHwInfo.wAOSync = dwAO;
        m_stHwInfo.wDISync = dwDI;
        m_stHwInfo.wDOSync = dwDO;
    }
    // These four accessors return references so that a test can bend the card's information or a
    // stored setup directly, without passing a check and without marking anything changed.
    // stStatus returns a copy because tests just read it.
    ST_QVXE_AIINFO& stAIInfo() { return m_stAIInfo; }
    ST_QVXE_CLKINFO& stClkInfo() { return m_stClkInfo; }
    ST_QVXE_MODEINFO& stModeInfo() { return m_stModeInfo; }
    ST_QVXE_TIMESTAMPSET& stTimestampSet() { return m_stTimestampSet; }
    ST_QVXE_STATUS stStatus() const { return m_stStatus; }

    // The command overrides ignore the record they are given. They log their step and answer with
    // the scripted result, so the log shows exactly which steps the dispatcher chose and in which
    // order.
    uint32_t dwCmdReset(ST_QVXE_CMDSET*) override { return dwStep("reset"); }
    uint32_t dwCmdStart(ST_QVXE_CMDSET*) override { return dwStep("start"); }
    uint32_t dwCmdStop(ST_QVXE_CMDSET*) override { return dwStep("stop"); }
    uint32_t dwCmdAbort(ST_QVXE_CMDSET*) override { return dwStep("abort"); }
    uint32_t dwCmdForceTrigger(ST_QVXE_CMDSET*) override { return dwStep("forcetrigger"); }
    uint32_t dwCmdEnableTrigger(ST_QVXE_CMDSET*) override { return dwStep("enabletrig"); }
    uint32_t dwCmdDisableTrigger(ST_QVXE_CMDSET*) override { return dwStep("disabletrig"); }
    // The base version still runs, since it is what clears the changed flags. Its own result is
    // dropped, and the scripted one is returned even though the flags are cleared by then.
    uint32_t dwCmdSetup(ST_QVXE_CMDSET* pst) override
    {
        const uint32_t dwResult = dwStep("setup");
        CHWBase::dwCmdSetup(pst);
        return dwResult;
    }
    uint32_t dwCmdWriteSetup(ST_QVXE_CMDSET*) override { return dwStep("writesetup"); }
    uint32_t dwCmdResetTimestamp(ST_QVXE_CMDSET*) override { return dwStep("resettimestamp"); }
    uint32_t dwCmdCardReset() override { return dwStep("cardreset"); }
    uint32_t dwCmdForcePulseGen() override { return dwStep("forcepulsegen"); }
    // One override serves two command bits, so the argument picks the step name. Without that, the
    // log could not tell a close from an open.
    uint32_t dwOpenCard(bool bOpen) override { return dwStep(bOpen ? "open" : "close"); }
    // The left operand is evaluated first, so the step is logged, and "&& false" then makes the
    // answer false whatever result was scripted. The dispatcher is expected to carry on
    // regardless.
    bool bReleaseSync() override { return dwStep("syncrelease") == 0 && false; }
    bool bReinitSync() override { return dwStep("syncinit") == 0 && false; }
    uint32_t dwUpdateMemInfo() override
    {
        ++m_nMemInfoUpdates;
        return m_dwMemInfoResult;
    }

    // The remaining overrides exist so that the class can be instantiated. They report success or
    // zero and log nothing, so calls to them leave no trace in the step log. The exception in
    // value is qwGetEffectiveSampleRate, which returns the rate of the stored clock setup.
    uint32_t dwDefTransfer(uint32_t, uint32_t, uint32_t, void*, uint64_t, uint64_t) override { return 0; }
    uint32_t dwReadConfig(uint32_t, uint32_t, void*, uint32_t) override { return 0; }
    uint32_t dwWriteConfig(uint32_t, uint32_t, void*, uint32_t) override { return 0; }
    uint64_t qwGetDataRate() override { return 0; }
    uint64_t qwGetEffectiveSampleRate() override { return m_stClkSet.qwSampleRate; }
    uint32_t dwSetParam_i32(uint32_t, int32_t, uint32_t*) override { return 0; }
    uint32_t dwSetParam_i64(uint32_t, int64_t, uint32_t*) override { return 0; }
    uint32_t dwSetParam_d64(uint32_t, double, uint32_t*) override { return 0; }
    uint32_t dwGetParam_i32(uint32_t, int32_t*, uint32_t*) override { return 0; }
    uint32_t dwGetParam_i64(uint32_t, int64_t*, uint32_t*) override { return 0; }
    uint32_t dwGetParam_d64(uint32_t, double*, uint32_t*) override { return 0; }
    uint32_t dwGetParam_ptr(uint32_t, void*, uint64_t, uint32_t*) override { return 0; }
    uint32_t dwSyncTimestampStart() override { return 0; }

private:
    // Logs the step before looking up its result, so a step scripted to fail still appears in the
    // log. For card "A" and step "start" it appends "A:start" and returns m_mapResult["start"], or
    // 0 if no such entry exists.
    uint32_t dwStep(const char* pszStep)
    {
        if (m_pvLog != nullptr)
            m_pvLog->push_back(m_sName + ":" + pszStep);
        // find() is used because operator[] would add an entry for every step that is asked about.
        auto it = m_mapResult.find(pszStep);
        return it == m_mapResult.end() ? 0 : it->second;
    }

    // The limits here are the other half of the setup check table further down: each rejected
    // value there lies just outside one of them, or off its step. Changing a number here means
    // going through those cases again.
    void vFillInfo()
    {
        // Type and serial number both show up in the source name of the channel records, as "5022"
        // and "sn100005".
        m_stHwInfo.dwType = 0x055022;  // series 5, model 0x5022
        m_stHwInfo.dwSerialNumber = 100005;
        m_stHwInfo.wAISync = 16;
        m_stHwInfo.wDigSyncGroup = 16;

        // A mode must be a single bit out of this mask. 0x3 fails for having two bits although
        // both are available, 0x4 fails because it is missing here, and 0x10 passes.
        m_stModeInfo.dwAvailModes = 0x1 | 0x2 | 0x10 | 0x800000;
        // The same value as ALL_COMMANDS, so no command is refused unless a test narrows this
        // mask.
        m_stModeInfo.dwAvailCommands = 0x3F03FF;
        m_stModeInfo.dwFlags = 0x1;

        ST_QVXE_CLKINFO& c = m_stClkInfo;
        c.dwAvailClockModes = 0x1 | 0x8 | 0x10 | 0x20 | 0x400;
        c.dwFlags = 0x1 | 0x2 | 0x80 | QVXE_CLKFLAG_DIVCONT;
        c.dwFlags2 = 0x1;
        // Internal sample rates run from 1000 to 100000000 inclusive; the table tries 999 and
        // 100000001.
        c.dwMinIntClock = 1000;
        c.qwMaxIntClock = 100000000;
        // Clock mode 0x8 is held to the first minimum and mode 0x400 to the second. That is why
        // 600000 passes in mode 0x400 while 999999 is too slow in mode 0x8.
        c.dwMinExtClock = 1000000;
        c.dwMinExtClock2 = 500000;
        c.qwMaxExtClock = 200000000;
        c.dwMinRefClock = 1000000;
        c.dwMaxRefClock = 125000000;
        // Minimum, maximum and step: even dividers from 2 to 8190, so 3 and 0 are both refused in
        // the divided mode. The external minimum applies after division: 1000000 divided by 2
        // gives 500000, below dwMinExtClock, and the record is rejected for its clock, not its
        // divider.
        c.adwClockDividers[0] = 2;
        c.adwClockDividers[1] = 8190;
        c.adwClockDividers[2] = 2;
        // Minimum, maximum and step again. 15 is in range but no multiple of 10, so it is refused;
        // the default of 1500 fits.
        c.alThresholdRange[0] = -5000;
        c.alThresholdRange[1] = 5000;
        c.alThresholdRange[2] = 10;

        ST_QVXE_MEMINFO& m = m_stMemInfo;
        // The maximum is given as a low word of 2^30. Setting the high word of the requested size
        // to 1 means at least 2^32 samples, which is how the table exceeds it.
        m.dwMinMem = 64;    m.dwMaxMemL = 1u << 30;     m.dwMemStepsize = 32;
        m.dwMinPost = 32;   m.dwMaxPostL = 1u << 30;    m.dwPostStepsize = 32;
        m.dwMinLoop = 1;    m.dwMaxLoopL = 0xFFFFFFFF;  m.dwLoopStepsize = 1;
        // Segments start at 64 and grow in steps of 32. 4100 is 128 * 32 + 4 and so falls off the
        // step.
        m.dwMinSegment = 64; m.dwMaxSegmentL = 1u << 30; m.dwSegmentStepsize = 32;
        // The table tests the upper limit with 8224, which is 8192 + 32: still on the step, so the
        // maximum alone can be what rejects it.
        m.dwMinSegPre = 0;  m.dwMaxSegPreL = 8192;      m.dwSegPreStepsize = 32;
        m.dwMemFlags = 0x3F;
        // The minimum of 1 makes an average of 0 an error, and 1 the value for no averaging.
        m.dwMinAverage = 1; m.dwMaxAverage = 1000;      m.dwAverageStep = 1;
        // This does not outlast construction: vSetDefaultSetup runs afterwards and clears the
        // flag, so the first request for the memory information goes through dwUpdateMemInfo.
        m_abInfoValid[QVXE_INFO_MEM] = true;

        ST_QVXE_TRIGINFO& t = m_stTrigInfo;
        // Trigger sources are masks in which several bits may be set, but each must be available.
        // 0x5 is refused for its 0x4 bit, and 0x1 is fine for OR but not for AND.
        t.dwAvailTrigOR = 0x1 | 0x2;
        t.dwAvailTrigAND = 0x2;
        // Word 0 covers the 16 analog inputs. The words after it are not filled in, so a bit in
        // adwChTrigOR[1], or bit 16 of word 0, names a channel that cannot trigger.
        t.adwAvailChTrigOR[0] = 0xFFFF;
        t.adwAvailChTrigAND[0] = 0xFFFF;
        // Modes are given for external input 0 alone. Mode 0x1 is therefore valid there and
        // refused on input 3.
        t.adwAvailExtModesOR[0] = 0x1 | 0x2;
        t.adwAvailExtModesAND[0] = 0x1;
        t.adwInputFlags[0] = 0x1 | 0x80 | 0x10000;
        t.alMinLevel[0] = -10000;
        t.alMaxLevel[0] = 10000;
        t.alLevelStep[0] = 10;
        // Widths run from 2 to 1000, with 0 accepted as a special value: the table expects 1 to be
        // refused and 0 to be stored.
        t.dwPulseWidthMin = 2;
        t.qwPulseWidthMax = 1000;
        // Delay and holdoff share limits but have separate error codes. A delay of 4 is off the
        // step of 8; a holdoff of 2^20 + 8 is on the step but above the maximum.
        t.qwTrigDelayMax = 1u << 20;
        t.dwTrigDelayStep = 8;
        t.qwTrigHoldoffMax = 1u << 20;
        t.dwTrigHoldoffStep = 8;
        t.alMinThreshold[0] = -5000;
        t.alMaxThreshold[0] = 5000;
        t.alThresholdStep[0] = 10;
        // Two routings are on offer, but an entry may select one at a time, so 0x3 is refused as
        // well as the unknown 0x4.
        t.adwAvailPXIFlags[0] = 0x3;

        m_stTimestampInfo.dwAvailModes = 0x2 | 0x100 | 0x1000;

        ST_QVXE_PULSEGENINFO& p = m_stPulseGenInfo;
        // Minimum length 2 and minimum high time 1 mean that an all-zero pulse generator record
        // does not pass the check on this card. Tests that store such records have to fill these
        // fields first.
        p.qwLenMin = 2;  p.qwLenMax = 1000;  p.dwLenStep = 1;
        p.qwHighMin = 1; p.qwHighMax = 1000; p.dwHighStep = 1;
        p.qwDelayMax = 1000; p.qwLoopsMax = 1000;

        ST_QVXE_AIINFO& a = m_stAIInfo;
        // One path makes 0 the sole valid path number. The table tries 1, just past the count, and
        // 7, to show that the number is checked before it is used as an index into astPath.
        a.dwInputPaths = 1;
        a.dwIResolution = 14;
        // This bounds the wTDAThreshold and wTDAReplace fields, and the table expects 8191 itself
        // and -8192 to be refused. Channel records pass the value on as MaxADCValue.
        a.dwMaxADCValue = 8191;
        a.dwAvailTrigModesOR = 0x1 | 0x2;
        a.dwAvailTrigModesAND = 0x1;
        // Trigger levels may reach half this count in either direction: 16384 / 2 = 8192, so -8192
        // is stored and 8193 is refused.
        a.dwTrLevelCount = 16384;
        a.dwMinIndivPulseWidth = 2;
        a.qwMaxIndivPulseWidth = 1000;
        // Symmetric ranges in ascending order. The default setup looks for 1000, so index 2 is the
        // one tests find after construction, and index 4 is the first invalid one.
        const int32_t alRanges[] = {200, 500, 1000, 2000};
        a.astPath[0].dwIRangeCount = 4;
        for (uint32_t j = 0; j < 4; ++j) {
            a.astPath[0].alIRangeMin[j] = -alRanges[j];
            a.astPath[0].alIRangeMax[j] = alRanges[j];
            a.astPath[0].alOffsetMin[j] = -1000;
            a.astPath[0].alOffsetMax[j] = 1000;
            a.astPath[0].alOffsetStep[j] = 1;
        }
        a.astPath[0].dwFlags = 0x1 | 0x4 | 0x100000;

        ST_QVXE_AOINFO& o = m_stAOInfo;
        // Filters are numbered from 0, so 2 is the first number refused.
        o.dwFilterCount = 2;
        o.lMinOutput = 0;     o.lMaxOutput = 10000;  o.dwOutputStep = 1;
        o.lMinOffset = -5000; o.lMaxOffset = 5000;   o.dwOffsetStep = 1;
        o.dwAOFlags = 0x8 | 0x10 | 0x20 | 0x40 | 0x100;
        o.dwAvailStopLevels = 0x1F;
        o.dwAvailEnableModes = 0x7;

        ST_QVXE_DIINFO& d = m_stDIInfo;
        // With one range, index 0 is the sole valid choice and 1 is refused.
        d.dwIRangeCount = 1;
        d.alIRangeMax[0] = 3000;
        d.dwFlags = 0x1 | 0x8;
        d.dwAvailTrigModes = 0x3;
        // The step of 10 is what refuses 1505, which lies well inside the range.
        d.lMinThreshold = 0;
        d.lMaxThreshold = 3000;
        d.lThresholdStep = 10;

        ST_QVXE_DOINFO& q = m_stDOInfo;
        // The high level has equal minimum and maximum, which leaves 3300 as its one valid value;
        // 0 is refused. A low level of 1 already exceeds its maximum of 0.
        q.lMaxOutputLow = 0;
        q.lMinOutputHigh = 3300;
        q.lMaxOutputHigh = 3300;
        q.dwOutputStep = 3300;
        q.dwDOFlags = 0x4;
        q.dwAvailStopLevels = 0x1F;
    }

    std::string m_sName;
    // Not owned, and may be null for tests that do not look at the steps. Several cards may share
    // one log, which is how the group tests see the order of steps across cards. The log must
    // outlive the card.
    StepLog* m_pvLog;
};

// Records what the card hands to the data manager.
class CFakeDataLink : public QVXEHwDataLink {
public:
    // Plain counters rather than flags, so a test can also catch a notification that is sent twice
    // for a single change.
    int m_nSetupChanged = 0;
    int m_nOutputPending = 0;
    std::vector<ST_QVXE_CHINFO> m_vstAnalog;
    std::vector<ST_QVXE_CHINFO> m_vstDigital;

    void vMarkSetupChanged() override { ++m_nSetupChanged; }
    void vMarkOutputSetupPending() override { ++m_nOutputPending; }
    // Copies both arrays during the call, so tests can inspect the records after the card is done
    // with its buffers. Each call replaces the records of the one before.
    uint32_t dwPrepareHwChannels(uint32_t, uint32_t dwAnalog, ST_QVXE_CHINFO* pastAnalog,
                                 uint32_t dwDigital, ST_QVXE_CHINFO* pastDigital) override
    {
        m_vstAnalog.assign(pastAnalog, pastAnalog + dwAnalog);
        m_vstDigital.assign(pastDigital, pastDigital + dwDigital);
        return 0;
    }
};

// Returns false if the state is not seen within 20 seconds. The state is polled, so wait for
// states in which the thread stays, such as TRANSFER or STOPPED.
bool bWaitForState(QVXEHwThreadBase* poThread, int32_t lState)
{
    return qvxWaitUntil([&] { return poThread->bIsState(lState); }, std::chrono::seconds(20));
}

// Replaces the whole channel mask, so inputs enabled earlier and all other channel kinds are
// switched off. ASSERT_EQ needs a function returning void, and a failure leaves this helper but
// not the calling test.
void vEnableAI(CHWBase& oCard, uint32_t dwMask)
{
    ST_QVXE_CHMASKSET st{};
    st.adwAIMask[0] = dwMask;
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_CHMASKSET, 0, &st));
}

constexpr uint32_t ALL_COMMANDS = 0x3F03FF;

// ---- the dispatcher ----

struct DispatchCase {
    // Used as the test name suffix by the generator at the end of each table, so it must be unique
    // within the table and made of letters and digits.
    const char* pszName;
    uint32_t dwCmd;
    StepLog vExpected;
};

class DispatchOrder : public ::testing::TestWithParam<DispatchCase> {};

// Each command sets all its bits in one record. The log proves the run order, and the record must
// come back empty because the dispatcher clears each bit as it handles it. Two steps come without
// a bit of their own here: an abort logs a stop first, and a setup is followed by a write.
TEST_P(DispatchOrder, RunsStepsInFixedOrderAndClearsEveryBit)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    ST_QVXE_CMDSET stCmd{GetParam().dwCmd, 0};
    EXPECT_EQ(0u, oCard.dwCommand(&stCmd));
    EXPECT_EQ(GetParam().vExpected, vLog);
    EXPECT_EQ(0u, stCmd.dwCmd);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DispatchOrder,
    ::testing::Values(
        DispatchCase{"All", ALL_COMMANDS,
                     {"A:reset", "A:close", "A:open", "A:syncrelease", "A:syncinit", "A:start",
                      "A:stop", "A:abort", "A:forcetrigger", "A:enabletrig", "A:disabletrig",
                      "A:setup", "A:writesetup", "A:resettimestamp", "A:cardreset",
                      "A:forcepulsegen"}},
        // Bit order differs from run order: stop (0x2) before start (0x1) must not happen.
        DispatchCase{"StartStop", QVXE_CMD_STOP | QVXE_CMD_START, {"A:start", "A:stop"}},
        DispatchCase{"ResetStart", QVXE_CMD_START | QVXE_CMD_RESET, {"A:reset", "A:start"}},
        DispatchCase{"SetupAfterTrigger", QVXE_CMD_SETUP | QVXE_CMD_ENABLETRIG,
                     {"A:enabletrig", "A:setup", "A:writesetup"}},
        DispatchCase{"OpenBeforeClose", QVXE_CMD_OPENCARD | QVXE_CMD_CLOSECARD,
                     {"A:close", "A:open"}},
        DispatchCase{"AbortAlone", QVXE_CMD_ABORT, {"A:stop", "A:abort"}},
        DispatchCase{"WaitReadyWithoutThreads", QVXE_CMD_WAITREADY, {}},
        DispatchCase{"PulseGenLast", QVXE_CMD_FORCEPULSEGEN | QVXE_CMD_CARDRESET,
                     {"A:cardreset", "A:forcepulsegen"}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(Dispatcher, RejectsUnsupportedBitsAndEmptyWordWithoutRunningAnything)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    oCard.stModeInfo().dwAvailCommands = QVXE_CMD_START | QVXE_CMD_STOP;
    // The three words cover the empty command, an allowed bit mixed with a refused one, and a
    // refused bit alone. The mixed word matters most: the start must not run before the reset is
    // found to be unsupported.
    for (uint32_t dwCmd : {0u, QVXE_CMD_START | QVXE_CMD_RESET, QVXE_CMD_FORCEPULSEGEN}) {
        ST_QVXE_CMDSET stCmd{dwCmd, 0};
        EXPECT_EQ(0x20001u, oCard.dwCommand(&stCmd)) << std::hex << dwCmd;
        // A rejected record keeps its bits, unlike one that failed halfway through.
        EXPECT_EQ(dwCmd, stCmd.dwCmd);
    }
    EXPECT_TRUE(vLog.empty());
}

struct FailCase {
    const char* pszName;
    const char* pszFailingStep;
    // The bit of the failing step itself is already cleared. If "reset" fails, start, setup and
    // pulse generator remain; if "forcepulsegen" fails, nothing does.
    uint32_t dwLeft;  // bits still set in the record afterwards
    StepLog vExpected;
};

class DispatchFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(DispatchFailure, StopsAtFailingStepAndLeavesLaterBits)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    // Scripting by step name rather than by command bit allows a failure in the write alone,
    // although setup and write belong to the same bit.
    oCard.m_mapResult[GetParam().pszFailingStep] = QVXE_ERR_DRIVER;
    ST_QVXE_CMDSET stCmd{QVXE_CMD_RESET | QVXE_CMD_START | QVXE_CMD_SETUP | QVXE_CMD_FORCEPULSEGEN,
                         0};
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwCommand(&stCmd));
    EXPECT_EQ(GetParam().dwLeft, stCmd.dwCmd);
    EXPECT_EQ(GetParam().vExpected, vLog);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DispatchFailure,
    ::testing::Values(
        FailCase{"Reset", "reset", QVXE_CMD_START | QVXE_CMD_SETUP | QVXE_CMD_FORCEPULSEGEN,
                 {"A:reset"}},
        FailCase{"Start", "start", QVXE_CMD_SETUP | QVXE_CMD_FORCEPULSEGEN,
                 {"A:reset", "A:start"}},
        // The write result replaces that of dwCmdSetup.
        FailCase{"WriteSetup", "writesetup", QVXE_CMD_FORCEPULSEGEN,
                 {"A:reset", "A:start", "A:setup", "A:writesetup"}},
        FailCase{"Last", "forcepulsegen", 0,
                 {"A:reset", "A:start", "A:setup", "A:writesetup", "A:forcepulsegen"}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(Dispatcher, IgnoredSyncResultsDoNotEndTheRun)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);  // bReleaseSync/bReinitSync answer false
    ST_QVXE_CMDSET stCmd{QVXE_CMD_SYNCRELEASE | QVXE_CMD_SYNCINIT | QVXE_CMD_START, 0};
    EXPECT_EQ(0u, oCard.dwCommand(&stCmd));
    EXPECT_EQ((StepLog{"A:syncrelease", "A:syncinit", "A:start"}), vLog);
}

TEST(Dispatcher, ResetMarksAllChangedAndResetsStatusEvenWhenItFails)
{
    CTestCard oCard("A", nullptr);
    // Flags left set by construction would make the loop below pass without the reset having done
    // anything.
    oCard.vClearChanged();
    oCard.m_mapResult["reset"] = QVXE_ERR_DRIVER;
    ST_QVXE_CMDSET stCmd{QVXE_CMD_RESET, 0};
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwCommand(&stCmd));
    for (uint32_t i = 0; i < QVXE_PART_COUNT; ++i)
        EXPECT_TRUE(oCard.bChanged(i)) << i;
    EXPECT_EQ(1u, oCard.stStatus().dwStatus);
}

// A card reachable by the dispatcher may have no transfer thread at all.
TEST(Dispatcher, CardWithoutTransferThreadRunsStopSetupAndWait)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    ASSERT_EQ(nullptr, oCard.poGetThread());
    // Gives the card an enabled channel, so that it counts as active when the dispatcher looks
    // through the device table.
    vEnableAI(oCard, 0x1);
    CHWBase* apoTable[] = {&oCard};
    oCard.vSetDeviceTable(1, apoTable);
    oCard.m_mapResult["stop"] = QVXE_ERR_DRIVER;  // the failing stop path tells the thread STOP
    ST_QVXE_CMDSET stCmd{QVXE_CMD_STOP, 0};
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwCommand(&stCmd));
    // The whole record is assigned afresh, which also sets the time limit for the wait.
    stCmd = {QVXE_CMD_SETUP | QVXE_CMD_WAITREADY, 100};
    // With no thread to wait for, the wait counts as finished and returns 0, not a timeout. It
    // adds nothing to the log either.
    EXPECT_EQ(0u, oCard.dwCommand(&stCmd));
    EXPECT_EQ((StepLog{"A:stop", "A:setup", "A:writesetup"}), vLog);
}

TEST(Dispatcher, FailedStopStillTellsTheThreadToStop)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    ASSERT_TRUE(oCard.bStart(new CTestThread));
    oCard.poThread()->vRequestRun();
    // The stop must meet a loop that is really transferring. Sent earlier, it could be seen before
    // the transfer begins and the test would prove less.
    ASSERT_TRUE(bWaitForState(oCard.poThread(), QVXEHwThreadBase::TRANSFER));
    oCard.m_mapResult["stop"] = QVXE_ERR_DRIVER;
    ST_QVXE_CMDSET stCmd{QVXE_CMD_STOP, 0};
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwCommand(&stCmd));
    // The bit is cleared although the step failed, so a repeated call with this record would not
    // stop the card again.
    EXPECT_EQ(0u, stCmd.dwCmd);
    EXPECT_TRUE(bWaitForState(oCard.poThread(), QVXEHwThreadBase::STOPPED));
}

TEST(Dispatcher, SetupWhileTransferringWritesOnlyTheChangedParts)
{
    StepLog vLog;
    CTestCard oCard("A", &vLog);
    ASSERT_TRUE(oCard.bStart(new CTestThread));
    oCard.poThread()->vRequestRun();
    // Without this wait the setup could run while the thread is still idle, and then a
    // "writesetup" step would appear in the log as well.
    ASSERT_TRUE(bWaitForState(oCard.poThread(), QVXEHwThreadBase::TRANSFER));
    ST_QVXE_CMDSET stCmd{QVXE_CMD_SETUP, 0};
    EXPECT_EQ(0u, oCard.dwCommand(&stCmd));
    // Compare the SetupAfterTrigger case above, where the same bit on an idle card logs both
    // "setup" and "writesetup".
    EXPECT_EQ((StepLog{"A:setup"}), vLog);
    EXPECT_FALSE(oCard.bChanged(QVXE_PART_CLK));
}

TEST(Dispatcher, GroupMasterHandsTheWholeRecordToActiveMembersFirst)
{
    StepLog vLog;
    // The member is a legacy card, which always resets itself.
    CTestCard oMaster("M", &vLog), oMember("B", &vLog, 0x10001), oIdle("C", &vLog),
        oOther("D", &vLog);
    for (CTestCard* poCard : {&oMaster, &oMember, &oIdle})
        poCard->vSetSyncGroup(1);
    // Carrying the group's connection is what makes this card the master.
    oMaster.vSetCarrier(true);
    oMember.vSetSyncPosition(1);
    vEnableAI(oMember, 0x1);
    vEnableAI(oOther, 0x1);          // active, but in no group
    oIdle.vSetOpen(false);           // in the group, not active
    // The table lists the master first, so the expected log shows that the member goes first by
    // rule and not by its place in the table.
    CHWBase* apoTable[] = {&oMaster, &oMember, &oIdle, &oOther};
    for (CTestCard* poCard : {&oMaster, &oMember, &oIdle, &oOther})
        poCard->vSetDeviceTable(4, apoTable);

    ST_QVXE_CMDSET stCmd{QVXE_CMD_RESET | QVXE_CMD_START, 0};
    EXPECT_EQ(0u, oMaster.dwCommand(&stCmd));
    // "B:start" before "M:reset" shows that the member works through the full command word before
    // the master takes its first step, instead of both cards going step by step. C and D stay out:
    // one is closed, the other is in no group.
    EXPECT_EQ((StepLog{"B:reset", "B:start", "M:reset", "M:start"}), vLog);
    EXPECT_EQ(0u, stCmd.dwCmd);
}

TEST(Dispatcher, GroupMemberResetsTheCardWhenItIsTheOnlyActiveOne)
{
    StepLog vLog;
    CTestCard oMaster("M", &vLog), oMember("B", &vLog);
    oMaster.vSetSyncGroup(1);
    oMaster.vSetCarrier(true);
    oMember.vSetSyncGroup(1);
    ST_QVXE_CHMASKSET stNone{};
    // The default setup enables the first analog input, so the master would count as active
    // without this explicit empty mask, and the member would not be the only active card.
    ASSERT_EQ(0u, oMaster.dwSetup(QVXE_SID_CHMASKSET, 0, &stNone));
    vEnableAI(oMember, 0x1);
    CHWBase* apoTable[] = {&oMaster, &oMember};
    oMaster.vSetDeviceTable(2, apoTable);
    oMember.vSetDeviceTable(2, apoTable);

    ST_QVXE_CMDSET stCmd{QVXE_CMD_RESET, 0};
    EXPECT_EQ(0u, oMember.dwCommand(&stCmd));
    EXPECT_EQ((StepLog{"B:reset"}), vLog);
}

TEST(Dispatcher, GroupMemberWithTwoActiveCardsRestoresDefaultSetupInsteadOfReset)
{
    StepLog vLog;
    CTestCard oMaster("M", &vLog), oMember("B", &vLog);
    oMaster.vSetSyncGroup(1);
    oMaster.vSetCarrier(true);
    oMember.vSetSyncGroup(1);
    vEnableAI(oMaster, 0x1);
    // Chosen to differ from the default mask 0x1, so that the restored default can be told apart
    // from a setup left untouched.
    vEnableAI(oMember, 0xF0);
    CHWBase* apoTable[] = {&oMaster, &oMember};
    oMember.vSetDeviceTable(2, apoTable);

    ST_QVXE_CMDSET stCmd{QVXE_CMD_RESET, 0};
    EXPECT_EQ(0u, oMember.dwCommand(&stCmd));
    // No reset step may reach the driver, as that would also disturb the other active card; the
    // command still reports success.
    EXPECT_TRUE(vLog.empty());
    ST_QVXE_CHMASKSET stMask{};
    ASSERT_EQ(0u, oMember.dwGetCurrentSetup(QVXE_SID_CHMASKSET, 0, &stMask));
    EXPECT_EQ(1u, stMask.adwSetAIMask[0]);  // default: first analog input
}

TEST(Dispatcher, WaitReadyReportsBusyThreadsAndDriverErrors)
{
    CTestCard oCard("A", nullptr);
    vEnableAI(oCard, 0x1);
    CHWBase* apoTable[] = {&oCard};
    oCard.vSetDeviceTable(1, apoTable);
    ASSERT_TRUE(oCard.bStart(new CTestThread));
    CTestThread* poThread = oCard.poThread();
    // Keeps the thread in its loop whatever state it is put in, so the first wait is certain to
    // run out of time.
    poThread->m_bIgnoreStop = true;
    poThread->m_dwResult = 0x42;  // a driver error code
    poThread->vRequestRun();
    ASSERT_TRUE(bWaitForState(poThread, QVXEHwThreadBase::TRANSFER));

    ST_QVXE_CMDSET stCmd{QVXE_CMD_WAITREADY, 20};
    // Running out of time has its own code, distinct from a failure reported by the thread.
    EXPECT_EQ(QVXE_ERR_WAIT_NOT_FINISHED, oCard.dwCommand(&stCmd));

    poThread->m_bRelease = true;
    // A limit of 0 has to wait until the thread has ended. If it gave up at once, the not-finished
    // code could come back here. The thread's 0x42 is reported as the general driver error.
    stCmd = {QVXE_CMD_WAITREADY, 0};
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwCommand(&stCmd));
}

// ---- information ----

TEST(Info, ChannelKindsTheCardLacksAndUnknownIds)
{
    CTestCard oCard("A", nullptr);
    oCard.vSetHwCounts(16, 0, 0, 0);
    // dwGetInfo is not told the size of the buffer, so the caller must provide room for the whole
    // record.
    uint8_t abBuffer[1024];
    EXPECT_EQ(QVXE_ERR_STRUCT_NOT_AVAILABLE, oCard.dwGetInfo(QVXE_SID_AOINFO, 0, abBuffer));
    EXPECT_EQ(QVXE_ERR_STRUCT_NOT_AVAILABLE, oCard.dwGetInfo(QVXE_SID_DIINFO, 0, abBuffer));
    EXPECT_EQ(0u, oCard.dwGetInfo(QVXE_SID_AIINFO, 0, abBuffer));
    // A setup id is not an information id, even for a channel kind that the card has.
    EXPECT_EQ(QVXE_ERR_UNKNOWN_STRUCT_ID, oCard.dwGetInfo(QVXE_SID_AISET, 0, abBuffer));
    EXPECT_EQ(QVXE_ERR_UNKNOWN_STRUCT_ID, oCard.dwGetInfo(QVXE_SID_ASYNCAIINFO, 0, abBuffer));
    EXPECT_EQ(QVXE_ERR_UNKNOWN_STRUCT_ID, oCard.dwUpdateInfo(QVXE_SID_STATUS));
}

TEST(Info, FailedUpdateIsRetriedAndSuccessIsKept)
{
    CTestCard oCard("A", nullptr);  // default setup cleared every valid flag
    ST_QVXE_MEMINFO stInfo{};
    // Three requests lead to two updates: the first fails and leaves the record invalid, the
    // second succeeds and marks it valid, and the third is answered from the stored record.
    oCard.m_dwMemInfoResult = QVXE_ERR_DRIVER;
    EXPECT_EQ(QVXE_ERR_DRIVER, oCard.dwGetInfo(QVXE_SID_MEMINFO, 0, &stInfo));
    oCard.m_dwMemInfoResult = 0;
    EXPECT_EQ(0u, oCard.dwGetInfo(QVXE_SID_MEMINFO, 0, &stInfo));
    EXPECT_EQ(0u, oCard.dwGetInfo(QVXE_SID_MEMINFO, 0, &stInfo));
    EXPECT_EQ(2, oCard.m_nMemInfoUpdates);
    EXPECT_EQ(64u, stInfo.dwMinMem);
}

TEST(Info, RemoteAddressGivesIpv4WordAndRemoteFlag)
{
    CTestCard oCard("A", nullptr);
    oCard.vSetRemoteAddress("TCPIP[]::192.168.1.10::inst0");
    EXPECT_STREQ("TCPIP[]::192.168.1.10::inst0", oCard.pszGetDeviceName());
    // The address is packed with its first number in the top byte: 192 is 0xC0, 168 is 0xA8, 1 is
    // 0x01 and 10 is 0x0A.
    EXPECT_EQ(0xC0A8010Au, oCard.stGetHwInfo().adwReserved[1]);
    EXPECT_TRUE(oCard.stGetHwInfo().dwFlags & QVXE_HWFLAG_REMOTE);
}

TEST(Info, CalibrationProgressReachesTheCalibrationCard)
{
    CTestCard oCard("A", nullptr);
    // The run command has to come first: bCalibrationProgress is static and takes no card, so this
    // is what ties later progress reports to oCard.
    ST_QVXE_CALIBRATIONCMDSET stRun{QVXE_CALCMD_RUN, 1, ~0ull, 0};
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_CALIBRATIONCMDSET, 0, &stRun));
    // The return value tells the calibration whether to give up: false means go on, and it turns
    // true once an abort has been stored.
    EXPECT_FALSE(CHWBase::bCalibrationProgress("Offset", 40.0));
    ST_QVXE_CALIBRATIONINFO stInfo{};
    ASSERT_EQ(0u, oCard.dwGetInfo(QVXE_SID_CALIBRATIONINFO, 0, &stInfo));
    EXPECT_EQ(40.0, stInfo.dCalProgress);
    EXPECT_STREQ("Offset", stInfo.pszCalMessage);

    ST_QVXE_CALIBRATIONCMDSET stAbort{QVXE_CALCMD_ABORT, 0, 0, 0};
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_CALIBRATIONCMDSET, 0, &stAbort));
    // A null message is accepted; the progress report still delivers the answer to the abort
    // request.
    EXPECT_TRUE(CHWBase::bCalibrationProgress(nullptr, 50.0));
    ST_QVXE_CALIBRATIONCMDSET stBad{0x4, 0, 0, 0};
    EXPECT_EQ(0x20001u, oCard.dwSetup(QVXE_SID_CALIBRATIONCMDSET, 0, &stBad));
}

// ---- group rules and sample frames ----

TEST(Group, LeaderIsTheMasterOrTheOnlyOpenMember)
{
    CTestCard oA("A", nullptr), oB("B", nullptr);
    // The gap in the middle checks that the search for group members steps over empty table
    // entries.
    CHWBase* apoTable[] = {&oA, nullptr, &oB};
    oA.vSetDeviceTable(3, apoTable);
    oB.vSetDeviceTable(3, apoTable);
    EXPECT_TRUE(oA.bIsGroupLeader());  // no group
    oA.vSetSyncGroup(2);
    oB.vSetSyncGroup(2);
    // Two open members and no master: neither leads. Closing B leaves A as the only open one,
    // which makes it the leader without any change to A itself.
    EXPECT_FALSE(oA.bIsGroupLeader());
    oB.vSetOpen(false);
    EXPECT_TRUE(oA.bIsGroupLeader());
    oB.vSetOpen(true);
    oB.vSetCarrier(true);
    EXPECT_TRUE(oB.bIsGroupLeader());
}

struct FrameCase {
    const char* pszName;
    uint32_t dwAIMask;
    uint32_t dwDIMask;
    uint32_t dwResolution;
    bool bDigitalInAddition;
    // Two 14-bit inputs take 2 bytes each, so 4. Eight digital inputs stored in addition take a
    // byte each: 4 + 8 = 12. Sixteen digital inputs alone are packed into 2 bytes, but four alone
    // take 4 bytes, one per channel. A resolution of 11 is unknown and gives 0.
    uint32_t dwBytes;
    bool bAsChannels;
};

class SampleFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SampleFrame, BytesOverEnabledChannels)
{
    const FrameCase& c = GetParam();
    CTestCard oCard("A", nullptr);
    ST_QVXE_CHMASKSET st{};
    st.adwAIMask[0] = c.dwAIMask;
    st.adwDIMask[0] = c.dwDIMask;
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_CHMASKSET, 0, &st));
    oCard.vSetResolution(c.dwResolution);
    oCard.vSetDigitalInAddition(c.bDigitalInAddition);
    // Starts as the opposite of the expected answer, so the check fails if the function leaves the
    // flag unwritten.
    bool bAsChannels = !c.bAsChannels;
    EXPECT_EQ(c.dwBytes, oCard.dwBytesPerSampleFrame(&bAsChannels));
    EXPECT_EQ(c.bAsChannels, bAsChannels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleFrame,
    ::testing::Values(FrameCase{"TwoAnalog14BitDigitalNotAdded", 0x3, 0xFF, 14, false, 4, false},
                      FrameCase{"DigitalAdded", 0x3, 0xFF, 14, true, 12, true},
                      FrameCase{"SixteenDigitalAlone", 0, 0xFFFF, 0, false, 2, false},
                      FrameCase{"FourDigitalAlone", 0, 0xF, 0, false, 4, true},
                      FrameCase{"UnsetResolutionIs16Bit", 0x1, 0, 0, false, 2, false},
                      FrameCase{"ThirtyTwoBit", 0x3, 0, 32, false, 8, false},
                      FrameCase{"UnknownResolution", 0x3, 0, 11, false, 0, false}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(Group, ChannelUseNeedsTheCardLockedHere)
{
    CTestCard oCard("A", nullptr);
    vEnableAI(oCard, 0x5);
    uint32_t dwAI = 0;
    // The counts are filled in even though the answer is false: 0x5 has two bits set, so two
    // inputs. The result speaks about the lock, not about whether the numbers are valid.
    EXPECT_FALSE(oCard.bGetChannelUse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dwAI,
                                      nullptr, nullptr, nullptr));
    EXPECT_EQ(2u, dwAI);
    oCard.vSetLocked(true);
    // Every output may be null, so a caller can ask for the answer alone.
    EXPECT_TRUE(oCard.bGetChannelUse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr));
    EXPECT_TRUE(oCard.bChannelsEnabled());
}

// ---- setup checks ----

// One setup record of every kind, large enough for each.
union AnyRecord {
    ST_QVXE_MODESET stMode;
    ST_QVXE_CHMASKSET stMask;
    ST_QVXE_CLKSET stClk;
    ST_QVXE_MEMSET stMem;
    ST_QVXE_TRIGSET stTrig;
    ST_QVXE_TIMESTAMPSET stTs;
    ST_QVXE_PULSEGENSET stPulse;
    ST_QVXE_AISET stAI;
    ST_QVXE_AOSET stAO;
    ST_QVXE_DISET stDI;
    ST_QVXE_DOSET stDO;
    // Makes the union at least 512 bytes, so one object can serve any setup id the tests pass,
    // whichever member the card writes.
    uint8_t abRaw[512];
};

struct RejectCase {
    const char* pszName;
    uint32_t dwSid;
    // A plain function pointer, so the lambdas made by MUT cannot capture anything; all they can
    // work on is the record passed in.
    void (*pfnMutate)(AnyRecord&);
    uint32_t dwExpected;  // 0: the record is valid and stored
};

// Limits each comparison to the record in use, leaving out the rest of the union. An id not listed
// gives 0, which makes the "case changes nothing" assertion fail, so add a line here when a new
// kind of record joins the table.
uint32_t dwRecordSize(uint32_t dwSid)
{
    switch (dwSid) {
    case QVXE_SID_MODESET: return sizeof(ST_QVXE_MODESET);
    case QVXE_SID_CHMASKSET: return sizeof(ST_QVXE_CHMASKSET);
    case QVXE_SID_CLKSET: return sizeof(ST_QVXE_CLKSET);
    case QVXE_SID_MEMSET: return sizeof(ST_QVXE_MEMSET);
    case QVXE_SID_TRIGSET: return sizeof(ST_QVXE_TRIGSET);
    case QVXE_SID_TIMESTAMPSET: return sizeof(ST_QVXE_TIMESTAMPSET);
    case QVXE_SID_PULSEGENSET: return sizeof(ST_QVXE_PULSEGENSET);
    case QVXE_SID_AISET: return sizeof(ST_QVXE_AISET);
    case QVXE_SID_AOSET: return sizeof(ST_QVXE_AOSET);
    case QVXE_SID_DISET: return sizeof(ST_QVXE_DISET);
    case QVXE_SID_DOSET: return sizeof(ST_QVXE_DOSET);
    default: return 0;
    }
}

class SetupCheck : public ::testing::TestWithParam<RejectCase> {};

// Starts from the record the card already holds and changes just the fields of the case, so the
// returned code can be traced to that change.
TEST_P(SetupCheck, RejectsWithItsCodeAndStoresNothing)
{
    const RejectCase& c = GetParam();
    CTestCard oCard("A", nullptr);
    CFakeDataLink oLink;
    oCard.vSetDataLink(&oLink);
    // Must come before the checked call: a flag left over from construction would look like a
    // change made by a rejected record.
    oCard.vClearChanged();
    const uint32_t dwSize = dwRecordSize(c.dwSid);
    AnyRecord uBefore{}, uRecord{}, uAfter{};
    // Index 1 is valid for the smallest arrays, which have two entries, and differs from the first
    // element, so it also exercises the indexing.
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(c.dwSid, 1, &uBefore));
    uRecord = uBefore;
    c.pfnMutate(uRecord);
    // Guards the table itself. If a default ever became equal to a case's value, the test would
    // compare a record with itself.
    ASSERT_NE(0, memcmp(&uBefore, &uRecord, dwSize)) << "case changes nothing";

    EXPECT_EQ(c.dwExpected, oCard.dwSetup(c.dwSid, 1, &uRecord)) << std::hex << c.dwExpected;
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(c.dwSid, 1, &uAfter));
    if (c.dwExpected != 0) {
        EXPECT_EQ(0, memcmp(&uBefore, &uAfter, dwSize));
        // A rejection must leave no side effects at all: neither a changed flag on any part nor a
        // message to the data manager.
        for (uint32_t i = 0; i < QVXE_PART_COUNT; ++i)
            EXPECT_FALSE(oCard.bChanged(i)) << "part " << i;
        EXPECT_EQ(0, oLink.m_nSetupChanged);
    } else {
        EXPECT_EQ(0, memcmp(&uRecord, &uAfter, dwSize));
    }
}

// The body may hold several statements separated by semicolons. A comma outside parentheses would
// split it into two macro arguments and not compile.
#define MUT(body) [](AnyRecord& r) { body; }

// The cases rest on the limits in vFillInfo and on the default setup. Where a case sets several
// fields, the extra ones put the card into the mode in which the tested limit applies, or keep the
// rest of the record valid, so that a different check does not answer first.
INSTANTIATE_TEST_SUITE_P(
    Values, SetupCheck,
    ::testing::Values(
        RejectCase{"ModeTwoBits", QVXE_SID_MODESET, MUT(r.stMode.dwMode = 0x3), 0x20001},
        RejectCase{"ModeNotAvailable", QVXE_SID_MODESET, MUT(r.stMode.dwMode = 0x4), 0x20001},
        RejectCase{"ModeClockMasterNotAllowed", QVXE_SID_MODESET, MUT(r.stMode.dwClkMaster = 1), 0x20201},
        RejectCase{"ModeTriggerMasterNotAllowed", QVXE_SID_MODESET,
                   MUT(r.stMode.adwTrigMasterMask[0] = 1), 0x20301},
        RejectCase{"ModeFlagNotAvailable", QVXE_SID_MODESET, MUT(r.stMode.dwFlags = 0x2), 0x20401},
        RejectCase{"ModeOther", QVXE_SID_MODESET, MUT(r.stMode.dwMode = 0x10), 0},
        RejectCase{"MaskInputsAndOutputsMixed", QVXE_SID_CHMASKSET,
                   MUT(r.stMask.adwAOMask[0] = 1), 0x21003},
        RejectCase{"ClockTwoModeBits", QVXE_SID_CLKSET, MUT(r.stClk.dwClockMode = 0x9), 0x22001},
        RejectCase{"ClockFlagNotAvailable", QVXE_SID_CLKSET, MUT(r.stClk.dwFlags = 0x10), 0x22101},
        RejectCase{"ClockRateAboveMax", QVXE_SID_CLKSET, MUT(r.stClk.qwSampleRate = 100000001), 0x22202},
        RejectCase{"ClockRateBelowMin", QVXE_SID_CLKSET, MUT(r.stClk.qwSampleRate = 999), 0x22202},
        RejectCase{"ClockThresholdOffStep", QVXE_SID_CLKSET, MUT(r.stClk.lThreshold = 15), 0x22902},
        RejectCase{"ClockExternalBelowMin", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x8; r.stClk.qwExternalClock = 999999), 0x22402},
        RejectCase{"ClockSecondInputUsesSecondMinimum", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x400; r.stClk.dwFlags = 0x1;
                       r.stClk.qwExternalClock = 600000), 0},
        RejectCase{"ClockSecondInputFlags", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x400; r.stClk.dwFlags = 0x2;
                       r.stClk.qwExternalClock = 600000), 0x22101},
        RejectCase{"ClockReferenceOutOfRange", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x20; r.stClk.dwRefClock = 999999), 0x22502},
        RejectCase{"ClockDividerOffStep", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x10; r.stClk.dwDivider = 3;
                       r.stClk.qwExternalClock = 30000000), 0x22602},
        RejectCase{"ClockDividerZero", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x10; r.stClk.dwDivider = 0;
                       r.stClk.qwExternalClock = 30000000), 0x22602},
        RejectCase{"ClockDividedExternalTooSlow", QVXE_SID_CLKSET,
                   MUT(r.stClk.dwClockMode = 0x10; r.stClk.dwDivider = 2;
                       r.stClk.qwExternalClock = 1000000), 0x22402},
        RejectCase{"MemSizeAboveMax", QVXE_SID_MEMSET, MUT(r.stMem.dwMemH = 1), 0x23002},
        // The valid new memory size is not stored either.
        RejectCase{"MemSegmentOffStep", QVXE_SID_MEMSET,
                   MUT(r.stMem.dwMemL = 32768; r.stMem.dwSegmentL = 4100), 0x23202},
        RejectCase{"MemPostOffStep", QVXE_SID_MEMSET, MUT(r.stMem.dwPostL = 8200), 0x23102},
        RejectCase{"MemPretriggerAboveMax", QVXE_SID_MEMSET, MUT(r.stMem.dwPretrigger = 8224), 0x23402},
        RejectCase{"MemLoopsEndless", QVXE_SID_MEMSET, MUT(r.stMem.dwLoopL = 0; r.stMem.dwMemL = 64), 0},
        RejectCase{"MemAverageZero", QVXE_SID_MEMSET, MUT(r.stMem.dwAverage = 0), 0x23602},
        RejectCase{"TrigOrNotAvailable", QVXE_SID_TRIGSET, MUT(r.stTrig.dwTrigOR = 0x5), 0x24001},
        RejectCase{"TrigAndNotAvailable", QVXE_SID_TRIGSET, MUT(r.stTrig.dwTrigAND = 0x1), 0x24101},
        RejectCase{"TrigChannelOr", QVXE_SID_TRIGSET, MUT(r.stTrig.adwChTrigOR[1] = 1), 0x24201},
        RejectCase{"TrigChannelAnd", QVXE_SID_TRIGSET, MUT(r.stTrig.adwChTrigAND[0] = 0x10000), 0x24301},
        RejectCase{"TrigSourceMode", QVXE_SID_TRIGSET, MUT(r.stTrig.adwExtTrigger[0] = 0x4), 0x24401},
        RejectCase{"TrigSourceModeOfOtherInput", QVXE_SID_TRIGSET,
                   MUT(r.stTrig.adwExtTrigger[3] = 0x1), 0x24401},
        RejectCase{"TrigSourceFlag", QVXE_SID_TRIGSET, MUT(r.stTrig.adwFlags[0] = 0x2), 0x24501},
        RejectCase{"TrigPulseWidthBelowMin", QVXE_SID_TRIGSET, MUT(r.stTrig.qwPulseWidth = 1), 0x24602},
        RejectCase{"TrigPulseWidthZero", QVXE_SID_TRIGSET, MUT(r.stTrig.qwPulseWidth = 0), 0},
        RejectCase{"TrigDelayOffStep", QVXE_SID_TRIGSET, MUT(r.stTrig.qwTrigDelay = 4), 0x24702},
        RejectCase{"TrigHoldoffAboveMax", QVXE_SID_TRIGSET,
                   MUT(r.stTrig.qwTrigHoldoff = (1u << 20) + 8), 0x24802},
        RejectCase{"TrigLevelOffStep", QVXE_SID_TRIGSET, MUT(r.stTrig.alExtLevel[0][1] = 15), 0x24902},
        RejectCase{"TrigThresholdAboveMax", QVXE_SID_TRIGSET, MUT(r.stTrig.alThreshold[0] = 5010), 0x24A02},
        RejectCase{"TrigRoutingTwoBits", QVXE_SID_TRIGSET, MUT(r.stTrig.adwPXIFlags[0] = 0x3), 0x24B01},
        RejectCase{"TrigRoutingNotAvailable", QVXE_SID_TRIGSET, MUT(r.stTrig.adwPXIFlags[0] = 0x4), 0x24B01},
        RejectCase{"TimestampModeNotAvailable", QVXE_SID_TIMESTAMPSET, MUT(r.stTs.dwMode = 0x4), 0x25001},
        RejectCase{"PulseLengthBelowMin", QVXE_SID_PULSEGENSET, MUT(r.stPulse.qwLen = 1), 0x2A001},
        RejectCase{"PulseLoopsAboveMax", QVXE_SID_PULSEGENSET,
                   MUT(r.stPulse.qwLen = 2; r.stPulse.qwHigh = 1; r.stPulse.qwLoops = 1001), 0x2A301},
        RejectCase{"AIPathBeyondCount", QVXE_SID_AISET, MUT(r.stAI.dwInputPath = 1), 0x26001},
        RejectCase{"AIPathBeyondArray", QVXE_SID_AISET, MUT(r.stAI.dwInputPath = 7), 0x26001},
        RejectCase{"AIRangeEqualToCount", QVXE_SID_AISET, MUT(r.stAI.dwIRange = 4), 0x26101},
        RejectCase{"AIOffsetAboveMax", QVXE_SID_AISET, MUT(r.stAI.lOffset = 1001), 0x26202},
        RejectCase{"AIPulseWidthBelowMin", QVXE_SID_AISET, MUT(r.stAI.qwPulseWidth = 1), 0x26402},
        RejectCase{"AITriggerModeZero", QVXE_SID_AISET, MUT(r.stAI.dwChTrigger = 0), 0x26501},
        RejectCase{"AITriggerModeNotAvailable", QVXE_SID_AISET, MUT(r.stAI.dwChTrigger = 0x4), 0x26501},
        RejectCase{"AILevelBeyondHalfRange", QVXE_SID_AISET, MUT(r.stAI.alTrigLevel[1] = 8193), 0x26602},
        RejectCase{"AILevelAtHalfRange", QVXE_SID_AISET, MUT(r.stAI.alTrigLevel[1] = -8192), 0},
        RejectCase{"AIThresholdAtUpperBound", QVXE_SID_AISET, MUT(r.stAI.wTDAThreshold = 8191), 0x26702},
        RejectCase{"AIReplaceBelowLowerBound", QVXE_SID_AISET, MUT(r.stAI.wTDAReplace = -8192), 0x26802},
        RejectCase{"AOFilterBeyondCount", QVXE_SID_AOSET, MUT(r.stAO.dwFilter = 2), 0x27001},
        RejectCase{"AOAmplitudeAboveMax", QVXE_SID_AOSET, MUT(r.stAO.lOutput = 10001), 0x27102},
        RejectCase{"AOOffsetBelowMin", QVXE_SID_AOSET, MUT(r.stAO.lOffset = -5001), 0x27202},
        RejectCase{"DIRangeBeyondCount", QVXE_SID_DISET, MUT(r.stDI.dwIRange = 1), 0x28001},
        RejectCase{"DIThresholdOffStep", QVXE_SID_DISET, MUT(r.stDI.lThreshold = 1505), 0x28601},
        RejectCase{"DITriggerNotAvailable", QVXE_SID_DISET, MUT(r.stDI.dwChTrigger = 0x4), 0x28301},
        RejectCase{"DOLowLevelOutOfRange", QVXE_SID_DOSET, MUT(r.stDO.lOutputLow = 1), 0x29001},
        RejectCase{"DOHighLevelOutOfRange", QVXE_SID_DOSET, MUT(r.stDO.lOutputHigh = 0), 0x29101}),
    [](const auto& info) { return std::string(info.param.pszName); });

#undef MUT

TEST(SetupStore, IdenticalRecordMarksNothingChanged)
{
    CTestCard oCard("A", nullptr);
    CFakeDataLink oLink;
    oCard.vSetDataLink(&oLink);
    // The base default leaves the pulse generators zero, below this card's minimum.
    ST_QVXE_PULSEGENSET stPulse{2, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_PULSEGENSET, 0, &stPulse));
    oCard.vClearChanged();
    // Reading a record and storing it back must count as no change, so this loop would catch a
    // store that marks its part without comparing first.
    for (uint32_t dwSid : {QVXE_SID_MODESET, QVXE_SID_CHMASKSET, QVXE_SID_CLKSET, QVXE_SID_TRIGSET,
                           QVXE_SID_TIMESTAMPSET, QVXE_SID_PULSEGENSET, QVXE_SID_AISET,
                           QVXE_SID_AOSET, QVXE_SID_DISET, QVXE_SID_DOSET}) {
        AnyRecord uRecord{};
        ASSERT_EQ(0u, oCard.dwGetCurrentSetup(dwSid, 0, &uRecord));
        EXPECT_EQ(0u, oCard.dwSetup(dwSid, 0, &uRecord)) << std::hex << dwSid;
    }
    for (uint32_t i = 0; i < QVXE_PART_COUNT; ++i)
        EXPECT_FALSE(oCard.bChanged(i)) << "part " << i;
    EXPECT_EQ(0, oLink.m_nSetupChanged);
    EXPECT_EQ(0, oLink.m_nOutputPending);

    // A real change marks its part and tells the data manager.
    ST_QVXE_CHMASKSET stMask{};
    // The default mask is 0x1, so 0x3 is a real change and not another identical store.
    stMask.adwAIMask[0] = 0x3;
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_CHMASKSET, 0, &stMask));
    EXPECT_EQ(0x3u, stMask.adwSetAIMask[0]);  // written back
    EXPECT_TRUE(oCard.bChanged(QVXE_PART_CHMASK));
    // One changed record, one notification of each kind. Both counters were 0 after the loop, so
    // the count comes from this store alone.
    EXPECT_EQ(1, oLink.m_nSetupChanged);
    EXPECT_EQ(1, oLink.m_nOutputPending);
}

TEST(SetupStore, ElementIndexOutOfRangeAndUnknownIds)
{
    CTestCard oCard("A", nullptr);
    AnyRecord uRecord{};
    // The first index past the end in each case, following from the array sizes in the constructor
    // and from the four pulse generators.
    EXPECT_EQ(QVXE_ERR_STRUCT_INDEX, oCard.dwSetup(QVXE_SID_AISET, 16, &uRecord));
    EXPECT_EQ(QVXE_ERR_STRUCT_INDEX, oCard.dwSetup(QVXE_SID_PULSEGENSET, 4, &uRecord));
    EXPECT_EQ(QVXE_ERR_STRUCT_INDEX, oCard.dwGetCurrentSetup(QVXE_SID_DOSET, 2, &uRecord));
    EXPECT_EQ(QVXE_ERR_UNKNOWN_STRUCT_ID, oCard.dwSetup(QVXE_SID_AIINFO, 0, &uRecord));
    EXPECT_EQ(QVXE_ERR_UNKNOWN_STRUCT_ID, oCard.dwGetCurrentSetup(QVXE_SID_CMDSET, 0, &uRecord));
}

TEST(SetupStore, BoxcarPostTriggerStepIsDividedByTheAverage)
{
    CTestCard oCard("A", nullptr);
    ST_QVXE_MEMSET stMem{};
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(QVXE_SID_MEMSET, 0, &stMem));
    // Stays at 4 for all three attempts, so what changes between them is first the mode and then
    // the length.
    stMem.dwAverage = 4;
    stMem.dwPostL = 8200;  // a multiple of 32 / 4, not of 32
    EXPECT_EQ(0x23102u, oCard.dwSetup(QVXE_SID_MEMSET, 0, &stMem));
    ST_QVXE_MODESET stMode{};
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(QVXE_SID_MODESET, 0, &stMode));
    stMode.dwMode = 0x800000;  // boxcar
    // The memory check reads the stored mode, so the mode has to be set before the memory record.
    // The same record that was just refused is then accepted.
    ASSERT_EQ(0u, oCard.dwSetup(QVXE_SID_MODESET, 0, &stMode));
    EXPECT_EQ(0u, oCard.dwSetup(QVXE_SID_MEMSET, 0, &stMem));
    // The boxcar step is 32 / 4 = 8. 8200 is 1025 * 8 and passes; 8196 is 1024 * 8 + 4 and is
    // refused.
    stMem.dwPostL = 8196;
    EXPECT_EQ(0x23102u, oCard.dwSetup(QVXE_SID_MEMSET, 0, &stMem));
}

TEST(DefaultSetup, EveryDefaultRecordPassesItsOwnCheck)
{
    CTestCard oCard("A", nullptr);
    // The pulse generator record is left out because its default of zeros is below this card's
    // minimum length.
    for (uint32_t dwSid : {QVXE_SID_MODESET, QVXE_SID_CHMASKSET, QVXE_SID_CLKSET, QVXE_SID_MEMSET,
                           QVXE_SID_TRIGSET, QVXE_SID_TIMESTAMPSET, QVXE_SID_AISET, QVXE_SID_AOSET,
                           QVXE_SID_DISET, QVXE_SID_DOSET}) {
        AnyRecord uRecord{};
        ASSERT_EQ(0u, oCard.dwGetCurrentSetup(dwSid, 1, &uRecord));
        EXPECT_EQ(0u, oCard.dwSetup(dwSid, 1, &uRecord)) << std::hex << dwSid;
    }
    ST_QVXE_CLKSET stClk{};
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(QVXE_SID_CLKSET, 0, &stClk));
    EXPECT_EQ(1u, stClk.dwClockMode);
    EXPECT_EQ(1500, stClk.lThreshold);
    // 1 lies below the card's smallest divider of 2, yet the record passes above: the divider
    // limits do not apply in the default clock mode.
    EXPECT_EQ(1u, stClk.dwDivider);
}

TEST(DefaultSetup, AnalogRangeIsTheOneUpTo1000OrElseTheLast)
{
    CTestCard oCard("A", nullptr);
    ST_QVXE_AISET stAI{};
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(QVXE_SID_AISET, 5, &stAI));
    EXPECT_EQ(2u, stAI.dwIRange);  // ranges 200, 500, 1000, 2000
    EXPECT_EQ(1u, stAI.dwChTrigger);
    // The second trigger level starts at -1, not 0.
    EXPECT_EQ(-1, stAI.alTrigLevel[1]);

    // The ranges are now 200, 500, 1500 and 2000. Picking the largest one not above 1000 would
    // give index 1; the expected 3 shows that without an exact 1000 the last range is taken.
    oCard.stAIInfo().astPath[0].alIRangeMax[2] = 1500;
    // The defaults are worked out when this is called, so changing the information alone would
    // leave the old range index in place.
    oCard.vSetDefaultSetup();
    ASSERT_EQ(0u, oCard.dwGetCurrentSetup(QVXE_SID_AISET, 5, &stAI));
    EXPECT_EQ(3u, stAI.dwIRange);
}

TEST(ChannelRecords, NamesRangesAndTimingOfEnabledInputs)
{
    CTestCard oCard("A", nullptr);
    CFakeDataLink oLink;
    oCard.vSetDataLink(&oLink);
    vEnableAI(oCard, 0xFFF);  // twelve channels: two-digit names
    // The argument comes back as CardIdx in every record, hence the 3 below.
    ASSERT_EQ(0u, oCard.dwPrepareInputChannels(3));
    ASSERT_EQ(12u, oLink.m_vstAnalog.size());
    EXPECT_TRUE(oLink.m_vstDigital.empty());
    const ST_QVXE_CHINFO& st = oLink.m_vstAnalog[3];
    EXPECT_EQ(L"AI-Ch03", wstrGetWideText(st.Name, 32));
    // "Quor.5022 sn100005 AI-Ch03", cut to the field.
    EXPECT_EQ(L"Quor.5022 sn100", wstrGetWideText(st.SourceName, 16));
    EXPECT_EQ(L"s", wstrGetWideText(st.XUnit, 5));
    EXPECT_EQ(L"V", wstrGetWideText(st.YUnit, 5));
    EXPECT_EQ(3u, st.CardIdx);
    EXPECT_EQ(100000000u, st.Samplerate);
    // Length, post-trigger part and trigger position belong together: 16384 - 8192 = 8192.
    EXPECT_EQ(16384u, st.LenL);
    EXPECT_EQ(8192u, st.PostL);
    EXPECT_EQ(8192u, st.TrigPosL);
    // The original range stays in the units of the range table, while MinRange is in the volts
    // named by YUnit: -1000 becomes -1.0.
    EXPECT_EQ(1000, st.OrigMaxRange);
    EXPECT_EQ(-1.0, st.MinRange);
    EXPECT_EQ(14u, st.Resolution);
    EXPECT_EQ(8191u, st.MaxADCValue);
    // Default timestamps are on and this card holds them.
    EXPECT_EQ(0x400u | 0x10000000u, st.Flags);
    // Channels of one card must be told apart by ID, not just by name.
    EXPECT_NE(oLink.m_vstAnalog[0].ID, oLink.m_vstAnalog[1].ID);

    vEnableAI(oCard, 0x5);
    // Writes the stored setup directly, so no check runs. With timestamps off, the 0x400 flag is
    // expected to vanish from the records.
    oCard.stTimestampSet().dwMode = 0;
    ASSERT_EQ(0u, oCard.dwPrepareInputChannels(0));
    ASSERT_EQ(2u, oLink.m_vstAnalog.size());
    // The name follows the channel number, not the place in the list: mask 0x5 enables channels 0
    // and 2, so the second record is "Ch2". With few channels the number is no longer padded.
    EXPECT_EQ(L"AI-Ch2", wstrGetWideText(oLink.m_vstAnalog[1].Name, 32));
    EXPECT_EQ(0x10000000u, oLink.m_vstAnalog[1].Flags);
}

TEST(ChannelRecords, WithoutHardwareFileTheCardReportsIt)
{
    CTestCard oCard("A", nullptr);
    // No data link has been set on this card, so there is nobody to take the records. This must
    // end in an error code rather than a call through a null pointer.
    EXPECT_EQ(QVXE_ERR_INVALID_FILE_HANDLE, oCard.dwPrepareInputChannels(0));
}

} // namespace
