// SPDX-License-Identifier: GPL-3.0-or-later
// Host OS layer: open modes and result codes, direct and asynchronous I/O on
// a real disk, aligned memory and directory listing.
#include "qvxe_os.h"

#include <aio.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_mempool.h"
#include "qvx_testpaths.h"

namespace fs = std::filesystem;

namespace
{
std::wstring W(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

void vWriteFile(const fs::path& p, const std::string& sData)
{
    std::ofstream(p, std::ios::binary) << sData;
}

// One scratch folder per test under the build tree (a real disk: direct I/O
// needs it).
class OsLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_oDir = fs::path(QVX_TEST_TMPDIR) / "os_test" / info->name();
        fs::remove_all(m_oDir);
        fs::create_directories(m_oDir);
    }
    std::string P(const std::string& sName) const { return (m_oDir / sName).string(); }
    fs::path m_oDir;
};

// Waits (bounded) until the system has finished a request, without
// collecting it.
bool bSettled(const aiocb& oReq)
{
    for (int i = 0; i < 10000 && aio_error(&oReq) == EINPROGRESS; ++i)
        vSleepMs(1);
    return aio_error(&oReq) != EINPROGRESS;
}
} // namespace

TEST_F(OsLayer, OpenModesAndCodes)
{
    struct Row
    {
        const char* pszCase;
        uint32_t dwFlags;
        bool bExists;
        uint32_t dwCode;
        int64_t llSizeAfter;  // on disk after the open (and its writes)
        bool bReadable;
        bool bWritable;
    };
    const Row aRows[] = {
        {"no flags reads", 0x0, true, 0, 10, true, false},
        {"flag 2 alone reads", 0x2, true, 0, 10, true, false},
        {"flag 1 writes only", 0x1, true, 0, 10, false, true},
        {"flags 1+2 read and write", 0x3, true, 0, 10, true, true},
        {"create cuts an existing file", 0x13, true, 0, 1, true, true},
        {"create makes a missing file", 0x11, false, 0, 1, false, true},
        {"create without write keeps the data", 0x12, true, 0, 10, true, false},
        {"missing file", 0x0, false, QVXE_ERR_FILE_NOT_FOUND, -1, false, false},
        {"missing file for writing", 0x3, false, QVXE_ERR_FILE_NOT_FOUND, -1, false, false},
        {"new on an existing file", 0x23, true, QVXE_ERR_FILE_EXISTS, 10, false, false},
        {"new on a missing file", 0x23, false, 0, 1, true, true},
        {"create wins over new", 0x33, true, 0, 1, true, true},
    };
    for (const Row& r : aRows)
    {
        SCOPED_TRACE(r.pszCase);
        const std::string sPath = P("mode.dat");
        fs::remove(sPath);
        if (r.bExists)
            vWriteFile(sPath, "0123456789");
        uint64_t qwHandle = 77;
        ASSERT_EQ(dwFileOpen(W(sPath).c_str(), r.dwFlags, &qwHandle), r.dwCode);
        if (r.dwCode != 0)
        {
            EXPECT_EQ(qwHandle, 0u);
        }
        else
        {
            ASSERT_NE(qwHandle, 0u);
            char c = 0;
            int64_t llDone = 0;
            uint32_t dwRead = dwFileRead(qwHandle, &c, 1, &llDone);
            // A readable empty file answers end of file, an unreadable one fails.
            EXPECT_EQ(dwRead != QVXE_ERR_FILE_GENERAL, r.bReadable) << std::hex << dwRead;
            ASSERT_EQ(dwFileSeek(qwHandle, 0), 0u);
            EXPECT_EQ(dwFileWrite(qwHandle, "X", 1, &llDone) == 0, r.bWritable);
            EXPECT_EQ(dwFileClose(qwHandle), 0u);
        }
        if (r.llSizeAfter >= 0)
        {
            EXPECT_EQ(static_cast<int64_t>(fs::file_size(sPath)), r.llSizeAfter);
        }
    }
}

TEST_F(OsLayer, OpenRefusals)
{
    uint64_t qwHandle = 5;
    vWriteFile(P("plain"), "x");
    // A file used as a folder falls to the catch-all code.
    EXPECT_EQ(dwFileOpen(W(P("plain/child")).c_str(), 0, &qwHandle), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(qwHandle, 0u);
    EXPECT_EQ(dwFileOpen(nullptr, 0, &qwHandle), QVXE_ERR_INVALID_FILE_HANDLE);
    if (geteuid() != 0)
    {
        chmod(P("plain").c_str(), 0);
        EXPECT_EQ(dwFileOpen(W(P("plain")).c_str(), 0, &qwHandle), QVXE_ERR_WRITE_PROTECTED);
        chmod(P("plain").c_str(), 0644);
    }
}

TEST_F(OsLayer, NoneAndForeignHandlesAreRefused)
{
    uint64_t qwReal = 0;
    ASSERT_EQ(dwFileOpen(W(P("real.dat")).c_str(), 0x13, &qwReal), 0u);
    // A value whose low 32 bits name an open descriptor must not reach it.
    const uint64_t aHandles[] = {0, (1ull << 32) | qwReal, 0x80000000ull};
    char acBuf[16] = {};
    aiocb oReq{};
    const std::pair<const char*, std::function<uint32_t(uint64_t)>> aOps[] = {
        {"close", [](uint64_t h) { return dwFileClose(h); }},
        {"seek", [](uint64_t h) { return dwFileSeek(h, 0); }},
        {"tell", [](uint64_t h) { uint64_t q; return dwFileTell(h, &q); }},
        {"read", [&](uint64_t h) { return dwFileRead(h, acBuf, 1, nullptr); }},
        {"write", [&](uint64_t h) { return dwFileWrite(h, acBuf, 1, nullptr); }},
        {"flush", [](uint64_t h) { return dwFileFlush(h); }},
        {"size", [](uint64_t h) { uint64_t q; return dwFileGetSize(h, &q); }},
        {"write async", [&](uint64_t h) { return dwFileWriteAsync(h, acBuf, 1, 0, &oReq); }},
        {"read async", [&](uint64_t h) { return dwFileReadAsync(h, acBuf, 1, 0, &oReq); }},
    };
    for (uint64_t qwHandle : aHandles)
        for (const auto& op : aOps)
        {
            SCOPED_TRACE(std::string(op.first) + " handle " + std::to_string(qwHandle));
            EXPECT_EQ(op.second(qwHandle), QVXE_ERR_INVALID_FILE_HANDLE);
        }
    uint64_t qwSize = 1;
    EXPECT_EQ(dwFileGetSize(qwReal, &qwSize), 0u) << "real descriptor was touched";
    EXPECT_EQ(qwSize, 0u);
    EXPECT_EQ(dwFileClose(qwReal), 0u);
}

TEST_F(OsLayer, ReadWriteSeekAndCounts)
{
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("rw.dat")).c_str(), 0x13, &h), 0u);
    int64_t llDone = 0;
    EXPECT_EQ(dwFileWrite(h, "hello", 5, &llDone), 0u);
    EXPECT_EQ(llDone, 5);
    EXPECT_EQ(dwFileWrite(h, "x", 0x100000000ull, &llDone), QVXE_ERR_FILE_GENERAL);

    ASSERT_EQ(dwFileSeek(h, 1), 0u);
    char acBuf[16] = {};
    EXPECT_EQ(dwFileRead(h, acBuf, sizeof(acBuf), &llDone), 0u);  // short read is success
    EXPECT_EQ(llDone, 4);
    EXPECT_EQ(std::string(acBuf, 4), "ello");
    llDone = 12345;
    EXPECT_EQ(dwFileRead(h, acBuf, sizeof(acBuf), &llDone), QVXE_ERR_END_OF_FILE);
    EXPECT_EQ(llDone, 12345) << "end of file must leave the count untouched";
    EXPECT_EQ(dwFileRead(h, acBuf, 0x100000000ull, &llDone), QVXE_ERR_FILE_GENERAL);

    uint64_t qwPos = 0, qwSize = 0;
    EXPECT_EQ(dwFileTell(h, &qwPos), 0u);
    EXPECT_EQ(qwPos, 5u);
    EXPECT_EQ(dwFileGetSize(h, &qwSize), 0u);
    EXPECT_EQ(qwSize, 5u);
    EXPECT_EQ(dwFileSeek(h, 0x8000000000000000ull), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(dwFileFlush(h), 0u);
    EXPECT_EQ(dwFileClose(h), 0u);

    ASSERT_EQ(dwFileOpen(W(P("rw.dat")).c_str(), 0x1, &h), 0u);
    EXPECT_EQ(dwFileRead(h, acBuf, 1, &llDone), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(llDone, -1);
    EXPECT_EQ(dwFileClose(h), 0u);
}

TEST_F(OsLayer, WriteFailuresKeepTheirKind)
{
    char acBuf[4096] = {};
    int64_t llDone = 0;
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(L"/dev/full", 0x1, &h), 0u);
    EXPECT_EQ(dwFileWrite(h, acBuf, sizeof(acBuf), &llDone), QVXE_ERR_DISK_FULL);
    EXPECT_EQ(llDone, -1);
    EXPECT_EQ(dwFileClose(h), 0u);

    // The file-size limit of the process stands in for the file system's.
    rlimit oOld{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oOld), 0);
    ASSERT_EQ(dwFileOpen(W(P("big.dat")).c_str(), 0x13, &h), 0u);
    sighandler_t pfOld = signal(SIGXFSZ, SIG_IGN);
    rlimit oSmall = oOld;
    oSmall.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &oSmall), 0);
    ASSERT_EQ(dwFileSeek(h, 16384), 0u);
    llDone = 7;
    uint32_t dwRes = dwFileWrite(h, acBuf, sizeof(acBuf), &llDone);
    setrlimit(RLIMIT_FSIZE, &oOld);
    signal(SIGXFSZ, pfOld);
    EXPECT_EQ(dwRes, QVXE_ERR_END_OF_FILE);
    EXPECT_EQ(llDone, 7);
    EXPECT_EQ(dwFileClose(h), 0u);
}

TEST_F(OsLayer, FlushReportsThisFilesFailure)
{
    // A pipe cannot be synchronised: the failure must come back, where a
    // machine-wide sync would have claimed success.
    int aFds[2];
    ASSERT_EQ(pipe(aFds), 0);
    EXPECT_EQ(dwFileFlush(static_cast<uint64_t>(aFds[1])), QVXE_ERR_FILE_GENERAL);
    close(aFds[0]);
    close(aFds[1]);
}

// A writer flushes at its end only what started a write-back: a file on
// disk does, so its flush (and any failure of it) is due; a pipe or a
// device has no write-back of its own, and a flush there would fail a
// write that went through.
TEST_F(OsLayer, WritebackSaysWhetherAFlushIsDue)
{
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("wb.dat")).c_str(), 0x13, &h), 0u);
    int64_t llDone = 0;
    ASSERT_EQ(dwFileWrite(h, "0123456789", 10, &llDone), 0u);
    EXPECT_TRUE(bFileStartWriteback(h, 0, 10));
    EXPECT_TRUE(bFileStartWriteback(h, 3, 5));
    EXPECT_FALSE(bFileStartWriteback(h, 0, 0)) << "nothing written, nothing due";
    EXPECT_EQ(dwFileFlush(h), 0u);
    EXPECT_EQ(dwFileClose(h), 0u);

    int aFds[2];
    ASSERT_EQ(pipe(aFds), 0);
    EXPECT_FALSE(bFileStartWriteback(static_cast<uint64_t>(aFds[1]), 0, 10));
    close(aFds[0]);
    close(aFds[1]);
    const int lNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(lNull, 0);
    EXPECT_FALSE(bFileStartWriteback(static_cast<uint64_t>(lNull), 0, 10));
    close(lNull);
    EXPECT_FALSE(bFileStartWriteback(0, 0, 10));
}

TEST_F(OsLayer, DescriptorZeroIsNeverAHandle)
{
    vWriteFile(P("zero.dat"), "abc");
    int lSaved = dup(0);
    ASSERT_GE(lSaved, 0);
    close(0);
    uint64_t h = 0;
    uint32_t dwRes = dwFileOpen(W(P("zero.dat")).c_str(), 0, &h);
    char acBuf[4] = {};
    int64_t llDone = 0;
    uint32_t dwRead = dwFileRead(h, acBuf, 3, &llDone);
    dwFileClose(h);
    dup2(lSaved, 0);
    close(lSaved);
    ASSERT_EQ(dwRes, 0u);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(dwRead, 0u);
    EXPECT_EQ(std::string(acBuf, 3), "abc");
}

TEST_F(OsLayer, PathsAreConvertedWholeOrRefused)
{
    // Build a path whose first 1024 bytes name an existing file "keep": cut
    // at the limit, it would delete or overwrite that file.
    vWriteFile(P("keep"), "precious");
    std::string sPrefix = m_oDir.string() + "/";
    sPrefix.append(QVXE_OS_MAX_PATH_BYTES - 4 - sPrefix.size(), '/');
    const std::string sAtLimit = sPrefix + "keep";
    ASSERT_EQ(sAtLimit.size(), QVXE_OS_MAX_PATH_BYTES);
    const std::wstring wsTooLong = W(sAtLimit + "_other");

    uint64_t h = 9;
    EXPECT_EQ(dwFileOpen(wsTooLong.c_str(), 0x13, &h), QVXE_ERR_CHAR_CONVERSION);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(dwFileDelete(wsTooLong.c_str()), QVXE_ERR_CHAR_CONVERSION);
    std::vector<std::wstring> oNames;
    EXPECT_EQ(dwListFiles(W(sAtLimit + "/more").c_str(), oNames), QVXE_ERR_CHAR_CONVERSION);
    EXPECT_EQ(fs::file_size(P("keep")), 8u);

    // A path of exactly the limit still works.
    ASSERT_EQ(dwFileOpen(W(sAtLimit).c_str(), 0, &h), 0u);
    uint64_t qwSize = 0;
    EXPECT_EQ(dwFileGetSize(h, &qwSize), 0u);
    EXPECT_EQ(qwSize, 8u);
    dwFileClose(h);

    // A lone surrogate has no multibyte form in any locale.
    std::wstring wsBad = W(P("bad")) + wchar_t(0xD800);
    EXPECT_EQ(dwFileOpen(wsBad.c_str(), 0x13, &h), QVXE_ERR_CHAR_CONVERSION);
    EXPECT_EQ(dwFileDelete(wsBad.c_str()), QVXE_ERR_CHAR_CONVERSION);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_oDir), fs::directory_iterator()), 1);
}

TEST_F(OsLayer, DeleteCodes)
{
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("gone.dat")).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &h), 0u);
    dwFileClose(h);
    EXPECT_EQ(dwFileDelete(W(P("gone.dat")).c_str()), 0u);
    EXPECT_FALSE(fs::exists(P("gone.dat")));
    EXPECT_EQ(dwFileDelete(W(P("gone.dat")).c_str()), QVXE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(dwFileDelete(nullptr), QVXE_ERR_INVALID_FILE_HANDLE);
    fs::create_directory(P("folder"));
    EXPECT_EQ(dwFileDelete(W(P("folder")).c_str()), QVXE_ERR_FILE_GENERAL);
    EXPECT_TRUE(fs::is_directory(P("folder")));
}

// The delete is the clean-up of a failed output: it removes only a regular
// file that an open of this process created, whatever the path names
// besides. Each row makes the path, opens it as a writer would (or not),
// and asks for the delete.
TEST_F(OsLayer, DeleteRemovesOnlyWhatAnOpenMade)
{
    struct Row {
        const char* pszName;
        std::function<void(const std::string&)> fnMake;  // what lies at the path before the open
        uint32_t dwOpenFlags;                            // 0: no open
        bool bRemoved;
    };
    const std::string sTarget = P("users_file.txt");
    const std::vector<Row> oRows = {
        {"new_file_created", [](const std::string&) {}, QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, true},
        {"new_file_exclusive", [](const std::string&) {}, QVXE_FOPEN_WRITE | QVXE_FOPEN_NEW, true},
        {"created_then_reopened", [](const std::string& s) {
             uint64_t q = 0;
             dwFileOpen(W(s).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_NEW, &q);
             dwFileClose(q);
         }, QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, true},
        {"existing_file_overwritten", [](const std::string& s) { vWriteFile(s, "before"); },
         QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, false},
        {"existing_file_never_opened", [](const std::string& s) { vWriteFile(s, "before"); }, 0, false},
        {"link_to_a_users_file", [&sTarget](const std::string& s) { fs::create_symlink(sTarget, s); },
         QVXE_FOPEN_WRITE | QVXE_FOPEN_READ, false},
        {"dangling_link_whose_target_the_open_made",
         [](const std::string& s) { fs::create_symlink(s + ".target", s); }, QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE,
         false},
        {"link_to_the_null_device", [](const std::string& s) { fs::create_symlink("/dev/null", s); },
         QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE | QVXE_FOPEN_DIRECT, false},
        {"folder", [](const std::string& s) { fs::create_directory(s); }, 0, false},
    };
    for (const Row& roRow : oRows) {
        SCOPED_TRACE(roRow.pszName);
        vWriteFile(sTarget, "precious");
        const std::string sPath = P(roRow.pszName);
        roRow.fnMake(sPath);
        if (roRow.dwOpenFlags) {
            uint64_t h = 0;
            ASSERT_EQ(dwFileOpen(W(sPath).c_str(), roRow.dwOpenFlags, &h), 0u);
            dwFileClose(h);
        }
        const bool bLink = fs::is_symlink(sPath);
        const uint32_t dwErr = dwFileDelete(W(sPath).c_str());
        EXPECT_EQ(dwErr == 0, roRow.bRemoved) << std::hex << dwErr;
        EXPECT_EQ(fs::exists(fs::symlink_status(sPath)), !roRow.bRemoved);
        EXPECT_EQ(fs::is_symlink(sPath), bLink);
        std::ifstream oIn(sTarget);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oIn), {}), "precious");
    }
    EXPECT_TRUE(fs::exists("/dev/null"));

    // A device node in the folder (making one needs root).
    const std::string sNode = P("full_node");
    if (mknod(sNode.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        uint64_t h = 0;
        ASSERT_EQ(dwFileOpen(W(sNode).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &h), 0u);
        dwFileClose(h);
        EXPECT_NE(dwFileDelete(W(sNode).c_str()), 0u);
        EXPECT_NE(dwFileDeleteReplaced(W(sNode).c_str()), 0u);
        struct stat oStat{};
        ASSERT_EQ(lstat(sNode.c_str(), &oStat), 0);
        EXPECT_TRUE(S_ISCHR(oStat.st_mode));
    }

    // The copy a replace kept of the user's file goes once the new file is
    // whole; a link is not such a copy.
    vWriteFile(P(".kept"), "old");
    fs::create_symlink(sTarget, P(".kept_link"));
    EXPECT_EQ(dwFileDeleteReplaced(W(P(".kept_link")).c_str()), QVXE_ERR_FILE_GENERAL);
    EXPECT_TRUE(fs::is_symlink(P(".kept_link")));
    EXPECT_EQ(dwFileDeleteReplaced(W(P(".kept")).c_str()), 0u);
    EXPECT_FALSE(fs::exists(P(".kept")));
}

// A character device that takes the data has nothing to sync or cut: the
// flush and the truncate a writer ends with succeed on it (the null
// device), and a device that takes no direct I/O is opened without.
TEST_F(OsLayer, NullDeviceTakesAWritersEnd)
{
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(L"/dev/null", QVXE_FOPEN_WRITE | QVXE_FOPEN_READ | QVXE_FOPEN_DIRECT, &h), 0u);
    char ac[512] = {};
    int64_t llDone = 0;
    EXPECT_EQ(dwFileWrite(h, ac, sizeof ac, &llDone), 0u);
    EXPECT_EQ(dwFileFlush(h), 0u);
    EXPECT_EQ(dwFileTruncate(h, 512), 0u);
    EXPECT_EQ(dwFileClose(h), 0u);
    // A regular file keeps its failures.
    ASSERT_EQ(dwFileOpen(W(P("plain")).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &h), 0u);
    EXPECT_EQ(dwFileFlush(h), 0u);
    dwFileClose(h);
    EXPECT_EQ(dwFileFlush(h), QVXE_ERR_FILE_GENERAL);
}

TEST_F(OsLayer, ListsOnlyRegularFiles)
{
    vWriteFile(P("a.dat"), "1");
    vWriteFile(P("b_binheader.txt"), "2");
    fs::create_directory(P("sub"));
    vWriteFile(P("sub/inner.dat"), "3");
    fs::create_directory_symlink(P("sub"), P("link_to_sub"));

    std::vector<std::wstring> oNames = {L"kept"};
    ASSERT_EQ(dwListFiles(W(m_oDir.string()).c_str(), oNames), 0u);
    ASSERT_EQ(oNames.size(), 3u);
    EXPECT_EQ(oNames[0], L"kept");
    std::sort(oNames.begin() + 1, oNames.end());
    EXPECT_EQ(oNames[1], L"a.dat");
    EXPECT_EQ(oNames[2], L"b_binheader.txt");

    EXPECT_EQ(dwListFiles(W(P("missing")).c_str(), oNames), 0u);
    EXPECT_EQ(oNames.size(), 3u);
}

TEST_F(OsLayer, NonAsciiNamesRoundTripInUtf8Locale)
{
    std::string sOld = setlocale(LC_CTYPE, nullptr);
    if (!setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    const std::wstring wsName = L"Messung_\u00e9\u00df\u4e2d.dat";
    const std::wstring wsPath = W(m_oDir.string()) + L"/" + wsName;
    uint64_t h = 0;
    uint32_t dwOpen = dwFileOpen(wsPath.c_str(), 0x13, &h);
    dwFileClose(h);
    std::vector<std::wstring> oNames;
    uint32_t dwList = dwListFiles(W(m_oDir.string()).c_str(), oNames);
    bool bOnDisk = fs::exists(m_oDir / "Messung_\xc3\xa9\xc3\x9f\xe4\xb8\xad.dat");
    setlocale(LC_CTYPE, sOld.c_str());
    EXPECT_EQ(dwOpen, 0u);
    EXPECT_EQ(dwList, 0u);
    EXPECT_TRUE(bOnDisk);
    ASSERT_EQ(oNames.size(), 1u);
    EXPECT_TRUE(oNames[0] == wsName);
}

TEST(OsMemory, AlignedZeroedAndWritable)
{
    const long lPage = sysconf(_SC_PAGESIZE);
    for (uint64_t qwLen : {uint64_t(1), uint64_t(4096), uint64_t((1u << 20) + 3)})
    {
        SCOPED_TRACE(qwLen);
        auto* pb = static_cast<unsigned char*>(pvAllocMem(qwLen));
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pb) % lPage, 0u);
        const unsigned char* pbBad =
            std::find_if(pb, pb + qwLen, [](unsigned char b) { return b != 0; });
        EXPECT_EQ(pbBad, pb + qwLen) << "first non-zero byte at " << (pbBad - pb);
        memset(pb, 0xA5, qwLen);
        vFreeMem(pb, qwLen);
    }
    EXPECT_EQ(pvAllocMem(0), nullptr);
    vFreeMem(nullptr, 16);
}

// Memory given back is taken again by the next request of its length:
// committed already, yet zero-filled like a fresh mapping, and what the
// pool keeps stays within its limit and goes back to the system on a trim.
TEST(OsMemory, GivenBackMemoryIsReusedZeroedAndBounded)
{
    QVXEMemPool& roPool = QVXEMemPool::roGet();
    const uint64_t qwLimitBefore = roPool.qwGetLimit();
    roPool.vTrim(0);
    const uint64_t qwLen = 66048;  // a raw block of 64 KiB with its header: not a page multiple
    auto* pb = static_cast<unsigned char*>(pvAllocMem(qwLen));
    ASSERT_NE(pb, nullptr);
    memset(pb, 0xA5, qwLen);
    vFreeMem(pb, qwLen);
    EXPECT_GT(roPool.qwGetKeptBytes(), qwLen - 1);
    auto* pbAgain = static_cast<unsigned char*>(pvAllocMem(qwLen));
    ASSERT_EQ(pbAgain, pb);
    const long lPage = sysconf(_SC_PAGESIZE);
    const uint64_t qwPages = (qwLen + lPage - 1) / lPage * lPage;
    EXPECT_EQ(std::count(pbAgain, pbAgain + qwPages, 0), int64_t(qwPages)) << "a reused block must be all zero";
    EXPECT_EQ(roPool.qwGetKeptBytes(), 0u);

    // Within the limit: eight blocks given back, room for three.
    roPool.vSetLimit(3 * qwPages);
    std::vector<void*> vpv;
    for (int i = 0; i < 8; ++i)
        vpv.push_back(pvAllocMem(qwLen));
    for (void* pv : vpv)
        vFreeMem(pv, qwLen);
    EXPECT_EQ(roPool.qwGetKeptBytes(), 3 * qwPages);
    // One larger than the limit is never kept; another length makes room
    // by letting the oldest go.
    void* pvLarge = pvAllocMem(4 * qwPages);
    vFreeMem(pvLarge, 4 * qwPages);
    EXPECT_EQ(roPool.qwGetKeptBytes(), 3 * qwPages);
    void* pvOther = pvAllocMem(lPage);
    vFreeMem(pvOther, lPage);
    EXPECT_LE(roPool.qwGetKeptBytes(), 3 * qwPages);
    EXPECT_EQ(pvAllocMem(lPage), pvOther);
    vFreeMem(pvOther, lPage);
    roPool.vTrim(0);
    EXPECT_EQ(roPool.qwGetKeptBytes(), 0u);
    vFreeMem(pbAgain, qwLen);
    roPool.vSetLimit(qwLimitBefore);
    roPool.vTrim(0);
}

// The pool's limit follows the block caches' capacities and a cache that
// shrinks hands its kept memory back.
TEST(OsMemory, PoolLimitFollowsTheCaches)
{
    QVXEMemPool& roPool = QVXEMemPool::roGet();
    const uint64_t qwBase = roPool.qwGetLimit();
    {
        QVXECache oCache;
        oCache.dwSetup(8ull << 30, QVXECache::kElemRaw);
        EXPECT_GE(roPool.qwGetLimit(), (8ull << 30) / QVXEMemPool::kCapacityShare);
        void* pv = pvAllocMem(1 << 20);
        vFreeMem(pv, 1 << 20);
        EXPECT_GE(roPool.qwGetKeptBytes(), uint64_t(1) << 20);
        oCache.dwSetup(1ull << 30, QVXECache::kElemRaw);
        EXPECT_EQ(roPool.qwGetKeptBytes(), 0u);
    }
    EXPECT_EQ(roPool.qwGetLimit(), qwBase);
}

TEST(OsMemory, MachineMemory)
{
    const int64_t llExpect =
        static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    EXPECT_EQ(llGetTotalRAM(), llExpect);
    EXPECT_EQ(llGetMaxMemory(), 0x80000000000ll);
}

TEST_F(OsLayer, DirectAsyncRoundTrip)
{
    constexpr size_t N = QVXE_OS_ASYNC_SLOTS;
    constexpr uint64_t LEN = 64 * 1024;
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("direct.dat")).c_str(), 0x113, &h), 0u);
    EXPECT_TRUE(fcntl(static_cast<int>(h), F_GETFL) & O_DIRECT);

    std::mt19937 oRng(20240315);
    std::vector<unsigned char*> apbOut(N), apbIn(N);
    for (size_t i = 0; i < N; ++i)
    {
        apbOut[i] = static_cast<unsigned char*>(pvAllocMem(LEN));
        apbIn[i] = static_cast<unsigned char*>(pvAllocMem(LEN));
        ASSERT_TRUE(apbOut[i] && apbIn[i]);
        for (uint64_t b = 0; b < LEN; ++b)
            apbOut[i][b] = static_cast<unsigned char>(oRng());
    }

    // All writes in flight at once, collected in whatever order they end.
    std::vector<aiocb> aoReq(N);
    aiocb* apoList[N];
    for (size_t i = 0; i < N; ++i)
    {
        ASSERT_EQ(dwFileWriteAsync(h, apbOut[i], LEN, i * LEN, &aoReq[i]), 0u);
        apoList[i] = &aoReq[i];
    }
    for (size_t k = 0; k < N; ++k)
    {
        aiocb* poDone = nullptr;
        int64_t llDone = 0;
        ASSERT_EQ(dwFileWaitAnyAsync(apoList, &poDone, &llDone, 30), 0u);
        auto it = std::find(apoList, apoList + N, poDone);
        ASSERT_NE(it, apoList + N) << "reported a request that is not in flight";
        EXPECT_EQ(llDone, static_cast<int64_t>(LEN));
        *it = nullptr;
    }
    uint64_t qwSize = 0;
    EXPECT_EQ(dwFileGetSize(h, &qwSize), 0u);
    EXPECT_EQ(qwSize, N * LEN);

    // Reads in flight at once, waited for one by one from the last.
    for (size_t i = 0; i < N; ++i)
        ASSERT_EQ(dwFileReadAsync(h, apbIn[i], LEN, i * LEN, &aoReq[i]), 0u);
    for (size_t i = N; i-- > 0;)
    {
        int64_t llDone = 0;
        ASSERT_EQ(dwFileWaitAsync(h, &aoReq[i], &llDone), 0u);
        EXPECT_EQ(llDone, static_cast<int64_t>(LEN));
        auto oMis = std::mismatch(apbIn[i], apbIn[i] + LEN, apbOut[i]);
        EXPECT_EQ(oMis.first, apbIn[i] + LEN)
            << "request " << i << " first bad byte " << (oMis.first - apbIn[i]);
    }
    // Reading past the end is no error, just no data.
    int64_t llDone = 9;
    ASSERT_EQ(dwFileReadAsync(h, apbIn[0], LEN, N * LEN, &aoReq[0]), 0u);
    EXPECT_EQ(dwFileWaitAsync(h, &aoReq[0], &llDone), 0u);
    EXPECT_EQ(llDone, 0);

    for (size_t i = 0; i < N; ++i)
    {
        vFreeMem(apbOut[i], LEN);
        vFreeMem(apbIn[i], LEN);
    }
    EXPECT_EQ(dwFileClose(h), 0u);
}

TEST_F(OsLayer, FailedAsyncRequestsAreReported)
{
    char acData[4096] = {};
    uint64_t hFull = 0, hFile = 0;
    ASSERT_EQ(dwFileOpen(L"/dev/full", 0x1, &hFull), 0u);
    ASSERT_EQ(dwFileOpen(W(P("ok.dat")).c_str(), 0x13, &hFile), 0u);

    aiocb oFail{}, oGood{};
    ASSERT_EQ(dwFileWriteAsync(hFull, acData, sizeof(acData), 0, &oFail), 0u);
    ASSERT_EQ(dwFileWriteAsync(hFile, acData, sizeof(acData), 0, &oGood), 0u);
    ASSERT_TRUE(bSettled(oFail) && bSettled(oGood));

    aiocb* apoList[QVXE_OS_ASYNC_SLOTS] = {&oFail, nullptr, nullptr, &oGood};
    aiocb* poDone = nullptr;
    int64_t llDone = 0;
    EXPECT_EQ(dwFileWaitAnyAsync(apoList, &poDone, &llDone, 0), QVXE_ERR_DISK_FULL);
    EXPECT_EQ(poDone, &oFail);
    EXPECT_EQ(llDone, -1);
    apoList[0] = nullptr;
    EXPECT_EQ(dwFileWaitAnyAsync(apoList, &poDone, &llDone, 0), 0u);
    EXPECT_EQ(poDone, &oGood);
    EXPECT_EQ(llDone, 4096);

    ASSERT_EQ(dwFileWriteAsync(hFull, acData, sizeof(acData), 0, &oFail), 0u);
    EXPECT_EQ(dwFileWaitAsync(hFull, &oFail, &llDone), QVXE_ERR_DISK_FULL);
    EXPECT_EQ(llDone, -1);
    dwFileClose(hFull);
    dwFileClose(hFile);
}

TEST(OsAsync, WaitAnyTimesOutAndNeedsEntries)
{
    aiocb* apoEmpty[QVXE_OS_ASYNC_SLOTS] = {};
    aiocb oSentinel{};
    aiocb* poDone = &oSentinel;
    EXPECT_EQ(dwFileWaitAnyAsync(apoEmpty, &poDone, nullptr, 0), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(poDone, nullptr);

    // A read from an empty pipe stays in flight until data arrives.
    int aFds[2];
    ASSERT_EQ(pipe(aFds), 0);
    char acBuf[8] = {};
    aiocb oReq{};
    ASSERT_EQ(dwFileReadAsync(static_cast<uint64_t>(aFds[0]), acBuf, 3, 0, &oReq), 0u);
    aiocb* apoList[QVXE_OS_ASYNC_SLOTS] = {nullptr, nullptr, &oReq};
    EXPECT_EQ(dwFileWaitAnyAsync(apoList, &poDone, nullptr, 1), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(poDone, nullptr);
    ASSERT_EQ(write(aFds[1], "abc", 3), 3);
    int64_t llDone = 0;
    EXPECT_EQ(dwFileWaitAnyAsync(apoList, &poDone, &llDone, 0), 0u);
    EXPECT_EQ(poDone, &oReq);
    EXPECT_EQ(llDone, 3);
    EXPECT_EQ(std::string(acBuf, 3), "abc");
    close(aFds[0]);
    close(aFds[1]);
}

// ---- queued writes and reserved space ----

// Sixteen direct-I/O writes through a queue of depth 8: every completion
// comes back once with its own tag and byte count, whatever the order, and
// every byte lands at its offset. A queue never takes more than its depth.
TEST_F(OsLayer, WriteQueueCompletesEveryWriteByItsTag)
{
    constexpr uint32_t DEPTH = 8, N = 16;
    constexpr uint64_t LEN = 256 * 1024;
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("queued.dat")).c_str(), 0x113, &h), 0u);
    auto* pbOut = static_cast<unsigned char*>(pvAllocMem(N * LEN));
    ASSERT_NE(pbOut, nullptr);
    std::mt19937 oRng(20261217);
    for (uint64_t b = 0; b < N * LEN; ++b)
        pbOut[b] = static_cast<unsigned char>(oRng());

    QVXEWriteQueue* poQueue = nullptr;
    ASSERT_EQ(dwWriteQueueOpen(DEPTH, &poQueue), 0u);
    std::vector<int> anSeen(N, 0);
    uint32_t dwNext = 0;
    // Written from the last block backwards, so that the file grows only
    // with the first write.
    auto vSubmit = [&]() {
        const uint32_t i = N - 1 - dwNext++;
        ASSERT_EQ(dwWriteQueueSubmit(poQueue, h, pbOut + i * LEN, LEN, i * LEN, 100 + i), 0u);
    };
    for (uint32_t k = 0; k < DEPTH; ++k)
        vSubmit();
    EXPECT_EQ(dwWriteQueueOutstanding(poQueue), DEPTH);
    EXPECT_EQ(dwWriteQueueSubmit(poQueue, h, pbOut, LEN, 0, 1), QVXE_ERR_FILE_GENERAL) << "past its depth";
    for (uint32_t k = 0; k < N; ++k)
    {
        uint64_t qwTag = 0;
        int64_t llDone = 0;
        ASSERT_EQ(dwWriteQueueWait(poQueue, &qwTag, &llDone), 0u);
        ASSERT_TRUE(qwTag >= 100 && qwTag < 100 + N) << qwTag;
        EXPECT_EQ(++anSeen[qwTag - 100], 1) << "tag " << qwTag << " came back twice";
        EXPECT_EQ(llDone, static_cast<int64_t>(LEN));
        if (dwNext < N)
            vSubmit();
    }
    EXPECT_EQ(dwWriteQueueOutstanding(poQueue), 0u);
    uint64_t qwTag = 7;
    EXPECT_EQ(dwWriteQueueWait(poQueue, &qwTag, nullptr), QVXE_ERR_FILE_GENERAL) << "nothing outstanding";
    EXPECT_EQ(qwTag, 7u);
    vWriteQueueClose(poQueue);
    EXPECT_EQ(dwFileClose(h), 0u);

    std::ifstream oIn(P("queued.dat"), std::ios::binary);
    std::vector<char> oBack((std::istreambuf_iterator<char>(oIn)), std::istreambuf_iterator<char>());
    ASSERT_EQ(oBack.size(), N * LEN);
    EXPECT_TRUE(std::equal(oBack.begin(), oBack.end(), reinterpret_cast<const char*>(pbOut)));
    vFreeMem(pbOut, N * LEN);
}

// Writes still in flight when their file's handle closes (its number
// taken at once by another file) and when the queue closes: every byte
// lands at its place in its own file and nothing in the other; once the
// queue is closed its memory may be reused.
TEST_F(OsLayer, WriteQueueCloseFinishesWritesOfAClosedHandle)
{
    constexpr uint32_t N = 8;
    constexpr uint64_t LEN = 256 * 1024;
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("inflight.dat")).c_str(), 0x113, &h), 0u);
    auto* pbOut = static_cast<unsigned char*>(pvAllocMem(N * LEN));
    ASSERT_NE(pbOut, nullptr);
    std::mt19937 oRng(20261230);
    for (uint64_t b = 0; b < N * LEN; ++b)
        pbOut[b] = static_cast<unsigned char>(oRng());
    const std::vector<char> oExpected(reinterpret_cast<const char*>(pbOut),
                                      reinterpret_cast<const char*>(pbOut) + N * LEN);
    QVXEWriteQueue* poQueue = nullptr;
    ASSERT_EQ(dwWriteQueueOpen(N, &poQueue), 0u);
    for (uint32_t i = 0; i < N; ++i)
        ASSERT_EQ(dwWriteQueueSubmit(poQueue, h, pbOut + i * LEN, LEN, i * LEN, i), 0u);
    EXPECT_EQ(dwFileClose(h), 0u);
    uint64_t hOther = 0;
    ASSERT_EQ(dwFileOpen(W(P("other.dat")).c_str(), 0x13, &hOther), 0u);
    vWriteQueueClose(poQueue);
    std::memset(pbOut, 0, N * LEN);
    EXPECT_EQ(dwFileClose(hOther), 0u);

    std::ifstream oIn(P("inflight.dat"), std::ios::binary);
    std::vector<char> oBack((std::istreambuf_iterator<char>(oIn)), std::istreambuf_iterator<char>());
    ASSERT_EQ(oBack.size(), N * LEN);
    EXPECT_TRUE(oBack == oExpected);
    EXPECT_EQ(std::filesystem::file_size(P("other.dat")), 0u);
    vFreeMem(pbOut, N * LEN);
}

// A failed transfer comes back with its tag and its kind (a full device:
// 0x30012), the writes beside it are unharmed; bad arguments are refused
// at submission.
TEST_F(OsLayer, WriteQueueReportsFailuresWithTheirTag)
{
    char acData[4096] = {};
    uint64_t hFull = 0, hFile = 0;
    ASSERT_EQ(dwFileOpen(L"/dev/full", 0x1, &hFull), 0u);
    ASSERT_EQ(dwFileOpen(W(P("ok.dat")).c_str(), 0x13, &hFile), 0u);
    QVXEWriteQueue* poQueue = nullptr;
    ASSERT_EQ(dwWriteQueueOpen(4, &poQueue), 0u);
    EXPECT_EQ(dwWriteQueueSubmit(poQueue, 0, acData, sizeof(acData), 0, 1), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(dwWriteQueueSubmit(poQueue, hFile, nullptr, sizeof(acData), 0, 1), QVXE_ERR_FILE_GENERAL);
    ASSERT_EQ(dwWriteQueueSubmit(poQueue, hFull, acData, sizeof(acData), 0, 11), 0u);
    ASSERT_EQ(dwWriteQueueSubmit(poQueue, hFile, acData, sizeof(acData), 0, 22), 0u);
    std::map<uint64_t, std::pair<uint32_t, int64_t>> oDone;
    for (int k = 0; k < 2; ++k)
    {
        uint64_t qwTag = 0;
        int64_t llDone = 0;
        const uint32_t dwErr = dwWriteQueueWait(poQueue, &qwTag, &llDone);
        oDone[qwTag] = {dwErr, llDone};
    }
    ASSERT_EQ(oDone.size(), 2u);
    EXPECT_EQ(oDone[11].first, QVXE_ERR_DISK_FULL);
    EXPECT_EQ(oDone[11].second, -1);
    EXPECT_EQ(oDone[22].first, 0u);
    EXPECT_EQ(oDone[22].second, 4096);
    vWriteQueueClose(poQueue);
    dwFileClose(hFull);
    dwFileClose(hFile);
    EXPECT_EQ(dwWriteQueueOpen(0, &poQueue), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(dwWriteQueueOpen(65, &poQueue), QVXE_ERR_FILE_GENERAL);
}

// A reservation grows the file and a truncation cuts it back to its data.
// Past the process's file size limit the reservation stops at the limit
// instead of raising the limit's signal, which would end the program (a
// child with the signal's default action shows it).
TEST_F(OsLayer, ReservedSpaceGrowsTheFileUpToTheLimit)
{
    uint64_t h = 0;
    ASSERT_EQ(dwFileOpen(W(P("reserved.dat")).c_str(), 0x13, &h), 0u);
    ASSERT_EQ(dwFileWrite(h, "abcd", 4, nullptr), 0u);
    ASSERT_EQ(dwFileReserve(h, 4, (1u << 20) - 4), 0u);
    uint64_t qwSize = 0;
    ASSERT_EQ(dwFileGetSize(h, &qwSize), 0u);
    EXPECT_EQ(qwSize, 1u << 20);
    ASSERT_EQ(dwFileTruncate(h, 4), 0u);
    ASSERT_EQ(dwFileGetSize(h, &qwSize), 0u);
    EXPECT_EQ(qwSize, 4u);
    EXPECT_EQ(dwFileReserve(0, 0, 4096), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(dwFileTruncate(0, 0), QVXE_ERR_INVALID_FILE_HANDLE);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_DFL);
            rlimit oLimit{};
            getrlimit(RLIMIT_FSIZE, &oLimit);
            oLimit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &oLimit);
            const uint32_t dwErr = dwFileReserve(h, 0, 1u << 20);
            uint64_t qwHere = 0;
            dwFileGetSize(h, &qwHere);
            const uint32_t dwPast = dwFileReserve(h, 64 * 1024, 4096);
            _exit(dwErr == 0 && qwHere == 64 * 1024 && dwPast == QVXE_ERR_END_OF_FILE ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    dwFileClose(h);
}
