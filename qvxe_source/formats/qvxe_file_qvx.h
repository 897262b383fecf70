// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQVX: the native data file in its block form (file type 1,
// ".qvxdat"; layout in qvxe_qvx_layout.h). The engine reads such files and
// updates them in place -- comments, the stored preview, channel records
// and the header -- but never adds sample data to them: every new native
// file is written in the stream form (QVXEFileQVXStream).
//
// dwCreateNative is the format registry's entry for file type 1: create
// modes always make the stream writer; an open for reading looks at the
// word at byte 3592 of the file and makes the stream reader or this class.
//
// Reading: the header gives the masks, counts and BlockLen; the channel
// records of each card follow; the segment size S follows from both (it is
// stored nowhere). Data blocks are found by walking block headers from the
// place round robin over the cards would give; slow-data and timestamp
// blocks are found by a forward scan that remembers every header it meets.
// Everything read from the file is checked before use: a count, size or
// position that does not fit gives 0x3000D (or the OS layer's 0x3000E for a
// file that ends early), never a crash or a huge allocation.
//
// A recording split over several files is a set of complete block files
// ("_%05u" before the extension); file command 64 loads the following ones.
// Comments live in the last file of a set, and are written there at that
// file's own end.
//
// Version-0 files (3072-byte header) are read; updates of them are refused
// with 0x30017: their header and records are laid out differently from
// what the updates write, and rewriting them would destroy the first
// channel records. A file opened read-only refuses updates with 0x30003
// before anything changes.
//
// Threads: as QVXEFileOnDisk. Every seek and transfer, with the bookkeeping
// that goes with it, runs under the file mutex; the raw block read waits for
// data before it takes it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qvxe_file_ondisk.h"
#include "qvxe_qvx_layout.h"

class QVXEFormatHost;

class QVXEFileQVX : public QVXEFileOnDisk {
public:
    static constexpr uint32_t kHeaderSize = 4096;
    static constexpr uint32_t kHeaderSize0 = 3072;
    static constexpr uint32_t kRecordSize = 2560;
    static constexpr uint32_t kRecordSize4 = 512;
    static constexpr uint32_t kBlockHeader = 512;
    static constexpr uint32_t kCommentData = 1024;
    // Largest BlockLen a file may give.
    static constexpr uint32_t kMaxBlockLen = 1u << 22;
    // Type word of a deleted comment.
    static constexpr uint32_t kDeletedCommentType = 0x50810104;
    static constexpr uint32_t kCommentDeletedBit = 0x800000;

    // Registry entry of file type 1 (see the top of this file). An empty
    // file gives 0x3000E, a missing one 0x30001.
    static uint32_t dwCreateNative(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                                   QVXEFileVirt** ppoFile);

    // poParam gives the path and the format parameter word (offset 12).
    QVXEFileQVX(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    ~QVXEFileQVX() override;

    // ---- reading (qvxe_file_qvx.cpp) ----

    // 11: opens the file for reading and writing (read-only when write
    // access is refused) with direct I/O, reads the header and every
    // card's channel records and computes the segment layout.
    uint32_t dwOpen() override;
    // 12: the base's close, then every open file of the set is flushed
    // (unless read-only) and closed.
    uint32_t dwClose(bool bAbort) override;
    // 2, 3: the read-mode preparation from the header and records; nothing
    // once prepared.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    // 9: with several files loaded, lengths over the whole set and the
    // first file's offset.
    uint32_t dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo) override;
    // 14: the stored preview when FileFlags bit 0 says it is valid (and the
    // file is not part of a split recording), else the computed one.
    uint32_t dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                               ST_QVXE_BLOCKRESULT* poResult) override;
    void vSetFileOptions(uint32_t dwOptions) override { m_dwFormatParam = dwOptions; }
    uint32_t dwGetFileOptions() override { return m_dwFormatParam; }
    // 32: the card's timestamp block holding stamp dwStamp.
    uint32_t dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                          bool* pbDeleteAfterUse) override;
    // 35: the dwIndex-th comment (deleted ones skipped) of the one channel
    // the request names; 0x3000E when there are fewer.
    uint32_t dwReadComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwIndex,
                           QVXEBlockRawBase** ppoBlock) override;
    // The file's comments of a channel, in the order of its comment area.
    uint32_t dwLocateComment(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwPosition, bool* pbShared) override;
    // 41, 42: the data (slow-data) block of the card holding the request's
    // start; 0x3000C when the file has none there.
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool bNonBlocking, bool* pbDeleteAfterUse) override;
    uint32_t dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                       QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                       bool* pbDeleteAfterUse) override;
    // 43: appends the next file of a split recording. 0x30006 when the
    // opened name ends in "_" and five characters that are not a number.
    uint32_t dwOpenNextSplitFile() override;

    // ---- updates (qvxe_file_qvx_update.cpp) ----

    // 10: adds a channel (only while the file holds no data: 0x30010
    // otherwise) or updates an existing one in every file of the set.
    uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo) override;
    // 19 (preview worker): stores the card's data preview, then marks it done.
    uint32_t dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin, int16_t** ppnMax) override;
    // 29: header of the first file.
    uint32_t dwRewriteFileHeader() override;
    // 34: a new comment, or the replacement of the one at the same channel
    // and position. 0x30017 when a comment does not fit a segment.
    uint32_t dwWriteComment(QVXEBlockRawBase* poBlock) override;
    // 36: marks the comment of the request's channel at its start deleted;
    // 0x3000C when there is none.
    uint32_t dwDeleteComment(const ST_QVXE_BLOCKREQUEST* poRequest) override;
    // 37: a whole preview record into the preview area.
    uint32_t dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                const ST_QVXE_BLOCKRESULT* poPreview) override;

    // ---- state, for tests and the data manager ----
    uint64_t qwGetSegmentSize() const { return m_oSplits[0].oLayout.qwSegmentSize; }
    uint32_t dwGetHeaderSize() const { return m_dwHeaderSize; }
    uint32_t dwGetRecordSize() const { return m_dwRecordSize; }
    uint32_t dwGetSplitCount() const { return static_cast<uint32_t>(m_oSplits.size()); }

private:
    // Page-aligned, zeroed memory for direct transfers, freed with the object
    // (pb() is null when none could be had).
    class Buffer {
    public:
        explicit Buffer(uint64_t qwLen);
        ~Buffer();
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        uint8_t* pb() const { return m_pb; }

    private:
        uint64_t m_qwLen;
        uint8_t* m_pb;
    };

    struct SplitEntry {
        uint64_t qwHandle = 0;  // 0 while closed
        std::wstring wsName;
        uint64_t qwDataSize = 0;  // the file's own DataSize
        // The file's segment layout: it follows from the file's own channel
        // lengths, so a short last file of a set has smaller segments.
        QVXESegmentLayout oLayout;
        std::array<uint64_t, kMaxCards> aqwFirstData{};
        std::array<uint64_t, kMaxCards> aqwFirstStamp{};
        std::array<uint64_t, kMaxCards> aqwFirstABA{};
        // Per card: first value (slow-data sample, stamp number) of every
        // block header met while scanning, to its file offset.
        std::array<std::map<uint64_t, uint64_t>, kMaxCards> aoABAIndex;
        std::array<std::map<uint64_t, uint64_t>, kMaxCards> aoTsIndex;
    };
    // A block header read from the file.
    struct BlockHead {
        uint32_t dwType = 0;
        uint32_t dwDataSize = 0;
        uint32_t dwCard = 0;
        uint64_t qwPosition = 0;
    };
    // What the header read found.
    struct HeaderInfo {
        ST_QVXE_FILEINFO oInfo;
        uint32_t dwNumCards = 0;
        uint32_t dwReserved = 0;
        uint32_t adwAMask[kMaxCards][8];
        uint32_t adwDMask[kMaxCards][32];
        uint32_t dwHeaderSize = 0;
        uint32_t dwRecordSize = 0;
    };

    bool bUpdatesRefused() const { return m_dwHeaderSize != kHeaderSize; }
    uint64_t qwDataStart() const { return m_qwChannelAreaEnd + m_qwPreviewSize; }
    uint64_t qwHandle() const { return m_oSplits[m_dwCurrent].qwHandle; }
    uint32_t dwLast() const { return static_cast<uint32_t>(m_oSplits.size() - 1); }

    // ---- file access (caller holds the file mutex) ----
    uint32_t dwSelectSplit(uint32_t dwSplit);
    // Exactly qwLen bytes at qwPos; a file that ends first gives 0x3000E.
    uint32_t dwReadAt(uint64_t qwHandle, uint64_t qwPos, void* pvBuf, uint64_t qwLen);
    uint32_t dwWriteAt(uint64_t qwPos, const void* pvBuf, uint64_t qwLen);
    uint32_t dwReadHead(uint64_t qwPos, BlockHead& roHead);
    // Next header position behind a block of the segment grid.
    uint64_t qwBehind(uint64_t qwPos, const BlockHead& roHead) const;
    uint64_t qwNextSegment(uint64_t qwPos, uint64_t qwBase) const;

    // ---- header and records ----
    static uint32_t dwParseHeader(const uint8_t* pbHeader, uint64_t qwFileSize, HeaderInfo& roOut);
    void vRecordFromDisk(const uint8_t* pbRecord, ST_QVXE_CHINFO& roRec) const;
    void vRecordToDisk(const ST_QVXE_CHINFO& roRec, uint8_t* pbRecord) const;
    uint32_t dwReadRecord(uint64_t qwHandle, uint64_t qwPos, ST_QVXE_CHINFO& roRec);
    // The layout for the cards' lengths (null: those of the records).
    uint32_t dwComputeLayout(const uint64_t* pqwLengths, QVXESegmentLayout& roOut) const;
    const QVXESegmentLayout& roLayout() const { return m_oSplits[m_dwCurrent].oLayout; }
    uint32_t dwSplitOf(uint32_t dwCard, uint64_t qwValue, uint32_t dwKind) const;
    uint32_t dwCardOfChannel(uint32_t dwIdx, uint32_t dwKind) const;

    // ---- block search ----
    uint32_t dwLocateBlock(uint32_t dwCard, uint64_t qwBlock, uint64_t qwWanted, uint64_t* pqwOffset,
                           BlockHead& roHead, uint32_t* pdwBytesPerSample);
    uint32_t dwScanBlock(uint32_t dwCard, uint64_t qwWanted, bool bStamps, uint64_t* pqwOffset,
                         BlockHead& roHead, uint64_t* pqwFirst);
    uint32_t dwReadIntoRaw(QVXECache* poCache, uint64_t qwOffset, const BlockHead& roHead,
                           uint32_t dwBytesPerSample, uint64_t qwSamples, uint64_t qwFirst,
                           uint32_t dwBlockLen, QVXEBlockRawBase** ppoBlock, bool* pbPrivate);
    uint32_t dwFindCommentArea();
    // Under the file mutex and the file lock, on the last file: another
    // handle (of this or another program) may have added comment segments
    // since this one knew the file's end. The header on disk then holds
    // the larger end, and the next new segment starts behind it rather
    // than over the other's.
    uint32_t dwCatchUpLocked();
    // Under the file mutex: the header (and its offset) of comment dwIndex
    // of the channel key in the last file, deleted ones skipped; the scan's
    // first failing read ends it with its code.
    uint32_t dwScanComments(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwOffset, BlockHead& roHead);

    // ---- updates (qvxe_file_qvx_update.cpp) ----
    // 0, or why the file takes no updates: 0x30003 opened read-only,
    // 0x30017 the version-0 layout.
    uint32_t dwCheckUpdatable() const;
    uint32_t dwWriteCommentLocked(QVXEBlockRawBase* poBlock);
    void vFillHeader(uint8_t* pbHeader, uint64_t qwDataSize) const;
    uint32_t dwWriteHeaderLocked(uint32_t dwSplit);
    uint32_t dwWriteRecordLocked(uint32_t dwKind, uint32_t dwIdx, const ST_QVXE_CHINFO& roRec);
    uint32_t dwWriteCommentBlock(const uint8_t* pbBlock);
    // The 512-byte header of a comment block at pb.
    void vCommentHeader(uint8_t* pb, uint32_t dwType, uint32_t dwKey, uint64_t qwPos) const;
    uint32_t dwFindComment(uint32_t dwKey, uint64_t qwPos, uint64_t* pqwOffset);
    uint32_t dwReplaceComment(uint64_t qwOffset, const uint8_t* pbBlock);
    uint32_t dwStorePreviewArrays(uint64_t qwOffset, uint32_t dwChannels, void* const* ppvMin,
                                  void* const* ppvMax);

    std::wstring m_wsFileName;
    uint32_t m_dwFormatParam = 0;
    bool m_bSimulated = false;  // "SimulatedHDWrite"

    std::vector<SplitEntry> m_oSplits;
    uint32_t m_dwCurrent = 0;

    // Block headers are read into it, under the file mutex.
    Buffer m_oHeadBuf{kBlockHeader};

    uint32_t m_dwHeaderSize = kHeaderSize;
    uint32_t m_dwRecordSize = kRecordSize;
    uint32_t m_dwHeaderReserved = 0;  // word 3620, kept on rewrites
    uint64_t m_qwChannelAreaEnd = 0;
    uint64_t m_qwPreviewSize = 0;
    uint32_t m_dwCardsRead = 0;

    uint64_t m_qwCommentStart = 0;
    uint64_t m_qwCommentUsed = 0;
    uint64_t m_qwCommentPos = 0;

    // Channel masks of the cards as the header has them.
    uint32_t m_aadwAMask[kMaxCards][8] = {};
    uint32_t m_aadwDMask[kMaxCards][32] = {};
};
