// SPDX-License-Identifier: GPL-3.0-or-later
// WAVE file sets (file type 17): the header bytes the writer leaves,
// written files read by Python's own wave module, WAVE files from other
// programs (extra chunks, unsupported formats, no text header, the import
// callback), several cards, pushed blocks and their splits, parts read
// back, the 32-bit size limit, and the timestamp and slow-data files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "fileset_fixture.h"
#include "qvxe_block_rawbase.h"
#include "qvxe_block_rawdma.h"
#include "qvxe_file_wave.h"
#include "qvxe_os.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

namespace fs = std::filesystem;
using qvxdata::oChannel;
using qvxdata::oRequest;
using qvxfileset::oSamples;
using qvxfileset::strFile;
using qvxfileset::strInterleaved;
using qvxfileset::vWriteText;
using qvxfileset::wsOf;

constexpr const char* kPython = "/usr/bin/python3";

uint32_t dwAt(const std::string& s, size_t n, size_t nBytes)
{
    uint32_t dw = 0;
    for (size_t i = 0; i < nBytes; ++i)
        dw |= uint32_t(uint8_t(s.at(n + i))) << (8 * i);
    return dw;
}

void vPut(std::string& s, uint32_t dw, size_t nBytes)
{
    for (size_t i = 0; i < nBytes; ++i)
        s.push_back(static_cast<char>(dw >> (8 * i)));
}

// A WAVE file as another program may write it: chunks in the given
// order, each padded to an even length.
struct Chunk {
    std::string strId;
    std::string strBody;
};
std::string strRiff(const std::vector<Chunk>& roChunks, uint32_t dwDeclaredData = 0)
{
    std::string s = "WAVE";
    for (const Chunk& roChunk : roChunks) {
        s += roChunk.strId;
        vPut(s, roChunk.strId == "data" && dwDeclaredData ? dwDeclaredData : uint32_t(roChunk.strBody.size()), 4);
        s += roChunk.strBody;
        if (roChunk.strBody.size() % 2)
            s.push_back('\0');
    }
    std::string strOut = "RIFF";
    vPut(strOut, static_cast<uint32_t>(s.size()), 4);
    return strOut + s;
}
std::string strFmt(uint32_t dwTag, uint32_t dwChannels, uint32_t dwRate, uint32_t dwBits, uint32_t dwExtra = 0)
{
    const uint32_t dwAlign = dwChannels * ((dwBits + 7) / 8);
    std::string s;
    vPut(s, dwTag, 2);
    vPut(s, dwChannels, 2);
    vPut(s, dwRate, 4);
    vPut(s, dwAlign * dwRate, 4);
    vPut(s, dwAlign, 2);
    vPut(s, dwBits, 2);
    if (dwExtra) {
        vPut(s, dwExtra - 2, 2);
        s.append(dwExtra - 2, '\0');
    }
    return s;
}

// Answers of the test's import callback.
ST_QVXE_IMPORTPARAM g_oAnswer;
int g_lCalls = 0;
bool bAnswer(ST_QVXE_IMPORTPARAM* p)
{
    ++g_lCalls;
    EXPECT_EQ(p->EntryMask, 0x2100u);
    EXPECT_TRUE(p->FileName && std::wstring(p->FileName).size() > 7 &&
                std::wstring(p->FileName).substr(std::wstring(p->FileName).size() - 7) == L"/in.wav");
    EXPECT_EQ(p->Max, 1000);
    EXPECT_EQ(p->Min, -1000);
    p->Max = g_oAnswer.Max;
    p->Min = g_oAnswer.Min;
    p->ChannelSorting = g_oAnswer.ChannelSorting;
    return true;
}
bool bRefuse(ST_QVXE_IMPORTPARAM*)
{
    ++g_lCalls;
    return false;
}

class WaveTest : public qvxfileset::SetTest {
protected:
    WaveTest() : qvxfileset::SetTest(QVXE_FILETYPE_WAVE, "wave") {}

    void SetUp() override
    {
        qvxfileset::SetTest::SetUp();
        g_lCalls = 0;
        std::memset(&g_oAnswer, 0, sizeof(g_oAnswer));
    }
    void TearDown() override
    {
        qvxdata::EngineTest::TearDown();
        // Large sparse files do not stay behind.
        fs::remove_all(m_strDir);
    }

    static QVXEFileWave* poWave(QVXE_FILE_HANDLE h)
    {
        return dynamic_cast<QVXEFileWave*>(static_cast<QVXEFileVirt*>(h));
    }

    // Prepares a written set: dwCards cards of dwPerCard analog channels.
    QVXEFileWave* poPrepare(QVXE_FILE_HANDLE h, uint32_t dwCards, uint32_t dwPerCard, uint32_t dwBlockLen,
                            const uint32_t* padwSerials, uint32_t dwResolution = 16, uint32_t dwFlags = 0,
                            uint64_t qwLen = 0)
    {
        QVXEFileWave* po = poWave(h);
        EXPECT_NE(po, nullptr);
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = dwCards * dwPerCard;
        oInfo.BlockLen = dwBlockLen;
        EXPECT_EQ(po->dwPrepareSetFiles(false, &oInfo, dwCards, padwSerials), 0u);
        for (uint32_t k = 0; k < dwCards; ++k) {
            std::vector<ST_QVXE_CHINFO> oRecs(dwPerCard, oChannel(k, qwLen, dwResolution));
            for (uint32_t i = 0; i < dwPerCard; ++i) {
                oRecs[i].Flags = dwFlags;
                oRecs[i].Samplerate = 1000000;
                oRecs[i].MaxRange = 1.0;
                oRecs[i].MinRange = -1.0;
                vSetWideText(oRecs[i].Name, 32, (L"Ch" + std::to_wstring(i)).c_str());
            }
            EXPECT_EQ(po->dwPrepareChannels(k, dwPerCard, oRecs.data(), 0, nullptr), 0u);
        }
        return po;
    }

    // An in-memory file of the channels, one card, 1 MHz.
    QVXE_FILE_HANDLE hMemory(const std::vector<std::vector<int16_t>>& roCh, uint32_t dwResolution = 16)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        for (uint32_t c = 0; c < roCh.size(); ++c) {
            ST_QVXE_CHINFO oRec = oChannel(0, roCh[c].size(), dwResolution);
            oRec.Samplerate = 1000000;
            vSetWideText(oRec.Name, 32, (L"Ch" + std::to_wstring(c)).c_str());
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, c, 0, &oRec), 0u);
        }
        EXPECT_EQ(dwWrite(h, roCh, 0, roCh[0].size(), 30000), 0u);
        return h;
    }

    // Saves the channels as a WAVE set at strName.
    void vSave(const std::vector<std::vector<int16_t>>& roCh, const std::string& strName, uint32_t dwResolution = 16)
    {
        QVXE_FILE_HANDLE hMem = hMemory(roCh, dwResolution);
        QVXE_FILE_HANDLE h = hOpen(strName, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hMem, h, 0, nullptr), 0u);
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        QVXFile_dwCloseFile(m_hEngine, hMem);
    }

    // Pushes the samples as the cards' transfer threads do (raw type
    // dwType, frames made by pfnFrames), then lets the worker finish.
    void vPush(QVXE_FILE_HANDLE h, const std::vector<std::vector<int16_t>>& roCh, uint32_t dwPerCard, uint32_t dwBlock,
               uint32_t dwType, const std::vector<uint32_t>& roOrder = {})
    {
        const uint32_t dwCards = static_cast<uint32_t>(roCh.size() / dwPerCard);
        std::map<uint32_t, uint32_t> oMap;
        for (uint32_t k = 0; k < dwCards; ++k)
            oMap[10 + k] = k;
        m_poData->vSetCardMap(oMap);
        ASSERT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
        const uint64_t qwLen = roCh[0].size();
        for (uint64_t p = 0; p < qwLen; p += dwBlock)
            for (uint32_t k = 0; k < dwCards; ++k) {
                const uint64_t n = std::min<uint64_t>(dwBlock, qwLen - p);
                std::string s;
                for (uint64_t i = p; i < p + n; ++i)
                    for (uint32_t c = 0; c < dwPerCard; ++c) {
                        const uint32_t dwCh = k * dwPerCard + (roOrder.empty() ? c : roOrder[c]);
                        s.append(reinterpret_cast<const char*>(&roCh[dwCh][i]), 2);
                    }
                ASSERT_EQ(m_poData->dwPushRawData(s.data(), dwType, 10 + k, p, static_cast<uint32_t>(s.size()),
                                                  2 * dwPerCard, nullptr, 0, nullptr),
                          0u);
            }
        for (uint32_t k = 0; k < dwCards; ++k)
            m_poData->vSetCardDone(10 + k, true);
        vAwaitComplete(h);
    }

    // What Python's wave module reads in a file: "channels width rate
    // frames" and the frames' bytes; empty when there is no Python here.
    bool bPython(const std::string& strWav, std::string* pstrInfo, std::string* pstrFrames)
    {
        if (access(kPython, X_OK) != 0)
            return false;
        const std::string strScript = strPath("read.py"), strOut = strPath("py.txt"), strRaw = strPath("py.raw");
        vWriteText(strScript,
                   "import sys, wave\n"
                   "w = wave.open(sys.argv[1], 'rb')\n"
                   "open(sys.argv[2], 'w').write('%d %d %d %d' % (w.getnchannels(), w.getsampwidth(),"
                   " w.getframerate(), w.getnframes()))\n"
                   "open(sys.argv[3], 'wb').write(w.readframes(w.getnframes()))\n");
        const std::string strCmd = std::string(kPython) + " '" + strScript + "' '" + strWav + "' '" + strOut + "' '" +
                                   strRaw + "' 2>'" + strPath("py.err") + "'";
        EXPECT_EQ(std::system(strCmd.c_str()), 0) << strFile(strPath("py.err"));
        *pstrInfo = strFile(strOut);
        *pstrFrames = strFile(strRaw);
        return true;
    }
};

// ---- header bytes ----

struct HeaderRow {
    const char* pszWhat;
    uint32_t dwChannels;
    uint32_t dwResolution;
    uint64_t qwSamples;
    // Expected fields: bits, byte rate, block align, data length, RIFF length.
    uint32_t dwBits, dwByteRate, dwAlign, dwData, dwRiff;
};

// The 44 header bytes the writer leaves after samples were written at 1 MHz
// (the frames' sizes are those of the samples stored).
TEST_F(WaveTest, HeaderBytes)
{
    const HeaderRow aoRows[] = {
        {"2 x 16 bit", 2, 16, 1000, 16, 4000000, 4, 4000, 4036},
        {"1 x 8 bit", 1, 8, 999, 8, 1000000, 1, 999, 1035},
        {"4 x 14 bit", 4, 14, 10, 14, 8000000, 8, 80, 116},
    };
    for (const HeaderRow& roRow : aoRows) {
        SCOPED_TRACE(roRow.pszWhat);
        QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        poPrepare(h, 1, roRow.dwChannels, 4096, nullptr, roRow.dwResolution, 0, roRow.qwSamples);
        const std::string strOpen = strFile(strPath("run.wav"));
        ASSERT_EQ(strOpen.size(), 44u);
        // While being written both lengths say "unknown".
        EXPECT_EQ(dwAt(strOpen, 4, 4), 0xFFFFFFF8u);
        EXPECT_EQ(dwAt(strOpen, 40, 4), 0xFFFFFFF8u);
        const auto oCh = oSamples(roRow.dwChannels, roRow.qwSamples, 3, -100, 100);
        ASSERT_EQ(dwWrite(h, oCh, 0, roRow.qwSamples, 4096), 0u);
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        const std::string s = strFile(strPath("run.wav"));
        ASSERT_EQ(s.size(), 44u + roRow.dwData);
        EXPECT_EQ(s.substr(0, 4), "RIFF");
        EXPECT_EQ(dwAt(s, 4, 4), roRow.dwRiff);
        EXPECT_EQ(s.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(dwAt(s, 16, 4), 16u);
        EXPECT_EQ(dwAt(s, 20, 2), 1u);
        EXPECT_EQ(dwAt(s, 22, 2), roRow.dwChannels);
        EXPECT_EQ(dwAt(s, 24, 4), 1000000u);
        EXPECT_EQ(dwAt(s, 28, 4), roRow.dwByteRate);
        EXPECT_EQ(dwAt(s, 32, 2), roRow.dwAlign);
        EXPECT_EQ(dwAt(s, 34, 2), roRow.dwBits);
        EXPECT_EQ(s.substr(36, 4), "data");
        EXPECT_EQ(dwAt(s, 40, 4), roRow.dwData);
        const std::string strHeader = strFile(strPath("run_wavheader.txt"));
        EXPECT_EQ(strHeader.rfind("FileType = 17\nHeaderFileVersion = 2\nFileFlags = 0\nTSSize = 8\nRawDataFormat = ", 0),
                  0u)
            << strHeader;
        EXPECT_NE(strHeader.find("\n[Ch0]\nName = Ch0\nXUnit = \nYUnit = \nDescription = \nMaxRange = 1.000000\n"
                                 "MinRange = -1.000000\n"),
                  std::string::npos)
            << strHeader;
        EXPECT_NE(strHeader.find("\nPostH = 0\nPostL = " + std::to_string(roRow.qwSamples) + "\n"), std::string::npos);
        EXPECT_NE(strHeader.find("\nGateLengthAlignment = 0\n"), std::string::npos);
    }
}

// Eight digital channels: one byte per frame, "bits" 1; read back as eight
// digital channels of the same length.
TEST_F(WaveTest, DigitalCardHeader)
{
    QVXE_FILE_HANDLE h = hOpen("dig.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFileWave* po = poWave(h);
    ASSERT_NE(po, nullptr);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumDChannels = 8;
    oInfo.BlockLen = 1000;
    ASSERT_EQ(po->dwPrepareSetFiles(false, &oInfo, 1, nullptr), 0u);
    std::vector<ST_QVXE_CHINFO> oRecs(8, oChannel(0, 0, 1));
    for (ST_QVXE_CHINFO& roRec : oRecs) {
        roRec.Samplerate = 1000000;
        roRec.MaxADCValue = 1;
    }
    ASSERT_EQ(po->dwPrepareChannels(0, 0, nullptr, 8, oRecs.data()), 0u);
    m_poData->vSetCardMap({{10, 0}});
    ASSERT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
    std::string strBytes;
    for (uint32_t i = 0; i < 1000; ++i)
        strBytes.push_back(static_cast<char>(i * 37));
    ASSERT_EQ(m_poData->dwPushRawData(strBytes.data(), 0x10010804, 10, 0, 1000, 1, nullptr, 0, nullptr), 0u);
    m_poData->vSetCardDone(10, true);
    ASSERT_TRUE(qvxWaitUntil([&] { return po->bIsComplete(); }, std::chrono::seconds(30)));
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    const std::string s = strFile(strPath("dig.wav"));
    ASSERT_EQ(s.size(), 1044u);
    EXPECT_EQ(dwAt(s, 22, 2), 8u);
    EXPECT_EQ(dwAt(s, 28, 4), 1000000u);
    EXPECT_EQ(dwAt(s, 32, 2), 1u);
    EXPECT_EQ(dwAt(s, 34, 2), 1u);
    EXPECT_EQ(dwAt(s, 40, 4), 1000u);
    EXPECT_TRUE(s.substr(44) == strBytes);

    h = hOpen("dig.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumDChannels, 8u);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 7, 1, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 1000u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A sample rate beyond the 32-bit field is refused before the card's
// header is written.
TEST_F(WaveTest, RateBeyondThirtyTwoBitsIsRefused)
{
    QVXE_FILE_HANDLE h = hOpen("fast.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFileWave* po = poWave(h);
    ASSERT_NE(po, nullptr);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = 1;
    oInfo.BlockLen = 1000;
    ASSERT_EQ(po->dwPrepareSetFiles(false, &oInfo, 1, nullptr), 0u);
    ST_QVXE_CHINFO oRec = oChannel(0, 0);
    oRec.Samplerate = 0x100000000ull;
    EXPECT_EQ(po->dwPrepareChannels(0, 1, &oRec, 0, nullptr), QVXE_ERR_SAMPLERATE_EXCEEDED);
    EXPECT_EQ(fs::file_size(strPath("fast.wav")), 0u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- other programs read what the engine writes ----

struct PythonRow {
    const char* pszWhat;
    uint32_t dwChannels;
    uint32_t dwResolution;
};

// Python's wave module finds the channels, sample width, rate and frames
// the source has, and the frames hold the source's samples in channel
// order (four channels are not in the card order; 8-bit samples are
// WAVE's unsigned bytes); the engine reads the same samples back.
TEST_F(WaveTest, WrittenFilesReadInPython)
{
    const PythonRow aoRows[] = {{"2 x 16 bit", 2, 16}, {"4 x 16 bit", 4, 16}, {"3 x 8 bit", 3, 8}};
    const uint64_t qwLen = 70001;
    for (const PythonRow& roRow : aoRows) {
        SCOPED_TRACE(roRow.pszWhat);
        const bool b8 = roRow.dwResolution == 8;
        const auto oCh = oSamples(roRow.dwChannels, qwLen, roRow.dwChannels, b8 ? -128 : -32768, b8 ? 127 : 32767);
        vSave(oCh, "run.wav", roRow.dwResolution);
        std::string strExpected;
        if (b8) {
            for (uint64_t i = 0; i < qwLen; ++i)
                for (uint32_t c = 0; c < roRow.dwChannels; ++c)
                    strExpected.push_back(static_cast<char>(oCh[c][i] + 128));
        } else {
            strExpected = strInterleaved(oCh, 0, roRow.dwChannels, 0, qwLen);
        }
        EXPECT_TRUE(strFile(strPath("run.wav")).substr(44) == strExpected);
        std::string strInfo, strFramesRead;
        if (bPython(strPath("run.wav"), &strInfo, &strFramesRead)) {
            EXPECT_EQ(strInfo, std::to_string(roRow.dwChannels) + " " + (b8 ? "1" : "2") + " 1000000 " +
                                   std::to_string(qwLen));
            EXPECT_TRUE(strFramesRead == strExpected) << "the frames Python reads are not the source's";
        } else {
            std::cout << "no " << kPython << ": the outside check is skipped\n";
        }
        QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_READ);
        ASSERT_NE(h, nullptr);
        vExpectSamples(h, oCh);
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

struct EdgeRow {
    const char* pszWhat;
    uint32_t dwChannels;
    uint64_t qwSamples;
};

// A save-as writes exactly the header and the frames, whatever the length:
// none, one, odd lengths whose frames end inside a sector, a block and one
// more, whole blocks. Each row replaces the longer file of the row before
// it, which must leave no tail behind.
TEST_F(WaveTest, SavedLengthsKeepEveryByteAndNoMore)
{
    const EdgeRow aoRows[] = {{"odd, several blocks", 3, 3 * 65536 + 77},
                              {"whole blocks", 2, 2 * 65536},
                              {"a block and one", 1, 65537},
                              {"odd, within a sector", 3, 85},
                              {"one frame of three", 3, 1},
                              {"one sample", 1, 1},
                              {"empty", 2, 0}};
    for (const EdgeRow& roRow : aoRows) {
        SCOPED_TRACE(roRow.pszWhat);
        const auto oCh = oSamples(roRow.dwChannels, roRow.qwSamples, 91);
        if (roRow.qwSamples) {
            vSave(oCh, "edge.wav");
        } else {
            // A save-as refuses an empty source: the set is closed unwritten.
            QVXE_FILE_HANDLE h = hOpen("edge.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
            poPrepare(h, 1, roRow.dwChannels, 65536, nullptr);
            ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        }
        const std::string strGot = strFile(strPath("edge.wav"));
        const uint64_t qwData = roRow.qwSamples * roRow.dwChannels * 2;
        ASSERT_EQ(strGot.size(), 44 + qwData);
        EXPECT_EQ(dwAt(strGot, 4, 4), 36 + qwData);
        EXPECT_EQ(dwAt(strGot, 40, 4), qwData);
        EXPECT_TRUE(strGot.substr(44) == strInterleaved(oCh, 0, roRow.dwChannels, 0, roRow.qwSamples));
        std::string strInfo, strFramesRead;
        if (bPython(strPath("edge.wav"), &strInfo, &strFramesRead)) {
            EXPECT_EQ(strInfo, std::to_string(roRow.dwChannels) + " 2 1000000 " + std::to_string(roRow.qwSamples));
        }
    }
}

// ---- WAVE files of other programs ----

struct ForeignRow {
    const char* pszWhat;
    std::string strFile;
    uint32_t dwResult;
    uint32_t dwChannels = 0;  // of a file that opens
};

// Chunks before "fmt " and between it and "data", an extended "fmt ", a
// data length beyond the file's end; formats the engine does not read.
TEST_F(WaveTest, ForeignFiles)
{
    const auto oCh = oSamples(4, 5000, 9);
    const std::string strData2 = strInterleaved(oCh, 0, 2, 0, 5000);
    const std::string strData4 = strInterleaved(oCh, 0, 4, 0, 5000);
    const std::string strList = std::string("INFOISFT") + "\x05\0\0\0" + "tool" + std::string(1, '\0');
    const ForeignRow aoRows[] = {
        {"canonical", strRiff({{"fmt ", strFmt(1, 2, 44100, 16)}, {"data", strData2}}), 0, 2},
        {"LIST and fact chunks, 4 channels",
         strRiff({{"LIST", strList}, {"fmt ", strFmt(1, 4, 44100, 16)}, {"fact", "\x88\x13\0\0"}, {"data", strData4}}),
         0, 4},
        {"fmt with extension", strRiff({{"JUNK", "abc"}, {"fmt ", strFmt(1, 2, 44100, 16, 18)}, {"data", strData2}}),
         0, 2},
        {"data length past the end", strRiff({{"fmt ", strFmt(1, 2, 44100, 16)}, {"data", strData2}}, 1u << 30), 0,
         2},
        {"floating point", strRiff({{"fmt ", strFmt(3, 2, 44100, 32)}, {"data", strData2}}), QVXE_ERR_DATA_FORMAT},
        {"extensible", strRiff({{"fmt ", strFmt(0xFFFE, 2, 44100, 16, 40)}, {"data", strData2}}), QVXE_ERR_DATA_FORMAT},
        {"24 bit", strRiff({{"fmt ", strFmt(1, 2, 44100, 24)}, {"data", strData2.substr(0, 6000)}}),
         QVXE_ERR_DATA_FORMAT},
        {"no data chunk", strRiff({{"fmt ", strFmt(1, 2, 44100, 16)}}), QVXE_ERR_DATA_FORMAT},
        {"data before fmt", strRiff({{"data", strData2}, {"fmt ", strFmt(1, 2, 44100, 16)}}), QVXE_ERR_DATA_FORMAT},
        {"no channels", strRiff({{"fmt ", strFmt(1, 0, 44100, 16)}, {"data", strData2}}), QVXE_ERR_CHANNEL_COUNT},
        {"not RIFF", "RIFX" + strRiff({{"fmt ", strFmt(1, 2, 44100, 16)}}).substr(4), QVXE_ERR_DATA_FORMAT},
        {"truncated", strRiff({{"fmt ", strFmt(1, 2, 44100, 16)}}).substr(0, 30), QVXE_ERR_DATA_FORMAT},
    };
    for (const ForeignRow& roRow : aoRows) {
        SCOPED_TRACE(roRow.pszWhat);
        vWriteText(strPath("in.wav"), roRow.strFile);
        QVXE_FILE_HANDLE h = nullptr;
        ASSERT_EQ(dwOpen("in.wav", QVXE_OPENMODE_READ, &h), roRow.dwResult);
        if (roRow.dwResult)
            continue;
        ST_QVXE_FILEINFO oInfo;
        ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
        EXPECT_EQ(oInfo.NumAChannels, roRow.dwChannels);
        std::vector<std::vector<int16_t>> oExpected(oCh.begin(), oCh.begin() + roRow.dwChannels);
        vExpectSamples(h, oExpected);
        for (uint32_t c = 0; c < roRow.dwChannels; ++c) {
            ST_QVXE_CHINFO oRec;
            ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
            EXPECT_EQ(std::wstring(oRec.Name), L"AI-Ch" + std::to_wstring(c));
            EXPECT_EQ(oRec.Samplerate, 44100u);
            EXPECT_EQ(oRec.OrigMaxRange, 1000);
            EXPECT_EQ(oRec.OrigMinRange, -1000);
            EXPECT_EQ(oRec.MaxRange, 1.0);
            EXPECT_EQ(oRec.MaxADCValue, 32767u);
            EXPECT_EQ(oRec.Resolution, 16u);
        }
        QVXFile_dwCloseFile(m_hEngine, h);
        EXPECT_FALSE(fs::exists(strPath("in_wavheader.txt"))) << "nothing is written beside a file only read";
    }
}

// A stereo file of 44 + 1048576 bytes without text header: the defaults,
// or the callback's range (asked once per card); a refusal ends the open.
// Twelve channels are numbered with two digits; 8-bit PCM reads signed.
TEST_F(WaveTest, DefaultsAndCallback)
{
    const auto oCh = oSamples(2, 262144, 5);
    vWriteText(strPath("in.wav"), strRiff({{"fmt ", strFmt(1, 2, 1000000, 16)}, {"data", strInterleaved(oCh, 0, 2, 0, 262144)}}));
    ASSERT_EQ(fs::file_size(strPath("in.wav")), 44u + 1048576u);

    g_oAnswer.Max = 5000;
    g_oAnswer.Min = -5000;
    QVXE_FILE_HANDLE h = hOpen("in.wav", QVXE_OPENMODE_READ, &bAnswer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(g_lCalls, 1);
    for (uint32_t c = 0; c < 2; ++c) {
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        EXPECT_EQ(oRec.OrigMaxRange, 5000);
        EXPECT_EQ(oRec.OrigMinRange, -5000);
        EXPECT_EQ(oRec.MaxRange, 5.0);
        EXPECT_EQ(oRec.MinRange, -5.0);
        EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 262144u);
    }
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    h = nullptr;
    EXPECT_EQ(dwOpen("in.wav", QVXE_OPENMODE_READ, &h, &bRefuse), QVXE_ERR_OPEN_ABORTED);
    EXPECT_EQ(h, nullptr);

    const auto o12 = oSamples(12, 100, 6);
    vWriteText(strPath("twelve.wav"), strRiff({{"fmt ", strFmt(1, 12, 8000, 16)}, {"data", strInterleaved(o12, 0, 12, 0, 100)}}));
    h = hOpen("twelve.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    for (uint32_t c : {0u, 11u}) {
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        wchar_t awc[16];
        std::swprintf(awc, 16, L"AI-Ch%02u", c);
        EXPECT_EQ(std::wstring(oRec.Name), awc);
    }
    vExpectSamples(h, o12);
    QVXFile_dwCloseFile(m_hEngine, h);

    // Unsigned bytes: 0 is the most negative value, 255 the most positive.
    std::string strBytes;
    const std::vector<std::vector<int16_t>> o8 = {{-128, -1, 0, 1, 127}};
    for (int16_t n : o8[0])
        strBytes.push_back(static_cast<char>(n + 128));
    vWriteText(strPath("eight.wav"), strRiff({{"fmt ", strFmt(1, 1, 8000, 8)}, {"data", strBytes}}));
    h = hOpen("eight.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(oRec.MaxADCValue, 127u);
    vExpectSamples(h, o8);
    QVXFile_dwCloseFile(m_hEngine, h);

    // One digital channel: 8 samples per byte.
    vWriteText(strPath("digital.wav"), strRiff({{"fmt ", strFmt(1, 1, 8000, 1)}, {"data", std::string(1000, 'x')}}));
    h = hOpen("digital.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumDChannels, 1u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 1, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 8000u);
    EXPECT_EQ(std::wstring(oRec.Name), L"DI-Ch0");
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- text headers ----

// The text header's words win over the defaults; a header without version
// gives every channel section 0 and the names "Wave_%u"; one of another
// file type is refused.
TEST_F(WaveTest, TextHeaderOfAForeignFile)
{
    const auto oCh = oSamples(2, 100, 8);
    vWriteText(strPath("in.wav"), strRiff({{"fmt ", strFmt(1, 2, 1000, 16)}, {"data", strInterleaved(oCh, 0, 2, 0, 100)}}));
    vWriteText(strPath("in_wavheader.txt"),
               "FileType = 17\r\nHeaderFileVersion = 2\nMaxADCValue = 8191\n\n[Ch1]\nName = Pressure\n"
               "Description = two   words\nMaxRange = 2.500000\nOrigMaxRange = 2500\nUserOffset = -3\n"
               "ID = 12345678901234\n");
    QVXE_FILE_HANDLE h = hOpen("in.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 1, 0, 0, &oRec), 0u);
    EXPECT_EQ(std::wstring(oRec.Name), L"Pressure");
    EXPECT_EQ(std::wstring(oRec.Description), L"two words");
    EXPECT_EQ(oRec.MaxRange, 2.5);
    EXPECT_EQ(oRec.OrigMaxRange, 2500);
    EXPECT_EQ(oRec.UserOffset, -3);
    EXPECT_EQ(oRec.ID, 12345678901234ull);
    EXPECT_EQ(oRec.MaxADCValue, 8191u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(std::wstring(oRec.Name), L"AI-Ch0");
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    vWriteText(strPath("in_wavheader.txt"), "FileType = 17\n[Ch0]\nYUnit = mV\n");
    h = hOpen("in.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    for (uint32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        EXPECT_EQ(std::wstring(oRec.Name), L"Wave_" + std::to_wstring(c));
        EXPECT_EQ(std::wstring(oRec.YUnit), L"mV");
    }
    QVXFile_dwCloseFile(m_hEngine, h);

    vWriteText(strPath("in_wavheader.txt"), "FileType = 16\n");
    QVXE_FILE_HANDLE hBad = nullptr;
    EXPECT_EQ(dwOpen("in.wav", QVXE_OPENMODE_READ, &hBad), QVXE_ERR_HEADER_FILE_INVALID);
}

// ---- several cards ----

// Cards 1 and up get "_sn" names (serial numbers given) and are found
// again by them; a card's part file and the timestamp file are no cards.
// Every card's length comes from its own file.
TEST_F(WaveTest, TwoCardsBySerialNumber)
{
    const uint32_t adwSerials[] = {0, 12345};
    const auto oCh = oSamples(4, 3000, 12);
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 2, 2, 1000, adwSerials, 16, 0, 3000);
    ASSERT_EQ(dwWrite(h, oCh, 0, 3000, 1000), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_TRUE(strFile(strPath("run_sn12345.wav")).substr(44) == strInterleaved(oCh, 2, 2, 0, 3000));
    EXPECT_TRUE(fs::exists(strPath("run_sn12345_wavheader.txt")));
    fs::copy_file(strPath("run_sn12345.wav"), strPath("run_sn12345_00001.wav"));
    vWriteText(strPath("run_TS.wav"), std::string(64, '\0'));
    vWriteText(strPath("run_sn12345_SlowABA.wav"), "x");

    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(poWave(h)->dwGetNumCards(), 2u);
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    // A shorter second card keeps its own length.
    std::string s = strFile(strPath("run_sn12345.wav"));
    s.resize(44 + 4 * 1000);
    const std::string strShort = strRiff({{"fmt ", strFmt(1, 2, 1000000, 16)}, {"data", s.substr(44)}});
    vWriteText(strPath("run_sn12345.wav"), strShort);
    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 3000u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 2, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 1000u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A two-card set of unknown length whose lengths are updated halfway
// (as a recording's progress does) ends with the final length in every
// header: each card's RIFF header, as Python's wave reads it, each text
// header, and the records of the set read again.
TEST_F(WaveTest, LengthUpdatedMidWriteIsFinalInEveryHeader)
{
    const uint32_t adwSerials[] = {0, 12345};
    const auto oCh = oSamples(4, 3000, 14);
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFileWave* po = poPrepare(h, 2, 2, 1000, adwSerials);
    ASSERT_EQ(dwWrite(h, oCh, 0, 1000, 1000), 0u);
    ASSERT_EQ(po->dwUpdateChannelLengths(), 0u);
    ASSERT_EQ(dwWrite(h, oCh, 1000, 3000, 1000), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    for (const char* pszCard : {"run", "run_sn12345"}) {
        SCOPED_TRACE(pszCard);
        const std::string strHeader = strFile(strPath(std::string(pszCard) + "_wavheader.txt"));
        // Without a trigger every sample is a post-trigger sample.
        EXPECT_NE(strHeader.find("\nPostH = 0\nPostL = 3000\n"), std::string::npos) << strHeader;
        std::string strInfo, strFrames;
        if (!bPython(strPath(std::string(pszCard) + ".wav"), &strInfo, &strFrames)) {
            std::cout << "no " << kPython << ": the outside check is skipped\n";
            continue;
        }
        EXPECT_EQ(strInfo, "2 2 1000000 3000");
        const uint32_t dwFirst = std::string(pszCard) == "run" ? 0 : 2;
        EXPECT_TRUE(strFrames == strInterleaved(oCh, dwFirst, 2, 0, 3000));
    }
    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    for (uint32_t c = 0; c < 4; ++c) {
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 3000u) << "channel " << c;
        EXPECT_EQ(qwJoinHL(oRec.PostH, oRec.PostL), 3000u) << "channel " << c;
    }
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- pushed blocks and splits ----

// "SplitSize_MB" 1 with blocks of 256 KiB: three blocks per part (44 +
// 4 x 262144 bytes would pass 1 MiB); each part a complete WAVE file with
// its own text header and first sample; the set reads back whole after
// file command 64, and from a later part onwards. A four-channel card
// pushing in its own order is stored in channel order.
TEST_F(WaveTest, PushedBlocksSplitIntoParts)
{
    ASSERT_EQ(dwSetting(20009, 1.0), 0u);
    const uint32_t dwBlock = 65536;
    const uint64_t qwLen = 7 * uint64_t(dwBlock) + 100;
    const auto oCh = oSamples(2, qwLen, 41);
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 2, dwBlock, nullptr);
    vPush(h, oCh, 2, dwBlock, 0x10010214);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    ASSERT_EQ(dwSetting(20009, 0.0), 0u);

    const uint64_t qwPart = 3 * uint64_t(dwBlock);
    const char* const apszParts[] = {"run.wav", "run_00001.wav", "run_00002.wav"};
    for (uint32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(apszParts[n]);
        const uint64_t qwFrom = n * qwPart, qwTo = std::min(qwLen, qwFrom + qwPart);
        const std::string s = strFile(strPath(apszParts[n]));
        ASSERT_EQ(s.size(), 44 + 4 * (qwTo - qwFrom));
        EXPECT_EQ(dwAt(s, 4, 4), s.size() - 8);
        EXPECT_EQ(dwAt(s, 40, 4), s.size() - 44);
        EXPECT_TRUE(s.substr(44) == strInterleaved(oCh, 0, 2, qwFrom, qwTo));
        const std::string strName = apszParts[n];
        const std::string strHeader = strFile(strPath(strName.substr(0, strName.size() - 4) + "_wavheader.txt"));
        EXPECT_NE(strHeader.find("\nFileFlags = 4\n"), std::string::npos) << strHeader;
        EXPECT_NE(strHeader.find("\nOffsetL = " + std::to_string(qwFrom) + "\n"), std::string::npos) << strHeader;
        std::string strInfo, strRaw;
        if (bPython(strPath(apszParts[n]), &strInfo, &strRaw)) {
            EXPECT_EQ(strInfo, "2 2 1000000 " + std::to_string(qwTo - qwFrom));
        }
    }
    EXPECT_FALSE(fs::exists(strPath("run_00003.wav")));

    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), qwPart);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    h = hOpen("run_00001.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.OffsetH, oRec.OffsetL), qwPart);
    std::vector<std::vector<int16_t>> oTail;
    for (size_t c = 0; c < 2; ++c)
        oTail.emplace_back(oCh[c].begin() + static_cast<long>(qwPart), oCh[c].end());
    vExpectSamples(h, oTail);
    QVXFile_dwCloseFile(m_hEngine, h);

    // A missing part ends loading: nothing of it is added.
    fs::remove(strPath("run_00002.wav"));
    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 2 * qwPart);
    QVXFile_dwCloseFile(m_hEngine, h);

    // Four channels in the card's order (0, 2, 1, 3) land in channel order.
    fs::remove_all(m_strDir);
    fs::create_directories(m_strDir);
    const auto o4 = oSamples(4, 5000, 42);
    h = hOpen("four.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 4, 1000, nullptr);
    vPush(h, o4, 4, 1000, 0x10020414, {0, 2, 1, 3});
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_TRUE(strFile(strPath("four.wav")).substr(44) == strInterleaved(o4, 0, 4, 0, 5000));
    h = hOpen("four.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    vExpectSamples(h, o4);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A part never passes the 32-bit RIFF sizes: the samples that would make
// it larger start the next part. The files are sparse.
TEST_F(WaveTest, PartStopsBeforeFourGiB)
{
    const uint64_t X = (QVXEFileWave::kMaxPartBytes - 44) / 4 - 500;  // 2 x 16-bit frames
    const auto oCh = oSamples(2, 2000, 13);
    QVXE_FILE_HANDLE h = hOpen("big.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 2, 1000, nullptr);
    auto dwWriteAt = [&](uint64_t qwPos, size_t nFrom) {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, {0, 1});
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        oData.lSampleType = QVXE_SAMPLES_INT16;
        for (uint32_t c = 0; c < 2; ++c)
            oData.apvAData[c] = const_cast<int16_t*>(oCh[c].data() + nFrom);
        return QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oData, 1000);
    };
    ASSERT_EQ(dwWriteAt(X - 1000, 0), 0u);
    ASSERT_EQ(dwWriteAt(X, 1000), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    ASSERT_EQ(fs::file_size(strPath("big.wav")), 44 + 4 * X);
    std::ifstream oIn(strPath("big.wav"), std::ios::binary);
    std::string strHead(44, '\0');
    oIn.read(&strHead[0], 44);
    EXPECT_EQ(dwAt(strHead, 4, 4), 36 + 4 * X);
    EXPECT_EQ(dwAt(strHead, 40, 4), 4 * X);
    const std::string strPart = strFile(strPath("big_00001.wav"));
    ASSERT_EQ(strPart.size(), 44u + 4000u);
    EXPECT_EQ(dwAt(strPart, 40, 4), 4000u);
    EXPECT_TRUE(strPart.substr(44) == strInterleaved(oCh, 0, 2, 1000, 2000));
    EXPECT_NE(strFile(strPath("big_00001_wavheader.txt")).find("\nOffsetL = " + std::to_string(X) + "\n"),
              std::string::npos);

    h = hOpen("big.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    ASSERT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), X + 1000);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(X - 10, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u);
    const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[1]);
    for (uint32_t i = 0; i < 20; ++i)
        ASSERT_EQ(pn[i], oCh[1][990 + i]) << "sample " << X - 10 + i;
    QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- side files ----

// Reading a set whose text header asks for timestamps and slow data that
// are not there falls back to plain channel types (64 -> 128 -> 1, 4 ->
// 2); a slow-data file gives the divider and the slow length; timestamp
// 300 of an 8-byte set comes from byte 2400 of the timestamp file.
TEST_F(WaveTest, TimestampAndSlowFiles)
{
    const auto oCh = oSamples(2, 1000, 14);
    const std::string strWave = strRiff({{"fmt ", strFmt(1, 2, 1000000, 16)}, {"data", strInterleaved(oCh, 0, 2, 0, 1000)}});
    struct Case {
        uint32_t dwMode;
        bool bStamps, bSlow;
        uint32_t dwExpected;
    };
    const Case aoCases[] = {{64, false, false, 1}, {4, false, false, 2}, {64, true, true, 64}, {128, false, true, 128}};
    for (const Case& roCase : aoCases) {
        SCOPED_TRACE("mode " + std::to_string(roCase.dwMode) + (roCase.bStamps ? " stamps" : "") +
                     (roCase.bSlow ? " slow" : ""));
        fs::remove_all(m_strDir);
        fs::create_directories(m_strDir);
        vWriteText(strPath("run.wav"), strWave);
        vWriteText(strPath("run_wavheader.txt"),
                   "FileType = 17\nHeaderFileVersion = 2\nFlags = " + std::to_string(roCase.dwMode) + "\n");
        if (roCase.bStamps) {
            std::string s;
            for (uint32_t i = 0; i < 400; ++i)
                vPut(s, 1000 * i + 7, 4), vPut(s, 0, 4);
            vWriteText(strPath("run_TS.wav"), s);
        }
        if (roCase.bSlow)
            vWriteText(strPath("run_SlowABA.wav"),
                       strRiff({{"fmt ", strFmt(1, 2, 62500, 16)}, {"data", strInterleaved(oCh, 0, 2, 0, 1000)}}));
        QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_READ);
        ASSERT_NE(h, nullptr);
        ST_QVXE_CHINFO oRec;
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 1, 0, 0, &oRec), 0u);
        EXPECT_EQ(oRec.Flags & 0xFFFF, roCase.dwExpected);
        if (roCase.bSlow) {
            EXPECT_EQ(oRec.ABADivider, 16u);
            EXPECT_EQ(qwJoinHL(oRec.SlowABALenH, oRec.SlowABALenL), 1000u);
            ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1}, QVXE_REQ_SLOW);
            ST_QVXE_BLOCKRESULT oRes;
            std::memset(&oRes, 0, sizeof(oRes));
            ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes), 0u);
            const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[1]);
            for (uint32_t i = 0; i < 1000; ++i)
                ASSERT_EQ(pn[i], oCh[1][i]) << "slow sample " << i;
            QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
        }
        if (roCase.bStamps) {
            QVXEBlockRawBase* poBlock = nullptr;
            ASSERT_EQ(poWave(h)->dwReadFileTS(0, 300, &poBlock, nullptr), 0u);
            ASSERT_NE(poBlock, nullptr);
            EXPECT_EQ(poBlock->qwGetSamples(), 100u) << "stamps 300 to 399";
            EXPECT_EQ(reinterpret_cast<const uint64_t*>(poBlock->pbData())[0], 300007u);
            QVXEFileOnDisk::vReleaseRawBlock(poBlock, false);
        }
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

// A written set in a timestamp mode creates the timestamp file once for
// all cards; caller timestamps land at index x 8.
TEST_F(WaveTest, WrittenTimestampFile)
{
    const uint32_t adwSerials[] = {0, 7};
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 2, 1, 1000, adwSerials, 16, 32);
    std::vector<ST_QVXE_TIMESTAMP> oStamps(3);
    std::memset(oStamps.data(), 0, oStamps.size() * sizeof(ST_QVXE_TIMESTAMP));
    for (uint32_t i = 0; i < 3; ++i)
        oStamps[i].dwStampL = 100 + i;
    ASSERT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, h, 0, 5, oStamps.data(), 3), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_FALSE(fs::exists(strPath("run_sn7_TS.wav")));
    const std::string s = strFile(strPath("run_TS.wav"));
    ASSERT_EQ(s.size(), 8u * 8u);
    EXPECT_EQ(dwAt(s, 40, 4), 100u);
    EXPECT_EQ(dwAt(s, 56, 4), 102u);
}

// A set written in a timestamp mode whose card sent no stamps keeps no
// timestamp file, not even the stale one of an earlier set of that name
// (its stamps would pass for this set's); the set reads back in the plain
// mode. A neighbour's timestamp file under another name stays.
TEST_F(WaveTest, NoStampsLeaveNoTimestampFile)
{
    vWriteText(strPath("run_TS.wav"), std::string(64, '\x5a'));
    vWriteText(strPath("other_TS.wav"), std::string(16, '\x5a'));
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 2, 1000, nullptr, 16, 1024 | QVXE_CHFLAG_TS_CARD, 3000);
    const std::vector<std::vector<int16_t>> oCh = oSamples(2, 3000, 5);
    ASSERT_EQ(dwWrite(h, oCh, 0, 3000, 1000), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_FALSE(fs::exists(strPath("run_TS.wav")));
    EXPECT_EQ(fs::file_size(strPath("other_TS.wav")), 16u);

    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 1, 0, 0, &oRec), 0u);
    EXPECT_EQ(oRec.Flags & 0xFFFF, 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 3000u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A later part of a segmented recording (segments of 1000, its first
// sample 2500) starts at timestamp 2, 500 samples into its segment.
TEST_F(WaveTest, LaterSegmentedPartFindsItsTimestamps)
{
    std::string strStamps;
    for (uint32_t i = 0; i < 10; ++i)
        vPut(strStamps, 10000 * i + 7, 4), vPut(strStamps, 0, 4);
    vWriteText(strPath("run_TS.wav"), strStamps);
    vWriteText(strPath("run_00001.wav"), strRiff({{"fmt ", strFmt(1, 2, 1000000, 16)}, {"data", std::string(4000, '\0')}}));
    vWriteText(strPath("run_00001_wavheader.txt"),
               "FileType = 17\nHeaderFileVersion = 2\nFileFlags = 4\nTSSize = 8\n"
               "[Ch0]\nName = a\n[Ch1]\nName = b\nFlags = 32\nSegmentL = 1000\nOffsetL = 2500\n");
    QVXE_FILE_HANDLE h = hOpen("run_00001.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_TIMESTAMP aoStamps[3];
    uint32_t dwRead = 0;
    EXPECT_EQ(static_cast<QVXEFileVirt*>(h)->dwReadTimeStamps(nullptr, 0, 3, aoStamps, &dwRead), 0u);
    ASSERT_EQ(dwRead, 3u);
    EXPECT_EQ(qwJoinHL(aoStamps[0].dwStampH, aoStamps[0].dwStampL), 500 + 20007u);
    EXPECT_EQ(qwJoinHL(aoStamps[0].dwLenH, aoStamps[0].dwLenL), 500u);
    EXPECT_EQ(qwJoinHL(aoStamps[1].dwStampH, aoStamps[1].dwStampL), 30007u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A block whose write fails (here: the file size limit) is reported and
// its samples are not counted; the file keeps true lengths for what it
// holds and reads back as that.
// However a set of caller samples ends (flushed and written on, a block
// written again out of order, finished, closed as aborted, destroyed
// without a close), the file holds the header and every byte written, in
// order, and nothing beyond them.
TEST_F(WaveTest, CallerBytesEndExactlyHoweverTheSetEnds)
{
    enum End { kFlushed, kRewritten, kFinished, kAborted, kDestroyed };
    constexpr uint64_t kLen = 5 * 65536 + 1001;  // no block ends on a sector
    const auto oCh = oSamples(2, kLen, 81);
    const auto oWrong = oSamples(2, kLen, 82);
    const std::string strData = strInterleaved(oCh, 0, 2, 0, kLen);
    for (End eEnd : {kFlushed, kRewritten, kFinished, kAborted, kDestroyed}) {
        SCOPED_TRACE(static_cast<int>(eEnd));
        const std::string s = strPath("cut.wav");
        fs::remove(s);
        const std::wstring ws = wsOf(s);
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXEFileVirt* poVirt = nullptr;
        ASSERT_EQ(QVXEFileWave::dwCreate(m_poData, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &poVirt),
                  0u);
        ASSERT_EQ(poVirt->dwOpen(), 0u);
        QVXEFileWave* po = poPrepare(poVirt, 1, 2, 65536, nullptr, 16, 0, eEnd == kFinished ? kLen : 0);
        auto dwPut = [&](const std::vector<std::vector<int16_t>>& roCh, uint64_t qwFrom, uint64_t qwTo) {
            for (uint64_t p = qwFrom; p < qwTo; p += 65536) {
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(65536, qwTo - p));
                ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0, 1});
                ST_QVXE_BLOCKRESULT oData;
                std::memset(&oData, 0, sizeof(oData));
                oData.lSampleType = QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < 2; ++c)
                    oData.apvAData[c] = const_cast<int16_t*>(roCh[c].data() + p);
                const uint32_t dwErr = po->dwWriteFile(&oReq, &oData, n);
                if (dwErr)
                    return dwErr;
            }
            return 0u;
        };
        const uint64_t qwSplit = 3 * 65536 + 77;  // the next block starts inside a sector
        if (eEnd == kRewritten) {
            ASSERT_EQ(dwPut(oCh, 0, 65536), 0u);
            ASSERT_EQ(dwPut(oWrong, 65536, qwSplit), 0u);
            ASSERT_EQ(dwPut(oCh, 65536, 2 * 65536), 0u);
            ASSERT_EQ(dwPut(oCh, 2 * 65536, qwSplit), 0u);
        } else {
            ASSERT_EQ(dwPut(oCh, 0, qwSplit), 0u);
        }
        if (eEnd == kFlushed) {
            ASSERT_EQ(po->dwFlushFile(), 0u);
            ASSERT_EQ(po->dwUpdateChannelLengths(), 0u);
            EXPECT_EQ(fs::file_size(s), 44 + qwSplit * 4);
        }
        ASSERT_EQ(dwPut(oCh, qwSplit, kLen), 0u);
        if (eEnd == kFinished) {
            EXPECT_TRUE(po->bIsComplete());
        }
        if (eEnd != kDestroyed) {
            EXPECT_EQ(po->dwClose(eEnd == kAborted), 0u);
        }
        delete poVirt;
        EXPECT_EQ(fs::file_size(s), 44 + kLen * 4);
        const std::string strGot = strFile(s);
        EXPECT_TRUE(strGot.substr(44) == strData);
        EXPECT_EQ(strGot.substr(0, 4), "RIFF");
        // Closed, whatever the lengths said on the way, the header holds
        // the samples written (a set destroyed unclosed keeps "unknown").
        if (eEnd != kDestroyed) {
            EXPECT_EQ(dwAt(strGot, 40, 4), kLen * 4);
            EXPECT_EQ(dwAt(strGot, 4, 4), 36 + kLen * 4);
        }
    }
}

// A caller write that fails (the process's file size limit) comes back
// with the engine's code, from the save-as and again from the close, and
// the copy that could not be completed is gone.
TEST_F(WaveTest, FailedCallerWriteComesBackWithItsCode)
{
    const auto oCh = oSamples(2, 2000000, 83);
    QVXE_FILE_HANDLE hMem = hMemory(oCh);
    QVXE_FILE_HANDLE h = hOpen("big.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = 3 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    const uint32_t dwErr = QVXFile_dwSaveAs(m_hEngine, hMem, h, 0, nullptr);
    const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, h);
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(dwErr, QVXE_ERR_END_OF_FILE);  // the size limit's code
    EXPECT_EQ(dwClose, QVXE_ERR_END_OF_FILE);
    EXPECT_FALSE(fs::exists(strPath("big.wav")));
    EXPECT_FALSE(fs::exists(strPath("big_wavheader.txt")));
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

TEST_F(WaveTest, FailedWriteIsReportedAndNotCounted)
{
    class Owner : public QVXEDmaBufferOwner {
    public:
        uint32_t dwReturnDMABytes(uint64_t) override { return 0; }
    } oOwner;
    QVXE_FILE_HANDLE h = hOpen("run.wav", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFileWave* po = poPrepare(h, 1, 2, 65536, nullptr);
    const auto oCh = oSamples(2, 65536, 15);
    std::string strBlock = strInterleaved(oCh, 0, 2, 0, 65536);
    rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = 1 << 20;  // room for the header and three blocks of 256 KiB
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    std::vector<uint32_t> oResults;
    for (uint64_t p = 0; p < 5; ++p) {
        auto* poDma = new QVXEBlockRawDMA(&oOwner, static_cast<uint32_t>(strBlock.size()), 4, po->lGetFileId());
        poDma->vSetData(reinterpret_cast<uint8_t*>(&strBlock[0]));
        poDma->vSetHeader(0x10010214, static_cast<uint32_t>(po->lGetFileId()), 0, p * 65536);
        poDma->vSetSamples(65536);
        poDma->vSetValid(true);
        oResults.push_back(po->dwTakeRawBlock(poDma));
    }
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(oResults[2], 0u);
    EXPECT_NE(oResults[3], 0u);
    EXPECT_NE(po->dwGetAcqStatus(), 0u);
    EXPECT_EQ(po->qwGetWritePosition(0, 0), 3u * 65536);
    ASSERT_EQ(po->dwUpdateChannelLengths(), 0u);
    QVXFile_dwCloseFile(m_hEngine, h);
    const std::string s = strFile(strPath("run.wav"));
    EXPECT_EQ(dwAt(s, 40, 4), 3u * 262144);

    h = hOpen("run.wav", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 3u * 65536);
    QVXFile_dwCloseFile(m_hEngine, h);
}

}  // namespace
