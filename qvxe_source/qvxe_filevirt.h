// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVirt: the base of every data file the engine holds open (the
// in-memory file, the disk file base and through it every format). It owns
// the file record (ST_QVXE_FILEINFO), the analog and digital channel
// records and the per-card bookkeeping, and implements what does not
// depend on a format: channel preparation, file and channel information,
// block reading and sorting, block writing and multiplexing, timestamps,
// comments and progress. Formats replace the virtual operations; they are
// declared in the fixed slot order of the file object (slot 0 and 1 are the
// destructors).
//
// Threads: the call interface's file operations run on the caller's
// thread. Card transfer threads, the file worker, preview and prefetch
// threads act on the same object: they use the caches (their own locking),
// the write positions and the status flags, which are atomic. Reads and
// writes of one file may run on several threads at once: every read keeps
// its decoding state in the call, and each result holds its own lock on its
// sorted block. dwClose and the destructor must not run while another
// thread still calls into the file.
//
// Lock order: a sorted block's mutex may be held while raw caches are
// searched (never the other way round); a raw block's mutex is held only
// while that block is sorted or merged.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "qvxe_structs.h"

class QVXECache;
class QVXEBlockBase;
class QVXEBlockRawBase;
class QVXEBlockSort;
struct QVXEBitRun;

// The engine settings a file object reads, as the data manager holds them
// (ids in brackets).
struct QVXEFileSettings {
    bool bBufferAutoSetup = true;                 // "BufferAutoSetup" (30001)
    uint32_t dwBufferBlockSize_kB = 64;           // "BufferBlockSize_kB" (30002)
    bool bStartPreviewThread = true;              // "StartPreviewThread" (20020)
    bool bCalculatePreviewData = true;            // "CalculatePreviewData" (20016)
    uint32_t dwInterpolationFactor = 1;           // "InterpolationFactor" (20014), >= 1
    uint32_t dwInterpolationWidth = 32;           // "InterpolationWidth" (20015), >= 1
    uint32_t dwInterpolationResolutionFactor = 16;  // "InterpolationResolutionFactor" (20018)
    bool bInterpolationExpandBorders = false;     // "InterpolationExpandBorders" (20019)
};

// The five block caches of the engine.
enum class QVXECacheId { Sort, Raw, Timestamp, Slow, Comment };

// What a file object needs of the data manager that owns it. The data
// manager outlives its files; any thread may call these.
class QVXEFileHost {
public:
    virtual QVXECache* poGetCache(QVXECacheId eId) = 0;
    // Next file id (the owner id of the file's blocks); never repeats.
    virtual int32_t lNextFileId() = 0;
    // The current values of the settings above.
    virtual QVXEFileSettings oGetFileSettings() = 0;

protected:
    ~QVXEFileHost() = default;
};

class QVXEFileVirt {
public:
    static constexpr uint32_t kMaxCards = 16;
    static constexpr uint32_t kMaxAnalog = 256;
    static constexpr uint32_t kMaxDigital = 1024;

    // Takes the caches from the host and draws the file number. The file
    // record is allocated and zeroed; no worker thread runs yet.
    explicit QVXEFileVirt(QVXEFileHost* poHost);
    // Releases the file's hold on every cache block (blocks still held by a
    // reader are destroyed when that reader lets go) and frees the records.
    virtual ~QVXEFileVirt();
    QVXEFileVirt(const QVXEFileVirt&) = delete;
    QVXEFileVirt& operator=(const QVXEFileVirt&) = delete;

    // ---- virtual operations, slots 2 to 40 ----

    // 2: takes the file record (counts of channels, BlockLen ...) and the
    // number of cards (at most 16); with bStamp the creation date, time and
    // version are stamped. Nothing once the file is prepared. 0 or 0x3001C.
    virtual uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards);
    // 3: the channel records of one card, once per card in card order.
    virtual uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                       uint32_t dwNumD, const ST_QVXE_CHINFO* poD);
    // 4: writes pending data when all cards are done. Base: 0.
    virtual uint32_t dwFlushFile();
    // 5: channel lengths from the write positions.
    virtual uint32_t dwUpdateChannelLengths();
    // 6: a raw block the worker took from a cache (its mutex held by the
    // worker). Base: preview feed; 0.
    virtual uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock);
    // 7: the raw block of a card holding the request's position (kind 1 or
    // 2), locked once for the caller. *pbDeleteAfterUse tells that the block
    // lies outside any cache and the caller deletes it instead of
    // unlocking. Base: cache look-up; 0x3000C when not found.
    virtual uint32_t dwLoadRawData(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                   QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse);
    // 8, 9, 10: copies of the records; setting a channel record adds it
    // (index at or beyond its count) or updates its descriptive fields.
    virtual uint32_t dwGetFileInfo(ST_QVXE_FILEINFO* poInfo);
    virtual uint32_t dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo);
    virtual uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo);
    // 11: base clears the new-data-pending flag; 0.
    virtual uint32_t dwOpen();
    // 12: drops the file's blocks from every cache and its reservations.
    virtual uint32_t dwClose(bool bAbort);
    // 13: removes the file's disk files. Base: 0.
    virtual uint32_t dwDeleteFile();
    // 14 to 21: preview (base: no preview workers of its own).
    virtual uint32_t dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                       ST_QVXE_BLOCKRESULT* poResult);
    virtual uint32_t dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind);
    // 16: fill progress in 1/100000; 100000 only for complete files.
    virtual uint32_t dwGetProgress(uint32_t* pdwValue);
    virtual uint32_t dwGetPreviewBusy(uint32_t* pdwValue);
    // 18: per card the data (kind 0) or slow-data (kind 1) write position as
    // two words, upper first; at most dwMaxWords words are written.
    virtual void vGetChannelPositions(uint32_t dwKind, uint32_t* pdwOut, uint32_t dwMaxWords);
    // 19: a card's preview of kind 0 (data) or 1 (slow data) is finished.
    virtual uint32_t dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin,
                                   int16_t** ppnMax);
    virtual uint32_t dwStartPreview(uint32_t dwKind);
    virtual uint32_t dwStopPreview();
    // 22: sets the abort flag; 0.
    virtual uint32_t dwAbort();
    // 23: file command 64. Base: 6.
    virtual uint32_t dwLoadSplitFiles();
    // 24: fills this (prepared) file with a cut of poSource; pdwCut is the
    // 45-word cut description. Base: 6 until the cut copy is built in.
    virtual uint32_t dwWriteCut(QVXEFileVirt* poSource, const uint32_t* pdwCut);
    // 25, 26: option word (bits 0-3 layout of new raw blocks: 1 split, 2
    // plain, 3 card order, 0 automatic; 0x100, 0x200 mixed layouts).
    virtual void vSetFileOptions(uint32_t dwOptions);
    virtual uint32_t dwGetFileOptions();
    virtual bool bUsesAsyncIO();
    // 28: grows the per-card bookkeeping to n cards (never shrinks).
    virtual void vSetCardCount(uint32_t dwCards);
    virtual uint32_t dwRewriteFileHeader();
    // 30: the format's disk read for a sorted block. *ppoBlock may hold the
    // block being filled; when null the format takes one from the sorted
    // cache (returned with its mutex held by the calling thread, locked
    // once, not yet valid). padwCounts are the per-card samples already
    // sorted (16 entries). Base: 6 (no disk).
    virtual uint32_t dwReadFile(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockSort** ppoBlock,
                                uint32_t* padwCounts);
    // 31: the format's writer (request, data as a read result, samples per
    // channel). Base: 6.
    virtual uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest,
                                 const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples);
    // 32: the timestamp block of a card holding stamp dwStamp, locked once;
    // *pbDeleteAfterUse as for slot 7. Base: 6.
    virtual uint32_t dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                  bool* pbDeleteAfterUse);
    virtual uint32_t dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                                   uint32_t dwCount);
    // 34: stores a comment block (locked by the caller). Base: 6.
    virtual uint32_t dwWriteComment(QVXEBlockRawBase* poBlock);
    // 35: the dwIndex-th comment of the one channel the request names, as a
    // block locked once in the comment cache. Base: 6.
    virtual uint32_t dwReadComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwIndex,
                                   QVXEBlockRawBase** ppoBlock);
    virtual uint32_t dwDeleteComment(const ST_QVXE_BLOCKREQUEST* poRequest);
    virtual uint32_t dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poPreview);
    // 38: new raw blocks in the split layout (option bit 0).
    virtual bool bSplitLayout();
    // 39, 40: read-ahead hooks around a card's block read. Base: nothing.
    virtual uint32_t dwWaitPrefetch(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest);
    virtual void vPrefetchNext(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest);

    // ---- block read (caller's thread, or any reader thread) ----

    // Fills the result with BlockLen samples per requested channel from the
    // request's position (0x8000 for an interpolated read). The sorted block
    // stays locked for the caller until dwFreeBlock with its id. Returns 0,
    // 0x3000C no data at the position, 0x3000F bad request, 0x30008 no room,
    // 0x30006 bad sample type, 0x40002 interpolated read of gated data, or
    // the error of the format's disk read.
    uint32_t dwReadBlock(const ST_QVXE_BLOCKREQUEST* poRequest, ST_QVXE_BLOCKRESULT* poResult);
    // Sorts what the request needs of one raw block (its mutex held by the
    // caller) into the sorted block, from the card's count in padwCounts on,
    // and advances that count. Digital channels are placed by the sorted
    // block's own request. 0, 0x30006, 0x30008 or 0x3000F.
    uint32_t dwSortData(QVXEBlockRawBase* poRaw, const ST_QVXE_BLOCKREQUEST* poRequest,
                        QVXEBlockSort* poSort, uint32_t* padwCounts);
    // Gives back a reader's hold on a sorted block of this file; flag bit 0
    // removes the block when nobody else holds it. 0 or 0x3000C.
    uint32_t dwFreeBlock(uint32_t dwBlockId, uint32_t dwFlags);

    // ---- block write ----

    // Stores samples of some channels at the request's position: the
    // format's writer (disk files), cached sorted blocks brought up to date,
    // raw blocks per card merged or created. 0, 0x3000F, 0x30006, 0x30008,
    // 6 (a disk file without writer) or the writer's error.
    uint32_t dwWriteBlock(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                          uint32_t dwSamples, bool bFeedPreview);
    // Raw data type word of card dwCard's part of the request (*pdwType may
    // hold preset layout bits), its bytes per sample line and total bytes
    // for dwSamples lines. 0, 0x30006 or 0x3000F.
    uint32_t dwCalcRawDataType(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                               const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                               uint32_t* pdwType, uint32_t* pdwLineBytes, uint32_t* pdwTotalBytes);
    // Multiplexes card dwCard's channels of the request into pbDest
    // (dwTotalBytes, zeroed first) in the layout of dwType. The data's
    // arrays follow the whole request (as a read result does). 0 or 0x3000F.
    uint32_t dwReMuxDataBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                              const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                              uint8_t* pbDest, uint32_t dwType, uint32_t dwTotalBytes);
    // Merges the request's channels into the part of an existing raw block
    // (mutex held by the caller) that [position, + samples) covers; other
    // channels and bits keep their values. Returns 0 or 0x3000F; *pqwMerged
    // gets the samples merged.
    uint32_t dwUpdateRawBlock(QVXEBlockRawBase* poRaw, const ST_QVXE_BLOCKREQUEST* poRequest,
                              const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples,
                              uint64_t* pqwMerged);

    // ---- timestamps ----

    uint32_t dwGetTimestampFormat(uint32_t dwCard, uint32_t dwCount, uint32_t* pdwType,
                                  uint32_t* pdwBytesPerStamp, uint32_t* pdwTotalBytes);
    // Packs records into raw stamps of type 0x20000007 (one 64-bit word
    // each) or 0x20000008 (two); other types write nothing.
    static void vPackTimestamps(const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount,
                                uint64_t* pqwOut, uint32_t dwType);
    // Records dwFirst to dwFirst + dwCount - 1; *pdwRead tells how many were
    // filled. 0, or 0x3000C when the stamps ran out first.
    uint32_t dwReadTimeStamps(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwFirst,
                              uint32_t dwCount, ST_QVXE_TIMESTAMP* poOut, uint32_t* pdwRead);
    uint32_t dwWriteTimeStamps(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                               uint32_t dwCount);

    // ---- comments (request names one channel and the sample) ----

    // Stores at most 1023 bytes of the text's multibyte form.
    uint32_t dwWriteChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest, const wchar_t* pwszText);
    uint32_t dwReadChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwFirst,
                                  uint32_t dwMaxCount, ST_QVXE_COMMENT* poOut, uint32_t* pdwRead);
    uint32_t dwDeleteChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest);

    // ---- channels and cards ----

    // Appends a record of kind 0 (analog) or 1 (digital) and sets its bit in
    // the card's mask.
    void vAddChannelInfo(uint32_t dwCard, uint32_t dwKind, const ST_QVXE_CHINFO& roInfo);
    // Lowest file-wide channel index of the card (256 / 1024 when none).
    uint32_t dwFirstChannelIdx(uint32_t dwCard, uint32_t dwKind) const;
    uint32_t dwGetCardChannelCount(uint32_t dwCard, uint32_t dwKind) const;
    // First card whose masks meet the request's, 0xFFFFFFFF (-1) when none;
    // *pdwWord (optional) gets the mask word: 0-7 analog, 8-39 digital.
    uint32_t dwFindFirstCard(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t* pdwWord = nullptr) const;
    // Raw data type of card 0's first data block; 0x30004 when there is none.
    uint32_t dwGetFirstRawDataType(uint32_t* pdwType);
    void vSetGateLengthAlignment(uint32_t dwValue);
    // A card pushed a block: new data is pending.
    void vWakeWorker();
    void vStartWorkerThread();

    // ---- state ----

    int32_t lGetFileId() const { return m_lFileId; }
    uint32_t dwGetNumCards() const { return m_dwNumCards.load(std::memory_order_acquire); }
    bool bIsPrepared() const { return m_bPrepared.load(std::memory_order_acquire); }
    bool bIsComplete() const { return m_bComplete.load(std::memory_order_acquire); }
    bool bIsInMemory() const { return m_bInMemory; }
    bool bIsAbortRequested() const { return m_bAbort.load(std::memory_order_acquire); }
    bool bPreviewFeedOn() const { return m_bPreviewFeed.load(std::memory_order_acquire); }
    void vSetPreviewFeed(bool bOn) { m_bPreviewFeed.store(bOn, std::memory_order_release); }
    // First error of the recording (0 none); stored only while none is.
    uint32_t dwGetAcqStatus() const { return m_dwAcqStatus.load(std::memory_order_acquire); }
    void vSetAcqStatus(uint32_t dwStatus);
    // Per-card positions in samples (kind 0 data, 1 slow data).
    uint64_t qwGetWritePosition(uint32_t dwCard, uint32_t dwKind) const;
    void vSetWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos);
    void vAddWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwSamples);
    void vSetStartPosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos);
    uint64_t qwGetCardLength(uint32_t dwCard) const;

protected:
    // The body of dwPrepareFile (which checks the counts first).
    void vInitFileInfo(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards);
    // Stores each channel's length (the card's write position) through
    // slot 10 when the first record of its kind still has length 0; formats
    // that keep lengths in their headers call it from their destructors.
    void vWriteBackLengths();
    void vSetInMemory() { m_bInMemory = true; }
    void vSetComplete(bool bComplete) { m_bComplete.store(bComplete, std::memory_order_release); }
    QVXEFileSettings oSettings() const { return m_poHost->oGetFileSettings(); }

    QVXEFileHost* m_poHost;
    QVXECache* m_poSortCache;
    QVXECache* m_poRawCache;
    QVXECache* m_poTsCache;
    QVXECache* m_poSlowCache;
    QVXECache* m_poCommentCache;

    ST_QVXE_FILEINFO* m_poFileInfo;
    std::vector<ST_QVXE_CHINFO> m_oAChannels;
    std::vector<ST_QVXE_CHINFO> m_oDChannels;
    uint32_t m_dwAddedA = 0;
    uint32_t m_dwAddedD = 0;
    uint32_t m_dwOptions = 0;

    // Samples of the first, shortened segment when the data starts inside a
    // segment (set by the formats that know it; 0 none).
    uint64_t m_qwFirstSegmentSamples = 0;
    // Start positions of the timestamp readers of formats with side files.
    uint64_t m_aqwTsReaderStart[2];

    // Finished previews: bit per card, kind 0 data and 1 slow data, and the
    // number of data preview workers the preview runs (0 without previews).
    std::mutex m_oDoneMutex;
    std::condition_variable m_oDoneCond;
    uint16_t m_awDoneMask[2] = {0, 0};
    uint32_t m_dwDataPreviewWorkers = 0;
    std::mutex m_oPreviewMutex;

private:
    struct Card {
        uint32_t adwAMask[8] = {};
        uint32_t adwDMask[32] = {};
        uint32_t dwNumA = 0;
        uint32_t dwNumD = 0;
        std::atomic<uint64_t> qwLength{0};
        std::atomic<uint64_t> aqwWritePos[2] = {{0}, {0}};
        std::atomic<uint64_t> aqwStartPos[2] = {{0}, {0}};
        void vClear();
    };

    // Where a card's channels lie in a request and in the read result.
    struct CardPlan {
        uint32_t dwNumAnalog = 0;          // requested analog channels of the card
        uint32_t adwAnalogCard[256];       // their card channel numbers
        uint32_t adwAnalogFile[256];       // their file-wide indices
        uint32_t adwAnalogRank[256];       // their array index in the request
        uint32_t dwNumDigital = 0;         // requested digital channels of the card
        std::vector<QVXEBitRun> oRuns;     // card bit -> bit of the packed words
    };

    bool bCardMeets(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const;
    void vMakePlan(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                   const ST_QVXE_BLOCKREQUEST& roPlacement, CardPlan& roPlan) const;
    ST_QVXE_BLOCKREQUEST oRestrictToCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest) const;
    uint32_t dwNewSortBlock(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwRawCode,
                            QVXEBlockSort** ppoSort);
    void vDropFailedSortBlock(QVXEBlockSort* poSort);
    uint32_t dwFillResult(QVXEBlockSort* poSort, const ST_QVXE_BLOCKREQUEST& roRequest,
                          ST_QVXE_BLOCKRESULT* poResult);
    uint32_t dwReadInterpolated(const ST_QVXE_BLOCKREQUEST& roRequest, ST_QVXE_BLOCKRESULT* poResult);
    uint32_t dwCheckWriteRequest(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t* pdwA, uint32_t* pdwD);
    void vUpdateSortedBlocks(const ST_QVXE_BLOCKREQUEST& roRequest, const ST_QVXE_BLOCKRESULT& roData,
                             uint32_t dwSamples);
    void vCacheWrittenBlock(const ST_QVXE_BLOCKREQUEST& roRequest, const ST_QVXE_BLOCKRESULT& roData,
                            uint32_t dwSamples, uint32_t dwA, uint32_t dwD);
    uint32_t dwWriteCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                         const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples);
    uint32_t dwMuxCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                       const ST_QVXE_BLOCKRESULT& roData, uint64_t qwSourceOffset,
                       uint8_t* pbData, uint32_t dwType, uint64_t qwDataBytes,
                       uint64_t qwFirstLine, uint64_t qwLines);
    uint32_t dwCommentKey(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t* pdwKey) const;
    void vReleaseRaw(QVXEBlockRawBase* poBlock, bool bDelete);
    const ST_QVXE_CHINFO* poTimestampChannel(uint32_t* pdwCard) const;

    int32_t m_lFileId;
    std::atomic<uint32_t> m_dwNumCards{0};
    std::array<Card, kMaxCards> m_aoCards;

    std::atomic<bool> m_bPrepared{false};
    std::atomic<bool> m_bComplete{false};
    std::atomic<bool> m_bNewDataPending{false};
    std::atomic<bool> m_bRecording{false};  // a card has pushed data into the file
    std::atomic<bool> m_bPreviewFeed{false};
    bool m_bInMemory = false;
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bClosing{false};
    std::atomic<uint32_t> m_dwAcqStatus{0};
};
