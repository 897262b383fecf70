// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the native stream file tests: a folder on the build tree's
// disk (direct I/O), the engine's settings, stream files created through
// the flat interface, and recordings of known random blocks pushed through
// the hardware data path.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "data_fixture.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_file_worker.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"
#include "qvx_testpaths.h"

namespace qvxstream {

constexpr uint32_t kAnalog16 = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | QVXE_RAWCODE_A16;
constexpr uint32_t kDigital16 = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (16u << 8) | QVXE_RAWCODE_DIG16;
constexpr uint32_t kStamps8 = 0x20000007;

struct Card {
    uint32_t dwAnalog;   // 16-bit channels
    uint32_t dwDigital;  // 0 or 16
    uint32_t dwLine() const { return dwAnalog ? 2 * dwAnalog : 2; }
    uint32_t dwType() const { return dwAnalog ? kAnalog16 | (dwAnalog << 8) : kDigital16; }
};

// What was pushed per card, block after block.
struct Pushed {
    std::vector<std::vector<uint8_t>> aoData;   // per card: the bytes of all its blocks
    std::vector<std::vector<uint8_t>> aoStamps; // per card
};

class StreamFileTest : public qvxdata::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::string sName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : sName)
            if (c == '/')
                c = '_';
        m_sDir = std::string(QVX_TEST_TMPDIR) + "/qvxstream_" + sName;
        mkdir(m_sDir.c_str(), 0777);
    }

    std::string sPath(const char* pszName) const { return m_sDir + "/" + pszName; }

    void vSet(int32_t lId, bool b) { ASSERT_EQ(poSetup(lId)->dwSetValue(b), 0u); }
    void vSet(int32_t lId, int32_t l) { ASSERT_EQ(poSetup(lId)->dwSetValue(l), 0u); }
    void vSet(int32_t lId, double d) { ASSERT_EQ(poSetup(lId)->dwSetValue(d), 0u); }
    QVXESetup* poSetup(int32_t lId) { return m_poEngine->poGetSettings()->poFindSetup(lId); }

    QVXE_FILE_HANDLE hCreate(const std::string& s, uint32_t dwMode = 6)
    {
        std::remove(s.c_str());
        m_wsPath.assign(s.begin(), s.end());
        ST_QVXE_OPENPARAM oParam;
        std::memset(&oParam, 0, sizeof(oParam));
        oParam.pwszPath = m_wsPath.c_str();
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, &oParam, dwMode, &h), 0u);
        return h;
    }
    static QVXEFileQVXStream* poStream(QVXE_FILE_HANDLE h)
    {
        return dynamic_cast<QVXEFileQVXStream*>(static_cast<QVXEFileVirt*>(h));
    }

    // File record and channel records as a run prepares them: channel
    // names of three letters, lengths qwLen (0: unknown).
    uint32_t dwPrepare(QVXE_FILE_HANDLE h, const std::vector<Card>& roCards, uint32_t dwBlockLen,
                       uint64_t qwLen)
    {
        QVXEFileQVXStream* poFile = poStream(h);
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        for (const Card& c : roCards) {
            oInfo.NumAChannels += c.dwAnalog;
            oInfo.NumDChannels += c.dwDigital;
        }
        oInfo.BlockLen = dwBlockLen;
        oInfo.Reserved[7] = 0x5A;
        uint32_t dwErr = poFile->dwPrepareFile(true, &oInfo, static_cast<uint32_t>(roCards.size()));
        for (uint32_t k = 0; k < roCards.size() && !dwErr; ++k) {
            std::vector<ST_QVXE_CHINFO> oA, oD;
            for (uint32_t i = 0; i < roCards[k].dwAnalog; ++i) {
                oA.push_back(qvxdata::oChannel(k, qwLen));
                const std::wstring ws = L"A" + std::to_wstring(k) + std::to_wstring(i);
                vSetWideText(oA.back().Name, 32, ws.c_str());
            }
            for (uint32_t i = 0; i < roCards[k].dwDigital; ++i) {
                oD.push_back(qvxdata::oChannel(k, qwLen, 1));
                const std::wstring ws = L"D" + std::to_wstring(i % 10) + std::to_wstring(k);
                vSetWideText(oD.back().Name, 32, ws.c_str());
            }
            dwErr = poFile->dwPrepareChannels(k, static_cast<uint32_t>(oA.size()), oA.data(),
                                              static_cast<uint32_t>(oD.size()), oD.data());
        }
        return dwErr;
    }

    // A run of the cards into the file through the hardware data path:
    // dwBlocks blocks of dwBlockLen samples per card, card 0 also pushing
    // 8 timestamps with every second block; then fnBeforeDone runs (when
    // given) and every card is done.
    // Returns the first failed push (the pushes stop there).
    uint32_t dwRecord(QVXE_FILE_HANDLE h, const std::vector<Card>& roCards, uint32_t dwBlockLen,
                      uint32_t dwBlocks, Pushed& roOut, bool bStamps = true,
                      const std::function<void()>& fnBeforeDone = {})
    {
        // Noise eight bytes at a time: a byte per draw of a Mersenne
        // twister cost seconds in the unoptimised test code.
        uint64_t qwState = 20240611;
        auto vFill = [&qwState](std::vector<uint8_t>& ro) {
            for (size_t i = 0; i < ro.size(); i += 8) {
                qwState ^= qwState >> 12;
                qwState ^= qwState << 25;
                qwState ^= qwState >> 27;
                const uint64_t qw = qwState * 0x2545F4914F6CDD1Dull;
                std::memcpy(ro.data() + i, &qw, std::min<size_t>(8, ro.size() - i));
            }
        };
        std::map<uint32_t, uint32_t> oMap;
        for (uint32_t k = 0; k < roCards.size(); ++k)
            oMap[100 + k] = k;
        EXPECT_EQ(m_poData->dwSetHwFile(h, 1), 0u);
        m_poData->vSetCardMap(oMap);
        for (uint32_t k = 0; k < roCards.size(); ++k)
            m_poData->vSetCardDone(100 + k, false);
        roOut.aoData.assign(roCards.size(), {});
        roOut.aoStamps.assign(roCards.size(), {});
        uint32_t dwErr = 0;
        for (uint32_t n = 0; n < dwBlocks && !dwErr; ++n) {
            for (uint32_t k = 0; k < roCards.size() && !dwErr; ++k) {
                std::vector<uint8_t> oBlock(uint64_t(dwBlockLen) * roCards[k].dwLine());
                vFill(oBlock);
                dwErr = m_poData->dwPushRawData(oBlock.data(), roCards[k].dwType(), 100 + k,
                                                uint64_t(n) * dwBlockLen,
                                                static_cast<uint32_t>(oBlock.size()),
                                                roCards[k].dwLine(), nullptr, 0, nullptr);
                if (!dwErr)
                    roOut.aoData[k].insert(roOut.aoData[k].end(), oBlock.begin(), oBlock.end());
                if (!dwErr && k == 0 && bStamps && n % 2 == 0) {
                    std::vector<uint8_t> oStamps(64);
                    vFill(oStamps);
                    const uint64_t qwFirst = roOut.aoStamps[0].size() / 8;
                    dwErr = m_poData->dwPushRawData(oStamps.data(), kStamps8, 100, qwFirst, 64, 8,
                                                    nullptr, 0, nullptr);
                    if (!dwErr)
                        roOut.aoStamps[0].insert(roOut.aoStamps[0].end(), oStamps.begin(), oStamps.end());
                }
            }
        }
        if (fnBeforeDone)
            fnBeforeDone();
        for (uint32_t k = 0; k < roCards.size(); ++k)
            m_poData->vSetCardDone(100 + k, true);
        // The worker finishes the file once every card is done.
        QVXEFileQVXStream* poFile = poStream(h);
        qvxWaitUntil(
            [&] {
                return poFile->bIsComplete() ||
                       poFile->poGetWorker()->dwGetState() == QVXEFileThreadVirt::kFailed;
            },
            std::chrono::seconds(60));
        return dwErr;
    }

    std::string m_sDir;
    std::wstring m_wsPath;
};

}  // namespace qvxstream
