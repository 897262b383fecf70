// SPDX-License-Identifier: GPL-3.0-or-later
// Save-as and save-cut between open files: every sample of the selected
// channels arrives at its place, the destination's records follow the cut
// (lengths, trigger positions, cards of at most 16 channels), an abort from
// another thread leaves no file behind, and a failing destination writer
// returns its error with every read block given back. Sources are
// in-memory files filled with a known signal; the disk destination is a
// small format of this test that stores raw blocks back to back.
#include <atomic>
#include <memory>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "data_fixture.h"
#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_os.h"
#include "qvxe_preview_set.h"
#include "qvxe_rawlayout.h"
#include "qvx_testpaths.h"

using namespace qvxdata;

namespace {

// Serves two purposes: as the length of a cut it asks for everything up to the end of the channel,
// and as the default of m_qwFailAt it lies beyond the position of the blocks these tests write, so
// no write fails.
constexpr uint64_t kAll = ~uint64_t(0);

// The known signal: analog channel c, sample i; digital channel d, sample
// i. Analog values stay within 14 bits: digital channels of a card take the
// top bits of its 16-bit samples.
int16_t nAnalog(uint32_t c, uint64_t i)
{
    // The modulo keeps the result within -8000 to 8000, inside the 14-bit range of -8192 to 8191.
    // Neighbouring samples differ by 7 and neighbouring channels by 1009, so a shifted sample or
    // swapped channel shows up: channel 1 starts at 1009 - 8000 = -6991. The period of 16001
    // samples does not divide a block of 0x8000, so a block stored in the wrong place differs too.
    return static_cast<int16_t>(static_cast<int32_t>((i * 7 + c * 1009) % 16001) - 8000);
}

bool bDigital(uint32_t d, uint64_t i)
{
    // Takes bit 4 of i * (d + 3) and flips it for odd channels, so each channel toggles at its own
    // rate. Channel 0 is low for samples 0 to 5 (5 * 3 = 15), high for 6 to 10 (6 * 3 = 18), and
    // low again from 11 (33).
    return (((i * (d + 3)) >> 4) ^ d) & 1;
}

// One card of a source to build. hSource numbers channels across the cards in list order, so the
// second of two {2, 3, n} cards holds analog channels 2 and 3 and digital channels 3 to 5. The
// length applies to all channels of the card.
struct SourceCard {
    uint32_t dwAnalog;
    uint32_t dwDigital;
    uint64_t qwLen;
};

// The fixed rate of 1 MHz gives the tests a known value to find again: unchanged after a plain
// cut, multiplied after an interpolated copy.
ST_QVXE_CHINFO oRecord(uint32_t dwCard, uint64_t qwLen, uint32_t dwResolution)
{
    ST_QVXE_CHINFO oRec = oChannel(dwCard, qwLen, dwResolution);
    oRec.Samplerate = 1000000;
    return oRec;
}

// A cut description (45 words).
struct Cut {
    // Words 0 to 7 hold the analog mask, words 8 to 39 the digital mask, one bit per channel; then
    // follow start, length and flags. The first 40 words have the layout of the selection that
    // QVXFile_dwSaveAs takes. Starting from zero leaves unnamed channels unselected.
    uint32_t adw[45] = {};
    // Channel numbers are those of the source file, counted across its cards. The default flags of
    // 1 copy sample data; the slow-data test passes 2 instead and expects no sample data in the
    // destination.
    Cut(std::initializer_list<uint32_t> oAnalog, std::initializer_list<uint32_t> oDigital,
        uint64_t qwStart, uint64_t qwLength, uint32_t dwFlags = 1)
    {
        for (uint32_t a : oAnalog)
            adw[a / 32] |= 1u << (a % 32);
        for (uint32_t d : oDigital)
            adw[8 + d / 32] |= 1u << (d % 32);
        // 64-bit values are stored high word first, the same order in which qwJoinHL takes them. A
        // length of kAll sets both words 42 and 43 to all ones.
        adw[40] = dwHighWord(qwStart);
        adw[41] = dwLowWord(qwStart);
        adw[42] = dwHighWord(qwLength);
        adw[43] = dwLowWord(qwLength);
        adw[44] = dwFlags;
    }
};


// The disk destination of these tests: raw blocks (512-byte header and
// data) back to back in one file, written by the base's own multiplexing,
// read back by scanning the headers. Can be told to fail its writes from a
// position on, and to take its time per write.
class RawBlockFile : public QVXEFileOnDisk {
public:
    // Stores the path and mode without touching the disk; the file is opened in dwOpen. Each byte
    // of the path is widened by itself, which is right for ASCII paths.
    RawBlockFile(QVXEFileHost* poHost, const std::string& sPath, uint32_t dwMode)
        : QVXEFileOnDisk(poHost, dwMode), m_wsPath(sPath.begin(), sPath.end())
    {
    }
    ~RawBlockFile() override
    {
        // The threads of the base must be stopped here, not in the base destructor: by then
        // m_oIndex and the overrides that use it would be gone, and the handle closed.
        vStopThreads();
        vStopPrefetch();
        // dwClose sets the handle to 0, so a file closed beforehand is not closed a second time. A
        // file that was opened but not closed by its test is closed here.
        if (m_qwFd)
            dwFileClose(m_qwFd);
    }

    // In write mode this creates the file with an empty index. In read mode it rebuilds the index
    // from the block headers, since the format has no directory: a block with 131072 bytes of data
    // at offset 0 puts the next header at 512 + 131072 = 131584.
    uint32_t dwOpen() override
    {
        vSetPath(m_wsPath);
        const bool bRead = dwGetOpenMode() == QVXE_OPENMODE_READ;
        // The writing mode asks for read access as well, because blocks already written can be
        // fetched again through dwReadRawBlockFromFile on the same handle.
        const uint32_t dwFlags = bRead ? QVXE_FOPEN_READ : QVXE_FOPEN_READ | QVXE_FOPEN_WRITE | QVXE_FOPEN_CREATE;
        if (const uint32_t dwErr = dwFileOpen(m_wsPath.c_str(), dwFlags, &m_qwFd))
            return dwErr;
        // The condition is simply the mode: when writing, the body does not run at all; when
        // reading, the loop ends through the break or the return inside.
        for (uint64_t qwAt = 0; bRead;) {
            ST_QVXE_RAWBLOCKHEADER oHeader;
            int64_t llRead = 0;
            // Running out of data is the normal end of the scan: a read that cannot fill a whole
            // 512-byte header stops it without an error. An unknown block type, in contrast, makes
            // the open fail below.
            if (dwFileSeek(m_qwFd, qwAt) || dwFileRead(m_qwFd, &oHeader, 512, &llRead) || llRead != 512)
                break;
            // The header stores a type and a byte count but no number of samples. The layout turns
            // these two into lines, one per sample position, which the index needs to tell which
            // positions a block covers.
            QVXERawLayout oLayout;
            if (dwDescribeRawLayout(oHeader.dwType, oHeader.dwDataSize, oLayout))
                return QVXE_ERR_FILE_GENERAL;
            m_oIndex.push_back(Entry{oHeader.dwCardIdx, oHeader.qwPosition, oLayout.qwLines, qwAt, oHeader.dwDataSize});
            qwAt += 512 + oHeader.dwDataSize;
        }
        return QVXEFileVirt::dwOpen();
    }

    // Turns one request with per-channel data into one raw block per card it touches and appends
    // the blocks to the file. Blocks are therefore stored in the order of writing, not sorted by
    // position or card, and m_oIndex is what finds them again.
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override
    {
        const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
        // Tested before anything is written, so a refused request leaves file and index as they
        // were. With m_qwFailAt at 3 * 0x8000 the blocks at 0, 0x8000 and 0x10000 are stored and
        // the fourth is refused.
        if (qwPos >= m_qwFailAt)
            return QVXE_ERR_DISK_FULL;
        // The wait comes before the file mutex is taken, so it slows the copy without holding up a
        // reader of the same file.
        if (m_dwWriteDelayMs)
            vSleepMs(m_dwWriteDelayMs);
        for (uint32_t c = 0; c < dwGetNumCards(); ++c) {
            if (!bMeetsCard(c, *poRequest))
                continue;
            uint32_t dwType = 0, dwLine = 0, dwTotal = 0;
            // The card's type and total size have to be known first: the size determines the
            // buffer, and both go into dwReMuxDataBlock and the block header.
            if (uint32_t dwErr = dwCalcRawDataType(c, poRequest, poData, dwSamples, &dwType, &dwLine, &dwTotal))
                return dwErr;
            // Header and data share one buffer so that a single write puts both on disk; the data
            // starts at byte 512. Zero filling leaves no undefined bytes in the block.
            std::vector<uint8_t> oBytes(512 + dwTotal, 0);
            if (uint32_t dwErr = dwReMuxDataBlock(c, poRequest, poData, dwSamples, oBytes.data() + 512, dwType, dwTotal))
                return dwErr;
            ST_QVXE_RAWBLOCKHEADER oHeader{};
            oHeader.dwHeaderSize = 512;
            oHeader.dwType = dwType;
            oHeader.dwDataSize = dwTotal;
            oHeader.dwCardIdx = c;
            oHeader.qwPosition = qwPos;
            // The copy length is fixed at 512, as are the reads of the header, so the header
            // structure has to be 512 bytes long.
            std::memcpy(oBytes.data(), &oHeader, 512);
            // Seek and write must not be separated: dwReadRawBlockFromFile moves the position of
            // the same handle under the same mutex, and a seek in between would send this block to
            // the wrong offset.
            std::lock_guard<std::mutex> oGuard(oFileMutex());
            int64_t llDone = 0;
            uint32_t dwErr = dwFileSeek(m_qwFd, m_qwEnd);
            if (!dwErr)
                dwErr = dwFileWrite(m_qwFd, oBytes.data(), oBytes.size(), &llDone);
            // A short write can come back without an error code, for instance on a full disk. It
            // has to become an error here, or the index would list a block whose data is cut off.
            if (!dwErr && llDone != static_cast<int64_t>(oBytes.size()))
                dwErr = QVXE_ERR_IO_SIZE;
            if (dwErr)
                return dwErr;
            // Index and end move on after the whole block is on disk. After a failed write m_qwEnd
            // still points at the block's start, so the next block overwrites the incomplete one.
            m_oIndex.push_back(Entry{c, qwPos, dwSamples, m_qwEnd, dwTotal});
            m_qwEnd += oBytes.size();
            // The write position of a card only grows. Writing an earlier block again must not
            // pull it back, because it states how many samples the card holds.
            if (qwGetWritePosition(c, 0) < qwPos + dwSamples)
                vSetWritePosition(c, 0, qwPos + dwSamples);
        }
        return 0;
    }

    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t*, bool, bool* pbDeleteAfterUse) override
    {
        *ppoBlock = nullptr;
        *pbDeleteAfterUse = false;
        // The requested position may lie anywhere inside a stored block. An entry at 0x8000 with
        // 0x8000 samples answers for positions 0x8000 to 0xFFFF.
        const uint64_t qwPos = qwJoinHL(poRequest->dwPosH, poRequest->dwPosL);
        const Entry* poEntry = nullptr;
        // The loop has no break on purpose of its result: the last match wins, so a position
        // written twice is read from its newest block.
        for (const Entry& roEntry : m_oIndex)
            if (roEntry.dwCard == dwCard && qwPos >= roEntry.qwPos && qwPos < roEntry.qwPos + roEntry.qwSamples)
                poEntry = &roEntry;
        if (!poEntry)
            return QVXE_ERR_BLOCK_NOT_FOUND;
        // Counts the blocks fetched from the file. A test that sees the number unchanged after a
        // read knows that the data came from a cache.
        ++m_lDiskReads;
        // The cache hands the block over locked and with its mutex held, so each way out below has
        // to release the mutex. The request leaves out the 512 bytes of the header, which the
        // cache block provides in front of its data.
        QVXEBlockBase* poBlock = m_poRawCache->poGetFreeBlock(poEntry->dwBytes, 2, 0, lGetFileId());
        if (!poBlock)
            return QVXE_ERR_CACHE_FULL;
        QVXEBlockRawBase* poRaw = poBlock->poAsRaw();
        int64_t llRead = 0;
        uint32_t dwErr;
        {
            // Held for the seek and the read alone, as both use the file position shared with
            // dwWriteFile.
            std::lock_guard<std::mutex> oGuard(oFileMutex());
            dwErr = dwFileSeek(m_qwFd, poEntry->qwAt);
            if (!dwErr)
                dwErr = dwFileRead(m_qwFd, poRaw->poHeader(), 512 + poEntry->dwBytes, &llRead);
        }
        if (!dwErr && llRead != 512 + int64_t(poEntry->dwBytes))
            dwErr = QVXE_ERR_END_OF_FILE;
        // On failure the mutex is released first and the block then goes back to the cache. The
        // caller still sees the null pointer set at the start and has nothing to free.
        if (dwErr) {
            poRaw->oMutex().unlock();
            m_poRawCache->vUnlockBlock(poRaw, 1, true);
            return dwErr;
        }
        // Must follow the read, which overwrote the whole header with the one from disk.
        // dwWriteFile leaves the file id at 0 there, while the cached block has to carry the id of
        // this open file.
        poRaw->poHeader()->dwFileId = static_cast<uint32_t>(lGetFileId());
        poRaw->vSetSamples(poEntry->qwSamples);
        // Marked valid while the mutex is still held, after data, file id and sample count are in
        // place, so a thread waiting for the mutex finds a complete block.
        poRaw->vSetValid(true);
        poRaw->oMutex().unlock();
        *ppoBlock = poRaw;
        return 0;
    }

    // A reopened file no longer changes, as a format's reader reports it.
    void vMarkComplete() { vSetComplete(true); }

    uint32_t dwClose(bool bAbort) override
    {
        // The base closes first, while the handle is still usable, and its error is the one
        // returned. Setting the handle to 0 afterwards makes a second close, or the destructor,
        // skip it.
        const uint32_t dwErr = QVXEFileVirt::dwClose(bAbort);
        if (m_qwFd) {
            dwFileClose(m_qwFd);
            m_qwFd = 0;
        }
        return dwErr;
    }

    void vSetFileOptions(uint32_t dwOptions) override { m_dwOptions = dwOptions; }
    uint32_t dwGetFileOptions() override { return m_dwOptions; }
    // Copies the points of the first analog channel instead of keeping the pointer, because the
    // preview result they belong to is given back after the copy and the test compares them later.
    uint32_t dwWritePreviewData(const ST_QVXE_BLOCKREQUEST*, const ST_QVXE_BLOCKRESULT* poPreview) override
    {
        m_oPreviewMin.assign(static_cast<const int16_t*>(poPreview->apvAData[0]),
                             static_cast<const int16_t*>(poPreview->apvAData[0]) + QVXE_PREVIEW_POINTS);
        return 0;
    }
    uint32_t dwRewriteFileHeader() override
    {
        // The format has no file header to rewrite. The count lets tests check that a copy asks
        // for it exactly once, after an abort as well.
        ++m_lHeaderRewrites;
        return 0;
    }

    // Sample position from which writes are refused with QVXE_ERR_DISK_FULL; the default leaves
    // the file writable.
    uint64_t m_qwFailAt = kAll;
    uint32_t m_dwWriteDelayMs = 0;
    int m_lDiskReads = 0;
    int m_lHeaderRewrites = 0;
    std::vector<int16_t> m_oPreviewMin;

private:
    // Tells whether a request selects at least one channel of the card. It copies the card's own
    // bits of both masks into an empty request and looks for one that is set.
    bool bMeetsCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const
    {
        ST_QVXE_BLOCKREQUEST oOne;
        std::memset(&oOne, 0, sizeof(oOne));
        // Mask bits are numbered across the file, so the walk starts at the card's first channel.
        // With two cards of 8 analog channels, card 1 looks at bits 8 to 15, and a request for
        // channels 0 to 7 does not meet it.
        for (uint32_t a = dwFirstChannelIdx(dwCard, 0), n = 0; n < dwGetCardChannelCount(dwCard, 0); ++a, ++n)
            oOne.adwAMask[a / 32] |= roRequest.adwAMask[a / 32] & (1u << (a % 32));
        for (uint32_t d = dwFirstChannelIdx(dwCard, 1), n = 0; n < dwGetCardChannelCount(dwCard, 1); ++d, ++n)
            oOne.adwDMask[d / 32] |= roRequest.adwDMask[d / 32] & (1u << (d % 32));
        for (uint32_t w : oOne.adwAMask)
            if (w)
                return true;
        for (uint32_t w : oOne.adwDMask)
            if (w)
                return true;
        return false;
    }

    // Where one raw block lies. qwPos and qwSamples count samples per channel, while qwAt is the
    // byte offset of the header and dwBytes the data size without the 512 header bytes.
    struct Entry {
        uint32_t dwCard;
        uint64_t qwPos;
        uint64_t qwSamples;
        uint64_t qwAt;
        uint32_t dwBytes;
    };
    std::wstring m_wsPath;
    uint64_t m_qwFd = 0;
    // Byte offset at which dwWriteFile appends its next block. Reading does not use it, so the
    // scan in dwOpen leaves it at 0.
    uint64_t m_qwEnd = 0;
    std::vector<Entry> m_oIndex;
};

class SaveCutTest : public EngineTest {
protected:
    // An in-memory file with the cards in order, filled with the known
    // signal (analog and digital channels numbered file-wide).
    QVXE_FILE_HANDLE hSource(const std::vector<SourceCard>& roCards,
                             const std::vector<ST_QVXE_CHINFO>* poA = nullptr)
    {
        // The channel records are set first, then the samples are written block by block. Errors
        // are reported with EXPECT, which lets this helper still return its handle.
        QVXE_FILE_HANDLE hFile = hOpenMemory();
        uint32_t a = 0, d = 0;
        for (uint32_t c = 0; c < roCards.size(); ++c) {
            for (uint32_t n = 0; n < roCards[c].dwAnalog; ++n, ++a) {
                // Records passed in are indexed by the file-wide channel number, so the list needs
                // one entry per analog channel of all cards. Their card number is replaced by the
                // card being built; digital channels always get the default record.
                ST_QVXE_CHINFO oRec = poA ? (*poA)[a] : oRecord(c, roCards[c].qwLen, 16);
                oRec.CardIdx = c;
                EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hFile, a, 0, &oRec), 0u);
            }
            for (uint32_t n = 0; n < roCards[c].dwDigital; ++n, ++d) {
                ST_QVXE_CHINFO oRec = oRecord(c, roCards[c].qwLen, 1);
                EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hFile, d, 1, &oRec), 0u);
            }
        }
        const uint32_t dwLen = dwBlockLen(hFile);
        a = 0;
        d = 0;
        for (const SourceCard& roCard : roCards) {
            // Analog data is one run of dwLen samples per channel. Digital data is one 32-bit word
            // per sample for each group of up to 32 channels, so 3 channels need one run of words
            // and 33 need two.
            std::vector<int16_t> oSamples(size_t(roCard.dwAnalog) * dwLen);
            std::vector<uint32_t> oWords(size_t((roCard.dwDigital + 31) / 32) * dwLen);
            for (uint64_t p = 0; p < roCard.qwLen; p += dwLen) {
                // The last block is usually shorter: 100000 samples in blocks of 0x8000 give three
                // full blocks and one of 1696.
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(dwLen, roCard.qwLen - p));
                ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {});
                ST_QVXE_BLOCKRESULT oData;
                std::memset(&oData, 0, sizeof(oData));
                oData.lSampleType = QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < roCard.dwAnalog; ++c) {
                    // The mask uses the file-wide channel number, the data pointers count from 0
                    // within the request. For the second of two cards with 2 analog channels, bits
                    // 2 and 3 are set while entries 0 and 1 are filled.
                    oReq.adwAMask[(a + c) / 32] |= 1u << ((a + c) % 32);
                    int16_t* pn = oSamples.data() + size_t(c) * dwLen;
                    for (uint32_t i = 0; i < n; ++i)
                        pn[i] = nAnalog(a + c, p + i);
                    oData.apvAData[c] = pn;
                }
                // The channel bits are ORed into the words below, so bits of the previous block
                // have to be cleared first.
                std::fill(oWords.begin(), oWords.end(), 0u);
                for (uint32_t b = 0; b < roCard.dwDigital; ++b) {
                    oReq.adwDMask[(d + b) / 32] |= 1u << ((d + b) % 32);
                    uint32_t* pdw = oWords.data() + size_t(b / 32) * dwLen;
                    for (uint32_t i = 0; i < n; ++i)
                        pdw[i] |= uint32_t(bDigital(d + b, p + i)) << (b % 32);
                }
                for (uint32_t w = 0; w < (roCard.dwDigital + 31) / 32; ++w)
                    oData.apdwDData[w] = oWords.data() + size_t(w) * dwLen;
                EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, hFile, &oReq, &oData, static_cast<int32_t>(n)), 0u);
            }
            // Moves the file-wide numbers to the first channels of the next card, in step with the
            // numbering used for the records above.
            a += roCard.dwAnalog;
            d += roCard.dwDigital;
        }
        return hFile;
    }

    // Compares every sample of the file with the source channels it was cut
    // from (analog then digital, in the cut's order) from qwStart on; empty
    // when equal, else the first difference.
    std::string strCompare(QVXEFileVirt* poFile, const std::vector<uint32_t>& roAnalog,
                           const std::vector<uint32_t>& roDigital, uint64_t qwStart, uint64_t qwLen)
    {
        // Steps by the block length of the file under test, which need not be that of the source;
        // the comparison depends on sample positions alone.
        ST_QVXE_FILEINFO oInfo;
        poFile->dwGetFileInfo(&oInfo);
        const uint32_t dwLen = oInfo.BlockLen;
        for (uint64_t p = 0; p < qwLen; p += dwLen) {
            ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {});
            // The destination's channels are numbered from 0 without gaps, and the lists name the
            // source channel behind each. With {2} as the analog list, destination channel 0 is
            // read and compared with the signal of source channel 2.
            for (uint32_t c = 0; c < roAnalog.size(); ++c)
                oReq.adwAMask[c / 32] |= 1u << (c % 32);
            for (uint32_t b = 0; b < roDigital.size(); ++b)
                oReq.adwDMask[b / 32] |= 1u << (b % 32);
            ST_QVXE_BLOCKRESULT oRes;
            const uint32_t dwErr = poFile->dwReadBlock(&oReq, &oRes);
            if (dwErr)
                return "read at " + std::to_string(p) + " failed with " + std::to_string(dwErr);
            // A difference is kept here instead of returned at once, because the block just read
            // must be freed first. The loops stop on the first text, so it describes the earliest
            // difference found in this block.
            std::string strBad;
            const uint64_t n = std::min<uint64_t>(dwLen, qwLen - p);
            for (uint32_t c = 0; c < roAnalog.size() && strBad.empty(); ++c) {
                const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[c]);
                for (uint64_t i = 0; i < n; ++i) {
                    // Sample p + i of the destination is sample qwStart + p + i of the source. In
                    // a cut from 500, the first sample has to equal source sample 500.
                    const int16_t nWant = nAnalog(roAnalog[c], qwStart + p + i);
                    if (pn[i] != nWant) {
                        strBad = "analog " + std::to_string(c) + " sample " + std::to_string(p + i) + ": " +
                                 std::to_string(pn[i]) + ", expected " + std::to_string(nWant);
                        break;
                    }
                }
            }
            for (uint32_t b = 0; b < roDigital.size() && strBad.empty(); ++b) {
                for (uint64_t i = 0; i < n; ++i) {
                    const bool bHave = (oRes.apdwDData[b / 32][i] >> (b % 32)) & 1;
                    if (bHave != bDigital(roDigital[b], qwStart + p + i)) {
                        strBad = "digital " + std::to_string(b) + " sample " + std::to_string(p + i);
                        break;
                    }
                }
            }
            // Done before the result is looked at, so that a mismatch does not leave a locked
            // block behind and disturb the checks for locked bytes.
            poFile->dwFreeBlock(oRes.dwBlockId, 0);
            if (!strBad.empty())
                return strBad;
        }
        return "";
    }
    std::string strCompare(QVXE_FILE_HANDLE hFile, const std::vector<uint32_t>& roAnalog,
                           const std::vector<uint32_t>& roDigital, uint64_t qwStart, uint64_t qwLen)
    {
        return strCompare(m_poData->poGetFileByHandle(hFile), roAnalog, roDigital, qwStart, qwLen);
    }

    std::string sPath(const char* pszName) const { return std::string(QVX_TEST_TMPDIR) + "/" + pszName; }

    // A disk destination, opened.
    std::unique_ptr<RawBlockFile> poDiskFile(const char* pszName)
    {
        // A file left over from an earlier run is deleted first, so the header scan in poReopen
        // meets blocks of this run alone.
        std::remove(sPath(pszName).c_str());
        std::unique_ptr<RawBlockFile> po(new RawBlockFile(m_poData, sPath(pszName), QVXE_OPENMODE_CREATE));
        EXPECT_EQ(po->dwOpen(), 0u);
        return po;
    }

    // A reader of a finished disk destination with the writer's records,
    // so that every sample comes from the disk.
    std::unique_ptr<RawBlockFile> poReopen(const char* pszName, QVXEFileVirt* poWriter)
    {
        // The raw format stores no channel records, so they are taken over from the writer object.
        // That object may already be closed but must still exist. The order is fixed: open and
        // scan, then the file information, then the channels of each card.
        std::unique_ptr<RawBlockFile> po(new RawBlockFile(m_poData, sPath(pszName), QVXE_OPENMODE_READ));
        EXPECT_EQ(po->dwOpen(), 0u);
        ST_QVXE_FILEINFO oInfo;
        poWriter->dwGetFileInfo(&oInfo);
        const uint32_t dwCards = poWriter->dwGetNumCards();
        EXPECT_EQ(po->dwPrepareFile(false, &oInfo, dwCards), 0u);
        // Both counters run on across the cards, because dwGetChannelInfo takes file-wide numbers
        // while dwPrepareChannels is called card by card.
        uint32_t a = 0, d = 0;
        for (uint32_t c = 0; c < dwCards; ++c) {
            std::vector<ST_QVXE_CHINFO> oA(poWriter->dwGetCardChannelCount(c, 0)), oD(poWriter->dwGetCardChannelCount(c, 1));
            for (ST_QVXE_CHINFO& roRec : oA)
                poWriter->dwGetChannelInfo(a++, 0, &roRec);
            for (ST_QVXE_CHINFO& roRec : oD)
                poWriter->dwGetChannelInfo(d++, 1, &roRec);
            EXPECT_EQ(po->dwPrepareChannels(c, static_cast<uint32_t>(oA.size()), oA.data(),
                                            static_cast<uint32_t>(oD.size()), oD.data()),
                      0u);
        }
        return po;
    }

    // Bytes of the cache in blocks that somebody still holds. A value of 0 after a copy means that
    // each block it read was freed again.
    uint64_t qwLocked(QVXECacheId eId) { return m_poData->poGetCache(eId)->qwGetLockedBytes(); }

    ST_QVXE_CHINFO oGet(QVXE_FILE_HANDLE hFile, uint32_t dwIdx, uint32_t dwKind)
    {
        ST_QVXE_CHINFO oRec;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, hFile, dwIdx, dwKind, 0, &oRec), 0u);
        return oRec;
    }
};

// ---- whole-file save-as ----

TEST_F(SaveCutTest, SaveAsCopiesEveryChannelAndSample)
{
    // Not a multiple of the block length, so the copy also has to deal with a last block that is
    // partly filled.
    const uint64_t qwLen = 100000;
    QVXE_FILE_HANDLE hSrc = hSource({{2, 3, qwLen}});
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSrc, hDst, 0, nullptr), 0u);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hDst, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 2u);
    EXPECT_EQ(oInfo.NumDChannels, 3u);
    EXPECT_EQ(qwJoinHL(oGet(hDst, 1, 0).LenH, oGet(hDst, 1, 0).LenL), qwLen);
    EXPECT_EQ(strCompare(hDst, {0, 1}, {0, 1, 2}, 0, qwLen), "");
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u) << "every block read was given back";
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hDst), 0u);
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, hSrc), 0u);
}

// Checks that channels left out close up in the destination: source analog 2 becomes analog 0, and
// source digital 0 and 2 become digital 0 and 1.
TEST_F(SaveCutTest, SaveAsOfASelectionRenumbersTheChannels)
{
    const uint64_t qwLen = 5000;
    QVXE_FILE_HANDLE hSrc = hSource({{3, 3, qwLen}});
    uint32_t adwSelection[40] = {};
    adwSelection[0] = 1u << 2;                   // analog 2
    adwSelection[8] = (1u << 0) | (1u << 2);     // digital 0 and 2
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSrc, hDst, 0, adwSelection), 0u);
    ST_QVXE_FILEINFO oInfo;
    ASSERT_EQ(QVXFile_dwGetFileInfo(m_hEngine, hDst, 0, &oInfo), 0u);
    EXPECT_EQ(oInfo.NumAChannels, 1u);
    EXPECT_EQ(oInfo.NumDChannels, 2u);
    EXPECT_EQ(strCompare(hDst, {2}, {0, 2}, 0, qwLen), "");
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

TEST_F(SaveCutTest, HandlesNotOpenAreRefused)
{
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, 100}});
    // The address of a local variable is a non-null pointer that the engine did not give out, so
    // the refusal has to come from looking the handle up rather than from a null test. Source and
    // destination are tried in both calls.
    int iNotAFile = 0;
    QVXE_FILE_HANDLE hBad = &iNotAFile;
    Cut oCut({0}, {}, 0, kAll);
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hBad, hSrc, 0, nullptr), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hSrc, hBad, 0, nullptr), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, hBad, hSrc, oCut.adw), QVXE_ERR_INVALID_FILE_HANDLE);
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hBad, oCut.adw), QVXE_ERR_INVALID_FILE_HANDLE);
    // Both handles are good here, but the source has neither channels nor samples; that is
    // reported with an error of its own.
    QVXE_FILE_HANDLE hEmpty = hOpenMemory();
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    EXPECT_EQ(QVXFile_dwSaveAs(m_hEngine, hEmpty, hDst, 0, nullptr), QVXE_ERR_FILE_NO_DATA);
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hEmpty);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// ---- cut lengths and trigger positions ----

struct CutCase {
    const char* pszName;
    uint64_t qwSourceLen;
    uint64_t qwTrigger;
    uint32_t dwMode;       // acquisition mode code of the channels
    uint64_t qwPost;       // the source's post-trigger count
    uint64_t qwStart;
    uint64_t qwLength;     // kAll: to the end
    // The requested length, limited to what the source holds after the start: a request for 1000
    // from 500 of 1200 samples gives 700.
    uint64_t qwWantLen;
    // The source's trigger position minus the start, or 0 when the trigger lies before the cut.
    uint64_t qwWantTrigger;
    // For mode 0 this is qwStart + qwWantLen - qwTrigger, the distance from the source's trigger
    // to the end of the cut. It can exceed the cut's length when the trigger lies before it: 500 +
    // 1000 - 200 = 1300.
    uint64_t qwWantPost;
};

// Lets the test framework print the case by name in its messages instead of dumping the bytes of
// the structure.
std::ostream& operator<<(std::ostream& roOut, const CutCase& roCase)
{
    return roOut << roCase.pszName;
}

class CutTable : public SaveCutTest, public ::testing::WithParamInterface<CutCase> {};

// Cuts one source per table row and checks the result from three sides: the channel records, each
// sample against the signal, and the write position.
TEST_P(CutTable, LengthTriggerAndSamplesFollowTheCut)
{
    const CutCase& c = GetParam();
    std::vector<ST_QVXE_CHINFO> oRecs;
    // Both analog channels get the same trigger, post-trigger count and mode. The digital channels
    // keep the default record, and their length alone is checked.
    for (uint32_t a = 0; a < 2; ++a) {
        ST_QVXE_CHINFO oRec = oRecord(0, c.qwSourceLen, 16);
        oRec.TrigPosH = dwHighWord(c.qwTrigger);
        oRec.TrigPosL = dwLowWord(c.qwTrigger);
        oRec.PostH = dwHighWord(c.qwPost);
        oRec.PostL = dwLowWord(c.qwPost);
        oRec.Flags = c.dwMode;
        oRecs.push_back(oRec);
    }
    QVXE_FILE_HANDLE hSrc = hSource({{2, 2, c.qwSourceLen}}, &oRecs);
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // (Two analog channels on a card carry two digital ones in their top bits.)
    Cut oCut({0, 1}, {0, 1}, c.qwStart, c.qwLength);
    const uint32_t dwErr = QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw);
    // The copy may report a block that was not found and still have delivered the cut, so this
    // code is accepted. The checks of records, samples and write position below decide whether the
    // result is complete.
    EXPECT_TRUE(dwErr == 0 || dwErr == QVXE_ERR_BLOCK_NOT_FOUND) << dwErr;
    for (uint32_t a = 0; a < 2; ++a) {
        const ST_QVXE_CHINFO oRec = oGet(hDst, a, 0);
        EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), c.qwWantLen) << "analog " << a;
        EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), c.qwWantTrigger) << "analog " << a;
        EXPECT_EQ(qwJoinHL(oRec.PostH, oRec.PostL), c.qwWantPost) << "analog " << a;
        EXPECT_EQ(oRec.Samplerate, 1000000u);
    }
    EXPECT_EQ(qwJoinHL(oGet(hDst, 0, 1).LenH, oGet(hDst, 0, 1).LenL), c.qwWantLen) << "digital";
    EXPECT_EQ(strCompare(hDst, {0, 1}, {0, 1}, c.qwStart, c.qwWantLen), "");
    // Positions come as pairs of high and low word; the first pair belongs to the first card, the
    // only one here.
    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hDst, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), c.qwWantLen) << "samples written";
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// In the last row the cut covers samples 32000 to 64999. With blocks of 0x8000, the first
// destination block is put together from 768 samples of source block 0 and 32000 of block 1, and
// the remaining 232 samples form a second block.
INSTANTIATE_TEST_SUITE_P(
    SaveCut, CutTable,
    ::testing::Values(
        // 1000 from 500 of 1200 samples: only 700 are there; the trigger
        // at 600 moves to 100 of the cut.
        CutCase{"CutLongerThanTheRest", 1200, 600, 0, 0, 500, 1000, 700, 100, 600},
        // 1000 from 500 of 2000 samples; the trigger at 200 lies before the cut.
        CutCase{"TriggerBeforeTheCut", 2000, 200, 0, 0, 500, 1000, 1000, 0, 1300},
        CutCase{"WholeFile", 70000, 300, 0, 0, 0, kAll, 70000, 300, 69700},
        // A cut to the end from 100 holds the rest of the channel.
        CutCase{"FromAPositionToTheEnd", 70000, 50, 0, 0, 100, kAll, 69900, 0, 69950},
        // Segmented data keeps its post-trigger count.
        CutCase{"SegmentedKeepsPost", 4096, 1000, 1, 64, 1024, 2048, 2048, 0, 64},
        // Blocks of the source across the cut's start and end.
        CutCase{"AcrossBlockBorders", 100000, 40000, 0, 0, 32000, 33000, 33000, 8000, 25000}),
    [](const ::testing::TestParamInfo<CutCase>& roInfo) { return std::string(roInfo.param.pszName); });

// The start has to be checked before a length is derived from it: the rest after 5000 of 1000
// samples would wrap around to a huge unsigned number. A cut without channels is refused with a
// different code although its range is fine.
TEST_F(SaveCutTest, CutStartBeyondTheEndIsRefused)
{
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, 1000}});
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    Cut oCut({0}, {}, 1001, 10);
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw), QVXE_ERR_INVALID_CUT);
    Cut oToEnd({0}, {}, 5000, kAll);
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oToEnd.adw), QVXE_ERR_INVALID_CUT);
    Cut oNothing({}, {}, 0, kAll);
    EXPECT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oNothing.adw), QVXE_ERR_INVALID_REQUEST);
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

TEST_F(SaveCutTest, DigitalPostTriggerNeverGoesBelowZero)
{
    // A digital channel whose trigger lies beyond the cut's end.
    std::vector<ST_QVXE_CHINFO> oRecs{oRecord(0, 1000, 16)};
    QVXE_FILE_HANDLE hSrc = hSource({{1, 1, 1000}}, &oRecs);
    // hSource accepts records for analog channels only, so the digital trigger is set afterwards
    // by reading the record, changing it and writing it back.
    ST_QVXE_CHINFO oDig = oGet(hSrc, 0, 1);
    oDig.TrigPosL = 900;
    ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, hSrc, 0, 1, &oDig), 0u);
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // The cut covers samples 100 to 299. The trigger moves to 900 - 100 = 800, and the
    // post-trigger count would be 100 + 200 - 900 = -600, which must become 0 and not wrap around.
    Cut oCut({0}, {0}, 100, 200);
    ASSERT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw), 0u);
    const ST_QVXE_CHINFO oRec = oGet(hDst, 0, 1);
    EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), 800u);
    EXPECT_EQ(qwJoinHL(oRec.PostH, oRec.PostL), 0u);
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// ---- cards of the destination ----

struct SplitCase {
    const char* pszName;
    std::vector<SourceCard> oCards;
    std::vector<uint32_t> oAnalogCards;   // CardIdx of the destination's analog records
    std::vector<uint32_t> oDigitalCards;  // and of its digital records
};

std::ostream& operator<<(std::ostream& roOut, const SplitCase& roCase)
{
    return roOut << roCase.pszName;
}

// Runs one copy for each arrangement of cards, with the signal checks of SaveCutTest at hand.
class CardSplit : public SaveCutTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CardSplit, DestinationCardsFollowTheSource)
{
    const SplitCase& c = GetParam();
    // Has to match the length given to the cards in the table below, as the samples are compared
    // over this length.
    const uint64_t qwLen = 3000;
    QVXE_FILE_HANDLE hSrc = hSource(c.oCards);
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSrc, hDst, 0, nullptr), 0u);
    std::vector<uint32_t> oA, oD, oAllA, oAllD;
    for (uint32_t a = 0; a < c.oAnalogCards.size(); ++a) {
        oA.push_back(oGet(hDst, a, 0).CardIdx);
        oAllA.push_back(a);
    }
    // The expected lists also say how many records to read, so a row has to name a card for each
    // channel of its source.
    for (uint32_t d = 0; d < c.oDigitalCards.size(); ++d) {
        oD.push_back(oGet(hDst, d, 1).CardIdx);
        oAllD.push_back(d);
    }
    EXPECT_EQ(oA, c.oAnalogCards);
    EXPECT_EQ(oD, c.oDigitalCards);
    QVXEFileVirt* poDst = m_poData->poGetFileByHandle(hDst);
    // The number of cards follows from the highest card number. Taking the last entry works
    // because the lists ascend; for analog cards ending at 1 and digital ones at 0 the result is
    // 2.
    const uint32_t dwCards = 1 + std::max(oA.empty() ? 0 : oA.back(), oD.empty() ? 0 : oD.back());
    EXPECT_EQ(poDst->dwGetNumCards(), dwCards);
    EXPECT_EQ(strCompare(hDst, oAllA, oAllD, 0, qwLen), "");
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// Builds a list from pairs of count and value: {{8, 0}, {8, 1}} gives eight zeros followed by
// eight ones.
std::vector<uint32_t> oRepeat(std::initializer_list<std::pair<uint32_t, uint32_t>> oRuns)
{
    std::vector<uint32_t> o;
    for (const auto& roRun : oRuns)
        o.insert(o.end(), roRun.first, roRun.second);
    return o;
}

// Two equal cards stay apart although their 16 channels would fit on one, while 8 and 4 channels
// are joined. In the third row the second card's two digital channels move to card 0 although its
// analog channels stay on card 1.
INSTANTIATE_TEST_SUITE_P(
    SaveCut, CardSplit,
    ::testing::Values(
        SplitCase{"TwoEqualCardsStayTwo", {{8, 0, 3000}, {8, 0, 3000}}, oRepeat({{8, 0}, {8, 1}}), {}},
        // Cards of different sizes: one card takes up to 16 channels.
        SplitCase{"UnequalCardsBecomeOne", {{8, 0, 3000}, {4, 0, 3000}}, oRepeat({{12, 0}}), {}},
        SplitCase{"DigitalGoesWithTheFirstCard", {{2, 2, 3000}, {2, 2, 3000}}, oRepeat({{2, 0}, {2, 1}}),
                  oRepeat({{4, 0}})},
        // Digital-only cards of 8 channels: the second card's channels do
        // not start on a word of the read result.
        SplitCase{"DigitalOnlyCards", {{0, 8, 3000}, {0, 8, 3000}, {0, 8, 3000}}, {},
                  oRepeat({{8, 0}, {8, 1}, {8, 2}})}),
    [](const ::testing::TestParamInfo<SplitCase>& roInfo) { return std::string(roInfo.param.pszName); });

// A file whose records name more channels than its cards hold, as a
// damaged file might.
class LooseFile : public QVXEFileVirt {
public:
    explicit LooseFile(QVXEFileHost* poHost) : QVXEFileVirt(poHost) { vSetInMemory(); }
    // Stops the threads while the object is still a complete LooseFile, as the other file class of
    // these tests does.
    ~LooseFile() override { vStopThreads(); }
};

TEST_F(SaveCutTest, SplitIntoMoreThan16CardsIsRefused)
{
    // The file information claims 40 analog channels, but its single card is prepared with 2. That
    // contradiction is what drives the split beyond the limit: 40 / 2 = 20 cards, more than 16.
    LooseFile oSource(m_poData);
    ST_QVXE_FILEINFO oInfo{};
    oInfo.NumAChannels = 40;
    oInfo.BlockLen = 1024;
    ASSERT_EQ(oSource.dwPrepareFile(false, &oInfo, 1), 0u);
    ST_QVXE_CHINFO aoRec[2] = {oRecord(0, 1024, 16), oRecord(0, 1024, 16)};
    ASSERT_EQ(oSource.dwPrepareChannels(0, 2, aoRec, 0, nullptr), 0u);
    // One block of zeros gives the source some data; an empty source is refused earlier, with
    // QVXE_ERR_FILE_NO_DATA, and the card limit would not be reached.
    std::vector<int16_t> oZeros(1024, 0);
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0, 1});
    ST_QVXE_BLOCKRESULT oData{};
    oData.apvAData[0] = oZeros.data();
    oData.apvAData[1] = oZeros.data();
    ASSERT_EQ(oSource.dwWriteBlock(&oReq, &oData, 1024, false), 0u);
    // Cards of 2 channels: 40 channels would need 20 cards.
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // Calls the data object directly, because the local source object has no handle of the engine.
    EXPECT_EQ(m_poData->dwSaveAsFiles(&oSource, m_poData->poGetFileByHandle(hDst), nullptr),
              QVXE_ERR_CHANNEL_COUNT);
    QVXFile_dwCloseFile(m_hEngine, hDst);
}

TEST_F(SaveCutTest, InterpolatedSaveAsScalesRatesPositionsAndLengths)
{
    // The factor of 4 has to show up throughout: 1000000 becomes 4000000, the trigger moves from
    // 100 to 400, and 2000 samples become 8000. Record values alone could be right without the
    // data, so the write position is checked as well. The samples are not compared, as strCompare
    // knows the plain signal only.
    ASSERT_EQ(QVXSet_dwSetValue(m_hEngine, 20014, static_cast<int32_t>(4)), 0u);
    std::vector<ST_QVXE_CHINFO> oRecs{oRecord(0, 2000, 16)};
    oRecs[0].TrigPosL = 100;
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, 2000}}, &oRecs);
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    ASSERT_EQ(QVXFile_dwSaveAs(m_hEngine, hSrc, hDst, 0, nullptr), 0u);
    const ST_QVXE_CHINFO oRec = oGet(hDst, 0, 0);
    EXPECT_EQ(oRec.Samplerate, 4000000u);
    EXPECT_EQ(qwJoinHL(oRec.TrigPosH, oRec.TrigPosL), 400u);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), 8000u);
    EXPECT_EQ(dwBlockLen(hDst), 0x8000u);
    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hDst, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), 8000u) << "every interpolated sample written";
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// ---- disk destination ----

TEST_F(SaveCutTest, DiskDestinationHoldsEverySampleAndTheSourceLayoutOption)
{
    // Four full blocks of 0x8000 and a partly filled one of 18928 samples, so the short block also
    // has to survive the way through the file.
    const uint64_t qwLen = 150000;
    QVXE_FILE_HANDLE hSrc = hSource({{2, 2, qwLen}});
    auto poDst = poDiskFile("savecut_disk.raw");
    ASSERT_EQ(m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hSrc), poDst.get(), nullptr), 0u);
    // Two digital channels ride in the analog samples of the source.
    EXPECT_TRUE(poDst->dwGetFileOptions() & 0x100);
    EXPECT_EQ(poDst->m_lHeaderRewrites, 1);
    // The writer is closed before a second object opens the file, so the header scan sees the
    // finished file. The count of disk reads then proves that the comparison did not run on cached
    // data alone.
    EXPECT_EQ(poDst->dwClose(false), 0u);
    auto poRead = poReopen("savecut_disk.raw", poDst.get());
    EXPECT_EQ(strCompare(poRead.get(), {0, 1}, {0, 1}, 0, qwLen), "");
    EXPECT_GT(poRead->m_lDiskReads, 0);
    poRead->dwClose(false);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

TEST_F(SaveCutTest, AbortFromAnotherThreadRemovesTheDestination)
{
    // 64 blocks at a delay of 5 ms each keep the copy going for about a third of a second, long
    // enough for the other thread to see progress and step in.
    const uint64_t qwLen = 64 * 0x8000;
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, qwLen}});
    auto poDst = poDiskFile("savecut_abort.raw");
    poDst->m_dwWriteDelayMs = 5;
    struct stat oStat;
    std::atomic<bool> bDone{false};
    RawBlockFile* poFile = poDst.get();
    std::thread oAborter([&] {
        // Abort once the copy is under way (bounded wait).
        for (int i = 0; i < 4000 && !bDone.load(); ++i) {
            // Waiting for progress above 0 makes sure the abort hits a copy that has begun. The
            // limit of 4000 rounds and the bDone flag let the thread end when no progress shows,
            // so the test fails instead of hanging.
            uint32_t dwProgress = 0;
            poFile->dwGetProgress(&dwProgress);
            if (dwProgress > 0) {
                poFile->dwAbort();
                return;
            }
            vSleepMs(1);
        }
    });
    const uint32_t dwErr = m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hSrc), poFile, nullptr);
    // Set before the join, so the thread leaves its loop even if it has not called for the abort.
    // The join also keeps poFile and the captured locals alive for as long as the thread uses
    // them.
    bDone.store(true);
    oAborter.join();
    EXPECT_EQ(dwErr, QVXE_ERR_ABORTED);
    // stat returning something other than 0 means that the path no longer exists.
    EXPECT_NE(stat(sPath("savecut_abort.raw").c_str(), &oStat), 0) << "no destination file left";
    EXPECT_FALSE(poFile->bIsAbortRequested()) << "the next copy starts clear";
    EXPECT_EQ(poFile->m_lHeaderRewrites, 1);
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// A source on disk that no longer changes is read a step ahead while the
// step before is written: a cut across block borders still holds exactly its
// samples, and a failed write gives every block back, the one read ahead too.
TEST_F(SaveCutTest, DiskSourceReadAheadKeepsTheSamplesAndGivesEveryBlockBack)
{
    const uint64_t qwLen = 6 * 0x8000 + 1000;
    QVXE_FILE_HANDLE hMem = hSource({{2, 2, qwLen}});
    auto poWritten = poDiskFile("savecut_ahead.raw");
    ASSERT_EQ(m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hMem), poWritten.get(), nullptr), 0u);
    ASSERT_EQ(poWritten->dwClose(false), 0u);
    auto poSource = poReopen("savecut_ahead.raw", poWritten.get());
    // Reading ahead needs a source that no longer changes. Reopening alone does not state this, so
    // the test marks the file itself.
    poSource->vMarkComplete();

    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // Starts 100 samples before a block border, so a full destination block takes 100 samples from
    // one source block and the rest from the next. The cut ends at 32668 + 131372 = 164040, which
    // is 200 samples into source block 5.
    const uint64_t qwStart = 0x8000 - 100, qwCut = 4 * 0x8000 + 300;
    Cut oCut({0, 1}, {0, 1}, qwStart, qwCut);
    const uint32_t dwErr = m_poData->dwSaveCutFiles(poSource.get(), m_poData->poGetFileByHandle(hDst), oCut.adw);
    EXPECT_TRUE(dwErr == 0 || dwErr == QVXE_ERR_BLOCK_NOT_FOUND) << dwErr;
    EXPECT_EQ(strCompare(hDst, {0, 1}, {0, 1}, qwStart, qwCut), "");
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u);
    QVXFile_dwCloseFile(m_hEngine, hDst);

    auto poFull = poDiskFile("savecut_ahead_full.raw");
    // Three blocks are stored and the fourth write fails, at a moment when the block after it may
    // already have been read. The check for locked bytes covers both.
    poFull->m_qwFailAt = 3 * 0x8000;
    EXPECT_EQ(m_poData->dwSaveAsFiles(poSource.get(), poFull.get(), nullptr), QVXE_ERR_DISK_FULL);
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u) << "read blocks given back after the failed write";
    poFull->dwClose(true);
    poSource->dwClose(false);
    QVXFile_dwCloseFile(m_hEngine, hMem);
}

// A copy reads every source block once: the sorted cache does not fill up
// with them, while what a display read before the copy stays cached.
TEST_F(SaveCutTest, CopyOfADiskSourceLeavesTheSortedCacheAsItWas)
{
    const uint64_t qwLen = 6 * 0x8000;
    QVXE_FILE_HANDLE hMem = hSource({{2, 0, qwLen}});
    auto poWritten = poDiskFile("savecut_once.raw");
    ASSERT_EQ(m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hMem), poWritten.get(), nullptr), 0u);
    ASSERT_EQ(poWritten->dwClose(false), 0u);
    // Closed before the cache is counted, so that the count of 1 below stands for the block of the
    // disk source alone.
    QVXFile_dwCloseFile(m_hEngine, hMem);
    auto poSource = poReopen("savecut_once.raw", poWritten.get());
    poSource->vMarkComplete();
    QVXECache* poSort = m_poData->poGetCache(QVXECacheId::Sort);

    // Plays the part of the display: it reads the third block with channels 0 and 1, the same
    // selection the copy uses. Freeing it removes the lock but leaves it in the cache, and its id
    // is kept to recognise it later.
    ST_QVXE_BLOCKREQUEST oShown = oRequest(2 * 0x8000, {});
    oShown.adwAMask[0] = 3;
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(poSource->dwReadBlock(&oShown, &oRes), 0u);
    const uint32_t dwShownId = oRes.dwBlockId;
    poSource->dwFreeBlock(dwShownId, 0);
    ASSERT_EQ(poSort->dwGetBlockCount(), 1u);

    // The second round would show blocks that pile up from copy to copy. The destination is closed
    // before the count, because strCompare itself reads blocks of that file through the cache.
    for (int lCopy = 0; lCopy < 2; ++lCopy) {
        QVXE_FILE_HANDLE hDst = hOpenMemory();
        EXPECT_EQ(m_poData->dwSaveAsFiles(poSource.get(), m_poData->poGetFileByHandle(hDst), nullptr), 0u);
        EXPECT_EQ(strCompare(hDst, {0, 1}, {}, 0, qwLen), "");
        QVXFile_dwCloseFile(m_hEngine, hDst);
        EXPECT_EQ(poSort->dwGetBlockCount(), 1u) << "copy " << lCopy;
    }
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u);
    // Taken after the copies, which do read from disk. The repeated read must return the same
    // block id and leave this number as it is, which proves that the displayed block outlived both
    // copies.
    const int lReads = poSource->m_lDiskReads;
    ASSERT_EQ(poSource->dwReadBlock(&oShown, &oRes), 0u);
    EXPECT_EQ(oRes.dwBlockId, dwShownId);
    EXPECT_EQ(poSource->m_lDiskReads, lReads);
    poSource->dwFreeBlock(oRes.dwBlockId, 0);
    poSource->dwClose(false);
}

// A source that records stamps: its stamp copy must not hide a failed copy
// of the sample data.
void vAddSegmentStamps(QVXEData* poData, QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwCount)
{
    // Timestamps of an in-memory file live in the timestamp cache, which
    // only a run or a copy sets up.
    poData->poGetCache(QVXECacheId::Timestamp)->dwSetup(1u << 20, QVXECache::kElemRaw);
    // One stamp per segment, at 1000, 6000, 11000 and so on. Clearing each structure first sets
    // the high words and other fields to zero.
    std::vector<ST_QVXE_TIMESTAMP> oStamps(dwCount);
    for (uint32_t i = 0; i < dwCount; ++i) {
        std::memset(&oStamps[i], 0, sizeof(ST_QVXE_TIMESTAMP));
        oStamps[i].dwStampL = 1000 + i * 5000;
    }
    ASSERT_EQ(QVXFile_dwWriteTimeStamps(hEngine, hFile, 0, 0, oStamps.data(), dwCount), 0u);
}

TEST_F(SaveCutTest, FailingWriterReturnsItsErrorAndGivesEveryBlockBack)
{
    const uint64_t qwLen = 8 * 0x8000;
    std::vector<ST_QVXE_CHINFO> oRecs{oRecord(0, qwLen, 16)};
    oRecs[0].Flags = 32 | QVXE_CHFLAG_TS_CARD;  // segments with stamps
    // Segments of 0x8000 samples divide the 8 * 0x8000 samples into 8, matching the 8 stamps added
    // below. The stamps give the copy a further step that can succeed, while the result must still
    // be the error of the sample data.
    oRecs[0].SegmentL = 0x8000;
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, qwLen}}, &oRecs);
    vAddSegmentStamps(m_poData, m_hEngine, hSrc, 8);
    auto poDst = poDiskFile("savecut_full.raw");
    poDst->m_qwFailAt = 3 * 0x8000;
    const uint32_t dwErr = m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hSrc), poDst.get(), nullptr);
    EXPECT_EQ(dwErr, QVXE_ERR_DISK_FULL);
    EXPECT_EQ(qwLocked(QVXECacheId::Sort), 0u) << "read blocks given back after the failed write";
    poDst->dwClose(true);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// ---- timestamps and comments ----

TEST_F(SaveCutTest, GateStampsFollowTheCut)
{
    // Gates of 100 samples with 16 pretrigger and 16 post-trigger samples:
    // they start at samples 0, 132, 264, 396 of the data.
    std::vector<ST_QVXE_CHINFO> oRecs{oRecord(0, 528, 16)};
    // A gate occupies 16 + 100 + 16 = 132 samples, and four of them give the 528 samples of the
    // source.
    oRecs[0].Flags = 4 | QVXE_CHFLAG_TS_CARD;
    oRecs[0].Pretrigger = 16;
    oRecs[0].PostL = 16;
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, 528}}, &oRecs);
    std::vector<ST_QVXE_TIMESTAMP> oStamps(8);
    for (uint32_t i = 0; i < 8; ++i) {
        std::memset(&oStamps[i], 0, sizeof(ST_QVXE_TIMESTAMP));
        // Stamps come in pairs for the start and end of a gate: 0 and 100, 10000 and 10100, and so
        // on. The distance within a pair is the gate length of 100 samples.
        oStamps[i].dwStampL = 10000 * (i / 2) + (i % 2 ? 100 : 0);
    }
    m_poData->poGetCache(QVXECacheId::Timestamp)->dwSetup(1u << 20, QVXECache::kElemRaw);
    ASSERT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, hSrc, 0, 0, oStamps.data(), 8), 0u);
    m_poData->poGetCache(QVXECacheId::Timestamp)->vClearConfigured();  // the copy sets it up itself
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // Starts exactly at the second gate, so the first pair of stamps drops out and 8 - 2 = 6
    // remain.
    Cut oCut({0}, {}, 132, kAll);
    ASSERT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw) & ~QVXE_ERR_BLOCK_NOT_FOUND, 0u);
    // Has room for all 8 stamps of the source, so stamps that should have been dropped would show
    // in dwRead.
    ST_QVXE_TIMESTAMP aoOut[8];
    uint32_t dwRead = 0;
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0});
    QVXFile_dwReadTimeStamps(m_hEngine, hDst, &oReq, 0, 8, aoOut, &dwRead);
    ASSERT_EQ(dwRead, 6u) << "the stamps of the second gate on";
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(aoOut[i].dwStampL, oStamps[i + 2].dwStampL) << "stamp " << i;
        // The source stamps were written with a length of 0; the 100 is worked out from the start
        // and end stamps.
        EXPECT_EQ(aoOut[i].dwLenL, 100u) << "stamp " << i;
    }
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

TEST_F(SaveCutTest, CommentsLandOnTheirChannelAtTheirPlaceInTheCut)
{
    // 4 analog channels, 4 digital; comments on analog 3 and digital 1.
    QVXE_FILE_HANDLE hSrc = hSource({{4, 4, 2000}});
    ST_QVXE_BLOCKREQUEST oAt = oRequest(600, {3});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, hSrc, &oAt, L"analog three"), 0u);
    oAt = oRequest(200, {3});  // before the cut
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, hSrc, &oAt, L"too early"), 0u);
    oAt = oRequest(1500, {});
    oAt.adwDMask[0] = 1u << 1;
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, hSrc, &oAt, L"digital one"), 0u);
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // The cut covers samples 500 to 1699. The comment at 600 moves to 100 and the one at 1500 to
    // 1000, while the one at 200 lies before the start and is dropped. Analog 3 becomes analog 1,
    // and digital 1 becomes digital 0.
    Cut oCut({1, 3}, {1, 2}, 500, 1200);
    ASSERT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw), 0u);

    ST_QVXE_COMMENT aoOut[4];
    uint32_t dwRead = 0;
    ST_QVXE_BLOCKREQUEST oChannel = oRequest(0, {1});  // destination analog 1 = source 3
    QVXFile_dwReadChannelComment(m_hEngine, hDst, &oChannel, 0, 4, aoOut, &dwRead);
    // The buffer takes 4 comments, so a count of 1 shows that the early comment was left out and
    // did not end up at some other place.
    ASSERT_EQ(dwRead, 1u);
    EXPECT_EQ(std::wstring(aoOut[0].awText), L"analog three");
    EXPECT_EQ(qwJoinHL(aoOut[0].dwPosH, aoOut[0].dwPosL), 100u);
    oChannel = oRequest(0, {});
    oChannel.adwDMask[0] = 1;  // destination digital 0 = source digital 1
    QVXFile_dwReadChannelComment(m_hEngine, hDst, &oChannel, 0, 4, aoOut, &dwRead);
    ASSERT_EQ(dwRead, 1u);
    EXPECT_EQ(std::wstring(aoOut[0].awText), L"digital one");
    EXPECT_EQ(qwJoinHL(aoOut[0].dwPosH, aoOut[0].dwPosL), 1000u);
    // Destination analog 0 is source analog 1, which has no comment. A copy that mixed up the
    // channel numbers would show one here.
    oChannel = oRequest(0, {0});
    QVXFile_dwReadChannelComment(m_hEngine, hDst, &oChannel, 0, 4, aoOut, &dwRead);
    EXPECT_EQ(dwRead, 0u);
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

TEST_F(SaveCutTest, SlowDataOnlyCopiesFromTheCutStartToTheEndOfTheSlowData)
{
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, 1000}});
    m_poData->poGetCache(QVXECacheId::Slow)->dwSetup(4u << 20, QVXECache::kElemRaw);
    std::vector<std::vector<int16_t>> oSlow(1, std::vector<int16_t>(3000));
    // The values run from -4000 to 4997 in steps of 3, which fits 16 bits and gives each slow
    // sample a value of its own.
    for (uint32_t i = 0; i < 3000; ++i)
        oSlow[0][i] = static_cast<int16_t>(3 * i - 4000);
    // Writes 3000 slow samples in blocks of 1024, 1024 and 952. The request flag marks them as
    // slow data, which has write positions separate from those of the sample data.
    for (uint64_t p = 0; p < 3000; p += 1024) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(1024, 3000 - p));
        ST_QVXE_BLOCKREQUEST oReq = oRequest(p, {0}, QVXE_REQ_SLOW);
        ST_QVXE_BLOCKRESULT oData{};
        oData.apvAData[0] = oSlow[0].data() + p;
        ASSERT_EQ(QVXFile_dwWriteBlock(m_hEngine, hSrc, &oReq, &oData, static_cast<int32_t>(n)), 0u);
    }
    QVXE_FILE_HANDLE hDst = hOpenMemory();
    // The start of 1000 counts in slow samples. With 3000 of them, 2000 remain up to the end,
    // although the sample data of this source is only 1000 long.
    Cut oCut({0}, {}, 1000, kAll, 2);
    ASSERT_EQ(QVXFile_dwSaveCut(m_hEngine, hSrc, hDst, oCut.adw), 0u);
    uint32_t adwPos[QVXE_FILESTATUS_MAXWORDS] = {};
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hDst, QVXE_FILESTATUS_SLOWPOSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), 2000u);
    ASSERT_EQ(QVXFile_dwReadFileStatus(m_hEngine, hDst, QVXE_FILESTATUS_POSITIONS, adwPos), 0u);
    EXPECT_EQ(qwJoinHL(adwPos[0], adwPos[1]), 0u) << "no sample data with flags 2";
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0}, QVXE_REQ_SLOW);
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(QVXFile_dwReadBlock(m_hEngine, hDst, &oReq, &oRes), 0u);
    const int16_t* pn = static_cast<const int16_t*>(oRes.apvAData[0]);
    // Looks at the first two samples and the thousandth; sample i of the destination must be slow
    // sample 1000 + i of the source.
    for (uint32_t i : {0u, 1u, 999u})
        EXPECT_EQ(pn[i], oSlow[0][1000 + i]) << "slow sample " << i;
    QVXFile_dwFreeBlock(m_hEngine, hDst, static_cast<int32_t>(oRes.dwBlockId), 0);
    QVXFile_dwCloseFile(m_hEngine, hDst);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

// ---- preview ----

TEST_F(SaveCutTest, FinishedPreviewIsHandedToAPreviewKeepingDestination)
{
    const uint64_t qwLen = 40000;
    QVXE_FILE_HANDLE hSrc = hSource({{1, 0, qwLen}});
    // The copy hands over a finished preview, so the calculation has to be complete before the
    // copy starts.
    ASSERT_TRUE(bWaitPreviewIdle(hSrc));
    ST_QVXE_BLOCKREQUEST oReq = oRequest(0, {0});
    ST_QVXE_BLOCKRESULT oPreview;
    ASSERT_EQ(QVXFile_dwReadPreviewData(m_hEngine, hSrc, &oReq, &oPreview), 0u);
    // The points are copied while the result is still held, since they belong to the preview
    // block. Giving that block back before the copy leaves the final count of open results to what
    // the copy itself took.
    std::vector<int16_t> oMin(static_cast<const int16_t*>(oPreview.apvAData[0]),
                              static_cast<const int16_t*>(oPreview.apvAData[0]) + QVXE_PREVIEW_POINTS);
    ASSERT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, hSrc, static_cast<int32_t>(oPreview.dwBlockId)), 0u);

    auto poDst = poDiskFile("savecut_preview.raw");
    poDst->vSetPreviewFeed(true);  // a destination that stores previews
    ASSERT_EQ(m_poData->dwSaveAsFiles(m_poData->poGetFileByHandle(hSrc), poDst.get(), nullptr), 0u);
    EXPECT_EQ(poDst->m_oPreviewMin, oMin);
    EXPECT_EQ(m_poData->poGetFileByHandle(hSrc)->poGetPreviews()->nOpenResults(), 0u)
        << "the source's preview result was given back";
    poDst->dwClose(false);
    QVXFile_dwCloseFile(m_hEngine, hSrc);
}

}  // namespace
