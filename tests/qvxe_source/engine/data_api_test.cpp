// SPDX-License-Identifier: GPL-3.0-or-later
// The file functions of the call interface over the data manager: open,
// status and command codes, the life of a handle, the data-side settings,
// preview spans and channel comments.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>

#include "data_fixture.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

using namespace qvxdata;

namespace {

// Drives the file functions of the call interface on a live engine and checks their return codes,
// the records they fill and what they leave in the caches. The usual path is to open a file, add
// channels, write samples, read something back and close, with the fixture's helpers doing the
// first steps. Tables of cases cover the codes, while single tests cover sequences in which the
// order of calls matters. Where a result does not show at the interface, the tests look into the
// data manager's caches directly. Previews are built by a worker, so a test waits until it is idle
// before reading a finished one.
constexpr uint64_t kMiB = 1ull << 20;

// ---- open codes ----

struct OpenCase {
    uint32_t dwType;
    uint32_t dwMode;
    // Bytes to reserve, passed on in qwReserveBytes; 0 asks for no reserve.
    uint64_t qwReserve;
    // 0 means the open must succeed and give a usable handle; any other code must come with a null
    // handle.
    uint32_t dwExpected;
};

// Lets GoogleTest name the failing row in readable form. The expected code is left out, since the
// failed comparison prints it anyway.
std::ostream& operator<<(std::ostream& roOut, const OpenCase& roCase)
{
    return roOut << "type " << roCase.dwType << " mode " << roCase.dwMode << " reserve "
                 << roCase.qwReserve;
}

// Joins the engine fixture with a table row, so each row runs on a fixture object of its own and
// cannot see files or settings of another row.
class OpenCodes : public EngineTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenCodes, OpenGivesCodeAndHandle)
{
    const OpenCase& roCase = GetParam();
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.qwReserveBytes = roCase.qwReserve;
    QVXE_FILE_HANDLE hFile = &oParam;  // must be cleared on failure
    EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, roCase.dwType, &oParam, roCase.dwMode, &hFile),
              roCase.dwExpected);
    if (roCase.dwExpected) {
        EXPECT_EQ(hFile, nullptr);
        return;
    }
    ASSERT_NE(hFile, nullptr);
    // A successful open is proved by using the handle, not just by its being set: the record can
    // be fetched and the file closed.
    ST_QVXE_FILEINFO oInfo;
    EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oInfo), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// The two rows at 128 MiB fix the limit to the byte: a reserve of 134217728 is accepted and
// 134217729 is refused as a full cache. The limit equals the default of the CacheRawData_MB
// setting, so changing that default moves these rows too.
INSTANTIATE_TEST_SUITE_P(
    DataApi, OpenCodes,
    ::testing::Values(OpenCase{QVXE_FILETYPE_MEMORY, QVXE_OPENMODE_CREATE, 0, 0},
                      OpenCase{QVXE_FILETYPE_MEMORY, QVXE_OPENMODE_READ, kMiB, 0},
                      OpenCase{QVXE_FILETYPE_MEMORY, QVXE_OPENMODE_CREATE, 128 * kMiB, 0},
                      OpenCase{QVXE_FILETYPE_MEMORY, QVXE_OPENMODE_CREATE, 128 * kMiB + 1,
                               QVXE_ERR_CACHE_FULL},
                      OpenCase{3, QVXE_OPENMODE_READ, 0, QVXE_ERR_UNKNOWN_FILE_TYPE},
                      OpenCase{5, QVXE_OPENMODE_CREATE, 0, QVXE_ERR_UNKNOWN_FILE_TYPE},
                      OpenCase{19, QVXE_OPENMODE_CREATE, 0, QVXE_ERR_UNKNOWN_FILE_TYPE},
                      OpenCase{0xFFFFFFFF, QVXE_OPENMODE_READ, 0, QVXE_ERR_UNKNOWN_FILE_TYPE}));

TEST_F(EngineTest, OpenWithoutParameterRecordGivesAnEmptyMemoryFile)
{
    QVXE_FILE_HANDLE hFile = nullptr;
    // The parameter record is optional for a memory file, which has no path to give; a null
    // pointer must act like a record without a reserve.
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, nullptr, QVXE_OPENMODE_CREATE, &hFile), 0u);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// ---- status codes ----

struct StatusCase {
    uint32_t dwType;
    // False passes a null handle in place of the open file.
    bool bHandle;
    uint32_t dwExpected;
    // Left empty where the row checks the code alone, for example for the free cache bytes, which
    // have a test of their own.
    std::vector<uint32_t> oWords;  // expected leading words on success
};

class StatusCodes : public EngineTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusCodes, StatusTypeGivesCodeAndValue)
{
    const StatusCase& roCase = GetParam();
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    // The declared length equals what is written below, which is why the progress row can expect
    // the full value of 100000 and the positions row 0 and 1000.
    vAddChannels(hFile, 2, 1000);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(1000, 5));
    ASSERT_EQ(dwWrite(hFile, oCh, 0, 1000, 1000), 0u);
    uint32_t adwOut[QVXE_FILESTATUS_MAXWORDS];
    // Some rows expect words that are 0, so the buffer starts with another value; otherwise a call
    // that wrote nothing would pass.
    std::fill(std::begin(adwOut), std::end(adwOut), 0xDEADBEEFu);
    EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, roCase.bHandle ? hFile : nullptr, roCase.dwType, adwOut),
              roCase.dwExpected);
    for (size_t i = 0; i < roCase.oWords.size(); ++i)
        EXPECT_EQ(adwOut[i], roCase.oWords[i]) << "word " << i;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// The rows also fix the order of the checks. Type 9 with a null handle gives
// QVXE_ERR_FILE_GENERAL, so an unknown type is refused before the handle is looked at, while a
// known per-file type with a null handle gives the handle error. The free cache bytes belong to no
// file and succeed without a handle.
INSTANTIATE_TEST_SUITE_P(
    DataApi, StatusCodes,
    ::testing::Values(StatusCase{QVXE_FILESTATUS_PROGRESS, true, 0, {100000}},
                      StatusCase{QVXE_FILESTATUS_PREVIEWBUSY, true, 0, {}},
                      StatusCase{QVXE_FILESTATUS_POSITIONS, true, 0, {0, 1000}},
                      StatusCase{QVXE_FILESTATUS_SLOWPOSITIONS, true, 0, {0, 0}},
                      StatusCase{QVXE_FILESTATUS_PROGRESS, false, QVXE_ERR_INVALID_FILE_HANDLE, {}},
                      StatusCase{0, true, QVXE_ERR_FILE_GENERAL, {}},
                      StatusCase{7, true, QVXE_ERR_FILE_GENERAL, {}},
                      StatusCase{9, false, QVXE_ERR_FILE_GENERAL, {}},
                      StatusCase{QVXE_FILESTATUS_CACHEFREE, false, 0, {}}));

TEST_F(EngineTest, FreeCacheBytesDefaultSaturateAndNeverUnderflow)
{
    uint32_t dwFree = 0;
    // Before any run: the default raw data cache size.
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwFree), 0u);
    EXPECT_EQ(dwFree, 128 * kMiB);

    // Setting 20003 is CacheRawData_MB, the size of the raw data cache in MB.
    QVXESetup* poSize = m_poEngine->poGetSettings()->poFindSetup(20003);
    ASSERT_NE(poSize, nullptr);
    // The largest value the setting takes depends on the machine's memory, so this step runs only
    // where 4097 is within range.
    if (m_poData->dwGetCacheCeilingMB() > 4096) {
        // More than 32 bits of free bytes read as all ones, not wrapped.
        ASSERT_EQ(poSize->dwSetValue(int32_t(4097)), 0u);
        // 4097 MiB is 4296015872 bytes, just over what 32 bits hold; cut to 32 bits it would read
        // as 1048576, a nearly empty cache instead of a huge one.
        ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwFree), 0u);
        EXPECT_EQ(dwFree, 0xFFFFFFFFu);
    }

    // A cache set up smaller than the data it holds locked has no room.
    ASSERT_EQ(poSize->dwSetValue(int32_t(4)), 0u);
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, 1000000);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(1000000, 1));
    // Two channels of 1000000 samples of two bytes make 4000000 bytes, which still fits into the
    // 4194304 bytes set above.
    ASSERT_EQ(dwWrite(hFile, oCh, 0, 1000000, 32768), 0u);  // 4 MB kept locked
    ASSERT_EQ(poSize->dwSetValue(int32_t(1)), 0u);
    QVXE_FILE_HANDLE hOther = hOpenMemory();  // sets the cache up with 1 MiB
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwFree), 0u);
    // The limit is now below what is locked, so limit minus locked bytes is negative; in unsigned
    // arithmetic it would turn into a huge amount of free room.
    EXPECT_EQ(dwFree, 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hOther), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(EngineTest, StoredAcquisitionErrorRefusesReadsAndStatusButNotClose)
{
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 1, 100);
    // Set only after the file has been opened and given its channel, so that the calls below are
    // the first to meet the error.
    m_poData->vSetAcqError(QVXE_ERR_OVERRUN);
    uint32_t dwValue = 0;
    // Even a status that names no file and needs no data reports the stored error instead of its
    // value.
    EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, nullptr, QVXE_FILESTATUS_CACHEFREE, &dwValue),
              QVXE_ERR_OVERRUN);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0});
    ST_QVXE_BLOCKRESULT oRes;
    EXPECT_EQ(QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes), QVXE_ERR_OVERRUN);
    // Closing has to work in this state, or a failed acquisition would leave its file open with no
    // way to release it.
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// ---- command codes ----

struct CommandCase {
    uint32_t dwCommand;
    // False leaves the file with a channel but no samples, the state in which a preview has
    // nothing to work on.
    bool bData;
    uint32_t dwExpected;
};

class CommandCodes : public EngineTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandCodes, CommandGivesCode)
{
    const CommandCase& roCase = GetParam();
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 1, 1000);
    if (roCase.bData) {
        std::vector<std::vector<int16_t>> oCh(1, std::vector<int16_t>(1000, 3));
        // The length written matches the declared 1000 samples, so commands meet a complete file.
        ASSERT_EQ(dwWrite(hFile, oCh, 0, 1000, 1000), 0u);
    }
    // Taken before the command, so a refused one can be shown to have had no effect on the file's
    // record.
    ST_QVXE_FILEINFO oBefore, oAfter;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oBefore), 0u);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, hFile, roCase.dwCommand), roCase.dwExpected);
    // Only a command that is not supported is held to this. Accepted commands may change the
    // record, and the other error codes are checked by value alone.
    if (roCase.dwExpected == QVXE_ERR_NOT_SUPPORTED) {
        ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oAfter), 0u);
        EXPECT_EQ(std::memcmp(&oBefore, &oAfter, sizeof(oBefore)), 0) << "a refused command changed the file";
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// The start preview command appears with and without data, as its result depends on it. The slow
// preview gives the no-data code although samples were written, which agrees with the slow
// positions of 0 and 0 in the status table: ordinary samples do not count as slow ones.
INSTANTIATE_TEST_SUITE_P(
    DataApi, CommandCodes,
    ::testing::Values(CommandCase{QVXE_FILECMD_STARTPREVIEW, true, 0},
                      CommandCase{QVXE_FILECMD_STARTPREVIEW, false, QVXE_ERR_FILE_NO_DATA},
                      CommandCase{QVXE_FILECMD_STOPPREVIEW, true, 0}, CommandCase{32, true, 0},
                      CommandCase{QVXE_FILECMD_ABORT, true, 0}, CommandCase{8, false, 0},
                      CommandCase{QVXE_FILECMD_STARTSLOWPREVIEW, true, QVXE_ERR_FILE_NO_DATA},
                      CommandCase{QVXE_FILECMD_LOADSPLITFILES, true, QVXE_ERR_NOT_IMPLEMENTED},
                      CommandCase{0, true, QVXE_ERR_NOT_SUPPORTED},
                      CommandCase{3, true, QVXE_ERR_NOT_SUPPORTED},
                      CommandCase{128, true, QVXE_ERR_NOT_SUPPORTED}));

// ---- handle life ----

// Every per-handle function with a handle that is not an open file: the
// not-found code and, where the call has an out record, a zeroed record.
void vExpectNotOpen(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile)
{
    ST_QVXE_FILEINFO oInfo;
    // Starts from a pattern, so the zeros checked below must have been written by the failing
    // call. A caller that ignores the code then reads an empty record, not leftovers.
    std::memset(&oInfo, 0xAB, sizeof(oInfo));
    EXPECT_EQ(QVXFile_dwGetFileInfo(hEngine, hFile, 0, &oInfo), QVXE_ERR_INVALID_FILE_HANDLE);
    const ST_QVXE_FILEINFO oZeroInfo{};
    EXPECT_EQ(std::memcmp(&oInfo, &oZeroInfo, sizeof(oInfo)), 0) << "file record not zeroed";
    ST_QVXE_CHINFO oCh;
    std::memset(&oCh, 0xAB, sizeof(oCh));
    EXPECT_EQ(QVXFile_dwGetChannelInfo(hEngine, hFile, 0, 0, 0, &oCh), QVXE_ERR_INVALID_FILE_HANDLE);
    std::vector<uint8_t> oZero(sizeof(oCh), 0);
    EXPECT_EQ(std::memcmp(&oCh, oZero.data(), sizeof(oCh)), 0) << "channel record not zeroed";
    // A well-formed record, so the handle is the only thing the call can object to.
    ST_QVXE_CHINFO oRec = oChannel(0, 10);
    EXPECT_EQ(QVXFile_dwSetChannelInfo(hEngine, hFile, 0, 0, &oRec), QVXE_ERR_INVALID_FILE_HANDLE);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0});
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    EXPECT_EQ(QVXFile_dwReadBlock(hEngine, hFile, &oReq, &oRes), QVXE_ERR_INVALID_FILE_HANDLE);
    // Answers with a different code from its neighbours. A block may be held across the close of
    // its file and given back through the old handle, as closerace_test.cpp does, so a handle that
    // is no longer open is not in itself an error here. What fails is the search for the block.
    EXPECT_EQ(QVXFile_dwFreeBlock(hEngine, hFile, 1000, 0), QVXE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(QVXFile_dwWriteBlock(hEngine, hFile, &oReq, &oRes, 1), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwReadPreviewData(hEngine, hFile, &oReq, &oRes), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(hEngine, hFile, 1), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwSetFileCommand(hEngine, hFile, QVXE_FILECMD_ABORT), QVXE_ERR_INVALID_FILE_HANDLE);
    uint32_t dwValue = 0;
    EXPECT_EQ(QVXFile_dwReadFileStatus(hEngine, hFile, QVXE_FILESTATUS_PROGRESS, &dwValue),
              QVXE_ERR_INVALID_FILE_HANDLE);
    ST_QVXE_COMMENT oComment;
    // Starts at 7 so that the check for 0 shows the count being reset on failure; a caller looping
    // over the count then touches no entry.
    uint32_t dwRead = 7;
    EXPECT_EQ(QVXFile_dwWriteChannelComment(hEngine, hFile, &oReq, L"x"), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwReadChannelComment(hEngine, hFile, &oReq, 0, 1, &oComment, &dwRead),
              QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(dwRead, 0u);
    EXPECT_EQ(QVXFile_dwDeleteChannelComment(hEngine, hFile, &oReq), QVXE_ERR_INVALID_FILE_HANDLE);
    ST_QVXE_TIMESTAMP oStamp;
    EXPECT_EQ(QVXFile_dwReadTimeStamps(hEngine, hFile, &oReq, 0, 1, &oStamp, &dwRead),
              QVXE_ERR_INVALID_FILE_HANDLE);
    // Source and destination are the same dead handle, so the call has to refuse without looking
    // at either.
    EXPECT_EQ(QVXFile_dwSaveAs(hEngine, hFile, hFile, 0, nullptr), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwCloseFile(hEngine, hFile), QVXE_ERR_INVALID_FILE_HANDLE);
}

TEST_F(EngineTest, HandlesThatAreNotOpenFilesAreRefusedWithoutBeingFollowed)
{
    // Garbage handles: never dereferenced, so none of these may crash.
    int lOnStack = 0;
    // Real, readable memory filled with 0xCD: following this pointer would not crash at once but
    // would read nonsense, and then the code returned would give it away.
    std::vector<uint8_t> oHeap(4096, 0xCD);
    for (QVXE_FILE_HANDLE hGarbage :
         {static_cast<QVXE_FILE_HANDLE>(nullptr), static_cast<QVXE_FILE_HANDLE>(&lOnStack),
          static_cast<QVXE_FILE_HANDLE>(oHeap.data()), reinterpret_cast<QVXE_FILE_HANDLE>(uintptr_t(0x10)),
          static_cast<QVXE_FILE_HANDLE>(m_hEngine)}) {
        // Prints the pointer with each failure inside the helper, whose own line numbers are the
        // same for all the handles.
        SCOPED_TRACE(hGarbage);
        vExpectNotOpen(m_hEngine, hGarbage);
    }
    // A closed handle is dead for every function, also while another file
    // is open.
    QVXE_FILE_HANDLE hKeep = hOpenMemory();
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 1, 10);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    // Runs the whole list again on an address that was a file a moment ago, so a lookup that still
    // knew the closed file would show here.
    vExpectNotOpen(m_hEngine, hFile);
    ST_QVXE_FILEINFO oInfo;
    // The open file must have come through all the refused calls unharmed.
    EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hKeep, 0, &oInfo), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hKeep), 0u);
}

TEST_F(EngineTest, EngineStatesOfTheFileFunctions)
{
    // State 10 (no hardware): open, command, status and close work; the
    // record and data calls need the hardware initialised.
    m_poEngine->vSetState(QVXE_STATE_CREATED);
    // Opened after the state was changed, which shows that the open itself works without hardware.
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    ASSERT_NE(hFile, nullptr);
    ST_QVXE_FILEINFO oInfo;
    // The handle is good, so this code can only come from the engine's state.
    EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oInfo), QVXE_ERR_NOT_INITIALIZED);
    uint32_t dwValue = 0;
    EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PROGRESS, &dwValue), 0u);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, hFile, QVXE_FILECMD_STOPPREVIEW), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), QVXE_ERR_INVALID_FILE_HANDLE);
    // The engine handle is checked before the file handle: with both unusable, the engine's error
    // is the one returned.
    EXPECT_EQ(QVXFile_dwCloseFile(nullptr, hFile), QVXE_ERR_INVALID_HANDLE);
}

TEST_F(EngineTest, EngineStopClosesFilesStillOpen)
{
    // The file has a reserve, a known length and written samples, so the stop below meets a file
    // with memory and preview work attached.
    QVXE_FILE_HANDLE hFile = hOpenMemory(kMiB);
    vAddChannels(hFile, 2, 50000);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(50000, 9));
    ASSERT_EQ(dwWrite(hFile, oCh, 0, 50000, 50000), 0u);
    QVXEng_Stop(m_hEngine);  // closes the file, its worker and preview threads
    // The stopped handle must not be used again, so the fixture's member gets a new engine. That
    // this start succeeds also shows that the stop finished its work with a file still open.
    m_hEngine = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(m_hEngine, nullptr);
}

// ---- settings ----

struct SettingCase {
    int32_t lId;
    const char* pszKey;
    uint32_t dwFlags;
    // Held as a double for every kind of setting; truth values use 0 and 1, whole numbers are
    // converted back before they are compared.
    double dDefault;
    double dMin;  // NaN for truth values
    double dMax;  // -1: the cache ceiling
};

class DataSettings : public EngineTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(DataSettings, RegisteredWithDefaultAndRange)
{
    const SettingCase& roCase = GetParam();
    ST_QVXE_SETUPINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    // Reads the setting through the public call, so the key, flags and range are checked as a
    // client sees them.
    ASSERT_EQ(QVXSet_dwGetSetup(m_hEngine, static_cast<uint32_t>(roCase.lId), &oInfo), 0u);
    EXPECT_STREQ(oInfo.pszKey, roCase.pszKey);
    EXPECT_EQ(oInfo.dwFlags, roCase.dwFlags);
    // The type bits in the flags say which member of the union is filled; reading a different
    // member would compare meaningless bytes.
    switch (roCase.dwFlags & QVXE_SETUP_TYPE_MASK) {
    case QVXE_SETUP_TYPE_BOOL:
        EXPECT_EQ(oInfo.u.stBool.bDefault, roCase.dDefault != 0);
        EXPECT_EQ(oInfo.u.stBool.bValue, roCase.dDefault != 0);
        break;
    case QVXE_SETUP_TYPE_INT:
        EXPECT_EQ(oInfo.u.stInt.lDefault, static_cast<int32_t>(roCase.dDefault));
        EXPECT_EQ(oInfo.u.stInt.lMin, static_cast<int32_t>(roCase.dMin));
        // The upper limit of the three cache sizes depends on the machine, so the table marks it
        // with -1 and the real value is asked from the data manager here.
        EXPECT_EQ(oInfo.u.stInt.lMax, roCase.dMax < 0 ? static_cast<int32_t>(m_poData->dwGetCacheCeilingMB())
                                                      : static_cast<int32_t>(roCase.dMax));
        EXPECT_EQ(oInfo.u.stInt.lStep, 1);
        break;
    default:
        EXPECT_EQ(oInfo.u.stDouble.dDefault, roCase.dDefault);
        EXPECT_EQ(oInfo.u.stDouble.dMin, roCase.dMin);
        EXPECT_EQ(oInfo.u.stDouble.dMax, roCase.dMax);
        break;
    }
    // The call hands both strings over to the caller, who must release them with delete[]. Earlier
    // checks use EXPECT after the fetch so that this point is reached even when a row fails.
    delete[] oInfo.pszKey;
    delete[] oInfo.pszDescription;
}

// Tests elsewhere rely on values in this table: the open limit and the default free bytes both
// assume 128 for CacheRawData_MB, and the interpolation test needs its value to lie within all
// three ranges.
INSTANTIATE_TEST_SUITE_P(
    DataApi, DataSettings,
    ::testing::Values(
        SettingCase{20002, "CacheAutoSetup", 0x20000001, 1, 0, 0},
        SettingCase{20007, "WaitCardReady", 0x20000001, 0, 0, 0},
        SettingCase{20008, "SimulatedHDWrite", 0x20000001, 0, 0, 0},
        SettingCase{20010, "OutputWrapAround", 0x20000001, 1, 0, 0},
        SettingCase{20013, "DataPrefetch", 0x20000001, 0, 0, 0},
        SettingCase{20023, "StartDataPrefetchThread", 0x20000001, 0, 0, 0},
        SettingCase{20016, "CalculatePreviewData", 0x20000001, 1, 0, 0},
        SettingCase{20020, "StartPreviewThread", 0x20000001, 1, 0, 0},
        SettingCase{20019, "InterpolationExpandBorders", 0x20000001, 0, 0, 0},
        SettingCase{20021, "SynchronousIOOnly", 0x20000001, 0, 0, 0},
        SettingCase{20022, "BypassCache", 0x20000001, 0, 0, 0},
        SettingCase{20003, "CacheRawData_MB", 0x20100002, 128, 1, -1},
        SettingCase{20004, "CacheRawTimestamp_MB", 0x20100002, 2, 1, -1},
        SettingCase{20005, "CacheRawABAData_MB", 0x20100002, 2, 1, -1},
        SettingCase{20009, "SplitSize_MB", 0x20040008, 0, 0, DBL_MAX},
        SettingCase{20011, "SplitSize_Samples", 0x20040008, 0, 0, DBL_MAX},
        SettingCase{20014, "InterpolationFactor", 0x20000002, 1, 1, INT32_MAX},
        SettingCase{20015, "InterpolationWidth", 0x20000002, 32, 2, INT32_MAX},
        SettingCase{20018, "InterpolationResolutionFactor", 0x20000002, 16, 1, INT32_MAX},
        SettingCase{20017, "PreviewQueueSize", 0x20000002, 30, 1, 100}));

TEST(DataCacheSizes, CeilingAndSortedCacheFollowTheMachine)
{
    const int64_t llGiB = int64_t(1) << 30;
    // 8 TiB, far above each ceiling expected here, so the outcome depends on the memory size
    // alone.
    const int64_t llLimit = int64_t(8) << 40;
    struct {
        int64_t llRam;
        uint32_t dwCeiling;
        uint64_t qwSorted;
    } const aoCases[] = {{8 * llGiB, 4096, 1ull << 30},
                         {16 * llGiB, 8192, 2ull << 30},
                         {64 * llGiB, 57344, 8ull << 30}};
    for (const auto& roCase : aoCases) {
        EXPECT_EQ(QVXEData::dwCacheCeilingMB(roCase.llRam, llLimit), roCase.dwCeiling) << roCase.llRam;
        EXPECT_EQ(QVXEData::qwSortCacheBytes(roCase.llRam), roCase.qwSorted) << roCase.llRam;
    }
}

TEST_F(EngineTest, InterpolationSettingsDropInterpolatedSortedBlocks)
{
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);
    // Puts one valid, unheld block of the given request type into the sorted cache, as if a read
    // had left it there.
    auto vPut = [&](uint32_t dwType) {
        // The block comes back with its mutex held and a lock on it, and both have to be given up
        // below. A block left locked would still count as in use when the setting tries to drop
        // it.
        QVXEBlockBase* poBlock = poSort->poGetFreeBlock(4096, 2, 1024, 7);
        // ASSERT leaves only the lambda, not the test; the block count checked after the two calls
        // catches that case.
        ASSERT_NE(poBlock, nullptr);
        poBlock->poAsSort()->roRequest().dwType = dwType;
        // Marked valid while the mutex is still held, so no other thread can find the block before
        // its type is set.
        poBlock->vSetValid(true);
        poBlock->oMutex().unlock();
        poBlock->vUnlock();
    };
    for (int32_t lId : {20014, 20015, 20018}) {
        SCOPED_TRACE(lId);
        vPut(QVXE_REQ_INTERPOLATED | QVXE_REQ_DATA);
        vPut(QVXE_REQ_DATA);
        ASSERT_EQ(poSort->dwGetBlockCount(), 2u);
        // 4 lies in the range of all three settings and differs from their defaults of 1, 32 and
        // 16, so each round makes a real change.
        ASSERT_EQ(m_poEngine->poGetSettings()->poFindSetup(lId)->dwSetValue(int32_t(4)), 0u);
        // The plain block does not depend on the interpolation and has to survive; dropping
        // everything would give 0 here.
        EXPECT_EQ(poSort->dwGetBlockCount(), 1u);
        // Removes the surviving plain block; otherwise the next round would start with one block
        // and count three.
        poSort->vClear();
    }
}

// ---- preview spans ----

class PreviewSpans : public EngineTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    // Channel 0 rises by one per sample, channel 1 falls: each point's
    // minimum and maximum name the first and last sample it holds.
    static int16_t nUp(uint64_t i) { return static_cast<int16_t>(static_cast<int64_t>(i) - 30000); }
    // Both ramps must stay within 16 bits, or a value would no longer name its sample. Sample
    // 62767 is the last that fits, at 32767 on the rising and -32767 on the falling channel, so a
    // length above 62768 cannot be added to the list without changing them.
    static int16_t nDown(uint64_t i) { return static_cast<int16_t>(30000 - static_cast<int64_t>(i)); }

    // Reads the preview of both channels and copies it out; poMin and poMax each point to two
    // vectors, one per channel. After success the block is still held, and the caller must free it
    // with the id from pdwId. On an error the vectors and the id are left as they were.
    uint32_t dwRead(QVXE_FILE_HANDLE hFile, std::vector<int16_t>* poMin, std::vector<int16_t>* poMax,
                    uint32_t* pdwId)
    {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        uint32_t dwErr = QVXFile_dwReadPreviewData(m_hEngine, hFile, &oReq, &oRes);
        if (dwErr)
            return dwErr;
        for (int c = 0; c < 2; ++c) {
            // Minima come in the first pointer array of the result and maxima in the second, each
            // with QVXE_PREVIEW_POINTS values whatever the length of the file.
            const int16_t* pnMin = static_cast<const int16_t*>(oRes.apvAData[c]);
            const int16_t* pnMax = static_cast<const int16_t*>(oRes.apvAData2[c]);
            poMin[c].assign(pnMin, pnMin + QVXE_PREVIEW_POINTS);
            poMax[c].assign(pnMax, pnMax + QVXE_PREVIEW_POINTS);
        }
        *pdwId = oRes.dwBlockId;
        return 0;
    }
};

TEST_P(PreviewSpans, EveryPointHoldsTheMinimumAndMaximumOfItsSamples)
{
    const uint64_t L = GetParam();
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, L);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(L));
    for (uint64_t i = 0; i < L; ++i) {
        oCh[0][i] = nUp(i);
        oCh[1][i] = nDown(i);
    }
    std::vector<int16_t> aoMin[2], aoMax[2];
    uint32_t dwId = 0;
    // Before the last sample arrived the preview is not there.
    if (L > 1) {
        ASSERT_EQ(dwWrite(hFile, oCh, 0, L - 1, 4000), 0u);
        EXPECT_EQ(dwRead(hFile, aoMin, aoMax, &dwId), QVXE_ERR_INVALID_CUT);
    }
    // Delivers just the missing last sample, or the only one when L is 1.
    ASSERT_EQ(dwWrite(hFile, oCh, L > 1 ? L - 1 : 0, L, 4000), 0u);
    // The worker may still be taking in the last block when the write returns; a read made too
    // early would fail as the one above did.
    ASSERT_TRUE(bWaitPreviewIdle(hFile));
    ASSERT_EQ(dwRead(hFile, aoMin, aoMax, &dwId), 0u);

    // Point p holds the samples [first[p], last[p]] (read off the rising
    // channel); together they run through all samples in order.
    const uint32_t P = QVXE_PREVIEW_POINTS;
    std::vector<uint64_t> oFirst(P), oLast(P);
    for (uint32_t p = 0; p < P; ++p) {
        // Turns a value back into its sample index: a minimum of -29990 on the rising channel
        // means that the point begins with sample 10.
        oFirst[p] = static_cast<uint64_t>(aoMin[0][p] + 30000);
        oLast[p] = static_cast<uint64_t>(aoMax[0][p] + 30000);
        ASSERT_LE(oFirst[p], oLast[p]) << "point " << p;
        // Also protects the code below, which uses these indices to address a vector of L entries.
        ASSERT_LT(oLast[p], L) << "point " << p;
        // The falling channel, from the same partition.
        EXPECT_EQ(aoMin[1][p], nDown(oLast[p])) << "point " << p;
        // The channel falls, so its maximum belongs to the first sample of the point and its
        // minimum to the last, the reverse of the rising one.
        EXPECT_EQ(aoMax[1][p], nDown(oFirst[p])) << "point " << p;
    }
    // Together with the check for gaps this proves full cover: the points start at the first
    // sample and end at the last.
    EXPECT_EQ(oFirst[0], 0u);
    EXPECT_EQ(oLast[P - 1], L - 1);
    uint64_t qwLonger = 0;
    // With at least as many samples as points, each sample belongs to exactly one point.
    if (L >= P) {
        const uint64_t qwBase = L / P;
        for (uint32_t p = 0; p + 1 < P; ++p)
            ASSERT_EQ(oFirst[p + 1], oLast[p] + 1) << "gap or overlap after point " << p;
        for (uint32_t p = 0; p < P; ++p) {
            const uint64_t qwSpan = oLast[p] - oFirst[p] + 1;
            // Spans may differ by one sample at most, so the points are spread evenly. For 60000
            // samples the base is 7, and each point holds seven or eight.
            ASSERT_TRUE(qwSpan == qwBase || qwSpan == qwBase + 1) << "point " << p << " holds " << qwSpan;
            qwLonger += qwSpan == qwBase + 1;
        }
        // The remainder of the division is spread one sample at a time: 60000 - 7 * 8192 leaves
        // 2656 points with eight samples. For 8192 there is no remainder and each point holds one.
        EXPECT_EQ(qwLonger, L % P);
    } else {
        // Every sample fills floor(8192 / L) or one more neighbouring points.
        const uint64_t qwBase = P / L;
        std::vector<uint64_t> oSpan(L, 0);
        for (uint32_t p = 0; p < P; ++p) {
            // A point holds a single sample here, so its minimum and maximum must be the same.
            ASSERT_EQ(oFirst[p], oLast[p]) << "point " << p;
            if (p > 0) {
                // From one point to the next the sample stays or moves on by one, so none is
                // skipped and the order never turns back.
                ASSERT_TRUE(oFirst[p] == oFirst[p - 1] || oFirst[p] == oFirst[p - 1] + 1) << "point " << p;
            }
            ++oSpan[oFirst[p]];
        }
        for (uint64_t i = 0; i < L; ++i) {
            ASSERT_TRUE(oSpan[i] == qwBase || oSpan[i] == qwBase + 1) << "sample " << i;
            qwLonger += oSpan[i] == qwBase + 1;
        }
        // For 3000 samples 8192 - 2 * 3000 leaves 2192 samples on three points, and the other 808
        // stay on two; 6576 and 1616 add up to 8192. For one sample the base is 8192 and nothing
        // is left over.
        EXPECT_EQ(qwLonger, P - qwBase * L);
    }
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, hFile, static_cast<int32_t>(dwId)), 0u);
    // The second free finds nothing, which shows that the single read had taken the block once and
    // that the first free gave it back in full.
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, hFile, static_cast<int32_t>(dwId)), QVXE_ERR_BLOCK_NOT_FOUND);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// 10000: 1808 points of two samples; 3000: 2192 samples over three points.
INSTANTIATE_TEST_SUITE_P(DataApi, PreviewSpans,
                         ::testing::Values(uint64_t(10000), uint64_t(3000), uint64_t(8192), uint64_t(1),
                                           uint64_t(8191), uint64_t(8193), uint64_t(16385),
                                           uint64_t(60000)));

TEST_F(EngineTest, WriteIntoAFinishedPreviewReplaysItWithTheNewSamples)
{
    constexpr uint64_t L = 10000;
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, L);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(L, 0));
    // A sawtooth from 0 to 99 on channel 0; channel 1 stays at zero so that the later spike stands
    // out.
    for (uint64_t i = 0; i < L; ++i)
        oCh[0][i] = static_cast<int16_t>(i % 100);
    ASSERT_EQ(dwWrite(hFile, oCh, 0, L, 5000), 0u);
    // The preview has to be finished first, since the test is about changing one that is already
    // complete rather than one still being built.
    ASSERT_TRUE(bWaitPreviewIdle(hFile));
    // A spike on channel 1 at samples 5000-5009 only.
    for (uint64_t i = 5000; i < 5010; ++i)
        oCh[1][i] = 12345;
    // Writes both channels for these ten samples. Channel 0 gets the same values as before, so any
    // change in its preview would be an error.
    ASSERT_EQ(dwWrite(hFile, oCh, 5000, 5010, 10), 0u);
    ASSERT_TRUE(bWaitPreviewIdle(hFile));

    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(QVXFile_dwReadPreviewData(m_hEngine, hFile, &oReq, &oRes), 0u);
    const int16_t* pnMax1 = static_cast<const int16_t*>(oRes.apvAData2[1]);
    const int16_t* pnMin1 = static_cast<const int16_t*>(oRes.apvAData[1]);
    const int16_t* pnMax0 = static_cast<const int16_t*>(oRes.apvAData2[0]);
    uint32_t dwSpikePoints = 0, dwPureSpike = 0;
    for (uint32_t p = 0; p < QVXE_PREVIEW_POINTS; ++p) {
        // Channel 1 holds only 0 and 12345, so any other value would be a point that was not
        // computed from samples.
        EXPECT_TRUE(pnMax1[p] == 0 || pnMax1[p] == 12345) << "point " << p;
        EXPECT_TRUE(pnMin1[p] == 0 || pnMin1[p] == 12345) << "point " << p;
        EXPECT_LE(pnMin1[p], pnMax1[p]) << "point " << p;
        // A maximum of 12345 means the point holds at least one spike sample; a minimum of 12345
        // means it holds nothing else.
        dwSpikePoints += pnMax1[p] == 12345;
        dwPureSpike += pnMin1[p] == 12345;
        EXPECT_LE(pnMax0[p], 99) << "point " << p;
    }
    // Ten samples land on eight to ten points of one or two samples each;
    // channel 0 kept its values.
    EXPECT_GE(dwSpikePoints, 8u);
    EXPECT_LE(dwSpikePoints, 10u);
    // Only the points at the two ends of the spike can share a sample with the zeros around it, so
    // at least 8 - 2 = 6 points consist of spike samples alone.
    EXPECT_GE(dwPureSpike, 6u);
    // Shows that the old samples are still in the preview; a rebuild from the ten new samples
    // alone could not be told from this by the upper bound in the loop.
    EXPECT_EQ(*std::max_element(pnMax0, pnMax0 + QVXE_PREVIEW_POINTS), 99);
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId)), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

TEST_F(EngineTest, StartPreviewBuildsThePreviewOfDataAlreadyInTheFile)
{
    constexpr uint64_t L = 20000;
    // Channels of unknown length get no preview while they are written.
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    // A length of 0 stands for unknown. The preview divides the whole length over its points, so
    // it cannot be laid out before the length is known.
    vAddChannels(hFile, 2, 0);
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(L));
    for (uint64_t i = 0; i < L; ++i) {
        oCh[0][i] = static_cast<int16_t>(i % 1000);
        oCh[1][i] = static_cast<int16_t>(-static_cast<int32_t>(i % 500));
    }
    ASSERT_EQ(dwWrite(hFile, oCh, 0, L, 4096), 0u);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
    ST_QVXE_BLOCKRESULT oRes;
    // The samples are all there but no preview is, which shows that the one read below comes from
    // the command and not from the write.
    EXPECT_EQ(QVXFile_dwReadPreviewData(m_hEngine, hFile, &oReq, &oRes), QVXE_ERR_INVALID_CUT);
    // By now the data in the file gives the length, so the command can build the preview by
    // reading the samples back.
    ASSERT_EQ(QVXFile_dwSetFileCommand(m_hEngine, hFile, QVXE_FILECMD_STARTPREVIEW), 0u);
    ASSERT_TRUE(bWaitPreviewIdle(hFile));
    ASSERT_EQ(QVXFile_dwReadPreviewData(m_hEngine, hFile, &oReq, &oRes), 0u);
    // 20000 samples: points of two or three samples, in order.
    const int16_t* pnMin0 = static_cast<const int16_t*>(oRes.apvAData[0]);
    const int16_t* pnMax0 = static_cast<const int16_t*>(oRes.apvAData2[0]);
    const int16_t* pnMin1 = static_cast<const int16_t*>(oRes.apvAData[1]);
    // The first point holds sample 0, whose value 0 is the lowest on this channel.
    EXPECT_EQ(pnMin0[0], 0);
    // The last point ends with sample 19999, and 19999 % 1000 is 999; a preview that lost the end
    // of the file would show less.
    EXPECT_EQ(pnMax0[QVXE_PREVIEW_POINTS - 1], 999);
    EXPECT_EQ(*std::min_element(pnMin1, pnMin1 + QVXE_PREVIEW_POINTS), -499);
    uint32_t dwValue = 0;
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PREVIEW, &dwValue), 0u);
    // 100000 is the value of a finished preview, as it is for the progress of a complete file.
    EXPECT_EQ(dwValue, 100000u);
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId)), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// ---- a result written while nobody reads it ----

// A disk file written block after block while nobody reads it (a job's
// result, a copy) keeps no sorted copies of its blocks and takes its raw
// blocks back from the cache's free list, so the caches stay as small as
// one block whatever the length. A reader while the file is still open,
// and after it is closed, gets every sample; blocks written after that
// first read are kept for such a reader again. With a known length the
// preview worker holds each raw block last.
class UnreadResult : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadResult, CachesStayFlatAndEverySampleReadsBack)
{
    const bool bPreview = GetParam();
    // The two variants use files of their own, so neither can find the other's data.
    const std::string sPath =
        std::string(QVX_TEST_TMPDIR) + (bPreview ? "/unread_preview.qvxdat" : "/unread_plain.qvxdat");
    std::remove(sPath.c_str());
    // Widens character by character, which keeps the path intact only if it is plain ASCII.
    const std::wstring wsPath(sPath.begin(), sPath.end());
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    // Only a pointer into wsPath is stored. The same record opens the file again for reading
    // further down, so the string has to live until then.
    oParam.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam,
                                 QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hFile),
              0u);
    constexpr uint64_t kHalf = 24;
    // The block length can be asked only once the file has channels. They are therefore set up
    // first with an unknown length, and set again below when the total is known in whole blocks.
    vAddChannels(hFile, 2, 0);
    const uint64_t B = dwBlockLen(hFile);
    ASSERT_GT(B, 0u);
    const uint64_t L = 2 * kHalf * B;
    vAddChannels(hFile, 2, bPreview ? L : 0);
    // L was computed from the earlier block length, so the second set-up must not have changed it.
    ASSERT_EQ(dwBlockLen(hFile), B);
    // Values that tell every block and channel apart.
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(L));
    for (uint64_t i = 0; i < L; ++i) {
        oCh[0][i] = static_cast<int16_t>(i % 30011 - 15000);
        oCh[1][i] = static_cast<int16_t>(15000 - (i * 7) % 29989);
    }
    QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);
    // Size of the samples in one raw block: two channels of B samples with two bytes each.
    const uint64_t qwBlockBytes = 2 * B * sizeof(int16_t);
    for (uint64_t n = 0; n < kHalf; ++n) {
        ASSERT_EQ(dwWrite(hFile, oCh, n * B, (n + 1) * B, static_cast<uint32_t>(B)), 0u);
        // The preview worker lets the block go when it has taken it in.
        ASSERT_TRUE(qvxWaitUntil([&] { return poRaw->qwGetLockedBytes() == 0; }, std::chrono::seconds(30)));
        // Used and free bytes are added, since a block on the free list still takes memory. Room
        // for two blocks and 4096 bytes is allowed; without reuse the sum would grow by a block in
        // each round, to 24 at the end.
        EXPECT_LE(poRaw->qwGetUsedBytes() + poRaw->qwGetFreeBytes(), 2 * qwBlockBytes + 4096) << "block " << n;
    }
    // Nothing has been read so far, so the writes must not have left a single sorted copy.
    EXPECT_EQ(poSort->dwGetBlockCount(), 0u);
    for (uint64_t n = 0; n < kHalf; ++n)
        ASSERT_EQ(strCompareBlock(hFile, oCh, n * B, L), "") << "open, unread block " << n;
    // Taken after the first reads, as the base for the count below; those reads leave sorted
    // blocks of their own.
    const uint32_t dwRead = poSort->dwGetBlockCount();
    ASSERT_EQ(dwWrite(hFile, oCh, kHalf * B, L, static_cast<uint32_t>(B)), 0u);
    // Each of the 24 blocks of the second half must add one sorted block, since the file now has a
    // reader.
    EXPECT_EQ(poSort->dwGetBlockCount(), dwRead + kHalf) << "written after a read: kept for the reader";
    // Goes over the first half again as well, to show that the later writes did not disturb it.
    for (uint64_t n = 0; n < 2 * kHalf; ++n)
        ASSERT_EQ(strCompareBlock(hFile, oCh, n * B, L), "") << "open, block " << n;
    // The file has to be closed before it is opened for reading, so that the last round takes its
    // data from what reached the disk.
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);

    QVXE_FILE_HANDLE hRead = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam, QVXE_OPENMODE_READ, &hRead), 0u);
    for (uint64_t n = 0; n < 2 * kHalf; ++n)
        ASSERT_EQ(strCompareBlock(hRead, oCh, n * B, L), "") << "closed, block " << n;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hRead), 0u);
    std::remove(sPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(Engine, UnreadResult, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& ro) {
                             // Gives the two cases readable names in the test list in place of 0
                             // and 1.
                             return std::string(ro.param ? "WithPreview" : "WithoutPreview");
                         });

// A one-pass copy of a closed native file (a save-as, the converter's
// whole work) reads each raw block once: the blocks go back to the raw
// cache's free list as soon as they are sorted, so the copy cycles through
// a few blocks instead of committing fresh memory up to the cache's size,
// and the copy and a later reader of the source still get every sample.
TEST_F(EngineTest, OnePassCopyCyclesThroughFewRawBlocks)
{
    const std::string sSource = std::string(QVX_TEST_TMPDIR) + "/onepass_source.qvxdat";
    const std::string sCopy = std::string(QVX_TEST_TMPDIR) + "/onepass_copy.qvxdat";
    // Clears files left by an earlier run that broke off before its own clean-up at the end.
    std::remove(sSource.c_str());
    std::remove(sCopy.c_str());
    const std::wstring wsSource(sSource.begin(), sSource.end()), wsCopy(sCopy.begin(), sCopy.end());
    ST_QVXE_OPENPARAM oSource, oCopy;
    std::memset(&oSource, 0, sizeof(oSource));
    std::memset(&oCopy, 0, sizeof(oCopy));
    oSource.pwszPath = wsSource.c_str();
    oCopy.pwszPath = wsCopy.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oSource,
                                 QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hFile),
              0u);
    // The length is left unknown, so no preview is built during the write.
    vAddChannels(hFile, 2, 0);
    const uint64_t B = dwBlockLen(hFile);
    ASSERT_GT(B, 0u);
    constexpr uint64_t kBlocks = 20;
    const uint64_t L = kBlocks * B;
    std::vector<std::vector<int16_t>> oCh(2, std::vector<int16_t>(L));
    for (uint64_t i = 0; i < L; ++i) {
        oCh[0][i] = static_cast<int16_t>(i % 30011 - 15000);
        oCh[1][i] = static_cast<int16_t>(15000 - (i * 7) % 29989);
    }
    ASSERT_EQ(dwWrite(hFile, oCh, 0, L, static_cast<uint32_t>(B)), 0u);
    // The source is closed and opened again, so the copy has to read its blocks from the disk
    // rather than from a file still being written.
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);

    QVXECache* poRaw = m_poData->poGetCache(QVXECacheId::Raw);
    const uint64_t qwBlockBytes = 2 * B * sizeof(int16_t);
    QVXE_FILE_HANDLE hRead = nullptr, hDest = nullptr;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oSource, QVXE_OPENMODE_READ, &hRead), 0u);
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oCopy,
                                 QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest),
              0u);
    // Taken after both files are open but before the copy starts, because writing the source has
    // already left memory in the cache. Only the growth during the copy is limited below.
    const uint64_t qwBefore = poRaw->qwGetUsedBytes() + poRaw->qwGetFreeBytes();
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hRead, hDest, 0, nullptr), 0u);
    // Closing completes the copy, which is needed before the cache is measured and before the file
    // is opened for reading.
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hDest), 0u);
    // The step being written, the one read ahead and what the writer
    // keeps: far below the 20 blocks the copy read.
    EXPECT_LE(poRaw->qwGetUsedBytes() + poRaw->qwGetFreeBytes(), qwBefore + 4 * (qwBlockBytes + 4096));
    // The source is still open and its raw blocks have been reused many times by now, so these
    // reads must fetch the data again.
    for (uint64_t n = 0; n < kBlocks; ++n)
        ASSERT_EQ(strCompareBlock(hRead, oCh, n * B, L), "") << "source after the copy, block " << n;
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hRead), 0u);
    // Uses the source's handle variable again; from here on it names the copy.
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oCopy, QVXE_OPENMODE_READ, &hRead), 0u);
    for (uint64_t n = 0; n < kBlocks; ++n)
        ASSERT_EQ(strCompareBlock(hRead, oCh, n * B, L), "") << "copy, block " << n;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hRead), 0u);
    std::remove(sSource.c_str());
    std::remove(sCopy.c_str());
}

// ---- comments ----

struct CommentRead {
    // Channels set in the request mask. Only rows with exactly one channel are accepted; none or
    // two is an invalid request.
    std::vector<uint32_t> oChannels;
    // Index of the first comment wanted, counted among the comments of that channel alone and not
    // by sample position.
    int32_t lFirst;
    int32_t lCount;
    // Can be an error even though comments are delivered: asking for more than there are returns
    // those found together with QVXE_ERR_BLOCK_NOT_FOUND.
    uint32_t dwExpected;
    std::vector<std::pair<uint64_t, std::wstring>> oComments;
};

class Comments : public EngineTest, public ::testing::WithParamInterface<CommentRead> {};

TEST_P(Comments, CommentsReadBackByChannel)
{
    const CommentRead& roCase = GetParam();
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 2, 1000);
    struct {
        // The comment of channel 1 is written between those of channel 0, so a read that did not
        // separate the channels would return it among them.
        uint32_t dwChannel;
        uint64_t qwPos;
        const wchar_t* pwszText;
    } const aoWrite[] = {{0, 10, L"first"}, {1, 7, L"other channel"}, {0, 500, L"second"}, {0, 999, L"third"}};
    for (const auto& roWrite : aoWrite) {
        ST_QVXE_BLOCKREQUEST oPos = oRequest(roWrite.qwPos, {roWrite.dwChannel});
        ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, hFile, &oPos, roWrite.pwszText), 0u);
    }
    ST_QVXE_BLOCKREQUEST oPos = oRequest(0, {});
    for (uint32_t c : roCase.oChannels)
        oPos.adwAMask[c / 32] |= 1u << (c % 32);
    // Eight entries, more than the five that the largest row asks for.
    std::vector<ST_QVXE_COMMENT> oOut(8);
    for (ST_QVXE_COMMENT& roOut : oOut)
        roOut.dwUser = 0x55AA;
    // Starts at 99, so rows that expect no comments still prove that the call wrote the count.
    uint32_t dwRead = 99;
    EXPECT_EQ(QVXFile_dwReadChannelComment(m_hEngine, hFile, &oPos, roCase.lFirst, roCase.lCount,
                                           oOut.data(), &dwRead),
              roCase.dwExpected);
    // ASSERT, because the loop below compares that many entries and would read unfilled ones if
    // fewer had been delivered.
    ASSERT_EQ(dwRead, roCase.oComments.size());
    for (size_t i = 0; i < roCase.oComments.size(); ++i) {
        EXPECT_EQ(qwJoinHL(oOut[i].dwPosH, oOut[i].dwPosL), roCase.oComments[i].first) << i;
        EXPECT_EQ(std::wstring(oOut[i].awText), roCase.oComments[i].second) << i;
        EXPECT_EQ(oOut[i].dwUser, 0x55AAu) << "the first word belongs to the caller";
        // The last place of the text must be a terminator, which keeps the conversion to a wide
        // string above within the array.
        EXPECT_EQ(oOut[i].awText[255], L'\0');
    }
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, hFile, 0, 0, 0, &oRec), 0u);
    // The channel's record must show that comments exist, so a reader can tell without asking for
    // them.
    EXPECT_TRUE(oRec.Flags & QVXE_CHFLAG_COMMENTS);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

// The row asking for five comments gets the three there are along with an error code, and the row
// starting at index 1 gets just "second". A count of 0 is a valid request that delivers nothing,
// while a negative first index is refused.
INSTANTIATE_TEST_SUITE_P(
    DataApi, Comments,
    ::testing::Values(
        CommentRead{{0}, 0, 3, 0, {{10, L"first"}, {500, L"second"}, {999, L"third"}}},
        CommentRead{{0}, 0, 5, QVXE_ERR_BLOCK_NOT_FOUND, {{10, L"first"}, {500, L"second"}, {999, L"third"}}},
        CommentRead{{0}, 1, 1, 0, {{500, L"second"}}},
        CommentRead{{1}, 0, 2, QVXE_ERR_BLOCK_NOT_FOUND, {{7, L"other channel"}}},
        CommentRead{{0}, 0, 0, 0, {}},
        CommentRead{{0, 1}, 0, 1, QVXE_ERR_INVALID_REQUEST, {}},
        CommentRead{{}, 0, 1, QVXE_ERR_INVALID_REQUEST, {}},
        CommentRead{{0}, -1, 1, QVXE_ERR_INVALID_REQUEST, {}}));

TEST_F(EngineTest, DeletedCommentIsGoneOthersStay)
{
    QVXE_FILE_HANDLE hFile = hOpenMemory();
    vAddChannels(hFile, 1, 100);
    // Writes "early" at sample 5 and "late" at sample 50.
    for (uint64_t p : {5u, 50u}) {
        ST_QVXE_BLOCKREQUEST oPos = oRequest(p, {0});
        ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, hFile, &oPos, p == 5 ? L"early" : L"late"), 0u);
    }
    ST_QVXE_BLOCKREQUEST oPos = oRequest(5, {0});
    // The comment is picked by channel and sample position together, not by its index.
    ASSERT_EQ(QVXFile_dwDeleteChannelComment(m_hEngine, hFile, &oPos), 0u);
    ST_QVXE_COMMENT aoOut[2];
    uint32_t dwRead = 0;
    // Uses the same request, still at position 5, yet finds the comment at 50: reading goes by
    // index and does not look at the position. Two are asked for and one is left, hence the error
    // code with a count of 1.
    EXPECT_EQ(QVXFile_dwReadChannelComment(m_hEngine, hFile, &oPos, 0, 2, aoOut, &dwRead),
              QVXE_ERR_BLOCK_NOT_FOUND);
    ASSERT_EQ(dwRead, 1u);
    // The remaining comment has moved up to index 0, so an index kept from before a delete may
    // name a different comment afterwards.
    EXPECT_EQ(std::wstring(aoOut[0].awText), L"late");
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

}  // namespace
