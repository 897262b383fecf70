// SPDX-License-Identifier: GPL-3.0-or-later
// A streaming acquisition of a demo digitizer in time (4 channels x 16 bit
// at 125 MS/s: 1 GB/s) into an in-memory file whose blocks the cache may
// drop once taken, with the preview on. The cache is small, so a preview
// that held its queued blocks longer than the data path would fill it and
// end the run; the run must hold every sample the card recorded and end
// with a complete preview of the demo signal.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../wait_until.h"
#include "krvm_demo_home.h"
#include "krvm_test_card.h"
#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_hwthread_base.h"
#include "qvxe_interface.h"
#include "qvxe_krvm_lib.h"
#include "qvxe_records.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

using namespace krvmtest;

namespace {

constexpr uint32_t kChannels = 4;
constexpr uint64_t kSegment = 1ull << 20;  // frames of one streaming loop
constexpr uint64_t kFrames = 64 * kSegment;  // 512 MiB

class KrvmFifoPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sHome = sMakeDemoHome("krvm_fifo_preview_");
        setenv("QVX_KRVM_SIM_PACING", "1", 1);
        // The default digitizer (0x074440, features 0xB) with a clock that
        // reaches 1 GB/s of frames.
        FILE* pFile = std::fopen((m_sHome + "/.krvm_drv/krvm_drv.conf").c_str(), "w");
        ASSERT_NE(pFile, nullptr);
        std::fprintf(pFile, "[Demo Card # 01]\nType = 476224\nFeatures = 11\nMaxRate = 125000000\n");
        std::fclose(pFile);
        vUnloadDriverLibrary();
        ASSERT_EQ(krvm_wInitLibrary(), 0u);
        m_hEngine = QVXEng_Start(nullptr, 4, 0);
        ASSERT_NE(m_hEngine, nullptr);
        CEngine* poEngine = CEngine::poFind(m_hEngine);
        poEngine->vSetState(QVXE_STATE_HW_INIT);
        m_poData = poEngine->poGetData();
        QVXESettings* poSettings = poEngine->poGetSettings();
        // A raw cache of 128 MiB; CalculatePreviewData and StartPreviewThread on.
        QVXESetup* poCache = poSettings->poFindSetup(20003);
        ASSERT_NE(poCache, nullptr);
        ASSERT_EQ(poCache->dwSetValue(static_cast<int32_t>(128)), 0u);
        for (int32_t lId : {20016, 20020}) {
            QVXESetup* poSetup = poSettings->poFindSetup(lId);
            ASSERT_NE(poSetup, nullptr) << lId;
            ASSERT_EQ(poSetup->dwSetValue(true), 0u) << lId;
        }
        krvm_drv_handle h = krvm_hOpen("/dev/krvm0");
        ASSERT_NE(h, nullptr);
        m_poCard = std::make_unique<KrvmTestCard>(0, h, poSettings, m_poData);
    }

    void TearDown() override
    {
        if (m_hFile)
            QVXFile_dwCloseFile(m_hEngine, m_hFile);
        m_poCard.reset();  // the card before the data manager it pushes into
        QVXEng_Stop(m_hEngine);
        vUnloadDriverLibrary();
        unsetenv("QVX_KRVM_SIM_PACING");
    }

    std::string m_sHome;
    QVXE_HANDLE m_hEngine = nullptr;
    QVXEData* m_poData = nullptr;
    std::unique_ptr<KrvmTestCard> m_poCard;
    QVXE_FILE_HANDLE m_hFile = nullptr;
};

TEST_F(KrvmFifoPreview, PacedRunIntoMemoryKeepsEverySampleAndCompletesThePreview)
{
    Geometry oGeo = Geometry::oFifo((1u << kChannels) - 1, kSegment, kFrames / kSegment, 1u << 20, 16u << 20);
    oGeo.llRate = 125000000;
    ASSERT_EQ(m_poCard->dwApply(oGeo), 0u);

    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    oParam.aqwFormat[0] = QVXE_MEMFILE_OPT_EVICTABLE;
    ASSERT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_MEMORY, &oParam, QVXE_OPENMODE_CREATE, &m_hFile), 0u);
    for (uint32_t c = 0; c < kChannels; ++c) {
        ST_QVXE_CHINFO oRec;
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.Resolution = 16;
        oRec.MaxADCValue = 32767;
        oRec.Samplerate = 125000000;
        oRec.LenH = dwHighWord(kFrames);
        oRec.LenL = dwLowWord(kFrames);
        ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, m_hFile, c, 0, &oRec), 0u);
    }
    ASSERT_EQ(m_poData->dwSetHwFile(m_hFile, 1), 0u);
    m_poData->vSetCardMap({{0, 0}});

    ST_QVXE_CMDSET oCmd{QVXE_CMD_START | QVXE_CMD_ENABLETRIG, 0};
    ASSERT_EQ(m_poCard->dwCommand(&oCmd), 0u);
    QVXEHwThreadBase* poThread = m_poCard->poGetThread();
    qvxWaitUntil([&] { return QVXEHwThreadBase::bIsIdleState(poThread->lGetState()); }, std::chrono::seconds(60));
    ASSERT_EQ(poThread->lGetState(), QVXEHwThreadBase::FINISHED) << "result 0x" << std::hex
                                                                  << poThread->dwGetLastResult();
    EXPECT_EQ(poThread->dwGetLastResult(), 0u);
    EXPECT_EQ(poThread->qwGetSamplesTransferred(), kFrames);
    ASSERT_TRUE(qvxWaitUntil([&] { return m_poData->poGetInputHwFile()->bIsComplete(); }, std::chrono::seconds(60)));
    ST_QVXE_CHINFO oRec;
    ASSERT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, m_hFile, 0, 0, 0, &oRec), 0u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), kFrames) << "samples lost";

    // The preview is complete: each point of channel 0 holds the extremes of
    // its own samples of the demo signal at the card's clock, or those of a
    // neighbour (a block of 1 MiB covers whole points, so a point the
    // preview skipped took a whole neighbour); no channel leaves its own
    // amplitude.
    const uint64_t qwSpan = kFrames / QVXE_PREVIEW_POINTS;
    const std::vector<int16_t> vnPeriod = krvmdemo::vnPeriod(0, oGeo.llRate);
    std::vector<std::pair<int16_t, int16_t>> voExact(QVXE_PREVIEW_POINTS, {INT16_MAX, INT16_MIN});
    for (uint64_t n = 0; n < kFrames; ++n) {
        auto& ro = voExact[n / qwSpan];
        const int16_t v = vnPeriod[n % vnPeriod.size()];
        ro.first = std::min(ro.first, v);
        ro.second = std::max(ro.second, v);
    }
    ST_QVXE_BLOCKREQUEST oReq = stDataRequest(0);
    oReq.adwAMask[0] = (1u << kChannels) - 1;
    ST_QVXE_BLOCKRESULT oRes;
    std::memset(&oRes, 0, sizeof(oRes));
    uint32_t dwErr = QVXE_ERR_INVALID_CUT;
    qvxWaitUntil(
        [&] {
            dwErr = QVXFile_dwReadPreviewData(m_hEngine, m_hFile, &oReq, &oRes);
            return dwErr != QVXE_ERR_INVALID_CUT;
        },
        std::chrono::seconds(30));
    ASSERT_EQ(dwErr, 0u);
    for (uint32_t c = 0; c < kChannels; ++c) {
        const auto nPeak = static_cast<int16_t>(std::lround(krvmdemo::dAmplitudeMv(c) / 1000.0 * 32767));
        const int16_t* pnMin = static_cast<const int16_t*>(oRes.apvAData[c]);
        const int16_t* pnMax = static_cast<const int16_t*>(oRes.apvAData2[c]);
        for (uint32_t p = 0; p < QVXE_PREVIEW_POINTS; ++p) {
            ASSERT_LE(pnMin[p], pnMax[p]) << "channel " << c << " point " << p;
            ASSERT_GE(pnMin[p], -nPeak) << "channel " << c << " point " << p;
            ASSERT_LE(pnMax[p], nPeak) << "channel " << c << " point " << p;
            if (c == 0) {
                const std::pair<int16_t, int16_t> oGot{pnMin[p], pnMax[p]};
                ASSERT_TRUE(oGot == voExact[p] || (p > 0 && oGot == voExact[p - 1]) ||
                            (p + 1 < QVXE_PREVIEW_POINTS && oGot == voExact[p + 1]))
                    << "point " << p << ": " << oGot.first << " .. " << oGot.second << ", its samples "
                    << voExact[p].first << " .. " << voExact[p].second;
            }
        }
    }
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, m_hFile, static_cast<int32_t>(oRes.dwBlockId)), 0u);
}

}  // namespace
