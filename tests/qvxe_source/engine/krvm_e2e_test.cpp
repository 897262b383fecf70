// SPDX-License-Identifier: GPL-3.0-or-later
// Acquisitions and replays of the simulated current-generation demo cards
// end to end, through the flat call interface only, as a program would
// drive them: scan, lock, write the setups, bind a file, start, poll the
// merged status until the run has finished, read the result.
//
// Oracles: recordings into native stream files are read back through the
// call interface, and every sample is compared with the demo signal as
// krvm_sim.h documents it; the standard recording's file is also walked by
// the tests' own stream-file reader (qvxstream_walker.h). Replays are checked
// against the simulated card's count and hash of the bytes it took, computed
// here from the source file's samples.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "krvm_flat_fixture.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_regs.h"
#include "qvxe_siggen.h"
#include "qvxstream_walker.h"

namespace {

using namespace krvmflat;

// Demo card set of these tests: a digitizer of 4 MB memory (so that a
// streaming run of ten times the card memory stays small) and a generator.
constexpr uint64_t kCardMemBytes = 4ull << 20;
const char* const kDemoCards =
    "[Demo Card # 01]\nType = 476224\nMemory = 4\n"  // 0x074440: 4 x 16-bit digitizer
    "[Demo Card # 02]\nType = 484897\nMemory = 4\n";  // 0x076621: 2 x 16-bit generator

class KrvmEndToEnd : public KrvmFlatFixture {
protected:
    void SetUp() override { vStartEngine("krvm_e2e_", kDemoCards, 2); }

    // Every sample of card 0's data blocks against the demo signal of
    // dwChannels interleaved 16-bit channels, in block order from sample 0;
    // the number of samples per channel found.
    static uint64_t qwCheckDemo(const qvxwalk::Bytes& b, const qvxwalk::Walked& w, uint32_t dwChannels,
                                uint64_t qwRate, std::string* psBad)
    {
        std::vector<std::vector<int16_t>> vvnPeriod;
        for (uint32_t c = 0; c < dwChannels; ++c)
            vvnPeriod.push_back(vnDemoPeriod(c, qwRate));
        uint64_t n = 0;
        for (const qvxwalk::Block& o : w.aoBlocks[0][0]) {
            if (o.qwPos != n) {
                *psBad = "block at sample " + std::to_string(o.qwPos) + ", expected " + std::to_string(n);
                return n;
            }
            const uint32_t dwFrames = o.dwSize / (2 * dwChannels);
            for (uint32_t f = 0; f < dwFrames; ++f, ++n)
                for (uint32_t c = 0; c < dwChannels; ++c) {
                    const uint64_t qwAt = o.qwOff + 512 + (uint64_t(f) * dwChannels + c) * 2;
                    const int16_t nGot = static_cast<int16_t>(b.v[qwAt] | (b.v[qwAt + 1] << 8));
                    const int16_t nWant = vvnPeriod[c][n % vvnPeriod[c].size()];
                    if (nGot != nWant) {
                        *psBad = "channel " + std::to_string(c) + " sample " + std::to_string(n) + ": " +
                                 std::to_string(nGot) + ", expected " + std::to_string(nWant);
                        return n;
                    }
                }
        }
        return n;
    }

};

}  // namespace

// What a setup panel reads back is accepted back unchanged: the stored
// setups of a freshly scanned card pass the card's own checks.
TEST_F(KrvmEndToEnd, StoredSetupsAreAcceptedBackUnchanged)
{
    for (uint32_t dwDevice : {0u, 1u}) {
        SCOPED_TRACE("device " + std::to_string(dwDevice));
        vLock(dwDevice);
        EXPECT_EQ(dwSetup(QVXE_SID_MODESET, oCurrent<ST_QVXE_MODESET>(QVXE_SID_MODESET)), 0u);
        EXPECT_EQ(dwSetup(QVXE_SID_CHMASKSET, oCurrent<ST_QVXE_CHMASKSET>(QVXE_SID_CHMASKSET)), 0u);
        EXPECT_EQ(dwSetup(QVXE_SID_CLKSET, oCurrent<ST_QVXE_CLKSET>(QVXE_SID_CLKSET)), 0u);
        EXPECT_EQ(dwSetup(QVXE_SID_MEMSET, oCurrent<ST_QVXE_MEMSET>(QVXE_SID_MEMSET)), 0u);
        EXPECT_EQ(dwSetup(QVXE_SID_TRIGSET, oCurrent<ST_QVXE_TRIGSET>(QVXE_SID_TRIGSET)), 0u);
        EXPECT_EQ(dwSetup(QVXE_SID_TIMESTAMPSET, oCurrent<ST_QVXE_TIMESTAMPSET>(QVXE_SID_TIMESTAMPSET)), 0u);
    }
}

// A standard recording: the card memory read after the run, two channels.
TEST_F(KrvmEndToEnd, StandardRecordingIntoANativeFile)
{
    constexpr uint64_t kLen = 65536;
    constexpr uint64_t kRate = 10000000;
    vLock(0);
    vSetup(KRV_REC_STD_SINGLE, kRate, 2, kLen, 4096, 0, false);
    const std::string sPath = sNativePath("standard");
    ASSERT_NO_FATAL_FAILURE(vRecordNative(sPath));
    EXPECT_EQ(sReadBack(sPath, 2, kLen, kRate), "");

    qvxwalk::Bytes b = qvxwalk::oLoad(sPath);
    qvxwalk::Walked w;
    ASSERT_EQ(qvxwalk::sWalk(b, w), "");
    ASSERT_EQ(w.A, 2u);
    ASSERT_EQ(w.dwCards, 1u);
    for (uint32_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(qvxwalk::qwLen(b, qvxwalk::qwChannel(c)), kLen);
        EXPECT_EQ(qvxwalk::qwRate(b, qvxwalk::qwChannel(c)), kRate);
    }
    std::string sBad;
    EXPECT_EQ(qwCheckDemo(b, w, 2, kRate, &sBad), kLen);
    EXPECT_EQ(sBad, "");
}

// A streaming recording of ten times the card memory: the data goes
// through the driver's ring while the card records; not one sample is lost
// or repeated.
TEST_F(KrvmEndToEnd, StreamingRecordingOfTenCardMemories)
{
    constexpr uint32_t kChannels = 2;
    constexpr uint64_t kSegment = 8192;
    const uint64_t qwLen = 10 * kCardMemBytes / (2 * kChannels);
    vLock(0);
    vSetup(KRV_REC_FIFO_SINGLE, 20000000, kChannels, kSegment, kSegment, qwLen / kSegment, false);
    const std::string sPath = sNativePath("fifo");
    ASSERT_NO_FATAL_FAILURE(vRecordNative(sPath));
    EXPECT_EQ(sReadBack(sPath, kChannels, qwLen, 20000000), "");
}

// Replays of a generated file on the demo generator: the card takes every
// sample of the file, in order, and nothing else.
struct ReplayCase {
    const char* pszName;
    uint32_t dwMode;
    uint64_t qwLen;      // samples per channel of the source file
    uint64_t qwSegment;  // streaming: segment size (loops = length / segment)
};

void PrintTo(const ReplayCase& ro, std::ostream* pos)
{
    *pos << ro.pszName;
}

class KrvmEndToEndReplay : public KrvmEndToEnd, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(KrvmEndToEndReplay, GeneratorTakesEverySampleOfTheFile)
{
    const ReplayCase& ro = GetParam();
    vLock(1);
    vSetup(ro.dwMode, 10000000, 2, ro.dwMode == KRV_REP_STD_SINGLE ? ro.qwLen : ro.qwSegment, ro.qwSegment,
           ro.dwMode == KRV_REP_STD_SINGLE ? 0 : ro.qwLen / ro.qwSegment, true);

    // The source: an in-memory file of two channels with generated waveforms.
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    ASSERT_EQ(QVXFile_dwOpenFile(m_h, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile), 0u);
    for (uint32_t c = 0; c < 2; ++c) {
        ST_QVXE_CHINFO oRec;
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.Resolution = 16;
        oRec.MaxADCValue = 32767;
        oRec.LenH = static_cast<uint32_t>(ro.qwLen >> 32);
        oRec.LenL = static_cast<uint32_t>(ro.qwLen);
        oRec.Samplerate = 10000000;
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_h, m_hFile, c, 0, &oRec), 0u);
    }
    ST_QVXE_GENSINE oSine{};
    oSine.dwPeriods = 7;
    oSine.nHigh = 30000;
    oSine.nLow = -30000;
    ST_QVXE_GENTRIANGLE oTriangle{};
    oTriangle.dwPeriods = 5;
    oTriangle.dwRisingShare = 30;
    oTriangle.nHigh = 20000;
    oTriangle.nLow = -12000;
    const uint32_t adwCodes[2] = {QVXE_GEN_SINE, QVXE_GEN_TRIANGLE};
    const void* apvParams[2] = {&oSine, &oTriangle};
    ASSERT_EQ(QVXFile_dwGenerateData(m_h, m_hFile, adwCodes, apvParams), 0u);

    // What the card must take: the two channels interleaved, from the file.
    uint64_t qwHash = 0xCBF29CE484222325ull;
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_h, m_hFile, 0, &oInfo), 0u);
    ASSERT_NE(oInfo.BlockLen, 0u);
    for (uint64_t p = 0; p < ro.qwLen; p += oInfo.BlockLen) {
        ST_QVXE_BLOCKREQUEST oReq = krvmtest::stDataRequest(p);
        oReq.adwAMask[0] = 0x3;
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        ASSERT_EQ(QVXFile_dwReadBlock(m_h, m_hFile, &oReq, &oRes), 0u) << "at " << p;
        for (uint64_t n = 0; n < std::min<uint64_t>(oInfo.BlockLen, ro.qwLen - p); ++n)
            for (uint32_t c = 0; c < 2; ++c)
                qwHash = qwFnv(qwHash, static_cast<const int16_t*>(oRes.apvAData[c]) + n, 2);
        QVXFile_dwFreeBlock(m_h, m_hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
    }

    ASSERT_EQ(QVXFile_dwSetHwFile(m_h, m_hFile, 2), 0u);
    ASSERT_EQ(QVXFile_dwResetOutputMapping(m_h), 0u);
    ASSERT_EQ(QVXFile_dwSetOutputCard(m_h, 0, 0), 0u);
    for (int32_t c = 0; c < 2; ++c)
        ASSERT_EQ(QVXFile_dwAddOutputMapping(m_h, 0, m_hFile, c, c, 0), 0u);
    EXPECT_EQ(dwRun(), QVXE_STATUS_FINISHED);

    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {};
    adwMask[0] = 1u << m_dwLocked;
    int64_t llFrames = 0, llBytes = 0, llHash = 0;
    ASSERT_EQ(QVXHW_dwGetParam_i64(m_h, adwMask, kSimOutputFrames, &llFrames, nullptr), 0u);
    ASSERT_EQ(QVXHW_dwGetParam_i64(m_h, adwMask, kSimReplayBytes, &llBytes, nullptr), 0u);
    ASSERT_EQ(QVXHW_dwGetParam_i64(m_h, adwMask, kSimReplayHash, &llHash, nullptr), 0u);
    EXPECT_EQ(static_cast<uint64_t>(llFrames), ro.qwLen);
    EXPECT_EQ(static_cast<uint64_t>(llBytes), ro.qwLen * 4);
    EXPECT_EQ(static_cast<uint64_t>(llHash), qwHash);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KrvmEndToEndReplay,
    ::testing::Values(
        // The card memory, loaded before the start.
        ReplayCase{"Standard", KRV_REP_STD_SINGLE, 65536, 4096},
        // Streamed while the card outputs: a file of several buffers.
        ReplayCase{"Streaming", KRV_REP_FIFO_SINGLE, 1u << 22, 8192}),
    [](const ::testing::TestParamInfo<ReplayCase>& ro) { return std::string(ro.param.pszName); });
