// SPDX-License-Identifier: GPL-3.0-or-later
// The engine reader against a scripted stand-in of the engine's flat
// interface, for record contents the demo cards never produce: more paths,
// ranges and filters than the lists hold, LAN instruments, cards beyond the
// first 32, an engine that answers a comment read with no entries, failing
// reads, and stored setups the reader must check or copy.
//
// This program defines every function of the flat interface itself, so the
// linker takes none of the engine's interface units: no engine runs here.
#include <QtTest>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interfaceread.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "qvxe_krvm_regs.h"
#include "settings/setupfile/setuprecord.h"

// ---- the scripted engine ----

namespace {

using RecordKey = std::tuple<uint32_t, uint32_t, uint32_t>;  // device, structure id, index

// Holds engine answers as raw bytes under (device, structure id, index). Tests fill the maps
// before calling the reader, and the flat functions below serve them through dwAnswer().
// Registering a key again replaces its record; memoryLimits() uses this to read a second card
// layout into the same target.
struct FakeEngine
{
    // Served by QVXHW_GetInfo(), while oCurrent is served by QVXHW_GetCurrentSetup(). A record put
    // in the wrong map is not found and reads as 0x10006.
    std::map<RecordKey, std::vector<char>> oInfo;
    std::map<RecordKey, std::vector<char>> oCurrent;
    // Looked up before either record map, so an entry here wins even where a valid record is
    // registered under the same key.
    std::map<RecordKey, uint32_t> oFailures;  // forced answers of either call
    std::vector<RecordKey> voCalls;           // every structure call in order
    // Comment reads: the answers in order (result, entries handed out);
    // the last one repeats.
    std::vector<std::pair<uint32_t, uint32_t>> voCommentAnswers;
    // First position asked for by each comment read. Its length before a call is also the index of
    // the answer that call gets.
    std::vector<int32_t> alCommentFirst;

    // Copies the bytes of st, so a test may change or drop its structure afterwards. T must be a
    // plain structure without pointers to own, and its size becomes the only size dwAnswer()
    // accepts for this key.
    template <typename T>
    void vInfo(uint32_t dwDevice, uint32_t dwId, uint32_t dwIndex, const T& st)
    {
        const char* p = reinterpret_cast<const char*>(&st);
        oInfo[RecordKey(dwDevice, dwId, dwIndex)] = std::vector<char>(p, p + sizeof(T));
    }
    template <typename T>
    void vCurrent(uint32_t dwDevice, uint32_t dwId, uint32_t dwIndex, const T& st)
    {
        const char* p = reinterpret_cast<const char*>(&st);
        oCurrent[RecordKey(dwDevice, dwId, dwIndex)] = std::vector<char>(p, p + sizeof(T));
    }
    // Common road of both structure calls. The order is log, forced failure, missing record, size
    // check, copy; the buffer is written only on the last step, so after a non-zero answer the
    // caller still sees its own contents.
    uint32_t dwAnswer(const std::map<RecordKey, std::vector<char>>& oRecords, uint32_t dwDevice,
                      uint32_t dwId, uint32_t dwIndex, void* pBuffer, uint32_t dwSize)
    {
        const RecordKey oKey(dwDevice, dwId, dwIndex);
        // Logged before any answer is chosen, so failed and unknown reads count too. Tests that
        // demand an empty voCalls thereby prove that no structure read was even tried.
        voCalls.push_back(oKey);
        const auto itFail = oFailures.find(oKey);
        if (itFail != oFailures.end())
            return itFail->second;
        const auto it = oRecords.find(oKey);
        // The same value as kNotHere: a record that no test registered looks like a function the
        // script does not play.
        if (it == oRecords.end())
            return 0x10006;
        // The size must match exactly, not just fit. A reader that passes another structure for
        // this id, or a wrong size, gets an error instead of partly filled data.
        if (it->second.size() != dwSize)
            return 0x10001;
        std::memcpy(pBuffer, it->second.data(), dwSize);
        return 0;
    }
};

// The flat functions are free functions and get no object from the tests, so they reach the script
// through this pointer. It is set only between init() and cleanup(); the structure and comment
// calls dereference it without a check.
FakeEngine* g_poFake = nullptr;
// Exists only for its address, which gives a handle that is not null and belongs to nothing else.
// The functions here never look behind the handle.
int g_iHandle = 0;
const QVXE_HANDLE kHandle = reinterpret_cast<QVXE_HANDLE>(&g_iHandle);
constexpr uint32_t kNotHere = 0x10006;

}  // namespace

// Every call of the flat interface. The ones the reader uses answer from the
// script; the rest answer "unknown" so that a stray call shows.
QVXE_HANDLE QVXEng_Start(const char*, int32_t, uint32_t)
{
    return kHandle;
}
void QVXEng_Stop(QVXE_HANDLE) {}
// Gives an empty text. The terminator is written only if there is a buffer with room for it, so a
// null pointer or a size of 0 is left alone; the pointer passed in comes back in either case.
char* QVXEng_GetErrorText(QVXE_HANDLE, uint32_t, char* pszBuffer, uint32_t dwSize)
{
    if (pszBuffer && dwSize)
        pszBuffer[0] = 0;
    return pszBuffer;
}
uint32_t QVXHW_GetInfo(QVXE_HANDLE, uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex, void* pBuffer,
                       uint32_t dwSize)
{
    return g_poFake->dwAnswer(g_poFake->oInfo, dwDevice, dwStructId, dwIndex, pBuffer, dwSize);
}
uint32_t QVXHW_GetCurrentSetup(QVXE_HANDLE, uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex,
                               void* pBuffer, uint32_t dwSize)
{
    return g_poFake->dwAnswer(g_poFake->oCurrent, dwDevice, dwStructId, dwIndex, pBuffer, dwSize);
}
// Plays the scripted answers one per call. Unlike dwAnswer(), it can hand out entries together
// with a non-zero result, which commentsInBlocksOfSixteen() needs for its last block.
uint32_t QVXFile_dwReadChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                                      int32_t lFirst, int32_t lCount, ST_QVXE_COMMENT* pComments,
                                      uint32_t* pdwRead)
{
    FakeEngine& ro = *g_poFake;
    // Taken before the push, so it is the zero-based number of this call and picks the matching
    // answer.
    const size_t n = ro.alCommentFirst.size();
    ro.alCommentFirst.push_back(lFirst);
    // Ends a reader that never stops: the 102nd call fails instead of letting the test hang. The
    // count in pdwRead is not written on this path.
    if (n > 100)
        return 0x3000C;  // the reader went on for ever
    // With three answers, calls 0, 1 and 2 get their own and call 3 gets answer 2 again. The list
    // must hold at least one answer: for an empty one size() - 1 wraps to the largest value and
    // at() throws.
    const auto& oAnswer = ro.voCommentAnswers.at(std::min(n, ro.voCommentAnswers.size() - 1));
    // The script may promise more than the caller has room for; never more than lCount entries are
    // written to pComments.
    const uint32_t dwCount = std::min<uint32_t>(oAnswer.second, static_cast<uint32_t>(lCount));
    for (uint32_t j = 0; j < dwCount; ++j) {
        std::memset(&pComments[j], 0, sizeof(ST_QVXE_COMMENT));
        // Positions run on from lFirst, so entries of successive blocks differ: a block starting
        // at 16 yields 16, 17, 18 and so on. The text is the single letter c, ended by the zeros
        // of the memset.
        pComments[j].dwPosL = static_cast<uint32_t>(lFirst) + j;
        pComments[j].awText[0] = L'c';
    }
    *pdwRead = dwCount;
    return oAnswer.first;
}
// From here on the functions ignore their arguments and write to no output parameter, so a caller
// that overlooks the result keeps working on its own initial values.
uint32_t QVXEng_CheckVersion(QVXE_HANDLE, uint32_t*, uint32_t)
{
    return kNotHere;
}
uint32_t QVXHW_InitHardware(QVXE_HANDLE, uint32_t*, QVXE_PROGRESS_CALLBACK)
{
    return kNotHere;
}
uint32_t QVXHW_dwLockHardware(QVXE_HANDLE, const uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwUnlockHardware(QVXE_HANDLE, const uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_Setup(QVXE_HANDLE, uint32_t, uint32_t, uint32_t, void*, uint32_t)
{
    return kNotHere;
}
uint32_t QVXHW_dwSetParam_i32(QVXE_HANDLE, const uint32_t*, uint32_t, uint32_t, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwSetParam_i64(QVXE_HANDLE, const uint32_t*, uint32_t, int64_t, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwSetParam_d64(QVXE_HANDLE, const uint32_t*, uint32_t, double, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwGetParam_i32(QVXE_HANDLE, const uint32_t*, uint32_t, int32_t*, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwGetParam_i64(QVXE_HANDLE, const uint32_t*, uint32_t, int64_t*, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwGetParam_d64(QVXE_HANDLE, const uint32_t*, uint32_t, double*, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXHW_dwSetDriverText(QVXE_HANDLE, const char*)
{
    return kNotHere;
}
uint32_t QVXFile_dwOpenFile(QVXE_HANDLE, uint32_t, const ST_QVXE_OPENPARAM*, uint32_t, QVXE_FILE_HANDLE*)
{
    return kNotHere;
}
uint32_t QVXFile_dwSaveAs(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, uint32_t, const uint32_t*)
{
    return kNotHere;
}
uint32_t QVXFile_dwSaveCut(QVXE_HANDLE, QVXE_FILE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*)
{
    return kNotHere;
}
uint32_t QVXFile_dwSetHwFile(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwResetOutputMapping(QVXE_HANDLE)
{
    return kNotHere;
}
uint32_t QVXFile_dwSetOutputCard(QVXE_HANDLE, uint32_t, int32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwAddOutputMapping(QVXE_HANDLE, uint32_t, QVXE_FILE_HANDLE, int32_t, int32_t, int32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwCloseFile(QVXE_HANDLE, QVXE_FILE_HANDLE)
{
    return kNotHere;
}
uint32_t QVXFile_dwGetFileInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, ST_QVXE_FILEINFO*)
{
    return kNotHere;
}
uint32_t QVXFile_dwGetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, uint32_t,
                                  ST_QVXE_CHINFO*)
{
    return kNotHere;
}
uint32_t QVXFile_dwSetChannelInfo(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t, const ST_QVXE_CHINFO*)
{
    return kNotHere;
}
uint32_t QVXFile_dwReadBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, ST_QVXE_BLOCKRESULT*)
{
    return kNotHere;
}
uint32_t QVXFile_dwFreeBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, int32_t, int32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwWriteBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                              const ST_QVXE_BLOCKRESULT*, int32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwReadPreviewData(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                                   ST_QVXE_BLOCKRESULT*)
{
    return kNotHere;
}
uint32_t QVXFile_dwFreePreviewBlock(QVXE_HANDLE, QVXE_FILE_HANDLE, int32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwSetFileCommand(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwReadFileStatus(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXFile_dwReadTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*, int32_t,
                                  int32_t, ST_QVXE_TIMESTAMP*, uint32_t*)
{
    return kNotHere;
}
uint32_t QVXFile_dwWriteTimeStamps(QVXE_HANDLE, QVXE_FILE_HANDLE, uint32_t, uint32_t,
                                   const ST_QVXE_TIMESTAMP*, uint32_t)
{
    return kNotHere;
}
uint32_t QVXFile_dwWriteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*,
                                       const wchar_t*)
{
    return kNotHere;
}
uint32_t QVXFile_dwDeleteChannelComment(QVXE_HANDLE, QVXE_FILE_HANDLE, const ST_QVXE_BLOCKREQUEST*)
{
    return kNotHere;
}
uint32_t QVXFile_dwGenerateData(QVXE_HANDLE, QVXE_FILE_HANDLE, const uint32_t*, const void* const*)
{
    return kNotHere;
}
uint32_t QVXFile_dwDeleteFile(QVXE_HANDLE, QVXE_FILE_HANDLE)
{
    return kNotHere;
}
uint32_t QVXFile_dwFreeAllBlocks(QVXE_HANDLE, QVXE_FILE_HANDLE)
{
    return kNotHere;
}
uint32_t QVXSet_dwGetSetup(QVXE_HANDLE, uint32_t, ST_QVXE_SETUPINFO*)
{
    return kNotHere;
}
uint32_t QVXSet_dwSetValueInt(QVXE_HANDLE, uint32_t, int32_t)
{
    return kNotHere;
}
uint32_t QVXSet_dwSetValueBool(QVXE_HANDLE, uint32_t, bool)
{
    return kNotHere;
}
uint32_t QVXSet_dwSetValueDouble(QVXE_HANDLE, uint32_t, double)
{
    return kNotHere;
}
uint32_t QVXSet_dwSetValueText(QVXE_HANDLE, uint32_t, const char*)
{
    return kNotHere;
}
uint32_t QVXSet_dwCheckValue(QVXE_HANDLE, uint32_t, int32_t)
{
    return kNotHere;
}
uint32_t QVXSet_dwSetDefault(QVXE_HANDLE, uint32_t)
{
    return kNotHere;
}

// ---- the tests ----

namespace {

// Builds an analog input record whose reported counts are free of what the arrays hold. All array
// entries are filled whatever the counts say, so a test can tell whether the reader obeys the
// count, the array size or both.
ST_QVXE_AIINFO oAIInfo(uint32_t dwPaths, uint32_t dwRanges, uint32_t dwFilters)
{
    ST_QVXE_AIINFO st{};
    st.dwInputPaths = dwPaths;
    st.dwIResolution = 16;
    st.dwMaxADCValue = 32768;
    st.dwTrLevelCount = 100;
    // Word 0 carries the number of filters and words 1 to 5 the frequencies 1000 to 5000. A count
    // of 7 therefore claims two more than there are.
    st.adwCardWord[0] = dwFilters;
    for (uint32_t f = 1; f < 6; ++f)
        st.adwCardWord[f] = 1000 * f;
    // Every path block gets the same contents, including those beyond dwPaths. That is what makes
    // the one-path case meaningful: ranges are there in the second block, but must not be taken.
    for (ST_QVXE_AIPATHINFO& stPath : st.astPath) {
        stPath.dwIRangeCount = dwRanges;
        for (uint32_t r = 0; r < QVXE_AI_RANGES; ++r) {
            // Range r spans plus and minus 100 * (r + 1), so each entry is recognisable by its
            // limit: range 0 ends at 100, range 9 at 1000.
            stPath.alIRangeMin[r] = -100 * static_cast<int32_t>(r + 1);
            stPath.alIRangeMax[r] = 100 * static_cast<int32_t>(r + 1);
        }
        stPath.dwFlags = KRVM_AI_DIFFMUX | 0x1;
    }
    return st;
}

// The card is allocated and belongs to the caller. The tests here pass it to vAddDetectedDevice(),
// whose list then owns it, so they must not delete it themselves.
QVX_Device* poCard(uint32_t dwSerial, uint32_t dwFlags, uint32_t dwFeatures = 0)
{
    auto* po = new QVX_Device();
    po->m_dwSerialNumber = dwSerial;
    po->m_dwFlags = dwFlags;
    po->m_dwFeatures = dwFeatures;
    return po;
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test slot, and for data-driven slots around
// each row. Every case thus starts with an empty script, new settings and a new reader, and none
// may rely on what another left behind. A slot ending in _data supplies the rows of the slot it is
// named after.
class QVX_InterfaceReadFakeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void analogInputListsAreCut();
    void digitalInputRangesAreCut();
    void clockListsEndAtFirstZero();
    void memoryLimits();
    void failedReadLeavesTargetAlone_data();
    void failedReadLeavesTargetAlone();
    void driverVersionTexts_data();
    void driverVersionTexts();
    void driverVersionsOfCardBeyondThirtyTwo();
    void lanInstrument();
    void modeInfoMasterFlags();
    void commentsStopAtEmptyBlock();
    void commentsInBlocksOfSixteen();
    void storedSetupRoads();
    void channelWithoutStoredEntryIsSwitchedOff();
    void storedLevelsKeptWhenRangeHasNoSpan();
    void pulseGeneratorReadBack();
    void storedDigitalLinesInTriggerMasks();

private:
    std::unique_ptr<FakeEngine> m_poFake;
    // Not owned through this pointer: the object is the process-wide instance and is removed with
    // vDeleteInstance(). Without that, cards and texts of one test would show up in the next.
    QVX_Settings* m_poSettings = nullptr;
    std::unique_ptr<QVX_InterfaceRead> m_poReader;
};

// Builds from the bottom up: script, global pointer, settings, reader. The reader comes last
// because it is built on the settings and answered by the script.
void QVX_InterfaceReadFakeTest::init()
{
    m_poFake.reset(new FakeEngine);
    g_poFake = m_poFake.get();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poReader.reset(new QVX_InterfaceRead(m_poSettings, kHandle));
}

// Takes down in the opposite order. The reader goes before the settings it was given, and the
// global pointer is cleared before the script it names is freed, so it never points to freed
// memory.
void QVX_InterfaceReadFakeTest::cleanup()
{
    m_poReader.reset();
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
    g_poFake = nullptr;
    m_poFake.reset();
}

void QVX_InterfaceReadFakeTest::analogInputListsAreCut()
{
    // Three paths, twelve ranges and seven filters reported; the odd input
    // must also lose the multiplexed differential input.
    m_poFake->vInfo(0, QVXE_SID_AIINFO, 0, oAIInfo(3, 12, 7));
    // The record index is the channel number; channel 1 gets the same contents as channel 0, so
    // any difference in the results comes from the reader's rule for odd inputs.
    m_poFake->vInfo(0, QVXE_SID_AIINFO, 1, oAIInfo(3, 12, 7));
    for (uint32_t dwChannel : {0u, 1u}) {
        QVX_DevAIChannel* poChannel = nullptr;
        QCOMPARE(m_poReader->dwCreateAIChannel(0, dwChannel, poChannel), 0u);
        // The new channel comes back through the reference argument and the test owns it. Its
        // linked copy is a separate object, freed by an owner of its own below.
        std::unique_ptr<QVX_DevAIChannel> oOwner(poChannel);
        QVERIFY(poChannel->poGetLinkedCopy());
        std::unique_ptr<QVX_DevAIChannel> oCopyOwner(poChannel->poGetLinkedCopy());
        QVERIFY(poChannel->poGetLinkedCopy()->bIsLinkedCopy());
        // A second read must not add a second copy of any entry.
        QCOMPARE(m_poReader->dwReadAIInfo(0, dwChannel, *poChannel), 0u);
        // The copy must carry the same lists as the channel, so each check runs on both objects.
        for (QVX_DevAIChannel* po : {poChannel, poChannel->poGetLinkedCopy()}) {
            // Reported against kept: 3 paths become 2, 12 ranges become 10, and 7 filters become
            // 5. The last range, entry 9, still has its own limit of 1000, so the cut takes
            // nothing off the front.
            QCOMPARE(po->dwGetPathCount(), 2u);
            QCOMPARE(po->dwGetRangeCount(0), 10u);
            QCOMPARE(po->dwGetRangeCount(1), 10u);
            QCOMPARE(po->lGetRangeMax(0, 9), 1000);
            QCOMPARE(po->dwGetFilterCount(), 5u);
            QCOMPARE(po->oGetFilterFrequencies().size(), 5);
            // The flag is set in the records of both channels, yet only channel 0 may offer the
            // input.
            QCOMPARE(po->bIsDiffMuxAvailable(0), dwChannel == 0);
            QCOMPARE(po->lGetChannelIndex(), static_cast<int32_t>(dwChannel));
        }
    }

    // Raw trigger-level limits from the ADC range and the customisation
    // flag of path 0, on the channel itself.
    ST_QVXE_AIINFO stCustom = oAIInfo(1, 1, 0);
    stCustom.astPath[0].dwFlags |= KRVM_FEAT_CUSTOMMOD_1000;
    m_poFake->vInfo(0, QVXE_SID_AIINFO, 4, stCustom);
    QVX_DevAIChannel oCustom(1);
    QCOMPARE(m_poReader->dwReadAIInfo(0, 4, oCustom), 0u);
    QVERIFY(oCustom.bIsCustomised());
    for (uint32_t dwLevel : {0u, 1u}) {
        // The ADC value of 32768 gives the signed span -32768 to 32767: the upper limit is one
        // less than the reported value.
        QCOMPARE(oCustom.lGetRawTrigLevelMin(dwLevel), -32768);
        QCOMPARE(oCustom.lGetRawTrigLevelMax(dwLevel), 32767);
    }

    // One path: the second block counts for nothing, whatever it holds.
    m_poFake->vInfo(0, QVXE_SID_AIINFO, 2, oAIInfo(1, 4, 0));
    QVX_DevAIChannel oChannel(1);
    QCOMPARE(m_poReader->dwReadAIInfo(0, 2, oChannel), 0u);
    QCOMPARE(oChannel.dwGetPathCount(), 1u);
    // The second block does hold four ranges, since oAIInfo() fills it too; 0 here shows that the
    // path count decides.
    QCOMPARE(oChannel.dwGetRangeCount(1), 0u);
}

void QVX_InterfaceReadFakeTest::digitalInputRangesAreCut()
{
    ST_QVXE_DIINFO st{};
    st.dwIRangeCount = 8;
    for (int i = 0; i < 5; ++i)
        st.alIRangeMax[i] = 1000 * (i + 1);
    m_poFake->vInfo(3, QVXE_SID_DIINFO, 17, st);
    QVX_DevDIChannel* poLine = nullptr;
    QCOMPARE(m_poReader->dwCreateDIChannel(3, 17, poLine), 0u);
    std::unique_ptr<QVX_DevDIChannel> oOwner(poLine);
    QCOMPARE(poLine->dwGetRangeCount(), 5u);
    QCOMPARE(poLine->lGetChannelIndex(), 17);
    QCOMPARE(poLine->lGetCardNumber(), 3);
}

void QVX_InterfaceReadFakeTest::clockListsEndAtFirstZero()
{
    ST_QVXE_CLKINFO st{};
    // The zero in fourth place ends the list. 16 and 32 behind it must not be picked up, which
    // leaves 1, 2, 4.
    const uint32_t adwDividers[] = {1, 2, 4, 0, 16, 32};
    std::copy(std::begin(adwDividers), std::end(adwDividers), st.adwClockDividers);
    // No zero anywhere, so here the end of the array has to stop the reader. The five equal values
    // must also stay five entries, not be merged into one.
    for (uint32_t& dwRange : st.adwExtRanges)
        dwRange = 7;
    // Needs more than 32 bits: cut to 32 it would read back as 5.
    st.qwMaxExtClock = (uint64_t(1) << 32) + 5;
    m_poFake->vInfo(0, QVXE_SID_CLKINFO, 0, st);
    QVX_SettingClk oClk;
    // Left over from an earlier read, so to speak. The comparison with exactly 1, 2, 4 fails if
    // the reader appends to the old list instead of replacing it.
    oClk.vAddDivider(99);
    QCOMPARE(m_poReader->dwReadClkInfo(0, 0, oClk), 0u);
    QCOMPARE(oClk.adwClockDividers, QVector<uint32_t>({1, 2, 4}));
    QCOMPARE(oClk.adwExtRanges.size(), 5);
    QCOMPARE(oClk.qwMaxExtClock, (uint64_t(1) << 32) + 5);
    QCOMPARE(oClk.qwMaxExtClockCopy, oClk.qwMaxExtClock);
}

void QVX_InterfaceReadFakeTest::memoryLimits()
{
    // The card's smallest post-trigger exceeds its whole memory: the
    // derived pretrigger limits stop at 0 instead of wrapping around.
    ST_QVXE_MEMINFO st{};
    st.dwMinMem = 16;
    // The size comes in two halves: 1 in the high word and 5 in the low word make 4294967296 + 5 =
    // 4294967301.
    st.dwMaxMemH = 1;
    st.dwMaxMemL = 5;
    st.dwMemStepsize = 16;
    st.dwMinPost = 32;
    st.dwMaxPostL = 1024;
    st.dwMaxLoopL = 3;
    m_poFake->vInfo(0, QVXE_SID_MEMINFO, 0, st);
    QVX_SettingMem oMem;
    // Above the maximum of 3 that the record brings, so the read must also correct a value that
    // was set before.
    oMem.llLoops = 10;
    QCOMPARE(m_poReader->dwReadMemInfo(0, 0, oMem), 0u);
    QCOMPARE(oMem.llMaxMem, int64_t((uint64_t(1) << 32) + 5));
    // The smallest memory is 16 and the smallest post-trigger 32; the unsigned difference 16 - 32
    // would be 4294967280, hence the check for exactly 0.
    QCOMPARE(oMem.dwMinDerivedPre, 0u);
    QVERIFY(oMem.llMaxDerivedPre >= 0);
    QCOMPARE(oMem.llLoops, int64_t(3));  // lowered to the new maximum

    // Now the largest memory, 16, is also below the smallest post-trigger of 32, so the upper
    // pretrigger limit has to stop at 0 as well.
    st.dwMaxMemH = 0;
    st.dwMaxMemL = 16;
    m_poFake->vInfo(0, QVXE_SID_MEMINFO, 0, st);
    QCOMPARE(m_poReader->dwReadMemInfo(0, 0, oMem), 0u);
    QCOMPARE(oMem.llMaxDerivedPre, int64_t(0));
}

// Each row names the information record whose read is made to fail; the row decides which of the
// four readers is called.
void QVX_InterfaceReadFakeTest::failedReadLeavesTargetAlone_data()
{
    QTest::addColumn<uint32_t>("dwId");
    QTest::newRow("clock") << QVXE_SID_CLKINFO;
    QTest::newRow("memory") << QVXE_SID_MEMINFO;
    QTest::newRow("mode") << QVXE_SID_MODEINFO;
    QTest::newRow("pulse generator") << QVXE_SID_PULSEGENINFO;
}

void QVX_InterfaceReadFakeTest::failedReadLeavesTargetAlone()
{
    QFETCH(uint32_t, dwId);
    m_poFake->oFailures[RecordKey(0, dwId, 0)] = 0x10007;
    QVX_SettingClk oClk;
    // Each target gets its own recognisable value before the read. Default values would not show
    // whether a failed read had reset or overwritten the target.
    oClk.dwMinIntClock = 123;
    QVX_SettingMem oMem;
    oMem.llMaxMem = 456;
    QVX_SettingMode oMode;
    oMode.dwAvailModes = 789;
    QVX_SettingPulseGenerator oPulse;
    oPulse.qwClock = 321;
    uint32_t dwResult = 0;
    // The mode read is called with device 5 and index 5 but still has to meet the failure
    // registered under device 0, index 0, because it does not use these two arguments.
    if (dwId == QVXE_SID_CLKINFO)
        dwResult = m_poReader->dwReadClkInfo(0, 0, oClk);
    else if (dwId == QVXE_SID_MEMINFO)
        dwResult = m_poReader->dwReadMemInfo(0, 0, oMem);
    else if (dwId == QVXE_SID_MODEINFO)
        dwResult = m_poReader->dwReadModeInfo(5, 5, oMode);
    else
        dwResult = m_poReader->dwReadPulseGenInfo(0, 0, oPulse);
    // The engine's code has to come through unchanged, not turned into a general error value.
    QCOMPARE(dwResult, 0x10007u);
    QCOMPARE(oClk.dwMinIntClock, 123u);
    QCOMPARE(oMem.llMaxMem, int64_t(456));
    QCOMPARE(oMode.dwAvailModes, 789u);
    QCOMPARE(oPulse.qwClock, uint64_t(321));

    // A failing channel read still hands out its channel, without a copy.
    m_poFake->oFailures[RecordKey(0, QVXE_SID_AIINFO, 0)] = 0x10007;
    // Starts as null so that the check below can tell a channel that was handed out from one that
    // was not.
    QVX_DevAIChannel* poChannel = nullptr;
    QCOMPARE(m_poReader->dwCreateAIChannel(0, 0, poChannel), 0x10007u);
    std::unique_ptr<QVX_DevAIChannel> oOwner(poChannel);
    QVERIFY(poChannel);
    QVERIFY(!poChannel->poGetLinkedCopy());
}

void QVX_InterfaceReadFakeTest::driverVersionTexts_data()
{
    QTest::addColumn<uint32_t>("dwFlags");
    QTest::addColumn<uint32_t>("dwKernel");
    QTest::addColumn<QString>("sKernel");
    // The fixed text needs both the demo flag and a kernel version of 0. The second row drops the
    // flag, the third has a version, and both must give the numeric text.
    QTest::newRow("demo card") << QVXE_HWFLAG_DEMOCARD << 0u << "Demo Card";
    QTest::newRow("no kernel driver") << 0u << 0u << "0.0 build 0";
    // The version word splits into 8, 8 and 16 bits: 0x05 is 5, 0x14 is 20 and 0x5208 is 21000.
    QTest::newRow("kernel driver") << QVXE_HWFLAG_DEMOCARD << 0x05145208u << "5.20 build 21000";
}

void QVX_InterfaceReadFakeTest::driverVersionTexts()
{
    QFETCH(uint32_t, dwFlags);
    QFETCH(uint32_t, dwKernel);
    QFETCH(QString, sKernel);
    ST_QVXE_HWINFO st{};
    st.dwFlags = dwFlags;
    st.dwKernelVersion = dwKernel;
    // By the same split 0x01, 0x02 and 0x0003 give 1.2 build 3. The library text does not depend
    // on the card flags, so it is the same for all rows.
    st.dwLibVersion = 0x01020003;
    m_poFake->vInfo(0, QVXE_SID_HWINFO, 0, st);
    QCOMPARE(m_poReader->dwReadDriverVersions(), 0u);
    QCOMPARE(m_poSettings->sGetDriverLibVersion(), QStringLiteral("1.2 build 3"));
    QCOMPARE(m_poSettings->sGetDriverKernelVersion(), sKernel);
}

void QVX_InterfaceReadFakeTest::driverVersionsOfCardBeyondThirtyTwo()
{
    // The first selected card is the 41st found: its lock bit (8 in its
    // lock group) would name another card; its engine slot is 40.
    for (uint32_t i = 0; i < 41; ++i) {
        QVX_Device* po = poCard(1000 + i, 0);
        // Positions repeat after 32 cards: card 40 gets 40 % 32 = 8, the same as card 8. Only the
        // place in the detected list tells the two apart.
        po->m_dwSystemPos = i % 32;
        po->m_bSelected = i == 40;
        m_poSettings->vAddDetectedDevice(po);
    }
    // A decoy at slot 8. A reader that went by the lock position would report 1.0 build 1 instead
    // of the expected text.
    ST_QVXE_HWINFO stOther{};
    stOther.dwLibVersion = 0x01000001;
    m_poFake->vInfo(8, QVXE_SID_HWINFO, 0, stOther);
    ST_QVXE_HWINFO stMine{};
    stMine.dwLibVersion = 0x05145208;
    stMine.dwKernelVersion = 0x05145208;
    m_poFake->vInfo(40, QVXE_SID_HWINFO, 0, stMine);
    QCOMPARE(m_poReader->dwReadDriverVersions(), 0u);
    QCOMPARE(m_poSettings->sGetDriverLibVersion(), QStringLiteral("5.20 build 21000"));

    // A failing read changes nothing.
    m_poFake->oFailures[RecordKey(40, QVXE_SID_HWINFO, 0)] = 0x10004;
    // Overwrites the text of the successful read above, so a failed read that wrote the old
    // version again would be noticed too.
    m_poSettings->vSetDriverLibVersion("kept");
    QCOMPARE(m_poReader->dwReadDriverVersions(), 0x10004u);
    QCOMPARE(m_poSettings->sGetDriverLibVersion(), QStringLiteral("kept"));
}

void QVX_InterfaceReadFakeTest::lanInstrument()
{
    QVX_Device* poRemote = poCard(111, QVXE_HWFLAG_REMOTE);
    QVX_Device* poDemo = poCard(222, QVXE_HWFLAG_DEMOCARD, 0x8000);
    // Carries neither the remote nor the demo flag. Its serial number is in the instrument's list,
    // but it must not be linked to the instrument.
    QVX_Device* poLocal = poCard(999, 0);
    QVX_Device* poLate = poCard(333, QVXE_HWFLAG_REMOTE);
    for (QVX_Device* po : {poLocal, poRemote, poDemo, poLate})
        m_poSettings->vAddDetectedDevice(po);
    ST_QVXE_LINKARINFO st{};
    st.dwLinkarType = 0x01020304;
    st.dwLinkarSerialNo = 4711;
    st.dwLinkarProductionDate = 0x07E60C11;
    // 111 and 222 are to be taken, 999 is the local card, and the 0 ends the list, so 333 behind
    // it is not reached although that card is a remote one.
    const uint32_t adwCards[] = {111, 999, 222, 0, 333, 0};
    std::copy(std::begin(adwCards), std::end(adwCards), st.adwCardSerialNo);
    m_poFake->vInfo(1, QVXE_SID_LINKARINFO, 0, st);

    // Read twice, as for two cards of one instrument: one entry, no card twice.
    QCOMPARE(m_poReader->dwReadLinkarInfo(1), 0u);
    QCOMPARE(m_poReader->dwReadLinkarInfo(1), 0u);
    QCOMPARE(m_poSettings->dwGetLinkarInstrumentCount(), 1u);
    LinkarInstrument* poInstrument = m_poSettings->poGetLinkarInstrument(0);
    QCOMPARE(poInstrument->m_dwSerialNumber, 4711u);
    QCOMPARE(poInstrument->m_dwTypeCode, 0x01020304u);
    QCOMPARE(poInstrument->m_oInfo.dwLinkarProductionDate >> 16, 0x07E6u);
    // Two reads of four listed serial numbers still leave two cards, in the order of the list.
    QCOMPARE(poInstrument->iGetDeviceCount(), 2);
    QCOMPARE(poInstrument->poGetDevice(0), poRemote);
    QCOMPARE(poInstrument->poGetDevice(1), poDemo);
    QVERIFY(!poLocal->m_poLinkar);
    QVERIFY(!poLate->m_poLinkar);

    // A card in no instrument.
    m_poFake->vInfo(2, QVXE_SID_LINKARINFO, 0, ST_QVXE_LINKARINFO{});
    QCOMPARE(m_poReader->dwReadLinkarInfo(2), 0u);
    QCOMPARE(m_poSettings->dwGetLinkarInstrumentCount(), 1u);
}

void QVX_InterfaceReadFakeTest::modeInfoMasterFlags()
{
    QVX_Device* poFirst = poCard(1, 0);
    // The positions are crossed so that a mix-up shows: the first card has group position 33 and
    // system position 0, the second 0 and 1.
    poFirst->m_dwGroupPos = 33;
    poFirst->m_dwSystemPos = 0;
    QVX_Device* poSecond = poCard(2, 0);
    poSecond->m_dwGroupPos = 0;
    poSecond->m_dwSystemPos = 1;
    // The detected list owns the cards, as after a hardware scan.
    m_poSettings->vAddDetectedDevice(poFirst);
    m_poSettings->vAddDetectedDevice(poSecond);
    m_poSettings->vAddDevice(poFirst);
    m_poSettings->vAddDevice(poSecond);
    ST_QVXE_MODEINFO st{};
    st.dwAvailModes = 0x3;
    st.dwModeInfo1 = 2;
    // Compared with the group position: word 1, bit 1 is 32 + 1 = 33, which only the first card
    // has. The trigger mask is compared with the system position, and its bit 1 fits only the
    // second card.
    st.adwClkMasterMask[1] = 0x2;   // bit 33
    st.adwTrigMasterMask[0] = 0x2;  // bit 1
    m_poFake->vInfo(0, QVXE_SID_MODEINFO, 0, st);
    QVX_SettingMode oMode;
    QCOMPARE(m_poReader->dwReadModeInfo(7, 3, oMode), 0u);  // device and index go unused
    QCOMPARE(oMode.dwAvailModes, 0x3u);
    QCOMPARE(oMode.dwMinABADivider, 2u);
    // Each flag must be set on exactly one card, so the two negative checks matter as much as the
    // positive ones.
    QVERIFY(poFirst->m_bSyncMaskBit);
    QVERIFY(!poFirst->m_bSyncSystemMaskBit);
    QVERIFY(!poSecond->m_bSyncMaskBit);
    QVERIFY(poSecond->m_bSyncSystemMaskBit);
}

void QVX_InterfaceReadFakeTest::commentsStopAtEmptyBlock()
{
    // An engine that answers success but hands out nothing must not keep
    // the reader asking.
    QVX_File oFile(1, "x.qvxdat", 0);
    QVX_FileDIChannel oChannel(1);
    oChannel.vSetFile(&oFile);
    oChannel.vSetFlags(QVXE_CHFLAG_COMMENTS);
    // The only answer, so it repeats for as long as the reader asks; the call count of 1 below
    // shows that the reader itself stopped.
    m_poFake->voCommentAnswers = {{0u, 0u}};
    m_poReader->vReadChannelComments(&oChannel);
    QCOMPARE(m_poFake->alCommentFirst.size(), size_t(1));
    QCOMPARE(oChannel.iGetNumComments(), 0);
}

void QVX_InterfaceReadFakeTest::commentsInBlocksOfSixteen()
{
    QVX_File oFile(1, "x.qvxdat", 0);
    QVX_FileDIChannel oChannel(1);
    oChannel.vSetFile(&oFile);
    oChannel.vSetFlags(QVXE_CHFLAG_COMMENTS);
    // Two full blocks, then a short one that comes with a non-zero result. Its three entries must
    // still be kept, giving 16 + 16 + 3 = 35, and no fourth read may follow.
    m_poFake->voCommentAnswers = {{0u, 16u}, {0u, 16u}, {0x3000Cu, 3u}};
    m_poReader->vReadChannelComments(&oChannel);
    QCOMPARE(m_poFake->alCommentFirst, std::vector<int32_t>({0, 16, 32}));
    QCOMPARE(oChannel.iGetNumComments(), 35);
}

void QVX_InterfaceReadFakeTest::storedSetupRoads()
{
    // The engine's own values differ from the stored ones, so the result tells which source was
    // used: 1000 / 1 from the engine, 100000000 / 3 from the record.
    ST_QVXE_CLKSET stEngine{};
    stEngine.qwSampleRate = 1000;
    stEngine.dwDivider = 1;
    m_poFake->vCurrent(0, QVXE_SID_CLKSET, 0, stEngine);
    SetupRecord oRecord;
    ST_QVXE_CLKSET stStored{};
    stStored.qwSampleRate = 100000000;
    stStored.dwDivider = 3;
    oRecord.vAddClkSetup(stStored);

    // Copied as stored, without asking the engine.
    QVX_SettingClk oClk;
    QCOMPARE(m_poReader->dwReadClkSet(0, 0, oClk, &oRecord, false), 0u);
    // 100000000 / 3 is 33333333.33; the expected value has no fraction, so the rate is cut to a
    // whole number.
    QCOMPARE(oClk.dEffSampleRate, 33333333.0);
    QVERIFY(m_poFake->voCalls.empty());

    // Checked: the information record is needed, its failure returned with
    // the setting untouched.
    m_poFake->oFailures[RecordKey(0, QVXE_SID_CLKINFO, 0)] = 0x10007;
    QVX_SettingClk oChecked;
    oChecked.qwSampleRate = 77;
    QCOMPARE(m_poReader->dwReadClkSet(0, 0, oChecked, &oRecord, true), 0x10007u);
    QCOMPARE(oChecked.qwSampleRate, uint64_t(77));

    // Timestamps: a stored mode sharing no bit with the offered modes keeps
    // the engine's mode; the other words come as stored. The block is taken
    // from the file device index given.
    ST_QVXE_TIMESTAMPSET stTsEngine{0x2, 10, 20};
    m_poFake->vCurrent(1, QVXE_SID_TIMESTAMPSET, 0, stTsEngine);
    m_poFake->vInfo(1, QVXE_SID_TIMESTAMPINFO, 0, ST_QVXE_TIMESTAMPINFO{0x6, 100});
    // An empty block comes first, so the wanted one has index 1, the last argument of the read.
    // Taking the first block would give 0 for both reference clock words.
    oRecord.vAddTimestampSetup(ST_QVXE_TIMESTAMPSET{});
    oRecord.vAddTimestampSetup(ST_QVXE_TIMESTAMPSET{0x100, 30, 40});
    QVX_SettingTimestamp oTs;
    QCOMPARE(m_poReader->dwReadTimestampSet(1, 0, oTs, oRecord, true, 1), 0u);
    // Stored 0x100 and offered 0x6 share no bit, so the mode stays at the engine's 0x2. The two
    // other words are 30 and 40 from the record, not the engine's 10 and 20.
    QCOMPARE(oTs.dwTSMode, 0x2u);
    QCOMPARE(oTs.dwTSRefClk, 30u);
    QCOMPARE(oTs.dwTSRefClkTimeout, 40u);
}

void QVX_InterfaceReadFakeTest::channelWithoutStoredEntryIsSwitchedOff()
{
    SetupRecord oRecord;
    AIChannelSetup oStored;
    oStored.bEnabled = true;
    oRecord.vAddAIChannelSetup(0, oStored);  // channel 0 only
    QVX_DevAIChannel oChannel(1);
    // Enabled and given an offset beforehand, so the checks can show that the missing entry clears
    // only the enable state: the offset stays and the read counts as a success.
    oChannel.vSetEnabled(true);
    oChannel.vSetOffset(1234);
    QCOMPARE(m_poReader->dwReadAISet(0, 3, oChannel, &oRecord, true), 0u);
    QVERIFY(!oChannel.bIsEnabled());
    QCOMPARE(oChannel.lGetOffsetMember(), 1234);
    QVERIFY(m_poFake->voCalls.empty());

    QVX_Device oDevice;
    QVX_DevDOChannel oLine(2);
    // The record holds no digital output entry at all, and the script has no setup for the line
    // either: a read that turned to the engine would return 0x10006 instead of 0.
    QCOMPARE(m_poReader->dwReadDOSet(0, 0, oDevice, oLine, &oRecord, false), 0u);
    QVERIFY(!oLine.bIsEnabled());
}

void QVX_InterfaceReadFakeTest::storedLevelsKeptWhenRangeHasNoSpan()
{
    // A setup of another resolution asks for its levels to be recomputed;
    // a range whose limits are equal gives no level step, so the engine's
    // levels stay.
    ST_QVXE_AIINFO stInfo = oAIInfo(1, 1, 0);
    // Both limits are 500, so the span is 0 and there is nothing to divide by the number of
    // levels.
    stInfo.astPath[0].alIRangeMin[0] = 500;
    stInfo.astPath[0].alIRangeMax[0] = 500;
    m_poFake->vInfo(0, QVXE_SID_AIINFO, 0, stInfo);
    ST_QVXE_AISET stEngine{};
    stEngine.alTrigLevel[0] = 7;
    stEngine.alTrigLevel[1] = 9;
    m_poFake->vCurrent(0, QVXE_SID_AISET, 0, stEngine);
    SetupRecord oRecord;
    AIChannelSetup oStored;
    oStored.bEnabled = true;
    // Differs from the card's 100 levels, which is what asks for new levels to be worked out from
    // the stored 250.0 and 100.0.
    oStored.dwTrigLvlCount = 50;
    oStored.dTrigLvl0 = 250.0;
    oStored.dTrigLvl1 = 100.0;
    oStored.oSetup.alTrigLevel[0] = 1000;  // beyond the card's level count
    oStored.oSetup.alTrigLevel[1] = 1000;
    oRecord.vAddAIChannelSetup(0, oStored);
    QVX_DevAIChannel oChannel(1);
    // Has to come before the setup read: it gives the channel its ranges and level count, which
    // the check of the stored levels relies on.
    QCOMPARE(m_poReader->dwReadAIInfo(0, 0, oChannel), 0u);
    QCOMPARE(m_poReader->dwReadAISet(0, 0, oChannel, &oRecord, true), 0u);
    // Only the levels fall back to the engine; the enable state is still taken from the record.
    QVERIFY(oChannel.bIsEnabled());
    QCOMPARE(oChannel.lGetTrigLevel0(), 7);
    QCOMPARE(oChannel.lGetTrigLevel1(), 9);
}

void QVX_InterfaceReadFakeTest::pulseGeneratorReadBack()
{
    ST_QVXE_PULSEGENSET st{};
    st.qwLen = 100;
    st.qwHigh = 50;
    st.dwTrigger = 0x5;
    st.dwMux1 = 1;
    st.dwMux2 = 3;
    st.dwPulseMode = 2;
    m_poFake->vCurrent(0, QVXE_SID_PULSEGENSET, 2, st);
    // The enable mask is one record for the whole card at index 0, while the settings are kept per
    // generator. 0x4 is bit 2, so generator 2 is on.
    m_poFake->vCurrent(0, QVXE_SID_PULSEGENMASK, 0, ST_QVXE_PULSEGENMASK{0x4});
    QVX_SettingPulseGenerator oPulse;
    QCOMPARE(m_poReader->dwReadPulseGenSet(0, 2, oPulse), 0u);
    const QVX_SettingPulseGenerator::Generator& ro = oPulse.aoGenerator.at(2);
    QVERIFY(ro.bEnabled);
    QCOMPARE(ro.qwLen, uint64_t(100));
    QCOMPARE(ro.dwConfig, 0x5u);
    QCOMPARE(ro.dwMux2, 3u);
    QCOMPARE(ro.dwMode, 2u);

    // Stored: the enable mask is the stored one; with the check a length
    // outside the card's limits keeps the engine's value.
    SetupRecord oRecord;
    PulseGenSetup oStored;
    oStored.aoSetup[2] = st;
    // Beyond the limit of 1000 set below. All other words equal the engine's, so only the length
    // can tell the two sources apart.
    oStored.aoSetup[2].qwLen = 5000;
    // The engine still reports generator 2 as enabled; the generator must be off after the read
    // because the stored mask replaces the engine's.
    oStored.dwEnableMask = 0;
    oRecord.vAddPulseGenSetup(oStored);
    // The lower limits stay 0 from the initialisation and the steps are 1, so the stored 5000
    // fails on the upper limit alone.
    ST_QVXE_PULSEGENINFO stInfo{};
    stInfo.qwLenMax = 1000;
    stInfo.qwHighMax = 1000;
    stInfo.qwLoopsMax = 1000;
    stInfo.qwDelayMax = 1000;
    stInfo.dwLenStep = stInfo.dwHighStep = stInfo.dwDelayStep = stInfo.dwLoopsStep = 1;
    m_poFake->vInfo(0, QVXE_SID_PULSEGENINFO, 0, stInfo);
    QCOMPARE(m_poReader->dwReadPulseGenSet(0, 2, oPulse, &oRecord, true), 0u);
    QVERIFY(!oPulse.aoGenerator.at(2).bEnabled);
    QCOMPARE(oPulse.aoGenerator.at(2).qwLen, uint64_t(100));

    // Generator 4 has to be refused. Any non-zero code will do, as the test does not fix which
    // one.
    QVERIFY(m_poReader->dwReadPulseGenSet(0, 4, oPulse) != 0);
}

void QVX_InterfaceReadFakeTest::storedDigitalLinesInTriggerMasks()
{
    QVX_Device oDevice;
    oDevice.m_wDigSyncGroups = 16;
    ST_QVXE_DISET stEngine{};
    stEngine.dwTrigPattern = 0x10;
    stEngine.dwTrigEnEdge = 0x20;
    for (uint32_t dwGroup = 0; dwGroup < 5; ++dwGroup)
        m_poFake->vCurrent(0, QVXE_SID_DISET, dwGroup, stEngine);
    for (uint32_t dwLine : {5u, 16u, 17u, 70u})
        m_poFake->vInfo(0, QVXE_SID_DIINFO, dwLine, ST_QVXE_DIINFO{});
    QVX_SettingTrigger oTrigger(true);
    // The masks are gathered over several line reads in one trigger object. Starting from 0 makes
    // sure that every bit seen later was added by a read in this test.
    oTrigger.qwPatternEnableMask = 0;
    oTrigger.qwEdgeEnableMask = 0;

    // Read back without a record: only a line at a multiple of 16 adds its
    // group's words.
    QVX_DevDIChannel oLine5(1);
    QCOMPARE(m_poReader->dwReadDISet(0, 5, oDevice, oLine5, oTrigger), 0u);
    QCOMPARE(oTrigger.qwPatternEnableMask, uint64_t(0));

    // Stored line 17: its stored level and edge words land in the slice of
    // lines 16-31, the line itself (pattern state 0) in the pattern; the
    // card's own words are not added, and levels are no edge lines.
    SetupRecord oRecord;
    // Every line gets the same words, so the place of the bits in the masks depends only on the
    // line that is read.
    for (uint32_t dwLine = 0; dwLine < 80; ++dwLine) {
        DIChannelSetup oStored;
        oStored.bEnabled = true;
        oStored.oSetup.dwTrigPattern = 0x3;
        oStored.oSetup.dwTrigEnEdge = 0x4;
        oRecord.vAddDIChannelSetup(0, oStored);
    }
    QVX_DevDIChannel oLine17(2);
    QCOMPARE(m_poReader->dwReadDISet(0, 17, oDevice, oLine17, oTrigger, &oRecord, false), 0u);
    QCOMPARE(oTrigger.qwPatternEnableMask, uint64_t(1) << 17);
    QCOMPARE(oTrigger.qwPatternLevelMask, uint64_t(0x3) << 16);
    QCOMPARE(oTrigger.qwEdgeEnableMask, uint64_t(0x4) << 16);

    // Lines beyond 63 have no place in the masks.
    QVX_DevDIChannel oLine70(3);
    QCOMPARE(m_poReader->dwReadDISet(0, 70, oDevice, oLine70, oTrigger, &oRecord, true), 0u);
    // The masks have 64 bits, and shifting by 70 is undefined in C++, so the reader has to leave
    // them out for this line. The line itself is still read and enabled.
    QCOMPARE(oTrigger.qwPatternEnableMask, uint64_t(1) << 17);
    QCOMPARE(oTrigger.qwPatternLevelMask, uint64_t(0x3) << 16);
    QVERIFY(oLine70.bIsEnabled());
}

// Makes the program's main() with a core application only, so the tests run without a display. The
// moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(QVX_InterfaceReadFakeTest)
#include "qvxinterfacereadfake_test.moc"
