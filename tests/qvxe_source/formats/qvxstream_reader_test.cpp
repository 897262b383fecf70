// SPDX-License-Identifier: GPL-3.0-or-later
// The native stream file reader. Files are recorded by the stream writer
// from known random blocks and read back through the flat interface: every
// sample, the timestamps, the comments and the stored preview (whose
// minima and maxima this test computes itself from the pushed samples).
// Split sets are loaded with file command 64, and damaged copies of a good
// file (cut at each region boundary, counts and offsets overwritten) must
// fail with a code, never crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../wait_until.h"
#include "qvxe_block_raw.h"
#include "qvxstream_fixture.h"

namespace {

using qvxstream::Card;
using qvxstream::Pushed;

constexpr uint32_t kBlockLen = 4096;
constexpr uint32_t kBlocks = 6;
constexpr uint64_t kSamples = uint64_t(kBlockLen) * kBlocks;  // 3 samples per preview point

std::vector<uint8_t> oReadAll(const std::string& s)
{
    std::ifstream oIn(s, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

void vWriteAll(const std::string& s, const std::vector<uint8_t>& o)
{
    std::ofstream oOut(s, std::ios::binary | std::ios::trunc);
    oOut.write(reinterpret_cast<const char*>(o.data()), static_cast<std::streamsize>(o.size()));
}

uint32_t u32(const std::vector<uint8_t>& o, uint64_t at)
{
    uint32_t x;
    std::memcpy(&x, o.data() + at, 4);
    return x;
}

void vPut32(std::vector<uint8_t>& o, uint64_t at, uint32_t x)
{
    std::memcpy(o.data() + at, &x, 4);
}

void vPut64(std::vector<uint8_t>& o, uint64_t at, uint64_t x)
{
    std::memcpy(o.data() + at, &x, 8);
}

uint64_t u64(const std::vector<uint8_t>& o, uint64_t at)
{
    uint64_t x;
    std::memcpy(&x, o.data() + at, 8);
    return x;
}

// Sample i of analog channel c of a card whose pushed bytes are roData
// (16-bit lines of all its channels).
int16_t nSample(const std::vector<uint8_t>& roData, const Card& roCard, uint64_t i, uint32_t c)
{
    int16_t n;
    std::memcpy(&n, roData.data() + i * roCard.dwLine() + 2 * c, 2);
    return n;
}

class StreamReaderTest : public qvxstream::StreamFileTest {
protected:
    QVXE_FILE_HANDLE hRead(const std::string& s, uint32_t* pdwErr = nullptr)
    {
        const std::wstring ws(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        const uint32_t dwErr = QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &h);
        if (pdwErr)
            *pdwErr = dwErr;
        else
            EXPECT_EQ(dwErr, 0u) << s;
        return h;
    }

    // A finished recording of the cards (known lengths, so the preview is
    // computed and stored), with comments written before the close.
    void vMakeRecording(const std::string& s, const std::vector<Card>& roCards, Pushed& roPushed,
                        uint32_t dwBlocks = kBlocks)
    {
        QVXE_FILE_HANDLE h = hCreate(s);
        ASSERT_NE(h, nullptr);
        const bool bSplit = m_dSplitSamples != 0;
        if (bSplit)
            vSet(20011, m_dSplitSamples);
        ASSERT_EQ(dwPrepare(h, roCards, kBlockLen, bSplit ? 0 : uint64_t(kBlockLen) * dwBlocks), 0u);
        ASSERT_EQ(dwRecord(h, roCards, kBlockLen, dwBlocks, roPushed, !bSplit), 0u);
        ASSERT_TRUE(poStream(h)->bIsComplete());
        for (const auto& roComment : m_oComments) {
            const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(roComment.qwPos, {roComment.dwChannel});
            ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, roComment.wsText.c_str()), 0u);
        }
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        vSet(20011, 0.0);
    }

    // Every sample of the analog channels of the cards, read block by block
    // from qwFrom (of the recording) on; the first mismatch as text.
    std::string sCompareSamples(QVXE_FILE_HANDLE h, const std::vector<Card>& roCards, const Pushed& roPushed,
                                uint64_t qwFrom, uint64_t qwCount)
    {
        uint32_t dwFirst = 0;
        for (uint32_t k = 0; k < roCards.size(); ++k) {
            const Card& roCard = roCards[k];
            for (uint64_t p = 0; p < qwCount; p += kBlockLen) {
                ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {});
                for (uint32_t c = 0; c < roCard.dwAnalog; ++c)
                    oReq.adwAMask[0] |= 1u << (dwFirst + c);
                ST_QVXE_BLOCKRESULT oRes;
                std::memset(&oRes, 0, sizeof(oRes));
                const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes);
                if (dwErr)
                    return "card " + std::to_string(k) + " read at " + std::to_string(p) + ": " + std::to_string(dwErr);
                std::string sBad;
                for (uint32_t c = 0; c < roCard.dwAnalog && sBad.empty(); ++c) {
                    const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
                    for (uint64_t i = 0; i < std::min<uint64_t>(kBlockLen, qwCount - p); ++i) {
                        const int16_t nWant = nSample(roPushed.aoData[k], roCard, qwFrom + p + i, c);
                        if (pn[i] != nWant) {
                            sBad = "card " + std::to_string(k) + " channel " + std::to_string(c) + " sample " +
                                   std::to_string(p + i) + ": " + std::to_string(pn[i]) + ", expected " +
                                   std::to_string(nWant);
                            break;
                        }
                    }
                }
                QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 1);
                if (!sBad.empty())
                    return sBad;
            }
            dwFirst += roCard.dwAnalog;
        }
        return "";
    }

    uint64_t qwLength(QVXE_FILE_HANDLE h, uint32_t dwChannel, uint64_t* pqwOffset = nullptr)
    {
        ST_QVXE_CHINFO oRec;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, dwChannel, 0, 0, &oRec), 0u);
        if (pqwOffset)
            *pqwOffset = qwJoinHL(oRec.OffsetH, oRec.OffsetL);
        return qwJoinHL(oRec.LenH, oRec.LenL);
    }

    std::vector<ST_QVXE_COMMENT> oComments(QVXE_FILE_HANDLE h, uint32_t dwChannel, uint32_t* pdwErr)
    {
        std::vector<ST_QVXE_COMMENT> o(8);
        uint32_t dwRead = 0;
        const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(0, {dwChannel});
        *pdwErr = QVXFile_dwReadChannelComment(m_hEngine, h, &oAt, 0, 8, o.data(), &dwRead);
        o.resize(dwRead);
        return o;
    }

    // The data preview of every analog channel against the pushed samples:
    // with 3 x 8192 samples, point i holds samples 3i to 3i + 2.
    std::string sComparePreview(QVXE_FILE_HANDLE h, const std::vector<Card>& roCards, const Pushed& roPushed)
    {
        uint32_t dwChannels = 0;
        for (const Card& c : roCards)
            dwChannels += c.dwAnalog;
        ST_QVXE_BLOCKREQUEST oAll = qvxdata::oRequest(0, {});
        oAll.adwAMask[0] = (1u << dwChannels) - 1;
        ST_QVXE_BLOCKRESULT oPreview;
        std::memset(&oPreview, 0, sizeof(oPreview));
        const uint32_t dwErr = QVXFile_dwReadPreviewData(m_hEngine, h, &oAll, &oPreview);
        if (dwErr)
            return "preview read: " + std::to_string(dwErr);
        std::string sBad;
        uint32_t a = 0;
        for (uint32_t k = 0; k < roCards.size(); ++k) {
            for (uint32_t c = 0; c < roCards[k].dwAnalog && sBad.empty(); ++c, ++a) {
                const int16_t* pnMin = static_cast<const int16_t*>(oPreview.apvAData[a]);
                const int16_t* pnMax = static_cast<const int16_t*>(oPreview.apvAData2[a]);
                for (uint32_t i = 0; i < 8192 && sBad.empty(); ++i) {
                    int16_t nMin = 32767, nMax = -32768;
                    for (uint64_t j = 3 * i; j < 3 * i + 3; ++j) {
                        nMin = std::min(nMin, nSample(roPushed.aoData[k], roCards[k], j, c));
                        nMax = std::max(nMax, nSample(roPushed.aoData[k], roCards[k], j, c));
                    }
                    if (!pnMin || !pnMax || pnMin[i] != nMin || pnMax[i] != nMax)
                        sBad = "channel " + std::to_string(a) + " point " + std::to_string(i);
                }
            }
        }
        if (QVXFile_dwFreePreviewBlock(m_hEngine, h, static_cast<int32_t>(oPreview.dwBlockId)) != 0 && sBad.empty())
            sBad = "preview not freed";
        return sBad;
    }

    struct Comment {
        uint32_t dwChannel;
        uint64_t qwPos;
        std::wstring wsText;
    };
    std::vector<Comment> m_oComments;
    double m_dSplitSamples = 0;
};

// ---- round trip ----

// Two cards (2 and 1 analog channels), every sample, the timestamps of
// card 0, the comments of two channels and the stored preview come back;
// a comment added to the file opened for reading is there when it is
// opened again, next to the old ones.
TEST_F(StreamReaderTest, RecordingReadsBackAsWritten)
{
    const std::vector<Card> oCards = {{2, 0}, {1, 0}};
    const std::string s = sPath("rec.qvxdat");
    m_oComments = {{0, 10, L"first"}, {0, 5000, L"second"}, {2, 7, L"card one"}};
    Pushed oPushed;
    vMakeRecording(s, oCards, oPushed);

    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 3u);
    EXPECT_EQ(oInfo.BlockLen, kBlockLen);
    EXPECT_EQ(oInfo.FileVersion, 1000002u);
    EXPECT_EQ(uint64_t{oInfo.DataSize}, oReadAll(s).size());
    EXPECT_EQ(oInfo.Reserved[7], 0x5A);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 2, 0, 0, &oRec), 0u);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"A10");
    EXPECT_EQ(oRec.CardIdx, 1u);
    EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 3, 0, &oRec), QVXE_ERR_FILE_HAS_DATA) << "a fourth channel";
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(qwLength(h, c), kSamples) << c;
    EXPECT_EQ(sCompareSamples(h, oCards, oPushed, 0, kSamples), "");

    // Timestamps: 8-byte stamps of card 0, the counters as pushed.
    const size_t nStamps = oPushed.aoStamps[0].size() / 8;
    ASSERT_GT(nStamps, 8u);
    std::vector<ST_QVXE_TIMESTAMP> oStamps(nStamps);
    uint32_t dwRead = 0;
    const ST_QVXE_BLOCKREQUEST oCard0 = qvxdata::oRequest(0, {0});
    EXPECT_EQ(QVXFile_dwReadTimeStamps(m_hEngine, h, &oCard0, 0, static_cast<int32_t>(nStamps), oStamps.data(),
                                       &dwRead),
              0u);
    EXPECT_EQ(dwRead, nStamps);
    for (size_t i = 0; i < dwRead; ++i)
        ASSERT_EQ(qwJoinHL(oStamps[i].dwStampH, oStamps[i].dwStampL), u64(oPushed.aoStamps[0], 8 * i)) << i;

    // Comments of channel 0 in the order written, and of channel 2.
    uint32_t dwErr = 0;
    std::vector<ST_QVXE_COMMENT> oC = oComments(h, 0, &dwErr);
    ASSERT_EQ(oC.size(), 2u);
    EXPECT_EQ(std::wstring(oC[0].awText), L"first");
    EXPECT_EQ(qwJoinHL(oC[1].dwPosH, oC[1].dwPosL), 5000u);
    EXPECT_EQ(std::wstring(oC[1].awText), L"second");
    oC = oComments(h, 2, &dwErr);
    ASSERT_EQ(oC.size(), 1u);
    EXPECT_EQ(std::wstring(oC[0].awText), L"card one");

    // The stored preview, complete at once.
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, h, QVXE_FILESTATUS_PREVIEW, adwStatus), 0u);
    EXPECT_EQ(adwStatus[0], 100000u);
    EXPECT_EQ(sComparePreview(h, oCards, oPushed), "");

    // A comment added now lands in the file; everything else stays.
    const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(20000, {0});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"later"), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    h = hRead(s);
    ASSERT_NE(h, nullptr);
    oC = oComments(h, 0, &dwErr);
    ASSERT_EQ(oC.size(), 3u);
    EXPECT_EQ(std::wstring(oC[2].awText), L"later");
    EXPECT_EQ(qwJoinHL(oC[2].dwPosH, oC[2].dwPosL), 20000u);
    EXPECT_EQ(oComments(h, 2, &dwErr).size(), 1u);
    EXPECT_EQ(sCompareSamples(h, oCards, oPushed, 0, kSamples), "");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// A comment number counts the file's comments of the channel in the file's
// own order, whatever the comment cache holds: a comment read (or written)
// before must not take another's number. The copy of a save-as and of a
// save-cut into further disk files brings every comment exactly once.
TEST_F(StreamReaderTest, CommentNumbersFollowTheFileNotTheCache)
{
    const std::vector<Card> oCards = {{2, 0}};
    const std::string s = sPath("notes.qvxdat");
    m_oComments = {{1, 900, L"c0"}, {1, 100, L"c1"}, {0, 50, L"other"}, {1, 5000, L"c2"},
                   {1, 300, L"c3"}, {1, 20000, L"c4"}};
    Pushed oPushed;
    vMakeRecording(s, oCards, oPushed);
    const std::wstring wsAll = L"900:c0 100:c1 5000:c2 300:c3 20000:c4 ";

    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    const ST_QVXE_BLOCKREQUEST oCh1 = qvxdata::oRequest(0, {1});
    ST_QVXE_COMMENT aoC[8];
    uint32_t dwRead = 0;
    ASSERT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 2, 1, aoC, &dwRead), 0u);
    EXPECT_EQ(std::wstring(aoC[0].awText), L"c2");
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), wsAll);
    EXPECT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 3, 8, aoC, &dwRead), QVXE_ERR_BLOCK_NOT_FOUND);
    ASSERT_EQ(dwRead, 2u);
    EXPECT_EQ(std::wstring(aoC[0].awText), L"c3");
    EXPECT_EQ(std::wstring(aoC[1].awText), L"c4");

    // Copies read the source four comments at a time; the source's cache
    // holds a few of them in another order first.
    ASSERT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 4, 1, aoC, &dwRead), 0u);
    ASSERT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 1, 1, aoC, &dwRead), 0u);
    const std::string sAs = sPath("notes_as.qvxdat");
    QVXE_FILE_HANDLE hAs = hCreate(sAs);
    ASSERT_NE(hAs, nullptr);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, h, hAs, 0, nullptr), 0u);
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, hAs, 1), wsAll) << "the copy while it is open";
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, hAs, 0), L"50:other ");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hAs), 0u);
    const std::string sCut = sPath("notes_cut.qvxdat");
    QVXE_FILE_HANDLE hCut = hCreate(sCut);
    ASSERT_NE(hCut, nullptr);
    uint32_t adwCut[45] = {};
    adwCut[0] = 1u << 1;  // channel 1 only, from sample 200 on
    adwCut[41] = 200;
    adwCut[42] = adwCut[43] = ~0u;
    adwCut[44] = 1;
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, h, hCut, adwCut) & ~QVXE_ERR_BLOCK_NOT_FOUND, 0u);
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, hCut, 0), L"700:c0 4800:c2 100:c3 19800:c4 ");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hCut), 0u);

    // Comments added to the open file come last, without reopening; the
    // stream form keeps a second comment at a place that has one, and each
    // of the two reads back with its own text.
    ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(400, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"c5"), 0u);
    oAt = qvxdata::oRequest(100, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"c6"), 0u);
    const std::wstring wsAdded = L"400:c5 100:c6 ";
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), wsAll + wsAdded);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    for (const std::string& sFile : {s, sAs}) {
        h = hRead(sFile);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 3, 1, aoC, &dwRead), 0u);
        EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), wsAll + (sFile == s ? wsAdded : L"")) << sFile;
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    }
    h = hRead(sCut);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 0), L"700:c0 4800:c2 100:c3 19800:c4 ");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// The last sample of a card is found; one further gives 0x3000C without
// touching the disk: the file is emptied behind the reader's back, so a
// read that reached it would fail otherwise.
TEST_F(StreamReaderTest, PastTheLastSampleIsNotRead)
{
    const std::vector<Card> oCards = {{2, 0}};
    const std::string s = sPath("end.qvxdat");
    Pushed oPushed;
    vMakeRecording(s, oCards, oPushed);
    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    QVXEFileQVXStream* poFile = poStream(h);
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(kSamples - 1, {0, 1});
    QVXEBlockRawBase* poBlock = nullptr;
    bool bDelete = false;
    ASSERT_EQ(poFile->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete), 0u);
    ASSERT_NE(poBlock, nullptr);
    EXPECT_EQ(poBlock->qwGetPosition(), kSamples - kBlockLen);
    EXPECT_EQ(poBlock->qwGetSamples(), kBlockLen);
    QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);

    ASSERT_EQ(truncate(s.c_str(), 0), 0);
    oReq = qvxdata::oRequest(kSamples, {0, 1});
    EXPECT_EQ(poFile->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(poBlock, nullptr);
    oReq = qvxdata::oRequest(0, {0, 1});
    EXPECT_NE(poFile->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete), 0u)
        << "the emptied file was not read";
    QVXFile_dwCloseFile(m_hEngine, h);
}

// Samples and slow (ABA) samples written through the flat interface, in
// pieces that are no multiple of the block length, read back through the
// flat interface: the blocks are found by their positions.
TEST_F(StreamReaderTest, WrittenDataAndSlowDataReadBack)
{
    constexpr uint32_t kLen = 10000, kSlow = 3000;
    const std::string s = sPath("written.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    vAddChannels(h, 2, kLen);
    std::mt19937 oRandom(99);
    std::vector<std::vector<int16_t>> oData(2, std::vector<int16_t>(kLen)), oSlow(2, std::vector<int16_t>(kSlow));
    for (auto* po : {&oData, &oSlow})
        for (auto& ro : *po)
            for (int16_t& rn : ro)
                rn = static_cast<int16_t>(oRandom());
    ASSERT_EQ(dwWrite(h, oData, 0, kLen, 3000), 0u);
    for (uint64_t p = 0; p < kSlow; p += 700) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(700, kSlow - p));
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {0, 1}, QVXE_REQ_SLOW);
        ST_QVXE_BLOCKRESULT oIn;
        std::memset(&oIn, 0, sizeof(oIn));
        oIn.lSampleType = QVXE_SAMPLES_INT16;
        for (uint32_t c = 0; c < 2; ++c)
            oIn.apvAData[c] = oSlow[c].data() + p;
        ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oIn, static_cast<int32_t>(n)), 0u) << p;
    }
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);

    h = hRead(s);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(qwLength(h, 0), kLen);
    const uint32_t dwLen = dwBlockLen(h);
    ASSERT_GT(dwLen, 0u);
    for (uint64_t p = 0; p < kLen; p += dwLen)
        ASSERT_EQ(strCompareBlock(h, oData, p, kLen), "");
    for (uint64_t p = 0; p < kSlow; p += dwLen) {
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {0, 1}, QVXE_REQ_SLOW);
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u) << p;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint64_t i = 0; i < std::min<uint64_t>(dwLen, kSlow - p); ++i)
                ASSERT_EQ(static_cast<const int16_t*>(oRes.apvAData[c])[i], oSlow[c][p + i]) << c << " " << p + i;
        QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 1);
    }
    ST_QVXE_BLOCKREQUEST oEnd = qvxdata::oRequest(kSlow, {0, 1}, QVXE_REQ_SLOW);
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oEnd, &oRes), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// 12-bit samples written block by block into a disk file (the write
// previews each block the writer has just filled): every point of the
// preview, while the file is open and as stored in it, holds the extremes
// of its eight samples as written, negative ones sign-extended.
TEST_F(StreamReaderTest, WrittenTwelveBitSamplesArePreviewedAsWritten)
{
    constexpr uint32_t kPoints = 8192, kPerPoint = 8, kLen = kPoints * kPerPoint;
    const std::string s = sPath("preview12.qvxdat");
    QVXE_FILE_HANDLE h = hCreate(s);
    ASSERT_NE(h, nullptr);
    vAddChannels(h, 2, kLen, 12);
    std::mt19937 oRandom(1212);
    std::vector<std::vector<int16_t>> oData(2, std::vector<int16_t>(kLen));
    for (auto& ro : oData)
        for (int16_t& rn : ro)
            rn = static_cast<int16_t>(static_cast<int32_t>(oRandom() % 4096) - 2048);
    ASSERT_EQ(dwWrite(h, oData, 0, kLen, 4096), 0u);
    ASSERT_TRUE(bWaitPreviewIdle(h));

    auto sCompare = [&](QVXE_FILE_HANDLE hFile) -> std::string {
        ST_QVXE_BLOCKREQUEST oAll = qvxdata::oRequest(0, {0, 1});
        ST_QVXE_BLOCKRESULT oPreview;
        std::memset(&oPreview, 0, sizeof(oPreview));
        const uint32_t dwErr = QVXFile_dwReadPreviewData(m_hEngine, hFile, &oAll, &oPreview);
        if (dwErr)
            return "preview read: " + std::to_string(dwErr);
        std::string sBad;
        for (uint32_t c = 0; c < 2 && sBad.empty(); ++c) {
            const int16_t* pnMin = static_cast<const int16_t*>(oPreview.apvAData[c]);
            const int16_t* pnMax = static_cast<const int16_t*>(oPreview.apvAData2[c]);
            for (uint32_t p = 0; p < kPoints && sBad.empty(); ++p) {
                const auto it = oData[c].begin() + p * kPerPoint;
                const auto oPair = std::minmax_element(it, it + kPerPoint);
                if (!pnMin || !pnMax || pnMin[p] != *oPair.first || pnMax[p] != *oPair.second)
                    sBad = "channel " + std::to_string(c) + " point " + std::to_string(p) + ": " +
                           std::to_string(pnMin ? pnMin[p] : 0) + ".." + std::to_string(pnMax ? pnMax[p] : 0) +
                           " for " + std::to_string(*oPair.first) + ".." + std::to_string(*oPair.second);
            }
        }
        QVXFile_dwFreePreviewBlock(m_hEngine, hFile, static_cast<int32_t>(oPreview.dwBlockId));
        return sBad;
    };
    EXPECT_EQ(sCompare(h), "");
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    h = hRead(s);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sCompare(h), "") << "as stored";
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// The file being written serves the same reads from the block lists it
// keeps: every block of a finished recording, before the close, byte for
// byte as pushed; nothing past its end.
TEST_F(StreamReaderTest, TheWriterReadsItsOwnBlocks)
{
    const std::vector<Card> oCards = {{2, 0}};
    QVXE_FILE_HANDLE h = hCreate(sPath("own.qvxdat"));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, kBlockLen, 0), 0u);
    Pushed oPushed;
    ASSERT_EQ(dwRecord(h, oCards, kBlockLen, kBlocks, oPushed, false), 0u);
    ASSERT_TRUE(poStream(h)->bIsComplete());
    for (uint64_t p = 0; p <= kSamples; p += kBlockLen) {
        SCOPED_TRACE(p);
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {0, 1});
        QVXEBlockRawBase* poBlock = nullptr;
        bool bDelete = false;
        const uint32_t dwErr = poStream(h)->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete);
        if (p == kSamples) {
            EXPECT_EQ(dwErr, QVXE_ERR_BLOCK_NOT_FOUND);
            break;
        }
        ASSERT_EQ(dwErr, 0u);
        EXPECT_EQ(poBlock->qwGetSamples(), kBlockLen);
        EXPECT_EQ(std::memcmp(poBlock->pbData(), oPushed.aoData[0].data() + p * oCards[0].dwLine(),
                              kBlockLen * oCards[0].dwLine()),
                  0);
        QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// ---- several threads at once ----

// A recording watched while it is written: one thread reads the blocks
// already stored, another comments the channels, while the transfer side
// pushes and the file worker stores (every path through the raw and
// comment caches and the file mutex at once). A read finds its block
// complete or not yet there; every comment lands, in order.
TEST_F(StreamReaderTest, ReadAndCommentedWhileItIsWritten)
{
    const std::vector<Card> oCards = {{2, 0}};
    QVXE_FILE_HANDLE h = hCreate(sPath("watched.qvxdat"));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwPrepare(h, oCards, kBlockLen, 0), 0u);
    QVXEFileQVXStream* poFile = poStream(h);
    std::atomic<bool> bWritten{false};
    std::atomic<uint32_t> dwReadErr{0}, dwCommentErr{0};
    std::map<uint64_t, std::vector<uint8_t>> oSeen;  // reader thread only until joined
    std::thread oReader([&] {
        for (bool bLast = false; !bLast;) {
            bLast = bWritten.load();
            for (uint64_t p = 0; p < kSamples; p += kBlockLen) {
                ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {0, 1});
                QVXEBlockRawBase* poBlock = nullptr;
                bool bDelete = false;
                const uint32_t dwErr = poFile->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete);
                if (dwErr == QVXE_ERR_BLOCK_NOT_FOUND)
                    continue;
                if (dwErr || poBlock->qwGetSamples() != kBlockLen) {
                    dwReadErr = dwErr ? dwErr : ~0u;
                    if (!dwErr)
                        QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
                    continue;
                }
                oSeen[p].assign(poBlock->pbData(), poBlock->pbData() + kBlockLen * oCards[0].dwLine());
                QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
            }
        }
    });
    constexpr uint32_t kComments = 12;
    std::thread oCommenter([&] {
        for (uint32_t n = 0; n < kComments; ++n) {
            const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(100 * n, {n % 2});
            const std::wstring ws = L"c" + std::to_wstring(n);
            if (const uint32_t dwErr = QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, ws.c_str()))
                dwCommentErr = dwErr;
            ST_QVXE_COMMENT oC;
            uint32_t dwRead = 0;
            QVXFile_dwReadChannelComment(m_hEngine, h, &oAt, 0, 1, &oC, &dwRead);
        }
    });
    Pushed oPushed;
    const uint32_t dwRecordErr = dwRecord(h, oCards, kBlockLen, kBlocks, oPushed, false);
    oCommenter.join();
    bWritten = true;
    oReader.join();
    ASSERT_EQ(dwRecordErr, 0u);
    EXPECT_TRUE(poFile->bIsComplete());
    EXPECT_EQ(dwReadErr.load(), 0u);
    EXPECT_EQ(dwCommentErr.load(), 0u);
    EXPECT_EQ(oSeen.size(), size_t(kBlocks)) << "the last pass runs on the whole file";
    for (const auto& roSeen : oSeen)
        EXPECT_EQ(std::memcmp(roSeen.second.data(), oPushed.aoData[0].data() + roSeen.first * oCards[0].dwLine(),
                              roSeen.second.size()),
                  0)
            << roSeen.first;
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 0), L"0:c0 200:c2 400:c4 600:c6 800:c8 1000:c10 ");
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), L"100:c1 300:c3 500:c5 700:c7 900:c9 1100:c11 ");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// Comments written to a finished file from two threads while a third reads
// them: each writer's comments come back in its own order.
TEST_F(StreamReaderTest, CommentsFromTwoThreadsWhileAThirdReads)
{
    const std::vector<Card> oCards = {{2, 0}};
    const std::string s = sPath("notes.qvxdat");
    Pushed oPushed;
    vMakeRecording(s, oCards, oPushed);
    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    constexpr uint32_t kEach = 10;
    std::atomic<uint32_t> dwErrs{0};
    std::atomic<uint32_t> dwWriters{2};
    auto vWrite = [&](uint32_t dwChannel) {
        for (uint32_t n = 0; n < kEach; ++n) {
            const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(1000 * n + dwChannel, {dwChannel});
            const std::wstring ws = L"w" + std::to_wstring(dwChannel) + L"n" + std::to_wstring(n);
            if (QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, ws.c_str()) != 0)
                ++dwErrs;
        }
        --dwWriters;
    };
    std::thread oFirst(vWrite, 0), oSecond(vWrite, 1);
    std::thread oReader([&] {
        do {
            for (uint32_t c = 0; c < 2; ++c) {
                const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(0, {c});
                ST_QVXE_COMMENT aoC[4];
                uint32_t dwRead = 0;
                const uint32_t dwErr = QVXFile_dwReadChannelComment(m_hEngine, h, &oAt, 0, 4, aoC, &dwRead);
                if (dwErr && dwErr != QVXE_ERR_BLOCK_NOT_FOUND)
                    ++dwErrs;
            }
        } while (dwWriters.load() != 0);
    });
    oFirst.join();
    oSecond.join();
    oReader.join();
    EXPECT_EQ(dwErrs.load(), 0u);
    for (uint32_t c = 0; c < 2; ++c) {
        std::wstring wsWant;
        for (uint32_t n = 0; n < kEach; ++n)
            wsWant += std::to_wstring(1000 * n + c) + L":w" + std::to_wstring(c) + L"n" + std::to_wstring(n) + L" ";
        EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, c), wsWant) << c;
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// ---- split sets ----

struct SplitOpen {
    const char* pszOpened;
    uint64_t qwFirst;  // recording sample at which the opened file begins
};

class StreamReaderSplitTest : public StreamReaderTest, public ::testing::WithParamInterface<SplitOpen> {};

// Six blocks split every two into rec, rec_00001 and rec_00002: command 64
// loads the files after the one opened, and positions count from its first
// sample. A comment written to the loaded set goes into its last file and
// leaves the others as they were.
TEST_P(StreamReaderSplitTest, Command64LoadsTheFollowingFiles)
{
    const SplitOpen& o = GetParam();
    const std::vector<Card> oCards = {{2, 0}};
    for (const char* psz : {"rec.qvxdat", "rec_00001.qvxdat", "rec_00002.qvxdat", "rec_00003.qvxdat"})
        std::remove(sPath(psz).c_str());
    m_dSplitSamples = 2.0 * kBlockLen;
    Pushed oPushed;
    vMakeRecording(sPath("rec.qvxdat"), oCards, oPushed);
    ASSERT_TRUE(oReadAll(sPath("rec_00002.qvxdat")).size() > 0);

    const std::string s = sPath(o.pszOpened);
    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    uint64_t qwOffset = 0;
    EXPECT_EQ(qwLength(h, 0, &qwOffset), 2u * kBlockLen) << "one file before command 64";
    EXPECT_EQ(qwOffset, o.qwFirst);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    EXPECT_EQ(poStream(h)->dwGetSplitCount(), static_cast<uint32_t>((kSamples - o.qwFirst) / (2 * kBlockLen)));
    EXPECT_EQ(qwLength(h, 1, &qwOffset), kSamples - o.qwFirst);
    EXPECT_EQ(qwOffset, o.qwFirst);
    EXPECT_EQ(sCompareSamples(h, oCards, oPushed, o.qwFirst, kSamples - o.qwFirst), "");
    if (o.qwFirst == 0) {
        // A split set keeps no preview: it is computed over the whole set.
        ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_STARTPREVIEW), 0u);
        uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, h, QVXE_FILESTATUS_PREVIEW, adwStatus), 0u);
                return adwStatus[0] == 100000;
            },
            std::chrono::seconds(30));
        ASSERT_EQ(adwStatus[0], 100000u) << "the preview of the set did not complete within 30 s";
        EXPECT_EQ(sComparePreview(h, oCards, oPushed), "");
    }
    ST_QVXE_BLOCKREQUEST oEnd = qvxdata::oRequest(kSamples - o.qwFirst, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oEnd, &oRes), QVXE_ERR_BLOCK_NOT_FOUND);

    const std::vector<uint8_t> oFirstBefore = oReadAll(s);
    const std::vector<uint8_t> oLastBefore = oReadAll(sPath("rec_00002.qvxdat"));
    const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(100, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"in the set"), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_EQ(oReadAll(s), oFirstBefore);
    // The last file: its blocks and old tables untouched, the comment and
    // new tables behind them, its header saying where they end.
    const std::vector<uint8_t> oLast = oReadAll(sPath("rec_00002.qvxdat"));
    ASSERT_GT(oLast.size(), oLastBefore.size());
    const uint64_t qwPreview = 4608 + 2 * 2560;
    EXPECT_TRUE(std::equal(oLastBefore.begin() + qwPreview, oLastBefore.end(), oLast.begin() + qwPreview));
    // Channel 1 gained its comment flag; its length and start stay this file's.
    for (uint64_t qwField : {2284u, 2288u, 2408u, 2412u})
        EXPECT_EQ(u32(oLast, 4608 + 2560 + qwField), u32(oLastBefore, 4608 + 2560 + qwField)) << qwField;
    EXPECT_NE(u32(oLast, 4608 + 2560 + 2376) & QVXE_CHFLAG_COMMENTS, 0u);
    EXPECT_EQ(u64(oLast, 3596), oLast.size());
    EXPECT_EQ(u32(oLast, 3608), u32(oLastBefore, 3608)) << "the file keeps its own stamp";

    h = hRead(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    uint32_t dwErr = 0;
    const std::vector<ST_QVXE_COMMENT> oC = oComments(h, 1, &dwErr);
    ASSERT_EQ(oC.size(), 1u);
    EXPECT_EQ(std::wstring(oC[0].awText), L"in the set");
    EXPECT_EQ(sCompareSamples(h, oCards, oPushed, o.qwFirst, kSamples - o.qwFirst), "");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

INSTANTIATE_TEST_SUITE_P(Opened, StreamReaderSplitTest,
                         ::testing::Values(SplitOpen{"rec.qvxdat", 0}, SplitOpen{"rec_00001.qvxdat", 2 * kBlockLen}),
                         [](const ::testing::TestParamInfo<SplitOpen>& o) { return o.param.qwFirst ? "second" : "first"; });

// A name with five characters behind its last "_" that are no number opens
// as usual; only command 64 refuses it. A plain name has no further file.
TEST_F(StreamReaderTest, Command64NeedsAPartNumber)
{
    const std::vector<Card> oCards = {{1, 0}};
    Pushed oPushed;
    struct Case {
        const char* pszName;
        uint32_t dwResult;
    };
    for (const Case& c : {Case{"run_final.qvxdat", QVXE_ERR_INVALID_CUT}, Case{"plain.qvxdat", 0},
                          Case{"run_0001x.qvxdat", QVXE_ERR_INVALID_CUT}}) {
        SCOPED_TRACE(c.pszName);
        vMakeRecording(sPath(c.pszName), oCards, oPushed, 2);
        QVXE_FILE_HANDLE h = hRead(sPath(c.pszName));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), c.dwResult);
        EXPECT_EQ(qwLength(h, 0), 2u * kBlockLen);
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    }
}

// ---- damaged files ----

struct Damage {
    const char* pszName;
    uint32_t dwResult;  // of the open
};

// Copies of a good two-card file with comments, cut at each region
// boundary or with one count or offset overwritten. Each open fails with
// its code; nothing crashes or allocates what the file does not hold.
TEST_F(StreamReaderTest, DamagedFilesFailWithACode)
{
    const std::vector<Card> oCards = {{2, 0}, {1, 0}};
    const std::string sGood = sPath("good.qvxdat");
    m_oComments = {{0, 10, L"c"}};
    Pushed oPushed;
    vMakeRecording(sGood, oCards, oPushed);
    const std::vector<uint8_t> oGood = oReadAll(sGood);
    const uint64_t qwPreview = 4608 + 3 * 2560, qwData = qwPreview + 3 * 32768;
    const uint64_t qwFirstTable = u64(oGood, 3628);
    ASSERT_GT(qwFirstTable, qwData);
    const uint64_t qwFirstBlock = u64(oGood, qwFirstTable + 8);
    ASSERT_EQ(qwFirstBlock, qwData);

    struct Case {
        Damage o;
        std::vector<uint8_t> oBytes;
    };
    std::vector<Case> oCases;
    auto vCut = [&](const char* psz, uint64_t qwLen, uint32_t dwResult) {
        oCases.push_back({{psz, dwResult}, std::vector<uint8_t>(oGood.begin(), oGood.begin() + qwLen)});
    };
    auto vPatch = [&](const char* psz, uint32_t dwResult, auto fn) {
        std::vector<uint8_t> o = oGood;
        fn(o);
        oCases.push_back({{psz, dwResult}, o});
    };
    vCut("empty", 0, QVXE_ERR_END_OF_FILE);
    vCut("inside the header", 3000, QVXE_ERR_END_OF_FILE);
    vCut("header only", 4608, QVXE_ERR_END_OF_FILE);
    vCut("without the preview area", qwPreview, QVXE_ERR_END_OF_FILE);
    vCut("without the data", qwData, QVXE_ERR_END_OF_FILE);
    vCut("without the tables", qwFirstTable, QVXE_ERR_END_OF_FILE);
    vCut("without the last table sector", oGood.size() - 512, QVXE_ERR_END_OF_FILE);
    vPatch("block form", QVXE_ERR_UNKNOWN_FILE_TYPE, [](std::vector<uint8_t>& o) { vPut32(o, 3592, 5); });
    vPatch("no card", QVXE_ERR_CHANNEL_COUNT, [](std::vector<uint8_t>& o) { vPut32(o, 3616, 0); });
    vPatch("17 cards", QVXE_ERR_CHANNEL_COUNT, [](std::vector<uint8_t>& o) { vPut32(o, 3616, 17); });
    vPatch("300 analog channels", QVXE_ERR_CHANNEL_COUNT, [](std::vector<uint8_t>& o) { vPut32(o, 3584, 300); });
    vPatch("a channel of two cards", QVXE_ERR_CHANNEL_COUNT, [](std::vector<uint8_t>& o) { vPut32(o, 32, 0x5); });
    vPatch("BlockLen 0", QVXE_ERR_FILE_GENERAL, [](std::vector<uint8_t>& o) { vPut32(o, 3624, 0); });
    vPatch("DataSize past the end", QVXE_ERR_END_OF_FILE,
           [](std::vector<uint8_t>& o) { vPut64(o, 3596, uint64_t(1) << 40); });
    vPatch("50 comment tables", QVXE_ERR_FILE_GENERAL, [](std::vector<uint8_t>& o) { vPut32(o, 4012, 50); });
    vPatch("comment table of no channel", QVXE_ERR_FILE_GENERAL, [](std::vector<uint8_t>& o) { vPut32(o, 4016, 3); });
    vPatch("table past DataSize", QVXE_ERR_FILE_GENERAL,
           [&](std::vector<uint8_t>& o) { vPut64(o, 3628 + 8, oGood.size() + 512); });
    vPatch("table off a sector", QVXE_ERR_FILE_GENERAL,
           [&](std::vector<uint8_t>& o) { vPut64(o, 3628, qwFirstTable + 16); });
    vPatch("tables out of order", QVXE_ERR_FILE_GENERAL, [&](std::vector<uint8_t>& o) {
        vPut64(o, 3628 + 8, qwFirstTable);
        vPut64(o, 3628, u64(oGood, 3628 + 8));
    });
    vPatch("block past the tables", QVXE_ERR_FILE_GENERAL,
           [&](std::vector<uint8_t>& o) { vPut64(o, qwFirstTable + 8, qwFirstTable); });
    vPatch("block inside the preview", QVXE_ERR_FILE_GENERAL,
           [&](std::vector<uint8_t>& o) { vPut64(o, qwFirstTable + 8, qwPreview); });

    // The stream reader itself, as the type-1 dispatch calls it for files
    // that look like stream files (it sends the others to the block reader).
    for (const Case& c : oCases) {
        SCOPED_TRACE(c.o.pszName);
        const std::string s = sPath("damaged.qvxdat");
        vWriteAll(s, c.oBytes);
        const std::wstring ws(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXEFileVirt* poFile = nullptr;
        uint32_t dwErr = QVXEFileQVXStream::dwCreate(m_poData, &oParam, QVXE_OPENMODE_READ, &poFile);
        if (!dwErr) {
            dwErr = poFile->dwOpen();
            poFile->dwClose(true);
            delete poFile;
        }
        EXPECT_EQ(dwErr, c.o.dwResult);
    }
}

// Damaged block headers open (the tables are sound) and fail when that
// block is read; the other blocks still read.
TEST_F(StreamReaderTest, DamagedBlockHeadersFailTheirRead)
{
    const std::vector<Card> oCards = {{2, 0}};
    const std::string sGood = sPath("blocks.qvxdat");
    Pushed oPushed;
    vMakeRecording(sGood, oCards, oPushed);
    const std::vector<uint8_t> oGood = oReadAll(sGood);
    const uint64_t qwTable = u64(oGood, 3628);
    const uint64_t qwSecond = u64(oGood, qwTable + 16 + 8);  // header of the block at 4096
    struct Case {
        const char* pszName;
        uint64_t qwField;
        uint32_t dwValue;
        uint32_t dwResult;
    };
    const Case aoCases[] = {
        {"type 0", 4, 0, QVXE_ERR_BLOCK_NOT_FOUND},
        {"data beyond the file", 8, 0xFFFFFE00u, QVXE_ERR_FILE_GENERAL},
        {"card that is not there", 16, 9, QVXE_ERR_FILE_GENERAL},
        {"slow data in the data table", 4, 0x30000105, QVXE_ERR_FILE_GENERAL},
        {"samples the engine cannot sort", 4, 0x10000009, QVXE_ERR_DATA_FORMAT},
        {"position elsewhere", 20, 3 * kBlockLen, QVXE_ERR_BLOCK_NOT_FOUND},
    };
    for (const Case& c : aoCases) {
        SCOPED_TRACE(c.pszName);
        std::vector<uint8_t> o = oGood;
        vPut32(o, qwSecond + c.qwField, c.dwValue);
        const std::string s = sPath("damaged_block.qvxdat");
        vWriteAll(s, o);
        QVXE_FILE_HANDLE h = hRead(s);
        ASSERT_NE(h, nullptr);
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(kBlockLen + 5, {0, 1});
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        QVXEBlockRawBase* poBlock = nullptr;
        bool bDelete = false;
        EXPECT_EQ(poStream(h)->dwReadRawBlockFromFile(0, &oReq, &poBlock, nullptr, false, &bDelete), c.dwResult);
        EXPECT_EQ(poBlock, nullptr);
        EXPECT_EQ(sCompareSamples(h, {{2, 0}}, oPushed, 0, kBlockLen), "");
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    }
}

}  // namespace
