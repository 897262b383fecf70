// SPDX-License-Identifier: GPL-3.0-or-later
// The native stream file writer. Written files are walked by a reader of
// this test's own, built from the documented byte layout (plain offsets,
// not the engine's records): header words, channel headers, the chain of
// block tables, every block header and every sample byte pushed. Faults
// are injected through the OS: a file size limit (RLIMIT_FSIZE) and, where
// a private tmpfs can be mounted, a really full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "data_fixture.h"
#include "file_fixture.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_qvx_layout.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvxstream_fixture.h"
#include "qvxstream_walker.h"
#include "qvx_testpaths.h"

namespace {

using qvxdata::EngineTest;
using namespace qvxwalk;

using qvxstream::Card;
using qvxstream::kAnalog16;
using qvxstream::Pushed;
using StreamWriterTest = qvxstream::StreamFileTest;

// The blocks of a table against the pushed bytes of the card, in order,
// from byte qwFrom of the pushed data; their positions count samples.
std::string sCompareBlocks(const Bytes& b, const std::vector<Block>& roBlocks,
                           const std::vector<uint8_t>& roPushed, uint64_t qwFrom, uint32_t dwLine)
{
    uint64_t qwAt = qwFrom;
    for (const Block& o : roBlocks) {
        if (o.qwPos != qwAt / dwLine)
            return "block at " + std::to_string(o.qwOff) + " has position " + std::to_string(o.qwPos) +
                   ", expected " + std::to_string(qwAt / dwLine);
        if (qwAt + o.dwSize > roPushed.size())
            return "more data stored than pushed";
        const uint8_t* pbStored = b.v.data() + o.qwOff + 512;
        const uint8_t* pbPushed = roPushed.data() + qwAt;
        if (std::memcmp(pbStored, pbPushed, o.dwSize) != 0)
            return "byte " + std::to_string(qwAt + (std::mismatch(pbStored, pbStored + o.dwSize, pbPushed).first -
                                                    pbStored)) +
                   " of the card differs";
        qwAt += o.dwSize;
    }
    return "";
}

// ---- recordings ----


// ---- layout rules ----

struct SegmentCase {
    const char* pszName;
    uint32_t dwBlockLen;
    std::vector<QVXESegmentCard> oCards;
    uint64_t qwSegment;
    std::vector<uint64_t> oBlockBytes;
    std::vector<uint32_t> oPerSegment;
    std::vector<uint64_t> oPadding;
};

TEST(NativeLayoutTest, SegmentRuleOfTheBlockForm)
{
    const QVXESegmentCard oLong4x14{100000, 4, 14, 0};
    const std::vector<SegmentCase> oCases = {
        {"four 14-bit channels, long", 32768, {oLong4x14}, 262656, {262656}, {1}, {0}},
        {"one short 8-bit card, 16 digital lines", 4096, {{1000, 1, 8, 0}, {5000, 0, 0, 16}}, 8704,
         {1512, 8704}, {5, 1}, {1144, 0}},
        {"BlockLen 0 reads as 32768", 0, {{0, 1, 16, 0}}, 66048, {66048}, {1}, {0}},
        {"three lines take half a byte per sample", 4096, {{0, 0, 0, 3}, {0, 0, 0, 8}}, 4608,
         {2560, 4608}, {1, 1}, {2048, 0}},
        {"no channels counts two bytes, 33 lines eight", 1024, {{0, 0, 0, 0}, {0, 0, 0, 33}}, 8704,
         {2560, 8704}, {3, 1}, {1024, 0}},
        {"a length below BlockLen shortens the block", 32768, {{100, 2, 12, 0}}, 1024, {912}, {1}, {0}},
        // 4 KiB of one line against 1 MiB: at most 255 blocks per segment.
        {"small cards stop at 255 blocks", 4096, {{0, 0, 0, 1}, {0, 128, 16, 0}}, 1049088,
         {1024, 1049088}, {255, 1}, {787968, 0}},
    };
    for (const SegmentCase& c : oCases) {
        SCOPED_TRACE(c.pszName);
        QVXESegmentLayout o;
        ASSERT_EQ(dwCalcSegmentLayout(c.dwBlockLen, c.oCards.data(),
                                      static_cast<uint32_t>(c.oCards.size()), o),
                  0u);
        EXPECT_EQ(o.qwSegmentSize, c.qwSegment);
        for (size_t k = 0; k < c.oCards.size(); ++k) {
            EXPECT_EQ(o.aqwBlockBytes[k], c.oBlockBytes[k]) << "card " << k;
            EXPECT_EQ(o.adwBlocksPerSegment[k], c.oPerSegment[k]) << "card " << k;
            EXPECT_EQ(o.aqwPadding[k], c.oPadding[k]) << "card " << k;
        }
    }
    QVXESegmentLayout o;
    const QVXESegmentCard oWide{0, 0, 0, 65};
    EXPECT_EQ(dwCalcSegmentLayout(4096, &oWide, 1, o), QVXE_ERR_SEGMENT_SIZE);
    EXPECT_EQ(dwCalcSegmentLayout(4096, &oWide, 0, o), QVXE_ERR_SEGMENT_SIZE);
}

TEST(NativeLayoutTest, TheWordAt3592TellsTheForms)
{
    struct Case {
        uint32_t dwWord;
        bool bStream;
    };
    for (const Case& c : {Case{1000002, true}, Case{1000000, true}, Case{999999, false}, Case{7, false},
                          Case{0, false}}) {
        std::vector<uint8_t> oStart(4096, 0);
        std::memcpy(&oStart[3592], &c.dwWord, 4);
        EXPECT_EQ(bIsStreamFileStart(oStart.data()), c.bStream) << c.dwWord;
    }
}

// ---- acquisitions ----

struct ModeCase {
    const char* pszName;
    bool bSync;
    bool bSimulated;
};

class StreamRecordingTest : public StreamWriterTest, public ::testing::WithParamInterface<ModeCase> {};

// Two cards (two 16-bit channels; sixteen digital lines), sixteen blocks of
// 32768 samples each (3 MB, more than one staging buffer), timestamps on
// card 0: the file walks as laid out.
TEST_P(StreamRecordingTest, RecordingWalksAsLaidOut)
{
    const ModeCase& m = GetParam();
    vSet(20021, m.bSync);
    vSet(20008, m.bSimulated);
    const std::vector<Card> oCards = {{2, 0}, {0, 16}};
    constexpr uint32_t kLen = 32768, kBlocks = 16;
    const std::string s = sPath("rec.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, kLen, kBlocks * kLen), 0u);
    Pushed oPushed;
    ASSERT_EQ(dwRecord(h, oCards, kLen, kBlocks, oPushed), 0u);
    ASSERT_TRUE(poStream(h)->bIsComplete());
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    const Bytes b = oLoad(s);
    const uint64_t qwPreview = 4608 + 2560 * 18;  // 50688
    const uint64_t qwData = qwPreview + 2 * 32768;
    const uint64_t qwBlocks = kBlocks * (512 + 4 * kLen) + kBlocks * (512 + 2 * kLen) + kBlocks / 2 * 1024;
    if (m.bSimulated) {
        // Neither header nor blocks were written, only the zero preview
        // area and the tables where they belong.
        ASSERT_EQ(b.v.size(), qwData + qwBlocks + 6 * 512);
        EXPECT_TRUE(b.bZero(0, qwData + qwBlocks));
        std::vector<Rec> oRecs;
        uint64_t qwAt = qwData + qwBlocks;
        const size_t anCount[6] = {kBlocks, kBlocks, kBlocks / 2, 0, 0, 0};
        for (size_t t = 0; t < 6; ++t) {
            ASSERT_EQ(sTable(b, qwAt, oRecs, &qwAt), "") << "table " << t;
            EXPECT_EQ(oRecs.size(), anCount[t]) << "table " << t;
        }
        return;
    }
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    EXPECT_EQ(w.A, 2u);
    EXPECT_EQ(w.D, 16u);
    EXPECT_EQ(w.dwCards, 2u);
    EXPECT_EQ(w.dwBlockLen, kLen);
    EXPECT_EQ(w.dwFlags & QVXE_FILEFLAG_SPLIT, 0u);
    EXPECT_EQ(w.qwFirstTable, qwData + qwBlocks);
    EXPECT_EQ(w.qwDataSize, b.v.size());
    EXPECT_EQ(b.v[2560 + 7], 0x5A);  // the record's Reserved bytes
    // Card k's channel bits: card 0 holds analog 0 and 1, card 1 digital 0-15.
    EXPECT_EQ(b.u32(0), 3u);
    EXPECT_EQ(b.u32(32), 0u);
    EXPECT_EQ(b.u32(512), 0u);
    EXPECT_EQ(b.u32(512 + 128), 0xFFFFu);

    // The first data block lies at the start of the data area.
    ASSERT_EQ(w.aoBlocks[0][0].size(), kBlocks);
    EXPECT_EQ(w.aoBlocks[0][0][0].qwOff, qwData);
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed.aoData[0], 0, 4), "");
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][1], oPushed.aoData[1], 0, 2), "");
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[1][0], oPushed.aoStamps[0], 0, 8), "");
    // Cards without blocks of a kind keep a table of one end record.
    EXPECT_EQ(w.aqwTable[1][1] + 512, w.aqwTable[2][0]);
    EXPECT_TRUE(w.aoBlocks[2][0].empty() && w.aoBlocks[2][1].empty() && w.aoBlocks[1][1].empty());

    // Channel headers: names, lengths = samples of the card's blocks.
    for (uint32_t i = 0; i < 18; ++i) {
        const uint64_t o = qwChannel(i);
        const uint32_t k = i < 2 ? 0 : 1;
        EXPECT_EQ(b.u32(o + 2280), k) << "channel " << i;
        EXPECT_EQ(qwLen(b, o), qwSamples(w.aoBlocks[0][k], k == 0 ? 4 : 2)) << "channel " << i;
        EXPECT_EQ(qwLen(b, o), uint64_t(kBlocks) * kLen) << "channel " << i;
        EXPECT_EQ(qwOffsetOf(b, o), 0u);
    }
    EXPECT_EQ(sName(b, qwChannel(1)), "A01");
    EXPECT_TRUE(b.bZero(qwChannel(1) + 3, qwChannel(1) + 128));
    EXPECT_EQ(sName(b, qwChannel(2 + 5)), "D51");

    // The stored preview: a length of 64 times 8192 samples gives each
    // point the minimum and maximum of 64 consecutive samples.
    constexpr uint32_t kPerPoint = kBlocks * kLen / 8192;
    EXPECT_NE(w.dwFlags & QVXE_FILEFLAG_PREVIEW, 0u);
    for (uint32_t ch = 0; ch < 2; ++ch) {
        std::string sBad;
        for (uint32_t p = 0; p < 8192 && sBad.empty(); ++p) {
            int16_t nMin = INT16_MAX, nMax = INT16_MIN;
            for (uint32_t j = 0; j < kPerPoint; ++j) {
                int16_t n;
                std::memcpy(&n, &oPushed.aoData[0][(uint64_t(kPerPoint) * p + j) * 4 + 2 * ch], 2);
                nMin = std::min(nMin, n);
                nMax = std::max(nMax, n);
            }
            const uint64_t o = qwPreview + 32768ull * ch + 2ull * p;
            if (static_cast<int16_t>(b.u32(o) & 0xFFFF) != nMin ||
                static_cast<int16_t>(b.u32(o + 16384) & 0xFFFF) != nMax)
                sBad = "preview point " + std::to_string(p) + " of channel " + std::to_string(ch);
        }
        EXPECT_EQ(sBad, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamRecordingTest,
                         ::testing::Values(ModeCase{"async", false, false}, ModeCase{"sync", true, false},
                                           ModeCase{"simulated", false, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& o) { return o.param.pszName; });

// More bytes than all staging buffers hold together (17 blocks of 4 MiB
// and timestamps): every buffer is filled again once its write is done,
// and every byte lands where the tables say.
TEST_F(StreamWriterTest, RecordingLongerThanAllStagingBuffersKeepsEveryByte)
{
    const std::vector<Card> oCards = {{2, 0}};
    constexpr uint32_t kLen = 1u << 20, kBlocks = 17;
    static_assert(uint64_t(kBlocks) * kLen * 4 >
                      QVXEFileQVXStream::kStageBuffers * QVXEFileQVXStream::kStageBytes,
                  "the recording must outgrow the staging buffers");
    const std::string s = sPath("long.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, kLen, uint64_t(kBlocks) * kLen), 0u);
    Pushed oPushed;
    ASSERT_EQ(dwRecord(h, oCards, kLen, kBlocks, oPushed), 0u);
    ASSERT_TRUE(poStream(h)->bIsComplete());
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    const Bytes b = oLoad(s);
    std::remove(s.c_str());
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    EXPECT_EQ(w.qwDataSize, b.v.size());
    ASSERT_EQ(w.aoBlocks[0][0].size(), kBlocks);
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed.aoData[0], 0, 4), "");
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[1][0], oPushed.aoStamps[0], 0, 8), "");
}

// ---- splits ----

struct SplitCase {
    const char* pszName;
    int32_t lSetting;
    double dValue;
    uint32_t dwPerFile;
};

class StreamSplitTest : public StreamWriterTest, public ::testing::WithParamInterface<SplitCase> {};

// Ten blocks of 256 KiB (65536 samples of two channels) are split into
// files "_%05u"; every file is complete, lists only its own blocks and
// says where in the recording it begins.
TEST_P(StreamSplitTest, RecordingSplitsIntoCompleteFiles)
{
    const SplitCase& c = GetParam();
    vSet(c.lSetting, c.dValue);
    const std::vector<Card> oCards = {{2, 0}};
    const std::string s = sPath("rec.qvxdat");
    for (const char* psz : {"rec_00001.qvxdat", "rec_00002.qvxdat", "rec_00003.qvxdat"})
        std::remove(sPath(psz).c_str());
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, 65536, 0), 0u);
    Pushed oPushed;
    ASSERT_EQ(dwRecord(h, oCards, 65536, 10, oPushed, false), 0u);
    ASSERT_TRUE(poStream(h)->bIsComplete());
    const uint32_t dwFiles = (10 + c.dwPerFile - 1) / c.dwPerFile;
    // Complete means the last part is finished too; the files are looked
    // at after the close, as a user finds them.
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    uint64_t qwStart = 0;
    for (uint32_t f = 0; f < dwFiles; ++f) {
        SCOPED_TRACE("file " + std::to_string(f));
        char acName[32];
        std::snprintf(acName, sizeof(acName), f ? "rec_%05u.qvxdat" : "rec.qvxdat", f);
        const Bytes b = oLoad(sPath(acName));
        Walked w;
        ASSERT_EQ(sWalk(b, w), "");
        EXPECT_NE(w.dwFlags & QVXE_FILEFLAG_SPLIT, 0u);
        const uint64_t qwHere = std::min<uint64_t>(c.dwPerFile, 10 - f * c.dwPerFile) * 65536;
        EXPECT_EQ(qwSamples(w.aoBlocks[0][0], 4), qwHere);
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(qwLen(b, qwChannel(i)), qwHere);
            EXPECT_EQ(qwOffsetOf(b, qwChannel(i)), qwStart);
        }
        EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed.aoData[0], qwStart * 4, 4), "");
        qwStart += qwHere;
    }
    EXPECT_EQ(qwStart, 10u * 65536);
    char acNext[32];
    std::snprintf(acNext, sizeof(acNext), "rec_%05u.qvxdat", dwFiles);
    struct stat oStat;
    EXPECT_NE(stat(sPath(acNext).c_str(), &oStat), 0) << "a file too many";
}

// The layout puts the data at 75264; with "SplitSize_MB" 1 the block that
// arrives once DataSize is past 1048576 (after four blocks of 262656
// bytes) starts the next file.
INSTANTIATE_TEST_SUITE_P(Limits, StreamSplitTest,
                         ::testing::Values(SplitCase{"megabytes", 20009, 1.0, 4},
                                           SplitCase{"samples", 20011, 3.0 * 65536, 3}),
                         [](const ::testing::TestParamInfo<SplitCase>& o) { return o.param.pszName; });

// A part per block, and a thread looking at the file all the while: the
// file is never complete while its cards still deliver (a card's run reads
// that as its recording being stored), and at the end every part is
// complete with its own block.
TEST_F(StreamWriterTest, RecordingIsNotCompleteBetweenItsParts)
{
    vSet(20011, 65536.0);
    const std::vector<Card> oCards = {{2, 0}};
    constexpr uint32_t kBlocks = 24;
    auto sPart = [this](uint32_t f) {
        char acName[32];
        std::snprintf(acName, sizeof(acName), f ? "each_%05u.qvxdat" : "each.qvxdat", f);
        return sPath(acName);
    };
    for (uint32_t f = 1; f <= kBlocks; ++f)
        std::remove(sPart(f).c_str());
    QVXE_FILE_HANDLE h = hCreate(sPart(0));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, 65536, 0), 0u);
    QVXEFileQVXStream* poFile = poStream(h);
    std::atomic<bool> bWatch{true};
    std::atomic<uint32_t> dwSeen{0};
    std::thread oWatcher([&] {
        while (bWatch.load(std::memory_order_relaxed))
            if (poFile->bIsComplete())
                dwSeen.fetch_add(1, std::memory_order_relaxed);
    });
    Pushed oPushed;
    const uint32_t dwErr = dwRecord(h, oCards, 65536, kBlocks, oPushed, false, [&] {
        // The last part is opened once the one before it is finished.
        struct stat oStat;
        EXPECT_TRUE(qvxWaitUntil(
            [&] {
                return stat(sPart(kBlocks - 1).c_str(), &oStat) == 0 ||
                       poFile->poGetWorker()->dwGetState() == QVXEFileThreadVirt::kFailed;
            },
            std::chrono::seconds(60)));
        bWatch.store(false);
        oWatcher.join();
    });
    EXPECT_EQ(dwSeen.load(), 0u) << "complete while the cards still delivered";
    ASSERT_EQ(dwErr, 0u);
    EXPECT_EQ(poFile->poGetWorker()->dwGetResult(), 0u);
    ASSERT_TRUE(poFile->bIsComplete());
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    for (uint32_t f = 0; f < kBlocks; ++f) {
        SCOPED_TRACE("part " + std::to_string(f));
        const Bytes b = oLoad(sPart(f));
        Walked w;
        ASSERT_EQ(sWalk(b, w), "");
        ASSERT_EQ(w.aoBlocks[0][0].size(), 1u);
        EXPECT_EQ(qwOffsetOf(b, qwChannel(0)), uint64_t(f) * 65536);
        EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed.aoData[0], uint64_t(f) * 65536 * 4, 4), "");
    }
    struct stat oStat;
    EXPECT_NE(stat(sPart(kBlocks).c_str(), &oStat), 0) << "a part too many";
}

// ---- queue count ----

TEST_F(StreamWriterTest, QueueCountFollowsTheRawCache)
{
    // One block of the card: 262144 samples of two 16-bit channels, 1 MiB.
    struct Case {
        int32_t lCacheMB;
        uint32_t dwResult;
        uint32_t dwQueues;
        const char* pszLog;
    };
    const Case aoCases[] = {
        {9, 0, 8, nullptr},
        {8, 0, 7, "dwPrepareChannels - reduced number of queues to 7\n"},
        {1, QVXE_ERR_AIO_QUEUES, 0, "dwPrepareChannels - number of queues for async IO is zero\n"},
    };
    vSet(20002, false);
    for (const Case& c : aoCases) {
        SCOPED_TRACE(c.lCacheMB);
        qvxtest::LogCapture oLog("qvxstream_queues");
        vSet(20003, c.lCacheMB);
        QVXE_FILE_HANDLE h = hCreate(sPath("queues.qvxdat"));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(dwPrepare(h, {{2, 0}}, 262144, 0), c.dwResult);
        if (c.pszLog) {
            EXPECT_TRUE(oLog.bHas(c.pszLog)) << oLog.sText();
        } else {
            EXPECT_FALSE(oLog.bHas("number of queues")) << oLog.sText();
        }
        if (!c.dwResult) {
            EXPECT_EQ(poStream(h)->dwGetQueueCount(), c.dwQueues);
        }
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

// ---- writes outside an acquisition ----

// A save-as from an in-memory file of two cards of two 16-bit channels,
// 70000 samples in blocks of 32768: every sample arrives, each card's
// block holds that card's channels whatever their place in the copy, and
// the close gives lengths and tables.
TEST_F(StreamWriterTest, SaveAsFromMemoryKeepsEverySample)
{
    constexpr uint32_t kSamples = 70000;
    QVXE_FILE_HANDLE hSource = hOpenMemory();
    ASSERT_NE(hSource, nullptr);
    std::vector<std::vector<int16_t>> oCh(4, std::vector<int16_t>(kSamples));
    std::mt19937 oRandom(4711);
    for (auto& roCh : oCh)
        for (int16_t& rn : roCh)
            rn = static_cast<int16_t>(oRandom());
    for (uint32_t i = 0; i < 4; ++i) {
        ST_QVXE_CHINFO oRec = qvxdata::oChannel(i / 2, kSamples);
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hSource, i, 0, &oRec), 0u) << i;
    }
    ASSERT_EQ(dwWrite(hSource, oCh, 0, kSamples, 32768), 0u);

    const std::string s = sPath("saved.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, h, 0, nullptr), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    QVXFile_dwCloseFile(m_hEngine, hSource);

    const Bytes b = oLoad(s);
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    EXPECT_EQ(w.A, 4u);
    EXPECT_EQ(w.dwCards, 2u);
    EXPECT_EQ(w.qwDataStart, 4608u + 4 * 2560 + 4 * 32768);
    ASSERT_FALSE(w.aoBlocks[0][0].empty());
    EXPECT_EQ(w.aoBlocks[0][0][0].qwOff, w.qwDataStart);
    // Lines of card k: channel 2k, channel 2k + 1.
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE("card " + std::to_string(k));
        uint64_t qwNext = 0;
        std::string sBad;
        for (const Block& o : w.aoBlocks[0][k]) {
            if (o.qwPos != qwNext) {
                sBad = "block at " + std::to_string(o.qwOff) + " starts at " + std::to_string(o.qwPos);
                break;
            }
            for (uint64_t i = 0; i < o.dwSize / 4 && sBad.empty(); ++i) {
                for (uint32_t c = 0; c < 2; ++c) {
                    const uint32_t dwChannel = 2 * k + c;
                    const int16_t n = static_cast<int16_t>(b.u32(o.qwOff + 512 + 4 * i + 2 * c) & 0xFFFF);
                    if (n != oCh[dwChannel][qwNext + i])
                        sBad = "channel " + std::to_string(dwChannel) + " sample " +
                               std::to_string(qwNext + i) + ": " + std::to_string(n) + ", expected " +
                               std::to_string(oCh[dwChannel][qwNext + i]);
                }
            }
            qwNext += o.dwSize / 4;
        }
        EXPECT_EQ(sBad, "");
        EXPECT_EQ(qwNext, kSamples);
    }
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(qwLen(b, qwChannel(i)), kSamples) << i;
}

// Blocks written through the interface hold whole cards (the arrays of one
// request, card 1's channel after card 0's) and continue each card's
// samples; a file with data takes no further channel; written timestamps
// get their table.
TEST_F(StreamWriterTest, WritesOutsideARunAreChecked)
{
    const std::string s = sPath("written.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        ST_QVXE_CHINFO oRec = qvxdata::oChannel(i < 2 ? 0 : 1, 0);
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, i, 0, &oRec), 0u) << i;
    }
    std::vector<std::vector<int16_t>> oCh(3, std::vector<int16_t>(3000));
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t i = 0; i < 3000; ++i)
            oCh[c][i] = static_cast<int16_t>(1000 * c + i);
    ASSERT_EQ(dwWrite(h, oCh, 0, 3000, 1000), 0u);
    // Out of order, or part of a card: refused before anything is written.
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(500, {0, 1, 2});
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.lSampleType = QVXE_SAMPLES_INT16;
    for (uint32_t c = 0; c < 3; ++c)
        oData.apvAData[c] = oCh[c].data();
    EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oData, 10), QVXE_ERR_INVALID_REQUEST);
    oReq = qvxdata::oRequest(3000, {0});
    EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oData, 10), QVXE_ERR_INVALID_REQUEST);
    ST_QVXE_CHINFO oLate = qvxdata::oChannel(1, 0);
    EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 3, 0, &oLate), QVXE_ERR_FILE_HAS_DATA);
    ST_QVXE_TIMESTAMP aoStamps[3];
    std::memset(aoStamps, 0, sizeof(aoStamps));
    for (uint32_t i = 0; i < 3; ++i)
        aoStamps[i].dwStampL = 77 + i;
    EXPECT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, h, 0, 0, aoStamps, 3), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    const Bytes b = oLoad(s);
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    ASSERT_EQ(w.aoBlocks[0][0].size(), 3u);
    ASSERT_EQ(w.aoBlocks[0][1].size(), 3u);
    std::string sBad;
    for (uint32_t n = 0; n < 3 && sBad.empty(); ++n) {
        const Block& o0 = w.aoBlocks[0][0][n];
        const Block& o1 = w.aoBlocks[0][1][n];
        for (uint32_t i = 0; i < 1000 && sBad.empty(); ++i) {
            const uint64_t q = 1000 * n + i;
            if (static_cast<int16_t>(b.u32(o0.qwOff + 512 + 4 * i) & 0xFFFF) != oCh[0][q] ||
                static_cast<int16_t>(b.u32(o0.qwOff + 514 + 4 * i) & 0xFFFF) != oCh[1][q] ||
                static_cast<int16_t>(b.u32(o1.qwOff + 512 + 2 * i) & 0xFFFF) != oCh[2][q])
                sBad = "sample " + std::to_string(q);
        }
    }
    EXPECT_EQ(sBad, "");
    ASSERT_EQ(w.aoBlocks[1][0].size(), 1u);
    EXPECT_EQ(b.u64(w.aoBlocks[1][0][0].qwOff + 512 + 8), 78u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(qwLen(b, qwChannel(i)), 3000u) << i;
}

// Whether a walked file is laid out as if the tables had followed every
// block: every block behind the one before, the tables right behind the
// last, the file ending with them, every pushed sample stored.
std::string sFinished(const Bytes& b, const Walked& w, const std::vector<uint8_t>& roPushed)
{
    const std::string s = sCompareBlocks(b, w.aoBlocks[0][0], roPushed, 0, 2);
    if (!s.empty())
        return s;
    uint64_t qwBytes = 0, qwEnd = w.qwDataStart;
    for (const Block& o : w.aoBlocks[0][0]) {
        if (o.qwOff != qwEnd)
            return "block at " + std::to_string(o.qwOff) + ", expected " + std::to_string(qwEnd);
        qwEnd = o.qwOff + qwRound512(512 + o.dwSize);
        qwBytes += o.dwSize;
    }
    if (qwBytes != roPushed.size())
        return std::to_string(qwBytes) + " bytes stored of " + std::to_string(roPushed.size());
    if (w.qwFirstTable != qwEnd)
        return "tables at " + std::to_string(w.qwFirstTable) + ", blocks end at " + std::to_string(qwEnd);
    if (w.qwDataSize != b.v.size())
        return "DataSize " + std::to_string(w.qwDataSize) + ", file size " + std::to_string(b.v.size());
    return "";
}

// A saved file read from disk while it is written, at any moment: it opens
// (walked here, and by the engine's reader when its length is not claimed
// ahead) and its tables name only blocks
// that hold their samples, also once the data has outgrown the room left
// ahead of the tables (48 MiB of one 16-bit channel). Finished, it is laid
// out as if the tables had followed every block: when its length is known,
// with its last write (a calculation's result stays open for its next
// run), else with its close.
TEST_F(StreamWriterTest, SavedFileOpensWhileItIsWritten)
{
    constexpr uint64_t kSamples = 24ull << 20;
    std::vector<std::vector<int16_t>> oCh(1, std::vector<int16_t>(kSamples));
    std::mt19937 oRandom(99);
    for (int16_t& rn : oCh[0])
        rn = static_cast<int16_t>(oRandom());
    const std::vector<uint8_t> oPushed(reinterpret_cast<const uint8_t*>(oCh[0].data()),
                                       reinterpret_cast<const uint8_t*>(oCh[0].data() + kSamples));
    for (const bool bKnownLength : {false, true}) {
        SCOPED_TRACE(bKnownLength ? "length known" : "length unknown");
        const std::string s = sPath("growing.qvxdat");
        QVXE_FILE_HANDLE h = hCreate(s);
        ASSERT_NE(h, nullptr);
        ST_QVXE_CHINFO oRec = qvxdata::oChannel(0, bKnownLength ? kSamples : 0);
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 0, 0, &oRec), 0u);
        const uint32_t dwPiece = dwBlockLen(h);
        ASSERT_GT(dwPiece, 0u);
        // 40 MiB at once (more than the room ahead of the tables, so the
        // blocks reach them unless a pause moved them on), then in steps.
        const uint64_t qwFirst = (20ull << 20) / dwPiece * dwPiece;
        const uint64_t qwStep = kSamples / 16 / dwPiece * dwPiece;
        size_t nMost = 0;
        for (uint64_t p = 0; p < kSamples;) {
            const uint64_t qwTo = std::min(kSamples, p + (p == 0 ? qwFirst : qwStep));
            ASSERT_EQ(dwWrite(h, oCh, p, qwTo, dwPiece), 0u);
            p = qwTo;
            SCOPED_TRACE("after sample " + std::to_string(qwTo));
            const Bytes b = oLoad(s);
            Walked w;
            ASSERT_EQ(sWalk(b, w), "");
            EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed, 0, 2), "");
            EXPECT_GE(w.aoBlocks[0][0].size(), nMost);
            nMost = w.aoBlocks[0][0].size();
            // A channel that claims its whole length is refused until the
            // file holds it; one of unknown length opens.
            if (bKnownLength)
                continue;
            std::wstring wsPath(s.begin(), s.end());
            ST_QVXE_OPENPARAM oParam;
            std::memset(&oParam, 0, sizeof(oParam));
            oParam.pwszPath = wsPath.c_str();
            QVXE_FILE_HANDLE hRead = nullptr;
            EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam, 1, &hRead), 0u);
            if (hRead)
                QVXFile_dwCloseFile(m_hEngine, hRead);
        }
        EXPECT_GT(nMost, 0u);
        if (bKnownLength) {
            const Bytes b = oLoad(s);
            Walked w;
            ASSERT_EQ(sWalk(b, w), "");
            EXPECT_EQ(sFinished(b, w, oPushed), "");
        }
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        const Bytes b = oLoad(s);
        Walked w;
        ASSERT_EQ(sWalk(b, w), "");
        EXPECT_EQ(sFinished(b, w, oPushed), "");
        EXPECT_EQ(qwLen(b, qwChannel(0)), kSamples);
    }
}

// A comment on a finished file lands where the tables were, the new tables
// follow it, and the channel header gains the comment flag once.
TEST_F(StreamWriterTest, CommentOnAFinishedFileReplacesTheTables)
{
    const std::vector<Card> oCards = {{2, 0}};
    const std::string s = sPath("comment.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, 1024, 0), 0u);
    Pushed oPushed;
    ASSERT_EQ(dwRecord(h, oCards, 1024, 3, oPushed, false), 0u);
    ASSERT_TRUE(poStream(h)->bIsComplete());
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    const uint64_t qwTables = 75264 + 3 * (512 + 4096);
    EXPECT_EQ(uint64_t{oInfo.DataSize}, qwTables + 3 * 512);

    ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(100, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"first"), 0u);
    oAt = qvxdata::oRequest(2000, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"second"), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    const Bytes b = oLoad(s);
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    EXPECT_EQ(w.qwFirstTable, qwTables + 2 * 1536);
    EXPECT_EQ(b.u32(4012), 1u);
    EXPECT_EQ(b.u32(4016), 1u);
    EXPECT_EQ(b.u64(4020), w.qwFirstTable + 3 * 512);
    ASSERT_EQ(w.oComments[1].size(), 2u);
    EXPECT_EQ(w.oComments[1][0].qwOff, qwTables);
    EXPECT_EQ(w.oComments[1][0].qwPos, 100u);
    EXPECT_EQ(w.oComments[1][1].qwOff, qwTables + 1536);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.v[qwTables + 512])), "first");
    EXPECT_EQ(b.u32(qwChannel(1) + 2376) & QVXE_CHFLAG_COMMENTS, QVXE_CHFLAG_COMMENTS);
    EXPECT_EQ(b.u32(qwChannel(0) + 2376) & QVXE_CHFLAG_COMMENTS, 0u);
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed.aoData[0], 0, 4), "");
}

// ---- faults ----

// A file size limit for this process; writes beyond it fail with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t qwLimit)
    {
        getrlimit(RLIMIT_FSIZE, &m_oOld);
        m_pfnOld = signal(SIGXFSZ, SIG_IGN);
        rlimit oNew = m_oOld;
        oNew.rlim_cur = qwLimit;
        m_bSet = setrlimit(RLIMIT_FSIZE, &oNew) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_oOld);
        signal(SIGXFSZ, m_pfnOld);
    }
    bool bSet() const { return m_bSet; }

private:
    rlimit m_oOld{};
    void (*m_pfnOld)(int) = nullptr;
    bool m_bSet = false;
};

struct FaultCase {
    const char* pszName;
    bool bSync;
};

class StreamFaultTest : public StreamWriterTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // Hands one block of card 0 to the file as the worker does (block mutex
    // held, the push's lock and in-use mark going to the file).
    uint32_t dwTake(QVXEFileQVXStream* poFile, uint64_t qwPos, uint32_t dwLen, std::mt19937& roRandom,
                    std::vector<uint8_t>& roPushed)
    {
        QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
        QVXEBlockBase* poBase = poRaw->poGetFreeBlock(dwLen * 4, 4, 0, poFile->lGetFileId());
        QVXEBlockRawBase* poBlock = poBase ? poBase->poAsRaw() : nullptr;
        if (!poBlock)
            return QVXE_ERR_CACHE_FULL;
        for (uint32_t i = 0; i < dwLen * 4; ++i)
            poBlock->pbData()[i] = static_cast<uint8_t>(roRandom());
        roPushed.insert(roPushed.end(), poBlock->pbData(), poBlock->pbData() + dwLen * 4);
        poBlock->vSetHeader(kAnalog16 | (2u << 8), static_cast<uint32_t>(poFile->lGetFileId()), 0, qwPos);
        poBlock->vSetSamples(dwLen);
        poBlock->vSetValid(true);
        poBlock->vMarkInUse();
        poBlock->vLock();
        const uint32_t dwErr = poFile->dwTakeRawBlock(poBlock);
        poBlock->oMutex().unlock();
        poBlock->vUnlock();
        return dwErr;
    }
};

// Blocks of 64 KiB (16384 samples of two channels, 66048 bytes on disk)
// after the data start at 75264; the limit cuts block 3 in half. The
// failure reaches the caller as soon as the bytes go out (at the latest
// from the flush), every call after it reports it at once, every block is
// given back, and the finished file holds the three blocks before it with
// matching lengths.
TEST_P(StreamFaultTest, WriteErrorSurfacesAndTheFileEndsBeforeIt)
{
    vSet(20021, GetParam().bSync);
    const std::string s = sPath("limit.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    QVXEFileQVXStream* poFile = poStream(h);
    ASSERT_EQ(dwPrepare(h, {{2, 0}}, 16384, 0), 0u);
    const uint64_t qwBlock3 = 75264 + 3 * 66048;
    std::mt19937 oRandom(77);
    std::vector<uint8_t> oPushed;
    std::vector<uint32_t> oResults;  // twelve blocks, the flush, one more block, the finish
    {
        FileSizeLimit oLimit((qwBlock3 + 33024) / 4096 * 4096);
        ASSERT_TRUE(oLimit.bSet());
        for (uint32_t n = 0; n < 12; ++n)
            oResults.push_back(dwTake(poFile, uint64_t(n) * 16384, 16384, oRandom, oPushed));
        oResults.push_back(poFile->dwFlushFile());
        oResults.push_back(dwTake(poFile, 12 * 16384, 16384, oRandom, oPushed));
        oResults.push_back(poFile->dwUpdateChannelLengths());
    }
    size_t nFirst = 0;
    while (nFirst < oResults.size() && oResults[nFirst] == 0)
        ++nFirst;
    ASSERT_LT(nFirst, oResults.size()) << "the failed write was reported as success";
    const uint32_t dwErr = oResults[nFirst];
    EXPECT_TRUE(dwErr == QVXE_ERR_END_OF_FILE || dwErr == QVXE_ERR_DISK_FULL) << std::hex << dwErr;
    EXPECT_GE(nFirst, 3u);
    for (size_t i = nFirst; i < oResults.size(); ++i)
        EXPECT_EQ(oResults[i], dwErr) << "call " << i;
    QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
    EXPECT_EQ(poRaw->qwGetLockedBytes(), 0u);
    EXPECT_EQ(poRaw->qwGetInUseBytes(), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), dwErr);

    const Bytes b = oLoad(s);
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    ASSERT_EQ(w.aoBlocks[0][0].size(), 3u);
    EXPECT_EQ(w.qwFirstTable, qwBlock3);
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed, 0, 4), "");
    EXPECT_EQ(qwLen(b, qwChannel(0)), 3u * 16384);
    EXPECT_EQ(qwLen(b, qwChannel(1)), 3u * 16384);
}

// Every block fits, the tables do not: the newest block makes room, the
// tables go where it began and the lengths leave it out.
TEST_P(StreamFaultTest, TablesWithoutRoomGiveUpTheNewestBlock)
{
    vSet(20021, GetParam().bSync);
    const std::string s = sPath("tables.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    QVXEFileQVXStream* poFile = poStream(h);
    ASSERT_EQ(dwPrepare(h, {{2, 0}}, 16384, 0), 0u);
    const uint64_t qwEnd = 75264 + 4 * 66048;  // 339456
    std::mt19937 oRandom(78);
    std::vector<uint8_t> oPushed;
    uint32_t dwFinish = 0;
    {
        // 512 bytes of room behind the blocks; the three tables need 1536.
        FileSizeLimit oLimit(qwEnd + 512);
        ASSERT_TRUE(oLimit.bSet());
        for (uint32_t n = 0; n < 4; ++n)
            ASSERT_EQ(dwTake(poFile, uint64_t(n) * 16384, 16384, oRandom, oPushed), 0u) << n;
        dwFinish = poFile->dwUpdateChannelLengths();
    }
    EXPECT_TRUE(dwFinish == QVXE_ERR_END_OF_FILE || dwFinish == QVXE_ERR_DISK_FULL) << std::hex << dwFinish;
    EXPECT_TRUE(poFile->bIsComplete());
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), dwFinish);

    const Bytes b = oLoad(s);
    Walked w;
    ASSERT_EQ(sWalk(b, w), "");
    ASSERT_EQ(w.aoBlocks[0][0].size(), 3u);
    EXPECT_EQ(w.qwFirstTable, qwEnd - 66048);
    EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed, 0, 4), "");
    EXPECT_EQ(qwLen(b, qwChannel(0)), 3u * 16384);
}

// The writer reserves disk space ahead of its asynchronous writes; however
// the file ends (finished and closed, closed as aborted without a finish,
// destroyed without a close, split into a second file), every file is cut
// back to the bytes written, so it ends exactly where its tables end and
// nothing of the data is lost.
TEST_P(StreamFaultTest, ReservedSpaceIsCutBackHoweverTheFileEnds)
{
    vSet(20021, GetParam().bSync);
    enum End { kFinished, kAborted, kDestroyed, kSplit };
    struct Case {
        const char* pszName;
        End eEnd;
        uint32_t dwBlocks;
    };
    // "SplitSize_MB" 1: block 15 starts the second file (DataSize past 1 MiB).
    for (const Case& c : {Case{"finished", kFinished, 6}, Case{"aborted", kAborted, 6},
                          Case{"destroyed", kDestroyed, 6}, Case{"split", kSplit, 18}}) {
        SCOPED_TRACE(c.pszName);
        vSet(20009, c.eEnd == kSplit ? 1.0 : 0.0);
        const std::string s = sPath("reserved.qvxdat");
        const std::string s1 = sPath("reserved_00001.qvxdat");
        std::remove(s.c_str());
        std::remove(s1.c_str());
        const std::wstring ws(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXEFileVirt* poVirt = nullptr;
        ASSERT_EQ(QVXEFileQVXStream::dwCreate(m_poData, &oParam, 6, &poVirt), 0u);
        ASSERT_EQ(poVirt->dwOpen(), 0u);
        auto* poFile = static_cast<QVXEFileQVXStream*>(poVirt);
        const auto h = static_cast<QVXE_FILE_HANDLE>(poVirt);
        ASSERT_EQ(dwPrepare(h, {{2, 0}}, 16384, 0), 0u);
        std::mt19937 oRandom(80);
        std::vector<uint8_t> oPushed;
        for (uint32_t n = 0; n < c.dwBlocks; ++n)
            ASSERT_EQ(dwTake(poFile, uint64_t(n) * 16384, 16384, oRandom, oPushed), 0u) << n;
        ASSERT_EQ(poFile->dwFlushFile(), 0u);
        const uint32_t dwLast = c.eEnd == kSplit ? c.dwBlocks - 15 : c.dwBlocks;
        const uint64_t qwBlocksEnd = 75264 + dwLast * 66048ull;
        struct stat oStat;
        ASSERT_EQ(stat((c.eEnd == kSplit ? s1 : s).c_str(), &oStat), 0);
        if (!GetParam().bSync)
            EXPECT_GT(static_cast<uint64_t>(oStat.st_size), qwBlocksEnd) << "no space was reserved";
        else
            EXPECT_EQ(static_cast<uint64_t>(oStat.st_size), qwBlocksEnd);
        off_t llOpenSize = -1;
        if (c.eEnd == kFinished || c.eEnd == kSplit) {
            EXPECT_EQ(poFile->dwUpdateChannelLengths(), 0u);
            // Finished but still open (a calculation's result between its
            // runs), the file is already no larger than what it holds.
            ASSERT_EQ(stat((c.eEnd == kSplit ? s1 : s).c_str(), &oStat), 0);
            llOpenSize = oStat.st_size;
            EXPECT_EQ(poFile->dwClose(false), 0u);
        } else if (c.eEnd == kAborted) {
            EXPECT_EQ(poFile->dwClose(true), 0u);
        }
        delete poVirt;

        uint64_t qwFrom = 0;
        for (const std::string& sFile : c.eEnd == kSplit ? std::vector<std::string>{s, s1}
                                                           : std::vector<std::string>{s}) {
            SCOPED_TRACE(sFile);
            const Bytes b = oLoad(sFile);
            Walked w;
            ASSERT_EQ(sWalk(b, w), "");
            EXPECT_EQ(w.qwDataSize, b.v.size());
            if (llOpenSize >= 0 && sFile == (c.eEnd == kSplit ? s1 : s)) {
                EXPECT_EQ(static_cast<uint64_t>(llOpenSize), b.v.size()) << "the finished file kept its reserve";
            }
            const uint32_t dwHere = sFile == s1 ? dwLast : c.dwBlocks - (c.eEnd == kSplit ? dwLast : 0);
            EXPECT_EQ(w.qwFirstTable, 75264 + dwHere * 66048ull);
            ASSERT_EQ(w.aoBlocks[0][0].size(), dwHere);
            EXPECT_EQ(sCompareBlocks(b, w.aoBlocks[0][0], oPushed, qwFrom, 4), "");
            qwFrom += dwHere * 65536ull;
        }
    }
    vSet(20009, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamFaultTest,
                         ::testing::Values(FaultCase{"async", false}, FaultCase{"sync", true}),
                         [](const ::testing::TestParamInfo<FaultCase>& o) { return o.param.pszName; });

// ---- a really full disk ----

// In a child process of its own: a private mount namespace with a 640 KiB
// tmpfs that a recording fills. Returns the first failed check as text.
std::string sDiskFullRun(const std::string& sDir)
{
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "no private mount namespace";
    mkdir(sDir.c_str(), 0777);
    if (mount("tmpfs", sDir.c_str(), "tmpfs", 0, "size=640k") != 0)
        return "no tmpfs";
    QVXE_HANDLE hEngine = QVXEng_Start(nullptr, 4, 0);
    CEngine* poEngine = CEngine::poFind(hEngine);
    if (!poEngine)
        return "no engine";
    poEngine->vSetState(QVXE_STATE_HW_INIT);
    QVXEData* poData = poEngine->poGetData();
    const std::string sFile = sDir + "/full.qvxdat";
    const std::wstring wsFile(sFile.begin(), sFile.end());
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = wsFile.c_str();
    QVXE_FILE_HANDLE h = nullptr;
    if (QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &oParam, 6, &h) != 0)
        return "open failed";
    auto* poFile = dynamic_cast<QVXEFileQVXStream*>(static_cast<QVXEFileVirt*>(h));
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = 2;
    oInfo.BlockLen = 8192;
    ST_QVXE_CHINFO aoRec[2] = {qvxdata::oChannel(0, 0), qvxdata::oChannel(0, 0)};
    if (poFile->dwPrepareFile(true, &oInfo, 1) || poFile->dwPrepareChannels(0, 2, aoRec, 0, nullptr))
        return "prepare failed";
    poData->dwSetHwFile(h, 1);
    poData->vSetCardMap({{0, 0}});
    poData->vSetCardDone(0, false);
    std::mt19937 oRandom(79);
    std::vector<uint8_t> oPushed;
    uint32_t dwPush = 0;
    for (uint32_t n = 0; n < 40 && !dwPush; ++n) {
        std::vector<uint8_t> oBlock(8192 * 4);
        for (uint8_t& rb : oBlock)
            rb = static_cast<uint8_t>(oRandom());
        dwPush = poData->dwPushRawData(oBlock.data(), kAnalog16 | (2u << 8), 0, uint64_t(n) * 8192,
                                       static_cast<uint32_t>(oBlock.size()), 4, nullptr, 0, nullptr);
        if (!dwPush)
            oPushed.insert(oPushed.end(), oBlock.begin(), oBlock.end());
    }
    poData->vSetCardDone(0, true);
    // The worker finishes the file and then stores its failure.
    qvxWaitUntil([&] { return poFile->dwGetAcqStatus() != 0; }, std::chrono::seconds(60));
    const uint32_t dwStatus = poFile->dwGetAcqStatus();
    const uint32_t dwClose = QVXFile_dwCloseFile(hEngine, h);
    QVXEng_Stop(hEngine);
    if (dwStatus != QVXE_ERR_DISK_FULL)
        return "acquisition status " + std::to_string(dwStatus);
    if (dwClose != QVXE_ERR_DISK_FULL)
        return "close result " + std::to_string(dwClose);
    const Bytes b = oLoad(sFile);
    Walked w;
    const std::string sBad = sWalk(b, w);
    if (!sBad.empty())
        return sBad;
    if (w.aoBlocks[0][0].empty())
        return "no block kept";
    const std::string sData = sCompareBlocks(b, w.aoBlocks[0][0], oPushed, 0, 4);
    if (!sData.empty())
        return sData;
    if (qwLen(b, qwChannel(0)) != qwSamples(w.aoBlocks[0][0], 4))
        return "length " + std::to_string(qwLen(b, qwChannel(0)));
    return "";
}

// Whether this process may mount a private tmpfs that takes direct I/O
// (root with CAP_SYS_ADMIN, a kernel whose tmpfs supports O_DIRECT).
bool bPrivateTmpfsWorks(const std::string& sDir)
{
    const std::string sProbe = sDir + "/probe";
    const pid_t lChild = fork();
    if (lChild == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(1);
        mkdir(sDir.c_str(), 0777);
        if (mount("tmpfs", sDir.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(2);
        _exit(open(sProbe.c_str(), O_CREAT | O_RDWR | O_DIRECT, 0666) >= 0 ? 0 : 3);
    }
    int iStatus = 0;
    return lChild > 0 && waitpid(lChild, &iStatus, 0) == lChild && WIFEXITED(iStatus) &&
           WEXITSTATUS(iStatus) == 0;
}

}  // namespace

// A recording that fills the disk: the push path stops with 0x30012, the
// close reports it, and the file holds a readable prefix of the recording
// with lengths that match its tables.
TEST(StreamDiskFullTest, FullDiskKeepsWhatWasStored)
{
    const std::string sDir = std::string(QVX_TEST_TMPDIR) + "/qvxstream_fulldisk";
    if (!bPrivateTmpfsWorks(sDir))
        GTEST_SKIP() << "a private tmpfs with direct I/O cannot be mounted here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string sBad = sDiskFullRun(sDir);
            if (!sBad.empty())
                std::fprintf(stderr, "%s\n", sBad.c_str());
            std::fflush(stderr);
            std::_Exit(sBad.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
