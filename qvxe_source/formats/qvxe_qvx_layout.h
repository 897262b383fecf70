// SPDX-License-Identifier: GPL-3.0-or-later
// On-disk records of the native data file (".qvxdat", file type 1) in its
// two forms, byte for byte, with the rules every reader and writer shares:
// which form a file has, and the segment layout of the block form.
//
// Block form: a 4096-byte file header (3072 bytes in the version-0 layout),
// one channel record per channel (2560 bytes from FileVersion 5 on, 512
// before), a preview area of 32768 bytes per analog channel and a data area
// of fixed-size segments that interleave the raw blocks of the cards. This
// engine reads and updates such files but never creates them.
//
// Stream form: a 4608-byte file header, one 2560-byte channel header per
// channel, the same preview area, the raw blocks in the order written (each
// behind its 512-byte raw block header) and, behind the last block, the
// block tables and comment tables that index them. Every new native file is
// written in this form.
//
// Every number is little-endian; 64-bit fields may sit at offsets that are
// not multiples of 8, so the records are packed. Texts are stored in the
// process's multibyte encoding, cut at the field size without a terminator
// when they fill it, otherwise zero-padded. Every region starts at a
// multiple of 512 and has a length that is a multiple of 512 (direct I/O).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qvxe_errortext.h"

inline constexpr uint32_t QVXE_QVX_MAX_CARDS = 16;
inline constexpr uint32_t QVXE_QVX_PREVIEW_BYTES = 32768;       // per analog channel
inline constexpr uint32_t QVXE_QVX_PREVIEW_ARRAY_BYTES = 16384; // minima, then maxima
inline constexpr uint32_t QVXE_QVX_DEFAULT_BLOCKLEN = 32768;    // BlockLen 0 reads as this

// ---- the choice between the forms ----

// Bytes of the file start needed to tell the forms apart, and where.
inline constexpr uint32_t QVXE_QVX_SNIFF_BYTES = 4096;
inline constexpr uint32_t QVXE_QVX_SNIFF_OFFSET = 3592;
// FileVersion of stream files; any value above QVXE_QVX_STREAM_MARK marks one.
inline constexpr uint32_t QVXE_QVXS_FILEVERSION = 1000002;
inline constexpr uint32_t QVXE_QVXS_STREAM_MARK = 999999;

// True when the first QVXE_QVX_SNIFF_BYTES bytes of a native file are those
// of a stream file. In a block file the word lies inside the zero Reserved
// bytes of the file record.
inline bool bIsStreamFileStart(const uint8_t* pbStart)
{
    uint32_t dwWord;
    std::memcpy(&dwWord, pbStart + QVXE_QVX_SNIFF_OFFSET, sizeof(dwWord));
    return dwWord > QVXE_QVXS_STREAM_MARK;
}

#pragma pack(push, 1)

// ---- block form ----

inline constexpr uint32_t QVXE_QVX_CURRENT_VERSION = 7;
inline constexpr uint32_t QVXE_QVX_WIDE_RECORD_VERSION = 5;  // 2560-byte records from here on

// Counts, dates and block length of a block file header. Both header
// layouts hold these fields in this order, right behind the digital masks.
struct ST_QVXE_BLOCKFILECOUNTS {
    uint32_t NumAChannels;      //    0
    uint32_t NumDChannels;      //    4
    uint32_t FileVersion;       //    8; 0 marks the version-0 layout below
    uint64_t DataSize;          //   12: end of the used part of the file
    uint8_t Reserved[1024];     //   20
    uint32_t StoreDate;         // 1044
    uint32_t StoreTime;         // 1048
    uint32_t FileFlags;         // 1052
    uint32_t NumCards;          // 1056: 1 to 16
    uint32_t dwReserved;        // 1060: kept as read on rewrites
    uint32_t BlockLen;          // 1064: 0 reads as 32768
    uint8_t abZero[468];        // 1068
};
static_assert(sizeof(ST_QVXE_BLOCKFILECOUNTS) == 1536, "block file counts");

// File header: the cards' channel masks, then the counts. Card k's analog
// mask bit i marks file-wide analog channel 32 * w + i of word w as the
// card's; the cards' channels take consecutive file-wide indices in card
// order. The two layouts differ only in the digital mask words per card.
template <uint32_t DigitalWords>
struct ST_QVXE_BLOCKFILEHEADERT {
    uint32_t adwAMask[16][8];             //    0
    uint32_t adwDMask[16][DigitalWords];  //  512
    ST_QVXE_BLOCKFILECOUNTS Counts;       //  512 + 64 x DigitalWords
};

// FileVersion 1 and above.
using ST_QVXE_BLOCKFILEHEADER = ST_QVXE_BLOCKFILEHEADERT<32>;
static_assert(sizeof(ST_QVXE_BLOCKFILEHEADER) == 4096, "block file header");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER, Counts.NumAChannels) == 2560, "block file counts");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER, Counts.FileVersion) == 2568, "block file version");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER, Counts.Reserved) == 2580, "block file reserved bytes");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER, Counts.StoreDate) == 3604, "block file StoreDate");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER, Counts.BlockLen) == 3624, "block file BlockLen");

// Version-0 file header; digital words 16 to 31 of each card count as
// zero. Its FileVersion selects the record size and conversions.
using ST_QVXE_BLOCKFILEHEADER0 = ST_QVXE_BLOCKFILEHEADERT<16>;
static_assert(sizeof(ST_QVXE_BLOCKFILEHEADER0) == 3072, "version-0 block file header");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER0, Counts.NumAChannels) == 1536, "version-0 counts");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER0, Counts.FileVersion) == 1544, "version-0 file version");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER0, Counts.StoreDate) == 2580, "version-0 StoreDate");
static_assert(offsetof(ST_QVXE_BLOCKFILEHEADER0, Counts.BlockLen) == 2600, "version-0 BlockLen");

// Numeric part of a channel record: the same fields in the same order in
// both record sizes, 2280 bytes into the long record and 148 into the short.
struct ST_QVXE_BLOCKCHANNELNUMBERS {
    uint32_t CardIdx;              //   0
    uint32_t LenH, LenL;           //   4
    uint32_t PostH, PostL;         //  12
    uint32_t SamplerateL;          //  20
    double XStart;                 //  24
    double XEnd;                   //  32
    double MinRange;               //  40
    double MaxRange;               //  48
    int32_t OrigMinRange;          //  56
    int32_t OrigMaxRange;          //  60
    uint32_t TrigPosH, TrigPosL;   //  64
    uint32_t TrigDelayH, TrigDelayL;  //  72
    double XOffset;                //  80
    uint32_t Resolution;           //  88
    uint32_t Flags;                //  92
    uint32_t SegmentH, SegmentL;   //  96
    double FFTRefLevel;            // 104
    uint32_t FFTPeakIdx;           // 112
    double FFTFactor;              // 116
    uint32_t OffsetH, OffsetL;     // 124
    uint32_t ABADivider;           // 132
    uint32_t Pretrigger;           // 136
    uint32_t SlowABALenH, SlowABALenL;  // 140
    uint32_t MaxADCValue;          // 148
    int32_t UserOffset;            // 152
    uint32_t TSRefClock;           // 156
    uint32_t OversamplingFactor;   // 160
    uint32_t TSSamplerateL;        // 164
    uint32_t SamplerateH;          // 168
    uint32_t TSSamplerateH;        // 172
    uint64_t ID;                   // 176
};
static_assert(sizeof(ST_QVXE_BLOCKCHANNELNUMBERS) == 184, "block channel numbers");

// Channel record of FileVersion 5 and above.
struct ST_QVXE_BLOCKFILECHANNEL {
    char Name[128];                //    0
    char SourceName[64];           //  128
    char XUnit[20];                //  192
    char YUnit[20];                //  212
    char Description[2048];        //  232
    ST_QVXE_BLOCKCHANNELNUMBERS Numbers;  // 2280
    uint8_t abZero[96];            // 2464
};
static_assert(sizeof(ST_QVXE_BLOCKFILECHANNEL) == 2560, "block file channel record");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL, Numbers.CardIdx) == 2280, "block channel CardIdx");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL, Numbers.XStart) == 2304, "block channel XStart");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL, Numbers.OffsetH) == 2404, "block channel OffsetH");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL, Numbers.ID) == 2456, "block channel ID");

// Channel record of FileVersion 0 to 4 (no description).
struct ST_QVXE_BLOCKFILECHANNEL4 {
    char Name[64];                 //   0
    char SourceName[64];           //  64
    char XUnit[10];                // 128
    char YUnit[10];                // 138
    ST_QVXE_BLOCKCHANNELNUMBERS Numbers;  // 148
    uint8_t abZero[180];           // 332
};
static_assert(sizeof(ST_QVXE_BLOCKFILECHANNEL4) == 512, "short block file channel record");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL4, Numbers.CardIdx) == 148, "short channel CardIdx");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL4, Numbers.XStart) == 172, "short channel XStart");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL4, Numbers.OffsetH) == 272, "short channel OffsetH");
static_assert(offsetof(ST_QVXE_BLOCKFILECHANNEL4, Numbers.ID) == 324, "short channel ID");

// ---- stream form ----

inline constexpr uint32_t QVXE_QVXS_HEADER_SIZE = 4608;
inline constexpr uint32_t QVXE_QVXS_CHANNEL_SIZE = 2560;
inline constexpr uint32_t QVXE_QVXS_MAX_COMMENT_TABLES = 49;

// One entry of the header's comment table list (ascending keys).
struct ST_QVXE_STREAMCOMMENTENTRY {
    uint32_t dwKey;     // channel key: analog index, or NumAChannels + digital index
    uint64_t qwOffset;  // file offset of the key's comment table
};
static_assert(sizeof(ST_QVXE_STREAMCOMMENTENTRY) == 12, "stream comment table entry");

// File header. The table positions of card slots at or beyond the card
// count are zero.
struct ST_QVXE_STREAMHEADER {
    uint32_t adwAMask[16][8];        //    0
    uint32_t adwDMask[16][32];       //  512
    uint8_t Reserved[1024];          // 2560: the file record's Reserved bytes
    uint32_t NumAChannels;           // 3584
    uint32_t NumDChannels;           // 3588
    uint32_t FileVersion;            // 3592: QVXE_QVXS_FILEVERSION
    uint64_t DataSize;               // 3596: end of the last table once finished
    uint32_t StoreDate;              // 3604
    uint32_t StoreTime;              // 3608
    uint32_t FileFlags;              // 3612
    uint32_t NumCards;               // 3616
    uint32_t dwReserved;             // 3620: zero
    uint32_t BlockLen;               // 3624
    uint64_t aqwDataTable[16];       // 3628: file offsets of the cards' data block tables
    uint64_t aqwTimestampTable[16];  // 3756
    uint64_t aqwABATable[16];        // 3884
    uint32_t dwNumCommentTables;     // 4012: at most 49
    ST_QVXE_STREAMCOMMENTENTRY aoCommentTables[QVXE_QVXS_MAX_COMMENT_TABLES];  // 4016
    uint8_t abZero[4];               // 4604
};
static_assert(sizeof(ST_QVXE_STREAMHEADER) == QVXE_QVXS_HEADER_SIZE, "stream file header");
static_assert(offsetof(ST_QVXE_STREAMHEADER, Reserved) == 2560, "stream reserved bytes");
static_assert(offsetof(ST_QVXE_STREAMHEADER, FileVersion) == QVXE_QVX_SNIFF_OFFSET,
              "stream file version sits where the forms are told apart");
static_assert(offsetof(ST_QVXE_STREAMHEADER, DataSize) == 3596, "stream DataSize");
static_assert(offsetof(ST_QVXE_STREAMHEADER, aqwDataTable) == 3628, "stream data tables");
static_assert(offsetof(ST_QVXE_STREAMHEADER, aqwTimestampTable) == 3756, "stream timestamp tables");
static_assert(offsetof(ST_QVXE_STREAMHEADER, aqwABATable) == 3884, "stream ABA tables");
static_assert(offsetof(ST_QVXE_STREAMHEADER, dwNumCommentTables) == 4012, "stream comment count");
static_assert(offsetof(ST_QVXE_STREAMHEADER, aoCommentTables) == 4016, "stream comment list");

// Channel header: ST_QVXE_CHINFO without its alignment gaps and reserved
// words, texts in multibyte form.
struct ST_QVXE_STREAMCHANNEL {
    char Name[128];                //    0
    char SourceName[64];           //  128
    char XUnit[20];                //  192
    char YUnit[20];                //  212
    char Description[2048];        //  232
    uint32_t CardIdx;              // 2280
    uint32_t LenH, LenL;           // 2284: samples of the card in this file
    uint32_t PostH, PostL;         // 2292
    uint64_t Samplerate;           // 2300
    double XStart;                 // 2308
    double XEnd;                   // 2316
    double MinRange;               // 2324
    double MaxRange;               // 2332
    int32_t OrigMinRange;          // 2340
    int32_t OrigMaxRange;          // 2344
    uint32_t TrigPosH, TrigPosL;   // 2348
    uint32_t TrigDelayH, TrigDelayL;  // 2356
    double XOffset;                // 2364
    uint32_t Resolution;           // 2372
    uint32_t Flags;                // 2376
    uint32_t SegmentH, SegmentL;   // 2380
    double FFTRefLevel;            // 2388
    uint32_t FFTPeakIdx;           // 2396
    double FFTFactor;              // 2400
    uint32_t OffsetH, OffsetL;     // 2408: card's sample number at which this file begins
    uint32_t ABADivider;           // 2416
    uint32_t Pretrigger;           // 2420
    uint32_t SlowABALenH, SlowABALenL;  // 2424
    uint32_t MaxADCValue;          // 2432
    int32_t UserOffset;            // 2436
    uint32_t TSRefClock;           // 2440
    uint32_t OversamplingFactor;   // 2444
    uint64_t TSSamplerate;         // 2448
    uint64_t ID;                   // 2456
    uint32_t GateLengthAlignment;  // 2464
    uint8_t abZero[92];            // 2468
};
static_assert(sizeof(ST_QVXE_STREAMCHANNEL) == QVXE_QVXS_CHANNEL_SIZE, "stream channel header");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, CardIdx) == 2280, "stream channel CardIdx");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, Samplerate) == 2300, "stream channel Samplerate");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, XOffset) == 2364, "stream channel XOffset");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, OffsetH) == 2408, "stream channel OffsetH");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, TSSamplerate) == 2448, "stream channel TSSamplerate");
static_assert(offsetof(ST_QVXE_STREAMCHANNEL, GateLengthAlignment) == 2464, "stream channel gate");

// Record of a block table: a record with file offset 0 ends the table. The
// first record of a comment table holds (channel key, comment count).
struct ST_QVXE_STREAMTABLERECORD {
    uint64_t qwPosition;  // first sample (timestamp number, comment sample) of the block
    uint64_t qwOffset;    // file offset of the block's 512-byte header
};
static_assert(sizeof(ST_QVXE_STREAMTABLERECORD) == 16, "stream table record");

#pragma pack(pop)

// Offset of the preview area and of the data area of a stream file.
constexpr uint64_t qwStreamPreviewStart(uint32_t dwNumA, uint32_t dwNumD)
{
    return QVXE_QVXS_HEADER_SIZE + uint64_t(QVXE_QVXS_CHANNEL_SIZE) * (uint64_t(dwNumA) + dwNumD);
}
constexpr uint64_t qwStreamDataStart(uint32_t dwNumA, uint32_t dwNumD)
{
    return qwStreamPreviewStart(dwNumA, dwNumD) + uint64_t(QVXE_QVX_PREVIEW_BYTES) * dwNumA;
}

// ---- segment layout of the block form ----

// What the segment rule needs to know of one card.
struct QVXESegmentCard {
    uint64_t qwLength = 0;       // LenH/LenL of the card's first channel record
    uint32_t dwNumA = 0;         // analog channels of the card
    uint32_t dwResolution = 0;   // Resolution of its first analog channel
    uint32_t dwNumD = 0;         // digital channels of the card
};

struct QVXESegmentLayout {
    uint64_t qwSegmentSize = 0;                     // S, a multiple of 512
    uint64_t aqwBlockBytes[QVXE_QVX_MAX_CARDS] = {};    // B_k: 512 + data bytes of one block
    uint32_t adwBlocksPerSegment[QVXE_QVX_MAX_CARDS] = {};  // N_k, 1 to 255
    uint64_t aqwPadding[QVXE_QVX_MAX_CARDS] = {};       // zeros behind the card's N_k blocks
};

// The segment size S is stored nowhere: it follows from BlockLen and the
// cards' channel records. 0, or 0x30007 for a card count outside 1 to 16,
// more than 64 digital channels on a card without analog channels, or a
// segment that does not fit the 32-bit sizes of raw blocks.
//
// More than 255 blocks of a small card would fit into the segment of a large
// one; the count is an 8-bit value, so N_k stops at 255 and the rest of the
// segment is that card's padding.
inline uint32_t dwCalcSegmentLayout(uint32_t dwBlockLen, const QVXESegmentCard* poCards,
                                    uint32_t dwNumCards, QVXESegmentLayout& roOut)
{
    roOut = QVXESegmentLayout();
    if (!poCards || dwNumCards == 0 || dwNumCards > QVXE_QVX_MAX_CARDS)
        return QVXE_ERR_SEGMENT_SIZE;
    const uint64_t qwBlockLen = dwBlockLen ? dwBlockLen : QVXE_QVX_DEFAULT_BLOCKLEN;
    uint64_t qwLargest = 0;
    for (uint32_t k = 0; k < dwNumCards; ++k) {
        const QVXESegmentCard& roCard = poCards[k];
        const uint64_t L =
            roCard.qwLength != 0 && roCard.qwLength < qwBlockLen ? roCard.qwLength : qwBlockLen;
        uint64_t b;
        if (roCard.dwNumA > 0) {
            b = uint64_t(roCard.dwNumA) * ((uint64_t(roCard.dwResolution) + 7) / 8) * L;
        } else {
            const uint32_t n = roCard.dwNumD;
            if (n >= 1 && n <= 8)
                b = L / (8 / n);
            else if (n == 0 || n <= 16)
                b = 2 * L;
            else if (n <= 32)
                b = 4 * L;
            else if (n <= 64)
                b = 8 * L;
            else
                return QVXE_ERR_SEGMENT_SIZE;
        }
        roOut.aqwBlockBytes[k] = 512 + b;
        if (roOut.aqwBlockBytes[k] > qwLargest)
            qwLargest = roOut.aqwBlockBytes[k];
    }
    const uint64_t S = (qwLargest + 511) / 512 * 512;
    if (S > 0xFFFFFFFFull)
        return QVXE_ERR_SEGMENT_SIZE;
    roOut.qwSegmentSize = S;
    for (uint32_t k = 0; k < dwNumCards; ++k) {
        uint64_t N = S / roOut.aqwBlockBytes[k];
        if (N > 255)
            N = 255;
        const uint64_t qwPad = S - N * roOut.aqwBlockBytes[k];
        roOut.adwBlocksPerSegment[k] = static_cast<uint32_t>(N);
        roOut.aqwPadding[k] = qwPad < 512 ? 0 : qwPad;
    }
    return 0;
}
