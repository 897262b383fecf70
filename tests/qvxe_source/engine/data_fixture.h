// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the data manager tests: a running engine (hardware state, no
// cards needed for files), in-memory files with 16-bit channels filled
// through the flat interface, and small readers of blocks and previews.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "file_fixture.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_records.h"

namespace qvxdata {

// The file tests' builders, for analog channels of the data manager's files.
inline ST_QVXE_BLOCKREQUEST oRequest(uint64_t qwPos, std::initializer_list<uint32_t> oAnalog,
                                     uint32_t dwType = QVXE_REQ_DATA)
{
    return qvxtest::oRequest(qwPos, std::vector<uint32_t>(oAnalog), {}, dwType);
}

inline ST_QVXE_CHINFO oChannel(uint32_t dwCard, uint64_t qwLen, uint32_t dwResolution = 16)
{
    return qvxtest::oAnalogChannel(dwCard, dwResolution, qwLen);
}

// The comments of analog channel dwAnalog as "position:text ", one comment
// per read from number 0 on, until the channel has no further one.
inline std::wstring wsCommentsOneByOne(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE h, uint32_t dwAnalog)
{
    std::wstring ws;
    const ST_QVXE_BLOCKREQUEST oAt = oRequest(0, {dwAnalog});
    for (uint32_t n = 0; n < 64; ++n) {
        ST_QVXE_COMMENT oC;
        uint32_t dwRead = 0;
        if (QVXFile_dwReadChannelComment(hEngine, h, &oAt, static_cast<int32_t>(n), 1, &oC, &dwRead) != 0 ||
            dwRead != 1)
            break;
        ws += std::to_wstring(qwJoinHL(oC.dwPosH, oC.dwPosL)) + L":" + oC.awText + L" ";
    }
    return ws;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        ASSERT_NE(m_hEngine, nullptr);
        m_poEngine = CEngine::poFind(m_hEngine);
        ASSERT_NE(m_poEngine, nullptr);
        // Files need no cards; the file calls only ask for the state.
        m_poEngine->vSetState(QVXE_STATE_HW_INIT);
        m_poData = m_poEngine->poGetData();
        ASSERT_NE(m_poData, nullptr);
    }
    void TearDown() override { QVXEng_Stop(m_hEngine); }

    QVXE_FILE_HANDLE hOpenMemory(uint64_t qwReserve = 0, uint64_t qwOptions = 0)
    {
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.qwReserveBytes = qwReserve;
        oParam.aqwFormat[0] = qwOptions;
        QVXE_FILE_HANDLE hFile = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE,
                                     &hFile),
                  0u);
        return hFile;
    }

    // Adds dwChannels analog channels of card 0, each of qwLen samples.
    void vAddChannels(QVXE_FILE_HANDLE hFile, uint32_t dwChannels, uint64_t qwLen,
                      uint32_t dwResolution = 16)
    {
        for (uint32_t c = 0; c < dwChannels; ++c) {
            ST_QVXE_CHINFO oRec = oChannel(0, qwLen, dwResolution);
            ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hFile, c, 0, &oRec), 0u);
        }
    }

    // Writes samples [qwFrom, qwTo) of every channel (16-bit) in pieces of
    // dwPiece samples.
    uint32_t dwWrite(QVXE_FILE_HANDLE hFile, const std::vector<std::vector<int16_t>>& roChannels,
                     uint64_t qwFrom, uint64_t qwTo, uint32_t dwPiece)
    {
        for (uint64_t p = qwFrom; p < qwTo; p += dwPiece) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwPiece, qwTo - p));
            ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {});
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (uint32_t c = 0; c < roChannels.size(); ++c) {
                oReq.adwAMask[c / 32] |= 1u << (c % 32);
                oData.apvAData[c] = const_cast<int16_t*>(roChannels[c].data() + p);
            }
            const uint32_t dwErr =
                QVXFile_dwWriteBlock(m_hEngine, hFile, &oReq, &oData, static_cast<int32_t>(n));
            if (dwErr)
                return dwErr;
        }
        return 0;
    }

    uint32_t dwBlockLen(QVXE_FILE_HANDLE hFile)
    {
        ST_QVXE_FILEINFO oInfo;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hFile, 0, &oInfo), 0u);
        return oInfo.BlockLen;
    }

    // Reads the block at qwPos and compares up to qwEnd with the expected
    // channels; returns the first mismatch as text (empty when equal).
    std::string strCompareBlock(QVXE_FILE_HANDLE hFile, const std::vector<std::vector<int16_t>>& roCh,
                                uint64_t qwPos, uint64_t qwEnd)
    {
        ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, {});
        for (uint32_t c = 0; c < roCh.size(); ++c)
            oReq.adwAMask[c / 32] |= 1u << (c % 32);
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof(oRes));
        const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, hFile, &oReq, &oRes);
        if (dwErr)
            return "read at " + std::to_string(qwPos) + " failed with " + std::to_string(dwErr);
        const uint64_t qwLen = std::min<uint64_t>(dwBlockLen(hFile), qwEnd - qwPos);
        std::string strBad;
        for (uint32_t c = 0; c < roCh.size() && strBad.empty(); ++c) {
            const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
            for (uint64_t i = 0; i < qwLen; ++i) {
                if (pn[i] != roCh[c][qwPos + i]) {
                    strBad = "channel " + std::to_string(c) + " sample " + std::to_string(qwPos + i) +
                             ": " + std::to_string(pn[i]) + ", expected " +
                             std::to_string(roCh[c][qwPos + i]);
                    break;
                }
            }
        }
        QVXFile_dwFreeBlock(m_hEngine, hFile, static_cast<int32_t>(oRes.dwBlockId), 0);
        return strBad;
    }

    // Waits (bounded) until no data preview of the file is being built.
    bool bWaitPreviewIdle(QVXE_FILE_HANDLE hFile)
    {
        return qvxWaitUntil(
            [&] {
                uint32_t dwBusy = 1;
                return QVXFile_dwReadFileStatus(m_hEngine, hFile, QVXE_FILESTATUS_PREVIEWBUSY, &dwBusy) == 0 &&
                       dwBusy == 0;
            },
            std::chrono::seconds(30));
    }

    QVXE_HANDLE m_hEngine = nullptr;
    CEngine* m_poEngine = nullptr;
    QVXEData* m_poData = nullptr;
};

}  // namespace qvxdata
