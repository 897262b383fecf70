// SPDX-License-Identifier: GPL-3.0-or-later
// Channel comments of native stream files as the display keeps them: added,
// deleted, moved (delete and add) and written twice at one place, each step
// checked by a fresh open of the file; two handles on one file that both
// comment it keep each other's comments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvxstream_fixture.h"

namespace {

using qvxstream::Card;
using qvxstream::Pushed;

class StreamCommentTest : public qvxstream::StreamFileTest {
protected:
    QVXE_FILE_HANDLE hRead(const std::string& s)
    {
        const std::wstring ws(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = ws.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &h), 0u) << s;
        return h;
    }
    // A finished recording of one card with two analog channels; with
    // bKeepOpen the handle that wrote it, still open, else null.
    QVXE_FILE_HANDLE hMake(const std::string& s, bool bKeepOpen = false)
    {
        QVXE_FILE_HANDLE h = hCreate(s);
        EXPECT_NE(h, nullptr);
        const std::vector<Card> oCards = {{2, 0}};
        Pushed oPushed;
        EXPECT_EQ(dwPrepare(h, oCards, 4096, 4096 * 4), 0u);
        EXPECT_EQ(dwRecord(h, oCards, 4096, 4, oPushed, false), 0u);
        if (bKeepOpen)
            return h;
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        return nullptr;
    }
    uint32_t dwWrite(QVXE_FILE_HANDLE h, uint64_t q, const wchar_t* pws, uint32_t c = 0)
    {
        const ST_QVXE_BLOCKREQUEST o = qvxdata::oRequest(q, {c});
        return QVXFile_dwWriteChannelComment(m_hEngine, h, &o, pws);
    }
    uint32_t dwDelete(QVXE_FILE_HANDLE h, uint64_t q, uint32_t c = 0)
    {
        const ST_QVXE_BLOCKREQUEST o = qvxdata::oRequest(q, {c});
        return QVXFile_dwDeleteChannelComment(m_hEngine, h, &o);
    }
    std::wstring ws(QVXE_FILE_HANDLE h, uint32_t c = 0) { return qvxdata::wsCommentsOneByOne(m_hEngine, h, c); }
    // The comments of channel c as a fresh open of the file reads them,
    // and whether its header's end is the file's end.
    std::wstring wsFresh(const std::string& s, uint32_t c = 0)
    {
        QVXE_FILE_HANDLE h = hRead(s);
        if (!h)
            return L"not readable";
        std::wstring w = ws(h, c);
        ST_QVXE_FILEINFO oInfo;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
        struct stat oStat;
        EXPECT_EQ(stat(s.c_str(), &oStat), 0);
        EXPECT_EQ(uint64_t{oInfo.DataSize}, uint64_t(oStat.st_size)) << s;
        EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        return w;
    }
};

// Each step on a handle of a file opened for reading, closed and checked by
// a fresh open: what the display sends for an add, an edit in place, a
// move and a delete. The other channel's comment is never touched.
TEST_F(StreamCommentTest, EveryChangeReachesAFreshOpen)
{
    const std::string s = sPath("steps.qvxdat");
    hMake(s);
    QVXE_FILE_HANDLE h = hRead(s);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwWrite(h, 900, L"other", 1), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    struct Step {
        const char* pszWhat;
        int64_t llDelete;  // -1: none
        int64_t llWrite;   // -1: none
        const wchar_t* pwsText;
        uint32_t dwDeleteResult;
        const wchar_t* pwsAfter;  // channel 0, fresh open
    };
    const Step aoSteps[] = {
        {"add", -1, 100, L"added", 0, L"100:added "},
        {"second", -1, 300, L"later", 0, L"100:added 300:later "},
        // The stream form adds a second entry at a place written again; the
        // newer text is the last one read.
        {"edit in place", -1, 100, L"edited", 0, L"100:added 300:later 100:edited "},
        {"move", 100, 200, L"moved", 0, L"300:later 200:moved "},
        {"merge into another", 300, 200, L"moved\n\nlater", 0, L"200:moved 200:moved\n\nlater "},
        {"delete", 200, -1, nullptr, 0, L""},
        {"delete of nothing", 200, -1, nullptr, QVXE_ERR_BLOCK_NOT_FOUND, L""},
        {"add after deletes", -1, 50, L"again", 0, L"50:again "},
    };
    for (const Step& ro : aoSteps) {
        h = hRead(s);
        ASSERT_NE(h, nullptr) << ro.pszWhat;
        if (ro.llDelete >= 0) {
            EXPECT_EQ(dwDelete(h, static_cast<uint64_t>(ro.llDelete)), ro.dwDeleteResult) << ro.pszWhat;
        }
        if (ro.llWrite >= 0) {
            EXPECT_EQ(dwWrite(h, static_cast<uint64_t>(ro.llWrite), ro.pwsText), 0u) << ro.pszWhat;
        }
        EXPECT_EQ(ws(h), ro.pwsAfter) << ro.pszWhat << ": the open handle";
        ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
        EXPECT_EQ(wsFresh(s), ro.pwsAfter) << ro.pszWhat;
        EXPECT_EQ(wsFresh(s, 1), L"900:other ") << ro.pszWhat;
    }
}

// A comment deleted from the file while it is still the one written (a
// recording just finished) is not in it once closed.
TEST_F(StreamCommentTest, DeletedFromTheWrittenFile)
{
    const std::string s = sPath("written.qvxdat");
    QVXE_FILE_HANDLE h = hMake(s, true);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(dwWrite(h, 10, L"keep"), 0u);
    ASSERT_EQ(dwWrite(h, 20, L"drop"), 0u);
    EXPECT_EQ(dwDelete(h, 20), 0u);
    EXPECT_EQ(dwDelete(h, 20, 1), QVXE_ERR_BLOCK_NOT_FOUND) << "another channel has none there";
    EXPECT_EQ(ws(h), L"10:keep ");
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    EXPECT_EQ(wsFresh(s), L"10:keep ");
}

// Two handles on one file (the program's display and a second open, or
// another program): each appends behind what the other wrote and lists
// the other's comments in its tables, so none is lost; a delete through
// one removes a comment the other wrote.
TEST_F(StreamCommentTest, TwoHandlesKeepEachOthersComments)
{
    const std::string s = sPath("shared.qvxdat");
    hMake(s);
    QVXE_FILE_HANDLE h1 = hRead(s);
    QVXE_FILE_HANDLE h2 = hRead(s);
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(dwWrite(h1, 500, L"one"), 0u);
    EXPECT_EQ(dwWrite(h2, 600, L"two"), 0u);
    EXPECT_EQ(dwWrite(h1, 700, L"three", 1), 0u);
    EXPECT_EQ(wsFresh(s), L"500:one 600:two ");
    EXPECT_EQ(dwDelete(h2, 500), 0u);
    EXPECT_EQ(dwWrite(h1, 800, L"four"), 0u);
    EXPECT_EQ(ws(h1), L"600:two 800:four ");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h2), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h1), 0u);
    EXPECT_EQ(wsFresh(s), L"600:two 800:four ");
    EXPECT_EQ(wsFresh(s, 1), L"700:three ");
}

}  // namespace
