// SPDX-License-Identifier: GPL-3.0-or-later
// MAT export: the written file is read back by a small reader of the
// Level 5 layout written here (header, element tags, array flags,
// dimensions, names, data and the zero padding to 8 bytes), and every
// value is compared with the source samples or with the time each sample
// stands for.
#include <cmath>
#include <cstdio>
#include <random>

#include "export_fixture.h"
#include "qvxe_cache.h"
#include "qvxe_file_mat.h"

using namespace qvxexport;

namespace {

// ---- reader of the published layout ----

struct MatVar {
    std::string strName;
    uint32_t dwClass = 0;
    uint32_t dwDataType = 0;
    uint32_t dwRows = 0, dwCols = 0;
    // The length as it stands in the name's tag, before rounding up to 8 bytes. It is kept beside
    // strName so that a test can tell the true length from the padded one.
    uint32_t dwNameTagLen = 0;
    std::vector<uint8_t> oData;

    // Copies the data with memcpy, since a byte buffer gives no promise of alignment for T. The
    // caller picks T to match dwDataType, as nothing here checks it. Padding is not in oData, so
    // the count is the number of values.
    template <typename T>
    std::vector<T> oValues() const
    {
        std::vector<T> o(oData.size() / sizeof(T));
        std::memcpy(o.data(), oData.data(), o.size() * sizeof(T));
        return o;
    }
};

struct MatFile {
    std::string strError;  // empty when the layout holds
    std::vector<MatVar> oVars;
    const MatVar* poFind(const std::string& rs) const
    {
        for (const MatVar& ro : oVars)
            if (ro.strName == rs)
                return &ro;
        return nullptr;
    }
};

// Puts the number together from its lowest byte up, so the result does not depend on the host's
// byte order: 0E 00 00 00 reads as 14. The caller must have checked that n + 3 lies inside the
// buffer.
uint32_t dwU32(const std::vector<uint8_t>& ro, size_t n)
{
    return uint32_t(ro[n]) | uint32_t(ro[n + 1]) << 8 | uint32_t(ro[n + 2]) << 16 | uint32_t(ro[n + 3]) << 24;
}

// Rounds up to the next multiple of 8 and leaves a multiple as it is: 9 becomes 16, 80002 becomes
// 80008, and 0 and 8 stay.
size_t nPad8(size_t n)
{
    return (n + 7) & ~size_t(7);
}

// The range excludes nTo, so an empty one counts as zeros. That is what lets names and data that
// need no padding pass.
bool bZeros(const std::vector<uint8_t>& ro, size_t nFrom, size_t nTo)
{
    for (size_t i = nFrom; i < nTo; ++i)
        if (ro[i])
            return false;
    return true;
}

// Bytes per value of a data type. The 0 for other types is no size but a refusal: oReadMat reports
// such a variable as a layout error.
uint32_t dwValueSize(uint32_t dwDataType)
{
    switch (dwDataType) {
    case 2: return 1;   // miUINT8
    case 3: return 2;   // miINT16
    case 5: return 4;   // miINT32
    case 9: return 8;   // miDOUBLE
    default: return 0;
    }
}

// Walks the file element by element and stops at the first breach of the layout, with strError
// naming the place. The variables read before it stay in oVars, so callers must look at strError
// before they trust the list. Each bounds check comes ahead of the reads that rely on it.
MatFile oReadMat(const std::vector<uint8_t>& roFile)
{
    MatFile o;
    if (roFile.size() < 128) {
        o.strError = "shorter than the header";
        return o;
    }
    // The text is 34 characters, followed by one zero byte and then blanks up to byte 123. The
    // last four bytes are the version 0x0100 and the letters IM, both in the order of a
    // little-endian file.
    const std::string strText(roFile.begin(), roFile.begin() + 34);
    if (strText != "MAT-file created by Quvex 6 export" || roFile[34] != 0 ||
        !std::all_of(roFile.begin() + 35, roFile.begin() + 124, [](uint8_t b) { return b == ' '; }) ||
        roFile[124] != 0x00 || roFile[125] != 0x01 || roFile[126] != 'I' || roFile[127] != 'M') {
        o.strError = "header";
        return o;
    }
    size_t p = 128;
    // A file of nothing but the 128 header bytes never enters the loop and counts as valid with no
    // variables. VariableAboveTheLimitIsRefused relies on this.
    while (p < roFile.size()) {
        if (p + 8 > roFile.size()) {
            o.strError = "element tag cut at " + std::to_string(p);
            return o;
        }
        const uint32_t dwType = dwU32(roFile, p), dwSize = dwU32(roFile, p + 4);
        const size_t nEnd = p + 8 + dwSize;
        // Type 14 is miMATRIX. The smallest element is 48 bytes: 16 for the array flags, 16 for
        // the dimensions, 8 for the name's tag and 8 for the data's tag, with an empty name. With
        // this checked, the fixed offsets read below stay inside the element.
        if (dwType != 14 || nEnd > roFile.size() || dwSize < 48) {
            o.strError = "element at " + std::to_string(p);
            return o;
        }
        MatVar oVar;
        const size_t q = p + 8;
        // The three tags are miUINT32 with 8 bytes, miINT32 with 8 bytes (exactly two dimensions)
        // and miINT8 for the name. Only the class byte at q + 8 may be set in the flags, so a
        // complex, global or logical array is refused too.
        if (dwU32(roFile, q) != 6 || dwU32(roFile, q + 4) != 8 || !bZeros(roFile, q + 9, q + 16) ||
            dwU32(roFile, q + 16) != 5 || dwU32(roFile, q + 20) != 8 || dwU32(roFile, q + 32) != 1) {
            o.strError = "array flags or dimensions at " + std::to_string(p);
            return o;
        }
        oVar.dwClass = roFile[q + 8];
        oVar.dwRows = dwU32(roFile, q + 24);
        oVar.dwCols = dwU32(roFile, q + 28);
        oVar.dwNameTagLen = dwU32(roFile, q + 36);
        // nNamePad is the room the name takes in the file, 16 bytes for 9 characters. The check
        // below adds 8 for the data's tag, which is read right after the name.
        const size_t nName = q + 40, nNamePad = nPad8(oVar.dwNameTagLen);
        if (nName + nNamePad + 8 > nEnd) {
            o.strError = "name at " + std::to_string(p);
            return o;
        }
        oVar.strName.assign(reinterpret_cast<const char*>(&roFile[nName]), oVar.dwNameTagLen);
        // A writer that put the padded length into the tag would pass the first test, having no
        // padding left, but its name would then contain zeros. The search for a zero character
        // catches that.
        if (!bZeros(roFile, nName + oVar.dwNameTagLen, nName + nNamePad) ||
            oVar.strName.find('\0') != std::string::npos) {
            o.strError = "name padding of " + oVar.strName;
            return o;
        }
        const size_t nData = nName + nNamePad;
        oVar.dwDataType = dwU32(roFile, nData);
        const uint32_t dwBytes = dwU32(roFile, nData + 4);
        const uint32_t dwSize1 = dwValueSize(oVar.dwDataType);
        // The byte count is checked against the columns alone, which fits the one-row vectors
        // expected here. The product is made in 64 bits so that it cannot wrap. The padded data
        // must end exactly at the element's end, and this is tested before bZeros so that its
        // range stays inside the file: 40001 16-bit values are 80002 bytes, then 6 zeros.
        if (dwSize1 == 0 || dwBytes != uint64_t(oVar.dwCols) * dwSize1 || nData + 8 + nPad8(dwBytes) != nEnd ||
            !bZeros(roFile, nData + 8 + dwBytes, nEnd)) {
            o.strError = "data of " + oVar.strName;
            return o;
        }
        oVar.oData.assign(roFile.begin() + static_cast<long>(nData + 8),
                          roFile.begin() + static_cast<long>(nData + 8 + dwBytes));
        o.oVars.push_back(std::move(oVar));
        p = nEnd;
    }
    return o;
}

// ---- sources ----

constexpr uint32_t kClassDouble = 6, kClassInt16 = 10, kClassUInt8 = 9;

// Random samples over the whole 16-bit range, so that a wrong sign or swapped bytes show up. One
// generator feeds both channels and then the digital line, so changing the order changes the data.
// Tests compare with the values stored here and not with fixed numbers.
SourceData oMixedSource(uint32_t dwLen, uint32_t dwSeed)
{
    SourceData o;
    std::mt19937 oGen(dwSeed);
    std::uniform_int_distribution<int> oDist(-32768, 32767);
    for (const wchar_t* pwsz : {L"Sensor 1", L"Sensor 22"}) {
        o.oA.push_back(oAnalogRecord(pwsz, 16, dwLen, 1000000));
        std::vector<int16_t> oValues(dwLen);
        for (int16_t& rn : oValues)
            rn = static_cast<int16_t>(oDist(oGen));
        o.oAValues.push_back(oValues);
    }
    // 16-bit samples have no room for digital bits: the line is a card of
    // its own.
    o.oD.push_back(oDigitalRecord(L"Trig-in", dwLen, 1000000, 1));
    std::vector<uint8_t> oBits(dwLen);
    for (uint8_t& rb : oBits)
        rb = static_cast<uint8_t>(oGen() & 1);
    o.oDValues.push_back(oBits);
    return o;
}

class MatTest : public ExportTest {
protected:
    // Uses EXPECT because a function that returns a value cannot hold an ASSERT. A failed export
    // therefore still returns to the test, and the callers assert the number of variables before
    // they index them.
    MatFile oExportAndRead(QVXE_FILE_HANDLE hSource, uint32_t dwParam, const std::string& rsName)
    {
        EXPECT_EQ(dwExport(hSource, QVXE_FILETYPE_MAT, rsName, dwParam), 0u);
        MatFile o = oReadMat(oFileBytes(strTmp(rsName)));
        EXPECT_EQ(o.strError, "");
        return o;
    }
};

TEST_F(MatTest, RawValuesAndMicrosecondTimeVectors)
{
    // 40001 samples: several source blocks, and 16-bit data whose size
    // needs 6 bytes of padding.
    const uint32_t L = 40001;
    const SourceData oSrc = oMixedSource(L, 7);
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    // The open below asks for CREATE without OVERWRITE, so a file left by an earlier run is
    // removed first.
    std::remove(strTmp("raw.mat").c_str());
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_MAT, wsTmp("raw.mat"), 0x211 | QVXEFileMatlab::kTimeVectors,
                         QVXE_OPENMODE_CREATE, &hDest),
              0u);
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0u);
    uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
    // The progress is asked of the destination between the save-as and the close, while its handle
    // is still open.
    EXPECT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hDest, QVXE_FILESTATUS_PROGRESS, adwStatus), 0u);
    EXPECT_EQ(adwStatus[0], 100000u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hDest), 0u);

    const MatFile oMat = oReadMat(oFileBytes(strTmp("raw.mat")));
    ASSERT_EQ(oMat.strError, "");
    std::vector<std::string> oNames;
    for (const MatVar& roVar : oMat.oVars)
        oNames.push_back(roVar.strName);
    // Each data variable is followed at once by its time vector, with the digital line after the
    // analog channels. The indexes below rest on this order: 0, 2 and 4 are data, 1, 3 and 5 are
    // times.
    EXPECT_EQ(oNames, (std::vector<std::string>{"Sensor_1", "Sensor_1_Xus", "Sensor_22", "Sensor_22_Xus",
                                                "Trig_in", "Trig_in_Xus"}));
    for (const MatVar& roVar : oMat.oVars) {
        EXPECT_EQ(roVar.dwRows, 1u) << roVar.strName;
        EXPECT_EQ(roVar.dwCols, L) << roVar.strName;
    }
    for (uint32_t c = 0; c < 2; ++c) {
        const MatVar& roVar = oMat.oVars[2 * c];
        EXPECT_EQ(roVar.dwClass, kClassInt16);
        EXPECT_EQ(roVar.dwDataType, 3u);
        EXPECT_EQ(lFirstDifference(roVar.oValues<int16_t>(), oSrc.oAValues[c]), -1) << roVar.strName;
    }
    const MatVar& roDigital = oMat.oVars[4];
    EXPECT_EQ(roDigital.dwClass, kClassUInt8);
    EXPECT_EQ(roDigital.dwDataType, 2u);
    EXPECT_EQ(lFirstDifference(roDigital.oValues<uint8_t>(), oSrc.oDValues[0]), -1);
    // Sampled at 1 MHz without trigger delay: 0, 1, 2 ... microseconds.
    for (size_t v : {1u, 3u, 5u}) {
        const MatVar& roTime = oMat.oVars[v];
        EXPECT_EQ(roTime.dwClass, kClassDouble);
        const std::vector<double> oT = roTime.oValues<double>();
        ASSERT_EQ(oT.size(), L);
        // Exact comparison is right here, as whole numbers up to 40000 have an exact double. The
        // ASSERT ends the test at the first wrong value instead of printing thousands.
        for (uint32_t i = 0; i < L; ++i)
            ASSERT_EQ(oT[i], static_cast<double>(i)) << roTime.strName << " " << i;
    }
    // Names of 8 and 9 characters: 8 and 16 bytes of name.
    EXPECT_EQ(oMat.oVars[0].dwNameTagLen, 8u);
    EXPECT_EQ(oMat.oVars[2].dwNameTagLen, 9u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

struct UnitCase {
    uint32_t dwParam;
    const char* pszSuffix;
    double dFactor;   // of OrigMaxRange x raw / MaxADCValue; 0: own unit
};

class MatUnits : public MatTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(MatUnits, VoltageValues)
{
    const UnitCase& roCase = GetParam();
    SourceData oSrc;
    ST_QVXE_CHINFO oRec = oAnalogRecord(L"Ch 1", 16, 5, 1000000);
    oRec.MaxADCValue = 32767;
    // The two ranges differ on purpose, so the result tells which one was used. Raw 100 gives 1000
    // x 100 / 32767 = 3.052 in mV, but 2.5 x 100 / 32767 = 0.00763 in the channel's own unit.
    oRec.OrigMaxRange = 1000;  // mV
    oRec.MaxRange = 2.5;       // in its own unit
    vSetWideText(oRec.YUnit, 5, L"bar");
    oSrc.oA.push_back(oRec);
    oSrc.oAValues.push_back({32767, -32767, 0, 100, -1});
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    const MatFile oMat = oExportAndRead(hSource, roCase.dwParam, "units.mat");
    ASSERT_EQ(oMat.oVars.size(), 1u);
    EXPECT_EQ(oMat.oVars[0].strName, std::string("Ch_1") + roCase.pszSuffix);
    EXPECT_EQ(oMat.oVars[0].dwClass, kClassDouble);
    const std::vector<double> oV = oMat.oVars[0].oValues<double>();
    ASSERT_EQ(oV.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const double dRaw = oSrc.oAValues[0][i];
        const double dWant = roCase.dFactor ? 1000.0 * dRaw / 32767.0 * roCase.dFactor : 2.5 * dRaw / 32767.0;
        EXPECT_DOUBLE_EQ(oV[i], dWant) << i;
    }
    // A raw value equal to the largest one is the whole range.
    EXPECT_DOUBLE_EQ(oV[0], roCase.dFactor ? 1000.0 * roCase.dFactor : 2.5);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

// The parameter 0x02 names no unit and expects the same millivolts as 0x12. In the 0x42 row the
// channel's own unit text is the suffix and follows without an underscore: Ch_1bar.
INSTANTIATE_TEST_SUITE_P(Mat, MatUnits,
                         ::testing::Values(UnitCase{0x22, "_YV", 0.001}, UnitCase{0x12, "_YmV", 1.0},
                                           UnitCase{0x02, "_YmV", 1.0}, UnitCase{0x42, "bar", 0}));

struct TimeCase {
    uint32_t dwUnit;
    const char* pszSuffix;
    double dFactor;  // per microsecond
};

class MatTimeUnits : public MatTest, public ::testing::WithParamInterface<TimeCase> {};

// At 2 MHz with the trigger at sample 10, sample 0 stands at -5 us, sample 10 at 0 and sample 299
// at 144.5 us. The sample values play no part.
TEST_P(MatTimeUnits, TimeVectorFollowsTriggerAndUnit)
{
    const TimeCase& roCase = GetParam();
    SourceData oSrc;
    ST_QVXE_CHINFO oRec = oAnalogRecord(L"x", 16, 300, 2000000);
    oRec.TrigPosL = 10;
    oSrc.oA.push_back(oRec);
    oSrc.oAValues.push_back(std::vector<int16_t>(300, 1));
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    const MatFile oMat = oExportAndRead(hSource, 0x1 | QVXEFileMatlab::kTimeVectors | roCase.dwUnit, "time.mat");
    ASSERT_EQ(oMat.oVars.size(), 2u);
    EXPECT_EQ(oMat.oVars[1].strName, std::string("x") + roCase.pszSuffix);
    const std::vector<double> oT = oMat.oVars[1].oValues<double>();
    ASSERT_EQ(oT.size(), 300u);
    // The index is signed because i - 10 is negative ahead of the trigger; an unsigned one would
    // wrap to a huge time.
    for (int i = 0; i < 300; ++i)
        EXPECT_DOUBLE_EQ(oT[i], (i - 10) * 1000000.0 / 2000000.0 * roCase.dFactor) << i;
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

// The last row sets the bits of nanoseconds and seconds together and expects seconds to win.
INSTANTIATE_TEST_SUITE_P(Mat, MatTimeUnits,
                         ::testing::Values(TimeCase{0x200, "_Xus", 1}, TimeCase{0x100, "_Xns", 1000},
                                           TimeCase{0x400, "_Xms", 0.001}, TimeCase{0x800, "_Xs", 0.000001},
                                           TimeCase{0x900, "_Xs", 0.000001}));

TEST_F(MatTest, TimestampsAndSegmentTimes)
{
    // Four segments of 1000 samples at 1 MHz, triggered at counter values
    // (timestamp clock 1 MHz) 5, 5000, 9000 and 13000.
    SourceData oSrc;
    ST_QVXE_CHINFO oRec = oAnalogRecord(L"seg", 16, 4000, 1000000);
    oRec.Flags = 32 | QVXE_CHFLAG_TS_CARD;  // segments, stamps recorded
    oRec.SegmentL = 1000;
    oRec.TSSamplerate = 1000000;
    oSrc.oA.push_back(oRec);
    oSrc.oAValues.push_back(std::vector<int16_t>(4000, 2));
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    // The stamps are spaced wider than the 1000 us a segment lasts, so the time vector has to
    // jump: sample 999 stands at 1004, sample 1000 at 5000. A vector that merely counted on would
    // fail.
    const uint64_t aqwCounter[4] = {5, 5000, 9000, 13000};
    ST_QVXE_TIMESTAMP aoStamps[4];
    std::memset(aoStamps, 0, sizeof(aoStamps));
    for (int k = 0; k < 4; ++k) {
        aoStamps[k].dwStampH = dwHighWord(aqwCounter[k]);
        aoStamps[k].dwStampL = dwLowWord(aqwCounter[k]);
    }
    // An in-memory file keeps its stamps in the timestamp cache, which only
    // a run or a file read sets up.
    QVXECache* poStampCache = m_poData->poGetCache(QVXECacheId::Timestamp);
    // A cache that is already configured is left as it is. The setup has to come before the stamps
    // are written below.
    if (!poStampCache->bIsConfigured())
        poStampCache->dwSetup(4u << 20, QVXECache::kElemRaw);
    ASSERT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, hSource, 0, 0, aoStamps, 4), 0u);

    // Both rounds export the same source to the same file name, so the second replaces the first.
    // The stamps come as a third variable, after the data and its time vector.
    for (uint32_t dwOption : {0x1000u, 0x2000u}) {
        const MatFile oMat =
            oExportAndRead(hSource, 0x1 | QVXEFileMatlab::kTimeVectors | 0x200 | dwOption, "stamps.mat");
        ASSERT_EQ(oMat.oVars.size(), 3u);
        const MatVar& roStamps = oMat.oVars[2];
        // The name carries its true length, not the 16 bytes it is padded to.
        const std::string strName = dwOption == 0x2000 ? "Timestamps_us" : "Timestamps";
        EXPECT_EQ(roStamps.strName, strName);
        EXPECT_EQ(roStamps.dwNameTagLen, strName.size());
        EXPECT_EQ(roStamps.dwClass, kClassDouble);
        // Both options give the same numbers here: a 1 MHz counter counts us.
        EXPECT_EQ(roStamps.oValues<double>(), (std::vector<double>{5, 5000, 9000, 13000}));

        const std::vector<double> oT = oMat.oVars[1].oValues<double>();
        ASSERT_EQ(oT.size(), 4000u);
        // Each sample's time is its segment's stamp plus its place in the segment: sample 1500 is
        // in segment 1 at place 500, so 5000 + 500 = 5500.
        for (uint32_t i = 0; i < 4000; ++i)
            ASSERT_DOUBLE_EQ(oT[i], static_cast<double>(aqwCounter[i / 1000] + i % 1000)) << i;
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(MatTest, CutOfOneChannelTakesThatChannel)
{
    // A cut of channel 1 only, from 500 over 1000 samples of 1200: the
    // variable holds channel 1's samples 500 to 1199.
    const SourceData oSrc = oMixedSource(1200, 3);
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    std::remove(strTmp("cut.mat").c_str());
    QVXE_FILE_HANDLE hDest = nullptr;
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_MAT, wsTmp("cut.mat"), 0x211, QVXE_OPENMODE_CREATE, &hDest), 0u);
    // Word 0 is the channel mask with bit 1 set, word 41 the start and word 43 the length. Start
    // plus length is 1500, beyond the 1200 samples there are, so the cut must end with the record
    // and leave 700 values.
    uint32_t adwCut[45] = {};
    adwCut[0] = 0x2;
    adwCut[41] = 500;
    adwCut[43] = 1000;
    adwCut[44] = 1;
    ASSERT_EQ(QVXFile_dwSaveCut(m_hEngine, hSource, hDest, adwCut), 0u);
    ASSERT_EQ(QVXFile_dwCloseFile(m_hEngine, hDest), 0u);
    const MatFile oMat = oReadMat(oFileBytes(strTmp("cut.mat")));
    ASSERT_EQ(oMat.strError, "");
    ASSERT_EQ(oMat.oVars.size(), 1u);
    EXPECT_EQ(oMat.oVars[0].strName, "Sensor_22");
    const std::vector<int16_t> oWant(oSrc.oAValues[1].begin() + 500, oSrc.oAValues[1].end());
    EXPECT_EQ(lFirstDifference(oMat.oVars[0].oValues<int16_t>(), oWant), -1);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(MatTest, VariableAboveTheLimitIsRefused)
{
    // 1.5e9 16-bit values would make a 3 GB variable: refused before any
    // variable is begun, and the file stays a valid (empty) MAT-file.
    SourceData oSrc;
    // The record only claims 1.5e9 samples; 100 are really written, through the block request
    // below. The limit is thus tested without gigabytes of memory.
    oSrc.oA.push_back(oAnalogRecord(L"huge", 16, 1500000000ull, 1000000));
    oSrc.oAValues.push_back(std::vector<int16_t>(100, 0));
    QVXE_FILE_HANDLE hSource = hOpenMemory();
    ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hSource, 0, 0, &oSrc.oA[0]), 0u);
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(0, {0});
    ST_QVXE_BLOCKRESULT oData;
    // Clearing the whole structure leaves the pointers of the other channels null. The one set
    // below points into oSrc, which must live through the write.
    std::memset(&oData, 0, sizeof(oData));
    oData.lSampleType = QVXE_SAMPLES_INT16;
    oData.apvAData[0] = oSrc.oAValues[0].data();
    ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, hSource, &oReq, &oData, 100), 0u);
    EXPECT_EQ(dwExport(hSource, QVXE_FILETYPE_MAT, "huge.mat", 0x211), 0x30029u);
    const MatFile oMat = oReadMat(oFileBytes(strTmp("huge.mat")));
    EXPECT_EQ(oMat.strError, "");
    EXPECT_TRUE(oMat.oVars.empty());
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

TEST_F(MatTest, FailedWriteIsReported)
{
    const SourceData oSrc = oMixedSource(100, 1);
    QVXE_FILE_HANDLE hSource = hMakeSource(oSrc);
    QVXE_FILE_HANDLE hDest = nullptr;
    // Linux answers every write to /dev/full with a full disk. The device already exists, hence
    // OVERWRITE. The save-as itself must return the error, while the result of the close is left
    // open.
    ASSERT_EQ(dwOpenDisk(QVXE_FILETYPE_MAT, L"/dev/full", 0x211, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                         &hDest),
              0u);
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr), 0x30012u);
    QVXFile_dwCloseFile(m_hEngine, hDest);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSource), 0u);
}

// Needs no engine, so it is a plain test without the fixture. Each character that may not stand in
// a name becomes one underscore, so the blank and the degree sign give two. A result that would
// not start with a letter gets an x in front, which is judged with the suffix attached: an empty
// name with _YV becomes x_YV.
TEST(MatNames, ValidVariableNames)
{
    struct Case {
        const wchar_t* pwszName;
        const wchar_t* pwszSuffix;
        const char* pszWant;
    };
    for (const Case& roCase : {Case{L"Ch 1", L"", "Ch_1"}, Case{L"A-B", L"_Xus", "A_B_Xus"},
                               Case{L"1st", L"", "x1st"}, Case{L"", L"_YV", "x_YV"},
                               Case{L"Temp \u00b0C", L"", "Temp__C"}, Case{L"_x", L"", "x_x"}})
        EXPECT_EQ(QVXEFileMatlab::strVariableName(roCase.pwszName, roCase.pwszSuffix), roCase.pszWant)
            << roCase.pszWant;
    // 80 letters and a suffix of 4 make 84 characters, more than the limit. Only the length is
    // checked, not which characters are kept.
    EXPECT_EQ(QVXEFileMatlab::strVariableName(std::wstring(80, L'a'), L"_Xus").size(),
              QVXEFileMatlab::kMaxNameChars);
}

}  // namespace
