// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer's close when the disk fails it, as a table over the
// writers. First a disk that filled up before the close: a save-as of a
// known source into a small tmpfs folder of its own, the folder filled to
// the last byte, then the close. A close may only report success when
// what it left is complete: the same files as the writer leaves on a real
// disk, with the data file byte for byte the reference's (or read back
// whole) and no file cut short. Otherwise it must report the failure. The
// tmpfs is mounted by the test (root only); without the right to mount,
// those rows are skipped with the reason. Then a device that fails the
// final flush (an I/O error, a removed stick): this program's own
// fdatasync answers EIO while the test says so, and every writer's close
// must report it.
//
// Defines fdatasync, so it is a program of its own.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "export_fixture.h"

namespace {
std::atomic<bool> g_bFlushFails{false};
std::atomic<int> g_nFailedFlushes{0};
}  // namespace

// The engine's flush of a file (dwFileFlush) comes here (C linkage from
// the declaration in unistd.h).
int fdatasync(int lFd)
{
    if (g_bFlushFails.load()) {
        ++g_nFailedFlushes;
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fdatasync, lFd));
}

namespace qvxexport {
namespace {

namespace fs = std::filesystem;

struct WriterRow {
    const char* pszName;
    uint32_t dwType;
    uint32_t dwParam;
    const char* pszExt;
    // The data file carries the time of its writing: it is read back
    // instead of compared byte for byte.
    bool bReadBack;
};

void PrintTo(const WriterRow& o, std::ostream* po)
{
    *po << o.pszName;
}

// Name -> bytes of every regular file in the folder.
// A VCD header carries the second it was written in: two writes of the same
// data compare equal with that line's text blanked.
std::vector<uint8_t> oWithoutVcdDate(std::vector<uint8_t> o)
{
    static const std::string kDate = "$date ", kEnd = "$end";
    const auto itDate = std::search(o.begin(), o.end(), kDate.begin(), kDate.end());
    if (itDate == o.end())
        return o;
    const auto itEnd = std::search(itDate, o.end(), kEnd.begin(), kEnd.end());
    std::fill(itDate + static_cast<long>(kDate.size()), itEnd, uint8_t('x'));
    return o;
}

std::map<std::string, std::vector<uint8_t>> oFolder(const fs::path& roDir)
{
    std::map<std::string, std::vector<uint8_t>> o;
    for (const fs::directory_entry& roEntry : fs::directory_iterator(roDir)) {
        if (!roEntry.is_regular_file() || roEntry.path().filename() == "filler")
            continue;
        std::ifstream oIn(roEntry.path(), std::ios::binary);
        o[roEntry.path().filename().string()] =
            std::vector<uint8_t>(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
    }
    return o;
}

// Writes the filler until the file system refuses another byte.
void vFill(const fs::path& roDir)
{
    FILE* po = std::fopen((roDir / "filler").c_str(), "wb");
    ASSERT_NE(po, nullptr);
    std::setvbuf(po, nullptr, _IONBF, 0);
    const std::vector<char> oChunk(4096, 'x');
    while (std::fwrite(oChunk.data(), 1, oChunk.size(), po) == oChunk.size()) {
    }
    while (std::fwrite(oChunk.data(), 1, 1, po) == 1) {
    }
    std::fclose(po);
}

constexpr uint32_t kLen = 20000;

// Two analog channels (VCD: one digital channel) of known samples.
SourceData oSource(const WriterRow& roRow)
{
    SourceData oSrc;
    if (roRow.dwType == QVXE_FILETYPE_VCD) {
        oSrc.oD.push_back(oDigitalRecord(L"D0", kLen, 100000));
        std::vector<uint8_t> o(kLen);
        for (uint32_t i = 0; i < kLen; ++i)
            o[i] = (i / 7) & 1;
        oSrc.oDValues.push_back(o);
        return oSrc;
    }
    for (uint32_t c = 0; c < 2; ++c) {
        oSrc.oA.push_back(oAnalogRecord(c ? L"B" : L"A", 16, kLen, 100000));
        std::vector<int16_t> o(kLen);
        for (uint32_t i = 0; i < kLen; ++i)
            o[i] = static_cast<int16_t>((i * 13 + c * 977) % 4000 - 2000);
        oSrc.oAValues.push_back(o);
    }
    return oSrc;
}

class WriterFullDisk : public ExportTest, public ::testing::WithParamInterface<WriterRow> {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        m_oBase = fs::path(strTmp("dir"));
        fs::remove_all(m_oBase);
        fs::create_directories(m_oBase / "ref");
        fs::create_directories(m_oBase / "full");
        if (::mount("tmpfs", (m_oBase / "full").c_str(), "tmpfs", 0, "size=1m") != 0)
            m_strNoMount = std::string("tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
    void TearDown() override
    {
        if (m_strNoMount.empty())
            ::umount2((m_oBase / "full").c_str(), MNT_DETACH);
        fs::remove_all(m_oBase);
        ExportTest::TearDown();
    }
    fs::path m_oBase;
    std::string m_strNoMount;
};

TEST_P(WriterFullDisk, CloseReportsTheFailureOrLeavesTheWholeFile)
{
    if (!m_strNoMount.empty())
        GTEST_SKIP() << m_strNoMount;
    const WriterRow& roRow = GetParam();
    const uint32_t dwLen = kLen;
    const SourceData oSrc = oSource(roRow);
    const QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    ASSERT_NE(hSource, nullptr);
    const std::string strFile = std::string("out.") + roRow.pszExt;

    // The reference on the real disk.
    {
        const std::string s = (m_oBase / "ref" / strFile).string();
        const std::wstring ws(s.begin(), s.end());
        QVXE_FILE_HANDLE hDest = nullptr;
        ASSERT_EQ(dwOpenDisk(roRow.dwType, ws, roRow.dwParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
                  0u);
        ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0u);
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hDest), 0u);
    }
    const auto oRef = oFolder(m_oBase / "ref");
    ASSERT_TRUE(oRef.count(strFile)) << "the writer left no " << strFile;

    // The same into the tmpfs, full before the close.
    const std::string s = (m_oBase / "full" / strFile).string();
    const std::wstring ws(s.begin(), s.end());
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(dwOpenDisk(roRow.dwType, ws, roRow.dwParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
              0u);
    const uint32_t dwSave = QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr);
    vFill(m_oBase / "full");
    const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDest);
    const auto oLeft = oFolder(m_oBase / "full");
    if (dwSave == 0 && dwClose == 0) {
        // Success: nothing may be missing or short.
        for (const auto& [strName, oBytes] : oRef) {
            ASSERT_TRUE(oLeft.count(strName)) << strName << " is missing after a good close";
            if (strName == strFile && !roRow.bReadBack && roRow.dwType == QVXE_FILETYPE_VCD)
                EXPECT_EQ(lFirstDifference(oWithoutVcdDate(oLeft.at(strName)), oWithoutVcdDate(oBytes)), -1)
                    << strName << " differs from the reference (" << oLeft.at(strName).size() << " bytes, "
                    << oBytes.size() << " in the reference)";
            else if (strName == strFile && !roRow.bReadBack)
                EXPECT_EQ(lFirstDifference(oLeft.at(strName), oBytes), -1)
                    << strName << " differs from the reference (" << oLeft.at(strName).size() << " bytes, "
                    << oBytes.size() << " in the reference)";
            else
                EXPECT_EQ(oLeft.at(strName).empty(), oBytes.empty()) << strName << " is empty";
        }
        EXPECT_EQ(oLeft.size(), oRef.size());
        if (roRow.bReadBack) {
            QVXE_FILE_HANDLE hBack = nullptr;
            ASSERT_EQ(dwOpenDisk(roRow.dwType, ws, 0, QVXE_OPENMODE_READ, &hBack), 0u);
            for (uint32_t c = 0; c < oSrc.oAValues.size(); ++c)
                EXPECT_EQ(lFirstDifference(oReadAnalog(hBack, c, dwLen), oSrc.oAValues[c]), -1) << "channel " << c;
            QVXFile_dwCloseFile(m_hEngine, hBack);
        }
    } else {
        const uint32_t dwErr = dwSave ? dwSave : dwClose;
        EXPECT_TRUE(dwErr == QVXE_ERR_DISK_FULL || dwErr == QVXE_ERR_FILE_GENERAL || dwErr == 0x3000F)
            << std::hex << "0x" << dwErr;
    }
    std::printf("%s: save 0x%x, close 0x%x, %zu of %zu files left\n", roRow.pszName, dwSave, dwClose,
                oLeft.size(), oRef.size());
    QVXFile_dwCloseFile(m_hEngine, hSource);
}

TEST_P(WriterFullDisk, CloseReportsAFailedFinalFlush)
{
    const WriterRow& roRow = GetParam();
    const QVXE_FILE_HANDLE hSource = hMakeSource(oSource(roRow));
    ASSERT_NE(hSource, nullptr);
    const std::string s = (m_oBase / "ref" / (std::string("out.") + roRow.pszExt)).string();
    const std::wstring ws(s.begin(), s.end());
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(dwOpenDisk(roRow.dwType, ws, roRow.dwParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
              0u);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0u);
    g_nFailedFlushes = 0;
    g_bFlushFails = true;
    const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDest);
    g_bFlushFails = false;
    EXPECT_GT(g_nFailedFlushes.load(), 0) << "the close flushed nothing";
    EXPECT_EQ(dwClose, QVXE_ERR_FILE_GENERAL) << std::hex << "0x" << dwClose;
    QVXFile_dwCloseFile(m_hEngine, hSource);
}

const WriterRow kWriters[] = {
    {"ascii", QVXE_FILETYPE_ASCII, 0, "txt", false},     {"mat", QVXE_FILETYPE_MAT, 0, "mat", false},
    {"wave", QVXE_FILETYPE_WAVE, 0, "wav", false},       {"binary", QVXE_FILETYPE_BINARY, 0, "bin", false},
    {"vcd", QVXE_FILETYPE_VCD, 0, "vcd", false},         {"stream", QVXE_FILETYPE_NATIVE, 0, "qvxdat", true},
    {"prevgen", QVXE_FILETYPE_QZB, 0, "qzb", true},
};

INSTANTIATE_TEST_SUITE_P(Writers, WriterFullDisk, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WriterRow>& o) { return std::string(o.param.pszName); });

// The disk fills up while the writer has several writes in flight, for
// the writers that overlap their writes with the making of the next data:
// a source far larger than the tmpfs, so that the writes before the limit
// land, one meets it and those queued behind it fail as well. The failure
// must reach the caller as the full disk's code, from the save-as or at
// the latest from the close.
class OverlappedWriterFullDisk : public WriterFullDisk {};

TEST_P(OverlappedWriterFullDisk, WriteFailingAmongOthersInFlightIsReported)
{
    if (!m_strNoMount.empty())
        GTEST_SKIP() << m_strNoMount;
    const WriterRow& roRow = GetParam();
    const fs::path oFull = m_oBase / "full";
    ASSERT_EQ(::umount2(oFull.c_str(), MNT_DETACH), 0);
    ASSERT_EQ(::mount("tmpfs", oFull.c_str(), "tmpfs", 0, "size=10m"), 0) << std::strerror(errno);
    // 2 x 6 Mi 16-bit samples: 24 MiB of sample data.
    constexpr uint32_t kBig = 6u << 20;
    SourceData oSrc;
    for (uint32_t c = 0; c < 2; ++c) {
        oSrc.oA.push_back(oAnalogRecord(c ? L"B" : L"A", 16, kBig, 100000));
        std::vector<int16_t> o(kBig);
        for (uint32_t i = 0; i < kBig; ++i)
            o[i] = static_cast<int16_t>(i * 7 + c);
        oSrc.oAValues.push_back(o);
    }
    const QVXE_FILE_HANDLE hSource = hMakeSource(oSrc, 1u << 20);
    ASSERT_NE(hSource, nullptr);
    const std::string s = (oFull / (std::string("out.") + roRow.pszExt)).string();
    const std::wstring ws(s.begin(), s.end());
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(dwOpenDisk(roRow.dwType, ws, roRow.dwParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
              0u);
    const uint32_t dwSave = QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr);
    const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDest);
    EXPECT_EQ(dwSave ? dwSave : dwClose, QVXE_ERR_DISK_FULL) << std::hex << "save 0x" << dwSave << ", close 0x"
                                                             << dwClose;
    QVXFile_dwCloseFile(m_hEngine, hSource);
}

const WriterRow kOverlappedWriters[] = {
    {"binary", QVXE_FILETYPE_BINARY, 0, "bin", false},
    {"stream", QVXE_FILETYPE_NATIVE, 0, "qvxdat", true},
    {"wave", QVXE_FILETYPE_WAVE, 0, "wav", false},
    {"mat", QVXE_FILETYPE_MAT, 0, "mat", false},
};

INSTANTIATE_TEST_SUITE_P(Writers, OverlappedWriterFullDisk, ::testing::ValuesIn(kOverlappedWriters),
                         [](const ::testing::TestParamInfo<WriterRow>& o) { return std::string(o.param.pszName); });

}  // namespace
}  // namespace qvxexport
