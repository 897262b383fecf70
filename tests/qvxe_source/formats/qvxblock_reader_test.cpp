// SPDX-License-Identifier: GPL-3.0-or-later
// Native files in their block form: files made by the test's own generator
// (written from the published layout, byte offsets spelled out here) are
// read for every version, BlockLen and card mix, every sample compared;
// comments, stored previews, channel records and headers are updated in
// place and the result is checked by the test's own reading of the bytes
// (everything outside the changed areas unchanged); damaged and cut files
// fail with a clear code; the type-1 open picks the form by the word at
// byte 3592.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "file_fixture.h"
#include "qvxe_block_rawbase.h"
#include "qvxe_file_qvx.h"
#include "qvxe_file_qvxstream.h"
#include "qvxe_log.h"

using namespace qvxexport;

namespace {

// ---- the test's own writer of the block layout ----

void vPut32(std::vector<uint8_t>& ro, uint64_t qwAt, uint32_t dw)
{
    // The vector must already reach byte qwAt + 4, since nothing here grows it or checks the
    // range. The value goes out in the host's byte order, and the checks on raw bytes further down
    // expect the low byte first.
    std::memcpy(ro.data() + qwAt, &dw, 4);
}
// Copied with memcpy and not stored through a cast pointer, because the layout puts 64-bit values
// at offsets that are not multiples of 8, for example byte 2572 of the file header and byte 20 of
// a block header.
void vPut64(std::vector<uint8_t>& ro, uint64_t qwAt, uint64_t qw)
{
    std::memcpy(ro.data() + qwAt, &qw, 8);
}
void vPutF64(std::vector<uint8_t>& ro, uint64_t qwAt, double d)
{
    std::memcpy(ro.data() + qwAt, &d, 8);
}
uint32_t dwGet32(const std::vector<uint8_t>& ro, uint64_t qwAt)
{
    uint32_t dw;
    std::memcpy(&dw, ro.data() + qwAt, 4);
    return dw;
}
uint64_t qwGet64(const std::vector<uint8_t>& ro, uint64_t qwAt)
{
    uint64_t qw;
    std::memcpy(&qw, ro.data() + qwAt, 8);
    return qw;
}
// Rounds up to the next multiple of 512 and leaves exact multiples alone: 0 stays 0, 1 gives 512,
// 512 stays 512 and 513 gives 1024.
uint64_t qwUp512(uint64_t qw)
{
    return (qw + 511) / 512 * 512;
}

// One card of a generated file. The data writer looks at dwNumA first and writes digital words
// just for a card without analog channels, so a card here has either analog or digital channels. A
// qwLen of 0 gives a card with records but no data segments.
struct GenCard {
    uint32_t dwNumA = 0;
    uint32_t dwRes = 16;  // 8, 14 or 16
    uint32_t dwNumD = 0;  // 8 or 16 when the card has no analog channels
    uint64_t qwLen = 0;
};

// The specs below are filled by position, so the order of these members matters. pszName becomes
// part of the test name in the table further down, where gtest accepts letters, digits and
// underscores; tests that build a single file leave it empty.
struct GenSpec {
    const char* pszName;
    uint32_t dwVersion;      // FileVersion of the records
    bool bLayout0;           // 3072-byte header
    uint32_t dwStoredBlockLen;
    std::vector<GenCard> oCards;
    uint64_t qwOffset = 0;   // first sample number of the recording
};

// 5000000000 is above 2^32, so it splits into an upper word of 1 and a lower word of 705032704. A
// reader that drops the upper word is caught by the difference.
constexpr double kRate = 5000000000.0;  // needs the upper Samplerate word
// The lower word alone is 7, which is what files of versions 4 and 5 are expected to report; from
// version 6 on both words count.
constexpr uint64_t kTsRate = 0x100000007ull;
constexpr uint64_t kID = 0x1122334455667788ull;

// Sample i of a file-wide analog channel, in the range of a signed dwRes-bit value. With 8 bits,
// channel 1 and i = 0: 7919 % 256 is 239, less 128 gives 111. The i >> 7 term matters for 8-bit
// data: 4096 * 31 is a multiple of 256, so without it neighbouring blocks of 4096 samples would be
// equal and a mixed-up block would go unnoticed. With it they differ by 96.
int16_t nAnalog(uint32_t dwChannel, uint64_t i, uint32_t dwRes)
{
    const int32_t lRange = 1 << dwRes;
    const int64_t ll = static_cast<int64_t>((dwChannel * 7919u + i * 31u + (i >> 7) * 3u) % uint64_t(lRange));
    return static_cast<int16_t>(ll - lRange / 2);
}

// The multiplication binds before the shift, so the last term is (i * (dwChannel + 1)) >> 3.
// Channel 3 at i = 8: 1 ^ 3 ^ 4 is 6, and its lowest bit is 0. The channel number enters each
// term, so swapped channels show up as differences.
uint8_t bDigital(uint32_t dwChannel, uint64_t i)
{
    return static_cast<uint8_t>(((i >> (dwChannel % 5)) ^ dwChannel ^ (i * (dwChannel + 1) >> 3)) & 1);
}

// A block file described by a spec, and the numbers a reader derives.
class BlockGen {
public:
    // Derives the numbers in dependency order: header and record size, then channel counts, then
    // the start of the preview area and of the data, and last the segment size. The expectations
    // in the tests use these results, so a change here changes what the reader is held to.
    explicit BlockGen(const GenSpec& roSpec) : m_o(roSpec)
    {
        H = roSpec.bLayout0 ? 3072 : 4096;
        R = roSpec.dwVersion >= 5 ? 2560 : 512;
        // A stored BlockLen of 0 stands for 32768 samples. The header keeps the 0 while the layout
        // is computed with 32768, so the reader has to make the same replacement.
        L = roSpec.dwStoredBlockLen ? roSpec.dwStoredBlockLen : 32768;
        for (const GenCard& roCard : roSpec.oCards) {
            m_dwNumA += roCard.dwNumA;
            m_dwNumD += roCard.dwNumD;
        }
        P = H + uint64_t(R) * (m_dwNumA + m_dwNumD);
        // The preview area has 32768 bytes for each analog channel and none for digital ones. The
        // space is there even when no preview is stored, so the data starts at the same byte
        // either way.
        D = P + 32768ull * m_dwNumA;
        // Segment size from the cards, the rule every reader applies.
        uint64_t qwLargest = 0;
        for (size_t k = 0; k < roSpec.oCards.size(); ++k) {
            const GenCard& c = roSpec.oCards[k];
            // A card shorter than BlockLen gets blocks of its own length: 1000 samples with
            // BlockLen 4096 give blocks of 1000. A card without samples falls back to BlockLen,
            // which keeps the divisions by this value in oBuild away from zero.
            const uint64_t Lk = c.qwLen && c.qwLen < L ? c.qwLen : L;
            m_aqwLk[k] = Lk;
            // Data bytes of a full block. Analog samples take whole bytes, so 14 bits count as 2;
            // two such channels with 4096 samples need 16384 bytes. Digital cards store one word
            // per sample, of 1 byte up to 8 channels and 2 bytes above.
            m_aqwBytes[k] = c.dwNumA ? uint64_t(c.dwNumA) * ((c.dwRes + 7) / 8) * Lk : (c.dwNumD <= 8 ? Lk : 2 * Lk);
            qwLargest = std::max(qwLargest, 512 + m_aqwBytes[k]);
        }
        // A segment is as large as the largest block of the file with its 512-byte header, rounded
        // up to 512. Cards with smaller blocks then fit several into one segment, and the count
        // for each card is at least 1.
        S = qwUp512(qwLargest);
        for (size_t k = 0; k < roSpec.oCards.size(); ++k)
            N[k] = static_cast<uint32_t>(std::min<uint64_t>(255, S / (512 + m_aqwBytes[k])));
    }

    // Whole file: header, records, preview, data segments, then the extra
    // segments appended by the callers.
    std::vector<uint8_t> oBuild(bool bPreview = false)
    {
        // Sized to the start of the data and zero-filled; the segments are appended later. Text
        // fields depend on the zeros, since they are copied without a terminator.
        std::vector<uint8_t> o(D, 0);
        // Masks and counts.
        uint32_t a = 0, d = 0;
        // The bit numbers a and d run on across the cards, so a mask holds file-wide channel
        // numbers. With one analog channel on card 0 and two on card 1, card 0's mask starts with
        // 0x01 and card 1's, 32 bytes on, with 0x06.
        for (size_t k = 0; k < m_o.oCards.size(); ++k) {
            for (uint32_t i = 0; i < m_o.oCards[k].dwNumA; ++i, ++a)
                o[32 * k + (a / 32) * 4 + (a % 32) / 8] |= static_cast<uint8_t>(1u << (a % 8));
            // Digital masks follow the 512 bytes of analog masks, with 64 bytes per card in the
            // short header and 128 in the long one. For 16 cards that ends at 1536 or 2560, just
            // where the counts begin.
            const uint64_t qwDBase = m_o.bLayout0 ? 512 + 64 * k : 512 + 128 * k;
            for (uint32_t i = 0; i < m_o.oCards[k].dwNumD; ++i, ++d)
                o[qwDBase + (d / 32) * 4 + (d % 32) / 8] |= static_cast<uint8_t>(1u << (d % 8));
        }
        // The fields from here on have the same distances in both headers; just the base differs.
        // In the long header this puts DataSize at 2572, the flags at 3612, the card count at 3616
        // and BlockLen at 3624, the absolute offsets used by the tests below.
        const uint64_t qwF = m_o.bLayout0 ? 1536 : 2560;
        vPut32(o, qwF, m_dwNumA);
        vPut32(o, qwF + 4, m_dwNumD);
        vPut32(o, qwF + 8, m_o.bLayout0 ? m_o.dwVersion : m_o.dwVersion);
        for (int i = 0; i < 16; ++i)
            o[qwF + 20 + i] = static_cast<uint8_t>(0xA0 + i);  // Reserved
        vPut32(o, qwF + 1044, 0x07E80C11);  // StoreDate
        vPut32(o, qwF + 1048, 0x000C1E05);  // StoreTime
        vPut32(o, qwF + 1052, bPreview ? 1 : 0);
        vPut32(o, qwF + 1056, static_cast<uint32_t>(m_o.oCards.size()));
        vPut32(o, qwF + 1060, 0x5EED);
        // Written as given in the spec, including 0, and not as the value used for the layout.
        vPut32(o, qwF + 1064, m_o.dwStoredBlockLen);
        // Records.
        uint32_t dwIdx = 0;
        for (size_t k = 0; k < m_o.oCards.size(); ++k) {
            const GenCard& c = m_o.oCards[k];
            for (uint32_t i = 0; i < c.dwNumA + c.dwNumD; ++i, ++dwIdx) {
                // Records are stored by kind and then by card, not card by card. With two analog
                // channels on card 0 and eight digital ones on card 1, digital channel 0 has the
                // third record, at H + 2 * R.
                const bool bA = i < c.dwNumA;
                // File-wide place: all analog records first.
                const uint32_t dwPlace = bA ? dwAIndex(k, i) : m_dwNumA + dwDIndex(k, i - c.dwNumA);
                vRecord(o, H + uint64_t(R) * dwPlace, static_cast<uint32_t>(k), bA, bA ? dwAIndex(k, i) : dwDIndex(k, i - c.dwNumA), c);
            }
        }
        if (bPreview)
            for (uint32_t ch = 0; ch < m_dwNumA; ++ch)
                for (uint32_t j = 0; j < 8192; ++j) {
                    // Minimum and maximum follow different patterns and depend on the channel, so
                    // swapped halves or channels are noticed. Channel 2 at j = 51 gets a minimum
                    // of -(200 + 1) = -201 and a maximum of 200 + 51 = 251. The 8192 minima fill
                    // the first 16384 bytes of the channel's area, the maxima the second.
                    const int16_t nMin = static_cast<int16_t>(-int(ch * 100 + j % 50));
                    const int16_t nMax = static_cast<int16_t>(ch * 100 + j % 77);
                    std::memcpy(o.data() + P + 32768ull * ch + 2 * j, &nMin, 2);
                    std::memcpy(o.data() + P + 32768ull * ch + 16384 + 2 * j, &nMax, 2);
                }
        // Data segments in the order the cards would have filled them.
        struct Seg {
            uint64_t qwFirstBlock;
            size_t k;
            uint64_t m;
        };
        std::vector<Seg> oSegs;
        for (size_t k = 0; k < m_o.oCards.size(); ++k) {
            // Rounded up, so a partly filled last block counts: 30000 samples in blocks of 4096
            // give 8. Without samples the result is 0 and the card adds no segment.
            const uint64_t qwBlocks = (m_o.oCards[k].qwLen + m_aqwLk[k] - 1) / m_aqwLk[k];
            for (uint64_t m = 0; m * N[k] < qwBlocks; ++m)
                oSegs.push_back(Seg{m * N[k], k, m});
        }
        // The sort is stable and the cards were pushed in order, so on equal first blocks the
        // lower card comes first. With 7 blocks per segment on card 0, 1 on card 1 and 8 blocks
        // each, the file holds card 0's blocks 0 to 6, card 1's blocks 0 to 6 one by one, then
        // card 0's block 7 and card 1's block 7.
        std::stable_sort(oSegs.begin(), oSegs.end(),
                         [](const Seg& x, const Seg& y) { return x.qwFirstBlock < y.qwFirstBlock; });
        for (const Seg& roSeg : oSegs) {
            const uint64_t qwStart = o.size();
            // The full segment is reserved before any block is written, because the block writers
            // copy into existing bytes. What the blocks leave free stays zero, and the next
            // segment starts a whole S further on.
            o.resize(qwStart + S, 0);
            uint64_t qwAt = qwStart;
            const GenCard& c = m_o.oCards[roSeg.k];
            for (uint64_t b = roSeg.m * N[roSeg.k]; b < (roSeg.m + 1) * N[roSeg.k]; ++b) {
                const uint64_t qwFrom = b * m_aqwLk[roSeg.k];
                if (qwFrom >= c.qwLen)
                    break;
                // The last block may be short: 10000 samples with BlockLen 4096 give blocks of
                // 4096, 4096 and 1808.
                const uint64_t n = std::min(m_aqwLk[roSeg.k], c.qwLen - qwFrom);
                qwAt = qwDataBlock(o, qwAt, roSeg.k, qwFrom, n);
                // The number of blocks per segment was divided out with unrounded data sizes, but
                // a block takes up a multiple of 512 here. This check shows that the rounded
                // blocks still fit.
                EXPECT_LE(qwAt, qwStart + S);
            }
        }
        return o;
    }

    // Appends one segment of blocks: (type, card, position, data).
    struct Block {
        // Header fields given by the caller. For comment blocks dwCard carries the analog channel
        // number and not a card, and qwPos is written as it stands, without the spec's qwOffset
        // added.
        uint32_t dwType;
        uint32_t dwCard;
        uint64_t qwPos;
        std::vector<uint8_t> oData;
    };
    // Places the blocks back to back, each on a 512-byte boundary, in one new segment. Their
    // rounded sizes together must stay within S. DataSize is not touched, so vSetDataSize has to
    // follow once the last segment is in place.
    void vAppendSegment(std::vector<uint8_t>& o, const std::vector<Block>& roBlocks) const
    {
        const uint64_t qwStart = o.size();
        o.resize(qwStart + S, 0);
        uint64_t qwAt = qwStart;
        for (const Block& roB : roBlocks) {
            vBlockHeader(o, qwAt, roB.dwType, static_cast<uint32_t>(roB.oData.size()), roB.dwCard, roB.qwPos);
            std::memcpy(o.data() + qwAt + 512, roB.oData.data(), roB.oData.size());
            qwAt += 512 + qwUp512(roB.oData.size());
        }
        EXPECT_LE(qwAt, qwStart + S);
    }
    // DataSize = the current end.
    void vSetDataSize(std::vector<uint8_t>& o) const { vPut64(o, m_o.bLayout0 ? 1548 : 2572, o.size()); }

    // File-wide number of a card's channel: the analog channels of the cards before it plus i.
    // With one channel on card 0 and two on card 1, channel 1 of card 1 is number 2.
    uint32_t dwAIndex(size_t k, uint32_t i) const
    {
        uint32_t n = 0;
        for (size_t j = 0; j < k; ++j)
            n += m_o.oCards[j].dwNumA;
        return n + i;
    }
    uint32_t dwDIndex(size_t k, uint32_t i) const
    {
        uint32_t n = 0;
        for (size_t j = 0; j < k; ++j)
            n += m_o.oCards[j].dwNumD;
        return n + i;
    }

    // Results of the constructor, read by the tests. H and R are the bytes of the header and of
    // one record, L the block length in samples. P and D are the file offsets of the preview area
    // and of the first data segment, S is the bytes of a segment and N the blocks per segment for
    // each card.
    uint32_t H, R, L;
    uint64_t P, D, S;
    uint32_t N[16] = {};
    uint32_t m_dwNumA = 0, m_dwNumD = 0;

private:
    // Fills the fields of a 512-byte block header; the rest keeps the zeros of the segment. The
    // size at byte 8 is the exact number of data bytes, the one at byte 28 is the step to the next
    // block: 96 data bytes give 96 and 1024.
    static void vBlockHeader(std::vector<uint8_t>& o, uint64_t qwAt, uint32_t dwType, uint32_t dwSize,
                             uint32_t dwCard, uint64_t qwPos)
    {
        vPut32(o, qwAt, 512);
        vPut32(o, qwAt + 4, dwType);
        vPut32(o, qwAt + 8, dwSize);
        vPut32(o, qwAt + 12, 77);
        vPut32(o, qwAt + 16, dwCard);
        vPut64(o, qwAt + 20, qwPos);
        vPut32(o, qwAt + 28, static_cast<uint32_t>(512 + qwUp512(dwSize)));
    }

    // Writes one data block and returns the offset behind it, rounded to 512, where the next block
    // of the segment goes. The caller has already sized the vector.
    uint64_t qwDataBlock(std::vector<uint8_t>& o, uint64_t qwAt, size_t k, uint64_t qwFrom, uint64_t n) const
    {
        const GenCard& c = m_o.oCards[k];
        std::vector<uint8_t> oData;
        uint32_t dwType;
        if (c.dwNumA) {
            const uint32_t dwCode = c.dwRes == 8 ? 0x11 : c.dwRes == 14 ? 0x13 : 0x14;
            const uint32_t dwBytes = c.dwRes == 8 ? 1 : 2;
            // The type word has the kind in its top four bits, the channel count from bit 8 on and
            // the sample format in the low byte. Two 16-bit analog channels give 0x10000214,
            // sixteen digital channels 0x40001005.
            dwType = (1u << 28) | (c.dwNumA << 8) | dwCode;
            oData.resize(n * c.dwNumA * dwBytes);
            for (uint64_t i = 0; i < n; ++i)
                for (uint32_t ch = 0; ch < c.dwNumA; ++ch) {
                    // The values come from the file-wide channel and the sample number within the
                    // whole recording, so data from the wrong card or the wrong part of a split
                    // recording does not match. Channels are interleaved: all channels of sample i
                    // come before sample i + 1.
                    const int16_t v = nAnalog(dwAIndex(k, ch), m_o.qwOffset + qwFrom + i, c.dwRes);
                    // For 8-bit cards this copies the low byte of v, which is enough because
                    // nAnalog then stays within -128 to 127.
                    std::memcpy(oData.data() + (i * c.dwNumA + ch) * dwBytes, &v, dwBytes);
                }
        } else {
            const uint32_t dwBytes = c.dwNumD <= 8 ? 1 : 2;
            dwType = (4u << 28) | (c.dwNumD << 8) | (dwBytes == 1 ? 4u : 5u);
            oData.resize(n * dwBytes);
            for (uint64_t i = 0; i < n; ++i) {
                uint32_t dwWord = 0;
                for (uint32_t ch = 0; ch < c.dwNumD; ++ch)
                    dwWord |= uint32_t(bDigital(dwDIndex(k, ch), m_o.qwOffset + qwFrom + i)) << ch;
                std::memcpy(oData.data() + i * dwBytes, &dwWord, dwBytes);
            }
        }
        // The stored position counts from the start of the recording. With a qwOffset of 1000 and
        // BlockLen 2048, the second block of a card carries 3048, not 2048.
        vBlockHeader(o, qwAt, dwType, static_cast<uint32_t>(oData.size()), static_cast<uint32_t>(k),
                     qwFrom + m_o.qwOffset);
        std::memcpy(o.data() + qwAt + 512, oData.data(), oData.size());
        return qwAt + 512 + qwUp512(oData.size());
    }

    // Writes the later fields for every version, including those where the reader has to ignore or
    // replace them. That gives the version rules in the reading test something to fail on.
    void vRecord(std::vector<uint8_t>& o, uint64_t qwAt, uint32_t dwCard, bool bAnalog, uint32_t dwIdx,
                 const GenCard& c) const
    {
        const bool bWide = R == 2560;
        const std::string sName = (bAnalog ? "A" : "D") + std::to_string(dwIdx);
        std::memcpy(o.data() + qwAt, sName.data(), sName.size());
        std::memcpy(o.data() + qwAt + (bWide ? 128 : 64), "card", 4);
        std::memcpy(o.data() + qwAt + (bWide ? 192 : 128), "s", 1);
        std::memcpy(o.data() + qwAt + (bWide ? 212 : 138), bAnalog ? "V" : "", bAnalog ? 1 : 0);
        if (bWide)
            std::memcpy(o.data() + qwAt + 232, "described", 9);
        // The numeric fields keep their distances from here in both record sizes; just the text in
        // front of them is longer in the wide form. In a wide record this puts the length at 2284
        // and 2288, the resolution at 2368, the flags at 2372, the first sample's low word at 2408
        // and MaxADCValue at 2428.
        const uint64_t n = qwAt + (bWide ? 2280 : 148);
        const uint64_t qwRate = static_cast<uint64_t>(kRate);
        vPut32(o, n + 0, dwCard);
        vPut32(o, n + 4, static_cast<uint32_t>(c.qwLen >> 32));
        vPut32(o, n + 8, static_cast<uint32_t>(c.qwLen));
        vPut32(o, n + 20, static_cast<uint32_t>(qwRate));
        vPutF64(o, n + 24, 0.0);
        vPutF64(o, n + 48, 1.0);
        vPutF64(o, n + 40, -1.0);
        vPut32(o, n + 88, bAnalog ? c.dwRes : 1);
        vPut32(o, n + 92, 0x2);
        vPut32(o, n + 124, static_cast<uint32_t>(m_o.qwOffset >> 32));
        vPut32(o, n + 128, static_cast<uint32_t>(m_o.qwOffset));
        vPut32(o, n + 148, 0);  // MaxADCValue: derived on reading
        vPut32(o, n + 152, 5);  // UserOffset
        vPut32(o, n + 160, 3);  // OversamplingFactor
        vPut32(o, n + 164, static_cast<uint32_t>(kTsRate));
        vPut32(o, n + 168, static_cast<uint32_t>(qwRate >> 32));
        vPut32(o, n + 172, static_cast<uint32_t>(kTsRate >> 32));
        vPut64(o, n + 176, kID);
    }

    GenSpec m_o;
    uint64_t m_aqwLk[16] = {};
    uint64_t m_aqwBytes[16] = {};
};

// gtest finds PrintTo through the argument's type and uses it to show a parameter; otherwise it
// would print the bytes of the struct.
void PrintTo(const GenSpec& ro, std::ostream* poOut)
{
    *poOut << ro.pszName;
}

struct BadCase;
void PrintTo(const BadCase& ro, std::ostream* poOut);

void vSave(const std::string& rsPath, const std::vector<uint8_t>& ro)
{
    std::ofstream oOut(rsPath, std::ios::binary | std::ios::trunc);
    oOut.write(reinterpret_cast<const char*>(ro.data()), static_cast<std::streamsize>(ro.size()));
}

class QvxBlockTest : public ExportTest {
protected:
    // Opens in read mode throughout. The update tests also work through such handles, so this mode
    // by itself does not refuse comments or changed records.
    uint32_t dwOpen(const std::string& rsName, QVXE_FILE_HANDLE* phFile)
    {
        return dwOpenDisk(QVXE_FILETYPE_NATIVE, wsTmp(rsName), 0, QVXE_OPENMODE_READ, phFile);
    }
    // A failed open is recorded without ending the test, and the handle may then be null. That is
    // why the callers follow with an ASSERT on it before they go on.
    QVXE_FILE_HANDLE hOpen(const std::string& rsName)
    {
        QVXE_FILE_HANDLE h = nullptr;
        EXPECT_EQ(dwOpen(rsName, &h), 0u);
        return h;
    }
    // Gives the block reader behind a handle, for calls the C interface does not offer. The result
    // is null when the file was opened in another form, which the last test uses to tell the forms
    // apart.
    static QVXEFileQVX* poBlockFile(QVXE_FILE_HANDLE h)
    {
        return dynamic_cast<QVXEFileQVX*>(static_cast<QVXEFileVirt*>(h));
    }
    std::string strSave(const std::string& rsName, const std::vector<uint8_t>& ro)
    {
        vSave(strTmp(rsName), ro);
        return strTmp(rsName);
    }
    void vClose(QVXE_FILE_HANDLE h) { EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u); }
    ST_QVXE_CHINFO oRecord(QVXE_FILE_HANDLE h, uint32_t dwIdx, uint32_t dwKind)
    {
        ST_QVXE_CHINFO o;
        EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, dwIdx, dwKind, 0, &o), 0u);
        return o;
    }
    ST_QVXE_FILEINFO oInfo(QVXE_FILE_HANDLE h)
    {
        ST_QVXE_FILEINFO o;
        EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &o), 0u);
        return o;
    }
    // Asks for 16 comments and shortens the list to the number read. The return code is left aside
    // on purpose: asking for more comments than the channel has returns QVXE_ERR_BLOCK_NOT_FOUND
    // even though the existing ones are delivered.
    std::vector<ST_QVXE_COMMENT> oComments(QVXE_FILE_HANDLE h, uint32_t dwAnalog)
    {
        std::vector<ST_QVXE_COMMENT> o(16);
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(0, {dwAnalog});
        uint32_t dwRead = 0;
        QVXFile_dwReadChannelComment(m_hEngine, h, &oReq, 0, 16, o.data(), &dwRead);
        o.resize(dwRead);
        return o;
    }
};

// ---- reading: a table over versions, BlockLen and cards ----

class QvxBlockRead : public QvxBlockTest, public ::testing::WithParamInterface<GenSpec> {};

TEST_P(QvxBlockRead, EverySampleAndRecordReads)
{
    const GenSpec& roSpec = GetParam();
    BlockGen oGen(roSpec);
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    strSave("f.qvxdat", oFile);

    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    QVXEFileQVX* po = poBlockFile(h);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->dwGetHeaderSize(), oGen.H);
    EXPECT_EQ(po->dwGetRecordSize(), oGen.R);
    EXPECT_EQ(po->qwGetSegmentSize(), oGen.S);
    const ST_QVXE_FILEINFO oFi = oInfo(h);
    // Compared with the generator's L and not with the stored value, so the spec with a stored 0
    // expects 32768 here.
    EXPECT_EQ(oFi.BlockLen, oGen.L);
    EXPECT_EQ(oFi.NumAChannels, oGen.m_dwNumA);
    EXPECT_EQ(oFi.NumDChannels, oGen.m_dwNumD);
    EXPECT_EQ(uint64_t{oFi.DataSize}, oFile.size());
    EXPECT_EQ(oFi.Reserved[0], 0xA0);
    EXPECT_EQ(oFi.StoreDate, 0x07E80C11u);

    const uint32_t v = roSpec.dwVersion;
    const uint64_t qwRate = static_cast<uint64_t>(kRate);
    for (size_t k = 0; k < roSpec.oCards.size(); ++k) {
        const GenCard& c = roSpec.oCards[k];
        for (uint32_t i = 0; i < c.dwNumA + c.dwNumD; ++i) {
            const bool bA = i < c.dwNumA;
            const uint32_t dwIdx = bA ? oGen.dwAIndex(k, i) : oGen.dwDIndex(k, i - c.dwNumA);
            const ST_QVXE_CHINFO oRec = oRecord(h, dwIdx, bA ? 0 : 1);
            SCOPED_TRACE((bA ? "analog " : "digital ") + std::to_string(dwIdx));
            EXPECT_EQ(wstrGetWideText(oRec.Name, 32), (bA ? L"A" : L"D") + std::to_wstring(dwIdx));
            EXPECT_EQ(wstrGetWideText(oRec.SourceName, 16), L"card");
            // The 512-byte records of versions below 5 have no place for a description, so it must
            // come back empty.
            EXPECT_EQ(wstrGetWideText(oRec.Description, 512), v >= 5 ? L"described" : L"");
            EXPECT_EQ(oRec.CardIdx, k);
            EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), c.qwLen);
            EXPECT_EQ(qwJoinHL(oRec.OffsetH, oRec.OffsetL), roSpec.qwOffset);
            // The stored value is 5 in each file; version 1 is expected to give it times 1000.
            EXPECT_EQ(oRec.UserOffset, v <= 1 ? 5000 : 5);
            EXPECT_EQ(oRec.OversamplingFactor, v <= 2 ? 1u : 3u);
            // Up to version 5 just the lower word counts, so 5000000000 reads as 705032704.
            EXPECT_EQ(oRec.Samplerate, v <= 5 ? (qwRate & 0xFFFFFFFF) : qwRate);
            // Up to version 3 the timestamp rate is computed from the sample rate and the
            // oversampling factor: version 3 gives 705032704 * 3, versions 1 and 2 take a factor
            // of 1. Versions 4 and 5 read the lower word of the stored rate, which is 7, and later
            // ones read both words.
            const uint64_t qwTs = v <= 3 ? (qwRate & 0xFFFFFFFF) * oRec.OversamplingFactor
                                  : v <= 5 ? (kTsRate & 0xFFFFFFFF)
                                           : kTsRate;
            EXPECT_EQ(oRec.TSSamplerate, qwTs);
            EXPECT_EQ(oRec.ID, v <= 6 ? 0u : kID);
            const uint32_t dwRes = bA ? c.dwRes : 1;
            // The file stores 0, so this is derived from the resolution: 32767 for 16 bits, 8191
            // for 14, 127 for 8, and 0 for the single bit of a digital channel.
            EXPECT_EQ(oRec.MaxADCValue, (1u << (dwRes - 1)) - 1);
            // Every sample.
            if (bA) {
                std::vector<int16_t> oWant(c.qwLen);
                // Requests count from the first sample in the file, the generator from the start
                // of the recording. With a qwOffset of 1000, sample 0 of the file is compared with
                // the generator's value for 1000.
                for (uint64_t s = 0; s < c.qwLen; ++s)
                    oWant[s] = nAnalog(dwIdx, roSpec.qwOffset + s, c.dwRes);
                EXPECT_EQ(lFirstDifference(oReadAnalog(h, dwIdx, c.qwLen), oWant), -1);
            } else {
                std::vector<uint8_t> oWant(c.qwLen);
                for (uint64_t s = 0; s < c.qwLen; ++s)
                    oWant[s] = bDigital(dwIdx, roSpec.qwOffset + s);
                EXPECT_EQ(lFirstDifference(oReadDigital(h, dwIdx, c.qwLen), oWant), -1);
            }
        }
        // Nothing behind the card's last sample, and no file read for it.
        QVXEBlockRawBase* poBlock = nullptr;
        // The card's length is the first position without data. The block pointer must stay null
        // on this failure, as there is then nothing to release.
        bool bDelete = false;
        const ST_QVXE_BLOCKREQUEST oPast = qvxdata::oRequest(c.qwLen, {});
        EXPECT_EQ(po->dwReadRawBlockFromFile(static_cast<uint32_t>(k), &oPast, &poBlock, nullptr, true, &bDelete),
                  QVXE_ERR_BLOCK_NOT_FOUND);
        EXPECT_EQ(poBlock, nullptr);
    }
    vClose(h);
}

// The numbers of a card are analog channels, resolution, digital channels and samples. The lengths
// are chosen to leave a short last block: 20000 samples with BlockLen 4096 end in a block of 3616,
// and 70000 with 32768 end in one of 4464. A card of 1000 samples stays below BlockLen and so has
// a smaller block size. The names have to be unique, since gtest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Qvx, QvxBlockRead,
    ::testing::Values(
        GenSpec{"v7_one_card_blocklen_4096", 7, false, 4096, {{2, 16, 0, 20000}}},
        GenSpec{"v7_blocklen_0_reads_32768", 7, false, 0, {{1, 16, 0, 70000}}},
        // Card 0's blocks are a seventh of card 1's: seven to a segment.
        GenSpec{"v6_small_and_large_card", 6, false, 4096, {{1, 8, 0, 30000}, {4, 16, 0, 30000}}},
        GenSpec{"v5_three_cards_of_different_lengths", 5, false, 2048,
                {{1, 16, 0, 9000}, {2, 14, 0, 5000}, {1, 16, 0, 12345}}, 1000},
        GenSpec{"v4_short_records_analog_and_digital", 4, false, 4096, {{1, 8, 0, 1000}, {0, 16, 16, 9000}}},
        GenSpec{"v3_digital_card_only", 3, false, 1024, {{0, 16, 8, 5000}}},
        GenSpec{"v2_user_offset_kept", 2, false, 2048, {{2, 16, 0, 3000}}},
        GenSpec{"v1_user_offset_scaled", 1, false, 2048, {{1, 16, 0, 3000}}},
        GenSpec{"layout0_version3", 3, true, 1024, {{2, 14, 0, 4000}, {0, 16, 8, 3000}}},
        GenSpec{"layout0_version6_wide_records", 6, true, 2048, {{1, 16, 0, 5000}}}),
    [](const ::testing::TestParamInfo<GenSpec>& ro) { return std::string(ro.param.pszName); });

TEST_F(QvxBlockTest, SegmentRuleOfTwoCards)
{
    // Card 0: one 8-bit channel of 1000 samples; card 1: 16 digital
    // channels longer than BlockLen 4096.
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{1, 8, 0, 1000}, {0, 16, 16, 9000}}});
    // Card 1's block is the larger: 4096 words of 2 bytes plus 512 make 8704, already a multiple
    // of 512. Card 0 needs 1000 + 512 = 1512 bytes per block, and 8704 / 1512 gives 5 whole
    // blocks.
    EXPECT_EQ(oGen.S, 8704u);
    EXPECT_EQ(oGen.N[0], 5u);
    EXPECT_EQ(oGen.N[1], 1u);
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    strSave("f.qvxdat", oFile);
    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(poBlockFile(h)->qwGetSegmentSize(), 8704u);
    vClose(h);
}

// ---- timestamps, slow data, comments, stored preview ----

std::vector<uint8_t> oCommentData(const std::string& rs)
{
    // Comment data has a fixed 1024 bytes whatever the text. The zero fill ends the string, so the
    // text must be shorter than that.
    std::vector<uint8_t> o(1024, 0);
    std::memcpy(o.data(), rs.data(), rs.size());
    return o;
}

TEST_F(QvxBlockTest, StampsSlowDataCommentsAndStoredPreviewRead)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}, {1, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild(true);
    // Timestamps: card 1's block (16-byte stamps) first, then card 0's
    // (8-byte stamps, 100 bytes: not a multiple of 512).
    std::vector<uint8_t> oStamps1(64), oStamps0(96);
    for (size_t i = 0; i < oStamps0.size(); ++i)
        oStamps0[i] = static_cast<uint8_t>(i + 1);
    // Each block of card 0 holds 96 / 8 = 12 stamps, so its blocks at positions 0 and 12 cover
    // stamps 0 to 23. Card 1's block lies in front of them with position 0 as well, so a search
    // that ignores the card would stop at the wrong one.
    oGen.vAppendSegment(oFile, {{0x20000008, 1, 0, oStamps1}, {0x20000007, 0, 0, oStamps0}, {0x20000007, 0, 12, oStamps0}});
    // Slow data of card 0: 16-bit values (b = 2 in bits 11-15).
    std::vector<uint8_t> oSlow(200);
    for (size_t i = 0; i < oSlow.size(); ++i)
        oSlow[i] = static_cast<uint8_t>(3 * i);
    // 200 bytes of 16-bit values are 100 samples per block, so the two blocks cover samples 0 to
    // 99 and 100 to 199.
    oGen.vAppendSegment(oFile, {{0x30000000u | (2u << 11) | 5u, 0, 0, oSlow}, {0x30000000u | (2u << 11) | 5u, 0, 100, oSlow}});
    // Comments of analog channel 1: the second is deleted.
    oGen.vAppendSegment(oFile, {{0x50010104, 1, 10, oCommentData("first")},
                                {0x50810104, 1, 20, oCommentData("gone")},
                                {0x50010104, 0, 30, oCommentData("other channel")},
                                {0x50010104, 1, 40, oCommentData("third")}});
    oGen.vSetDataSize(oFile);
    strSave("f.qvxdat", oFile);

    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    QVXEFileQVX* po = poBlockFile(h);
    ASSERT_NE(po, nullptr);

    // Stamp 13 of card 0 lies in its second block (stamps 12 to 23).
    QVXEBlockRawBase* poBlock = nullptr;
    bool bDelete = false;
    ASSERT_EQ(po->dwReadFileTS(0, 13, &poBlock, &bDelete), 0u);
    EXPECT_EQ(poBlock->qwGetPosition(), 12u);
    EXPECT_EQ(poBlock->dwGetType(), 0x20000007u);
    EXPECT_EQ(std::memcmp(poBlock->pbData(), oStamps0.data(), oStamps0.size()), 0);
    // A block that was read has to be given back together with the flag from the same call, and
    // before poBlock is used for the next read. The failing read below leaves nothing to release.
    QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
    EXPECT_EQ(po->dwReadFileTS(0, 24, &poBlock, &bDelete), QVXE_ERR_END_OF_FILE);

    // Slow sample 150 of card 0: its second block (100 to 199).
    const ST_QVXE_BLOCKREQUEST oSlowReq = qvxdata::oRequest(150, {0}, QVXE_REQ_SLOW);
    uint32_t dwBps = 0;
    ASSERT_EQ(po->dwReadRawABABlockFromFile(0, &oSlowReq, &poBlock, &dwBps, &bDelete), 0u);
    EXPECT_EQ(poBlock->qwGetPosition(), 100u);
    EXPECT_EQ(dwBps, 2u);
    EXPECT_EQ(std::memcmp(poBlock->pbData(), oSlow.data(), oSlow.size()), 0);
    QVXEFileOnDisk::vReleaseRawBlock(poBlock, bDelete);
    const ST_QVXE_BLOCKREQUEST oSlowPast = qvxdata::oRequest(200, {0}, QVXE_REQ_SLOW);
    EXPECT_EQ(po->dwReadRawABABlockFromFile(0, &oSlowPast, &poBlock, &dwBps, &bDelete), QVXE_ERR_BLOCK_NOT_FOUND);

    // Comments: the deleted one is skipped.
    const std::vector<ST_QVXE_COMMENT> oC = oComments(h, 1);
    ASSERT_EQ(oC.size(), 2u);
    EXPECT_EQ(oC[0].dwPosL, 10u);
    EXPECT_EQ(std::wstring(oC[0].awText), L"first");
    EXPECT_EQ(oC[1].dwPosL, 40u);
    EXPECT_EQ(std::wstring(oC[1].awText), L"third");
    ASSERT_EQ(oComments(h, 0).size(), 1u);
    const ST_QVXE_BLOCKREQUEST oCh1 = qvxdata::oRequest(0, {1});
    // Comments are numbered from 0 and deleted ones have no number. Channel 1 has two left, so
    // number 2 is the first that does not exist.
    EXPECT_EQ(po->dwReadComment(&oCh1, 2, &poBlock), QVXE_ERR_END_OF_FILE);

    // The stored preview, as the generator laid it down.
    const ST_QVXE_BLOCKREQUEST oPrev = qvxdata::oRequest(0, {0, 2});
    ST_QVXE_BLOCKRESULT oRes;
    ASSERT_EQ(QVXFile_dwReadPreviewData(m_hEngine, h, &oPrev, &oRes), 0u);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t ch = k == 0 ? 0 : 2;
        EXPECT_EQ(std::memcmp(oRes.apvAData[k], oFile.data() + oGen.P + 32768ull * ch, 16384), 0);
        EXPECT_EQ(std::memcmp(oRes.apvAData2[k], oFile.data() + oGen.P + 32768ull * ch + 16384, 16384), 0);
    }
    EXPECT_EQ(QVXFile_dwFreePreviewBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId)), 0u);
    const ST_QVXE_BLOCKREQUEST oBad = qvxdata::oRequest(0, {3});
    EXPECT_EQ(QVXFile_dwReadPreviewData(m_hEngine, h, &oBad, &oRes), QVXE_ERR_INVALID_REQUEST);
    vClose(h);
}

// ---- in-place updates, checked on the bytes ----

// Byte ranges [from, to) allowed to differ between two file images.
using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

// Gives the first offset at which the new image differs outside the allowed ranges, or -1. A
// shorter new file counts as a difference, but bytes added behind the old end are not looked at,
// so callers that care about growth compare the sizes as well. An empty list demands that every
// old byte is unchanged.
long lDifferenceOutside(const std::vector<uint8_t>& roOld, const std::vector<uint8_t>& roNew, const Ranges& roAllowed)
{
    for (size_t i = 0; i < roOld.size(); ++i) {
        bool bAllowed = false;
        for (const auto& r : roAllowed)
            bAllowed = bAllowed || (i >= r.first && i < r.second);
        if (!bAllowed && (i >= roNew.size() || roOld[i] != roNew[i]))
            return static_cast<long>(i);
    }
    return -1;
}

TEST_F(QvxBlockTest, CommentsGoIntoOneSegmentAtTheEndAndReplaceInPlace)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strSave("f.qvxdat", oFile);
    const uint64_t qwEnd = oFile.size();
    const uint64_t qwRec1 = oGen.H + 2560;  // analog channel 1
    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(500, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"hello"), 0u);
    oReq = qvxdata::oRequest(700, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"world"), 0u);
    vClose(h);

    std::vector<uint8_t> oNew = oFileBytes(sPath);
    // One segment of S bytes at the old end: two comments, then zeros.
    ASSERT_EQ(oNew.size(), qwEnd + oGen.S);
    EXPECT_EQ(qwGet64(oNew, 2572), qwEnd + oGen.S);
    EXPECT_EQ(dwGet32(oNew, qwEnd + 4) >> 28, 5u);
    EXPECT_EQ(dwGet32(oNew, qwEnd + 8), 1024u);
    EXPECT_EQ(dwGet32(oNew, qwEnd + 16), 1u);
    EXPECT_EQ(qwGet64(oNew, qwEnd + 20), 500u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oNew.data() + qwEnd + 512)), "hello");
    EXPECT_EQ(qwGet64(oNew, qwEnd + 1536 + 20), 700u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oNew.data() + qwEnd + 1536 + 512)), "world");
    EXPECT_TRUE(std::all_of(oNew.begin() + static_cast<long>(qwEnd + 3072), oNew.end(), [](uint8_t b) { return b == 0; }));
    // The channel carries comments (its record rewritten, with the
    // MaxADCValue derived on reading).
    EXPECT_EQ(dwGet32(oNew, qwRec1 + 2372) & 0x8000000u, 0x8000000u);
    // Inside the old file just three places may change: DataSize in the header, and the flags and
    // MaxADCValue in the record of channel 1. Record 0 and all sample data have to stay as they
    // were.
    EXPECT_EQ(lDifferenceOutside(oFile, oNew,
                                 {{2572, 2580}, {qwRec1 + 2372, qwRec1 + 2376}, {qwRec1 + 2428, qwRec1 + 2432}}),
              -1);

    // Reopened: the same position replaces in place, a delete keeps the
    // place, and reads skip it.
    h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    oReq = qvxdata::oRequest(500, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"again"), 0u);
    oReq = qvxdata::oRequest(700, {1});
    ASSERT_EQ(QVXFile_dwDeleteChannelComment(m_hEngine, h, &oReq), 0u);
    oReq = qvxdata::oRequest(900, {1});
    EXPECT_EQ(QVXFile_dwDeleteChannelComment(m_hEngine, h, &oReq), QVXE_ERR_BLOCK_NOT_FOUND);
    vClose(h);
    std::vector<uint8_t> oThird = oFileBytes(sPath);
    ASSERT_EQ(oThird.size(), oNew.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oThird.data() + qwEnd + 512)), "again");
    // Deleting sets the mark in the type word and leaves the position in place. The file keeps its
    // size, and the block stays where it is.
    EXPECT_EQ(dwGet32(oThird, qwEnd + 1536 + 4), 0x50810104u);
    EXPECT_EQ(qwGet64(oThird, qwEnd + 1536 + 20), 700u);
    // Both updates must stay within the two comment blocks. Neither the header nor the records may
    // change this time, as the file did not grow and the channel was already flagged.
    EXPECT_EQ(lDifferenceOutside(oNew, oThird, {{qwEnd, qwEnd + 3072}}), -1);

    h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    const std::vector<ST_QVXE_COMMENT> oC = oComments(h, 1);
    ASSERT_EQ(oC.size(), 1u);
    EXPECT_EQ(std::wstring(oC[0].awText), L"again");
    // A new comment after reopening starts a new segment.
    oReq = qvxdata::oRequest(800, {0});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"later"), 0u);
    vClose(h);
    std::vector<uint8_t> oFourth = oFileBytes(sPath);
    EXPECT_EQ(oFourth.size(), qwEnd + 2 * oGen.S);
    h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(oComments(h, 0).size(), 1u);
    EXPECT_EQ(oComments(h, 1).size(), 1u);
    vClose(h);
}

// Two handles on one file (a second open, another program): each new
// comment segment goes behind the other's, none overwrites the other's
// comments, and a delete through one finds a comment the other added.
TEST_F(QvxBlockTest, TwoHandlesKeepEachOthersComments)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strSave("two.qvxdat", oFile);
    const uint64_t qwEnd = oFile.size();
    QVXE_FILE_HANDLE h1 = hOpen("two.qvxdat");
    // Opened before the first handle writes, so the file end this handle saw at opening is out of
    // date by the time it adds its own comment.
    QVXE_FILE_HANDLE h2 = hOpen("two.qvxdat");
    ASSERT_TRUE(h1 && h2);
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(500, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h1, &oReq, L"one"), 0u);
    oReq = qvxdata::oRequest(600, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h2, &oReq, L"two"), 0u);
    oReq = qvxdata::oRequest(700, {1});
    // The first handle still has room in its own segment, so this comment goes there, in front of
    // the other handle's segment. Hence the file grows by two segments and not three.
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h1, &oReq, L"three"), 0u);
    oReq = qvxdata::oRequest(600, {1});
    EXPECT_EQ(QVXFile_dwDeleteChannelComment(m_hEngine, h1, &oReq), 0u);
    vClose(h2);
    vClose(h1);
    // Two segments: the first handle's, then the second's.
    const std::vector<uint8_t> oNew = oFileBytes(sPath);
    EXPECT_EQ(oNew.size(), qwEnd + 2 * oGen.S);
    EXPECT_EQ(qwGet64(oNew, 2572), qwEnd + 2 * oGen.S);
    QVXE_FILE_HANDLE h = hOpen("two.qvxdat");
    ASSERT_NE(h, nullptr);
    std::wstring ws;
    // Lists the comments as position and text in the order they are read. Position 600 is missing
    // because it was deleted through the handle that had not written it.
    for (const ST_QVXE_COMMENT& ro : oComments(h, 1))
        ws += std::to_wstring(qwJoinHL(ro.dwPosH, ro.dwPosL)) + L":" + ro.awText + L" ";
    EXPECT_EQ(ws, L"500:one 700:three ");
    vClose(h);
}

// Comment numbers count the file's comments of the channel in the order of
// its comment area, whatever the comment cache holds: comments written,
// replaced and deleted in this session read back at once, and a comment
// read first does not take another's number.
TEST_F(QvxBlockTest, CommentNumbersFollowTheFileNotTheCache)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    strSave("f.qvxdat", oFile);
    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    struct Note {
        uint64_t qwPos;
        uint32_t dwChannel;
        const wchar_t* pwsz;
    };
    // The positions are deliberately not ascending, so numbering by position would give another
    // order than numbering by place in the file. The comment of channel 0 in between must not take
    // up a number of channel 1.
    for (const Note& o : {Note{900, 1, L"c0"}, Note{100, 1, L"c1"}, Note{50, 0, L"other"}, Note{5000, 1, L"c2"},
                          Note{300, 1, L"c3"}}) {
        const ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(o.qwPos, {o.dwChannel});
        ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, o.pwsz), 0u);
    }
    // c2 replaced in place, c1 deleted: the place of c2 stays.
    ST_QVXE_BLOCKREQUEST oAt = qvxdata::oRequest(5000, {1});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oAt, L"c2 again"), 0u);
    oAt = qvxdata::oRequest(100, {1});
    ASSERT_EQ(QVXFile_dwDeleteChannelComment(m_hEngine, h, &oAt), 0u);
    // After the changes channel 1 has number 0 at 900, number 1 at 5000 and number 2 at 300. The
    // replaced comment keeps its place and the deleted one leaves no gap in the numbers.
    const std::wstring wsAll = L"900:c0 5000:c2 again 300:c3 ";
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), wsAll);
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 0), L"50:other ");
    vClose(h);

    h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    const ST_QVXE_BLOCKREQUEST oCh1 = qvxdata::oRequest(0, {1});
    ST_QVXE_COMMENT aoC[4];
    uint32_t dwRead = 0;
    // The first read on a fresh handle asks for number 2. If numbers came from what has been read
    // so far, this comment would be taken for number 0 and the full list after it would be wrong.
    ASSERT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 2, 1, aoC, &dwRead), 0u);
    EXPECT_EQ(std::wstring(aoC[0].awText), L"c3");
    EXPECT_EQ(qvxdata::wsCommentsOneByOne(m_hEngine, h, 1), wsAll);
    // Asking for more comments than exist reports an error but still fills the entries it found,
    // so dwRead and not the return code tells how many are valid.
    EXPECT_EQ(QVXFile_dwReadChannelComment(m_hEngine, h, &oCh1, 0, 4, aoC, &dwRead), QVXE_ERR_BLOCK_NOT_FOUND);
    ASSERT_EQ(dwRead, 3u);
    EXPECT_EQ(std::wstring(aoC[1].awText), L"c2 again");
    vClose(h);
}

TEST_F(QvxBlockTest, ChannelRecordsPreviewsAndAddedChannels)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strSave("f.qvxdat", oFile);
    const uint64_t qwRec0 = oGen.H;

    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oRec = oRecord(h, 0, 0);
    vSetWideText(oRec.Name, 32, L"renamed");
    ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 0, 0, &oRec), 0u);
    // A channel added to a file holding data is refused.
    {
        qvxtest::LogCapture oLog("qvxblock_add");
        ST_QVXE_CHINFO oNew = oRecord(h, 1, 0);
        // Index 2 equals the number of analog channels, which makes this a request to add one. New
        // records and preview space would need room that the data segments already occupy.
        EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 2, 0, &oNew), QVXE_ERR_FILE_HAS_DATA);
        EXPECT_TRUE(oLog.bHas("dwSetChannelInfo - adding a channel to an existing file that contains data is not supported"));
    }
    // A whole preview record lands in the preview area and sets the flag.
    std::vector<int16_t> oMin(8192, -7), oMax(8192, 9);
    ST_QVXE_BLOCKRESULT oPrev;
    // Clears the pointers of all the slots that are not set below. The request names one channel,
    // so slot 0 alone is filled.
    std::memset(&oPrev, 0, sizeof(oPrev));
    oPrev.apvAData[0] = oMin.data();
    oPrev.apvAData2[0] = oMax.data();
    const ST_QVXE_BLOCKREQUEST oOne = qvxdata::oRequest(0, {0});
    ASSERT_EQ(poBlockFile(h)->dwWritePreviewData(&oOne, &oPrev), 0u);
    vClose(h);

    std::vector<uint8_t> oNew = oFileBytes(sPath);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oNew.data() + qwRec0)), "renamed");
    // Bit 0 of the flags at 3612 tells that a preview is stored. The generator left it at 0, so it
    // must come from the write above.
    EXPECT_EQ(dwGet32(oNew, 3612) & 1u, 1u);
    EXPECT_EQ(std::memcmp(oNew.data() + oGen.P, oMin.data(), 16384), 0);
    EXPECT_EQ(std::memcmp(oNew.data() + oGen.P + 16384, oMax.data(), 16384), 0);
    // The record's derived MaxADCValue is written back as read.
    EXPECT_EQ(lDifferenceOutside(oFile, oNew,
                                 {{3612, 3616}, {qwRec0, qwRec0 + 128}, {qwRec0 + 2428, qwRec0 + 2432},
                                  {oGen.P, oGen.P + 32768}}),
              -1);

    // A file of header, records and preview area only takes a channel.
    BlockGen oEmpty(GenSpec{"", 7, false, 4096, {{1, 16, 0, 0}}});
    std::vector<uint8_t> oBare = oEmpty.oBuild();
    oEmpty.vSetDataSize(oBare);
    const std::string sBare = strSave("bare.qvxdat", oBare);
    h = hOpen("bare.qvxdat");
    ASSERT_NE(h, nullptr);
    ST_QVXE_CHINFO oAdd = oRecord(h, 0, 0);
    vSetWideText(oAdd.Name, 32, L"added");
    ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 1, 0, &oAdd), 0u);
    vClose(h);
    std::vector<uint8_t> oGrown = oFileBytes(sBare);
    EXPECT_EQ(dwGet32(oGrown, 2560), 2u);
    // The new channel adds a record and a preview area, so the size is 4096 + 5120 + 65536 =
    // 74752.
    EXPECT_EQ(qwGet64(oGrown, 2572), 4096u + 2 * 2560 + 2 * 32768);
    // Card 0's analog mask now has bits 0 and 1. The added record was copied from channel 0, so it
    // belongs to the same card.
    EXPECT_EQ(oGrown[0], 0x3);
    h = hOpen("bare.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(wstrGetWideText(oRecord(h, 1, 0).Name, 32), L"added");
    vClose(h);
}

TEST_F(QvxBlockTest, PreviewDoneStoresTheCardsArrays)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{1, 16, 0, 10000}, {2, 16, 0, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strSave("f.qvxdat", oFile);
    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    std::vector<int16_t> oA(8192, 11), oB(8192, 22), oC(8192, 33), oD(8192, 44);
    int16_t* apnMin[2] = {oA.data(), oC.data()};
    int16_t* apnMax[2] = {oB.data(), oD.data()};
    // The digital flag stores nothing.
    EXPECT_EQ(poBlockFile(h)->dwPreviewDone(1, 1, apnMin, apnMax), 0u);
    EXPECT_EQ(lDifferenceOutside(oFile, oFileBytes(sPath), {}), -1);
    EXPECT_EQ(poBlockFile(h)->dwPreviewDone(1, 0, apnMin, apnMax), 0u);
    vClose(h);
    std::vector<uint8_t> oNew = oFileBytes(sPath);
    // Card 1's channels follow card 0's one channel.
    EXPECT_EQ(std::memcmp(oNew.data() + oGen.P + 32768, oA.data(), 16384), 0);
    EXPECT_EQ(std::memcmp(oNew.data() + oGen.P + 32768 + 16384, oB.data(), 16384), 0);
    EXPECT_EQ(std::memcmp(oNew.data() + oGen.P + 65536, oC.data(), 16384), 0);
    // The allowed range covers the areas of channels 1 and 2 and nothing else. The flags at 3612
    // are not in it, so this call has to leave the header alone, unlike dwWritePreviewData in the
    // test before.
    EXPECT_EQ(lDifferenceOutside(oFile, oNew, {{oGen.P + 32768, oGen.P + 3 * 32768}}), -1);
}

TEST_F(QvxBlockTest, VersionZeroFilesAreNotUpdated)
{
    BlockGen oGen(GenSpec{"", 3, true, 1024, {{2, 16, 0, 3000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strSave("f.qvxdat", oFile);
    QVXE_FILE_HANDLE h = hOpen("f.qvxdat");
    ASSERT_NE(h, nullptr);
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(5, {0});
    EXPECT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"no"), QVXE_ERR_NOT_SUPPORTED);
    ST_QVXE_CHINFO oRec = oRecord(h, 0, 0);
    EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 0, 0, &oRec), QVXE_ERR_NOT_SUPPORTED);
    EXPECT_EQ(poBlockFile(h)->dwRewriteFileHeader(), QVXE_ERR_NOT_SUPPORTED);
    vClose(h);
    // Refused updates must leave the bytes as they were. The size is checked apart from this
    // because the comparison does not see bytes added at the end.
    EXPECT_EQ(lDifferenceOutside(oFile, oFileBytes(sPath), {}), -1);
    EXPECT_EQ(oFileBytes(sPath).size(), oFile.size());
}

// ---- split recordings ----

TEST_F(QvxBlockTest, SplitRecordingLoadsItsFilesAndTakesCommentsInTheLast)
{
    // Three files: 9000, 7000 and 3000 samples of two cards.
    const uint64_t aqwLen[3] = {9000, 7000, 3000};
    const char* apszName[3] = {"rec.qvxdat", "rec_00001.qvxdat", "rec_00002.qvxdat"};
    std::vector<std::vector<uint8_t>> oFiles;
    uint64_t qwFirst = 0;
    BlockGen* poLast = nullptr;
    std::vector<BlockGen> oGens;
    for (int f = 0; f < 3; ++f) {
        // The files continue one recording: they start at samples 0, 9000 and 16000. Each has its
        // own lengths and stores absolute positions in its blocks.
        GenSpec oSpec{"", 7, false, 4096, {{1, 16, 0, aqwLen[f]}, {0, 16, 8, aqwLen[f]}}, qwFirst};
        oGens.emplace_back(oSpec);
        std::vector<uint8_t> o = oGens.back().oBuild();
        vPut32(o, 3612, 4);  // part of a split recording
        oGens.back().vSetDataSize(o);
        strSave(apszName[f], o);
        oFiles.push_back(o);
        qwFirst += aqwLen[f];
    }
    // Taken after the loop, because the vector may move its elements while it grows and an earlier
    // pointer would then be left dangling.
    poLast = &oGens.back();
    // A fourth part left from another run would be taken as a continuation and change the counts
    // below.
    std::remove(strTmp("rec_00003.qvxdat").c_str());
    const uint64_t qwTotal = qwFirst;

    QVXE_FILE_HANDLE h = hOpen("rec.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    EXPECT_EQ(poBlockFile(h)->dwGetSplitCount(), 3u);
    const ST_QVXE_CHINFO oRec = oRecord(h, 0, 0);
    EXPECT_EQ(qwJoinHL(oRec.LenH, oRec.LenL), qwTotal);
    EXPECT_EQ(qwJoinHL(oRec.OffsetH, oRec.OffsetL), 0u);
    EXPECT_EQ(uint64_t{oInfo(h).DataSize}, oFiles[0].size() + oFiles[1].size() + oFiles[2].size());
    std::vector<int16_t> oWantA(qwTotal);
    std::vector<uint8_t> oWantD(qwTotal);
    for (uint64_t i = 0; i < qwTotal; ++i) {
        oWantA[i] = nAnalog(0, i, 16);
        oWantD[i] = bDigital(3, i);
    }
    EXPECT_EQ(lFirstDifference(oReadAnalog(h, 0, qwTotal), oWantA), -1);
    EXPECT_EQ(lFirstDifference(oReadDigital(h, 3, qwTotal), oWantD), -1);
    // A comment goes to the end of the last file, by that file's own end.
    ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(17000, {0});
    ASSERT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"late"), 0u);
    // A record update reaches every file, each keeping its own length and
    // first sample.
    ST_QVXE_CHINFO oNamed = oRecord(h, 0, 0);
    vSetWideText(oNamed.Name, 32, L"split");
    ASSERT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 0, 0, &oNamed), 0u);
    vClose(h);
    const std::vector<uint8_t> oThird = oFileBytes(strTmp(apszName[2]));
    ASSERT_EQ(oThird.size(), oFiles[2].size() + poLast->S);
    EXPECT_EQ(qwGet64(oThird, 2572), oThird.size());
    EXPECT_EQ(qwGet64(oThird, oFiles[2].size() + 20), 17000u);
    uint64_t qwStart = 0;
    for (int f = 0; f < 3; ++f) {
        const std::vector<uint8_t> o = oFileBytes(strTmp(apszName[f]));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.data() + 4096)), "split");
        EXPECT_EQ(dwGet32(o, 4096 + 2288), aqwLen[f]);
        EXPECT_EQ(dwGet32(o, 4096 + 2408), qwStart);
        qwStart += aqwLen[f];
        // Outside the record (its name, and the flag and MaxADCValue the
        // last file's comment set), nothing moved.
        EXPECT_EQ(lDifferenceOutside(oFiles[f], o,
                                     {{4096, 4096 + 128}, {4096 + 2372, 4096 + 2376}, {4096 + 2428, 4096 + 2432},
                                      {2572, 2580}}),
                  -1);
    }

    // Opened at a later part, the set continues from there.
    h = hOpen("rec_00001.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QVXFile_dwSetFileCommand(m_hEngine, h, QVXE_FILECMD_LOADSPLITFILES), 0u);
    EXPECT_EQ(poBlockFile(h)->dwGetSplitCount(), 2u);
    EXPECT_EQ(qwJoinHL(oRecord(h, 0, 0).LenH, oRecord(h, 0, 0).LenL), aqwLen[1] + aqwLen[2]);
    // The set now begins at sample 9000, so position 0 of this handle is compared with sample 9000
    // of the recording, for 7000 + 3000 samples.
    const std::vector<int16_t> oPart(oWantA.begin() + 9000, oWantA.end());
    EXPECT_EQ(lFirstDifference(oReadAnalog(h, 0, aqwLen[1] + aqwLen[2]), oPart), -1);
    vClose(h);

    // A five-character suffix that is no number stops command 64 only.
    strSave("run_abcde.qvxdat", oFiles[0]);
    h = hOpen("run_abcde.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(poBlockFile(h)->dwOpenNextSplitFile(), QVXE_ERR_INVALID_CUT);
    vClose(h);
}

TEST_F(QvxBlockTest, FileOpenedReadOnlyRefusesUpdatesAndKeepsItsState)
{
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{1, 16, 0, 5000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    const std::string sPath = strTmp("ro.qvxdat");
    // Even a superuser cannot write a file marked immutable.
    std::system(("chattr -i '" + sPath + "' 2>/dev/null").c_str());
    vSave(sPath, oFile);
    // Setting the attribute needs the right privileges and a file system that supports it. Where
    // it fails, the test is skipped, as the write protection could not be shown.
    if (std::system(("chattr +i '" + sPath + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable files here";
    QVXE_FILE_HANDLE h = nullptr;
    // The result is kept and asserted after the attribute has been removed. An ASSERT here would
    // leave the test at once and the file would stay immutable.
    const uint32_t dwOpenErr = dwOpen("ro.qvxdat", &h);
    if (dwOpenErr == 0) {
        EXPECT_EQ(oInfo(h).FileFlags & QVXE_FILEFLAG_READONLY, QVXE_FILEFLAG_READONLY);
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(5, {0});
        EXPECT_EQ(QVXFile_dwWriteChannelComment(m_hEngine, h, &oReq, L"kept out"), QVXE_ERR_WRITE_PROTECTED);
        EXPECT_TRUE(oComments(h, 0).empty());
        ST_QVXE_CHINFO oRec = oRecord(h, 0, 0);
        vSetWideText(oRec.Name, 32, L"renamed");
        EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, 0, 0, &oRec), QVXE_ERR_WRITE_PROTECTED);
        // The refused change must not remain in memory either: the handle still gives the name
        // from the file.
        EXPECT_EQ(wstrGetWideText(oRecord(h, 0, 0).Name, 32), L"A0");
        std::vector<int16_t> oWant(5000);
        for (uint64_t i = 0; i < oWant.size(); ++i)
            oWant[i] = nAnalog(0, i, 16);
        EXPECT_EQ(lFirstDifference(oReadAnalog(h, 0, 5000), oWant), -1);
        vClose(h);
    }
    std::system(("chattr -i '" + sPath + "'").c_str());
    ASSERT_EQ(dwOpenErr, 0u);
    EXPECT_EQ(oFileBytes(sPath), oFile);
}

// ---- damaged and cut files ----

struct BadCase {
    // One kind of damage and the code expected from the open. Small values in the two offsets are
    // not bytes but choices that the test body resolves, as those places depend on the generated
    // layout.
    const char* pszName;
    uint64_t qwCutAt;       // 0: not cut
    uint64_t qwPatchAt;     // 0: nothing patched
    uint32_t dwPatch;
    uint32_t dwOpenError;   // 0: opens, reading must then fail cleanly
};

void PrintTo(const BadCase& ro, std::ostream* poOut)
{
    *poOut << ro.pszName;
}

class QvxBlockBad : public QvxBlockTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(QvxBlockBad, FailsCleanly)
{
    const BadCase& roCase = GetParam();
    BlockGen oGen(GenSpec{"", 7, false, 4096, {{2, 16, 0, 10000}, {0, 16, 8, 10000}}});
    std::vector<uint8_t> oFile = oGen.oBuild();
    oGen.vSetDataSize(oFile);
    // Region boundaries by name: H, P, D and the data.
    uint64_t qwCut = roCase.qwCutAt;
    if (qwCut == 1)
        qwCut = oGen.H + 2560;  // inside the records
    else if (qwCut == 2)
        qwCut = oGen.P;  // preview area missing
    else if (qwCut == 3)
        qwCut = oGen.P + 40000;  // inside the preview area
    else if (qwCut == 4)
        qwCut = oGen.D + oGen.S + 700;  // inside the data
    // Cutting comes before patching, so a patched place must lie in what remains. No case in the
    // table uses both.
    if (qwCut)
        oFile.resize(qwCut);
    if (roCase.qwPatchAt == 1)
        vPut32(oFile, oGen.D + 8, 0x7FFFFFFF);  // first block's data size
    else if (roCase.qwPatchAt)
        vPut32(oFile, roCase.qwPatchAt, roCase.dwPatch);
    strSave("bad.qvxdat", oFile);
    QVXE_FILE_HANDLE h = nullptr;
    const uint32_t dwErr = dwOpen("bad.qvxdat", &h);
    EXPECT_EQ(dwErr, roCase.dwOpenError);
    if (dwErr)
        return;
    ASSERT_NE(h, nullptr);
    // Reading every block ends in a clear code, never in a crash.
    uint32_t dwLast = 0;
    // Reads at 0, 4096 and 8192 and stops at the first error. If all three succeed, dwLast stays 0
    // and the check behind the loop fails, so damage that goes unnoticed does not pass.
    for (uint64_t p = 0; p < 10000 && !dwLast; p += 4096) {
        ST_QVXE_BLOCKREQUEST oReq = qvxdata::oRequest(p, {0, 1});
        oReq.adwDMask[0] = 0xFF;
        ST_QVXE_BLOCKRESULT oRes;
        dwLast = QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes);
        // A block that was read is given back before the next request, as oRes and its block
        // number are overwritten each time round.
        if (!dwLast)
            QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 0);
    }
    EXPECT_TRUE(dwLast == QVXE_ERR_BLOCK_NOT_FOUND || dwLast == QVXE_ERR_END_OF_FILE ||
                dwLast == QVXE_ERR_FILE_GENERAL)
        << std::hex << dwLast;
    vClose(h);
}

// The patch offsets hold for the long header and wide records used in this test. 2560 and 2564 are
// the channel counts, 3616 is the number of cards and 3624 is BlockLen; 4096 plus something is a
// field in the record of analog channel 0. Byte 64 is the analog mask of card 2, while the file
// has cards 0 and 1. An analog count of 3 is within range but disagrees with the two bits in the
// masks.
INSTANTIATE_TEST_SUITE_P(
    Qvx, QvxBlockBad,
    ::testing::Values(BadCase{"cut_in_header", 100, 0, 0, QVXE_ERR_END_OF_FILE},
                      BadCase{"cut_at_header_end", 4096, 0, 0, QVXE_ERR_END_OF_FILE},
                      BadCase{"cut_in_records", 1, 0, 0, QVXE_ERR_END_OF_FILE},
                      BadCase{"cut_at_preview", 2, 0, 0, QVXE_ERR_END_OF_FILE},
                      BadCase{"cut_in_preview", 3, 0, 0, QVXE_ERR_END_OF_FILE},
                      // The records claim samples the data area does not hold.
                      BadCase{"cut_in_data", 4, 0, 0, QVXE_ERR_END_OF_FILE},
                      BadCase{"length_twice_the_stored", 0, 4096 + 2288, 20000, QVXE_ERR_END_OF_FILE},
                      BadCase{"length_beyond_32_bits", 0, 4096 + 2284, 0xFFFFFFFFu, QVXE_ERR_END_OF_FILE},
                      BadCase{"no_cards", 0, 3616, 0, QVXE_ERR_FILE_GENERAL},
                      BadCase{"seventeen_cards", 0, 3616, 17, QVXE_ERR_FILE_GENERAL},
                      BadCase{"analog_count_too_large", 0, 2560, 300, QVXE_ERR_FILE_GENERAL},
                      BadCase{"count_disagrees_with_masks", 0, 2560, 3, QVXE_ERR_FILE_GENERAL},
                      BadCase{"mask_of_a_card_not_in_the_file", 0, 64, 1, QVXE_ERR_FILE_GENERAL},
                      BadCase{"digital_count_huge", 0, 2564, 0xFFFFFFF0u, QVXE_ERR_FILE_GENERAL},
                      BadCase{"resolution_zero", 0, 4096 + 2368, 0, QVXE_ERR_SEGMENT_SIZE},
                      BadCase{"blocklen_beyond_32_bit_segments", 0, 3624, 0x80000000u, QVXE_ERR_SEGMENT_SIZE},
                      BadCase{"block_larger_than_a_segment", 0, 1, 0, 0}),
    [](const ::testing::TestParamInfo<BadCase>& ro) { return std::string(ro.param.pszName); });

// ---- the choice between the forms ----

TEST_F(QvxBlockTest, TypeOneOpenPicksTheForm)
{
    // Empty and missing files.
    vSave(strTmp("empty.qvxdat"), {});
    QVXE_FILE_HANDLE h = nullptr;
    EXPECT_EQ(dwOpen("empty.qvxdat", &h), QVXE_ERR_END_OF_FILE);
    std::remove(strTmp("missing.qvxdat").c_str());
    EXPECT_EQ(dwOpen("missing.qvxdat", &h), QVXE_ERR_FILE_NOT_FOUND);

    const std::wstring wsStream = wsTmp("stream.qvxdat");
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof(oParam));
    // The parameter keeps the pointer and not the text, so wsStream has to live until the last
    // call that uses oParam.
    oParam.pwszPath = wsStream.c_str();
    // Create modes always make the stream writer.
    QVXEFileVirt* poFile = nullptr;
    ASSERT_EQ(QVXEFileQVX::dwCreateNative(m_poData, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &poFile), 0u);
    EXPECT_NE(dynamic_cast<QVXEFileQVXStream*>(poFile), nullptr);
    // The object belongs to the caller. It is deleted before the same path is written again below.
    delete poFile;

    // A file whose word at 3592 is 1000002 goes to the stream reader, a
    // block file to the block reader.
    std::vector<uint8_t> oStream(8192, 0);
    vPut32(oStream, 3592, 1000002);
    vSave(strTmp("stream.qvxdat"), oStream);
    // Set back to null because the open may fail. The cast and the delete below then work on a
    // null pointer, which both allow.
    poFile = nullptr;
    const uint32_t dwStream = QVXEFileQVX::dwCreateNative(m_poData, &oParam, QVXE_OPENMODE_READ, &poFile);
    // Apart from that one word the file is all zeros, so the stream reader may refuse it. Both
    // results are accepted; what counts is that no block reader was made.
    if (dwStream == 0)
        EXPECT_NE(dynamic_cast<QVXEFileQVXStream*>(poFile), nullptr);
    else
        EXPECT_EQ(dwStream, QVXE_ERR_UNKNOWN_FILE_TYPE);
    EXPECT_EQ(dynamic_cast<QVXEFileQVX*>(poFile), nullptr);
    delete poFile;

    BlockGen oGen(GenSpec{"", 7, false, 4096, {{1, 16, 0, 100}}});
    std::vector<uint8_t> oBlock = oGen.oBuild();
    oGen.vSetDataSize(oBlock);
    // The generator leaves the word at 3592 at zero, so this file differs from the stream mark and
    // must reach the block reader.
    vSave(strTmp("block.qvxdat"), oBlock);
    h = hOpen("block.qvxdat");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(poBlockFile(h), nullptr);
    vClose(h);
}

}  // namespace
