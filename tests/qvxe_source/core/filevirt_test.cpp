// SPDX-License-Identifier: GPL-3.0-or-later
// The file base object: records and channel preparation, block lengths,
// progress, block read and write rules, disk read failures, interpolation,
// comments, timestamps, closing, and concurrent readers of one file.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "file_fixture.h"

using namespace qvxtest;

namespace {

// ---- records and channels ----

TEST(FileRecords, ChannelIndexBeyondCountIsRefused)
{
    // Declared before the host and the file, and so destroyed after them: messages from their
    // teardown still go to the captured log.
    LogCapture oLog("filevirt_chidx");
    TestHost oHost;
    MemFile oFile(&oHost);
    ASSERT_EQ(dwPrepare(oFile, {{2, 16, 0}}, 100, 100), 0u);
    ST_QVXE_CHINFO oRec;
    EXPECT_EQ(oFile.dwGetChannelInfo(3, 0, &oRec), QVXE_ERR_INVALID_REQUEST);
    EXPECT_TRUE(oLog.bHas("QVXEFileVirt::dwGetChannelInfo - Channel Idx 3 not valid"));
}

TEST(FileRecords, SecondPreparationAfterLastCardChangesNothing)
{
    TestHost oHost;
    MemFile oFile(&oHost);
    ASSERT_EQ(dwPrepare(oFile, {{1, 16, 0}}, 100, 100), 0u);
    // Resolution and length differ from the prepared channel, so an overwrite would show below.
    // The single card was also the last one; a further call is answered with 0 but ignored.
    ST_QVXE_CHINFO oExtra = oAnalogChannel(0, 12, 5);
    EXPECT_EQ(oFile.dwPrepareChannels(0, 1, &oExtra, 0, nullptr), 0u);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(oFile.dwGetChannelInfo(0, 0, &oRec), 0u);
    EXPECT_EQ(oRec.Resolution, 16u);
    EXPECT_EQ(oFile.dwGetCardChannelCount(0, 0), 1u);
}

TEST(FileRecords, PreparationRefusesCountsBeyondTheMasks)
{
    TestHost oHost;
    MemFile oFile(&oHost);
    ST_QVXE_FILEINFO oInfo{};
    // One more than the 256 analog channels that 8 mask words of 32 bits can name. For the second
    // call the count goes back to 1, so that only the 17 cards can cause the refusal.
    oInfo.NumAChannels = 257;
    oInfo.BlockLen = 10;
    EXPECT_EQ(oFile.dwPrepareFile(false, &oInfo, 1), QVXE_ERR_CHANNEL_COUNT);
    oInfo.NumAChannels = 1;
    EXPECT_EQ(oFile.dwPrepareFile(false, &oInfo, 17), QVXE_ERR_CHANNEL_COUNT);
}

struct BlockLenCase {
    bool bAuto;
    uint32_t dwKB;
    std::vector<uint32_t> oResolutions;  // analog channels set one after the other
    uint32_t dwExpect;
};

TEST(FileRecords, BlockLengthFollowsBytesPerSample)
{
    // 64 kB are 65536 bytes, divided by the bytes that one sample of all channels takes: four
    // 14-bit channels need 8 bytes and give 8192, two 8-bit channels need 2 and give 32768. With
    // automatic setup two 16-bit channels get 32768 as well, where the division would give 16384.
    const BlockLenCase aCases[] = {
        {false, 64, {16}, 32768},
        {false, 64, {16, 16}, 16384},
        {false, 64, {12}, 32768},      // 12 bits take 2 bytes
        {false, 64, {12, 12}, 16384},
        {false, 64, {14, 14, 14, 14}, 8192},
        {false, 64, {8, 8}, 32768},
        {true, 64, {16, 16}, 32768},
        {false, 64, {0}, 32768},       // no bytes per sample: never 0
    };
    for (const BlockLenCase& c : aCases) {
        TestHost oHost;
        QVXEFileSettings oSet;
        oSet.bBufferAutoSetup = c.bAuto;
        oSet.dwBufferBlockSize_kB = c.dwKB;
        oHost.vSetSettings(oSet);
        MemFile oFile(&oHost);
        // There is no dwPrepareFile here: the file grows by dwSetChannelInfo alone, one channel at
        // a time, and the block length has to be right after the last one. The settings are in the
        // host before that.
        for (uint32_t i = 0; i < c.oResolutions.size(); ++i) {
            ST_QVXE_CHINFO oRec = oAnalogChannel(0, c.oResolutions[i], 1000);
            ASSERT_EQ(oFile.dwSetChannelInfo(i, 0, &oRec), 0u);
        }
        ST_QVXE_FILEINFO oInfo;
        ASSERT_EQ(oFile.dwGetFileInfo(&oInfo), 0u);
        EXPECT_EQ(oInfo.BlockLen, c.dwExpect) << "channels " << c.oResolutions.size() << " bits "
                                              << c.oResolutions[0];
        EXPECT_EQ(oInfo.NumAChannels, c.oResolutions.size());
        EXPECT_EQ(oInfo.FileVersion, 1u);
    }
}

TEST(FileRecords, SettingAnExistingChannelKeepsItsLength)
{
    TestHost oHost;
    MemFile oFile(&oHost);
    ST_QVXE_CHINFO oRec = oAnalogChannel(0, 16, 500);
    ASSERT_EQ(oFile.dwSetChannelInfo(0, 0, &oRec), 0u);
    ST_QVXE_CHINFO oNew = oAnalogChannel(0, 14, 9);
    vSetWideText(oNew.Name, 32, L"Renamed");
    ASSERT_EQ(oFile.dwSetChannelInfo(0, 0, &oNew), 0u);
    ST_QVXE_CHINFO oBack;
    ASSERT_EQ(oFile.dwGetChannelInfo(0, 0, &oBack), 0u);
    EXPECT_EQ(wstrGetWideText(oBack.Name, 32), L"Renamed");
    EXPECT_EQ(oBack.Resolution, 14u);
    EXPECT_EQ(oBack.LenL, 500u);
}

TEST(FileProgress, IncompleteFileNeverReportsFull)
{
    TestHost oHost;
    MemFile oFile(&oHost);
    ASSERT_EQ(dwPrepare(oFile, {{1, 16, 0}, {1, 16, 0}}, 100, 1000), 0u);
    oFile.vSetWritePosition(0, 0, 1000);
    oFile.vSetWritePosition(1, 0, 1000);
    uint32_t dwProgress = 0;
    ASSERT_EQ(oFile.dwGetProgress(&dwProgress), 0u);
    // All 2000 of 2000 samples are written, yet the value stops one short of 100000 until the file
    // is complete. In the next step 1500 of 2000 are there: 0.75 * 99999 = 74999.25, cut to 74999.
    EXPECT_EQ(dwProgress, 99999u);
    oFile.vSetWritePosition(1, 0, 500);
    ASSERT_EQ(oFile.dwGetProgress(&dwProgress), 0u);
    EXPECT_EQ(dwProgress, 74999u);
    oFile.dwUpdateChannelLengths();  // completes an in-memory file
    ASSERT_EQ(oFile.dwGetProgress(&dwProgress), 0u);
    EXPECT_EQ(dwProgress, 100000u);
}

// ---- block write and read ----

class FileData : public ::testing::Test {
protected:
    static constexpr uint32_t L = 256;
    TestHost m_oHost;
    // Declared after the host, so the file is destroyed first and the host's caches still exist
    // while it shuts down.
    MemFile m_oFile{&m_oHost};

    // Card 0: 4 analog 16-bit channels; card 1: 8 digital channels.
    void SetUp() override { ASSERT_EQ(dwPrepare(m_oFile, {{4, 16, 0}, {0, 0, 8}}, L, 4 * L), 0u); }

    // Writes n samples at qwPos with value = 1000 * channel + sample index.
    uint32_t dwWrite(uint64_t qwPos, uint32_t n, const std::vector<uint32_t>& roA,
                     const std::vector<uint32_t>& roD = {})
    {
        std::vector<std::vector<int16_t>> oA(roA.size(), std::vector<int16_t>(n));
        std::vector<uint32_t> oD(n, 0);
        for (size_t i = 0; i < roA.size(); ++i)
            for (uint32_t s = 0; s < n; ++s)
                oA[i][s] = static_cast<int16_t>(1000 * roA[i] + (qwPos + s) % 1000);
        // Bit b of the word is the b-th digital channel in the list. With 8 channels, position 3
        // gives 111, 0x6F; without digital channels the mask is 0. The list must stay below 32
        // entries for the shift to be defined.
        for (uint32_t s = 0; s < n; ++s)
            oD[s] = static_cast<uint32_t>((qwPos + s) * 37) & ((1u << roD.size()) - 1);
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, roA, roD);
        ST_QVXE_BLOCKRESULT oData{};
        oData.lSampleType = QVXE_SAMPLES_INT16;
        // The buffers follow the order of channels in the request, not their numbers: for {2}
        // alone the data goes into apvAData[0]. The list must therefore be ascending, as the mask
        // keeps no other order.
        for (size_t i = 0; i < roA.size(); ++i)
            oData.apvAData[i] = oA[i].data();
        oData.apdwDData[0] = oD.data();
        return m_oFile.dwWriteBlock(&oReq, &oData, n, true);
    }
};

TEST_F(FileData, WriteOfChannelOutsideFileIsRefused)
{
    LogCapture oLog("filevirt_outside");
    EXPECT_EQ(dwWrite(0, L, {5}), QVXE_ERR_INVALID_REQUEST);
    // Channel 0 exists, channel 5 does not. The valid half must not be written either, which the
    // empty raw cache at the end shows.
    EXPECT_EQ(dwWrite(0, L, {0, 5}), QVXE_ERR_INVALID_REQUEST);
    EXPECT_TRUE(oLog.bHas("dwWriteBlock - requested a channel that is not in file"));
    EXPECT_EQ(m_oHost.m_oRaw.dwGetBlockCount(), 0u);
}

TEST_F(FileData, FirstWriteNeedsAllChannelsOfTheCardThenMerges)
{
    LogCapture oLog("filevirt_partial");
    // A raw block holds the channels of a card multiplexed together, so one made from channel 1
    // alone would lack values for the other three. Once the block exists, a single channel can be
    // merged into it.
    EXPECT_EQ(dwWrite(0, L, {1}), QVXE_ERR_INVALID_REQUEST);
    EXPECT_TRUE(oLog.bHas("must match if block is written for the first time"));
    ASSERT_EQ(dwWrite(0, L, {0, 1, 2, 3}), 0u);
    // Channel 2 again with other values.
    std::vector<int16_t> oNew(L, -7);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(10, {2}, {});
    ST_QVXE_BLOCKRESULT oData{};
    oData.apvAData[0] = oNew.data();
    ASSERT_EQ(m_oFile.dwWriteBlock(&oReq, &oData, 20, false), 0u);
    // The write covered positions 10 to 29 and this read starts at 5, so the new values lie at
    // index 5 to 24. Index 4 is position 9, still 2009, and index 25 is position 30, still 2030.
    // The last index is position 260, behind the 256 written samples.
    ST_QVXE_BLOCKREQUEST oRead = oRequest(5, {1, 2}, {});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(m_oFile.dwReadBlock(&oRead, &oRes), 0u);
    const int16_t* pn1 = static_cast<int16_t*>(oRes.apvAData[0]);
    const int16_t* pn2 = static_cast<int16_t*>(oRes.apvAData[1]);
    EXPECT_EQ(pn1[0], 1005);
    EXPECT_EQ(pn2[4], 2009);
    EXPECT_EQ(pn2[5], -7);
    EXPECT_EQ(pn2[24], -7);
    EXPECT_EQ(pn2[25], 2030);
    // Samples beyond the written block read as zeros.
    EXPECT_EQ(pn1[L - 1], 0);
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
}

TEST_F(FileData, WriteOfWholeBlockServesTheSameRequestWithoutSorting)
{
    ASSERT_EQ(dwWrite(0, L, {0, 1, 2, 3}), 0u);
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 1u);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1, 2, 3}, {});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), 0u);
    // Still one block: the read got the one left by the write. A second one would mean the raw
    // data had been sorted again.
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 1u);
    EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[3])[100], 3100);
    // A later write updates the cached block at once.
    std::vector<int16_t> oNew(L, 42);
    // The result of the read is still held here, so its pointers stay good and must show the new
    // value at index 100. One sample is written, though the buffer has more.
    ST_QVXE_BLOCKREQUEST oWrite = oRequest(100, {3}, {});
    ST_QVXE_BLOCKRESULT oData{};
    oData.apvAData[0] = oNew.data();
    ASSERT_EQ(m_oFile.dwWriteBlock(&oWrite, &oData, 1, false), 0u);
    EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[3])[100], 42);
    EXPECT_EQ(m_oFile.dwFreeBlock(oRes.dwBlockId, 0), 0u);
}

TEST_F(FileData, ReadBeyondDataAndUnknownFreeAreReported)
{
    LogCapture oLog("filevirt_beyond");
    ASSERT_EQ(dwWrite(0, L, {0, 1, 2, 3}), 0u);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(10 * L, {0}, {});
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), QVXE_ERR_BLOCK_NOT_FOUND);
    char acLine[128];
    std::snprintf(acLine, sizeof(acLine), "nowhere found in file %d", m_oFile.lGetFileId());
    EXPECT_TRUE(oLog.bHas(acLine));
    EXPECT_EQ(m_oFile.dwFreeBlock(99999999, 0), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_TRUE(oLog.bHas("QVXEFileVirt::dwFreeBlock - block 99999999 not found"));
}

TEST_F(FileData, InMemoryWritesGrowPositionsAndStayInTheCache)
{
    ASSERT_EQ(dwWrite(0, 1000, {0, 1, 2, 3}), 0u);
    EXPECT_EQ(m_oFile.qwGetWritePosition(0, 0), 1000u);
    ST_QVXE_FILEINFO oInfo;
    m_oFile.dwGetFileInfo(&oInfo);
    // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a packed field,
    // hence the copy. Four channels of 2 bytes make 8 bytes per sample.
    const uint64_t qwDataSize = oInfo.DataSize;  // a packed field
    EXPECT_EQ(qwDataSize, 1000u * 8);
    // The in-memory file's own blocks are held: a full cache cannot evict them.
    EXPECT_EQ(m_oHost.m_oRaw.qwGetLockedBytes(), 1000u * 8);
    // The digital card is now full with 1024 samples, but card 0 still lacks 24, so the file is
    // not complete until the write after this one.
    ASSERT_EQ(dwWrite(0, 4 * L, {}, oRange(0, 8)), 0u);
    EXPECT_FALSE(m_oFile.bIsComplete());
    ASSERT_EQ(dwWrite(1000, 24, {0, 1, 2, 3}), 0u);
    EXPECT_TRUE(m_oFile.bIsComplete());
    m_oFile.dwClose(false);
    EXPECT_EQ(m_oHost.m_oRaw.dwGetBlockCount(), 0u);
    EXPECT_EQ(m_oHost.m_oRaw.qwGetLockedBytes(), 0u);
    EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 0u);
}

TEST_F(FileData, DigitalChannelsOfAnotherCardReadTogether)
{
    ASSERT_EQ(dwWrite(0, L, {0, 1, 2, 3}), 0u);
    ASSERT_EQ(dwWrite(0, L, {}, oRange(0, 8)), 0u);
    // Channel 1 sits on card 0 and both digital channels on card 1, so one result is put together
    // from two raw blocks. Starting at 3, it holds 253 written samples, which is where the loop
    // ends.
    ST_QVXE_BLOCKREQUEST oReq = oRequest(3, {1}, {2, 5});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), 0u);
    EXPECT_EQ(oRes.lSampleType, QVXE_SAMPLES_INT16);
    for (uint32_t s = 0; s < L - 3; ++s) {
        uint32_t dwWord = ((3 + s) * 37) & 0xFF;
        // The result packs the requested channels from bit 0 on: channel 2 is bit 0, channel 5 is
        // bit 1. At s = 1 the word is 4 * 37 = 148, 0x94, so bit 0 must be set and bit 1 clear.
        ASSERT_EQ(bDigitalBit(oRes, 0, s), ((dwWord >> 2) & 1) != 0) << s;
        ASSERT_EQ(bDigitalBit(oRes, 1, s), ((dwWord >> 5) & 1) != 0) << s;
    }
    m_oFile.dwFreeBlock(oRes.dwBlockId, 1);
}

TEST_F(FileData, CardWithoutDataAtThePositionReadsAsZeros)
{
    // Card 0 has data up to 2 L, card 1 only up to L.
    ASSERT_EQ(dwWrite(0, 2 * L, {0, 1, 2, 3}), 0u);
    ASSERT_EQ(dwWrite(0, L, {}, oRange(0, 8)), 0u);
    // Position 257 is inside card 0's 512 samples but behind card 1's 256. One card with data is
    // enough for success; the digital array must still be there, filled with zeros, rather than
    // null.
    ST_QVXE_BLOCKREQUEST oReq = oRequest(L + 1, {0}, {7});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), 0u);
    ASSERT_NE(oRes.apdwDData[0], nullptr);
    EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[0])[0], static_cast<int16_t>(L + 1));
    EXPECT_EQ(oRes.apdwDData[0][0], 0u);
    m_oFile.dwFreeBlock(oRes.dwBlockId, 1);
    // Only card 1's channel, beyond its data: nothing is there at all.
    ST_QVXE_BLOCKREQUEST oBeyond = oRequest(L + 1, {}, {7});
    EXPECT_EQ(m_oFile.dwReadBlock(&oBeyond, &oRes), QVXE_ERR_BLOCK_NOT_FOUND);
}

// ---- disk read failures ----

class DiskData : public ::testing::Test {
protected:
    static constexpr uint32_t L = 128;
    TestHost m_oHost;
    DiskFile m_oFile{&m_oHost};
    void SetUp() override
    {
        ASSERT_EQ(dwPrepare(m_oFile, {{2, 16, 0}}, L, 3 * L), 0u);
        for (uint32_t b = 0; b < 3; ++b) {
            std::vector<int16_t> o0(L), o1(L);
            for (uint32_t s = 0; s < L; ++s) {
                // Channel 0 holds its own position and channel 1 the negative of it, so swapped
                // channels or a shifted position show up in the values.
                o0[s] = static_cast<int16_t>(b * L + s);
                o1[s] = static_cast<int16_t>(-(int)(b * L + s));
            }
            ST_QVXE_BLOCKREQUEST oReq = oRequest(b * L, {0, 1}, {});
            ST_QVXE_BLOCKRESULT oData{};
            oData.apvAData[0] = o0.data();
            oData.apvAData[1] = o1.data();
            ASSERT_EQ(m_oFile.dwWriteBlock(&oReq, &oData, L, false), 0u);
        }
        // Only the disk holds the data from now on.
        m_oHost.m_oRaw.vRemoveOwnerBlocks(m_oFile.lGetFileId());
        m_oHost.m_oSort.vRemoveOwnerBlocks(m_oFile.lGetFileId());
    }
};

TEST_F(DiskData, ReadsFromDiskAcrossBlocks)
{
    ST_QVXE_BLOCKREQUEST oReq = oRequest(L + 5, {1}, {});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(m_oFile.dwReadBlock(&oReq, &oRes), 0u);
    const int16_t* pn = static_cast<int16_t*>(oRes.apvAData[0]);
    for (uint32_t s = 0; s < L; ++s)
        ASSERT_EQ(pn[s], -static_cast<int>(L + 5 + s)) << s;
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
}

TEST_F(DiskData, FailedReadOfTheRestIsAnErrorNotZeros)
{
    struct Case {
        bool bFirstInCache;  // the rest is then read card by card
        uint32_t dwFail;
        // Zero means success with zeros in place of the rest. The end of the file or a block not
        // found counts as no more data; a general error does not.
        uint32_t dwExpect;
    } aCases[] = {{false, QVXE_ERR_FILE_GENERAL, QVXE_ERR_FILE_GENERAL},
                  {false, QVXE_ERR_END_OF_FILE, 0},
                  {true, QVXE_ERR_FILE_GENERAL, QVXE_ERR_FILE_GENERAL},
                  {true, QVXE_ERR_END_OF_FILE, 0},
                  {true, QVXE_ERR_BLOCK_NOT_FOUND, 0}};
    for (const Case& c : aCases) {
        m_oHost.m_oRaw.vRemoveOwnerBlocks(m_oFile.lGetFileId());
        if (c.bFirstInCache) {
            const DiskFile::Image& roFirst = m_oFile.m_oDisk[0];
            ST_QVXE_RAWBLOCKHEADER oHeader;
            std::memcpy(&oHeader, roFirst.oBytes.data(), 512);
            vPutRawBlock(m_oHost.m_oRaw, m_oFile.lGetFileId(), 0, 0, oHeader.dwType,
                         std::vector<uint8_t>(roFirst.oBytes.begin() + 512, roFirst.oBytes.end()),
                         roFirst.qwSamples);
        }
        // The request below starts at 64, so its first 64 samples come from block 0 and the
        // failure at 128 strikes for the rest. On success index 63 holds 127 and index 64 holds 0,
        // where the disk has 128.
        m_oFile.m_qwFailAt = L;
        m_oFile.m_dwFailCode = c.dwFail;
        ST_QVXE_BLOCKREQUEST oReq = oRequest(L / 2, {0}, {});
        ST_QVXE_BLOCKRESULT oRes;
        uint32_t dwErr = m_oFile.dwReadBlock(&oReq, &oRes);
        EXPECT_EQ(dwErr, c.dwExpect) << std::hex << c.dwFail << " cached " << c.bFirstInCache;
        if (dwErr == 0) {
            EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[0])[L / 2 - 1], static_cast<int>(L - 1));
            EXPECT_EQ(static_cast<int16_t*>(oRes.apvAData[0])[L / 2], 0);
            m_oFile.dwFreeBlock(oRes.dwBlockId, 1);
        }
        // A failed read leaves no sorted block that a later read could find.
        EXPECT_EQ(m_oHost.m_oSort.dwGetBlockCount(), 0u);
    }
}

// ---- interpolation ----

class Interpolation : public ::testing::Test {
protected:
    static constexpr uint32_t L = 0x8000;
    TestHost m_oHost;
    MemFile m_oFile{&m_oHost};
    std::vector<int16_t> m_oSamples;

    // Puts the settings into the host, prepares one channel with dwMode as its flags, and writes
    // the samples in blocks of L. The last block may be short: 100000 samples would end in one of
    // 1696. A failed assertion in here ends only this helper, not the test.
    void vFill(uint32_t dwMode, uint64_t qwSegment, uint32_t dwFactor, uint32_t dwWidth,
               uint32_t dwRes, std::vector<int16_t> oSamples)
    {
        QVXEFileSettings oSet;
        oSet.dwInterpolationFactor = dwFactor;
        oSet.dwInterpolationWidth = dwWidth;
        oSet.dwInterpolationResolutionFactor = dwRes;
        m_oHost.vSetSettings(oSet);
        ST_QVXE_FILEINFO oInfo{};
        oInfo.NumAChannels = 1;
        oInfo.BlockLen = L;
        ASSERT_EQ(m_oFile.dwPrepareFile(false, &oInfo, 1), 0u);
        ST_QVXE_CHINFO oRec = oAnalogChannel(0, 16, oSamples.size(), dwMode);
        oRec.SegmentH = dwHighWord(qwSegment);
        oRec.SegmentL = dwLowWord(qwSegment);
        ASSERT_EQ(m_oFile.dwPrepareChannels(0, 1, &oRec, 0, nullptr), 0u);
        m_oSamples = oSamples;
        for (uint64_t p = 0; p < oSamples.size(); p += L) {
            uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(L, oSamples.size() - p));
            ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0}, {});
            ST_QVXE_BLOCKRESULT oData{};
            oData.apvAData[0] = m_oSamples.data() + p;
            ASSERT_EQ(m_oFile.dwWriteBlock(&oReq, &oData, n, false), 0u);
        }
    }
    uint32_t dwRead(uint64_t qwPos, ST_QVXE_BLOCKRESULT& roRes)
    {
        // qwPos counts interpolated samples, not source samples: with a factor of 4, position 8 is
        // source sample 2.
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, {0}, {}, QVXE_REQ_DATA | QVXE_REQ_INTERPOLATED);
        return m_oFile.dwReadBlock(&oReq, &roRes);
    }
};

TEST_F(Interpolation, FactorOneScalesEverySample)
{
    std::vector<int16_t> o(2 * L);
    std::mt19937 oRandom(7);
    for (int16_t& rn : o)
        rn = static_cast<int16_t>(oRandom());
    vFill(0, 0, 1, 32, 16, o);
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(dwRead(100, oRes), 0u);
    // 16 * 32767 is 524272, too large for 16 bits, so the interpolated data comes as 32-bit
    // values. With a factor of 1 every result falls on a source sample and is just scaled.
    ASSERT_EQ(oRes.lSampleType, QVXE_SAMPLES_INT32);
    const int32_t* pl = static_cast<int32_t*>(oRes.apvAData[0]);
    for (uint32_t i = 0; i < 0x8000; ++i)
        ASSERT_EQ(pl[i], 16 * o[100 + i]) << i;
    EXPECT_EQ(m_oFile.dwFreeBlock(oRes.dwBlockId, 0), 0u);
}

TEST_F(Interpolation, ResamplesASineCloseToItsTrueValues)
{
    // A slow sine: the windowed sinc of width 32 reproduces it closely.
    std::vector<int16_t> o(3 * L);
    const double dPeriod = 200.0;
    for (size_t k = 0; k < o.size(); ++k)
        o[k] = static_cast<int16_t>(std::lround(10000.0 * std::sin(2 * M_PI * k / dPeriod)));
    vFill(0, 0, 4, 32, 1, o);
    ST_QVXE_BLOCKRESULT oRes;
    const uint64_t o0 = 4 * L;  // interpolated position of source sample L
    // The 32768 results span a quarter as many source samples, L to L + 8191. They lie in the
    // middle one of three blocks, so the window has real neighbours on both sides.
    ASSERT_EQ(dwRead(o0, oRes), 0u);
    const int32_t* pl = static_cast<int32_t*>(oRes.apvAData[0]);
    double dWorst = 0;
    for (uint32_t i = 0; i < 0x8000; ++i) {
        double x = static_cast<double>(o0 + i) / 4.0;
        dWorst = std::max(dWorst, std::fabs(pl[i] - 10000.0 * std::sin(2 * M_PI * x / dPeriod)));
    }
    EXPECT_LT(dWorst, 5.0);
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
}

TEST_F(Interpolation, OneSampleWindowsUseThePlainSample)
{
    // Segments of 2 samples and a half width of 1: the window between a
    // segment's two samples holds one sample (h = 0).
    std::vector<int16_t> o(L);
    for (size_t k = 0; k < o.size(); ++k)
        o[k] = static_cast<int16_t>(k % 500 - 250);
    // The factor of 2 puts one value between the two samples of a segment and none across the
    // border to the next, which makes (2 - 1) * 2 + 1 = 3. The first segment holds -250 and -249;
    // with the resolution factor 2 it gives -500, -500, -498.
    vFill(32, 2, 2, 1, 2, o);
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(dwRead(0, oRes), 0u);
    const int32_t* pl = static_cast<int32_t*>(oRes.apvAData[0]);
    // Each segment yields 3 outputs: its first sample twice, then its second.
    for (uint32_t g = 0; g < 300; ++g) {
        ASSERT_EQ(pl[3 * g], 2 * o[2 * g]) << g;
        ASSERT_EQ(pl[3 * g + 1], 2 * o[2 * g]) << g;
        ASSERT_EQ(pl[3 * g + 2], 2 * o[2 * g + 1]) << g;
    }
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
}

TEST_F(Interpolation, GatedDataIsRefused)
{
    vFill(4, 0, 2, 8, 16, std::vector<int16_t>(L, 1));
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(dwRead(0, oRes), QVXE_ERR_SET_NOT_SUPPORTED);
}

TEST_F(Interpolation, ChangedSettingsDropCachedResults)
{
    vFill(0, 0, 1, 8, 16, std::vector<int16_t>(L, 3));
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(dwRead(0, oRes), 0u);
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
    QVXEFileSettings oSet = m_oHost.oGetFileSettings();
    oSet.dwInterpolationResolutionFactor = 2;
    m_oHost.vSetSettings(oSet);
    // With the first settings each sample came out as 16 * 3 = 48. A block left in the cache would
    // still hold that, so the blocks are dropped here and the next read has to work out 2 * 3 = 6.
    m_oHost.m_oSort.vRemoveSortBlocksOfKind(0x10000000);
    ASSERT_EQ(dwRead(0, oRes), 0u);
    EXPECT_EQ(static_cast<int32_t*>(oRes.apvAData[0])[5], 6);
    m_oFile.dwFreeBlock(oRes.dwBlockId, 0);
}

// ---- comments ----

TEST(FileComments, StoreReadCountAndDelete)
{
    LogCapture oLog("filevirt_comments");
    TestHost oHost;
    MemFile oFile(&oHost);
    ASSERT_EQ(dwPrepare(oFile, {{2, 16, 1}}, 100, 100), 0u);
    ST_QVXE_BLOCKREQUEST oAt10 = oRequest(10, {1}, {});
    ST_QVXE_BLOCKREQUEST oAt20 = oRequest(20, {1}, {});
    // 2000 characters: 1023 bytes are kept, the terminator always fits.
    std::wstring sLong(2000, L'x');
    ASSERT_EQ(oFile.dwWriteChannelComment(&oAt10, sLong.c_str()), 0u);
    ASSERT_EQ(oFile.dwWriteChannelComment(&oAt20, L"second"), 0u);
    ST_QVXE_CHINFO oRec;
    oFile.dwGetChannelInfo(1, 0, &oRec);
    EXPECT_TRUE(oRec.Flags & QVXE_CHFLAG_COMMENTS);

    ST_QVXE_COMMENT aOut[5];
    uint32_t dwRead = 0;
    ST_QVXE_BLOCKREQUEST oBoth = oRequest(0, {0, 1}, {});
    EXPECT_EQ(oFile.dwReadChannelComment(&oBoth, 0, 5, aOut, &dwRead), QVXE_ERR_INVALID_REQUEST);
    ST_QVXE_BLOCKREQUEST oChannel = oRequest(0, {1}, {});
    // Five were asked for and two exist: the call reports the shortage but still fills those two,
    // so the count decides how much of the array is good.
    EXPECT_EQ(oFile.dwReadChannelComment(&oChannel, 0, 5, aOut, &dwRead), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(dwRead, 2u);
    EXPECT_EQ(aOut[0].dwPosL, 10u);
    EXPECT_EQ(std::wstring(aOut[0].awText), std::wstring(255, L'x'));
    EXPECT_EQ(aOut[0].awText[255], L'\0');
    EXPECT_EQ(std::wstring(aOut[1].awText), L"second");
    EXPECT_EQ(oFile.dwReadChannelComment(&oChannel, 0, 0, aOut, &dwRead), 0u);

    EXPECT_EQ(oFile.dwDeleteChannelComment(&oAt10), 0u);
    EXPECT_EQ(oFile.dwReadChannelComment(&oChannel, 0, 5, aOut, &dwRead), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(dwRead, 1u);
    EXPECT_EQ(aOut[0].dwPosL, 20u);
    // The comments of a digital channel have their own key.
    ST_QVXE_BLOCKREQUEST oDigital = oRequest(30, {}, {0});
    ASSERT_EQ(oFile.dwWriteChannelComment(&oDigital, L"d"), 0u);
    EXPECT_EQ(oFile.dwReadChannelComment(&oDigital, 0, 1, aOut, &dwRead), 0u);
    EXPECT_EQ(aOut[0].dwPosL, 30u);
}

// ---- timestamps ----

class Timestamps : public ::testing::Test {
protected:
    TestHost m_oHost;
    MemFile m_oFile{&m_oHost};
    void vPrepareCard(uint32_t dwFlags, const wchar_t* pwszSource = L"Quon.4451 sn00001 Ch0",
                      uint32_t dwAlign = 0)
    {
        ST_QVXE_FILEINFO oInfo{};
        oInfo.NumAChannels = 1;
        oInfo.BlockLen = 100;
        ASSERT_EQ(m_oFile.dwPrepareFile(false, &oInfo, 1), 0u);
        ST_QVXE_CHINFO oRec = oAnalogChannel(0, 16, 100, dwFlags | QVXE_CHFLAG_TS_CARD);
        vSetWideText(oRec.SourceName, 16, pwszSource);
        oRec.GateLengthAlignment = dwAlign;
        ASSERT_EQ(m_oFile.dwPrepareChannels(0, 1, &oRec, 0, nullptr), 0u);
    }
    void vPutStamps(uint32_t dwType, const std::vector<uint64_t>& roWords, uint64_t qwFirst = 0)
    {
        // A 16-byte stamp takes two of the 64-bit words, so four words are two stamps of that type
        // but four of the 8-byte type.
        const uint32_t dwPer = dwType == QVXE_TSTYPE_16BYTE ? 2 : 1;
        vPutRawBlock(m_oHost.m_oTs, m_oFile.lGetFileId(), 0, qwFirst, dwType, oBytesOf(roWords),
                     roWords.size() / dwPer);
    }
};

TEST_F(Timestamps, EightByteStampsWithExtraDataAndReferenceClock)
{
    // The same stored word is read in three ways. With QVXE_CHFLAG_TS_RECORDED_B its top byte,
    // 0x12, is split off as extra data and 0x1234 remains as the counter; without the flag all 64
    // bits are the counter.
    struct Case {
        uint32_t dwFlags;
        uint64_t qwCounter;
        uint32_t dwSeconds;
        uint32_t dwExtra;
    } aCases[] = {{QVXE_CHFLAG_TS_RECORDED_B, 0x1234, 0, 0x12},
                  {QVXE_CHFLAG_TS_RECORDED_B | QVXE_CHFLAG_TS_REFCLOCK, 0x1234, 0, 0x12},
                  {0, 0x1200000000001234ull, 0, 0}};
    for (const Case& c : aCases) {
        // A new file for each case, because a prepared file ignores a second set of channel
        // records and would keep the first flags.
        TestHost oHost;
        MemFile oFile(&oHost);
        ST_QVXE_FILEINFO oInfo{};
        oInfo.NumAChannels = 1;
        oInfo.BlockLen = 100;
        oInfo.StoreTime = dwMakeStoreTime(13, 5, 9);
        ASSERT_EQ(oFile.dwPrepareFile(false, &oInfo, 1), 0u);
        ST_QVXE_CHINFO oRec = oAnalogChannel(0, 16, 100, c.dwFlags);
        ASSERT_EQ(oFile.dwPrepareChannels(0, 1, &oRec, 0, nullptr), 0u);
        vPutRawBlock(oHost.m_oTs, oFile.lGetFileId(), 0, 0, QVXE_TSTYPE_8BYTE,
                     oBytesOf(std::vector<uint64_t>{0x1200000000001234ull}), 1);
        ST_QVXE_TIMESTAMP oStamp;
        uint32_t dwRead = 0;
        ASSERT_EQ(oFile.dwReadTimeStamps(nullptr, 0, 1, &oStamp, &dwRead), 0u);
        EXPECT_EQ(qwJoinHL(oStamp.dwStampH, oStamp.dwStampL), c.qwCounter) << std::hex << c.dwFlags;
        EXPECT_EQ(oStamp.dwSeconds, c.dwSeconds);
        EXPECT_EQ(oStamp.dwExtraData, c.dwExtra);
        if (c.dwFlags & QVXE_CHFLAG_TS_REFCLOCK) {
            // The store time of 13:05:09 comes back with hour, minute and second in a byte each:
            // 0x0D0509.
            EXPECT_EQ(oStamp.dwTime, (13u << 16) | (5u << 8) | 9u);
        }
    }
}

TEST_F(Timestamps, CardFamilyChoosesTheStampSize)
{
    vPrepareCard(0, L"Quix.4480-x4 sn00002 Ch0");
    uint32_t dwType, dwBytes, dwTotal;
    // Three stamps are asked about: 3 * 16 = 48 in total here, against 8 for each stamp with the
    // other source name below. That file has only had its channel record set, which is enough for
    // the choice.
    m_oFile.dwGetTimestampFormat(0, 3, &dwType, &dwBytes, &dwTotal);
    EXPECT_EQ(dwType, QVXE_TSTYPE_16BYTE);
    EXPECT_EQ(dwTotal, 48u);
    TestHost oHost;
    MemFile oOther(&oHost);
    ST_QVXE_CHINFO oRec = oAnalogChannel(0, 16, 10);
    vSetWideText(oRec.SourceName, 16, L"Quon.4451 sn1 C");
    ASSERT_EQ(oOther.dwSetChannelInfo(0, 0, &oRec), 0u);
    oOther.dwGetTimestampFormat(0, 3, &dwType, &dwBytes, &dwTotal);
    EXPECT_EQ(dwType, QVXE_TSTYPE_8BYTE);
    EXPECT_EQ(dwBytes, 8u);
}

TEST_F(Timestamps, GateLengthsAndAlignmentFill)
{
    vPrepareCard(4, L"Quon.4451 sn1 C", 4);
    // The stamps form pairs of gate start and end: 100 to 110 is 10 long, 200 to 216 is 16. Both
    // stamps of a pair carry the length. With an alignment of 4, 10 needs 2 more to reach 12, and
    // 16 needs none.
    vPutStamps(QVXE_TSTYPE_8BYTE, {100, 110, 200, 216});
    ST_QVXE_TIMESTAMP aOut[4];
    uint32_t dwRead = 0;
    ASSERT_EQ(m_oFile.dwReadTimeStamps(nullptr, 0, 4, aOut, &dwRead), 0u);
    EXPECT_EQ(aOut[0].dwLenL, 10u);
    EXPECT_EQ(aOut[1].dwLenL, 10u);
    EXPECT_EQ(aOut[0].dwFill, 2u);
    EXPECT_EQ(aOut[1].dwFill, 2u);
    EXPECT_EQ(aOut[2].dwLenL, 16u);
    EXPECT_EQ(aOut[3].dwFill, 0u);
    // A range starting inside a gate finds the gate's other stamp.
    ASSERT_EQ(m_oFile.dwReadTimeStamps(nullptr, 1, 2, aOut, &dwRead), 0u);
    // Stamp 110 has its partner 100 before the range, and 200 has its partner 216 behind it; both
    // are looked up outside what was asked for.
    EXPECT_EQ(aOut[0].dwLenL, 10u);
    EXPECT_EQ(aOut[1].dwLenL, 16u);
}

TEST_F(Timestamps, ReadingMoreThanStoredFillsWhatThereIs)
{
    vPrepareCard(32);
    vPutStamps(QVXE_TSTYPE_8BYTE, {1, 2, 3, 4, 5, 6});
    ST_QVXE_TIMESTAMP aOut[10];
    uint32_t dwRead = 0;
    EXPECT_EQ(m_oFile.dwReadTimeStamps(nullptr, 0, 10, aOut, &dwRead), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(dwRead, 6u);
    EXPECT_EQ(aOut[5].dwStampL, 6u);
}

TEST_F(Timestamps, SixteenByteStampsPackAndReadBack)
{
    vPrepareCard(QVXE_CHFLAG_TS_RECORDED_B | QVXE_CHFLAG_TS_REFCLOCK, L"Quaz.4480-x8 sn1");
    ST_QVXE_TIMESTAMP aIn[2]{};
    aIn[0].dwSeconds = 7;
    aIn[0].dwStampH = 0x12;
    aIn[0].dwStampL = 0x345678;
    aIn[0].dwExtraBits = 0x0000A000;  // bits 13-15: 5
    aIn[1].dwStampL = 99;
    ASSERT_EQ(m_oFile.dwWriteTimeStamps(0, 0, aIn, 2), 0u);
    ST_QVXE_TIMESTAMP aOut[2];
    uint32_t dwRead = 0;
    ASSERT_EQ(m_oFile.dwReadTimeStamps(nullptr, 0, 2, aOut, &dwRead), 0u);
    EXPECT_EQ(aOut[0].dwSeconds, 7u);
    EXPECT_EQ(qwJoinHL(aOut[0].dwStampH, aOut[0].dwStampL), qwJoinHL(0x12, 0x345678));
    EXPECT_EQ(aOut[0].dwExtraData, 5u);
    // The mask clears bits 11 to 15, 26 and 27. 0xA000 is bits 13 and 15, so nothing of it remains
    // and 0 is expected; its value is found in dwExtraData instead.
    EXPECT_EQ(aOut[0].dwExtraBits, 0x0000A000u & 0xF3FF07FFu);
    EXPECT_EQ(aOut[1].dwStampL, 99u);
}

// ---- concurrent readers ----

// Several threads read and free overlapping ranges of one file while a
// tiny sorted cache keeps evicting; every sample must be right.
TEST(FileConcurrency, ReadersOfOneFileDoNotDisturbEachOther)
{
    constexpr uint32_t L = 512;
    constexpr uint32_t kBlocks = 16;
    TestHost oHost;
    oHost.m_oSort.dwSetup(6 * (L * 8 + 2476), QVXECache::kElemSort);
    MemFile oFile(&oHost);
    ASSERT_EQ(dwPrepare(oFile, {{2, 12, 8}, {0, 0, 8}}, L, kBlocks * L), 0u);
    std::vector<int16_t> o0(L), o1(L);
    std::vector<uint32_t> oD(L);
    for (uint32_t b = 0; b < kBlocks; ++b) {
        for (uint32_t s = 0; s < L; ++s) {
            o0[s] = static_cast<int16_t>((b * L + s) % 2000 - 1000);
            o1[s] = static_cast<int16_t>(-((b * L + s) % 2000 - 1000));
            oD[s] = (b * L + s) & 0xFF;
        }
        ST_QVXE_BLOCKREQUEST oReq = oRequest(b * L, {0, 1}, oRange(0, 8));
        ST_QVXE_BLOCKRESULT oData{};
        oData.apvAData[0] = o0.data();
        oData.apvAData[1] = o1.data();
        oData.apdwDData[0] = oD.data();
        ASSERT_EQ(oFile.dwWriteBlock(&oReq, &oData, L, false), 0u);
        // Digital channels 8 to 15 are the second card's. Their data starts again at bit 0, so
        // channel 12 carries bit 4 of the position.
        ST_QVXE_BLOCKREQUEST oReq2 = oRequest(b * L, {}, oRange(8, 8));
        oData.apdwDData[0] = oD.data();
        ASSERT_EQ(oFile.dwWriteBlock(&oReq2, &oData, L, false), 0u);
    }
    // Counted in atomics from four threads and checked after the join, so a bad sample does not
    // stop the other readers.
    std::atomic<int> lBad{0}, lFailed{0};
    auto vReader = [&](uint32_t dwSeed) {
        std::mt19937 oRandom(dwSeed);
        for (int i = 0; i < 200; ++i) {
            // Stays below 15 * 512 = 7680, so a full block of 512 samples from there ends within
            // the 8192 written, and no zeros from beyond the data get in.
            const uint64_t qwPos = oRandom() % ((kBlocks - 1) * L);
            const bool bDigitalToo = oRandom() & 1;
            ST_QVXE_BLOCKREQUEST oReq =
                bDigitalToo ? oRequest(qwPos, {1}, {3, 12}) : oRequest(qwPos, {0, 1}, {});
            ST_QVXE_BLOCKRESULT oRes;
            if (oFile.dwReadBlock(&oReq, &oRes) != 0) {
                ++lFailed;
                continue;
            }
            for (uint32_t s = 0; s < L; s += 7) {
                const int lExpect = static_cast<int>((qwPos + s) % 2000) - 1000;
                // Channel 1 is the first analog result when requested without channel 0 and the
                // second when both are requested.
                const int16_t* pn = static_cast<int16_t*>(oRes.apvAData[bDigitalToo ? 0 : 1]);
                if (pn[s] != -lExpect)
                    ++lBad;
                if (bDigitalToo) {
                    const uint32_t dw = (qwPos + s) & 0xFF;
                    if (bDigitalBit(oRes, 0, s) != (((dw >> 3) & 1) != 0) ||
                        bDigitalBit(oRes, 1, s) != (((dw >> 4) & 1) != 0))
                        ++lBad;
                }
            }
            // The second argument is 1 for every third read, mixing both ways of freeing. A failed
            // read has skipped this line, as it has no block to give back.
            oFile.dwFreeBlock(oRes.dwBlockId, i % 3 == 0 ? 1 : 0);
        }
    };
    std::vector<std::thread> oThreads;
    for (uint32_t t = 0; t < 4; ++t)
        oThreads.emplace_back(vReader, 100 + t);
    // Joined before the counters are checked and before the locals that vReader refers to go away.
    for (std::thread& roThread : oThreads)
        roThread.join();
    EXPECT_EQ(lBad.load(), 0);
    // The cache holds 6 blocks at most; a read may find it full of held ones.
    EXPECT_LT(lFailed.load(), 200);
    EXPECT_EQ(oHost.m_oSort.qwGetLockedBytes(), 0u);
}

}  // namespace
