// SPDX-License-Identifier: GPL-3.0-or-later
// Small fixtures for the file object tests: a host with the five caches,
// an in-memory test file, a test file with a fake "disk" of raw block
// images, record and request builders, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cache_host.h"
#include "qvxe_block_raw.h"
#include "qvxe_block_sort.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_records.h"
#include "qvx_testpaths.h"

namespace qvxtest {

// Answers a file's questions to the engine for one test: the next file id, the current settings,
// and whether the cards are done. Ids and card state are atomics and the settings sit behind a
// mutex, so the test thread and a file's worker threads may call in at the same time.
class TestHost : public CacheHost {
public:
    TestHost() : CacheHost(256u << 20) {}
    // The atomic post-increment hands out 1, 2, 3 and so on, so two files on one host get
    // different ids. Cached blocks are removed by that id, and a shared one would mix the files.
    int32_t lNextFileId() override { return m_lNextId++; }
    QVXEFileSettings oGetFileSettings() override
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        return m_oSettings;
    }
    void vSetSettings(const QVXEFileSettings& roSettings)
    {
        std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_oSettings = roSettings;
    }
    // The run's cards, as far as a file worker asks: all done unless a test
    // runs an acquisition. A worker asks only while it is finishing, so the
    // count of questions shows its passes.
    bool bAllCardsDone() override
    {
        ++m_nCardsDoneAsked;
        return m_bCardsDone.load();
    }

    std::atomic<bool> m_bCardsDone{true};
    std::atomic<int> m_nCardsDoneAsked{0};

private:
    std::atomic<int32_t> m_lNextId{1};
    std::mutex m_oMutex;
    QVXEFileSettings m_oSettings;
};

// A file that lives in the caches only, like the engine's in-memory file.
class MemFile : public QVXEFileVirt {
public:
    explicit MemFile(QVXEFileHost* poHost, uint32_t dwOptions = 0) : QVXEFileVirt(poHost)
    {
        vSetInMemory();
        m_dwOptions = dwOptions;
    }
    // The threads must end here and not in the base destructor: by then the object is no longer a
    // MemFile, and a virtual call from a thread would miss dwGetFileOptions below.
    ~MemFile() override { vStopThreads(); }
    uint32_t dwGetFileOptions() override { return m_dwOptions; }
    using QVXEFileVirt::m_qwFirstSegmentSamples;
};

// A file whose "disk" is a list of raw block images (header and data). Its
// writer stores each card's part of a write as one image, multiplexed by
// the base's own type derivation; its disk read sorts images into the
// sorted block, and can be told to fail at a position.
class DiskFile : public QVXEFileVirt {
public:
    explicit DiskFile(QVXEFileHost* poHost) : QVXEFileVirt(poHost) {}
    ~DiskFile() override { vStopThreads(); }

    struct Image {
        uint32_t dwCard;
        uint64_t qwPos;
        uint64_t qwSamples;
        std::vector<uint8_t> oBytes;  // 512-byte header and data
    };
    std::vector<Image> m_oDisk;
    // A sample position in the file, not a number of reads. All ones lies beyond the positions the
    // tests use, so no read fails until a test lowers it.
    uint64_t m_qwFailAt = ~uint64_t(0);
    uint32_t m_dwFailCode = QVXE_ERR_FILE_GENERAL;
    int m_lDiskReads = 0;

    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override
    {
        for (uint32_t c = 0; c < dwGetNumCards(); ++c) {
            // A fresh copy per card, because the masks are narrowed in place; one shared copy
            // would have no channels left for the second card. It serves only the check for
            // emptiness, while the base functions get the full request and the card index.
            ST_QVXE_BLOCKREQUEST oCard = *poRequest;
            bool bAny = false;
            for (int i = 0; i < 8; ++i) {
                oCard.adwAMask[i] &= dwMaskWord(c, 0, i);
                bAny |= oCard.adwAMask[i] != 0;
            }
            for (int i = 0; i < 32; ++i) {
                oCard.adwDMask[i] &= dwMaskWord(c, 1, i);
                bAny |= oCard.adwDMask[i] != 0;
            }
            if (!bAny)
                continue;
            uint32_t dwType = 0, dwLine = 0, dwTotal = 0;
            uint32_t dwErr = dwCalcRawDataType(c, poRequest, poData, dwSamples, &dwType, &dwLine, &dwTotal);
            if (dwErr)
                return dwErr;
            Image oImage{c, qwJoinHL(poRequest->dwPosH, poRequest->dwPosL), dwSamples,
                         std::vector<uint8_t>(512 + dwTotal, 0)};
            dwErr = dwReMuxDataBlock(c, poRequest, poData, dwSamples, oImage.oBytes.data() + 512,
                                     dwType, dwTotal);
            if (dwErr)
                return dwErr;
            ST_QVXE_RAWBLOCKHEADER oHeader{};
            oHeader.dwHeaderSize = 512;
            oHeader.dwType = dwType;
            oHeader.dwDataSize = dwTotal;
            oHeader.dwFileId = static_cast<uint32_t>(lGetFileId());
            oHeader.dwCardIdx = c;
            oHeader.qwPosition = oImage.qwPos;
            std::memcpy(oImage.oBytes.data(), &oHeader, 512);
            // Stored last, so a card whose type or data step failed leaves no image. Images of
            // earlier cards in the same write stay.
            m_oDisk.push_back(std::move(oImage));
        }
        return 0;
    }

    // padwCounts tells how many samples of each card are already in the block. The read goes on
    // from there, image by image, until the card has dwLen samples or no image follows. With a
    // length of 128 and a request at 133, the image of 128 to 255 gives 123 samples; the next
    // position is 256, and the following image gives the last 5.
    uint32_t dwReadFile(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockSort** ppoBlock,
                        uint32_t* padwCounts) override
    {
        ++m_lDiskReads;
        const uint64_t qwStart = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
        const uint32_t dwLen = dwBlockLen();
        bool bAny = false;
        for (uint32_t c = 0; c < dwGetNumCards(); ++c) {
            while (padwCounts[c] < dwLen) {
                const uint64_t qwNext = qwStart + padwCounts[c];
                const Image* poImage = poFind(c, qwNext, *poRequest);
                if (!poImage)
                    break;
                // Checked after the search, so the failure hits only positions that have an image;
                // a gap ends the card quietly even beyond m_qwFailAt. A block already filled in
                // part stays in *ppoBlock for the caller.
                if (qwNext >= m_qwFailAt)
                    return m_dwFailCode;
                QVXEBlockRaw oRaw(nullptr, static_cast<uint32_t>(poImage->oBytes.size() - 512), 1,
                                  lGetFileId());
                // Copies header and data in one go, which needs the block's data to lie directly
                // behind its header. The constructor was given the data size without those 512
                // bytes.
                std::memcpy(oRaw.poHeader(), poImage->oBytes.data(), poImage->oBytes.size());
                oRaw.vSetSamples(poImage->qwSamples);
                if (!*ppoBlock) {
                    QVXEBlockBase* poBlock = m_poSortCache->poGetFreeBlock(
                        dwLen * 8 * 256 + 2476, 2, dwLen, lGetFileId());
                    *ppoBlock = poBlock ? poBlock->poAsSort() : nullptr;
                    if (!*ppoBlock)
                        return QVXE_ERR_OUT_OF_MEMORY;
                    (*ppoBlock)->roRequest() = *poRequest;
                }
                ST_QVXE_BLOCKREQUEST oMoved = *poRequest;
                oMoved.dwPosH = dwHighWord(qwNext);
                oMoved.dwPosL = dwLowWord(qwNext);
                const uint32_t dwBefore = padwCounts[c];
                uint32_t dwErr = dwSortData(&oRaw, &oMoved, *ppoBlock, padwCounts);
                if (dwErr)
                    return dwErr;
                bAny = true;
                // Guards against an endless loop: without new samples the next round would find
                // the same image again.
                if (padwCounts[c] == dwBefore)
                    break;
            }
        }
        // Reads as (bAny || *ppoBlock) ? 0 : error. A block that came from the caller therefore
        // counts as success even if the disk added nothing to it.
        return bAny || *ppoBlock ? 0 : QVXE_ERR_BLOCK_NOT_FOUND;
    }

    uint32_t dwBlockLen() const { return m_poFileInfo->BlockLen; }

private:
    // Builds word i of the card's channel mask; dwKind 0 is analog, 1 digital. For a first channel
    // 30 and a count of 4, word 0 gets bits 30 and 31, 0xC0000000, and word 1 gets bits 0 and 1,
    // 0x3. A card without channels of the kind gives 0.
    uint32_t dwMaskWord(uint32_t dwCard, uint32_t dwKind, int i) const
    {
        // The card's channels: a request for everything restricted by the
        // base's own card lookup.
        uint32_t dwWord = 0;
        uint32_t dwFirst = dwFirstChannelIdx(dwCard, dwKind);
        uint32_t dwCount = dwGetCardChannelCount(dwCard, dwKind);
        for (uint32_t n = dwFirst; n < dwFirst + dwCount; ++n)
            if (n / 32 == static_cast<uint32_t>(i))
                dwWord |= 1u << (n % 32);
        return dwWord;
    }
    // Takes the first match in write order, so the older of two overlapping images wins; null
    // means a gap. The pointer goes into m_oDisk and holds until the next write adds an image.
    const Image* poFind(uint32_t dwCard, uint64_t qwSample, const ST_QVXE_BLOCKREQUEST& roRequest) const
    {
        (void)roRequest;
        for (const Image& roImage : m_oDisk)
            if (roImage.dwCard == dwCard && qwSample >= roImage.qwPos &&
                qwSample < roImage.qwPos + roImage.qwSamples)
                return &roImage;
        return nullptr;
    }
};

// Captures the engine log of one test. CTest runs every test case as a
// process of its own, in parallel, so the file name carries the process id.
class LogCapture {
public:
    explicit LogCapture(const char* pszName)
        : m_sPath(std::string(QVX_TEST_TMPDIR) + "/" + pszName + "_" + std::to_string(getpid()) +
                  "_log.txt")
    {
        // Process ids come round again, and text left by an earlier run would make bHas find
        // messages this test did not log.
        std::remove(m_sPath.c_str());
        vResetLogForTest();
        plGetDebugLevelStorage()->store(0);
        vSetLogPath(m_sPath.c_str());
    }
    ~LogCapture()
    {
        vSetLogPath(nullptr);
        plGetDebugLevelStorage()->store(4);
        std::remove(m_sPath.c_str());
    }
    std::string sText() const
    {
        std::ifstream oIn(m_sPath);
        std::stringstream oText;
        oText << oIn.rdbuf();
        return oText.str();
    }
    bool bHas(const std::string& sPart) const { return sText().find(sPart) != std::string::npos; }

private:
    std::string m_sPath;
};

inline ST_QVXE_CHINFO oAnalogChannel(uint32_t dwCard, uint32_t dwResolution, uint64_t qwLen,
                                     uint32_t dwFlags = 0)
{
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    oRec.CardIdx = dwCard;
    oRec.Resolution = dwResolution;
    oRec.LenH = dwHighWord(qwLen);
    oRec.LenL = dwLowWord(qwLen);
    oRec.Flags = dwFlags;
    // The largest positive value of a signed sample: 16 bits give 32767, 12 bits give 2047.
    // Resolution 0 is kept out because the shift count would wrap to a huge number.
    oRec.MaxADCValue = dwResolution ? (1u << (dwResolution - 1)) - 1 : 0;
    return oRec;
}

inline ST_QVXE_CHINFO oDigitalChannel(uint32_t dwCard, uint64_t qwLen, uint32_t dwFlags = 0)
{
    ST_QVXE_CHINFO oRec = oAnalogChannel(dwCard, 1, qwLen, dwFlags);
    // For 1 bit the analog formula gives (1 << 0) - 1 = 0, hence the value set by hand.
    oRec.MaxADCValue = 1;
    return oRec;
}

// One card's channels for vPrepare.
struct CardSpec {
    uint32_t dwAnalog;
    uint32_t dwResolution;
    uint32_t dwDigital;
    uint32_t dwFlags = 0;
};

// Prepares the file with the cards in order; every channel has qwLen samples.
inline uint32_t dwPrepare(QVXEFileVirt& roFile, const std::vector<CardSpec>& roCards,
                          uint32_t dwBlockLen, uint64_t qwLen)
{
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    for (const CardSpec& roCard : roCards) {
        oInfo.NumAChannels += roCard.dwAnalog;
        oInfo.NumDChannels += roCard.dwDigital;
    }
    oInfo.BlockLen = dwBlockLen;
    uint32_t dwErr = roFile.dwPrepareFile(false, &oInfo, static_cast<uint32_t>(roCards.size()));
    if (dwErr)
        return dwErr;
    for (uint32_t c = 0; c < roCards.size(); ++c) {
        std::vector<ST_QVXE_CHINFO> oA, oD;
        for (uint32_t i = 0; i < roCards[c].dwAnalog; ++i)
            oA.push_back(oAnalogChannel(c, roCards[c].dwResolution, qwLen, roCards[c].dwFlags));
        for (uint32_t i = 0; i < roCards[c].dwDigital; ++i)
            oD.push_back(oDigitalChannel(c, qwLen, roCards[c].dwFlags));
        dwErr = roFile.dwPrepareChannels(c, static_cast<uint32_t>(oA.size()), oA.data(),
                                         static_cast<uint32_t>(oD.size()), oD.data());
        if (dwErr)
            return dwErr;
    }
    return 0;
}

inline ST_QVXE_BLOCKREQUEST oRequest(uint64_t qwPos, const std::vector<uint32_t>& roAnalog,
                                     const std::vector<uint32_t>& roDigital,
                                     uint32_t dwType = QVXE_REQ_DATA)
{
    ST_QVXE_BLOCKREQUEST oReq;
    std::memset(&oReq, 0, sizeof(oReq));
    oReq.dwType = dwType;
    oReq.dwPosH = dwHighWord(qwPos);
    oReq.dwPosL = dwLowWord(qwPos);
    // Channel numbers count through the whole file: 35 becomes bit 3 of word 1. The mask does not
    // keep the order of the list, and a number named twice sets the same bit. Analog numbers must
    // stay below 256, digital ones below 1024.
    for (uint32_t a : roAnalog)
        oReq.adwAMask[a / 32] |= 1u << (a % 32);
    for (uint32_t d : roDigital)
        oReq.adwDMask[d / 32] |= 1u << (d % 32);
    return oReq;
}

inline std::vector<uint32_t> oRange(uint32_t dwFirst, uint32_t dwCount)
{
    std::vector<uint32_t> o;
    for (uint32_t i = 0; i < dwCount; ++i)
        o.push_back(dwFirst + i);
    return o;
}

// A valid raw block of the file's raw cache made from given bytes.
inline void vPutRawBlock(QVXECache& roCache, int32_t lFileId, uint32_t dwCard, uint64_t qwPos,
                         uint32_t dwType, const std::vector<uint8_t>& roData, uint64_t qwSamples)
{
    QVXEBlockBase* poBlock = roCache.poGetFreeBlock(static_cast<uint32_t>(roData.size()), 1,
                                                    static_cast<uint32_t>(qwSamples), lFileId);
    // A fatal assertion ends only this function, which has to return void for it; the calling test
    // goes on.
    ASSERT_NE(poBlock, nullptr);
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    poRaw->vSetHeader(dwType, static_cast<uint32_t>(lFileId), dwCard, qwPos);
    poRaw->vSetSamples(qwSamples);
    std::memcpy(poRaw->pbData(), roData.data(), roData.size());
    poRaw->vSetValid(true);
    // The block comes from the cache with its mutex held and a lock on it. It is marked valid
    // before the mutex is released, so no reader meets it half filled, and both holds are given
    // back here.
    poRaw->oMutex().unlock();
    poRaw->vUnlock();
}

template <typename T>
std::vector<uint8_t> oBytesOf(const std::vector<T>& roValues)
{
    std::vector<uint8_t> o(roValues.size() * sizeof(T));
    std::memcpy(o.data(), roValues.data(), o.size());
    return o;
}

// Digital bit n of a read result.
inline bool bDigitalBit(const ST_QVXE_BLOCKRESULT& roResult, uint32_t dwBit, uint32_t dwSample)
{
    // dwBit counts the requested digital channels, not those of the file: in a request for {2, 5},
    // channel 5 is bit 1. Bit 35 would be bit 3 of the second array.
    return (roResult.apdwDData[dwBit / 32][dwSample] >> (dwBit % 32)) & 1;
}

}  // namespace qvxtest
