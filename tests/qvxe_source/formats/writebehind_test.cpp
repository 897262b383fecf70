// SPDX-License-Identifier: GPL-3.0-or-later
// The write-behind: buffers handed over reach the file whole and in order,
// also when they grow between hand-overs, and a failed write is reported by
// every later call while nothing handed over after it is written.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "qvxe_errortext.h"
#include "qvxe_os.h"
#include "qvxe_writebehind.h"
#include "qvx_testpaths.h"

namespace {

std::string strPath(const char* pszName)
{
    return std::string(QVX_TEST_TMPDIR) + "/writebehind_" + pszName;
}

uint64_t qwCreate(const std::string& rsPath)
{
    std::remove(rsPath.c_str());
    const std::wstring ws(rsPath.begin(), rsPath.end());
    uint64_t qwHandle = 0;
    EXPECT_EQ(dwFileOpen(ws.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &qwHandle), 0u);
    return qwHandle;
}

std::string strContents(const std::string& rsPath)
{
    std::ifstream oIn(rsPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

// The n-th piece of the expected text: its number and a run of one letter,
// of a length that differs from piece to piece.
std::string strPiece(int n)
{
    return std::to_string(n) + ":" + std::string(1 + (n * 7919) % 3000, static_cast<char>('a' + n % 26)) + "\n";
}

TEST(WriteBehind, HandedOverBuffersArriveWholeAndInOrder)
{
    const std::string sPath = strPath("order.txt");
    const uint64_t qwHandle = qwCreate(sPath);
    ASSERT_NE(qwHandle, 0u);
    std::string sExpected;
    {
        QVXEWriteBehind oWriter;
        for (int n = 0; n < 400; ++n) {
            const std::string s = strPiece(n);
            // Growing buffers (every 100 pieces) must not lose what waits.
            oWriter.vReserve(s.size() + size_t(n / 100) * 4096);
            std::copy(s.begin(), s.end(), oWriter.pcFill());
            ASSERT_EQ(oWriter.dwHandOver(qwHandle, s.size()), 0u) << "piece " << n;
            sExpected += s;
        }
        EXPECT_EQ(oWriter.dwDrain(), 0u);
    }
    dwFileClose(qwHandle);
    const std::string sGot = strContents(sPath);
    ASSERT_EQ(sGot.size(), sExpected.size());
    EXPECT_TRUE(sGot == sExpected) << "first difference at byte "
                                   << std::mismatch(sGot.begin(), sGot.end(), sExpected.begin()).first - sGot.begin();
    std::remove(sPath.c_str());
}

// A file size limit of this process (SIGXFSZ ignored, so the write fails
// with EFBIG) makes a write fail part way.
class WriteBehindLimit : public ::testing::Test {
protected:
    static constexpr rlim_t kLimit = 64 * 1024;
    void SetUp() override
    {
        getrlimit(RLIMIT_FSIZE, &m_oOld);
        m_pfnOld = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit oNew = m_oOld;
        oNew.rlim_cur = kLimit;
        m_bSet = setrlimit(RLIMIT_FSIZE, &oNew) == 0;
    }
    void TearDown() override
    {
        setrlimit(RLIMIT_FSIZE, &m_oOld);
        std::signal(SIGXFSZ, m_pfnOld);
    }
    struct rlimit m_oOld {};
    void (*m_pfnOld)(int) = nullptr;
    bool m_bSet = false;
};

TEST_F(WriteBehindLimit, AFailedWriteIsStickyAndStopsTheWriting)
{
    if (!m_bSet)
        GTEST_SKIP() << "cannot set a file size limit";
    const std::string sPath = strPath("limit.txt");
    const uint64_t qwHandle = qwCreate(sPath);
    ASSERT_NE(qwHandle, 0u);
    constexpr size_t kPiece = 40 * 1024;
    QVXEWriteBehind oWriter;
    oWriter.vReserve(kPiece);
    uint32_t dwFirst = 0;
    int nFailedAt = -1;
    for (int n = 0; n < 8 && !dwFirst; ++n) {
        std::fill(oWriter.pcFill(), oWriter.pcFill() + kPiece, static_cast<char>('A' + n));
        dwFirst = oWriter.dwHandOver(qwHandle, kPiece);
        nFailedAt = n;
    }
    // The second piece crosses the limit; at the latest the fourth hand-over
    // (waiting for the third's buffer) has seen it fail.
    EXPECT_NE(dwFirst, 0u);
    EXPECT_LE(nFailedAt, 3);
    EXPECT_EQ(oWriter.dwDrain(), dwFirst);
    EXPECT_EQ(oWriter.dwHandOver(qwHandle, kPiece), dwFirst);
    dwFileClose(qwHandle);
    // The first piece whole, the second up to the limit, nothing after.
    const std::string sGot = strContents(sPath);
    ASSERT_EQ(sGot.size(), size_t(kLimit));
    EXPECT_EQ(sGot.find_first_not_of('A'), kPiece);
    EXPECT_EQ(sGot.find_first_not_of('B', kPiece), std::string::npos);
    std::remove(sPath.c_str());
}

}  // namespace
