// SPDX-License-Identifier: GPL-3.0-or-later
// The disk file base through a small format of this test alone: a file
// header of 512 bytes, then raw blocks back to back, each its 512-byte
// block header and its data padded to a multiple of 512, read with direct
// I/O. Samples come from a generator, so every value read has an oracle.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../wait_until.h"
#include "file_fixture.h"
#include "qvxe_block_raw.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_file_worker.h"
#include "qvxe_os.h"
#include "qvxe_preview.h"
#include "qvxe_preview_set.h"
#include "qvx_testpaths.h"

namespace {

using namespace qvxtest;

// Length of a sorted block in samples per channel. It goes into the file header, and oMatches
// compares this many samples for each requested channel.
constexpr uint32_t kBlockLen = 4096;
// All eight bytes count, including the zero at the end: writing and checking both use sizeof, not
// a string length.
constexpr char kMagic[8] = {'Q', 'V', 'X', 'T', 'R', 'A', 'W', 0};

// ---- the stored samples ----

// A card of 16-bit analog channels, or (dwAnalog 0) of 16 digital channels.
struct CardLayout {
    // Also serves as the flag for the card's kind: 0 means one 16-bit word per sample holding 16
    // digital channels, not a card without channels.
    uint32_t dwAnalog;
    uint64_t qwSamples;
};

// A ramp of step 3, with offsets that set cards and channels apart, so a swapped channel or a
// shifted position shows as a wrong value. Card 1, channel 0, sample 4096 gives 12288 + 10000 =
// 22288. The sum is cut to 16 bits and therefore wraps: on card 0, channel 0, sample 10922 is
// 32766 and sample 10923 is -32767.
int16_t nAnalogSample(uint32_t dwCard, uint32_t dwChannel, uint64_t s)
{
    return static_cast<int16_t>(static_cast<uint16_t>(s * 3 + dwChannel * 1000 + dwCard * 10000));
}

// Bit n of the word is digital channel n of the card. Card 1 at sample 8 gives 8 ^ 1 ^ 0x5A5A =
// 0x5A53.
uint16_t wDigitalSample(uint32_t dwCard, uint64_t s)
{
    return static_cast<uint16_t>(s ^ (s >> 3) ^ (dwCard * 0x5A5Au));
}

// Bytes of one sample across all channels of the card: 4 for two analog channels, 2 for a digital
// card, whose 16 channels share one word.
uint32_t dwLineBytes(const CardLayout& roCard)
{
    return roCard.dwAnalog ? 2 * roCard.dwAnalog : 2;
}

uint32_t dwRawType(const CardLayout& roCard)
{
    // The channel count sits in a bit field of the type. An analog card stores its own count
    // there, a digital card a fixed 16.
    if (roCard.dwAnalog)
        return QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (roCard.dwAnalog << QVXE_RAW_CHANNELS_SHIFT) |
               QVXE_RAWCODE_A16;
    return QVXE_BLOCKKIND_DATA | (16u << QVXE_RAW_CHANNELS_SHIFT) | QVXE_RAWCODE_DIG16;
}

// Copied to and from the first sector as raw memory. Both arrays are indexed by card, so a file
// can describe at most 16 cards.
struct FileHeader {
    char acMagic[8];
    uint32_t dwCards;
    uint32_t dwBlockLen;
    uint32_t adwAnalog[16];
    uint64_t aqwSamples[16];
};
static_assert(sizeof(FileHeader) <= 512, "file header fits its sector");

uint64_t qwPadded(uint64_t qwBytes)
{
    // Rounds up to the next multiple of 512: 0 stays 0, 1 becomes 512, 512 stays 512 and 12000
    // becomes 12288.
    return (qwBytes + 511) & ~uint64_t(511);
}

// Writes the cards' samples in raw blocks of dwRawSamples lines, the cards'
// blocks interleaved as a recording would store them.
void vWriteRawFile(const std::string& sPath, const std::vector<CardLayout>& roCards, uint32_t dwRawSamples)
{
    std::ofstream oOut(sPath, std::ios::binary | std::ios::trunc);
    // ASSERT macros return from this function alone, which must be void for them. The calling test
    // runs on and meets the problem again when it opens the file.
    ASSERT_TRUE(oOut.good()) << sPath;
    // The header is shorter than its sector. The zeroed buffer fills the rest, so that the first
    // raw block starts at offset 512.
    std::vector<char> oSector(512, 0);
    FileHeader oHead{};
    std::memcpy(oHead.acMagic, kMagic, sizeof(kMagic));
    oHead.dwCards = static_cast<uint32_t>(roCards.size());
    oHead.dwBlockLen = kBlockLen;
    for (size_t c = 0; c < roCards.size(); ++c) {
        oHead.adwAnalog[c] = roCards[c].dwAnalog;
        oHead.aqwSamples[c] = roCards[c].qwSamples;
    }
    std::memcpy(oSector.data(), &oHead, sizeof(oHead));
    oOut.write(oSector.data(), 512);
    // The longest card sets the number of rounds and shorter cards drop out on the way. With
    // 10000, 7000 and 10000 samples in blocks of 3000, the rounds start at 0, 3000, 6000 and 9000,
    // and the second card has no block in the last one.
    uint64_t qwLongest = 0;
    for (const CardLayout& roCard : roCards)
        qwLongest = std::max(qwLongest, roCard.qwSamples);
    for (uint64_t qwPos = 0; qwPos < qwLongest; qwPos += dwRawSamples) {
        for (uint32_t c = 0; c < roCards.size(); ++c) {
            const CardLayout& roCard = roCards[c];
            if (qwPos >= roCard.qwSamples)
                continue;
            // The last block of a card may be short: 7000 samples in blocks of 3000 give 3000,
            // 3000 and 1000.
            const uint64_t qwLines = std::min<uint64_t>(dwRawSamples, roCard.qwSamples - qwPos);
            const uint64_t qwData = qwLines * dwLineBytes(roCard);
            // Allocated zeroed and already padded, so the tail behind the data is written as
            // zeros. 3000 samples of two channels are 12000 bytes and make a block of 512 + 12288
            // = 12800.
            std::vector<char> oBlock(512 + qwPadded(qwData), 0);
            ST_QVXE_RAWBLOCKHEADER oHeader{};
            oHeader.dwHeaderSize = 512;
            oHeader.dwType = dwRawType(roCard);
            // The size without padding. A reader derives the sample count from it and has to apply
            // qwPadded itself to find the next block.
            oHeader.dwDataSize = static_cast<uint32_t>(qwData);
            oHeader.dwCardIdx = c;
            oHeader.qwPosition = qwPos;
            std::memcpy(oBlock.data(), &oHeader, sizeof(oHeader));
            int16_t* pn = reinterpret_cast<int16_t*>(oBlock.data() + 512);
            for (uint64_t i = 0; i < qwLines; ++i) {
                // For a digital card this line does the filling and the channel loop below runs
                // zero times. For an analog card it is the other way round.
                if (roCard.dwAnalog == 0)
                    pn[i] = static_cast<int16_t>(wDigitalSample(c, qwPos + i));
                for (uint32_t ch = 0; ch < roCard.dwAnalog; ++ch)
                    pn[i * roCard.dwAnalog + ch] = nAnalogSample(c, ch, qwPos + i);
            }
            oOut.write(oBlock.data(), static_cast<std::streamsize>(oBlock.size()));
        }
    }
    ASSERT_TRUE(oOut.good());
}

// The name carries the running test's own name: CTest may run the cases of
// this file side by side, and each writes its files anew.
std::string sTestPath(const std::string& sName)
{
    // For a parameterized test the name includes a slash and the parameter's name, which the loop
    // turns into an underscore. The On and Off runs of one test therefore get different files.
    std::string sTest = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The cast matters because isalnum is undefined for negative char values.
    for (char& c : sTest)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return std::string(QVX_TEST_TMPDIR) + "/ondisk_" + sTest + "_" + sName + ".raw";
}

std::wstring wsWide(const std::string& s)
{
    // Widens character by character without decoding, which is right for plain ASCII paths.
    return std::wstring(s.begin(), s.end());
}

// ---- what the format's reads did, kept outside the file ----

struct ReadLog {
    struct Entry {
        uint32_t dwCard;
        uint64_t qwPos;
        // True when the read ran on the thread that constructed the file object, false for the
        // read-ahead thread.
        bool bOwnThread;
        uint32_t dwResult;
    };
    // Guards oEntries, bHold and nHeld. Both waits on oCond use it too.
    std::mutex oMutex;
    std::condition_variable oCond;
    std::vector<Entry> oEntries;
    // Reads of other threads wait here while bHold is set (bounded).
    bool bHold = false;
    // Threads inside vGate at this moment. With bHold clear a thread is counted just for the short
    // time it takes to pass.
    int nHeld = 0;
    // A common clock for events on different threads. Each finished read takes the next number,
    // and a test can take one for an event of its own and compare the two.
    std::atomic<uint64_t> qwSeq{0};
    std::atomic<uint64_t> qwLastReadEnd{0};

    void vGate()
    {
        // The count is raised and announced before the wait, so bWaitHeld learns of the thread
        // while it is stuck. With bHold clear the wait ends at once. After 20 seconds the read
        // goes on regardless, so a failing test can't hang in a join.
        std::unique_lock<std::mutex> oLock(oMutex);
        ++nHeld;
        oCond.notify_all();
        oCond.wait_for(oLock, std::chrono::seconds(20), [this] { return !bHold; });
        --nHeld;
    }
    bool bWaitHeld(int n)
    {
        std::unique_lock<std::mutex> oLock(oMutex);
        // False means that n threads did not arrive within 20 seconds. Callers assert on it before
        // they rely on a read being stuck.
        return oCond.wait_for(oLock, std::chrono::seconds(20), [&] { return nHeld >= n; });
    }
    void vRelease()
    {
        std::lock_guard<std::mutex> oLock(oMutex);
        bHold = false;
        oCond.notify_all();
    }
    void vAdd(const Entry& roEntry)
    {
        // The sequence number is taken under the same lock as the entry, so qwLastReadEnd belongs
        // to the last entry in the list.
        std::lock_guard<std::mutex> oLock(oMutex);
        oEntries.push_back(roEntry);
        qwLastReadEnd = ++qwSeq;
    }
    // Returns a copy, so the caller can walk it while another thread still appends.
    std::vector<Entry> oCopy()
    {
        std::lock_guard<std::mutex> oLock(oMutex);
        return oEntries;
    }
};

// The test format: a reader of the files vWriteRawFile makes.
class RawBlockFile : public QVXEFileOnDisk {
public:
    // The constructing thread counts as the owner: its reads pass the gate and are logged with
    // bOwnThread set. The log is shared, so a test can still examine it after the file is gone.
    RawBlockFile(QVXEFileHost* poHost, const std::string& sPath, std::shared_ptr<ReadLog> poLog)
        : QVXEFileOnDisk(poHost, 1), m_wsOpen(wsWide(sPath)), m_poLog(std::move(poLog)),
          m_oOwner(std::this_thread::get_id())
    {
    }
    ~RawBlockFile() override
    {
        // The worker and previews call into this object, and the read-ahead
        // thread may be inside dwReadRawBlockFromFile.
        vStopThreads();
        vStopPrefetch();
        // Handle and buffer are released after the threads have ended, since a read in progress
        // uses the handle. Both start as zero, so an open that failed early releases just what it
        // got.
        if (m_qwFd)
            dwFileClose(m_qwFd);
        if (m_pvSector)
            vFreeMem(m_pvSector, 512);
    }

    // Knobs of the tests.
    bool m_bRefuseWrite = false;       // the open with write access is refused
    // The default matches no card. This knob and the next two are looked up at each read and may
    // be changed after dwOpen, whose own sector reads don't pass through them.
    uint32_t m_dwFailCard = ~0u;       // reads of this card from m_qwFailFrom on fail
    uint64_t m_qwFailFrom = 0;
    uint32_t m_dwFailCode = QVXE_ERR_FILE_GENERAL;
    // Has to be set before dwOpen, which is the one place that looks at it.
    bool m_bUnknownLengths = false;    // records and positions without lengths

    // Opens the file, walks all raw block headers to build m_oIndex, then describes the file and
    // its channels to the base class. Reads later work from the index alone and never parse
    // headers again. Any error leaves the object half open, and the destructor cleans up.
    uint32_t dwOpen() override
    {
        uint32_t dwErr = QVXEFileOnDisk::dwOpen();
        if (dwErr)
            return dwErr;
        // The refusal is simulated: with the knob set the first open is skipped and its error code
        // taken as given. A write-protected file and the knob thus go the same way, into the
        // second open without write access.
        dwErr = m_bRefuseWrite ? QVXE_ERR_WRITE_PROTECTED
                               : dwFileOpen(m_wsOpen.c_str(),
                                            QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_DIRECT, &m_qwFd);
        if (dwErr == QVXE_ERR_WRITE_PROTECTED) {
            dwErr = dwFileOpen(m_wsOpen.c_str(), QVXE_FOPEN_READ | QVXE_FOPEN_DIRECT, &m_qwFd);
            if (!dwErr)
                vSetReadOnly(true);
        }
        if (dwErr)
            return dwErr;
        vSetPath(m_wsOpen);
        // Direct I/O works in whole sectors, so headers are read into this buffer and copied from
        // there into ordinary structs.
        m_pvSector = pvAllocMem(512);
        if (!m_pvSector)
            return QVXE_ERR_OUT_OF_MEMORY;
        if ((dwErr = dwReadSector(0)) != 0)
            return dwErr;
        FileHeader oHead;
        std::memcpy(&oHead, m_pvSector, sizeof(oHead));
        // Card count and block length are checked before anything is derived from them, because
        // the loops below run up to dwCards.
        if (std::memcmp(oHead.acMagic, kMagic, sizeof(kMagic)) != 0 || oHead.dwCards == 0 ||
            oHead.dwCards > kMaxCards || oHead.dwBlockLen == 0)
            return QVXE_ERR_DATA_FORMAT;
        // Hops from header to header without reading the data. A block of 12000 bytes at offset
        // 512 puts the next header at 512 + 512 + 12288 = 13312. Running into the end of the file
        // is the normal way out; other errors abort the open.
        for (uint64_t qwAt = 512;;) {
            dwErr = dwReadSector(qwAt);
            if (dwErr == QVXE_ERR_END_OF_FILE)
                break;
            if (dwErr)
                return dwErr;
            ST_QVXE_RAWBLOCKHEADER oHeader;
            std::memcpy(&oHeader, m_pvSector, sizeof(oHeader));
            // The modulo keeps the array index in range while the card number is still unchecked;
            // the next test rejects a wrong one. A digital card has 0 analog channels and counts
            // as one 16-bit column here.
            const uint32_t dwBytes = 2 * (oHead.adwAnalog[oHeader.dwCardIdx % 16]
                                              ? oHead.adwAnalog[oHeader.dwCardIdx % 16]
                                              : 1);
            // The data must be whole lines, otherwise the division that gives the block's sample
            // count would drop a remainder.
            if (oHeader.dwCardIdx >= oHead.dwCards || oHeader.dwDataSize % dwBytes)
                return QVXE_ERR_DATA_FORMAT;
            m_oIndex.push_back(Entry{oHeader.dwCardIdx, oHeader.qwPosition, oHeader.dwDataSize / dwBytes,
                                     qwAt, oHeader.dwDataSize, oHeader.dwType, dwBytes});
            qwAt += 512 + qwPadded(oHeader.dwDataSize);
        }
        ST_QVXE_FILEINFO oInfo;
        // The channel counts below are added up with +=, so the record has to start at zero.
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.BlockLen = oHead.dwBlockLen;
        for (uint32_t c = 0; c < oHead.dwCards; ++c) {
            oInfo.NumAChannels += oHead.adwAnalog[c];
            oInfo.NumDChannels += oHead.adwAnalog[c] ? 0 : 16;
        }
        // The file as a whole is prepared before the channels of its cards.
        if ((dwErr = dwPrepareFile(false, &oInfo, oHead.dwCards)) != 0)
            return dwErr;
        for (uint32_t c = 0; c < oHead.dwCards; ++c) {
            // With the knob set, channel records and write position both say 0. The end of a card
            // then shows itself by dwRead finding no block.
            const uint64_t qwLen = m_bUnknownLengths ? 0 : oHead.aqwSamples[c];
            std::vector<ST_QVXE_CHINFO> oA, oD;
            // Channels are added card by card, which makes the file-wide numbers run on: with
            // cards of 2 and 1 analog channels, the second card's channel is number 2.
            for (uint32_t i = 0; i < oHead.adwAnalog[c]; ++i)
                oA.push_back(oAnalogChannel(c, 16, qwLen));
            for (uint32_t i = 0; oHead.adwAnalog[c] == 0 && i < 16; ++i)
                oD.push_back(oDigitalChannel(c, qwLen));
            dwErr = dwPrepareChannels(c, static_cast<uint32_t>(oA.size()), oA.data(),
                                      static_cast<uint32_t>(oD.size()), oD.data());
            if (dwErr)
                return dwErr;
            vSetWritePosition(c, 0, qwLen);
        }
        return 0;
    }

    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample, bool,
                                    bool* pbDeleteAfterUse) override
    {
        *ppoBlock = nullptr;
        *pbDeleteAfterUse = false;
        // The 64-bit position travels in the request as a high and a low half. It may lie anywhere
        // inside a raw block, not just at its start.
        const uint64_t qwWanted = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
        const bool bOwn = std::this_thread::get_id() == m_oOwner;
        // The gate comes before dwRead because dwRead takes the file mutex. A held read-ahead
        // therefore doesn't block the owner's reads of the same file.
        if (!bOwn)
            m_poLog->vGate();
        uint32_t dwErr = dwRead(dwCard, qwWanted, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
        // Failed reads are logged as well, with their code, and after the work is done. That makes
        // the log's last sequence number the end of a read, not its start.
        m_poLog->vAdd(ReadLog::Entry{dwCard, qwWanted, bOwn, dwErr});
        return dwErr;
    }

    // Follows a split set while the next name exists.
    uint32_t dwOpenNextSplitFile() override
    {
        std::wstring wsNext;
        // Counts the parts found so far and the opened file itself: the first call asks for one
        // part behind the opened file, the second for two.
        uint32_t dwErr = dwNextSplitFileName(m_wsOpen, static_cast<uint32_t>(m_oParts.size() + 1), wsNext);
        uint64_t qwFd = 0;
        // The open is merely a test for existence; the handle is closed again at once. A failed
        // open is returned as the error that ends the chain.
        if (!dwErr)
            dwErr = dwFileOpen(wsNext.c_str(), QVXE_FOPEN_READ, &qwFd);
        if (dwErr)
            return dwErr;
        dwFileClose(qwFd);
        m_oParts.push_back(wsNext);
        return 0;
    }
    std::vector<std::wstring> m_oParts;

    using QVXEFileOnDisk::vStopPrefetch;

private:
    struct Entry {
        uint32_t dwCard;
        uint64_t qwPos;
        uint64_t qwSamples;
        // Offset of the block's header, not of its data, since both are read in one transfer.
        uint64_t qwOffset;
        uint32_t dwDataSize;
        uint32_t dwType;
        uint32_t dwLineBytes;
    };

    // Moves the shared file position without taking the file mutex; dwOpen is its sole caller. A
    // short read counts as the end of the file, which is how the scan over the headers stops.
    uint32_t dwReadSector(uint64_t qwAt)
    {
        uint32_t dwErr = dwFileSeek(m_qwFd, qwAt);
        int64_t llRead = 0;
        if (!dwErr)
            dwErr = dwFileRead(m_qwFd, m_pvSector, 512, &llRead);
        return dwErr ? dwErr : llRead == 512 ? 0 : QVXE_ERR_END_OF_FILE;
    }

    // Finds the raw block that contains the position, reads it into a cache block or, if the cache
    // has none to give, into a private one, and returns it valid. A cached block comes back locked
    // for the caller to unlock; a private one comes with the delete flag set and belongs to the
    // caller.
    uint32_t dwRead(uint32_t dwCard, uint64_t qwWanted, QVXEBlockRawBase** ppoBlock,
                    uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse)
    {
        // Seek and read share one file position, so both must happen under the mutex: the owner
        // and the read-ahead thread may be here at the same time.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        const Entry* poEntry = nullptr;
        // The range is half open. With raw blocks of 3000, position 3500 finds the block from 3000
        // to 5999, and position 6000 the one after it.
        for (const Entry& roEntry : m_oIndex)
            if (roEntry.dwCard == dwCard && qwWanted >= roEntry.qwPos &&
                qwWanted < roEntry.qwPos + roEntry.qwSamples)
                poEntry = &roEntry;
        if (!poEntry)
            return QVXE_ERR_BLOCK_NOT_FOUND;
        // Compares the position asked for, not the start of the block. It stands before a cache
        // block is taken, so the injected failure has nothing to give back.
        if (dwCard == m_dwFailCard && qwWanted >= m_qwFailFrom)
            return m_dwFailCode;
        // The block arrives locked and with its mutex held, so each way out below has to release
        // both. Null means that the cache has no room, and a private block takes its place.
        QVXEBlockBase* poCached = m_poRawCache->poGetFreeBlock(poEntry->dwDataSize, poEntry->dwLineBytes,
                                                               static_cast<uint32_t>(poEntry->qwSamples),
                                                               lGetFileId());
        QVXEBlockRawBase* poRaw = poCached ? poCached->poAsRaw() : nullptr;
        const bool bPrivate = poRaw == nullptr;
        if (bPrivate)
            poRaw = new QVXEBlockRaw(nullptr, poEntry->dwDataSize, poEntry->dwLineBytes, lGetFileId());
        // Header and data in one direct transfer, straight into the block.
        const uint32_t dwMap = static_cast<uint32_t>(QVXEBlockRaw::qwMapSizeFor(poEntry->dwDataSize));
        int64_t llRead = 0;
        uint32_t dwErr = dwFileSeek(m_qwFd, poEntry->qwOffset);
        if (!dwErr)
            dwErr = dwFileRead(m_qwFd, poRaw->poHeader(), dwMap, &llRead);
        // A block cut off by the end of the file is an error, not a shorter block: its index entry
        // promised the full size.
        if (!dwErr && llRead != dwMap)
            dwErr = QVXE_ERR_END_OF_FILE;
        if (dwErr) {
            if (bPrivate) {
                delete poRaw;
            } else {
                // The mutex is released before the cache gets its lock back. The block was never
                // marked valid on this path.
                poRaw->oMutex().unlock();
                m_poRawCache->vUnlockBlock(poRaw, 1, true);
            }
            return dwErr;
        }
        // The transfer has overwritten the block's header in memory with the bytes from the file.
        // Fields that describe this block in memory, such as the map size, which vWriteRawFile
        // leaves at 0, must be set again, along with the id of the file now open.
        ST_QVXE_RAWBLOCKHEADER* poHeader = poRaw->poHeader();
        poHeader->dwHeaderSize = QVXE_RAWBLOCK_HEADER_SIZE;
        poHeader->dwDataSize = poEntry->dwDataSize;
        poHeader->dwMapSize = dwMap;
        // Records the start of the raw block, not the position asked for: a request for 3500
        // returns a block at 3000.
        poRaw->vSetHeader(poEntry->dwType, static_cast<uint32_t>(lGetFileId()), dwCard, poEntry->qwPos);
        poRaw->vSetSamples(poEntry->qwSamples);
        // Set last, after data, header and sample count are complete, and while the mutex of a
        // cached block is still held.
        poRaw->vSetValid(true);
        // Gives up just the mutex. The cache lock stays in place and passes to the caller together
        // with the pointer.
        if (!bPrivate)
            poRaw->oMutex().unlock();
        *ppoBlock = poRaw;
        *pbDeleteAfterUse = bPrivate;
        // The caller may pass null if it doesn't need the line size.
        if (pdwBytesPerSample)
            *pdwBytesPerSample = poEntry->dwLineBytes;
        return 0;
    }

    std::wstring m_wsOpen;
    std::shared_ptr<ReadLog> m_poLog;
    std::thread::id m_oOwner;
    uint64_t m_qwFd = 0;
    void* m_pvSector = nullptr;
    // Filled by dwOpen and merely searched afterwards.
    std::vector<Entry> m_oIndex;
};

// A disk format that implements none of the disk slots.
class BareDiskFile : public QVXEFileOnDisk {
public:
    // With no overrides, its objects show what the base class itself answers to a delete, a split
    // search and a raw read.
    explicit BareDiskFile(QVXEFileHost* poHost) : QVXEFileOnDisk(poHost, 1) {}
};

// ---- sorted reads ----

struct ReadRow {
    uint64_t qwPos;
    // File-wide channel numbers, counted over all cards of the same kind.
    std::vector<uint32_t> oAnalog;
    std::vector<uint32_t> oDigital;
    uint32_t dwResult;
};

// Cards: 2 analog channels (file channels 0, 1), 16 digital channels
// ending early (digital 0-15), 1 analog channel (file channel 2); raw
// blocks of 3000 samples, so that every sorted block spans raw blocks.
const std::vector<CardLayout> kThreeCards = {{2, 10000}, {0, 7000}, {1, 10000}};
// With raw blocks of 3000, the read at 2500 covers 2500 to 6595 and so touches three of them. At
// 6000 the digital card has 1000 samples left and 3096 must read as zero; at 8192 the analog cards
// have 1808 left, followed by 2288 zeros.
const std::vector<ReadRow> kReadRows = {
    {0, {0, 1}, {}, 0},
    {4096, {1}, {}, 0},
    {2500, {0, 2}, {3, 4, 15}, 0},
    {6000, {2}, oRange(0, 16), 0},      // the digital card ends inside the block
    {8192, {0, 1, 2}, {}, 0},           // the last block: zeros behind the data
    {8192, {}, oRange(0, 16), QVXE_ERR_BLOCK_NOT_FOUND},  // beyond the digital card's data
};

class OnDisk : public ::testing::Test {
protected:
    // Writes the file and opens it through the test format.
    std::unique_ptr<RawBlockFile> poMakeFile(const std::string& sName, const std::vector<CardLayout>& roCards,
                                             uint32_t dwRawSamples)
    {
        // Path and layout are kept for the test: oMatches and oCardRequest work from m_oCards, so
        // they refer to the file made last.
        m_sPath = sTestPath(sName);
        m_oCards = roCards;
        vWriteRawFile(m_sPath, roCards, dwRawSamples);
        // The object is returned before it is opened. Tests set the knobs that dwOpen reads and
        // then call it themselves.
        return std::make_unique<RawBlockFile>(&m_oHost, m_sPath, m_poLog);
    }
    // The read-ahead switches for files made from now on.
    void vReadAhead(bool bThread, bool bUse)
    {
        QVXEFileSettings oSet;
        oSet.bStartDataPrefetchThread = bThread;
        oSet.bDataPrefetch = bUse;
        m_oHost.vSetSettings(oSet);
    }
    ST_QVXE_BLOCKREQUEST oCardRequest(uint32_t dwCard, uint64_t qwPos)
    {
        // Skips the analog channels of the cards in front, as requests use file-wide numbers. In
        // kThreeCards, card 2 gets channel 2, and the digital card gets an empty range.
        uint32_t dwFirst = 0;
        for (uint32_t c = 0; c < dwCard; ++c)
            dwFirst += m_oCards[c].dwAnalog;
        return oRequest(qwPos, oRange(dwFirst, m_oCards[dwCard].dwAnalog), {});
    }
    // Compares a read result with the generator, sample by sample.
    ::testing::AssertionResult oMatches(const ST_QVXE_BLOCKRESULT& roResult, const ST_QVXE_BLOCKREQUEST& roReq)
    {
        const uint64_t qwPos = qwJoinHL(roReq.dwPosH, roReq.dwPosL);
        // Card and channel of each file-wide analog channel, card of each digital channel.
        std::vector<std::pair<uint32_t, uint32_t>> oA, oD;
        for (uint32_t c = 0; c < m_oCards.size(); ++c) {
            for (uint32_t ch = 0; ch < m_oCards[c].dwAnalog; ++ch)
                oA.push_back({c, ch});
            for (uint32_t ch = 0; m_oCards[c].dwAnalog == 0 && ch < 16; ++ch)
                oD.push_back({c, ch});
        }
        // Result arrays are packed: they follow the channels asked for, not the channel numbers. A
        // request for channels 0 and 2 finds channel 2 in array 1.
        uint32_t dwArray = 0;
        for (uint32_t a = 0; a < oA.size(); ++a) {
            // Each mask word covers 32 channels, so channel 35 would be bit 3 of word 1.
            if (!((roReq.adwAMask[a / 32] >> (a % 32)) & 1))
                continue;
            const int16_t* pn = static_cast<const int16_t*>(roResult.apvAData[dwArray++]);
            if (!pn)
                return ::testing::AssertionFailure() << "no array for analog channel " << a;
            const auto [c, ch] = oA[a];
            for (uint32_t i = 0; i < kBlockLen; ++i) {
                const uint64_t s = qwPos + i;
                // Behind the end of the card the block must hold zeros. Leftovers of an earlier
                // use of the cache block would fail here.
                const int16_t nWant = s < m_oCards[c].qwSamples ? nAnalogSample(c, ch, s) : 0;
                if (pn[i] != nWant)
                    return ::testing::AssertionFailure() << "analog channel " << a << " sample " << s
                                                         << ": " << pn[i] << ", expected " << nWant;
            }
        }
        // Digital bits are packed like the analog arrays: for channels 3, 4 and 15 the result
        // holds bits 0, 1 and 2.
        uint32_t dwBit = 0;
        for (uint32_t d = 0; d < oD.size(); ++d) {
            if (!((roReq.adwDMask[d / 32] >> (d % 32)) & 1))
                continue;
            const auto [c, ch] = oD[d];
            for (uint32_t i = 0; i < kBlockLen; ++i) {
                const uint64_t s = qwPos + i;
                const bool bWant = s < m_oCards[c].qwSamples && ((wDigitalSample(c, s) >> ch) & 1);
                if (bDigitalBit(roResult, dwBit, i) != bWant)
                    return ::testing::AssertionFailure() << "digital channel " << d << " sample " << s
                                                         << ": " << !bWant << ", expected " << bWant;
            }
            ++dwBit;
        }
        return ::testing::AssertionSuccess();
    }
    void vReadRows(RawBlockFile& roFile)
    {
        for (const ReadRow& roRow : kReadRows) {
            SCOPED_TRACE(testing::Message() << "position " << roRow.qwPos);
            const ST_QVXE_BLOCKREQUEST oReq = oRequest(roRow.qwPos, roRow.oAnalog, roRow.oDigital);
            ST_QVXE_BLOCKRESULT oRes;
            ASSERT_EQ(roFile.dwReadBlock(&oReq, &oRes), roRow.dwResult);
            // A failed read hands out no block, so there is nothing to compare or to free.
            if (roRow.dwResult)
                continue;
            EXPECT_TRUE(oMatches(oRes, oReq));
            // Each successful read keeps its sorted block locked until it is freed here. Without
            // this the later check for locked bytes would fail.
            EXPECT_EQ(roFile.dwFreeBlock(oRes.dwBlockId, 1), 0u);
        }
    }
    // A read ahead still running holds its block: stop the thread first.
    void vExpectNothingLocked(RawBlockFile* poFile = nullptr)
    {
        // Tests that run without a read-ahead thread, or whose file is already gone, pass no file.
        if (poFile)
            poFile->vStopPrefetch();
        EXPECT_EQ(m_oHost.m_oRaw.qwGetLockedBytes(), 0u);
        EXPECT_EQ(m_oHost.m_oSort.qwGetLockedBytes(), 0u);
    }

    TestHost m_oHost;
    // Shared with the files made by the fixture, so it stays readable after a file has been
    // destroyed.
    std::shared_ptr<ReadLog> m_poLog = std::make_shared<ReadLog>();
    std::string m_sPath;
    std::vector<CardLayout> m_oCards;
};

class OnDiskReads : public OnDisk, public ::testing::WithParamInterface<bool> {};

TEST_P(OnDiskReads, EverySampleOfEveryCardReadsBack)
{
    // The parameter drives both switches together; the mixed combinations are covered by
    // OnDiskAhead.
    vReadAhead(GetParam(), GetParam());
    auto poFile = poMakeFile("rows", kThreeCards, 3000);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    EXPECT_EQ(poFile->bHasPrefetchWorker(), GetParam());
    vReadRows(*poFile);
    // Again, with every raw block of the file left in the cache by now.
    vReadRows(*poFile);
    vExpectNothingLocked(poFile.get());
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, OnDiskReads, ::testing::Values(false, true),
                         [](const auto& roInfo) { return roInfo.param ? "On" : "Off"; });

TEST_F(OnDisk, BlocksMadeOutsideTheFullCacheAreReadAndDeleted)
{
    auto poFile = poMakeFile("private", kThreeCards, 3000);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    // Shrunk after the open, so that the reads below find no cache block and dwRead has to take
    // its private path.
    m_oHost.m_oRaw.dwSetup(1, QVXECache::kElemRaw);  // no room for any raw block
    // Spans the raw blocks at 0, 3000 and 6000, so several private blocks go into one sorted
    // block.
    const ST_QVXE_BLOCKREQUEST oReq = oRequest(2500, {0, 2}, {3, 4, 15});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(poFile->dwReadBlock(&oReq, &oRes), 0u);
    EXPECT_TRUE(oMatches(oRes, oReq));
    poFile->dwFreeBlock(oRes.dwBlockId, 1);

    QVXEBlockRawBase* poRaw = nullptr;
    bool bDelete = false;
    const ST_QVXE_BLOCKREQUEST oCard = oCardRequest(0, 3500);
    ASSERT_EQ(poFile->dwLoadRawData(0, &oCard, &poRaw, &bDelete), 0u);
    // The flag passes ownership: this block belongs to no cache and the test has to delete it.
    EXPECT_TRUE(bDelete);
    EXPECT_EQ(poRaw->qwGetPosition(), 3000u);
    delete poRaw;
    // A caller that could only unlock gets no block it would leak.
    EXPECT_EQ(poFile->dwLoadRawData(0, &oCard, &poRaw, nullptr), QVXE_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(poRaw, nullptr);
    // The private blocks left no trace in the cache.
    EXPECT_EQ(m_oHost.m_oRaw.dwGetBlockCount(), 0u);
}

// ---- failures ----

struct FailRow {
    const char* pszName;
    std::vector<CardLayout> oCards;
    // The value ~0u lets no card fail; the row then tests something other than a read error.
    uint32_t dwFailCard;
    uint64_t qwFailFrom;
    std::vector<uint32_t> oAnalog;
    uint32_t dwSortCache;  // bytes; 0 keeps the host's
    uint32_t dwResult;
};

// The failing positions decide how far a read gets. In the second row the raw block at 0 still
// loads and the one at 3000 fails, so a block is already held when the error comes. In the last
// row, 4096 samples of two 16-bit channels need 16384 bytes and the cache has 1024.
const std::vector<FailRow> kFailRows = {
    {"first block of the only card", {{2, 10000}}, 0, 0, {0, 1}, 0, QVXE_ERR_FILE_GENERAL},
    {"second raw block of a sorted block", {{2, 10000}}, 0, 3000, {0, 1}, 0, QVXE_ERR_FILE_GENERAL},
    {"one card of two", {{2, 10000}, {1, 10000}}, 1, 0, {0, 2}, 0, QVXE_ERR_FILE_GENERAL},
    {"the only card asked for of two", {{2, 10000}, {1, 10000}}, 1, 0, {2}, 0, QVXE_ERR_FILE_GENERAL},
    {"no room for the sorted block", {{2, 10000}}, ~0u, 0, {0, 1}, 1024, QVXE_ERR_OUT_OF_MEMORY},
};

TEST_F(OnDisk, EveryFailedReadReturnsItsErrorAndHoldsNoBlock)
{
    LogCapture oLog("ondisk_fail");
    for (const FailRow& roRow : kFailRows) {
        SCOPED_TRACE(roRow.pszName);
        // A fresh host for each row: its caches start empty, so locked bytes found below come from
        // this row's read.
        TestHost oHost;
        if (roRow.dwSortCache)
            oHost.m_oSort.dwSetup(roRow.dwSortCache, QVXECache::kElemSort);
        m_oCards = roRow.oCards;
        vWriteRawFile(sTestPath("fail"), roRow.oCards, 3000);
        RawBlockFile oFile(&oHost, sTestPath("fail"), m_poLog);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        // Set after the open on purpose, so that the file opens normally and the failure hits the
        // read under test.
        oFile.m_dwFailCard = roRow.dwFailCard;
        oFile.m_qwFailFrom = roRow.qwFailFrom;
        const ST_QVXE_BLOCKREQUEST oReq = oRequest(0, roRow.oAnalog, {});
        ST_QVXE_BLOCKRESULT oRes;
        EXPECT_EQ(oFile.dwReadBlock(&oReq, &oRes), roRow.dwResult);
        EXPECT_EQ(oHost.m_oRaw.qwGetLockedBytes(), 0u);
        EXPECT_EQ(oHost.m_oSort.qwGetLockedBytes(), 0u);
    }
    // This message belongs to the last row, the one with the small sort cache.
    EXPECT_TRUE(oLog.bHas("dwReadFile - out of memory when allocating new cache block"));
}

TEST_F(OnDisk, AFailedCardStillLeavesTheOtherCardsData)
{
    auto poFile = poMakeFile("pending", {{2, 10000}, {1, 10000}}, 4096);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    // Card 0 fails from position 0 on. The raw blocks are 4096 long, so the read at 4096 needs one
    // block from each card.
    poFile->m_dwFailCard = 0;
    const ST_QVXE_BLOCKREQUEST oReq = oRequest(4096, {0, 2}, {});
    QVXEBlockSort* poSort = nullptr;
    uint32_t adwCounts[16] = {};
    // The level below dwReadBlock: it hands out the sorted block in spite of the error, with the
    // number of samples filled per card. Card 0 reports 0, card 1 the full 4096.
    EXPECT_EQ(poFile->dwReadFile(&oReq, &poSort, adwCounts), QVXE_ERR_FILE_GENERAL);
    ASSERT_NE(poSort, nullptr);
    EXPECT_EQ(adwCounts[0], 0u);
    ASSERT_EQ(adwCounts[1], kBlockLen);
    // Takes the file-wide channel number, unlike the packed arrays of a ST_QVXE_BLOCKRESULT.
    const int16_t* pn = poSort->pnGetAData(2);
    ASSERT_NE(pn, nullptr);
    for (uint32_t i = 0; i < kBlockLen; ++i)
        ASSERT_EQ(pn[i], nAnalogSample(1, 0, 4096 + i)) << "sample " << i;
    // The caller's part: the block was never made valid.
    poSort->oMutex().unlock();
    m_oHost.m_oSort.vUnlockBlock(poSort, 1, true);
    vExpectNothingLocked();
}

TEST_F(OnDisk, ACardOfUnknownLengthEndsAtItsLastBlock)
{
    auto poFile = poMakeFile("unknown", {{2, 5000}, {1, 10000}}, 3000);
    // Must come before dwOpen. The fixture still knows the true lengths, so oMatches expects card
    // 0's 904 samples from 4096 to 4999 and zeros behind them.
    poFile->m_bUnknownLengths = true;
    ASSERT_EQ(poFile->dwOpen(), 0u);
    // Card 0 ends inside the block: its end must not cost card 1 its data.
    const ST_QVXE_BLOCKREQUEST oReq = oRequest(4096, {0, 2}, {});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(poFile->dwReadBlock(&oReq, &oRes), 0u);
    EXPECT_TRUE(oMatches(oRes, oReq));
    poFile->dwFreeBlock(oRes.dwBlockId, 1);
    vExpectNothingLocked();
}

// ---- read-ahead ----

struct AheadRow {
    // bThread decides whether the read-ahead thread exists, bUse whether loads hand it work.
    // Reading ahead takes both, and the four combinations are all run.
    bool bThread;
    bool bUse;
};

class OnDiskAhead : public OnDisk, public ::testing::WithParamInterface<AheadRow> {};

TEST_P(OnDiskAhead, SequentialLoadsFindTheNextBlockReadAhead)
{
    const AheadRow oRow = GetParam();
    vReadAhead(oRow.bThread, oRow.bUse);
    auto poFile = poMakeFile("ahead", {{2, 10000}}, kBlockLen);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    EXPECT_EQ(poFile->bHasPrefetchWorker(), oRow.bThread);
    for (uint64_t qwPos : {0u, kBlockLen, 2 * kBlockLen}) {
        const ST_QVXE_BLOCKREQUEST oReq = oCardRequest(0, qwPos);
        QVXEBlockRawBase* poRaw = nullptr;
        // Starts as true so that the check below proves the call has written false.
        bool bDelete = true;
        ASSERT_EQ(poFile->dwLoadRawData(0, &oReq, &poRaw, &bDelete), 0u);
        EXPECT_FALSE(bDelete);
        EXPECT_EQ(poRaw->qwGetPosition(), qwPos);
        // Returns the lock that a cached block carries when it is handed out.
        poRaw->vUnlock();
    }
    const bool bAhead = oRow.bThread && oRow.bUse;
    // The read ahead of the block behind the data fails and is waited for.
    const ST_QVXE_BLOCKREQUEST oBeyond = oCardRequest(0, 3 * kBlockLen);
    // The file has raw blocks at 0, 4096 and 8192, so the read ahead started by the last load
    // looks for 12288 and finds none. Without reading ahead there is nothing to wait for and the
    // call returns 0.
    EXPECT_EQ(poFile->dwWaitPrefetch(0, &oBeyond), bAhead ? QVXE_ERR_BLOCK_NOT_FOUND : 0u);

    std::vector<uint64_t> oOwn, oOther;
    for (const ReadLog::Entry& roEntry : m_poLog->oCopy())
        (roEntry.bOwnThread ? oOwn : oOther).push_back(roEntry.qwPos);
    // With reading ahead the test's own thread reads just the first block. The later ones come
    // from the other thread, one step in front of each load, including the attempt behind the
    // data.
    if (bAhead) {
        EXPECT_EQ(oOwn, (std::vector<uint64_t>{0}));
        EXPECT_EQ(oOther, (std::vector<uint64_t>{kBlockLen, 2 * kBlockLen, 3 * kBlockLen}));
    } else {
        EXPECT_EQ(oOwn, (std::vector<uint64_t>{0, kBlockLen, 2 * kBlockLen}));
        EXPECT_TRUE(oOther.empty());
    }
    // After the failed read ahead a real read still works.
    const ST_QVXE_BLOCKREQUEST oReq = oRequest(kBlockLen, {0, 1}, {});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(poFile->dwReadBlock(&oReq, &oRes), 0u);
    EXPECT_TRUE(oMatches(oRes, oReq));
    poFile->dwFreeBlock(oRes.dwBlockId, 1);
    vExpectNothingLocked(poFile.get());
}

INSTANTIATE_TEST_SUITE_P(Switches, OnDiskAhead,
                         ::testing::Values(AheadRow{false, false}, AheadRow{false, true},
                                           AheadRow{true, false}, AheadRow{true, true}),
                         [](const auto& roInfo) {
                             return std::string(roInfo.param.bThread ? "Thread" : "NoThread") +
                                    (roInfo.param.bUse ? "Used" : "Unused");
                         });

TEST_F(OnDisk, OnlyTheRequestBeingReadAheadWaitsForIt)
{
    vReadAhead(true, true);
    auto poFile = poMakeFile("nowait", {{2, 10000}, {1, 10000}}, kBlockLen);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    // Set before the first load, so that the read ahead which this load starts is caught at the
    // gate.
    m_poLog->bHold = true;
    QVXEBlockRawBase* poRaw = nullptr;
    bool bDelete = false;
    const ST_QVXE_BLOCKREQUEST oFirst = oCardRequest(0, 0);
    ASSERT_EQ(poFile->dwLoadRawData(0, &oFirst, &poRaw, &bDelete), 0u);
    poRaw->vUnlock();
    ASSERT_TRUE(m_poLog->bWaitHeld(1));  // the read ahead of card 0's next block

    const ST_QVXE_BLOCKREQUEST oNext = oCardRequest(0, kBlockLen);
    ST_QVXE_BLOCKREQUEST oOtherChannels = oNext;
    // Same card and position but one channel instead of two, which makes it a different request.
    oOtherChannels.adwAMask[0] = 0x1;
    // The next three waits return at once although a read ahead is under way, because card,
    // channels or position with card don't match it. The check after them confirms that the read
    // is still held, so none of them returned because it had ended.
    EXPECT_EQ(poFile->dwWaitPrefetch(1, &oNext), 0u);
    EXPECT_EQ(poFile->dwWaitPrefetch(0, &oOtherChannels), 0u);
    const ST_QVXE_BLOCKREQUEST oCard1 = oCardRequest(1, kBlockLen);
    EXPECT_EQ(poFile->dwWaitPrefetch(1, &oCard1), 0u);
    EXPECT_TRUE(m_poLog->bWaitHeld(1));

    std::atomic<bool> bReturned{false};
    // Starts with a value other than 0, so the final check shows that the wait itself returned 0.
    uint32_t dwWaited = ~0u;
    std::thread oWaiter([&] {
        dwWaited = poFile->dwWaitPrefetch(0, &oNext);
        bReturned = true;
    });
    // The waiter blocked on the read in progress shows nothing: give a
    // wrongly returning wait the time to return.
    qvxQuietSpan(std::chrono::milliseconds(50));
    EXPECT_FALSE(bReturned);
    // The release has to come before the join, because the waiter can't return while the read is
    // held.
    m_poLog->vRelease();
    oWaiter.join();
    EXPECT_EQ(dwWaited, 0u);
}

TEST_F(OnDisk, DestroyingTheFileWaitsForTheReadAheadInProgress)
{
    vReadAhead(true, true);
    auto poFile = poMakeFile("destroy", {{2, 10000}}, kBlockLen);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    m_poLog->bHold = true;
    QVXEBlockRawBase* poRaw = nullptr;
    bool bDelete = false;
    const ST_QVXE_BLOCKREQUEST oFirst = oCardRequest(0, 0);
    ASSERT_EQ(poFile->dwLoadRawData(0, &oFirst, &poRaw, &bDelete), 0u);
    poRaw->vUnlock();
    ASSERT_TRUE(m_poLog->bWaitHeld(1));

    // The clock's first number is 1, so 0 means that the destruction hasn't ended.
    std::atomic<uint64_t> qwDestroyed{0};
    // Destruction needs its own thread: it blocks until the read is released, and the release
    // comes from the test's thread.
    std::thread oDestroyer([&] {
        poFile.reset();
        qwDestroyed = ++m_poLog->qwSeq;
    });
    // The destructor blocked on the read in progress shows nothing: give a
    // destruction that does not wait the time to end.
    qvxQuietSpan(std::chrono::milliseconds(50));
    EXPECT_EQ(qwDestroyed.load(), 0u);
    m_poLog->vRelease();
    oDestroyer.join();
    const std::vector<ReadLog::Entry> oReads = m_poLog->oCopy();
    // The load at 0 and the one read ahead, which was completed and not cut off. The destruction
    // started no further read.
    ASSERT_EQ(oReads.size(), 2u);
    EXPECT_EQ(oReads[1].qwPos, kBlockLen);
    EXPECT_EQ(oReads[1].dwResult, 0u);
    // Both numbers come from the same counter: the reads take 1 and 2, the end of the destruction
    // 3.
    EXPECT_LT(m_poLog->qwLastReadEnd.load(), qwDestroyed.load());
    vExpectNothingLocked();
    // The blocks of a destroyed file don't stay behind in the host's cache.
    EXPECT_EQ(m_oHost.m_oRaw.dwGetBlockCount(), 0u);
}

// ---- recording through the file worker ----

// The test format's writer: every block the worker hands over goes behind
// the last one (its whole mapping: header and data padded to 512 bytes),
// the file header once the lengths are final -- the layout vWriteRawFile
// makes, so RawBlockFile reads the recording back.
class RecordFile : public QVXEFileOnDisk {
public:
    struct Taken {
        uint32_t dwCard;
        uint64_t qwPos;
        uint64_t qwSamples;
        bool bOnCallerThread;
    };

    RecordFile(QVXEFileHost* poHost, const std::string& sPath)
        : QVXEFileOnDisk(poHost, 6), m_wsPath(wsWide(sPath)), m_oCaller(std::this_thread::get_id())
    {
    }
    ~RecordFile() override
    {
        vStopThreads();
        vStopPrefetch();
        if (m_qwFd)
            dwFileClose(m_qwFd);
        if (m_pvSector)
            vFreeMem(m_pvSector, 512);
    }

    // Creates the file but writes nothing yet. The header sector stays open until
    // dwUpdateChannelLengths knows the lengths, while data starts behind it at m_qwEnd.
    uint32_t dwOpen() override
    {
        uint32_t dwErr = QVXEFileOnDisk::dwOpen();
        if (!dwErr)
            dwErr = dwFileOpen(m_wsPath.c_str(),
                               QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE | QVXE_FOPEN_DIRECT,
                               &m_qwFd);
        if (dwErr)
            return dwErr;
        vSetPath(m_wsPath);
        m_pvSector = pvAllocMem(512);
        return m_pvSector ? 0 : QVXE_ERR_OUT_OF_MEMORY;
    }

    // Called with a block that is locked and marked in use; this method must give up both, even
    // when the write fails. It writes the block, adds up lengths and size, logs it, passes it on
    // to the base class and then releases it.
    uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock) override
    {
        const uint32_t dwMap = poBlock->dwGetMapSize();
        uint32_t dwErr;
        {
            std::lock_guard<std::mutex> oGuard(oFileMutex());
            int64_t llWritten = 0;
            dwErr = dwFileSeek(m_qwFd, m_qwEnd);
            if (!dwErr)
                dwErr = dwFileWrite(m_qwFd, poBlock->poHeader(), dwMap, &llWritten);
            // Fewer bytes written than asked for, without an error from the call, is treated as a
            // full disk.
            if (!dwErr && llWritten != dwMap)
                dwErr = QVXE_ERR_DISK_FULL;
            m_qwEnd += dwMap;
        }
        // These running totals become the card lengths that dwUpdateChannelLengths writes into the
        // file header.
        vAddWritePosition(poBlock->dwGetCardIdx(), 0, poBlock->qwGetSamples());
        // Counts the whole mapping, block header included, which is what the test's formula for
        // DataSize expects.
        vAddDataSize(dwMap);
        {
            // A mutex of its own, so a test waiting in bWaitTaken doesn't get in the way of file
            // access.
            std::lock_guard<std::mutex> oGuard(m_oTakenMutex);
            m_oTaken.push_back(Taken{poBlock->dwGetCardIdx(), poBlock->qwGetPosition(),
                                     poBlock->qwGetSamples(),
                                     std::this_thread::get_id() == m_oCaller});
        }
        m_oTakenCond.notify_all();
        // The base class gets the block before the two calls below give it back to the cache. A
        // write error takes precedence over its result.
        const uint32_t dwFeed = QVXEFileVirt::dwTakeRawBlock(poBlock);
        poBlock->vUnmarkInUse();
        poBlock->vUnlock();
        return dwErr ? dwErr : dwFeed;
    }

    uint32_t dwUpdateChannelLengths() override
    {
        // Counted before anything can fail, so the tests see each call, successful or not.
        ++m_nFinished;
        uint32_t dwErr = QVXEFileVirt::dwUpdateChannelLengths();
        if (dwErr)
            return dwErr;
        FileHeader oHead{};
        std::memcpy(oHead.acMagic, kMagic, sizeof(kMagic));
        oHead.dwCards = dwGetNumCards();
        oHead.dwBlockLen = kBlockLen;
        for (uint32_t c = 0; c < oHead.dwCards; ++c) {
            oHead.adwAnalog[c] = dwGetCardChannelCount(c, 0);
            // Takes the samples really written, not the lengths planned when the channels were
            // prepared.
            oHead.aqwSamples[c] = qwGetWritePosition(c, 0);
        }
        std::memset(m_pvSector, 0, 512);
        std::memcpy(m_pvSector, &oHead, sizeof(oHead));
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        int64_t llWritten = 0;
        // Back to the reserved first sector. Blocks are not affected, as dwTakeRawBlock seeks to
        // m_qwEnd before each write.
        dwErr = dwFileSeek(m_qwFd, 0);
        if (!dwErr)
            dwErr = dwFileWrite(m_qwFd, m_pvSector, 512, &llWritten);
        return dwErr ? dwErr : llWritten == 512 ? 0 : QVXE_ERR_DISK_FULL;
    }

    // Waits (bounded) until n blocks were taken.
    bool bWaitTaken(size_t n)
    {
        // The predicate checks the count under the mutex, so blocks taken before the call are
        // included.
        std::unique_lock<std::mutex> oLock(m_oTakenMutex);
        return m_oTakenCond.wait_for(oLock, std::chrono::seconds(20), [&] { return m_oTaken.size() >= n; });
    }
    std::vector<Taken> oTaken()
    {
        std::lock_guard<std::mutex> oGuard(m_oTakenMutex);
        return m_oTaken;
    }

    // Atomic because the worker's thread raises it while the test reads it.
    std::atomic<int> m_nFinished{0};

private:
    std::wstring m_wsPath;
    std::thread::id m_oCaller;
    uint64_t m_qwFd = 0;
    void* m_pvSector = nullptr;
    uint64_t m_qwEnd = 512;  // behind the file header
    std::mutex m_oTakenMutex;
    std::condition_variable m_oTakenCond;
    std::vector<Taken> m_oTaken;
};

// One block of a card as a card's transfer thread pushes it: copied into a
// raw cache block, counted in use, the worker woken.
void vPushBlock(TestHost& roHost, QVXEFileVirt& roFile, const CardLayout& roCard, uint32_t dwCard,
                uint64_t qwPos, uint32_t dwSamples)
{
    const uint32_t dwLine = dwLineBytes(roCard);
    // The block comes back locked and with its mutex held. The mutex is released below; the lock
    // stays on until dwTakeRawBlock drops it.
    QVXEBlockBase* poBlock =
        roHost.m_oRaw.poGetFreeBlock(dwSamples * dwLine, dwLine, 0, roFile.lGetFileId());
    ASSERT_NE(poBlock, nullptr);
    QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
    poRaw->vSetHeader(dwRawType(roCard), static_cast<uint32_t>(roFile.lGetFileId()), dwCard, qwPos);
    poRaw->vSetSamples(dwSamples);
    int16_t* pn = reinterpret_cast<int16_t*>(poRaw->pbData());
    for (uint32_t i = 0; i < dwSamples; ++i)
        for (uint32_t ch = 0; ch < roCard.dwAnalog; ++ch)
            pn[i * roCard.dwAnalog + ch] = nAnalogSample(dwCard, ch, qwPos + i);
    // The order matters: the block is complete, valid and counted in use before its mutex is
    // released, and the worker is woken last, so it finds a finished block.
    poRaw->vSetValid(true);
    poRaw->vMarkInUse();
    poRaw->oMutex().unlock();
    roFile.vWakeWorker();
}

TEST_F(OnDisk, PushedBlocksReachTheFormatInOrderThroughItsWorkerFinishOnceAndArePreviewed)
{
    // 8 samples per preview point: each point's minimum and maximum follow
    // from the generator alone.
    constexpr uint64_t kLen = 8 * kQvxePreviewPoints;
    // Each push holds this many samples, so the length of the recording has to be a multiple of it
    // for the block counts below to come out.
    constexpr uint32_t kPiece = 4096;
    const std::vector<CardLayout> kCards = {{2, kLen}, {1, kLen}};
    const std::string sPath = sTestPath("record");
    // The host now reports cards that are still running, which must keep the worker from
    // finishing.
    m_oHost.m_bCardsDone = false;
    {
        // The scope ends with the destruction of the recording file, so that the read back below
        // opens a closed file.
        RecordFile oFile(&m_oHost, sPath);
        ASSERT_EQ(oFile.dwOpen(), 0u);
        ST_QVXE_FILEINFO oInfo;
        std::memset(&oInfo, 0, sizeof(oInfo));
        oInfo.NumAChannels = 3;
        oInfo.BlockLen = kBlockLen;
        ASSERT_EQ(oFile.dwPrepareFile(false, &oInfo, 2), 0u);
        for (uint32_t c = 0; c < kCards.size(); ++c) {
            std::vector<ST_QVXE_CHINFO> oA(kCards[c].dwAnalog, oAnalogChannel(c, 16, kLen));
            ASSERT_EQ(oFile.dwPrepareChannels(c, static_cast<uint32_t>(oA.size()), oA.data(), 0, nullptr),
                      0u);
        }
        // Started after file and channels are prepared, as the worker then takes blocks for them.
        oFile.vStartWorkerThread();
        ASSERT_TRUE(oFile.poGetWorker()->bIsRunning());

        // Every block but card 1's last, in a shuffled order: the worker
        // takes each card's blocks by position only.
        std::vector<std::pair<uint32_t, uint64_t>> oBlocks;
        for (uint32_t c = 0; c < kCards.size(); ++c)
            for (uint64_t p = 0; p < kLen; p += kPiece)
                oBlocks.push_back({c, p});
        // A fixed seed, so that repeated runs push the blocks in the same order.
        std::mt19937 oGen(7);
        std::shuffle(oBlocks.begin(), oBlocks.end(), oGen);
        // The missing block is the last one of its card. It leaves no gap in front of another
        // block, so all the pushed ones can still be taken.
        const std::pair<uint32_t, uint64_t> oLast{1, kLen - kPiece};
        oBlocks.erase(std::find(oBlocks.begin(), oBlocks.end(), oLast));
        for (const auto& [c, p] : oBlocks)
            vPushBlock(m_oHost, oFile, kCards[c], c, p, kPiece);
        ASSERT_TRUE(oFile.bWaitTaken(oBlocks.size()));
        // A card still running: nothing is finished, whatever the worker was told.
        const int nAsked = m_oHost.m_nCardsDoneAsked;
        EXPECT_EQ(oFile.poGetWorker()->dwSetState(QVXEFileThreadVirt::kFinish), 0u);
        // Two questions of the finishing worker after the request: a whole
        // pass of it has seen the running card.
        EXPECT_TRUE(qvxWaitUntil([&] { return m_oHost.m_nCardsDoneAsked >= nAsked + 2; },
                                 std::chrono::seconds(20)));
        EXPECT_EQ(oFile.m_nFinished.load(), 0);

        // The last block is pushed before the cards are reported as done. The other way round, the
        // worker, already told to finish, could end the file without it.
        vPushBlock(m_oHost, oFile, kCards[1], 1, oLast.second, kPiece);
        m_oHost.m_bCardsDone = true;
        ASSERT_EQ(oFile.poGetWorker()->dwSetState(QVXEFileThreadVirt::kFinish), 0u);
        ASSERT_TRUE(oFile.poGetWorker()->bWaitIdle(std::chrono::seconds(20)));
        // Exactly one, although finishing was requested twice.
        EXPECT_EQ(oFile.m_nFinished.load(), 1);

        // In position order per card, all on the worker's thread.
        const std::vector<RecordFile::Taken> oTaken = oFile.oTaken();
        ASSERT_EQ(oTaken.size(), 2 * kLen / kPiece);
        // The next position expected for each card. The blocks of the two cards may alternate
        // freely, but within a card each must start where the one before ended.
        uint64_t aqwNext[2] = {0, 0};
        for (const RecordFile::Taken& roTaken : oTaken) {
            ASSERT_LT(roTaken.dwCard, 2u);
            EXPECT_EQ(roTaken.qwPos, aqwNext[roTaken.dwCard]) << "card " << roTaken.dwCard;
            EXPECT_EQ(roTaken.qwSamples, kPiece);
            EXPECT_FALSE(roTaken.bOnCallerThread);
            aqwNext[roTaken.dwCard] = roTaken.qwPos + roTaken.qwSamples;
        }
        EXPECT_EQ(aqwNext[0], kLen);
        EXPECT_EQ(aqwNext[1], kLen);
        ST_QVXE_CHINFO oRec;
        // File channel 2 belongs to card 1, whose last block came late; its length must include
        // it.
        ASSERT_EQ(oFile.dwGetChannelInfo(2, 0, &oRec), 0u);
        EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), kLen);

        // The previews of both cards, point by point against the generator.
        uint32_t dwBusy = 1;
        qvxWaitUntil(
            [&] {
                EXPECT_EQ(oFile.dwGetPreviewBusy(&dwBusy), 0u);
                return dwBusy == 0;
            },
            std::chrono::seconds(60));
        ASSERT_EQ(dwBusy, 0u);
        const ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1, 2}, {});
        ST_QVXE_BLOCKRESULT oPreview;
        ASSERT_EQ(oFile.dwReadPreviewData(&oReq, &oPreview), 0u);
        // Card and channel behind each of the three file-wide channel numbers.
        const std::pair<uint32_t, uint32_t> aoChannels[3] = {{0, 0}, {0, 1}, {1, 0}};
        for (uint32_t a = 0; a < 3; ++a) {
            const auto [c, ch] = aoChannels[a];
            const int16_t* pnMin = static_cast<const int16_t*>(oPreview.apvAData[a]);
            const int16_t* pnMax = static_cast<const int16_t*>(oPreview.apvAData2[a]);
            ASSERT_TRUE(pnMin && pnMax) << "channel " << a;
            for (uint32_t p = 0; p < kQvxePreviewPoints; ++p) {
                // The opposite ends of the 16-bit range, so the first sample replaces both. All
                // eight samples are examined because the ramp can wrap inside a point: on card 0,
                // channel 0, samples 10920 to 10927 pass from 32766 to -32767, so the extremes
                // aren't at the ends.
                int16_t nMin = 32767, nMax = -32768;
                for (uint64_t s = 8 * p; s < 8 * p + 8; ++s) {
                    nMin = std::min(nMin, nAnalogSample(c, ch, s));
                    nMax = std::max(nMax, nAnalogSample(c, ch, s));
                }
                ASSERT_EQ(pnMin[p], nMin) << "channel " << a << " point " << p;
                ASSERT_EQ(pnMax[p], nMax) << "channel " << a << " point " << p;
            }
        }
        // Preview blocks go back through the preview set, not through dwFreeBlock.
        EXPECT_EQ(oFile.poGetPreviews()->dwFreePreviewBlock(oPreview.dwBlockId), 0u);
        ASSERT_EQ(oFile.dwGetFileInfo(&oInfo), 0u);
        EXPECT_TRUE(oInfo.FileFlags & QVXE_FILEFLAG_PREVIEW);
        // One 512-byte header per block for two cards, plus three channels of 2 bytes per sample.
        // Padding adds nothing, because blocks of 16384 and 8192 bytes are already multiples of
        // 512.
        EXPECT_EQ(uint64_t{oInfo.DataSize}, 2 * (kLen / kPiece) * 512 + kLen * (2 + 1) * 2);

        EXPECT_EQ(oFile.dwClose(false), 0u);
        // Closing a finished file must not finish it again.
        EXPECT_EQ(oFile.m_nFinished.load(), 1);
        // Each pushed block has lost both its in-use mark and its lock.
        EXPECT_EQ(m_oHost.m_oRaw.qwGetInUseBytes(), 0u);
        EXPECT_EQ(m_oHost.m_oRaw.qwGetLockedBytes(), 0u);
    }

    // What the worker stored reads back sample by sample.
    m_oCards = kCards;
    // Reads through the other class and its own scan of the headers, so the check covers the file
    // header written at the end as well as the blocks.
    RawBlockFile oRead(&m_oHost, sPath, m_poLog);
    ASSERT_EQ(oRead.dwOpen(), 0u);
    // The start, a position that crosses from one raw block into the next, and the last full
    // block.
    for (uint64_t qwPos : {uint64_t(0), uint64_t(5000), kLen - kBlockLen}) {
        SCOPED_TRACE(testing::Message() << "position " << qwPos);
        const ST_QVXE_BLOCKREQUEST oReq = oRequest(qwPos, {0, 1, 2}, {});
        ST_QVXE_BLOCKRESULT oRes;
        ASSERT_EQ(oRead.dwReadBlock(&oReq, &oRes), 0u);
        EXPECT_TRUE(oMatches(oRes, oReq));
        EXPECT_EQ(oRead.dwFreeBlock(oRes.dwBlockId, 1), 0u);
    }
}

// ---- file operations ----

TEST_F(OnDisk, ReadOnlyOpenMarksTheFileRecord)
{
    for (bool bRefuse : {false, true}) {
        auto poFile = poMakeFile("readonly", {{1, 100}}, kBlockLen);
        // Set before dwOpen, whose first attempt with write access it makes fail.
        poFile->m_bRefuseWrite = bRefuse;
        ASSERT_EQ(poFile->dwOpen(), 0u);
        ST_QVXE_FILEINFO oInfo;
        ASSERT_EQ(poFile->dwGetFileInfo(&oInfo), 0u);
        EXPECT_EQ((oInfo.FileFlags & QVXE_FILEFLAG_READONLY) != 0, bRefuse);
    }
}

TEST_F(OnDisk, DeleteRemovesTheFileAtItsPathOnlyWhenTheEngineMadeIt)
{
    struct stat oStat;
    // A file the engine did not make (a user's recording) stays.
    auto poKept = poMakeFile("kept", {{1, 100}}, kBlockLen);
    ASSERT_EQ(poKept->dwOpen(), 0u);
    // The refusal returns an error and must leave the file on disk, which the next line checks.
    EXPECT_EQ(poKept->dwDeleteFiles(), QVXE_ERR_FILE_GENERAL);
    EXPECT_EQ(stat(m_sPath.c_str(), &oStat), 0);

    // One that an open of the engine created goes.
    uint64_t qwMade = 0;
    // Uses the same name as poMakeFile below, which rewrites the contents of the file created here
    // under the same path.
    ASSERT_EQ(dwFileOpen(wsWide(sTestPath("delete")).c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE, &qwMade), 0u);
    dwFileClose(qwMade);
    auto poFile = poMakeFile("delete", {{1, 100}}, kBlockLen);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    EXPECT_EQ(poFile->dwDeleteFiles(), 0u);
    EXPECT_NE(stat(m_sPath.c_str(), &oStat), 0);
    // A second delete finds nothing at the path. The bare file below never had a path and gets a
    // different error.
    EXPECT_EQ(poFile->dwDeleteFiles(), QVXE_ERR_FILE_NOT_FOUND);
    BareDiskFile oBare(&m_oHost);
    EXPECT_EQ(oBare.dwDeleteFiles(), QVXE_ERR_INVALID_FILE_HANDLE);
}

TEST_F(OnDisk, LoadSplitFilesOpensFollowingPartsUntilOneIsMissing)
{
    auto poFile = poMakeFile("split", {{1, 100}}, kBlockLen);
    ASSERT_EQ(poFile->dwOpen(), 0u);
    // Cuts the four characters of the extension that sTestPath appends, as part numbers go in
    // front of it.
    const std::string sBase = m_sPath.substr(0, m_sPath.size() - 4);  // without ".raw"
    // A third part left by an earlier run would lengthen the chain, so it is removed first.
    std::remove((sBase + "_00003.raw").c_str());
    // Any content will do, because dwOpenNextSplitFile opens the parts without reading them.
    for (const char* pszPart : {"_00001.raw", "_00002.raw"})
        std::ofstream(sBase + pszPart) << "part";
    // The missing third part ends the search and is not reported as an error.
    EXPECT_EQ(poFile->dwLoadSplitFiles(), 0u);
    EXPECT_EQ(poFile->m_oParts, (std::vector<std::wstring>{wsWide(sBase + "_00001.raw"),
                                                            wsWide(sBase + "_00002.raw")}));

    // A format that never splits and has no disk reads.
    BareDiskFile oBare(&m_oHost);
    EXPECT_EQ(oBare.dwLoadSplitFiles(), 0u);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0}, {});
    QVXEBlockRawBase* poRaw = nullptr;
    bool bDelete = false;
    EXPECT_EQ(oBare.dwLoadRawData(0, &oReq, &poRaw, &bDelete), QVXE_ERR_NOT_IMPLEMENTED);
}

// ---- names ----

TEST(OnDiskNames, SideFileTextGoesBeforeTheExtensionOfTheName)
{
    // The extension starts at the last dot of the last path component. Dots in folder names don't
    // count, and without an extension the text goes to the end of the path.
    const struct {
        const wchar_t* pwszPath;
        const wchar_t* pwszText;
        const wchar_t* pwszWant;
    } aoRows[] = {
        {L"x.bin", L"_SlowABA", L"x_SlowABA.bin"},
        {L"/d/run.v2/out", L"_SlowABA", L"/d/run.v2/out_SlowABA"},
        {L"/d/run.v2/out.wav", L"_TS", L"/d/run.v2/out_TS.wav"},
        {L"rec.tar.bin", L"_TS", L"rec.tar_TS.bin"},
        {L"noext", L"_binheader.txt", L"noext_binheader.txt"},
        {L"/d/x.y/", L"_TS", L"/d/x.y/_TS"},
    };
    for (const auto& roRow : aoRows) {
        std::wstring ws = roRow.pwszPath;
        QVXEFileOnDisk::vReplaceExtension(ws, roRow.pwszText);
        EXPECT_EQ(ws, roRow.pwszWant);
    }
}

TEST(OnDiskNames, SplitPartsAreNumberedBeforeTheExtension)
{
    // Part numbers have five digits: part 0 is the plain name, 99999 is the last one possible and
    // 100000 is refused.
    const struct {
        const wchar_t* pwszFirst;
        uint32_t dwPart;
        uint32_t dwResult;
        const wchar_t* pwszWant;
    } aoRows[] = {
        {L"/d/rec.qvxdat", 0, 0, L"/d/rec.qvxdat"},
        {L"/d/rec.qvxdat", 1, 0, L"/d/rec_00001.qvxdat"},
        {L"/d/rec.qvxdat", 99999, 0, L"/d/rec_99999.qvxdat"},
        {L"/d/rec.qvxdat", 100000, QVXE_ERR_SPLIT_FILES_EXCEEDED, L""},
        {L"/d/run.v2/out", 12, 0, L"/d/run.v2/out_00012"},
    };
    for (const auto& roRow : aoRows) {
        std::wstring ws;
        EXPECT_EQ(QVXEFileOnDisk::dwSplitFileName(roRow.pwszFirst, roRow.dwPart, ws), roRow.dwResult);
        // After an error the output name is not compared.
        if (!roRow.dwResult) {
            EXPECT_EQ(ws, roRow.pwszWant);
        }
    }
}

TEST(OnDiskNames, NextSplitFileContinuesFromThePartOpened)
{
    // The next number is the opened file's own number plus the count of files loaded. Opening part
    // 3 with 1 loaded gives 4, and a name without a number counts as 0. A number is recognised
    // just as an underscore and exactly five digits at the end of the name; 99999 plus 1 exceeds
    // the range.
    const struct {
        const wchar_t* pwszOpened;
        uint32_t dwLoaded;
        uint32_t dwResult;
        const wchar_t* pwszWant;
    } aoRows[] = {
        {L"/d/record.qvxdat", 1, 0, L"/d/record_00001.qvxdat"},
        {L"/d/record.qvxdat", 2, 0, L"/d/record_00002.qvxdat"},
        {L"/d/record_00003.qvxdat", 1, 0, L"/d/record_00004.qvxdat"},
        {L"/d/run_final.qvxdat", 1, 0, L"/d/run_final_00001.qvxdat"},  // five letters are a name
        {L"/d/run_1a345.qvxdat", 2, 0, L"/d/run_1a345_00002.qvxdat"},
        {L"/d/rec_1234.qvxdat", 1, 0, L"/d/rec_1234_00001.qvxdat"},
        {L"/d/x_123/a.bin", 1, 0, L"/d/x_123/a_00001.bin"},  // an "_" of a folder is no part number
        {L"/d/run_00002", 1, 0, L"/d/run_00003"},
        {L"/d/record_99999.qvxdat", 1, QVXE_ERR_SPLIT_FILES_EXCEEDED, L""},
    };
    for (const auto& roRow : aoRows) {
        std::wstring ws;
        // The path is narrowed for the failure message, which works because the table holds plain
        // ASCII.
        EXPECT_EQ(QVXEFileOnDisk::dwNextSplitFileName(roRow.pwszOpened, roRow.dwLoaded, ws), roRow.dwResult)
            << std::string(roRow.pwszOpened, roRow.pwszOpened + std::wcslen(roRow.pwszOpened));
        if (!roRow.dwResult) {
            EXPECT_EQ(ws, roRow.pwszWant);
        }
    }
}

}  // namespace
