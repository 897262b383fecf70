// SPDX-License-Identifier: GPL-3.0-or-later
// The current-generation card's transfer thread and run commands against the
// simulated driver library, into in-memory engine files. The oracle is the
// demo signal as krvm_sim.h documents it, computed here from its formula
// (every sample a file holds after a run is compared with it), and for
// replays the simulated card's hash of the bytes it took. HOME points at a
// scratch folder (the demo cards of each test are written there) and the
// simulator runs unpaced unless a test needs a card that records in time.
//
// The transfer geometry (buffer, notify sizes, block types) of a run comes
// from a small card double (krvm_test_card.h; the setups are the card's own
// and its own setup writing takes them to the driver), so
// each test chooses a geometry that forces what it checks: a ring that is no
// multiple of the notify size, a last block shorter than it, stamps that do
// not fill a notify block. The last test drives a run through the call
// interface only, as a program would.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../wait_until.h"
#include "krvm_demo_home.h"
#include "krvm_test_card.h"
#include "qvxe_card_factory.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_hwthread_krvm.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"

using namespace krvmtest;

namespace {

constexpr uint32_t kSimRecordedFrames = 990003;  // KRVSIM_RECORDED_FRAMES of the simulator

class KrvmTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sHome = sMakeDemoHome("krvm_transfer_");
        setenv("QVX_KRVM_SIM_PACING", "0", 1);
        vUnloadDriverLibrary();
        ASSERT_EQ(krvm_wInitLibrary(), 0u);
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        ASSERT_NE(m_hEngine, nullptr);
        m_poEngine = CEngine::poFind(m_hEngine);
        m_poEngine->vSetState(QVXE_STATE_HW_INIT);
        m_poData = m_poEngine->poGetData();
    }

    void TearDown() override
    {
        if (m_hFile)
            QVXFile_dwCloseFile(m_hEngine, m_hFile);
        m_vpoCards.clear();  // cards before the data manager they push into
        QVXEng_Stop(m_hEngine);
        vUnloadDriverLibrary();
        unsetenv("QVX_KRVM_SIM_PACING");
    }

    void vWriteDemoCards(const std::vector<std::string>& vsSections)
    {
        FILE* pFile = std::fopen((m_sHome + "/.krvm_drv/krvm_drv.conf").c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        for (size_t i = 0; i < vsSections.size(); ++i)
            std::fprintf(pFile, "[Demo Card # %02zu]\n%s", i + 1, vsSections[i].c_str());
        std::fclose(pFile);
    }

    KrvmTestCard* poOpen(uint32_t k)
    {
        const std::string sName = "/dev/krvm" + std::to_string(k);
        krvm_drv_handle h = krvm_hOpen(sName.c_str());
        EXPECT_NE(h, nullptr) << sName;
        if (!h)
            return nullptr;
        m_vpoCards.emplace_back(
            new KrvmTestCard(static_cast<int32_t>(k), h, m_poEngine->poGetSettings(), m_poData));
        return m_vpoCards.back().get();
    }

    // An in-memory file as the input hardware file, with the analog
    // channels of each card (card ordinal = position in the list).
    void vBindFile(const std::vector<std::pair<KrvmTestCard*, uint64_t>>& voCards)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        ASSERT_EQ(
            QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile), 0u);
        std::map<uint32_t, uint32_t> oMap;
        uint32_t dwIndex = 0;
        for (uint32_t dwCard = 0; dwCard < voCards.size(); ++dwCard) {
            const KrvmTestCard* po = voCards[dwCard].first;
            oMap[static_cast<uint32_t>(po->lGetDeviceIndex())] = dwCard;
            for (uint32_t c = 0; c < po->dwChannels(); ++c) {
                ST_QVXE_CHINFO oRec;
                std::memset(&oRec, 0, sizeof(oRec));
                oRec.CardIdx = dwCard;
                oRec.Resolution = 16;
                oRec.MaxADCValue = 32767;
                oRec.LenH = dwHighWord(voCards[dwCard].second);
                oRec.LenL = dwLowWord(voCards[dwCard].second);
                oRec.Flags = po->oGeometry().dwMode & 0xFFFF;
                if (po->oGeometry().dwTsMode != 0 && dwCard == 0)
                    oRec.Flags |= QVXE_CHFLAG_TS_CARD;
                oRec.SegmentH = dwHighWord(po->oGeometry().qwSegment);
                oRec.SegmentL = dwLowWord(po->oGeometry().qwSegment);
                oRec.ABADivider = po->oGeometry().dwAbaDivider;
                ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, m_hFile, dwIndex++, 0, &oRec), 0u);
            }
        }
        ASSERT_EQ(m_poData->dwSetHwFile(m_hFile, 1), 0u);
        m_poData->vSetCardMap(oMap);
    }

    static uint32_t dwStart(KrvmTestCard* po, uint32_t dwExtra = QVXE_CMD_ENABLETRIG)
    {
        ST_QVXE_CMDSET oCmd{QVXE_CMD_START | dwExtra, 0};
        return po->dwCommand(&oCmd);
    }

    static uint32_t dwCommand(KrvmTestCard* po, uint32_t dwBits)
    {
        ST_QVXE_CMDSET oCmd{dwBits, 0};
        return po->dwCommand(&oCmd);
    }

    // Waits (bounded) until the card's thread is idle; its state then.
    static int32_t lWaitIdle(KrvmTestCard* po)
    {
        int32_t lState = -1;
        if (qvxWaitUntil(
                [&] {
                    lState = po->poGetThread()->lGetState();
                    return QVXEHwThreadBase::bIsIdleState(lState);
                },
                std::chrono::seconds(30)))
            return lState;
        return -1;
    }

    bool bWaitComplete()
    {
        return qvxWaitUntil(
            [&] { return m_poData->poGetInputHwFile() && m_poData->poGetInputHwFile()->bIsComplete(); },
            std::chrono::seconds(30));
    }

    // Starts the card, waits for its transfer thread to finish the run and
    // for the input file to hold all of it (a fatal failure otherwise).
    void vRunToEnd(KrvmTestCard* po)
    {
        ASSERT_EQ(dwStart(po), 0u);
        EXPECT_EQ(lWaitIdle(po), QVXEHwThreadBase::FINISHED) << "result " << po->poGetThread()->dwGetLastResult();
        ASSERT_TRUE(bWaitComplete());
    }

    uint64_t qwPosition(uint32_t dwCard, uint32_t dwKind = QVXE_FILESTATUS_POSITIONS)
    {
        uint32_t adw[QVXE_FILESTATUS_MAXWORDS] = {};
        EXPECT_EQ(m_poData->dwReadFileStatus(m_hFile, dwKind, adw), 0u);
        return qwJoinHL(adw[2 * dwCard], adw[2 * dwCard + 1]);
    }

    // Compares samples [0, qwLen) of file channels dwFirst.. with the demo
    // signal of card channels 0..; the first mismatch as text, else empty.
    std::string sCompare(uint32_t dwFirst, uint32_t dwChannels, uint64_t qwLen)
    {
        ST_QVXE_FILEINFO oInfo;
        if (QVXFile_dwGetFileInfo(m_hEngine, m_hFile, 0, &oInfo) != 0 || oInfo.BlockLen == 0)
            return "no file information";
        const uint32_t dwBlock = oInfo.BlockLen;
        for (uint64_t p = 0; p < qwLen; p += dwBlock) {
            ST_QVXE_BLOCKREQUEST oReq = stDataRequest(p);
            for (uint32_t c = 0; c < dwChannels; ++c)
                oReq.adwAMask[(dwFirst + c) / 32] |= 1u << ((dwFirst + c) % 32);
            ST_QVXE_BLOCKRESULT oRes;
            std::memset(&oRes, 0, sizeof(oRes));
            const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, m_hFile, &oReq, &oRes);
            if (dwErr)
                return "read at " + std::to_string(p) + " failed: " + std::to_string(dwErr);
            std::string sBad;
            const uint64_t qwEnd = std::min<uint64_t>(qwLen, p + dwBlock);
            for (uint32_t c = 0; c < dwChannels && sBad.empty(); ++c) {
                const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
                for (uint64_t n = p; n < qwEnd; ++n)
                    if (pn[n - p] != nDemo(n, c)) {
                        sBad = "channel " + std::to_string(c) + " sample " + std::to_string(n) + ": " +
                               std::to_string(pn[n - p]) + ", expected " + std::to_string(nDemo(n, c));
                        break;
                    }
            }
            QVXFile_dwFreeBlock(m_hEngine, m_hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
            if (!sBad.empty())
                return sBad;
        }
        return "";
    }

    static uint64_t qwSimRecorded(KrvmTestCard* po)
    {
        int64_t ll = 0;
        krvm_dwGetParam_i64(po->hGetCardHandle(), kSimRecordedFrames, &ll);
        return static_cast<uint64_t>(ll);
    }

    std::string m_sHome;
    QVXE_HANDLE m_hEngine = nullptr;
    CEngine* m_poEngine = nullptr;
    QVXEData* m_poData = nullptr;
    QVXE_FILE_HANDLE m_hFile = nullptr;
    std::vector<std::unique_ptr<KrvmTestCard>> m_vpoCards;
};

}  // namespace

// ---- acquisitions that end by themselves ----

struct RunCase {
    const char* pszName;
    Geometry oGeo;
    uint64_t qwSamples;  // samples per channel the run records
};

void PrintTo(const RunCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmRuns : public KrvmTransfer, public ::testing::WithParamInterface<RunCase> {};

// Every sample equals the demo signal, whatever way the blocks reached the
// file: through a ring that is no multiple of the notify size (blocks that
// wrap arrive in two parts), with the space given back after each pass (the
// recordings are many times the ring), ending on a block shorter than the
// notify size.
TEST_P(KrvmRuns, EverySampleOfTheRunIsTheDemoSignal)
{
    const RunCase& roCase = GetParam();
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    ASSERT_EQ(po->dwApply(roCase.oGeo), 0u);
    vBindFile({{po, roCase.qwSamples}});
    ASSERT_NO_FATAL_FAILURE(vRunToEnd(po));
    EXPECT_EQ(po->poGetThread()->qwGetSamplesTransferred(), roCase.qwSamples);
    EXPECT_EQ(qwPosition(0), roCase.qwSamples);
    EXPECT_EQ(sCompare(0, po->dwChannels(), roCase.qwSamples), "");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KrvmRuns,
    ::testing::Values(
        // Standard mode, read after the card is ready: 256 KiB through a
        // 14 KiB ring of 4 KiB blocks.
        RunCase{"StandardTwoChannels", Geometry::oStandard(0x3, 65536, 4096, 4096 * 3 + 2048), 65536},
        // Streaming with a loop count: 66000 bytes, a rest of 464 bytes.
        RunCase{"FifoRestBlock", Geometry::oFifo(0x1, 1000, 33, 4096, 4096 * 2 + 1024), 33000},
        // Four channels, frame of 8 bytes, ring of 5.5 notify blocks.
        RunCase{"FifoFourChannels", Geometry::oFifo(0xF, 4096, 16, 8192, 8192 * 5 + 4096), 65536}),
    [](const ::testing::TestParamInfo<RunCase>& ro) { return std::string(ro.param.pszName); });

// Trigger timestamps of a multiple-recording run: one per segment at its
// trigger sample, handed over in whole 16-byte stamps although the notify
// size (40 bytes) and the ring (72 bytes) are no multiples of them.
TEST_F(KrvmTransfer, TimestampsArriveWholeAndInOrder)
{
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    Geometry oGeo = Geometry::oStandard(0x1, 16384, 4096, 4096 * 2);
    oGeo.dwMode = KRV_REC_STD_MULTI;
    oGeo.qwSegment = 1024;
    oGeo.qwPost = 512;
    oGeo.dwTsMode = KRV_TSMODE_STARTRESET;
    oGeo.dwTsNotify = 40;
    oGeo.qwTsBufLen = 72;
    ASSERT_EQ(po->dwApply(oGeo), 0u);
    vBindFile({{po, 16384}});
    ASSERT_NO_FATAL_FAILURE(vRunToEnd(po));
    EXPECT_EQ(sCompare(0, 1, 16384), "");

    std::vector<ST_QVXE_TIMESTAMP> voStamps(17);
    uint32_t dwRead = 0;
    QVXFile_dwReadTimeStamps(m_hEngine, m_hFile, nullptr, 0, 17, voStamps.data(), &dwRead);
    ASSERT_EQ(dwRead, 16u) << "one stamp per segment";
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(qwJoinHL(voStamps[k].dwStampH, voStamps[k].dwStampL), 1024u * k + 512) << "stamp " << k;
}

// Slow (ABA) data: one frame every divider samples, pushed beside the data.
TEST_F(KrvmTransfer, SlowDataFollowsTheDivider)
{
    vWriteDemoCards({"Type = 476224\nFeatures = 139\n"});  // 0x074440 with the ABA feature (0x80)
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    Geometry oGeo = Geometry::oStandard(0x1, 65536, 4096, 4096 * 4);
    oGeo.dwMode = KRV_REC_STD_ABA;
    oGeo.qwSegment = 4096;
    oGeo.qwPost = 2048;
    oGeo.dwAbaDivider = 64;
    oGeo.dwAbaNotify = 256;
    oGeo.qwAbaBufLen = 1000;
    ASSERT_EQ(po->dwApply(oGeo), 0u);
    vBindFile({{po, 65536}});
    ASSERT_NO_FATAL_FAILURE(vRunToEnd(po));
    EXPECT_EQ(sCompare(0, 1, 65536), "");
    const QVXEHwThreadKrvm* poThread = static_cast<const QVXEHwThreadKrvm*>(po->poGetThread());
    EXPECT_EQ(poThread->qwGetAbaTransferred(), 65536u / 64);
    EXPECT_EQ(qwPosition(0, QVXE_FILESTATUS_SLOWPOSITIONS), 65536u / 64);
}

// ---- loop ends on errors ----

struct ErrorCase {
    const char* pszName;
    const char* pszKnob;  // environment variable, value
    const char* pszValue;
    uint32_t dwResult;  // the loop's result
    const char* pszText;  // start of the card's error text; null: the run completes
};

void PrintTo(const ErrorCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmErrors : public KrvmTransfer, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(KrvmErrors, LoopEndsWithTheDriverTextOrGoesOn)
{
    const ErrorCase& roCase = GetParam();
    setenv(roCase.pszKnob, roCase.pszValue, 1);
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    ASSERT_EQ(po->dwApply(Geometry::oFifo(0x1, 4096, 16, 4096, 4096 * 3)), 0u);
    vBindFile({{po, 65536}});
    ASSERT_EQ(dwStart(po), 0u);
    const int32_t lState = lWaitIdle(po);
    // Either way the file learns the card is done and completes.
    ASSERT_TRUE(bWaitComplete());
    EXPECT_EQ(po->poGetThread()->dwGetLastResult(), roCase.dwResult);
    if (roCase.pszText == nullptr) {
        EXPECT_EQ(lState, QVXEHwThreadBase::FINISHED);
        EXPECT_EQ(sCompare(0, 1, 65536), "");
    } else {
        EXPECT_EQ(lState, QVXEHwThreadBase::ERROR);
        EXPECT_EQ(std::string(po->pszGetDriverErrorText()).rfind(roCase.pszText, 0), 0u)
            << po->pszGetDriverErrorText();
        EXPECT_EQ(m_poData->poGetInputHwFile()->dwGetAcqStatus(), QVXE_ERR_DRIVER);
    }
    // Nothing stays stored in the driver for the next command to trip over.
    char szText[KRVM_ERRORTEXT_LEN] = {};
    EXPECT_EQ(krvm_dwGetErrorInfo(po->hGetCardHandle(), nullptr, nullptr, szText), 0u) << szText;
}

INSTANTIATE_TEST_SUITE_P(Errors, KrvmErrors,
                         ::testing::Values(ErrorCase{"RefusedSpaceReleaseIsTolerated",
                                                     "QVX_KRVM_SIM_WAIT_ERROR", "0:257:202:3", 0, nullptr},
                                           ErrorCase{"OtherDriverErrorEndsTheRun", "QVX_KRVM_SIM_WAIT_ERROR",
                                                     "0:257:100:3", QVXE_ERR_DRIVER, "value not allowed"},
                                           ErrorCase{"UnlockedPllEndsTheRun", "QVX_KRVM_SIM_PLL_UNLOCKED",
                                                     "0", QVXE_ERR_DRIVER, "PLL unlocked"}),
                         [](const ::testing::TestParamInfo<ErrorCase>& ro) {
                             return std::string(ro.param.pszName);
                         });

// ---- stop and abort of a paced streaming run ----

// A stop hands over everything the card recorded before it. An abort that
// reaches the thread while the card still runs leaves what was not yet a
// whole block in the ring (the engine's abort stops the card first, so the
// card may still deliver its end before the thread sees the request).
TEST_F(KrvmTransfer, StopDrainsTheRingAbortDoesNot)
{
    setenv("QVX_KRVM_SIM_PACING", "1", 1);
    for (const bool bAbort : {false, true}) {
        SCOPED_TRACE(bAbort ? "abort" : "stop");
        KrvmTestCard* po = m_vpoCards.empty() ? poOpen(0) : m_vpoCards.front().get();
        ASSERT_NE(po, nullptr);
        Geometry oGeo = Geometry::oFifo(0x1, 4096, 0, 0x40000, 0x40000 * 4);  // endless, 1 MS/s
        oGeo.llRate = 1000000;
        ASSERT_EQ(po->dwApply(oGeo), 0u);
        if (m_hFile) {
            QVXFile_dwCloseFile(m_hEngine, m_hFile);
            m_hFile = nullptr;
        }
        vBindFile({{po, 0}});
        ASSERT_EQ(dwStart(po), 0u);
        // Whole blocks went to this run's file and a part of one lies in the ring.
        int64_t llAvail = 0;
        qvxWaitUntil(
            [&] {
                krvm_dwGetParam_i64(po->hGetCardHandle(), KRV_DATA_AVAIL_USER_LEN, &llAvail);
                return qwPosition(0) > 0 && llAvail > 0;
            },
            std::chrono::seconds(30));
        if (bAbort) {
            ASSERT_EQ(po->dwCmdAbort(nullptr), 0u);
            EXPECT_EQ(lWaitIdle(po), QVXEHwThreadBase::STOPPED);
        } else {
            ASSERT_EQ(dwCommand(po, QVXE_CMD_STOP), 0u);
            const int32_t lState = lWaitIdle(po);
            EXPECT_TRUE(lState == QVXEHwThreadBase::STOPPED || lState == QVXEHwThreadBase::FINISHED)
                << lState;
        }
        ASSERT_TRUE(bWaitComplete());
        int32_t lStatus = 0;
        krvm_dwGetParam_i32(po->hGetCardHandle(), KRV_DRVSTATUS, &lStatus);
        EXPECT_TRUE(lStatus & DRVSTAT_CARD_READY) << "the card was stopped";
        const uint64_t qwRecorded = qwSimRecorded(po);
        const uint64_t qwInFile = qwPosition(0);
        if (bAbort) {
            EXPECT_LT(qwInFile, qwRecorded);
            EXPECT_EQ(qwInFile % (0x40000 / 2), 0u) << "only whole blocks";
        } else {
            EXPECT_EQ(qwInFile, qwRecorded);
        }
        EXPECT_EQ(sCompare(0, 1, qwInFile), "");
    }
}

// ---- run commands ----

// What each command does to a started card, seen through the simulated
// card's own status: a start without the trigger enable arms the card, the
// trigger commands start the recording, a stop ends it.
TEST_F(KrvmTransfer, RunCommandsAsTheCardSeesThem)
{
    setenv("QVX_KRVM_SIM_PACING", "1", 1);
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    Geometry oGeo = Geometry::oFifo(0x1, 4096, 0, 4096, 4096 * 16);
    oGeo.llRate = 100000;
    ASSERT_EQ(po->dwApply(oGeo), 0u);
    auto dwStatus = [po]() {
        int32_t l = 0;
        krvm_dwGetParam_i32(po->hGetCardHandle(), KRV_DRVSTATUS, &l);
        return static_cast<uint32_t>(l);
    };
    auto bRecords = [po]() {
        const uint64_t qwFirst = qwSimRecorded(po);
        return qvxWaitUntil([&] { return qwSimRecorded(po) > qwFirst; }, std::chrono::seconds(10));
    };

    struct Step {
        uint32_t dwCmd;
        uint32_t dwResult;
        bool bRecording;  // the card records after the step
        bool bReady;  // the card reports ready after the step
    };
    const Step aoSteps[] = {
        {QVXE_CMD_START, 0, false, false},  // armed: start word 36
        {QVXE_CMD_FORCETRIGGER, 0, true, false},  // the forced trigger starts it
        {QVXE_CMD_STOP, 0, false, true},
        {QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0, true, false},  // start word 12
        {QVXE_CMD_DISABLETRIG, 0, true, false},  // already triggered: records on
        {QVXE_CMD_ABORT, 0, false, true},
        {QVXE_CMD_START, 0, false, false},
        {QVXE_CMD_ENABLETRIG, 0, true, false},
        {QVXE_CMD_STOP, 0, false, true},
        {QVXE_CMD_FORCETRIGGER, 0, false, true},  // refused by an idle card: still 0
    };
    for (const Step& ro : aoSteps) {
        SCOPED_TRACE("command 0x" + std::to_string(ro.dwCmd));
        if (ro.dwCmd & QVXE_CMD_START) {
            // Each run records into a file of its own.
            if (m_hFile) {
                ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, m_hFile), 0u);
            }
            m_hFile = nullptr;
            vBindFile({{po, 0}});
        }
        ST_QVXE_CMDSET oCmd{ro.dwCmd, 0};
        EXPECT_EQ(po->dwCommand(&oCmd), ro.dwResult);
        EXPECT_EQ(oCmd.dwCmd, 0u) << "every bit done is cleared";
        if (ro.dwCmd & (QVXE_CMD_STOP | QVXE_CMD_ABORT)) {
            // Ended by the request, or by the card's end that the stop caused.
            const int32_t lState = lWaitIdle(po);
            EXPECT_TRUE(lState == QVXEHwThreadBase::STOPPED || lState == QVXEHwThreadBase::FINISHED)
                << lState;
        }
        EXPECT_EQ((dwStatus() & DRVSTAT_CARD_READY) != 0, ro.bReady);
        if (ro.bRecording) {
            EXPECT_TRUE(bRecords());
        } else if (!ro.bReady) {
            EXPECT_EQ(qwSimRecorded(po), 0u) << "armed, not triggered";
        }
    }
    char szText[KRVM_ERRORTEXT_LEN] = {};
    EXPECT_EQ(krvm_dwGetErrorInfo(po->hGetCardHandle(), nullptr, nullptr, szText), 0u) << szText;
}

// A stop or abort in the same command word as the start reaches the thread
// before or after its loop began: either way the card stops and the file
// learns that the card is done.
TEST_F(KrvmTransfer, StopRightAfterTheStartClosesTheRun)
{
    setenv("QVX_KRVM_SIM_PACING", "1", 1);
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    Geometry oGeo = Geometry::oFifo(0x1, 4096, 0, 4096, 4096 * 8);
    oGeo.llRate = 1000000;
    ASSERT_EQ(po->dwApply(oGeo), 0u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (m_hFile) {
            ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, m_hFile), 0u);
        }
        m_hFile = nullptr;
        vBindFile({{po, 0}});
        const uint32_t dwEnd = (i % 2) ? QVXE_CMD_ABORT : QVXE_CMD_STOP;
        ASSERT_EQ(dwCommand(po, QVXE_CMD_START | QVXE_CMD_ENABLETRIG | dwEnd), 0u);
        const int32_t lState = lWaitIdle(po);
        EXPECT_TRUE(lState == QVXEHwThreadBase::STOPPED || lState == QVXEHwThreadBase::FINISHED) << lState;
        EXPECT_TRUE(bWaitComplete());
        int32_t lStatus = 0;
        krvm_dwGetParam_i32(po->hGetCardHandle(), KRV_DRVSTATUS, &lStatus);
        EXPECT_TRUE(lStatus & DRVSTAT_CARD_READY);
    }
}

TEST_F(KrvmTransfer, StartWithoutChannelsIsRefused)
{
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    ST_QVXE_CHMASKSET oMask{};
    ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &oMask), 0u);
    EXPECT_EQ(dwStart(po), QVXE_ERR_NO_CHANNELS);
}

// ---- bypass bookkeeping ----

// Blocks given back out of order return the driver's space in ring order
// only: nothing while an older block is still held.
TEST(KrvmDmaRing, SpaceGoesBackInRingOrderOnly)
{
    std::vector<uint64_t> vqwReleased;
    QVXEKrvmDmaRing oRing([&vqwReleased](uint64_t qw) { vqwReleased.push_back(qw); });
    QVXEDmaBufferOwner* apo[4];
    const uint64_t aqwLen[4] = {4096, 4096, 1000, 3096};
    for (int i = 0; i < 4; ++i)
        apo[i] = oRing.poAdd(aqwLen[i]);
    EXPECT_EQ(oRing.qwOutstanding(), 12288u);
    apo[2]->dwReturnDMABytes(aqwLen[2]);
    apo[1]->dwReturnDMABytes(aqwLen[1]);
    EXPECT_TRUE(vqwReleased.empty()) << "block 0 is still held";
    apo[0]->dwReturnDMABytes(aqwLen[0]);
    ASSERT_EQ(vqwReleased.size(), 1u);
    EXPECT_EQ(vqwReleased[0], 4096u + 4096u + 1000u);
    EXPECT_EQ(oRing.qwOutstanding(), 3096u);
    oRing.vRetire();
    apo[3]->dwReturnDMABytes(aqwLen[3]);
    EXPECT_EQ(vqwReleased.size(), 1u) << "a retired ring gives nothing to the driver";
    EXPECT_TRUE(oRing.bEmpty());
}

// ---- calibration ----

TEST_F(KrvmTransfer, CalibrationReportsTheDriverOutcome)
{
    struct Case {
        uint32_t dwCard;
        uint32_t dwState;  // calibration information state
        const char* pszMessage;  // last message
    };
    for (const Case& ro : {Case{0, 3, "Calibration done"}, Case{2, 4, "called function not supported"}}) {
        KrvmTestCard* po = poOpen(ro.dwCard);
        ASSERT_NE(po, nullptr);
        ST_QVXE_CALIBRATIONCMDSET oCmd{QVXE_CALCMD_RUN, 1, 0, 0};
        ASSERT_EQ(po->dwCalibrationCommand(&oCmd), 0u);
        ST_QVXE_CALIBRATIONINFO oInfo{};
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(po->dwGetInfo(QVXE_SID_CALIBRATIONINFO, 0, &oInfo), 0u);
                return oInfo.dwCalState == 3 || oInfo.dwCalState == 4;
            },
            std::chrono::seconds(30));
        EXPECT_EQ(oInfo.dwCalState, ro.dwState);
        ASSERT_NE(oInfo.pszCalMessage, nullptr);
        EXPECT_STREQ(oInfo.pszCalMessage, ro.pszMessage);
    }
}

// The calibration runs on the transfer thread: a card whose thread serves
// a run refuses it (the run would otherwise lose its next transfer loop),
// and takes it once the run has ended.
TEST_F(KrvmTransfer, CalibrationWaitsForTheRun)
{
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    ASSERT_EQ(po->dwApply(Geometry::oFifo(0x1, 4096, 0, 4096, 4096 * 8)), 0u);
    vBindFile({{po, 0}});
    ASSERT_EQ(dwStart(po, 0), 0u);  // armed: its trigger stays off
    ST_QVXE_CALIBRATIONCMDSET oCmd{QVXE_CALCMD_RUN, 1, 0, 0};
    EXPECT_EQ(po->dwCalibrationCommand(&oCmd), QVXE_ERR_WAIT_NOT_FINISHED);
    ASSERT_EQ(dwCommand(po, QVXE_CMD_STOP), 0u);
    ASSERT_TRUE(QVXEHwThreadBase::bIsIdleState(lWaitIdle(po)));
    oCmd = ST_QVXE_CALIBRATIONCMDSET{QVXE_CALCMD_RUN, 1, 0, 0};
    ASSERT_EQ(po->dwCalibrationCommand(&oCmd), 0u);
    ST_QVXE_CALIBRATIONINFO oInfo{};
    qvxWaitUntil(
        [&] {
            EXPECT_EQ(po->dwGetInfo(QVXE_SID_CALIBRATIONINFO, 0, &oInfo), 0u);
            return oInfo.dwCalState == 3 || oInfo.dwCalState == 4;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(oInfo.dwCalState, 3u);
}

// A calibration the status reports as ended has left the card's thread: the
// next one starts at once (a dialog calibrating one card after another, or
// the same card again, starts it as soon as it reads the end).
TEST_F(KrvmTransfer, CalibrationEndedTakesTheNextAtOnce)
{
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    for (int iRun = 0; iRun < 100; ++iRun) {
        ST_QVXE_CALIBRATIONCMDSET oCmd{QVXE_CALCMD_RUN, 1, 0, 0};
        ASSERT_EQ(po->dwCalibrationCommand(&oCmd), 0u) << "run " << iRun;
        ST_QVXE_CALIBRATIONINFO oInfo{};
        for (int i = 0; i < 2000000 && oInfo.dwCalState != 3 && oInfo.dwCalState != 4; ++i)
            ASSERT_EQ(po->dwGetInfo(QVXE_SID_CALIBRATIONINFO, 0, &oInfo), 0u);
        ASSERT_EQ(oInfo.dwCalState, 3u) << "run " << iRun;
    }
}

// ---- replays ----

namespace {

// The replay source: channel c, sample n.
int16_t nSource(uint64_t n, uint32_t c)
{
    return static_cast<int16_t>((n * (c + 3) * 7919 + c * 1000) & 0xFFFF);
}


constexpr uint32_t kSimReplayBytes = 990000;
constexpr uint32_t kSimReplayHash = 990001;
constexpr uint32_t kSimOutputFrames = 990002;

int64_t llSim(KrvmTestCard* po, uint32_t dwRegister)
{
    int64_t ll = 0;
    krvm_dwGetParam_i64(po->hGetCardHandle(), dwRegister, &ll);
    return ll;
}

}  // namespace

class KrvmReplay : public KrvmTransfer {
protected:
    // A source file of dwChannels 16-bit channels of qwLen samples, the
    // output hardware file.
    void vMakeSource(uint32_t dwChannels, uint64_t qwLen)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        ASSERT_EQ(
            QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile), 0u);
        std::vector<std::vector<int16_t>> vvn(dwChannels, std::vector<int16_t>(qwLen));
        for (uint32_t c = 0; c < dwChannels; ++c) {
            for (uint64_t n = 0; n < qwLen; ++n)
                vvn[c][n] = nSource(n, c);
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = 16;
            oRec.MaxADCValue = 32767;
            oRec.LenH = dwHighWord(qwLen);
            oRec.LenL = dwLowWord(qwLen);
            ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, m_hFile, c, 0, &oRec), 0u);
        }
        const uint32_t dwPiece = 4096;
        for (uint64_t p = 0; p < qwLen; p += dwPiece) {
            ST_QVXE_BLOCKREQUEST oReq = stDataRequest(p);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < dwChannels; ++c) {
                oReq.adwAMask[0] |= 1u << c;
                oData.apvAData[c] = vvn[c].data() + p;
            }
            const int32_t lSamples = static_cast<int32_t>(std::min<uint64_t>(dwPiece, qwLen - p));
            ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, m_hFile, &oReq, &oData, lSamples), 0u);
        }
        m_qwSourceLen = qwLen;
        ASSERT_EQ(m_poData->dwSetHwFile(m_hFile, 2), 0u);
        m_poData->vResetOutputMapping();
    }

    // Card ordinal dwOrdinal replays source channels dwFirst, dwFirst + 1.
    void vMap(KrvmTestCard* po, uint32_t dwOrdinal, int32_t lFirst)
    {
        m_oCardMap[static_cast<uint32_t>(po->lGetDeviceIndex())] = dwOrdinal;
        m_poData->vSetCardMap(m_oCardMap);
        ASSERT_EQ(m_poData->dwSetOutputCard(dwOrdinal, 0), 0u);
        for (int32_t c = 0; c < 2; ++c)
            ASSERT_EQ(m_poData->dwAddOutputMapping(dwOrdinal, m_hFile, c, lFirst + c, 0), 0u);
    }

    // The hash of the first qwBytes the card takes: the two source channels
    // interleaved, the source repeating from its start.
    uint64_t qwExpectedHash(int32_t lFirst, uint64_t qwBytes) const
    {
        uint64_t qwHash = 0xCBF29CE484222325ull;
        for (uint64_t i = 0; i < qwBytes / 2; ++i) {
            const int16_t n = nSource((i / 2) % m_qwSourceLen, static_cast<uint32_t>(lFirst) + i % 2);
            qwHash = qwFnv(qwHash, &n, 2);
        }
        return qwHash;
    }

    uint64_t m_qwSourceLen = 0;
    std::map<uint32_t, uint32_t> m_oCardMap;
};

struct ReplayCase {
    const char* pszName;
    uint32_t dwMode;
    uint64_t qwMem;  // standard: card memory in samples
    uint64_t qwSegment;  // streaming
    uint64_t qwLoops;
    uint64_t qwBufLen;
    uint64_t qwSourceLen;
    uint64_t qwOutput;  // samples the card outputs
};

void PrintTo(const ReplayCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmReplayRuns : public KrvmReplay, public ::testing::WithParamInterface<ReplayCase> {};

// The card outputs every sample of the source in order (the simulated card
// hashes what it takes); a source shorter than the output repeats.
TEST_P(KrvmReplayRuns, CardTakesTheSourceInOrder)
{
    const ReplayCase& ro = GetParam();
    KrvmTestCard* po = poOpen(1);  // the demo generator
    ASSERT_NE(po, nullptr);
    Geometry oGeo = Geometry::oStandard(
        0x3, ro.qwMem, static_cast<uint32_t>(std::min<uint64_t>(ro.qwBufLen, 0x10000)), ro.qwBufLen);
    oGeo.dwMode = ro.dwMode;
    oGeo.qwSegment = ro.qwSegment;
    oGeo.qwLoops = ro.qwLoops;
    oGeo.qwPost = 16;
    ASSERT_EQ(po->dwApply(oGeo), 0u);
    vMakeSource(2, ro.qwSourceLen);
    vMap(po, 0, 0);
    ASSERT_EQ(dwStart(po), 0u);
    EXPECT_EQ(lWaitIdle(po), QVXEHwThreadBase::FINISHED) << "result " << po->poGetThread()->dwGetLastResult();
    EXPECT_EQ(static_cast<uint64_t>(llSim(po, kSimOutputFrames)), ro.qwOutput);
    const uint64_t qwTaken = static_cast<uint64_t>(llSim(po, kSimReplayBytes));
    EXPECT_GE(qwTaken, ro.qwOutput * 4);
    EXPECT_EQ(static_cast<uint64_t>(llSim(po, kSimReplayHash)), qwExpectedHash(0, qwTaken));
    EXPECT_EQ(QVXEHwThreadKrvm::lGetPreparedOutputCards(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KrvmReplayRuns,
    ::testing::Values(
        // Standard mode: the card's memory, loaded before the start.
        ReplayCase{"Standard", KRV_REP_STD_SINGLE, 16384, 4096, 0, 65536, 16384, 16384},
        // Streaming, fed while it runs; the source repeats.
        ReplayCase{"FifoFed", KRV_REP_FIFO_SINGLE, 16384, 4096, 8, 65536, 20000, 32768},
        // Streaming that fits into one buffer: filled once, then waited for.
        ReplayCase{"FifoFinite", KRV_REP_FIFO_SINGLE, 16384, 4096, 3, 65536, 20000, 12288}),
    [](const ::testing::TestParamInfo<ReplayCase>& ro) { return std::string(ro.param.pszName); });

// Two generators of one run: each replays its own channels; when one cannot
// be filled, neither starts and the start barrier is left empty.
TEST_F(KrvmReplay, OutputCardsStartTogetherOrNotAtAll)
{
    vWriteDemoCards({"Type = 484897\nFeatures = 3\n", "Type = 484897\nFeatures = 3\n"});  // 2 x 0x076621
    KrvmTestCard* poA = poOpen(0);
    KrvmTestCard* poB = poOpen(1);
    ASSERT_TRUE(poA && poB);
    CHWBase* apo[2] = {poA, poB};
    for (KrvmTestCard* po : {poA, poB}) {
        po->vSetDeviceTable(2, apo);
        Geometry oGeo = Geometry::oStandard(0x3, 16384, 0x10000, 65536);
        oGeo.dwMode = KRV_REP_STD_SINGLE;
        ASSERT_EQ(po->dwApply(oGeo), 0u);
    }
    vMakeSource(4, 16384);
    vMap(poA, 0, 0);

    // B has no mapping: its buffer cannot be filled.
    m_oCardMap[1] = 1;
    m_poData->vSetCardMap(m_oCardMap);
    EXPECT_EQ(dwStart(poA), QVXE_ERR_NO_OUTPUT_MAPPING);
    EXPECT_EQ(QVXEHwThreadKrvm::lGetPreparedOutputCards(), 0);
    EXPECT_EQ(llSim(poA, kSimOutputFrames), 0);
    EXPECT_TRUE(QVXEHwThreadBase::bIsIdleState(poA->poGetThread()->lGetState()));

    vMap(poB, 1, 2);
    ASSERT_EQ(dwStart(poA), 0u);
    EXPECT_EQ(lWaitIdle(poA), QVXEHwThreadBase::FINISHED);
    EXPECT_EQ(lWaitIdle(poB), QVXEHwThreadBase::FINISHED);
    EXPECT_EQ(llSim(poA, kSimOutputFrames), 16384);
    EXPECT_EQ(llSim(poB, kSimOutputFrames), 16384);
    EXPECT_EQ(static_cast<uint64_t>(llSim(poA, kSimReplayHash)), qwExpectedHash(0, 65536));
    EXPECT_EQ(static_cast<uint64_t>(llSim(poB, kSimReplayHash)), qwExpectedHash(2, 65536));
    EXPECT_EQ(QVXEHwThreadKrvm::lGetPreparedOutputCards(), 0);
}

// ---- Kel-Sync ----

namespace {

// A carrier (feature 0x20) and a second digitizer of its demo group.
const std::vector<std::string> kSyncPair = {"Type = 476224\nFeatures = 43\nDemoSyncGroup = 1\n",
                                            "Type = 476224\nFeatures = 11\nDemoSyncGroup = 1\n"};

}  // namespace

class KrvmSync : public KrvmTransfer {
protected:
    void vOpenGroup()
    {
        vWriteDemoCards(kSyncPair);
        m_poCarrier = poOpen(0);
        m_poMember = poOpen(1);
        ASSERT_TRUE(m_poCarrier && m_poMember);
        m_apoTable[0] = m_poCarrier;
        m_apoTable[1] = m_poMember;
        for (uint32_t i = 0; i < 2; ++i) {
            KrvmTestCard* po = i == 0 ? m_poCarrier : m_poMember;
            po->vSetDeviceTable(2, m_apoTable);
            po->vSetSyncGroup(1);
            po->vSetSyncPosition(i);
            po->vSetCarrier(i == 0);
            // The master choices the group offers.
            ASSERT_EQ(po->dwUpdateInfo(QVXE_SID_MODEINFO), 0u);
        }
        ASSERT_TRUE(m_poCarrier->bInitSync(0));
    }
    // Clock master and trigger master in the stored mode setup; channel 0
    // enabled when the card takes part.
    static void vRole(KrvmTestCard* po, bool bTakes, bool bClock, bool bTrigger)
    {
        Geometry oGeo = Geometry::oFifo(bTakes ? 0x1 : 0x0, 4096, 4, 4096, 4096 * 3);
        if (bTakes) {
            ASSERT_EQ(po->dwApply(oGeo), 0u);
        }
        ST_QVXE_MODESET oMode = po->stGetModeSet();
        oMode.dwClkMaster = bClock ? 1u << po->dwGetSyncPosition() : 0;
        oMode.adwTrigMasterMask[0] = bTrigger ? 1 : 0;
        ASSERT_EQ(po->dwSetup(QVXE_SID_MODESET, 0, &oMode), 0u);
        if (!bTakes) {
            ST_QVXE_CHMASKSET oMask{};
            ASSERT_EQ(po->dwSetup(QVXE_SID_CHMASKSET, 0, &oMask), 0u);
        }
    }
    static int64_t llSyncReg(KrvmTestCard* po, uint32_t dwRegister)
    {
        int64_t ll = -1;
        krvm_dwGetParam_i64(po->hGetCommandHandle(), dwRegister, &ll);
        return ll;
    }

    KrvmTestCard* m_poCarrier = nullptr;
    KrvmTestCard* m_poMember = nullptr;
    CHWBase* m_apoTable[2] = {};
};

// The module opens on the carrier, becomes its command handle, lists the
// cards on its connectors and answers the module registers; released, the
// carrier commands its own card again.
TEST_F(KrvmSync, ModuleOpensListsItsCardsAndIsReleased)
{
    vOpenGroup();
    EXPECT_NE(m_poCarrier->hGetCommandHandle(), m_poCarrier->hGetCardHandle());
    uint32_t adwCards[QVXE_SYNC_MAX_CARDS] = {};
    ASSERT_EQ(m_poCarrier->dwReadSyncOrder(adwCards), 2u);
    EXPECT_EQ(adwCards[0], 0u);
    EXPECT_EQ(adwCards[1], 1u);
    int32_t lCount = 0;
    EXPECT_EQ(m_poCarrier->dwGetParam_i32(KRV_SYNC_READ_SYNCCOUNT, &lCount, nullptr), 0u);
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(m_poMember->dwGetParam_i32(KRV_SYNC_READ_SYNCCOUNT, &lCount, nullptr),
              QVXE_ERR_SYNC_NOT_AVAILABLE);
    EXPECT_EQ(m_poMember->dwSetParam_i32(KRV_SYNC_MODE, 1, nullptr), QVXE_ERR_SYNC_NOT_AVAILABLE);

    EXPECT_TRUE(m_poCarrier->bReleaseSync());
    EXPECT_EQ(m_poCarrier->hGetCommandHandle(), m_poCarrier->hGetCardHandle());
    EXPECT_EQ(m_poCarrier->dwGetParam_i32(KRV_SYNC_READ_SYNCCOUNT, &lCount, nullptr),
              QVXE_ERR_SYNC_NOT_AVAILABLE);
    EXPECT_TRUE(m_poCarrier->stGetHwInfo().dwFlags & CKrvmHardware::HWFLAG_SYNCRELEASED);
    EXPECT_TRUE(m_poCarrier->bReinitSync()) << "module 0 again: the release closed it";
}

struct SyncSetupCase {
    const char* pszName;
    bool bCarrierTakes, bCarrierClock, bCarrierTrigger;
    bool bMemberTakes, bMemberClock, bMemberTrigger;
    uint32_t dwResult;
    int64_t llEnable, llClock;  // module masks when 0
};

void PrintTo(const SyncSetupCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmSyncSetup : public KrvmSync, public ::testing::WithParamInterface<SyncSetupCase> {};

TEST_P(KrvmSyncSetup, GroupSetupIsCheckedAndWrittenToTheModule)
{
    const SyncSetupCase& ro = GetParam();
    vOpenGroup();
    vRole(m_poCarrier, ro.bCarrierTakes, ro.bCarrierClock, ro.bCarrierTrigger);
    vRole(m_poMember, ro.bMemberTakes, ro.bMemberClock, ro.bMemberTrigger);
    EXPECT_EQ(m_poCarrier->dwCmdWriteSetupSync(0), ro.dwResult);
    if (ro.dwResult == 0) {
        EXPECT_EQ(llSyncReg(m_poCarrier, KRV_SYNC_ENABLEMASK), ro.llEnable);
        EXPECT_EQ(llSyncReg(m_poCarrier, KRV_SYNC_CLKMASK), ro.llClock);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KrvmSyncSetup,
    ::testing::Values(
        SyncSetupCase{"BothCarrierMasters", true, true, true, true, false, false, 0, 3, 1},
        SyncSetupCase{"MemberClockMaster", true, false, true, true, true, false, 0, 3, 2},
        SyncSetupCase{"CarrierAlone", true, true, false, false, false, false, 0, 1, 1},
        SyncSetupCase{"NoTriggerMaster", true, true, false, true, false, false, QVXE_ERR_SYNC_SETUP, 0, 0},
        SyncSetupCase{"NoClockMaster", true, false, true, true, false, false, QVXE_ERR_SYNC_SETUP, 0, 0},
        SyncSetupCase{"CarrierNotTakingPart", false, false, false, true, true, true,
                      QVXE_ERR_SYNC_CARD_DISABLED, 0, 0}),
    [](const ::testing::TestParamInfo<SyncSetupCase>& ro) { return std::string(ro.param.pszName); });

// One start word through the module starts both cards on the same clock
// tick: both files of the run hold the demo signal from sample 0.
TEST_F(KrvmSync, GroupRunsThroughTheModule)
{
    vOpenGroup();
    vRole(m_poCarrier, true, true, true);
    vRole(m_poMember, true, false, false);
    ASSERT_EQ(m_poCarrier->dwCmdWriteSetupSync(0), 0u);
    vBindFile({{m_poCarrier, 16384}, {m_poMember, 16384}});
    ASSERT_EQ(dwStart(m_poCarrier), 0u);
    EXPECT_EQ(lWaitIdle(m_poCarrier), QVXEHwThreadBase::FINISHED);
    EXPECT_EQ(lWaitIdle(m_poMember), QVXEHwThreadBase::FINISHED);
    ASSERT_TRUE(bWaitComplete());
    EXPECT_EQ(qwPosition(0), 16384u);
    EXPECT_EQ(qwPosition(1), 16384u);
    EXPECT_EQ(sCompare(0, 1, 16384), "");
    EXPECT_EQ(sCompare(1, 1, 16384), "");
}

// Module names follow the number of modules tried so far: a failed open
// counts too, so the next carrier's attempt names the next module. The
// count is process-wide; the case runs in a process of its own.
TEST_F(KrvmSync, FailedModuleOpenStillCounts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Two carriers, each with a module.
            vWriteDemoCards({"Type = 476224\nFeatures = 43\nDemoSyncGroup = 1\n",
                             "Type = 476224\nFeatures = 43\nDemoSyncGroup = 2\n"});
            KrvmTestCard* po0 = poOpen(0);
            KrvmTestCard* po1 = poOpen(1);
            krvm_drv_handle hHeld = krvm_hOpen("sync0");  // module 0 in use elsewhere
            const bool bFirst = po0->bInitSync(0);
            const bool bSecond = po1->bInitSync(1);  // opens module 1, not 0
            uint32_t adw[QVXE_SYNC_MAX_CARDS] = {};
            const uint32_t dwCards = po1->dwReadSyncOrder(adw);
            krvm_vClose(hHeld);
            std::exit(!bFirst &&
                              std::string(po0->pszGetDriverErrorText()).find("in use") != std::string::npos &&
                              bSecond && dwCards == 1 && adw[0] == 1
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- handles ----

// Unlocking closes the card so another program may open it; locking opens it
// again; unlocking a card that is already closed succeeds.
TEST_F(KrvmTransfer, LockOpensAndUnlockClosesTheCard)
{
    KrvmTestCard* po = poOpen(0);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->dwOpenCard(true), 0u) << "already open: only the flag";
    EXPECT_EQ(po->dwUnlockCard(), 0u);
    EXPECT_FALSE(po->bIsCardOpen());
    EXPECT_EQ(po->hGetCardHandle(), nullptr);
    krvm_drv_handle hOther = krvm_hOpen("/dev/krvm0");
    ASSERT_NE(hOther, nullptr) << "the card is free for others";
    EXPECT_EQ(po->dwLockCard(1), 1u) << "held by the other opener";
    krvm_vClose(hOther);
    EXPECT_EQ(po->dwUnlockCard(), 0u) << "closed already";
    ASSERT_EQ(po->dwLockCard(1), 0u);
    EXPECT_TRUE(po->bIsLockedHere());
    EXPECT_NE(po->hGetCardHandle(), nullptr);
    // The card works again: a run over the reopened handle.
    ASSERT_EQ(po->dwApply(Geometry::oFifo(0x1, 4096, 2, 4096, 4096 * 3)), 0u);
    vBindFile({{po, 8192}});
    ASSERT_NO_FATAL_FAILURE(vRunToEnd(po));
    EXPECT_EQ(sCompare(0, 1, 8192), "");
}

// ---- through the call interface ----

namespace {

// The scan builds the card double with a preset geometry.
class GeometryFactory : public QVXECardFactory {
public:
    explicit GeometryFactory(const Geometry& ro) : m_oGeometry(ro) {}
    CHWBase* poNewKrvmCard(int32_t lDevice, krvm_drv_handle hDevice, QVXESettings* poSettings,
                           QVXEData* poData) override
    {
        KrvmTestCard* po = new KrvmTestCard(lDevice, hDevice, poSettings, poData);
        po->vSetGeometry(m_oGeometry);
        return po;
    }

private:
    Geometry m_oGeometry;
};

}  // namespace

// A program as a GUI would drive it: scan, lock the demo digitizer, set the
// mode and channels, bind an in-memory file, start, poll the status until
// the run is finished, read the file back.
TEST(KrvmFlat, AcquisitionThroughTheCallInterface)
{
    sMakeDemoHome("krvm_transfer_flat_");
    setenv("QVX_KRVM_SIM_PACING", "0", 1);
    vUnloadDriverLibrary();

    constexpr uint64_t kLen = 8 * 4096;
    GeometryFactory oFactory(Geometry::oFifo(0x3, 4096, 8, 8192, 8192 * 3 + 4096));
    vSetCardFactory(&oFactory);
    QVXE_HANDLE h = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(h, nullptr);
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), 0u);
    ASSERT_EQ(dwCount, 3u);
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1};
    ASSERT_EQ(QVXHW_dwLockHardware(h, adwMask), 0u);

    ST_QVXE_MODESET oMode{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode)), 0u);
    oMode.dwMode = KRV_REC_FIFO_SINGLE;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode)), 0u);
    ST_QVXE_CHMASKSET oMask{};
    oMask.adwAIMask[0] = 0x3;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &oMask, sizeof(oMask)), 0u);
    ST_QVXE_MEMSET oMem{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem)), 0u);
    oMem.dwSegmentH = 0;
    oMem.dwSegmentL = 4096;
    oMem.dwPostH = 0;
    oMem.dwPostL = 2048;
    oMem.dwLoopH = 0;
    oMem.dwLoopL = 8;
    ST_QVXE_MEMINFO oMemInfo{};
    ASSERT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
    oMem.dwPretrigger = oMemInfo.dwMinSegPre;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem)), 0u);

    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile), 0u);
    ASSERT_EQ(QVXFile_dwSetHwFile(h, hFile, 1), 0u);

    ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd)), 0u);
    ST_QVXE_STATUS oStatus{};
    qvxWaitUntil(
        [&] {
            EXPECT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus)), 0u);
            return (oStatus.dwStatus & (QVXE_STATUS_FINISHED | QVXE_STATUS_DRIVERERROR | QVXE_STATUS_OVERRUN)) != 0;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(oStatus.dwStatus, QVXE_STATUS_FINISHED);

    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(h, hFile, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 2u);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(h, hFile, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), kLen);
    std::string sBad;
    for (uint64_t p = 0; p < kLen && sBad.empty() && oInfo.BlockLen != 0; p += oInfo.BlockLen) {
        ST_QVXE_BLOCKREQUEST oReq = stDataRequest(p);
        oReq.adwAMask[0] = 0x3;
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        ASSERT_EQ(QVXFile_dwReadBlock(h, hFile, &oReq, &oRes), 0u) << "at " << p;
        for (uint32_t c = 0; c < 2 && sBad.empty(); ++c)
            for (uint64_t n = p; n < std::min<uint64_t>(kLen, p + oInfo.BlockLen); ++n)
                if (static_cast<const int16_t*>(oRes.apvAData[c])[n - p] !=
                    nDemo(n, c, oRec.Samplerate, oRec.OrigMaxRange)) {
                    sBad = "channel " + std::to_string(c) + " sample " + std::to_string(n);
                    break;
                }
        QVXFile_dwFreeBlock(h, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
    }
    EXPECT_EQ(sBad, "");
    EXPECT_EQ(QVXFile_dwCloseFile(h, hFile), 0u);
    QVXEng_Stop(h);
    vSetCardFactory(nullptr);
    unsetenv("QVX_KRVM_SIM_PACING");
}

// A paced endless FIFO run of the program's own card class (no geometry
// double), driven through the call interface as the channel input preview
// drives it: while the card records, the file's stored-sample count grows,
// so a live reader knows how far it may read before the run ends.
TEST(KrvmFlat, StoredCountGrowsDuringAPacedFifoRun)
{
    sMakeDemoHome("krvm_transfer_paced_");
    setenv("QVX_KRVM_SIM_PACING", "1", 1);
    vUnloadDriverLibrary();
    vSetCardFactory(nullptr);
    QVXE_HANDLE h = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(h, nullptr);
    uint32_t dwCount = 0;
    ASSERT_EQ(QVXHW_InitHardware(h, &dwCount, nullptr), 0u);
    ASSERT_GE(dwCount, 1u);
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1};
    ASSERT_EQ(QVXHW_dwLockHardware(h, adwMask), 0u);

    ST_QVXE_MODESET oMode{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode)), 0u);
    oMode.dwMode = KRV_REC_FIFO_SINGLE;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MODESET, 0, &oMode, sizeof(oMode)), 0u);
    ST_QVXE_CHMASKSET oMask{};
    oMask.adwAIMask[0] = 0x1;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CHMASKSET, 0, &oMask, sizeof(oMask)), 0u);
    ST_QVXE_MEMSET oMem{};
    ASSERT_EQ(QVXHW_GetCurrentSetup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem)), 0u);
    oMem.dwSegmentH = 0;
    oMem.dwSegmentL = 4096;
    oMem.dwPostH = 0;
    oMem.dwPostL = 2048;
    oMem.dwLoopH = 0;
    oMem.dwLoopL = 0;  // endless
    ST_QVXE_MEMINFO oMemInfo{};
    ASSERT_EQ(QVXHW_GetInfo(h, 0, QVXE_SID_MEMINFO, 0, &oMemInfo, sizeof(oMemInfo)), 0u);
    oMem.dwPretrigger = oMemInfo.dwMinSegPre;
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_MEMSET, 0, &oMem, sizeof(oMem)), 0u);

    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &hFile), 0u);
    ASSERT_EQ(QVXFile_dwSetHwFile(h, hFile, 1), 0u);
    ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
    ASSERT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &oCmd, sizeof(oCmd)), 0u);

    // Three different counts, each larger than the one before, while the
    // card still runs (neither ready nor finished).
    std::vector<uint64_t> vqwSeen;
    uint32_t dwEndedEarly = 0;
    qvxWaitUntil(
        [&] {
            uint32_t adw[QVXE_FILESTATUS_MAXWORDS] = {};
            if (QVXFile_dwReadFileStatus(h, hFile, QVXE_FILESTATUS_POSITIONS, adw) != 0)
                return false;
            const uint64_t qwStored = qwJoinHL(adw[0], adw[1]);
            if (qwStored == 0 || (!vqwSeen.empty() && qwStored == vqwSeen.back()))
                return false;
            ST_QVXE_STATUS oStatus{};
            EXPECT_EQ(QVXHW_GetInfo(h, QVXE_DEVICE_ALL, QVXE_SID_STATUS, 0, &oStatus, sizeof(oStatus)), 0u);
            dwEndedEarly = oStatus.dwStatus & (QVXE_STATUS_READY | QVXE_STATUS_FINISHED);
            if (dwEndedEarly)
                return true;
            if (!vqwSeen.empty()) {
                EXPECT_GT(qwStored, vqwSeen.back());
            }
            vqwSeen.push_back(qwStored);
            return vqwSeen.size() == 3;
        },
        std::chrono::seconds(60));
    ASSERT_EQ(dwEndedEarly, 0u) << "the run ended early";
    EXPECT_EQ(vqwSeen.size(), 3u);

    ST_QVXE_CMDSET oStop{QVXE_CMD_STOP, 0};
    EXPECT_EQ(QVXHW_Setup(h, 0, QVXE_SID_CMDSET, 0, &oStop, sizeof(oStop)), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(h, hFile), 0u);
    QVXEng_Stop(h);
    unsetenv("QVX_KRVM_SIM_PACING");
}
