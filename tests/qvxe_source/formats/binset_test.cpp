// SPDX-License-Identifier: GPL-3.0-or-later
// Pure binary file sets (file type 16): names, the header text, writing
// through save-as, pushes and cache-bypass blocks, splits, the write
// queues, reading back with and without header files, and the reader's
// answers to bad sets.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fileset_fixture.h"
#include "qvxe_block_rawdma.h"
#include "qvxe_file_bin.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace {

namespace fs = std::filesystem;
using qvxdata::oChannel;
using qvxdata::oRequest;
using qvxfileset::oSamples;
using qvxfileset::strFile;
using qvxfileset::strInterleaved;
using qvxfileset::vWriteText;
using qvxfileset::wsOf;

constexpr uint32_t kType16x2 = 0x10010214;  // data, linear, 2 channels, 16 bit

// A locale that writes decimal commas, made before any thread runs (a
// child process in a threaded program is best avoided): by the suite that
// needs it, before its first test (the folder's other tests share this
// program); empty when the machine cannot make one.
std::string strMakeCommaLocale()
{
    // Every test of the suite runs in a process of its own and localedef
    // takes more than a second: the first process of a run compiles the
    // locale, into a folder of its own that it then renames into place, and
    // the others take it from there.
    const std::string strDir = std::string(QVX_TEST_TMPDIR) + "/binset_locale";
    const std::string strLocale = strDir + "/de_DE.UTF-8";
    const std::string strMarker = strLocale + "/LC_NUMERIC";
    struct stat oStat;
    if (stat(strMarker.c_str(), &oStat) == 0)
        return strDir;
    const std::string strBuild = strDir + "/build-" + std::to_string(getpid());
    const std::string strCmd = "mkdir -p '" + strBuild + "' && localedef -i de_DE -f UTF-8 '" + strBuild +
                               "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(strCmd.c_str()) == 0)
        std::rename((strBuild + "/de_DE.UTF-8").c_str(), strLocale.c_str());  // fails when another was first
    std::error_code oErr;
    std::filesystem::remove_all(strBuild, oErr);
    return stat(strMarker.c_str(), &oStat) == 0 ? strDir : std::string();
}
std::string g_strLocaleDir;

// Answers of the test's import callback.
ST_QVXE_IMPORTPARAM g_oAnswer;
int g_lCalls = 0;
bool bAnswer(ST_QVXE_IMPORTPARAM* p)
{
    ++g_lCalls;
    const wchar_t* pwszName = p->FileName;
    *p = g_oAnswer;
    p->FileName = pwszName;
    return true;
}
bool bRefuse(ST_QVXE_IMPORTPARAM*)
{
    ++g_lCalls;
    return false;
}

class RingOwner : public QVXEDmaBufferOwner {
public:
    uint32_t dwReturnDMABytes(uint64_t qwBytes) override
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_oReturned.push_back(qwBytes);
        return 0;
    }
    std::vector<uint64_t> oReturned()
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        return m_oReturned;
    }

private:
    std::mutex m_oMutex;
    std::vector<uint64_t> m_oReturned;
};

class BinSetTest : public qvxfileset::SetTest {
protected:
    BinSetTest() : qvxfileset::SetTest(QVXE_FILETYPE_BINARY, "binset") {}

    static void SetUpTestSuite() { g_strLocaleDir = strMakeCommaLocale(); }

    void SetUp() override
    {
        qvxfileset::SetTest::SetUp();
        g_lCalls = 0;
        std::memset(&g_oAnswer, 0, sizeof(g_oAnswer));
    }

    static QVXEFilePureBinary* poBin(QVXE_FILE_HANDLE h)
    {
        return dynamic_cast<QVXEFilePureBinary*>(static_cast<QVXEFileVirt*>(h));
    }

    // A valid DMA block of dwSamples 16-bit pairs of card 0 at sample qwPos,
    // its data at pbData, as the data manager hands it to the set.
    static QVXEBlockRawDMA* poDmaBlock(RingOwner& roOwner, QVXEFilePureBinary* po, uint8_t* pbData, uint64_t qwPos,
                                       uint32_t dwSamples)
    {
        auto* poDma = new QVXEBlockRawDMA(&roOwner, dwSamples * 4, 4, po->lGetFileId());
        poDma->vSetData(pbData);
        poDma->vSetHeader(kType16x2, static_cast<uint32_t>(po->lGetFileId()), 0, qwPos);
        poDma->vSetSamples(dwSamples);
        poDma->vSetValid(true);
        return poDma;
    }

    // An in-memory file with the channels spread over cards of dwPerCard.
    QVXE_FILE_HANDLE hMemory(const std::vector<std::vector<int16_t>>& roCh, uint32_t dwPerCard)
    {
        QVXE_FILE_HANDLE h = hOpenMemory();
        for (uint32_t c = 0; c < roCh.size(); ++c) {
            ST_QVXE_CHINFO oRec = oChannel(c / dwPerCard, roCh[c].size());
            oRec.Samplerate = 1000000;
            vSetWideText(oRec.Name, 32, (L"Ch" + std::to_wstring(c)).c_str());
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, c, 0, &oRec), 0u);
        }
        EXPECT_EQ(dwWrite(h, roCh, 0, roCh[0].size(), 30000), 0u);
        return h;
    }

    // Prepares a set for pushed blocks of 16-bit channels.
    QVXEFilePureBinary* poPrepare(QVXE_FILE_HANDLE h, uint32_t dwCards, uint32_t dwPerCard, uint32_t dwBlockLen,
                                  const uint32_t* padwSerials, uint32_t dwFlags = 0, uint64_t qwLen = 0)
    {
        QVXEFilePureBinary* po = poBin(h);
        EXPECT_NE(po, nullptr);
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = dwCards * dwPerCard;
        oInfo.BlockLen = dwBlockLen;
        oInfo.StoreDate = dwMakeStoreDate(15, 3, 2024);
        oInfo.StoreTime = dwMakeStoreTime(13, 5, 9);
        EXPECT_EQ(po->dwPrepareSetFiles(false, &oInfo, dwCards, padwSerials), 0u);
        for (uint32_t k = 0; k < dwCards; ++k) {
            std::vector<ST_QVXE_CHINFO> oRecs(dwPerCard, oChannel(k, qwLen));
            for (uint32_t i = 0; i < dwPerCard; ++i) {
                oRecs[i].Flags = dwFlags;
                oRecs[i].Samplerate = 1000000;
                vSetWideText(oRecs[i].Name, 32, (L"Ch" + std::to_wstring(i)).c_str());
            }
            EXPECT_EQ(po->dwPrepareChannels(k, dwPerCard, oRecs.data(), 0, nullptr), 0u);
        }
        return po;
    }

    // Pushes the samples as the cards' transfer threads do, then (with
    // bAwait) lets the worker finish the set.
    void vPush(QVXE_FILE_HANDLE h, const std::vector<std::vector<int16_t>>& roCh, uint32_t dwPerCard,
               uint32_t dwBlock, bool bAwait = true)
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
                const std::string s = strInterleaved(roCh, k * dwPerCard, dwPerCard, p, p + n);
                ASSERT_EQ(m_poData->dwPushRawData(s.data(), kType16x2, 10 + k, p, static_cast<uint32_t>(s.size()),
                                                  2 * dwPerCard, nullptr, 0, nullptr),
                          0u);
            }
        for (uint32_t k = 0; k < dwCards; ++k)
            m_poData->vSetCardDone(10 + k, true);
        if (!bAwait)
            return;
        vAwaitComplete(h);
    }

    void vSplitPartsAndTheirHeaders(int32_t lSetting, double dValue, uint32_t dwBlock);
};

// ---- names ----

struct NameCase {
    const char* pszWhat;
    std::wstring wsGot;
    const wchar_t* pwszExpected;
};

TEST(BinSetNames, FilesOfASet)
{
    const uint32_t adwSerials[] = {0, 5678};
    std::wstring wsPart1 = L"/d/rec.bin", wsPart2, wsPlain = L"/d/x";
    QVXEFileSet::vSetPartNumber(wsPart1, 1, true);
    wsPart2 = wsPart1;
    QVXEFileSet::vSetPartNumber(wsPart2, 2, false);
    QVXEFileSet::vSetPartNumber(wsPlain, 1, true);
    const NameCase aoCases[] = {
        {"card 0", QVXEFileSet::wsCardFileName(L"/d/rec.bin", 0, adwSerials), L"/d/rec.bin"},
        {"serial", QVXEFileSet::wsCardFileName(L"/d/rec.bin", 1, adwSerials), L"/d/rec_sn5678.bin"},
        {"no serials", QVXEFileSet::wsCardFileName(L"/d/rec.bin", 1, nullptr), L"/d/rec_card1.bin"},
        {"no point", QVXEFileSet::wsCardFileName(L"/d/x", 1, adwSerials), L"/d/x_sn5678"},
        {"point in folder", QVXEFileSet::wsCardFileName(L"/d/run.v2/out", 1, nullptr), L"/d/run.v2/out_card1"},
        {"header", QVXEFilePureBinary::sGetHeaderFileName(L"/d/rec_sn5678.bin"), L"/d/rec_sn5678_binheader.txt"},
        {"header, no point", QVXEFilePureBinary::sGetHeaderFileName(L"/d/x"), L"/d/x_binheader.txt"},
        {"header, point in folder", QVXEFilePureBinary::sGetHeaderFileName(L"/d/run.v2/out"),
         L"/d/run.v2/out_binheader.txt"},
        {"first part", wsPart1, L"/d/rec_00001.bin"},
        {"second part", wsPart2, L"/d/rec_00002.bin"},
        {"part, no point", wsPlain, L"/d/x_00001"},
        {"stamps", QVXEFileSet::wsTimestampFileName(L"/d/rec.bin", false), L"/d/rec_TS.bin"},
        {"stamps of a split card file", QVXEFileSet::wsTimestampFileName(L"/d/rec_sn5678_00003.bin", true),
         L"/d/rec_TS.bin"},
        {"stamps, not split", QVXEFileSet::wsTimestampFileName(L"/d/rec_sn5678_00003.bin", false),
         L"/d/rec_sn5678_00003_TS.bin"},
        {"stamps, no point", QVXEFileSet::wsTimestampFileName(L"/d/x", false), L"/d/x_TS"},
        {"stamps, point in folder", QVXEFileSet::wsTimestampFileName(L"/d/run.v2/out", false),
         L"/d/run.v2/out_TS"},
        {"slow data", QVXEFileSet::wsSlowFileName(L"/d/rec_sn5678.bin"), L"/d/rec_sn5678_SlowABA.bin"},
    };
    for (const NameCase& roCase : aoCases)
        EXPECT_EQ(roCase.wsGot, roCase.pwszExpected) << roCase.pszWhat;
}

// ---- header text ----

// The header of a card with two 16-bit analog channels, as the format's
// line table prints it, written under a decimal-comma locale when the
// machine can make one.
TEST_F(BinSetTest, HeaderTextIsTheFormatsLines)
{
    bool bComma = false;
    if (!g_strLocaleDir.empty()) {
        setenv("LOCPATH", g_strLocaleDir.c_str(), 1);
        bComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    if (!bComma)
        std::cout << "no decimal-comma locale here; header written in the C locale\n";

    // Lengths, ranges and ids as the cards give them.
    std::vector<ST_QVXE_CHINFO> oRecs(2, oChannel(0, 1000));
    for (uint32_t c = 0; c < 2; ++c) {
        oRecs[c].Samplerate = 1000000;
        oRecs[c].ID = 12345678901234ull + c;
        oRecs[c].MaxRange = 1.0;
        oRecs[c].MinRange = -1.0;
        oRecs[c].OrigMaxRange = 1000;
        oRecs[c].OrigMinRange = -1000;
        vSetWideText(oRecs[c].Name, 32, (L"Ch" + std::to_wstring(c)).c_str());
        vSetWideText(oRecs[c].XUnit, 5, L"s");
        vSetWideText(oRecs[c].YUnit, 5, L"V");
    }
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 2);
    QVXEFilePureBinary* po = poBin(h);
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = 2;
    oInfo.BlockLen = 1000;
    oInfo.StoreDate = dwMakeStoreDate(15, 3, 2024);
    oInfo.StoreTime = dwMakeStoreTime(13, 5, 9);
    ASSERT_EQ(po->dwPrepareSetFiles(false, &oInfo, 1, nullptr), 0u);
    ASSERT_EQ(po->dwPrepareChannels(0, 2, oRecs.data(), 0, nullptr), 0u);
    const auto oCh = oSamples(2, 1000, 7);
    ASSERT_EQ(dwWrite(h, oCh, 0, 1000, 1000), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");

    std::string strExpected =
        "FileType = 16\nHeaderFileVersion = 2\nNumAChannels = 2\nNumDChannels = 0\nFileFlags = 0\n"
        "DataEncoding = 0\nChannelSorting = 0\n"
        "# Each sample frame of the data file holds the analog channels in this order: Ch0 Ch1\n"
        "TSSize = 8\nRawDataFormat = " +
        std::to_string(kType16x2) + "\n\nStoreDate = " + std::to_string(15 + 3 * 256 + 2024 * 65536) +
        "\nStoreTime = " + std::to_string(9 + 5 * 256 + 13 * 65536) + "\n";
    for (int c = 0; c < 2; ++c)
        strExpected += "[Ch" + std::to_string(c) + "]\nName = Ch" + std::to_string(c) +
                       "\nXUnit = s\nYUnit = V\nDescription = \nMaxRange = 1.000000\nMinRange = -1.000000\n"
                       "OrigMaxRange = 1000\nOrigMinRange = -1000\nUserOffset = 0\nID = " +
                       std::to_string(12345678901234ull + c) + "\n\n";
    strExpected +=
        "LenH = 0\nLenL = 1000\nPostH = 0\nPostL = 1000\nSegmentH = 0\nSegmentL = 0\nResolution = 16\n"
        "Samplerate = 1000000\nTrigPosH = 0\nTrigPosL = 0\nTrigDelayH = 0\nTrigDelayL = 0\nOffsetH = 0\n"
        "OffsetL = 0\nFlags = 0\nABADivider = 0\nSlowABALenH = 0\nSlowABALenL = 0\nMaxADCValue = 32767\n"
        "TSRefClock = 0\nOversamplingFactor = 0\nTSSamplerate = 0\nPretrigger = 0\nGateLengthAlignment = 0\n";
    EXPECT_EQ(strFile(strPath("rec_binheader.txt")), strExpected);
    EXPECT_EQ(strFile(strPath("rec.bin")), strInterleaved(oCh, 0, 2, 0, 1000));
}

// ---- round trips ----

// Save-as into a set and back: the data file holds exactly the samples
// (none of the fill of the last, short block), and reading gives every
// sample back, with the header file and, without it, through the import
// callback's answers.
TEST_F(BinSetTest, SaveAsRoundTripWithAndWithoutHeader)
{
    const uint64_t qwLen = 100003;
    const auto oCh = oSamples(2, qwLen, 11);
    QVXE_FILE_HANDLE hMem = hMemory(oCh, 2);
    QVXE_FILE_HANDLE hBin = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 2);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hMem, hBin, 0, nullptr), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hBin), 0u);
    ASSERT_EQ(fs::file_size(strPath("rec.bin")), qwLen * 4);
    EXPECT_EQ(strFile(strPath("rec.bin")), strInterleaved(oCh, 0, 2, 0, qwLen));

    hBin = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(hBin, nullptr);
    vExpectSamples(hBin, oCh);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hBin), 0u);

    fs::remove(strPath("rec_binheader.txt"));
    g_oAnswer.NumAChannels = 2;
    g_oAnswer.Resolution = 16;
    g_oAnswer.Coding = 1;
    g_oAnswer.ChannelSorting = 2;
    g_oAnswer.Max = 1000;
    g_oAnswer.Min = -1000;
    g_oAnswer.PostH = g_oAnswer.PostL = 0xFFFFFFFFu;
    hBin = hOpen("rec.bin", QVXE_OPENMODE_READ, &bAnswer);
    ASSERT_NE(hBin, nullptr);
    EXPECT_EQ(g_lCalls, 1);
    vExpectSamples(hBin, oCh);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hBin), 0u);
    // The answers stay beside the data: the next open needs no callback.
    EXPECT_TRUE(fs::exists(strPath("rec_binheader.txt")));
    hBin = hOpen("rec.bin", QVXE_OPENMODE_READ);
    vExpectSamples(hBin, oCh);
    QVXFile_dwCloseFile(m_hEngine, hBin);
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

// Whoever reads the data by hand follows the header's comment line: the
// columns it names hold those channels' samples, frame by frame, and our
// own reader (which skips the comment) gets every sample back.
TEST_F(BinSetTest, HeaderCommentNamesTheFrameOrder)
{
    const uint64_t qwLen = 5000;
    const auto oCh = oSamples(4, qwLen, 31);
    QVXE_FILE_HANDLE hMem = hMemory(oCh, 4);
    QVXE_FILE_HANDLE hBin = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 4);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hMem, hBin, 0, nullptr), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hBin), 0u);
    const std::string strHeader = strFile(strPath("rec_binheader.txt"));
    const std::string strKey = "# Each sample frame of the data file holds the analog channels in this order:";
    const size_t nAt = strHeader.find(strKey);
    ASSERT_NE(nAt, std::string::npos) << strHeader;
    std::istringstream oOrder(strHeader.substr(nAt + strKey.size(), strHeader.find('\n', nAt) - nAt - strKey.size()));
    std::vector<size_t> oColumns;
    for (std::string strWord; oOrder >> strWord;)
        oColumns.push_back(std::stoul(strWord.substr(2)));
    ASSERT_EQ(oColumns.size(), 4u);
    const std::string strData = strFile(strPath("rec.bin"));
    ASSERT_EQ(strData.size(), qwLen * 8);
    for (uint64_t i = 0; i < qwLen; ++i)
        for (size_t c = 0; c < 4; ++c) {
            int16_t w = 0;
            std::memcpy(&w, strData.data() + (i * 4 + c) * 2, 2);
            ASSERT_EQ(w, oCh[oColumns[c]][i]) << "frame " << i << " column " << c;
        }
    hBin = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(hBin, nullptr);
    vExpectSamples(hBin, oCh);
    QVXFile_dwCloseFile(m_hEngine, hBin);
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

// Two cards: one data file each ("_card1" when no serial numbers are
// given), found again in card order, every sample read back.
TEST_F(BinSetTest, TwoCardRoundTrip)
{
    const uint64_t qwLen = 70000;
    const auto oCh = oSamples(4, qwLen, 21);
    QVXE_FILE_HANDLE hMem = hMemory(oCh, 2);
    QVXE_FILE_HANDLE hBin = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 2);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hMem, hBin, 0, nullptr), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hBin), 0u);
    EXPECT_EQ(strFile(strPath("rec.bin")), strInterleaved(oCh, 0, 2, 0, qwLen));
    EXPECT_EQ(strFile(strPath("rec_card1.bin")), strInterleaved(oCh, 2, 2, 0, qwLen));
    EXPECT_TRUE(fs::exists(strPath("rec_card1_binheader.txt")));

    hBin = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(hBin, nullptr);
    QVXEFilePureBinary* po = poBin(hBin);
    ASSERT_EQ(po->dwGetNumCards(), 2u);
    EXPECT_EQ(po->dwFirstChannelIdx(1, 0), 2u);
    vExpectSamples(hBin, oCh);
    QVXFile_dwCloseFile(m_hEngine, hBin);
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

// An acquisition of three cards with serial numbers: pushed blocks through
// the worker and the write queues (or written at once with
// "SynchronousIOOnly", or counted only with "SimulatedHDWrite"), "_sn"
// names, and the cards found again in card order whatever order the
// folder lists them in (serial 100 after 99). A close that comes right
// after the last push lets the worker take and write everything first.
TEST_F(BinSetTest, PushedAcquisitionOfThreeCards)
{
    struct Mode {
        const char* pszWhat;
        int32_t lSetting;  // 0 none, else the boolean setting switched on
        bool bAwait;       // false: closed without waiting for the worker
    };
    const Mode aoModes[] = {{"queued", 0, true},
                            {"synchronous", 20021, true},
                            {"simulated", 20008, true},
                            {"closed at once", 0, false}};
    const uint64_t qwLen = 5 * 8192 + 100;
    const auto oCh = oSamples(6, qwLen, 31);
    const uint32_t adwSerials[] = {0, 99, 100};
    for (const Mode& roMode : aoModes) {
        SCOPED_TRACE(roMode.pszWhat);
        fs::remove_all(m_strDir);
        fs::create_directories(m_strDir);
        if (roMode.lSetting) {
            ASSERT_EQ(dwSetting(roMode.lSetting, true), 0u);
        }
        QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        poPrepare(h, 3, 2, 8192, adwSerials);
        vPush(h, oCh, 2, 8192, roMode.bAwait);
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        if (roMode.lSetting) {
            ASSERT_EQ(dwSetting(roMode.lSetting, false), 0u);
        }
        const std::string strHeader = strFile(strPath("rec_sn100_binheader.txt"));
        EXPECT_NE(strHeader.find("\nLenL = " + std::to_string(qwLen) + "\n"), std::string::npos);
        if (roMode.lSetting == 20008) {
            EXPECT_EQ(fs::file_size(strPath("rec.bin")), 0u);
            EXPECT_EQ(fs::file_size(strPath("rec_sn100.bin")), 0u);
            continue;
        }
        EXPECT_EQ(strFile(strPath("rec_sn99.bin")), strInterleaved(oCh, 2, 2, 0, qwLen));
        EXPECT_EQ(strFile(strPath("rec_sn100.bin")), strInterleaved(oCh, 4, 2, 0, qwLen));
        EXPECT_EQ(fs::file_size(strPath("rec.bin")), qwLen * 4);

        h = hOpen("rec.bin", QVXE_OPENMODE_READ);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(poBin(h)->dwGetNumCards(), 3u);
        vExpectSamples(h, oCh);
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

// Pushed blocks reach the file's previews: once the worker has taken them
// all, the preview of each channel spans its smallest and largest sample.
TEST_F(BinSetTest, PushedBlocksFeedThePreview)
{
    const uint64_t qwLen = 4 * 8192;
    const auto oCh = oSamples(2, qwLen, 81);
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 2, 8192, nullptr, 0, qwLen);
    vPush(h, oCh, 2, 8192);
    ASSERT_TRUE(bWaitPreviewIdle(h));
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    ASSERT_EQ(QVXFile_dwReadPreviewData(m_hEngine, h, &oReq, &oRes), 0u);
    for (int c = 0; c < 2; ++c) {
        const int16_t* pnMin = static_cast<const int16_t*>(oRes.apvAData[c]);
        const int16_t* pnMax = static_cast<const int16_t*>(oRes.apvAData2[c]);
        EXPECT_EQ(*std::min_element(pnMin, pnMin + QVXE_PREVIEW_POINTS),
                  *std::min_element(oCh[c].begin(), oCh[c].end())) << "channel " << c;
        EXPECT_EQ(*std::max_element(pnMax, pnMax + QVXE_PREVIEW_POINTS),
                  *std::max_element(oCh[c].begin(), oCh[c].end())) << "channel " << c;
    }
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId)), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
}

// ---- splits ----

// "SplitSize_MB" 1 with blocks of 256 KiB, or "SplitSize_Samples" of four
// blocks: every part holds 4 blocks; the parts' headers carry their first
// sample, the first part's header its final length and FileFlags 4; every
// card numbers the parts of its own file, and the set reads back whole
// after command 64.
TEST_F(BinSetTest, SplitPartsAndTheirHeaders)
{
    const uint32_t dwBlock = 65536;  // 2 channels x 2 bytes: 256 KiB
    const std::pair<int32_t, double> aoSettings[] = {{20009, 1.0}, {20011, 4.0 * dwBlock}};
    for (const auto& roSetting : aoSettings) {
        SCOPED_TRACE(roSetting.first);
        fs::remove_all(m_strDir);
        fs::create_directories(m_strDir);
        vSplitPartsAndTheirHeaders(roSetting.first, roSetting.second, dwBlock);
    }
}

void BinSetTest::vSplitPartsAndTheirHeaders(int32_t lSetting, double dValue, uint32_t dwBlock)
{
    ASSERT_EQ(dwSetting(lSetting, dValue), 0u);
    const uint64_t qwLen = 10 * uint64_t(dwBlock);
    const auto oCh = oSamples(4, qwLen, 41);
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 2, 2, dwBlock, nullptr);
    vPush(h, oCh, 2, dwBlock);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    ASSERT_EQ(dwSetting(lSetting, 0.0), 0u);

    const uint64_t qwPart = 4 * uint64_t(dwBlock);
    const char* const apszCards[] = {"rec", "rec_card1"};
    for (size_t k = 0; k < 2; ++k) {
        const std::string strBase = apszCards[k];
        SCOPED_TRACE(strBase);
        EXPECT_EQ(strFile(strPath(strBase + ".bin")), strInterleaved(oCh, 2 * k, 2, 0, qwPart));
        EXPECT_EQ(strFile(strPath(strBase + "_00001.bin")), strInterleaved(oCh, 2 * k, 2, qwPart, 2 * qwPart));
        EXPECT_EQ(strFile(strPath(strBase + "_00002.bin")), strInterleaved(oCh, 2 * k, 2, 2 * qwPart, qwLen));
        EXPECT_FALSE(fs::exists(strPath(strBase + "_00003.bin")));
        const std::string strFirst = strFile(strPath(strBase + "_binheader.txt"));
        EXPECT_NE(strFirst.find("\nFileFlags = 4\n"), std::string::npos);
        EXPECT_NE(strFirst.find("\nLenL = " + std::to_string(qwPart) + "\n"), std::string::npos);
        EXPECT_NE(strFirst.find("\nOffsetL = 0\n"), std::string::npos);
        const std::string strSecond = strFile(strPath(strBase + "_00001_binheader.txt"));
        EXPECT_NE(strSecond.find("\nOffsetL = " + std::to_string(qwPart) + "\n"), std::string::npos);
        EXPECT_NE(strSecond.find("\nLenL = " + std::to_string(qwPart) + "\n"), std::string::npos);
        const std::string strThird = strFile(strPath(strBase + "_00002_binheader.txt"));
        EXPECT_NE(strThird.find("\nOffsetL = " + std::to_string(2 * qwPart) + "\n"), std::string::npos);
        EXPECT_NE(strThird.find("\nLenL = " + std::to_string(qwLen - 2 * qwPart) + "\n"), std::string::npos);
    }

    h = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    // A later part opened on its own starts where it lies in the stream
    // and takes the parts after it.
    h = hOpen("rec_00001.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.OffsetH, oRec.OffsetL), qwPart);
    std::vector<std::vector<int16_t>> oTail;
    for (size_t c = 0; c < 2; ++c)
        oTail.emplace_back(oCh[c].begin() + static_cast<long>(qwPart), oCh[c].end());
    vExpectSamples(h, oTail);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- write queues ----

// The raw data cache must hold every queued block at once.
TEST_F(BinSetTest, QueueCountFollowsTheCache)
{
    struct Case {
        int32_t lCacheMB;
        uint32_t dwPrepare;
        uint32_t dwQueues;
    };
    // 16 channels x 2 bytes x 32768 samples: 1 MiB per block.
    const Case aoCases[] = {{64, 0, 8}, {4, 0, 3}, {1, QVXE_ERR_AIO_QUEUES, 8}};
    for (const Case& roCase : aoCases) {
        ASSERT_EQ(dwSetting(20003, roCase.lCacheMB), 0u);
        QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
        QVXEFilePureBinary* po = poBin(h);
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = 16;
        oInfo.BlockLen = 32768;
        ASSERT_EQ(po->dwPrepareSetFiles(false, &oInfo, 1, nullptr), 0u);
        std::vector<ST_QVXE_CHINFO> oRecs(16, oChannel(0, 0));
        EXPECT_EQ(po->dwPrepareChannels(0, 16, oRecs.data(), 0, nullptr), roCase.dwPrepare)
            << roCase.lCacheMB << " MiB";
        if (!roCase.dwPrepare) {
            EXPECT_EQ(po->dwGetQueueCount(), roCase.dwQueues) << roCase.lCacheMB << " MiB";
        }
        QVXFile_dwCloseFile(m_hEngine, h);
    }
}

// With "BypassCache" the blocks point into the card's DMA ring: they are
// written from there and their bytes go back in the order they came, also
// for a block that direct I/O cannot take, and never while the transfer
// thread still holds the block it hands over.
TEST_F(BinSetTest, DmaBlocksGoBackInRingOrder)
{
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFilePureBinary* po = poPrepare(h, 1, 2, 4096, nullptr);
    RingOwner oOwner;
    const uint32_t adwSamples[] = {4096, 1024, 2048, 128, 4096, 512, 3072, 1024, 4096, 2048, 1024, 4096, 333, 128};
    uint64_t qwTotal = 0;
    for (uint32_t n : adwSamples)
        qwTotal += n;
    const auto oCh = oSamples(2, qwTotal, 51);
    const std::string strRing = strInterleaved(oCh, 0, 2, 0, qwTotal);
    uint8_t* pbRing = static_cast<uint8_t*>(pvAllocMem(strRing.size()));
    ASSERT_NE(pbRing, nullptr);
    std::memcpy(pbRing, strRing.data(), strRing.size());
    uint64_t qwPos = 0;
    for (size_t i = 0; i < std::size(adwSamples); ++i) {
        const uint32_t n = adwSamples[i];
        QVXEBlockRawDMA* poDma = poDmaBlock(oOwner, po, pbRing + qwPos * 4, qwPos, n);
        std::lock_guard<std::mutex> oHeld(poDma->oMutex());  // as the data manager hands it over
        ASSERT_EQ(po->dwTakeRawBlock(poDma), 0u);
        ASSERT_LE(oOwner.oReturned().size(), i) << "block " << i << " went back during its own hand-over";
        qwPos += n;
    }
    ASSERT_EQ(po->dwUpdateChannelLengths(), 0u);
    std::vector<uint64_t> oExpected;
    for (uint32_t n : adwSamples)
        oExpected.push_back(uint64_t(n) * 4);
    EXPECT_EQ(oOwner.oReturned(), oExpected);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    vFreeMem(pbRing, strRing.size());
    EXPECT_EQ(strFile(strPath("rec.bin")), strRing);
}

// Lengths written while blocks still come (a recording's progress) are
// written again by the close: the header holds every sample.
TEST_F(BinSetTest, LengthsUpdatedOnTheWayAreFinalAtTheClose)
{
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFilePureBinary* po = poPrepare(h, 1, 2, 4096, nullptr);
    RingOwner oOwner;
    constexpr uint32_t kBlocks = 6, kSamples = 4096;
    const auto oCh = oSamples(2, kBlocks * kSamples, 52);
    const std::string strRing = strInterleaved(oCh, 0, 2, 0, kBlocks * kSamples);
    uint8_t* pbRing = static_cast<uint8_t*>(pvAllocMem(strRing.size()));
    ASSERT_NE(pbRing, nullptr);
    std::memcpy(pbRing, strRing.data(), strRing.size());
    for (uint32_t i = 0; i < kBlocks; ++i) {
        {
            // Held as the data manager hands it over; the set frees it
            // once written.
            QVXEBlockRawDMA* poDma =
                poDmaBlock(oOwner, po, pbRing + uint64_t(i) * kSamples * 4, uint64_t(i) * kSamples, kSamples);
            std::lock_guard<std::mutex> oHeld(poDma->oMutex());
            ASSERT_EQ(po->dwTakeRawBlock(poDma), 0u);
        }
        if (i == 1) {
            ASSERT_EQ(po->dwUpdateChannelLengths(), 0u);
            EXPECT_NE(strFile(strPath("rec_binheader.txt")).find("\nLenL = 8192\n"), std::string::npos);
        }
    }
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    vFreeMem(pbRing, strRing.size());
    EXPECT_EQ(strFile(strPath("rec.bin")), strRing);
    const std::string strHeader = strFile(strPath("rec_binheader.txt"));
    EXPECT_NE(strHeader.find("\nLenL = " + std::to_string(kBlocks * kSamples) + "\n"), std::string::npos) << strHeader;
}

// A write the disk refuses is reported, never taken for success.
TEST_F(BinSetTest, FailedWriteIsReported)
{
    const auto oCh = oSamples(2, 600000, 61);
    QVXE_FILE_HANDLE hMem = hMemory(oCh, 2);
    QVXE_FILE_HANDLE hBin = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 2);
    rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    const uint32_t dwErr = QVXFile_dwSaveAs(m_hEngine, hMem, hBin, 0, nullptr);
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_NE(dwErr, 0u);
    QVXFile_dwCloseFile(m_hEngine, hBin);
    QVXFile_dwCloseFile(m_hEngine, hMem);

    // The same for queued writes: their failure comes with the flush.
    QVXE_FILE_HANDLE h = hOpen("dma.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFilePureBinary* po = poPrepare(h, 1, 2, 65536, nullptr);
    RingOwner oOwner;
    const uint32_t dwBytes = 65536 * 4;
    uint8_t* pbRing = static_cast<uint8_t*>(pvAllocMem(dwBytes));
    ASSERT_NE(pbRing, nullptr);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    pfnOld = std::signal(SIGXFSZ, SIG_IGN);
    uint32_t dwFirst = 0;
    for (uint64_t p = 0; p < 8 && !dwFirst; ++p) {
        dwFirst = po->dwTakeRawBlock(poDmaBlock(oOwner, po, pbRing, p * 65536, 65536));
    }
    const uint32_t dwUpdate = po->dwUpdateChannelLengths();
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_TRUE(dwFirst != 0 || dwUpdate != 0);
    EXPECT_EQ(oOwner.oReturned().size(), 8u);  // every block went back, also the failed ones
    EXPECT_LE(po->qwGetWritePosition(0, 0), 4u * 65536);
    QVXFile_dwCloseFile(m_hEngine, h);
    vFreeMem(pbRing, dwBytes);
}

// One queued write fails in the middle of a recording (its block's memory
// cannot be read) while the writes after it would succeed: the card's
// samples end before the failed block, nothing behind it is counted, later
// blocks are refused, and every block still goes back in ring order.
TEST_F(BinSetTest, WriteFailingInTheMiddleEndsTheCardsSamples)
{
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    QVXEFilePureBinary* po = poPrepare(h, 1, 2, 4096, nullptr);
    const uint32_t dwBytes = 4096 * 4;
    uint8_t* pbRing = static_cast<uint8_t*>(pvAllocMem(dwBytes));
    void* pvUnreadable = mmap(nullptr, dwBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pbRing, nullptr);
    ASSERT_NE(pvUnreadable, MAP_FAILED);
    RingOwner oOwner;
    uint32_t dwFirst = 0;
    for (uint64_t p = 0; p < 5; ++p) {
        uint8_t* pbData = p == 1 ? static_cast<uint8_t*>(pvUnreadable) : pbRing;
        const uint32_t dwErr = po->dwTakeRawBlock(poDmaBlock(oOwner, po, pbData, p * 4096, 4096));
        if (!dwFirst)
            dwFirst = dwErr;
        if (p == 2)
            dwFirst = dwFirst ? dwFirst : po->dwFlushFile();  // the failure comes out here at the latest
    }
    EXPECT_NE(dwFirst, 0u);
    po->dwFlushFile();
    EXPECT_EQ(po->qwGetWritePosition(0, 0), 4096u);
    EXPECT_EQ(oOwner.oReturned(), std::vector<uint64_t>(5, dwBytes));
    QVXFile_dwCloseFile(m_hEngine, h);
    munmap(pvUnreadable, dwBytes);
    vFreeMem(pbRing, dwBytes);
}

// Caller samples reserve disk space ahead of their queued writes; however
// the set ends (flushed and written on, finished, closed as aborted,
// destroyed without a close), the data file is cut back to exactly the
// bytes written and holds every one of them.
TEST_F(BinSetTest, ReservedSpaceIsCutBackHoweverTheSetEnds)
{
    enum End { kFlushed, kFinished, kAborted, kDestroyed };
    constexpr uint64_t kLen = 5 * 65536 + 1000;  // the last block is no whole sector
    const auto oCh = oSamples(2, kLen, 71);
    const std::string strData = strInterleaved(oCh, 0, 2, 0, kLen);
    // Whether this file system reserves space at all.
    bool bReserves = false;
    {
        uint64_t qwProbe = 0;
        const std::wstring wsProbe = wsOf(strPath("probe"));
        ASSERT_EQ(dwFileOpen(wsProbe.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &qwProbe), 0u);
        bReserves = dwFileReserve(qwProbe, 0, 4096) == 0;
        dwFileClose(qwProbe);
    }
    for (End eEnd : {kFlushed, kFinished, kAborted, kDestroyed}) {
        SCOPED_TRACE(static_cast<int>(eEnd));
        const std::string s = strPath("cut.bin");
        fs::remove(s);
        const std::wstring ws = wsOf(s);
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXEFileVirt* poVirt = nullptr;
        ASSERT_EQ(QVXEFilePureBinary::dwCreate(m_poData, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                                               &poVirt),
                  0u);
        ASSERT_EQ(poVirt->dwOpen(), 0u);
        auto* po = static_cast<QVXEFilePureBinary*>(poVirt);
        // Finished sets know their length: the last block completes them.
        poPrepare(poVirt, 1, 2, 65536, nullptr, 0, eEnd == kFinished ? kLen : 0);
        auto dwPut = [&](uint64_t qwFrom, uint64_t qwTo) {
            for (uint64_t p = qwFrom; p < qwTo; p += 65536) {
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(65536, qwTo - p));
                ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0, 1});
                ST_QVXE_BLOCKRESULT oData;
                std::memset(&oData, 0, sizeof(oData));
                oData.lSampleType = QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < 2; ++c)
                    oData.apvAData[c] = const_cast<int16_t*>(oCh[c].data() + p);
                const uint32_t dwErr = po->dwWriteFile(&oReq, &oData, n);
                if (dwErr)
                    return dwErr;
            }
            return 0u;
        };
        ASSERT_EQ(dwPut(0, 3 * 65536), 0u);
        if (bReserves) {
            EXPECT_GT(fs::file_size(s), 3u * 65536 * 4) << "no space was reserved";
        }
        if (eEnd == kFlushed) {
            ASSERT_EQ(po->dwFlushFile(), 0u);
            EXPECT_EQ(fs::file_size(s), 3u * 65536 * 4);
        }
        ASSERT_EQ(dwPut(3 * 65536, kLen), 0u);
        if (eEnd == kFinished) {
            EXPECT_TRUE(po->bIsComplete());
        }
        if (eEnd != kDestroyed) {
            EXPECT_EQ(po->dwClose(eEnd == kAborted), 0u);
        }
        delete poVirt;
        EXPECT_EQ(fs::file_size(s), kLen * 4);
        EXPECT_TRUE(strFile(s) == strData);
    }
}

// A queued caller write that fails (the process's file size limit) comes
// back with the engine's code, later blocks are refused with it, the file
// holds only what was written, and the close, which cannot complete the
// copy, removes it.
TEST_F(BinSetTest, FailedCallerWriteComesBackWithItsCode)
{
    const auto oCh = oSamples(2, 2000000, 72);
    QVXE_FILE_HANDLE hMem = hMemory(oCh, 2);
    QVXE_FILE_HANDLE hBin = hOpen("big.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, nullptr, 2);
    rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = 3 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    const uint32_t dwErr = QVXFile_dwSaveAs(m_hEngine, hMem, hBin, 0, nullptr);
    // Until the close, what is on disk is the samples and nothing else.
    EXPECT_LE(fs::file_size(strPath("big.bin")), uint64_t(3) << 20);
    const std::string strGot = strFile(strPath("big.bin"));
    EXPECT_TRUE(strGot == strInterleaved(oCh, 0, 2, 0, strGot.size() / 4)) << "what is there is the samples";
    const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hBin);
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(dwErr, QVXE_ERR_END_OF_FILE);  // the size limit's code
    EXPECT_EQ(dwClose, QVXE_ERR_END_OF_FILE);
    // The copy that could not be completed is gone with its header.
    EXPECT_FALSE(fs::exists(strPath("big.bin")));
    EXPECT_FALSE(fs::exists(strPath("big_binheader.txt")));
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

// A failed caller write comes back only when no write of the set is still
// in flight: big blocks are queued up to the size limit, then small ones
// fail at it at once; the moment the failure is back, the file is the big
// blocks' samples, with no reserved space still to be written.
TEST_F(BinSetTest, FailedCallerWriteLeavesNoWriteInFlight)
{
    constexpr uint32_t kBig = 1u << 21;    // samples of a big block (8 MiB)
    constexpr uint32_t kSmall = 128;       // one sector of two channels
    constexpr uint64_t kLimit = uint64_t(3) * kBig * 4;
    const auto oCh = oSamples(2, 3 * kBig + 64 * kSmall, 73);
    const std::string s = strPath("limit.bin");
    const std::wstring ws = wsOf(s);
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.pwszPath = ws.c_str();
    QVXEFileVirt* poVirt = nullptr;
    ASSERT_EQ(QVXEFilePureBinary::dwCreate(m_poData, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &poVirt),
              0u);
    ASSERT_EQ(poVirt->dwOpen(), 0u);
    auto* po = static_cast<QVXEFilePureBinary*>(poVirt);
    poPrepare(poVirt, 1, 2, kBig, nullptr);
    auto dwPut = [&](uint64_t p, uint32_t n) {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0, 1});
        ST_QVXE_BLOCKRESULT oData;
        std::memset(&oData, 0, sizeof(oData));
        oData.lSampleType = QVXE_SAMPLES_INT16;
        for (uint32_t c = 0; c < 2; ++c)
            oData.apvAData[c] = const_cast<int16_t*>(oCh[c].data() + p);
        return po->dwWriteFile(&oReq, &oData, n);
    };
    rlimit oOld;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    uint32_t dwErr = 0;
    uint64_t p = 0;
    for (; dwErr == 0 && p < 3 * kBig; p += kBig)
        dwErr = dwPut(p, kBig);
    for (; dwErr == 0 && p < oCh[0].size(); p += kSmall)
        dwErr = dwPut(p, kSmall);
    // The last block written first: a write still in flight is there.
    std::string strTail(4096, '\0');
    {
        std::ifstream oIn(s, std::ios::binary);
        oIn.seekg(static_cast<std::streamoff>(kLimit - strTail.size()));
        oIn.read(strTail.data(), static_cast<std::streamsize>(strTail.size()));
        strTail.resize(static_cast<size_t>(oIn.gcount()));
    }
    const std::string strGot = strFile(s);
    const uint32_t dwClose = po->dwClose(false);
    setrlimit(RLIMIT_FSIZE, &oOld);
    std::signal(SIGXFSZ, pfnOld);
    delete poVirt;
    EXPECT_EQ(dwErr, QVXE_ERR_END_OF_FILE);
    EXPECT_EQ(dwClose, QVXE_ERR_END_OF_FILE);
    EXPECT_TRUE(strTail == strInterleaved(oCh, 0, 2, 3 * kBig - 1024, 3 * kBig)) << "the last block, written";
    ASSERT_EQ(strGot.size(), kLimit);
    EXPECT_TRUE(strGot == strInterleaved(oCh, 0, 2, 0, 3 * kBig)) << "the big blocks, all written";
}

// ---- the reader's answers ----

TEST_F(BinSetTest, ReaderRefusesBadSets)
{
    struct Case {
        const char* pszWhat;
        const char* pszHeader;  // null: no header file
        QVXE_IMPORT_CALLBACK pfnCallback;
        uint32_t dwExpected;
    };
    const Case aoCases[] = {
        {"no header, no callback", nullptr, nullptr, QVXE_ERR_HEADER_FILE_NOT_FOUND},
        {"empty header, no callback", "", nullptr, QVXE_ERR_HEADER_FILE_NOT_FOUND},
        {"callback declines", nullptr, &bRefuse, QVXE_ERR_OPEN_ABORTED},
        {"no FileType", "HeaderFileVersion = 2\nNumAChannels = 2\n", nullptr, QVXE_ERR_FILE_HAS_DATA},
        {"FileType 17", "FileType = 17\nNumAChannels = 2\n", nullptr, QVXE_ERR_HEADER_FILE_INVALID},
        {"no channels", "FileType = 16\n", nullptr, QVXE_ERR_CHANNEL_COUNT},
        {"too many channels", "FileType = 16\nNumAChannels = 300\n", nullptr, QVXE_ERR_CHANNEL_COUNT},
        {"length beyond the data", "FileType = 16\nNumAChannels = 2\nResolution = 16\nLenL = 1000001\n", nullptr,
         QVXE_ERR_HEADER_FILE_INVALID},
        {"part offset out of range", "FileType = 16\nNumAChannels = 2\nResolution = 16\nOffsetH = 4294967295\n",
         nullptr, QVXE_ERR_HEADER_FILE_INVALID},
    };
    vWriteText(strPath("rec.bin"), std::string(4000000, '\0'));
    for (const Case& roCase : aoCases) {
        fs::remove(strPath("rec_binheader.txt"));
        if (roCase.pszHeader)
            vWriteText(strPath("rec_binheader.txt"), roCase.pszHeader);
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(dwOpen("rec.bin", QVXE_OPENMODE_READ, &h, roCase.pfnCallback), roCase.dwExpected)
            << roCase.pszWhat;
        EXPECT_EQ(h, nullptr);
        if (h)
            QVXFile_dwCloseFile(m_hEngine, h);
        // A refused open leaves no header behind.
        if (!roCase.pszHeader) {
            EXPECT_FALSE(fs::exists(strPath("rec_binheader.txt"))) << roCase.pszWhat;
        }
    }
}

TEST_F(BinSetTest, MissingHeaderIsLogged)
{
    const std::string strLog = strPath("debug.txt");
    vSetLogPath(strLog.c_str());
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 10001, int32_t(3)), 0u);
    vWriteText(strPath("rec.bin"), std::string(4096, '\0'));
    QVXE_FILE_HANDLE h = nullptr;
    EXPECT_EQ(dwOpen("rec.bin", QVXE_OPENMODE_READ, &h), QVXE_ERR_HEADER_FILE_NOT_FOUND);
    QVXSet_dwSetValue(m_hEngine, 10001, int32_t(4));
    vSetLogPath(nullptr);
    EXPECT_NE(strFile(strLog).find("dwPrepareFile - header file not found and no callback\n"), std::string::npos);
}

// Channel records from a header that gives little, and from a callback.
TEST_F(BinSetTest, RecordsFromSparseHeadersAndCallbacks)
{
    vWriteText(strPath("rec.bin"), std::string(4000000, '\0'));
    ST_QVXE_CHINFO oRec;

    // Defaults, section 0 for every channel without a version line, and a
    // description's words joined by single blanks.
    vWriteText(strPath("rec_binheader.txt"),
               "FileType = 16\nNumAChannels = 2\nResolution = 16\n[Ch0]\nDescription = three   spaced    "
               "words\nMaxRange = 2.500000\n");
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    for (uint32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"Bin_" + std::to_wstring(c));
        EXPECT_EQ(wstrGetWideText(oRec.Description, 512), L"three spaced words");
        EXPECT_EQ(oRec.MaxRange, 2.5);
        EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 1000000u);
        EXPECT_EQ(qwJoinHL(oRec.PostH, oRec.PostL), 500000u);
        EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), 500000u);
        EXPECT_EQ(oRec.MaxADCValue, 32767u);
    }
    QVXFile_dwCloseFile(m_hEngine, h);

    // The common block after the last section holds for every channel.
    vWriteText(strPath("rec_binheader.txt"),
               "FileType = 16\nHeaderFileVersion = 2\nNumAChannels = 2\n[Ch0]\nName = first\n[Ch1]\nName = "
               "second\nLenL = 4000\nResolution = 16\n");
    h = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"first");
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 4000u);
    QVXFile_dwCloseFile(m_hEngine, h);

    // Callback: 2 channels of 16 bits, length automatic.
    fs::remove(strPath("rec_binheader.txt"));
    g_oAnswer.NumAChannels = 2;
    g_oAnswer.Resolution = 16;
    g_oAnswer.PostH = g_oAnswer.PostL = 0xFFFFFFFFu;
    g_oAnswer.Samplerate = 1000000;
    g_oAnswer.Max = 5000;
    g_oAnswer.Min = -5000;
    h = hOpen("rec.bin", QVXE_OPENMODE_READ, &bAnswer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(g_lCalls, 1);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 1, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 1000000u);
    EXPECT_EQ(qwJoinHL(oRec.PostH, oRec.PostL), 1000000u);
    EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), 0u);
    EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"AI-Ch-1");
    EXPECT_EQ(oRec.MaxRange, 5.0);
    QVXFile_dwCloseFile(m_hEngine, h);

    // Two frequency channels: x from 0 to half the sample rate.
    fs::remove(strPath("rec_binheader.txt"));
    g_oAnswer.NumAChannels = 0;
    g_oAnswer.NumFFTChannels = 2;
    g_oAnswer.Samplerate = 2000000;
    h = hOpen("rec.bin", QVXE_OPENMODE_READ, &bAnswer);
    ASSERT_NE(h, nullptr);
    for (uint32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
        EXPECT_EQ(wstrGetWideText(oRec.Name, 32), L"FFT-Ch-" + std::to_wstring(c));
        EXPECT_EQ(wstrGetWideText(oRec.XUnit, 5), L"Hz");
        EXPECT_EQ(oRec.Resolution, 64u);
        EXPECT_EQ(oRec.XEnd, 1000000.0);
    }
    QVXFile_dwCloseFile(m_hEngine, h);
}

// ---- side files ----

// Mode 64 (segmented with slow data) needs both side files: the stamps
// written read back; a set read without them falls back to plain modes.
TEST_F(BinSetTest, SideFilesAndTheirFallbacks)
{
    const auto oCh = oSamples(2, 8192, 71);
    QVXE_FILE_HANDLE h = hOpen("rec.bin", QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE);
    poPrepare(h, 1, 2, 4096, nullptr, 64);
    EXPECT_TRUE(fs::exists(strPath("rec_TS.bin")));
    EXPECT_TRUE(fs::exists(strPath("rec_SlowABA.bin")));
    std::vector<ST_QVXE_TIMESTAMP> oStamps(300);
    for (uint32_t i = 0; i < oStamps.size(); ++i) {
        std::memset(&oStamps[i], 0, sizeof(ST_QVXE_TIMESTAMP));
        oStamps[i].dwStampL = 1000 + 4096 * i;
    }
    ASSERT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, h, 0, 0, oStamps.data(), 300), 0u);
    vPush(h, oCh, 2, 4096);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_EQ(fs::file_size(strPath("rec_TS.bin")), 300u * 8);

    h = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(oRec.Flags & 0xFFFF, 64u);
    QVXEFileVirt* po = static_cast<QVXEFileVirt*>(h);
    std::vector<ST_QVXE_TIMESTAMP> oRead(300);
    uint32_t dwRead = 0;
    EXPECT_EQ(po->dwReadTimeStamps(nullptr, 0, 300, oRead.data(), &dwRead), 0u);
    ASSERT_EQ(dwRead, 300u);
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(qwJoinHL(oRead[i].dwStampH, oRead[i].dwStampL), 1000 + 4096ull * i) << i;
    vExpectSamples(h, oCh);
    QVXFile_dwCloseFile(m_hEngine, h);

    fs::remove(strPath("rec_TS.bin"));
    fs::remove(strPath("rec_SlowABA.bin"));
    h = hOpen("rec.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(oRec.Flags & 0xFFFF, 1u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

// A later part of a segmented recording (segments of 1000, the part's
// first sample 2500) starts at timestamp 2, 500 samples into its segment:
// its first stamp is moved there and its first segment holds 500 samples.
TEST_F(BinSetTest, LaterSegmentedPartFindsItsTimestamps)
{
    std::vector<uint64_t> oRaw(10);
    for (uint32_t i = 0; i < oRaw.size(); ++i)
        oRaw[i] = 10000 * i + 7;
    vWriteText(strPath("rec_TS.bin"), std::string(reinterpret_cast<const char*>(oRaw.data()), oRaw.size() * 8));
    vWriteText(strPath("rec_00001.bin"), std::string(4000, '\0'));
    vWriteText(strPath("rec_00001_binheader.txt"),
               "FileType = 16\nHeaderFileVersion = 2\nNumAChannels = 2\nFileFlags = 4\nTSSize = 8\n"
               "[Ch0]\nName = a\n[Ch1]\nName = b\nLenL = 1000\nResolution = 16\nFlags = 32\n"
               "SegmentL = 1000\nOffsetL = 2500\n");
    QVXE_FILE_HANDLE h = hOpen("rec_00001.bin", QVXE_OPENMODE_READ);
    ASSERT_NE(h, nullptr);
    ST_QVXE_TIMESTAMP aoStamps[3];
    uint32_t dwRead = 0;
    EXPECT_EQ(static_cast<QVXEFileVirt*>(h)->dwReadTimeStamps(nullptr, 0, 3, aoStamps, &dwRead), 0u);
    ASSERT_EQ(dwRead, 3u);
    EXPECT_EQ(qwJoinHL(aoStamps[0].dwStampH, aoStamps[0].dwStampL), 500 + oRaw[2]);
    EXPECT_EQ(qwJoinHL(aoStamps[0].dwLenH, aoStamps[0].dwLenL), 500u);
    EXPECT_EQ(qwJoinHL(aoStamps[1].dwStampH, aoStamps[1].dwStampL), oRaw[3]);
    EXPECT_EQ(qwJoinHL(aoStamps[1].dwLenH, aoStamps[1].dwLenL), 1000u);
    QVXFile_dwCloseFile(m_hEngine, h);
}

}  // namespace
