// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the export format tests (MAT, VCD, previous generation): a
// running engine, in-memory source files filled with known samples through
// the flat interface, destination files on a real disk, and readers of
// whole channels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "qvx_testpaths.h"

namespace qvxexport {

// Builds known channel records and samples, pushes them through the flat interface into an engine
// file, saves that file in another format and reads channels back for comparison. A test fills
// SourceData from the two record builders, and hMakeSource turns it into an open source handle
// that dwExport saves to disk. The result is checked as raw bytes through oFileBytes, or reopened
// with dwOpenDisk and read channel by channel, with lFirstDifference naming the first mismatch.
// Handles from hMakeSource and dwOpenDisk stay open until the caller closes them, while dwExport
// closes its own destination.
inline ST_QVXE_CHINFO oAnalogRecord(const wchar_t* pwszName, uint32_t dwResolution, uint64_t qwLen,
                                    uint64_t qwRate, uint32_t dwCard = 0)
{
    ST_QVXE_CHINFO oRec = qvxdata::oChannel(dwCard, qwLen, dwResolution);
    vSetWideText(oRec.Name, 32, pwszName);
    vSetWideText(oRec.XUnit, 5, L"s");
    vSetWideText(oRec.YUnit, 5, L"V");
    oRec.Samplerate = qwRate;
    oRec.OrigMaxRange = 1000;
    oRec.OrigMinRange = -1000;
    oRec.MaxRange = 1.0;
    oRec.MinRange = -1.0;
    return oRec;
}

// Starts from the analog record with a resolution of 1 bit and overrides only the full-scale code
// and upper range; name, units, rate and lower range stay as set there.
inline ST_QVXE_CHINFO oDigitalRecord(const wchar_t* pwszName, uint64_t qwLen, uint64_t qwRate,
                                     uint32_t dwCard = 0)
{
    ST_QVXE_CHINFO oRec = oAnalogRecord(pwszName, 1, qwLen, qwRate, dwCard);
    oRec.MaxADCValue = 1;
    oRec.OrigMaxRange = 3300;
    oRec.MaxRange = 3.3;
    return oRec;
}

// Samples of one source: per analog channel its values, per digital
// channel its bits (0 or 1).
struct SourceData {
    // Entry i of oA belongs to entry i of oAValues, and likewise oD to oDValues. hMakeSource
    // indexes them without a check, so every value list needs at least as many samples as the
    // source length.
    std::vector<ST_QVXE_CHINFO> oA, oD;
    std::vector<std::vector<int16_t>> oAValues;
    std::vector<std::vector<uint8_t>> oDValues;
};

class ExportTest : public qvxdata::EngineTest {
protected:
    // A path in the test folder, unique to the running test (tests may run
    // in parallel processes).
    static std::string strTmp(const std::string& rsName)
    {
        const ::testing::TestInfo* poInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strTest = poInfo ? std::string(poInfo->test_suite_name()) + "." + poInfo->name() : "";
        // Names of parameterised tests contain slashes, which would otherwise be taken as folders:
        // Exports/ExportGolden becomes Exports_ExportGolden.
        std::replace(strTest.begin(), strTest.end(), '/', '_');
        return std::string(QVX_TEST_TMPDIR) + "/" + strTest + "_" + rsName;
    }
    static std::wstring wsTmp(const std::string& rsName)
    {
        const std::string s = strTmp(rsName);
        // Widens char by char, which is right only for plain ASCII paths.
        return std::wstring(s.begin(), s.end());
    }
    static std::vector<uint8_t> oFileBytes(const std::string& rsPath)
    {
        // A file that cannot be opened gives an empty vector, not an error.
        std::ifstream oIn(rsPath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
    }

    // An in-memory file with the records and samples, written in pieces.
    QVXE_FILE_HANDLE hMakeSource(const SourceData& roSrc, uint32_t dwPiece = 10000)
    {
        QVXE_FILE_HANDLE hFile = hOpenMemory();
        for (uint32_t i = 0; i < roSrc.oA.size(); ++i)
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hFile, i, 0, &roSrc.oA[i]), 0u);
        for (uint32_t i = 0; i < roSrc.oD.size(); ++i)
            EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hFile, i, 1, &roSrc.oD[i]), 0u);
        // The first analog channel, or without one the first digital channel, sets the length for
        // the whole source, so all records must share it. A source without channels writes no
        // block.
        const uint64_t qwLen = roSrc.oA.empty() ? (roSrc.oD.empty() ? 0 : roSrc.oD[0].LenL) : roSrc.oA[0].LenL;
        // One 32-bit word per sample holds up to 32 digital channels, rounded up: 33 channels need
        // 2 words.
        const uint32_t dwWords = static_cast<uint32_t>((roSrc.oD.size() + 31) / 32);
        std::vector<std::vector<uint32_t>> oWords(dwWords, std::vector<uint32_t>(dwPiece));
        for (uint64_t p = 0; p < qwLen; p += dwPiece) {
            // The last piece may be shorter: 70001 samples in pieces of 9999 give seven full
            // pieces and one of 8. dwPiece must not be 0, or the loop would never advance.
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwPiece, qwLen - p));
            ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {});
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < roSrc.oA.size(); ++c) {
                oReq.adwAMask[c / 32] |= 1u << (c % 32);
                // No samples are copied here; the block points straight into the source at offset
                // p. The cast is needed because the same result structure also serves reads.
                oData.apvAData[c] = const_cast<int16_t*>(roSrc.oAValues[c].data() + p);
            }
            for (uint32_t w = 0; w < dwWords; ++w) {
                // The buffers are reused for each piece and bits are only ever set below, so ones
                // left from the previous piece would leak into this one.
                std::fill(oWords[w].begin(), oWords[w].end(), 0u);
                oData.apdwDData[w] = oWords[w].data();
            }
            for (uint32_t d = 0; d < roSrc.oD.size(); ++d) {
                // Channel 33 lands in mask word 1, bit 1, and its samples use the same bit of
                // oWords[1].
                oReq.adwDMask[d / 32] |= 1u << (d % 32);
                for (uint32_t i = 0; i < n; ++i)
                    if (roSrc.oDValues[d][p + i])
                        oWords[d / 32][i] |= 1u << (d % 32);
            }
            EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, hFile, &oReq, &oData, static_cast<int32_t>(n)), 0u);
        }
        return hFile;
    }

    // A disk file of a format, created (mode 6) or opened (mode 1).
    uint32_t dwOpenDisk(uint32_t dwType, const std::wstring& rwsPath, uint32_t dwParam, uint32_t dwMode,
                        QVXE_FILE_HANDLE* phFile)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = rwsPath.c_str();
        oParam.adwFormat[0] = dwParam;
        return QVXFile_dwOpenFile(m_hEngine, dwType, &oParam, dwMode, phFile);
    }

    // Save-as of every channel of the source into a new file of the type.
    uint32_t dwExport(QVXE_FILE_HANDLE hSource, uint32_t dwType, const std::string& rsName, uint32_t dwParam)
    {
        // Removes the output of an earlier run, so a failed export cannot leave an old file to be
        // compared. A missing file is no problem, as the result is ignored.
        std::remove(strTmp(rsName).c_str());
        QVXE_FILE_HANDLE hDest = nullptr;
        uint32_t dwErr = dwOpenDisk(dwType, wsTmp(rsName), dwParam,
                                    QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDest);
        if (dwErr)
            return dwErr;
        dwErr = QVXFile_dwSaveAs(m_hEngine, hSource, hDest, 0, nullptr);
        // Closes even after a failed save, so the handle is not leaked. The save error takes
        // precedence, and a close error is returned only when the save succeeded.
        const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDest);
        return dwErr ? dwErr : dwClose;
    }

    // A whole channel read block by block (analog: values; digital: bits).
    std::vector<int16_t> oReadAnalog(QVXE_FILE_HANDLE hFile, uint32_t dwChannel, uint64_t qwLen)
    {
        std::vector<int16_t> o;
        const uint32_t dwBlock = dwBlockLen(hFile);
        // A block length of 0 ends the loop at once instead of spinning forever; the caller then
        // gets an empty list.
        for (uint64_t p = 0; p < qwLen && dwBlock; p += dwBlock) {
            ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {dwChannel});
            ST_QVXE_BLOCKRESULT oRes;
            const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes);
            EXPECT_EQ(dwErr, 0u) << "analog channel " << dwChannel << " at " << p;
            if (dwErr)
                break;
            // Only one channel was requested, so its data is in slot 0 whatever its channel
            // number.
            const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[0]);
            // Cuts the last block at the channel length, so nothing past the end is returned.
            for (uint64_t i = 0; i < std::min<uint64_t>(dwBlock, qwLen - p); ++i)
                o.push_back(pn[i]);
            // Freed only after the copy, because pn points into the block's data.
            QVXFile_dwFreeBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
        }
        return o;
    }
    std::vector<uint8_t> oReadDigital(QVXE_FILE_HANDLE hFile, uint32_t dwChannel, uint64_t qwLen)
    {
        std::vector<uint8_t> o;
        const uint32_t dwBlock = dwBlockLen(hFile);
        for (uint64_t p = 0; p < qwLen && dwBlock; p += dwBlock) {
            ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {});
            oReq.adwDMask[dwChannel / 32] = 1u << (dwChannel % 32);
            ST_QVXE_BLOCKRESULT oRes;
            const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes);
            EXPECT_EQ(dwErr, 0u) << "digital channel " << dwChannel << " at " << p;
            if (dwErr)
                break;
            // The single requested channel is taken from bit 0 of word 0, not from the bit
            // position it has in the request mask.
            for (uint64_t i = 0; i < std::min<uint64_t>(dwBlock, qwLen - p); ++i)
                o.push_back(static_cast<uint8_t>(oRes.apdwDData[0][i] & 1));
            QVXFile_dwFreeBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
        }
        return o;
    }
};

// Index of the first difference of two sample lists, or -1.
template <typename T>
long lFirstDifference(const std::vector<T>& roA, const std::vector<T>& roB)
{
    for (size_t i = 0; i < std::min(roA.size(), roB.size()); ++i)
        if (roA[i] != roB[i])
            return static_cast<long>(i);
    // When one list is a prefix of the other, the shorter length is the first difference: {1, 2}
    // against {1, 2, 3} gives 2. A read that broke off early therefore shows up here too.
    return roA.size() == roB.size() ? -1 : static_cast<long>(std::min(roA.size(), roB.size()));
}

}  // namespace qvxexport
