// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQVXStream: the native stream file (file type 1, ".qvxdat"; layout
// in qvxe_qvx_layout.h), in which the engine writes every native file it
// creates: acquisition targets, calculation results, conversions and cuts.
//
// Writing runs at disk speed: every file of a set is opened for direct I/O,
// every transfer is a whole number of 512-byte sectors from page-aligned
// memory, and raw blocks go to the disk as they arrive, behind their
// 512-byte header, exactly as the cards delivered them. Their bytes pass
// through staging buffers so that the transfers start on blocks of the file
// system, in memory as in the file (the format's 512-byte granularity
// would make the file system serialise the writes), with up to 8
// asynchronous writes really in flight at once through the kernel's own
// queue (fewer when the raw data cache could not hold that many blocks).
// Space is reserved ahead of the writes in growing steps, so that they
// neither grow the file one by one (which also serialises them) nor
// allocate; every file is cut back to the bytes written before it is
// closed, also after a failure or an abort. The index of the
// blocks (block tables, comment tables) is written behind the last block
// when the file is finished, and again behind every block that a write
// outside an acquisition appends. A recording is split into further files
// "_%05u" when "SplitSize_MB" or "SplitSize_Samples" say so; every file of
// the set is complete in itself. With "SimulatedHDWrite" blocks, headers
// and channel headers are counted as written but not written. A set opened
// for reading is read through the page cache (kernel read-ahead, cached
// files from memory); the same sector-sized transfers serve both.
//
// A write that fails (also asynchronously) is sticky: no further block goes
// into the file, and finishing it writes the tables for what was stored
// before the failure, so the file stays readable with correct lengths; the
// failure is what the finish (and the write that met it) returns. When the
// tables themselves find no room (disk full, file size limit), the newest
// blocks are given up until they fit.
//
// Reading: an existing stream file is opened with mode 1 (read and write
// access for comments; read-only when write access is refused). Its
// header, channel headers, block tables and comment tables rebuild the
// block lists; blocks, slow data, timestamps, comments and the stored
// preview are read through the file base's slots. File command 64 loads
// the following files of a split set; positions count from the first
// sample of the file that was opened. Every count, offset and size read
// from a file is checked against its limit and against the file before it
// is used: a corrupt or truncated file gives 0x3001C (counts), 0x3000D
// (structure), 0x3000E (cut short) or 0x30026 (sample layout), never a
// wild read or allocation. Comments added to a file opened for reading go
// to the last file of the set, over its tables, which follow them again.
//
// Threads: the call interface's thread (prepare, write, comments, close),
// the file base's worker (dwTakeRawBlock, dwFlushFile,
// dwUpdateChannelLengths), its preview workers (dwPreviewDone) and readers
// (display, calculation, conversion and read-ahead threads) share the
// object. Every operation that touches the split set, the block lists, the
// request state or a file position holds the file mutex of
// QVXEFileOnDisk. Lock order: a raw block's mutex (the worker hands blocks
// over under it), then the file mutex, then the file base's done and
// record mutexes. Asynchronous writes run in the kernel from the staging
// buffers; a block goes back to its cache (where readers find
// it) once it is copied, and its samples count for the card once every
// byte of it is on disk; a read from the disk first lets what is staged
// or in flight reach it. Nothing frees a buffer, closes a file or reuses a
// request before its request has ended.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qvxe_file_ondisk.h"

struct QVXEWriteQueue;
class QVXEFormatHost;

class QVXEFileQVXStream : public QVXEFileOnDisk {
public:
    static constexpr uint64_t kSectorSize = 512;
    static constexpr uint32_t kFileHeaderSize = 4608;
    static constexpr uint32_t kChannelHeaderSize = 2560;
    static constexpr uint32_t kMaxQueues = 8;
    // Staging buffers of the block stream, and the file system block size
    // transfers are aligned to.
    static constexpr int32_t kStageBuffers = kMaxQueues + 1;
    static constexpr uint64_t kStageBytes = 2u << 20;
    static constexpr uint64_t kFsBlock = 4096;
    // The data a saved file's blocks may stream before their tables are
    // written again, and how long they may wait at most (what a file cut
    // off meanwhile lacks of its newest blocks).
    static constexpr uint64_t kTablesAhead = 32u << 20;
    static constexpr int64_t kTablesEveryMs = 250;

    // Factory for file type 1 (the raw data cache is set up from its
    // setting when it is not configured). Create modes (bit 1 or 2) make
    // the stream writer. Mode 1 peeks at the word at byte 3592 first: a
    // stream file (above 999999) is read by this class; any other file
    // gives 0x3000B, an empty one 0x3000E, a file that cannot be opened or
    // read the OS layer's code.
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    // poParam (may be null) gives the path and, in the word at offset 12,
    // the format parameter word: bits 0-3 the layout of written raw blocks
    // (1 split, 2 plain, 3 card order, 0 automatic), bits 8-11 the mixed
    // layout (0x100 digital bits in analog samples, 0x200 three-bit).
    // Nothing is opened until dwOpen.
    QVXEFileQVXStream(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    // Stops the file base's worker and previews and the read-ahead, waits
    // for every write in flight and closes every file of the set.
    ~QVXEFileQVXStream() override;

    // ---- file slots ----

    // 2, 3: header and channel headers of a new file; the last card writes
    // the zero preview area and fixes the start of the data area. 0x30027
    // when the raw data cache cannot hold one block of a card in flight.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    // 4: waits until every asynchronous write has really ended; the first
    // failure among them (or of a wait), else 0.
    uint32_t dwFlushFile() override;
    // 5: finishes the current file: flush, channel lengths, tables, final
    // header and channel headers; the file is complete afterwards. Returns
    // the first failure of the file's writes even when the tables could be
    // written for what was stored.
    uint32_t dwUpdateChannelLengths() override;
    // 6 (worker thread, block mutex held): splits when due, feeds the
    // preview, writes or queues the block. The block's push lock and
    // in-use mark belong to the write from here on, also on failure.
    uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock) override;
    // 8: DataSize over the whole set once it has more than one file.
    uint32_t dwGetFileInfo(ST_QVXE_FILEINFO* poInfo) override;
    // 9: in a set of several files, the length over the whole set and the
    // first file's start sample of the channel's card.
    uint32_t dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo) override;
    // 10: stores the record and rewrites its header in every file of the
    // set. A channel added to a file that holds blocks, or to one opened
    // for reading, is refused with 0x30010 (the headers would overlap the
    // data); a file opened for reading keeps updated records in memory.
    uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo) override;
    // 11: opens (creates) the file: mode 6 empties an existing file, mode
    // 2 fails with 0x30002 when it exists. Mode 1 opens the file for
    // reading and reads its headers and tables (see the top of this file).
    uint32_t dwOpen() override;
    // 12: waits (bounded) for the worker and the previews, finishes a file
    // that holds unfinished writes, and closes every file of the set. The
    // base's failure, else that of a finish made here, else 0.
    uint32_t dwClose(bool bAbort) override;
    // 13: closes and removes every file of the set; the first failure.
    uint32_t dwDeleteFiles() override;
    // 14, 15: a file read whose header says the preview area holds the
    // data preview (FileFlags bit 0, not split) serves it from there,
    // complete; otherwise the file base's previews.
    uint32_t dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                               ST_QVXE_BLOCKRESULT* poResult) override;
    uint32_t dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind) override;
    // 19 (preview worker): stores the card's finished data preview in the
    // preview area of an unsplit file once the file is complete.
    uint32_t dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin,
                           int16_t** ppnMax) override;
    void vSetFileOptions(uint32_t dwOptions) override;
    uint32_t dwGetFileOptions() override;
    void vSetCardCount(uint32_t dwCards) override;
    uint32_t dwRewriteFileHeader() override;
    // 31: appends the request's samples as one raw block per card (over
    // the old tables when they lie at the end) and writes the tables. The
    // request must name all channels of each card it touches and continue
    // at the card's end (0x3000F otherwise; nothing is written then).
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;
    // 32: the timestamp block of the card that holds stamp dwStamp (8-byte
    // stamps when the type's low byte is 7, else 16-byte).
    uint32_t dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                          bool* pbDeleteAfterUse) override;
    uint32_t dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                           uint32_t dwCount) override;
    // 34: appends the comment block (kept locked by the caller) and writes
    // the tables, in a file being written or one opened for reading (0x30003
    // when it was opened read-only). At most 49 channels of a file carry
    // comments (0x30017 for a fiftieth); a comment that could not be stored
    // leaves the cache.
    uint32_t dwWriteComment(QVXEBlockRawBase* poBlock) override;
    // 36: takes every comment of the request's one channel at the request's
    // start out of its comment table, and writes the tables anew (in a file
    // opened for reading behind its end, as after a new comment); the
    // comment's bytes stay in the file, listed nowhere. 0x3000C when the
    // channel has none there, 0x30003 for a file opened read-only.
    uint32_t dwDeleteComment(const ST_QVXE_BLOCKREQUEST* poRequest) override;
    // 35: comment dwIndex of the one channel the request names (none: the
    // first analog channel); 0x3000F for more than one channel, 0x3000C
    // beyond its comments, 0x30009 when the comment cache has no room.
    uint32_t dwReadComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwIndex,
                           QVXEBlockRawBase** ppoBlock) override;
    // The comments of a channel in the order of its comment list (the order
    // they were written in).
    uint32_t dwLocateComment(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwPosition, bool* pbShared) override;
    uint32_t dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                const ST_QVXE_BLOCKRESULT* poPreview) override;

    // 41, 42: the raw block of the card holding the request's position
    // (data or slow data), found by the block positions of its list. A
    // position at or beyond the card's samples gives 0x3000C without a read;
    // a block header the list does not describe gives 0x3000C (type 0, the
    // position not in the block) or 0x3000D.
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool bNonBlocking, bool* pbDeleteAfterUse) override;
    uint32_t dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                       QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                       bool* pbDeleteAfterUse) override;
    // 43 (file command 64, once per file): appends the next file of the set
    // that was opened for reading. 0x30001 when there is none, 0x30006 when
    // the opened file's name has five characters behind its last "_" that
    // are no number, 0x3000D when the file does not continue the set
    // (other channels or cards, another start sample), or its read failure.
    uint32_t dwOpenNextSplitFile() override;

    // 44: finishes the current file and continues the recording in the
    // next file of the set ("_%05u"). The two values of the split test are
    // not used. 0x30023 past part 99999 (the current file is closed then).
    virtual uint32_t dwSplitFile(double dValue, double dLimit);

    // ---- state ----
    // Asynchronous writes allowed in flight (8, or fewer after preparation).
    // Any thread.
    uint32_t dwGetQueueCount() const { return m_dwQueueCount.load(std::memory_order_acquire); }
    // Files of the set so far (1 until the first split) and their names.
    // Any thread (takes the file mutex).
    uint32_t dwGetSplitCount();
    std::wstring wsGetSplitName(uint32_t dwSplit);

private:
    // Block kinds of the card lists.
    static constexpr uint32_t kKindData = 0;
    static constexpr uint32_t kKindTimestamps = 1;
    static constexpr uint32_t kKindABA = 2;

    struct BlockEntry {
        uint64_t qwPosition;  // as in the block's header
        uint64_t qwOffset;    // file offset of the header
        uint32_t dwSplit;     // file of the set that holds it
        uint32_t dwMapSize;   // bytes on disk (header and padded data)
        uint64_t qwSamples;   // samples (stamps) of the block
    };
    struct CardList {
        std::vector<BlockEntry> oBlocks;
        uint64_t qwTablePos = 0;         // 0 until a table was written or read
        uint64_t qwSamplesPerBlock = 0;  // 0 until the first block is known
    };
    struct CommentList {
        std::vector<BlockEntry> oBlocks;
        uint64_t qwCount = 0;
    };
    struct SplitEntry {
        uint64_t qwHandle = 0;  // 0 while closed
        std::wstring wsName;
        // Per card: data start, ABA start, timestamp base (always 0).
        std::vector<std::array<uint64_t, 3>> oStarts;
        // Of a file read: its DataSize and the header words its rewrite keeps.
        bool bRead = false;
        uint64_t qwDataEnd = 0;
        uint32_t dwDate = 0, dwTime = 0, dwFlags = 0;
        // Of a file written: the end of every byte that reached it, and
        // how far space was reserved ahead of the writes (0: never). A
        // file with a reservation is cut back to its written end before
        // it is closed.
        uint64_t qwWrittenEnd = 0;
        uint64_t qwReservedEnd = 0;
        // The end of tables written ahead of the blocks (0: none since the
        // last cut): the file is cut back to its written end as well.
        uint64_t qwAheadEnd = 0;
    };
    // What a read needs of a block: its entry, and where the card's
    // positions begin in the set.
    struct Found {
        BlockEntry oEntry;
        uint64_t qwBase;
    };
    // A file header as read, checked against the file.
    struct ReadHeader;
    // A block accepted into the stream whose bytes are not all on disk
    // yet; it is counted into the card's samples once they are.
    struct Pending {
        uint64_t qwStart, qwEnd;  // its bytes in the file
        uint32_t dwCard, dwList;
        uint64_t qwSamples;
    };
    // One request slot: a transfer from a staging buffer.
    struct Slot {
        int32_t lStage = -1;
        const uint8_t* pbData = nullptr;
        uint64_t qwOffset = 0;
        uint64_t qwLength = 0;
    };

    bool bCreating() const { return (dwGetOpenMode() & 0x6) != 0; }
    uint64_t qwCurrentHandle() const;
    bool bHasStoredBlocks() const;
    static uint32_t dwListOfType(uint32_t dwType);

    // ---- set and files (qvxe_file_qvxstream.cpp) ----
    uint32_t dwOpenForWrite(uint32_t dwSplit);
    uint32_t dwSelectSplitFile(uint32_t dwSplit);
    // Waits for the writes in flight, syncs and closes every open file of
    // the set; the first failed sync.
    uint32_t dwCloseAllFiles();
    void vRebuildMasks();
    uint32_t dwPrepareFileCreate(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards);
    uint32_t dwPrepareChannelsCreate(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD);
    uint32_t dwCheckQueueCount(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD);
    uint32_t dwRelayoutLocked();
    // The file has no tables written yet (a new layout or a new part file).
    void vForgetTables();
    uint32_t dwStorePreviewLocked(uint32_t dwCard, int16_t** ppnMin, int16_t** ppnMax);
    uint32_t dwSplitFileLocked();

    // ---- reading (qvxe_file_qvxstream_read.cpp) ----
    uint32_t dwOpenForRead();
    uint32_t dwPrepareRead();
    uint32_t dwReadAt(uint64_t qwHandle, void* pvBuf, uint64_t qwLen, uint64_t qwOffset);
    uint32_t dwReadFileHeader(uint64_t qwHandle, ReadHeader& roOut);
    // Checks a header against the file it came from and lists its tables.
    static uint32_t dwCheckHeader(ReadHeader& roHeader);
    uint32_t dwReadChannelHeader(uint64_t qwHandle, uint64_t qwOffset, ST_QVXE_CHINFO* poRecord);
    // The block and comment tables of file dwSplit into the lists given:
    // every block table, then the comment tables.
    uint32_t dwReadTables(uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader,
                          std::array<std::array<std::vector<BlockEntry>, 3>, kMaxCards>& roLists,
                          std::map<uint32_t, std::vector<BlockEntry>>& roComments);
    // Appends the entries of table nTable of the header (a block table of
    // one card and kind, or a comment table) to roOut, read through pbBuf
    // (kTableChunk bytes, sector-aligned) up to the first record with file
    // offset 0. 0x3000D for a record that points outside the data area or
    // a comment table of another channel, or the read's code.
    uint32_t dwReadBlockTable(uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader, size_t nTable,
                              uint8_t* pbBuf, std::vector<BlockEntry>& roOut);
    // Every comment table of the header, in ascending channel key order,
    // into the key's list of roComments.
    uint32_t dwReadCommentTables(uint64_t qwHandle, uint32_t dwSplit, const ReadHeader& roHeader, uint8_t* pbBuf,
                                 std::map<uint32_t, std::vector<BlockEntry>>& roComments);
    void vTakeTablePositions(const ReadHeader& roHeader);
    // Under the file mutex and the file lock, before a file opened for
    // reading takes or drops a comment: another handle (of this or another
    // program) may have done so since this one read the tables. Then the
    // header on disk points at other tables: its comment tables replace the
    // comment lists of the last file in memory, and its end becomes the
    // place where the next block goes, so that nothing the other wrote is
    // overwritten or left out of the new tables.
    uint32_t dwCatchUpLocked();
    // Under the file mutex: selects the last file and, for a file opened
    // for reading, takes the file lock into roUpdate and catches up.
    struct CommentUpdate;
    uint32_t dwBeginCommentUpdate(CommentUpdate& roUpdate);
    uint32_t dwFindBlock(uint32_t dwCard, uint32_t dwKind, uint64_t qwPosition, Found& roOut) const;
    uint32_t dwReadBlockHeader(const Found& roFound, ST_QVXE_RAWBLOCKHEADER* poHeader);
    // The data behind the header into a block of the cache (or a private
    // one, *pbPrivate) that gets the header's type and the given card,
    // position and samples; valid, its mutex released.
    uint32_t dwReadBlockData(QVXECache* poCache, const Found& roFound, const ST_QVXE_RAWBLOCKHEADER& roHeader,
                             uint32_t dwBytes, uint32_t dwPerChannel, uint32_t dwCard, uint64_t qwPosition,
                             uint64_t qwSamples, const char* pszName, QVXEBlockRawBase** ppoBlock,
                             bool* pbPrivate);
    uint32_t dwLoadBlock(uint32_t dwCard, uint32_t dwKind, const ST_QVXE_BLOCKREQUEST& roRequest,
                         QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                         bool* pbDeleteAfterUse);
    bool bStoredPreview() const;
    // The record as the file dwSplit of a set read holds it (lengths and
    // start of that file).
    void vRecordForSplit(uint32_t dwSplit, ST_QVXE_CHINFO& roRec) const;

    // ---- transfers (qvxe_file_qvxstream_write.cpp) ----
    // Positional writes of whole sectors: asynchronous request and wait, or
    // seek and write; a short transfer is continued, so the reason the
    // device gave up is what comes back.
    uint32_t dwWriteBlockAt(uint64_t qwHandle, const void* pvBuf, uint64_t qwLen, uint64_t qwOffset,
                            uint64_t* pqwDone);
    uint32_t dwReadSync(uint64_t qwHandle, void* pvBuf, uint64_t qwLen, uint64_t qwOffset,
                        uint64_t* pqwDone);
    uint32_t dwWriteAt(const void* pvBuf, uint64_t qwLen, uint64_t qwOffset, uint64_t* pqwDone = nullptr);
    uint32_t dwWriteZeros(uint64_t qwLen, uint64_t qwOffset);
    uint32_t dwWriteFileHeader();
    uint32_t dwWriteChannelHeader(uint64_t qwOffset, const ST_QVXE_CHINFO& roRecord);
    uint32_t dwWriteChannelHeaderOf(uint32_t dwKind, uint32_t dwIdx);
    uint32_t dwWriteAllChannelHeaders();
    uint32_t dwQueueBlockWrite(QVXEBlockRawBase* poBlock);
    uint32_t dwAppendToStream(const uint8_t* pbData, uint64_t qwLen);
    uint32_t dwIssueStage(uint64_t qwTo);
    uint32_t dwIssue(const Slot& roSlot);
    uint32_t dwWaitOneLocked();
    // Records that the current file holds bytes up to qwEnd.
    void vNoteWritten(uint64_t qwEnd);
    // Reserves space ahead of a block stream transfer ending at qwEnd, in
    // steps that grow with the file; a file system that cannot reserve
    // (or a full disk) ends the reservations for the file.
    void vReserveAhead(uint64_t qwEnd);
    // Cuts a file with a reservation back to the bytes written into it.
    uint32_t dwTrimReserve(SplitEntry& roEntry);
    // qwDone: bytes of the transfer that reached the file.
    void vEndRequest(Slot& roSlot, uint32_t dwError, uint64_t qwDone);
    void vAccountWritten();
    // Samples of the card's list (kKindData, kKindABA) queued but not yet
    // counted as written (the write position lags behind them).
    uint64_t qwQueuedSamples(uint32_t dwCard, uint32_t dwList) const;
    uint32_t dwFlushTail();
    uint32_t dwFlushLocked();
    void vReleaseWrittenBlock(QVXEBlockRawBase* poBlock);
    void vRecordFailure(uint32_t dwError, uint64_t qwOffset);
    void vApplyCut();
    void vRecountPositions();
    uint64_t qwAppendPosition() const;
    uint64_t qwTablesBytes() const;
    uint32_t dwWriteTables(uint64_t qwOffset);
    // Flush, cut after a failed write, tables at the append position (the
    // newest blocks given up while they find no room). *pbWritten tells
    // whether the tables are in the file.
    uint32_t dwStoreTablesLocked(bool* pbWritten = nullptr);
    // Flush, then tables ahead of the blocks (at least kTablesAhead behind
    // the append position and behind qwBeyond), the header pointing at
    // them: the blocks that follow stream into the gap without touching
    // the tables the file on disk names. Falls back to
    // dwStoreTablesLocked when a write failed or the tables find no room.
    uint32_t dwStoreTablesAheadLocked(uint64_t qwBeyond);
    // A written block's tables may wait: tables ahead of the blocks are
    // on disk and were written less than kTablesEveryMs ago.
    bool bTablesMayWait() const;
    // Tables, lengths and channel headers of the current file. bEnds: the
    // recording ends with it, so the file is complete; a part finished at
    // a split is not, for the recording goes on in the next part.
    uint32_t dwFinishLocked(bool bEnds = true);
    bool bDropNewestBlock(uint64_t* pqwOffset, uint64_t* pqwBytes);
    uint32_t dwWriteCardBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                              const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples);

    QVXEFormatHost* m_poData;
    std::wstring m_wsFileName;
    uint32_t m_dwFormatParam = 0;
    bool m_bSimulated = false;     // "SimulatedHDWrite" as at the open
    bool m_bAsyncWrites = false;   // as the open decided ("SynchronousIOOnly")

    std::vector<SplitEntry> m_oSplits;
    uint32_t m_dwCurrentSplit = 0;
    uint64_t m_qwFinishedBefore = 0;  // DataSize of the files of the set before the current one
    uint64_t m_qwLayoutPos = 0;       // next header while preparing; then the preview area
    uint64_t m_qwPreviewSize = 0;
    bool m_bHeaderWritten = false;    // the current file has its header
    bool m_bLayoutDone = false;       // ... and its channel headers and preview area
    bool m_bPreparingSplit = false;
    bool m_bFilesClosed = false;      // closed or deleted: nothing reopens them

    std::array<std::array<CardList, 3>, kMaxCards> m_aaoLists;
    std::map<uint32_t, CommentList> m_oComments;
    std::map<uint32_t, uint64_t> m_oCommentTablePos;
    uint64_t m_qwTablesAt = 0;   // where the tables were last written (0 never)
    // Tables ahead of the blocks (0: none): where they begin and where they
    // end, the DataSize of the header on disk while DataSize in memory is
    // the end of the blocks; when they were written.
    uint64_t m_qwAheadAt = 0;
    uint64_t m_qwAheadEnd = 0;
    std::chrono::steady_clock::time_point m_tAhead{};
    bool m_bTablesAtEnd = false; // nothing was written behind them since
    bool m_bDirty = false;       // blocks or comments stored since the last finish

    // Channel masks per card, rebuilt when channels change.
    uint32_t m_aadwAMask[kMaxCards][8] = {};
    uint32_t m_aadwDMask[kMaxCards][32] = {};

    // The stream of blocks. The bytes of the blocks are copied into
    // page-aligned staging buffers that stand for kStageBytes ranges of the
    // file starting on a file system block, so that transfers are aligned
    // in the file and in memory (the device takes them at full speed; the
    // format's 512-byte steps would not be) and a block is given back as
    // soon as it is copied. The current buffer holds [m_qwStageFrom, stream end)
    // not yet issued; everything below m_qwStageFrom is written or in
    // flight.
    std::atomic<uint32_t> m_dwQueueCount{kMaxQueues};
    // The queue of block stream writes (opened with the first one); a
    // write's tag is its slot.
    QVXEWriteQueue* m_poQueue = nullptr;
    bool m_abActive[kMaxQueues] = {};
    bool m_bNoReserve = false;  // reservations failed once: none more
    Slot m_aoSlots[kMaxQueues];
    uint32_t m_dwPending = 0;
    std::deque<Pending> m_oPendingBlocks;  // in file order
    uint64_t m_qwSamplesInFlight = 0;      // of the pending blocks
    uint8_t* m_pbStage = nullptr;          // kStageBuffers of kStageBytes
    std::vector<int32_t> m_oFreeStage;
    uint32_t m_adwStageRefs[kStageBuffers] = {};
    int32_t m_lStage = -1;                 // current buffer, -1 none
    uint64_t m_qwStageBase = 0;            // file offset of its first byte
    uint64_t m_qwStageFrom = 0;            // first byte not yet issued
    uint64_t m_qwStreamEnd = 0;            // end of the bytes taken into the stream

    // First write failure of the current file (sticky) and where the
    // stored data ends because of it.
    uint32_t m_dwWriteError = 0;
    uint64_t m_qwCutOffset = 0;

    std::atomic<bool> m_bClosingFile{false};

    // O_DIRECT for the files of a set this object writes; 0 for a set
    // opened for reading, which is read through the page cache.
    uint32_t m_dwDirectFlag = 0x100;
};
