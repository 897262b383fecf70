// SPDX-License-Identifier: GPL-3.0-or-later
// Which files belong to a data file set, and what a set that replaces
// another leaves behind when it completes or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "qvxe_os.h"
#include "qvxe_replacejournal.h"
#include "qvx_testpaths.h"

namespace {

namespace fs = std::filesystem;

struct NameRow {
    const wchar_t* pwszName;
    bool bMember;
};

// The set of "rec.wav" (WAVE, header suffix "_wavheader.txt").
TEST(ReplaceJournalTest, SetNamesOfAWaveSet)
{
    const NameRow aoRows[] = {
        {L"rec.wav", true},
        {L"rec_wavheader.txt", true},
        {L"rec_TS.wav", true},
        {L"rec_SlowABA.wav", true},
        {L"rec_sn12345.wav", true},
        {L"rec_sn12345_wavheader.txt", true},
        {L"rec_card2_SlowABA.wav", true},
        {L"rec_00001.wav", true},
        {L"rec_00001_wavheader.txt", true},
        // A pure binary set of the same base name (a conversion's input).
        {L"rec.bin", false},
        {L"rec_binheader.txt", false},
        {L"rec_TS.bin", false},
        {L"rec_00001.bin", false},
        // The user's own files.
        {L"rec_notes.wav", false},
        {L"rec_1.wav", false},
        {L"rec_000012.wav", false},
        {L"record.wav", false},
        {L".rec.wav.qvxe-kept", false},
    };
    for (const NameRow& ro : aoRows)
        EXPECT_EQ(QVXEReplaceJournal::bIsSetName(ro.pwszName, L"rec.wav", L"_wavheader.txt"), ro.bMember)
            << fs::path(ro.pwszName).string();
}

class ReplaceJournalFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test: the tests run side by side.
        m_oDir = fs::path(QVX_TEST_TMPDIR) / "replacejournal" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_oDir);
        fs::create_directories(m_oDir);
    }
    void vWrite(const char* pszName, const std::string& s) const { std::ofstream(m_oDir / pszName) << s; }
    // A file the writer makes, through the engine's own open as every
    // format does: only such a file is the engine's to remove again.
    void vMake(const char* pszName, const std::string& s) const
    {
        uint64_t qwHandle = 0;
        ASSERT_EQ(dwFileOpen((m_oDir / pszName).wstring().c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &qwHandle),
                  0u);
        int64_t llDone = 0;
        EXPECT_EQ(dwFileWrite(qwHandle, s.data(), s.size(), &llDone), 0u);
        dwFileClose(qwHandle);
    }
    std::map<std::string, std::string> oFiles() const
    {
        std::map<std::string, std::string> o;
        for (const fs::directory_entry& roEntry : fs::directory_iterator(m_oDir)) {
            std::ifstream oIn(roEntry.path());
            o[roEntry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
        }
        return o;
    }
    std::wstring wsMain() const { return (m_oDir / "rec.bin").wstring(); }

    fs::path m_oDir;
};

// An older set of a data file, its header and a timestamp file, beside a
// file of the user's; the new set writes a data file, a header and a card
// file but no timestamps.
TEST_F(ReplaceJournalFiles, CommitKeepsWhatTheNewSetDidNotWrite)
{
    vWrite("rec.bin", "old data");
    vWrite("rec_binheader.txt", "old header");
    vWrite("rec_TS.bin", "old stamps");
    vWrite("rec_notes.bin", "the user's");
    QVXEReplaceJournal oJournal;
    oJournal.vBegin(wsMain(), L"_binheader.txt", true, true);
    EXPECT_FALSE(fs::exists(m_oDir / "rec.bin")) << "the older data file was not kept aside";
    vWrite("rec.bin", "new data");
    vWrite("rec_binheader.txt", "new header");
    vWrite("rec_sn7.bin", "new card");
    oJournal.vCommit();
    const std::map<std::string, std::string> oExpected = {{"rec.bin", "new data"},
                                                          {"rec_binheader.txt", "new header"},
                                                          {"rec_sn7.bin", "new card"},
                                                          {"rec_TS.bin", "old stamps"},
                                                          {"rec_notes.bin", "the user's"}};
    EXPECT_EQ(oFiles(), oExpected);
}

TEST_F(ReplaceJournalFiles, DiscardPutsTheOlderSetBack)
{
    vWrite("rec.bin", "old data");
    vWrite("rec_binheader.txt", "old header");
    vWrite("rec_notes.bin", "the user's");
    const std::map<std::string, std::string> oBefore = oFiles();
    QVXEReplaceJournal oJournal;
    oJournal.vBegin(wsMain(), L"_binheader.txt", true, true);
    vMake("rec.bin", "new data, cut short");
    vMake("rec_TS.bin", "new stamps");
    vMake("rec_00001.bin", "new part");
    // A set name that appeared meanwhile but that the engine did not make
    // is not its to remove.
    vWrite("rec_00002.bin", "someone else's");
    oJournal.vDiscard();
    std::map<std::string, std::string> oExpected = oBefore;
    oExpected["rec_00002.bin"] = "someone else's";
    EXPECT_EQ(oFiles(), oExpected);
}

// A reader keeps its files where they are; what a failed open wrote
// beside them goes again.
TEST_F(ReplaceJournalFiles, ReaderDiscardRemovesOnlyNewSideFiles)
{
    vWrite("rec.bin", "data");
    QVXEReplaceJournal oJournal;
    oJournal.vBegin(wsMain(), L"_binheader.txt", false, false);
    EXPECT_TRUE(fs::exists(m_oDir / "rec.bin"));
    vMake("rec_binheader.txt", "written by the failed open");
    oJournal.vDiscard();
    EXPECT_EQ(oFiles(), (std::map<std::string, std::string>{{"rec.bin", "data"}}));
}

}  // namespace
