// SPDX-License-Identifier: GPL-3.0-or-later
// Engine debug log: line format, elapsed time, repeat counting, cutting,
// the first-write deletion and concurrent writers. The clock is injected so
// that every time stamp is known exactly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qvxe_log.h"
#include "qvx_testpaths.h"

namespace {

std::atomic<int64_t> g_llFakeNowNs{0};

int64_t llFakeNow()
{
    return g_llFakeNowNs.load();
}

constexpr int64_t kSecondNs = 1000000000;

std::string sReadFile(const std::string& sPath)
{
    std::ifstream oFile(sPath, std::ios::binary);
    std::stringstream oText;
    oText << oFile.rdbuf();
    return oText.str();
}

bool bExists(const std::string& sPath)
{
    struct stat st;
    return stat(sPath.c_str(), &st) == 0;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_sDir = std::string(QVX_TEST_TMPDIR) + "/log_test_" + poInfo->name();
        mkdir(m_sDir.c_str(), 0755);
        m_sPath = m_sDir + "/qvxe_debug.txt";
        std::remove(m_sPath.c_str());
        vResetLogForTest();
        g_llFakeNowNs = 5 * kSecondNs;  // any start point: times are relative
        vSetLogClockForTest(llFakeNow);
        vSetLogPath(m_sPath.c_str());
    }
    void TearDown() override
    {
        vSetLogPath(nullptr);
        vSetLogClockForTest(nullptr);
    }

    std::string m_sDir;
    std::string m_sPath;
};

TEST_F(LogTest, TimeStampIsElapsedSecondsAndMilliseconds)
{
    struct Case {
        int64_t llOffsetNs;
        const char* pszPrefix;
    };
    const Case aCases[] = {
        {0, "00000.000 ms: "},
        {12900000, "00000.012 ms: "},  // 12.9 ms: whole milliseconds only
        {83 * kSecondNs + 500000000, "00083.500 ms: "},
        {123456 * kSecondNs + 789000000, "123456.789 ms: "},
    };
    const int64_t llStart = g_llFakeNowNs.load();
    std::string sExpected;
    for (const Case& o : aCases) {
        g_llFakeNowNs = llStart + o.llOffsetNs;
        vLogMessage(0, "line\n");
        sExpected += std::string(o.pszPrefix) + "line\n";
    }
    EXPECT_EQ(sReadFile(m_sPath), sExpected);
}

TEST_F(LogTest, RepeatedKeysAreCountedIntoOneLine)
{
    vLogMessage(7, "poll\n");
    vLogMessage(7, "poll\n");
    vLogMessage(7, "poll\n");
    vLogMessage(0, "other\n");
    vLogMessage(0, "other\n");  // key 0 never counts as a repeat
    vLogMessage(9, "a\n");
    vLogMessage(9, "a\n");
    vLogMessage(8, "b\n");  // a different key ends the run
    EXPECT_EQ(sReadFile(m_sPath),
              "00000.000 ms: poll\n"
              "              ... repeated 2 times\n"
              "00000.000 ms: other\n"
              "00000.000 ms: other\n"
              "00000.000 ms: a\n"
              "              ... repeated 1 times\n"
              "00000.000 ms: b\n");
}

TEST_F(LogTest, LongMessageIsCutTo254Characters)
{
    std::string sLong(300, 'x');
    vLogMessage(0, "%s", sLong.c_str());
    EXPECT_EQ(sReadFile(m_sPath), "00000.000 ms: " + std::string(254, 'x'));
}

TEST_F(LogTest, FirstWriteOfProcessStartsOldLogAnewThenAppends)
{
    {
        std::ofstream oOld(m_sPath);
        oOld << "old run\n";
    }
    vLogMessage(0, "first\n");
    vLogMessage(0, "second\n");
    EXPECT_EQ(sReadFile(m_sPath), "00000.000 ms: first\n00000.000 ms: second\n");

    // A new path later in the process is appended to, never deleted.
    std::string sOther = m_sDir + "/other.txt";
    {
        std::ofstream oOld(sOther);
        oOld << "kept\n";
    }
    vSetLogPath(sOther.c_str());
    vLogMessage(0, "third\n");
    EXPECT_EQ(sReadFile(sOther), "kept\n00000.000 ms: third\n");
}

// What the log path names is written to as it is or left alone, never
// removed or replaced by a regular file; a pipe nobody reads and a folder
// get nothing, and the writer does not wait for them. A link stays a link,
// and the file it points at is written through it without being started
// anew: the log owns only a regular file at its own path.
TEST_F(LogTest, PathNamingAPipeFolderOrLinkIsNeverReplaced)
{
    enum class Kind { Pipe, Folder, Link };
    struct Row {
        const char* pszName;
        Kind eKind;
    };
    const std::string sLinked = m_sDir + "/linked.txt";
    for (const Row& oRow : {Row{"pipe", Kind::Pipe}, Row{"folder", Kind::Folder}, Row{"link", Kind::Link}}) {
        SCOPED_TRACE(oRow.pszName);
        const std::string sPath = m_sDir + "/" + oRow.pszName;
        rmdir(sPath.c_str());
        std::remove(sPath.c_str());
        switch (oRow.eKind) {
        case Kind::Pipe: ASSERT_EQ(mkfifo(sPath.c_str(), 0644), 0); break;
        case Kind::Folder: ASSERT_EQ(mkdir(sPath.c_str(), 0755), 0); break;
        case Kind::Link:
            {
                std::ofstream oTarget(sLinked, std::ios::trunc);
                oTarget << "kept\n";
            }
            ASSERT_EQ(symlink(sLinked.c_str(), sPath.c_str()), 0);
            break;
        }
        vResetLogForTest();
        vSetLogPath(sPath.c_str());
        // The writes never wait for a reader of a pipe: one still waiting
        // after the bound is let go by a reader, so the test goes on.
        std::future<void> oWrites = std::async(std::launch::async, [] {
            vLogMessage(0, "first\n");
            vLogMessage(0, "second\n");
        });
        if (oWrites.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the log's write waits for a reader";
            const int lReader = open(sPath.c_str(), O_RDONLY | O_NONBLOCK);
            oWrites.wait();
            if (lReader >= 0)
                close(lReader);
        }
        struct stat st;
        ASSERT_EQ(lstat(sPath.c_str(), &st), 0);
        switch (oRow.eKind) {
        case Kind::Pipe: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
        case Kind::Folder:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(rmdir(sPath.c_str()), 0) << "the folder is no longer empty";
            break;
        case Kind::Link:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(sReadFile(sLinked), "kept\n00000.000 ms: first\n00000.000 ms: second\n")
                << "the file behind the link was started anew";
            break;
        }
    }
}

// A pipe with a reader gets the lines as written.
TEST_F(LogTest, PipeWithAReaderGetsTheLines)
{
    const std::string sPath = m_sDir + "/read_pipe";
    std::remove(sPath.c_str());
    ASSERT_EQ(mkfifo(sPath.c_str(), 0644), 0);
    const int lReader = open(sPath.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lReader, 0);
    vResetLogForTest();
    vSetLogPath(sPath.c_str());
    vLogMessage(0, "first\n");
    vLogMessage(0, "second\n");
    char acRead[128] = {};
    const ssize_t llRead = read(lReader, acRead, sizeof(acRead) - 1);
    close(lReader);
    EXPECT_EQ(std::string(acRead, llRead > 0 ? size_t(llRead) : 0), "00000.000 ms: first\n00000.000 ms: second\n");
    struct stat st;
    ASSERT_EQ(lstat(sPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(LogTest, NothingIsWrittenWithoutPath)
{
    vSetLogPath(nullptr);
    vLogMessage(0, "lost\n");
    EXPECT_FALSE(bExists(m_sPath));

    // The path given later gets only what comes after it.
    vSetLogPath(m_sPath.c_str());
    vLogMessage(0, "kept\n");
    EXPECT_EQ(sReadFile(m_sPath), "00000.000 ms: kept\n");
}

TEST_F(LogTest, ConcurrentWritersLoseNothing)
{
    // All threads start on a fresh log at once, so they race for the
    // first-write deletion; each repeats its own key in runs of three, so
    // the repeat state is shared too. Every message must be accounted for,
    // either as a line or in a repeat count.
    constexpr int kThreads = 8;
    constexpr int kMessages = 300;
    std::atomic<int> nReady{0};
    std::vector<std::thread> voThreads;
    for (int t = 0; t < kThreads; ++t)
        voThreads.emplace_back([t, &nReady] {
            nReady++;
            while (nReady.load() < kThreads) {
            }
            for (int m = 0; m < kMessages; ++m)
                vLogMessage(static_cast<uint64_t>(t + 1), "thread %d message %d\n", t, m / 3);
        });
    for (auto& o : voThreads)
        o.join();
    vLogMessage(0, "end\n");  // flushes a pending repeat count

    std::istringstream oText(sReadFile(m_sPath));
    const std::regex oLine(R"(^\d{5}\.\d{3} ms: thread (\d+) message (\d+)$)");
    const std::regex oRepeat(R"(^ {14}\.\.\. repeated (\d+) times$)");
    std::string sLine;
    long lAccounted = 0;
    int nLine = 0;
    while (std::getline(oText, sLine)) {
        std::smatch oMatch;
        if (std::regex_match(sLine, oMatch, oRepeat))
            lAccounted += std::stol(oMatch[1]);
        else if (std::regex_match(sLine, oMatch, oLine))
            ++lAccounted;
        else
            ASSERT_EQ(sLine, "00000.000 ms: end") << "line " << nLine;
        ++nLine;
    }
    EXPECT_EQ(lAccounted, static_cast<long>(kThreads) * kMessages);
}

}  // namespace
