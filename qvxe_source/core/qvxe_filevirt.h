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
// Every file object owns its file worker (QVXEFileThreadVirt: takes the
// pushed blocks in order, hands them to dwTakeRawBlock and finishes the
// file when every card is done) and its preview workers (QVXEFilePreviews,
// one per card and kind). The worker's thread is started by the data
// manager after a successful open (vStartWorkerThread); preview workers
// start when channels of a known length are prepared or added, or on
// dwStartPreview. Both kinds of threads call virtual operations of the
// object (slots 5, 6, 4, 7, 8, 19), so they must end before the derived
// part goes: every format's destructor calls vStopThreads() first.
//
// Threads: the call interface's file operations run on the caller's
// thread. Card transfer threads, the file worker, preview and prefetch
// threads act on the same object: they use the caches (their own locking),
// the write positions and the status flags, which are atomic. Reads of one
// file may run on several threads at once: every read keeps its decoding
// state in the call, and each result holds its own lock on its sorted
// block. Writes, channel setup and the records are serialised with reads
// by the caller. dwClose and the destructor must not run while another
// thread still calls into the file.
//
// The file record (*m_poFileInfo): the worker and preview threads change
// DataSize and FileFlags, so every change of the record and every copy of
// it hold the record mutex (oRecordMutex(); vAddDataSize, vOrFileFlags and
// dwGetFileFlags do). Its other fields change only during setup on the
// caller's thread, whose own reads of them need no lock.
//
// Lock order: a sorted block's mutex may be held while raw caches are
// searched (never the other way round); a raw block's mutex is held only
// while that block is sorted or merged. The done mutex may be held while
// the record mutex is taken; the record mutex is a leaf (nothing is called
// while it is held).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qvxe_structs.h"

class QVXECache;
class QVXEFilePreviews;
class QVXEFileThreadVirt;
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
    bool bDataPrefetch = false;                   // "DataPrefetch" (20013): disk read-ahead in use
    bool bStartDataPrefetchThread = false;        // "StartDataPrefetchThread" (20023)
};

// The data manager's switches the preview reads (ids in brackets).
struct QVXEPreviewSettings {
    bool bCalculatePreviewData = true;   // 20016
    bool bStartPreviewThread = true;     // 20020
    int32_t lPreviewQueueSize = 30;      // 20017, percent of RAM for refill queues
    double dSplitSizeMB = 0;             // 20009
    double dSplitSizeSamples = 0;        // 20011
    bool bBypassCache = false;           // 20022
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

    // For the file worker and the preview workers. The defaults suit a host
    // that runs no cards (a test host, a converter's): every card is done,
    // nobody waits for cache room, the preview settings' defaults.
    //
    // True when every card of the current run has reported done (also when
    // the run has no cards).
    virtual bool bAllCardsDone() { return true; }
    // Wakes pushes waiting for cache room once the raw data cache has room.
    virtual void vWakeCacheWaiters() {}
    virtual QVXEPreviewSettings oGetPreviewSettings() { return QVXEPreviewSettings(); }

protected:
    ~QVXEFileHost() = default;
};

class QVXEFileVirt {
public:
    static constexpr uint32_t kMaxCards = 16;
    static constexpr uint32_t kMaxAnalog = 256;
    static constexpr uint32_t kMaxDigital = 1024;

    // Takes the caches from the host and draws the file number. The file
    // record is allocated and zeroed; the worker and the previews are made,
    // no thread runs yet.
    explicit QVXEFileVirt(QVXEFileHost* poHost);
    // Stops the worker and the previews (vStopThreads; a derived class has
    // done so already), releases the file's hold on every cache block
    // (blocks still held by a reader are destroyed when that reader lets
    // go) and frees the records and the preview results readers kept.
    virtual ~QVXEFileVirt();
    QVXEFileVirt(const QVXEFileVirt&) = delete;
    QVXEFileVirt& operator=(const QVXEFileVirt&) = delete;

    // Gives back a raw block handed out by a read: deletes it when it was
    // made outside any cache, else drops the read's lock. Null is ignored.
    static void vReleaseRawBlock(QVXEBlockRawBase* poBlock, bool bDelete);
    // Whether the sorted read running on this thread is one whose caller
    // will not read the same data again (dwReadBlock with bReadOnce): the
    // raw blocks it loads from disk need not stay in the cache either.
    static bool bReadingOnce();

    // ---- virtual operations, slots 2 to 40 ----

    // 2: takes the file record (counts of channels, BlockLen ...) and the
    // number of cards (at most 16); with bStamp the creation date, time and
    // version are stamped. Nothing once the file is prepared. 0 or 0x3001C.
    virtual uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards);
    // 3: the channel records of one card, once per card in card order.
    // With "StartPreviewThread" on, a card with analog channels of a known
    // length gets its data preview worker.
    virtual uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                       uint32_t dwNumD, const ST_QVXE_CHINFO* poD);
    // 4: writes pending data when all cards are done. Base: 0.
    virtual uint32_t dwFlushFile();
    // 5: channel lengths from the write positions.
    virtual uint32_t dwUpdateChannelLengths();
    // 6: a raw block the worker took from a cache, in position order per
    // card (its mutex held by the worker, on the worker's thread; a bypass
    // DMA block on a card's transfer thread). Base: preview feed; 0. A
    // format stores the block, counts it (write position, DataSize), calls
    // the base, then takes the block out of the cache's in-use count and
    // gives back the push's lock (vUnmarkInUse, vUnlock) -- the worker
    // finishes the file only once no block is in use, and gives back its
    // own lock of the look-up itself. An error stops the worker and becomes
    // the acquisition status.
    virtual uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock);
    // 7: the raw block of a card holding the request's position (kind 1 or
    // 2), locked once for the caller. *pbDeleteAfterUse tells that the block
    // lies outside any cache and the caller deletes it instead of
    // unlocking. Base: cache look-up; 0x3000C when not found.
    virtual uint32_t dwLoadRawData(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                   QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse);
    // 8, 9, 10: copies of the records; setting a channel record adds it
    // (index at or beyond its count) or updates its descriptive fields; a
    // new analog channel of a card with a known length gets (or widens) the
    // card's data preview. The file record is copied under the record
    // mutex. A channel record asked for while the worker is finishing the
    // file is handed out once the lengths are final (at most 2 s; never
    // waited for on the worker's own thread); at any other time at once,
    // also during an acquisition.
    virtual uint32_t dwGetFileInfo(ST_QVXE_FILEINFO* poInfo);
    virtual uint32_t dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo);
    virtual uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo);
    // 11: base clears the new-data-pending flag; 0.
    virtual uint32_t dwOpen();
    // 12: unless aborting, waits (at most 10 s, logged) for the worker to
    // take what was pushed, lets the previews take what is queued and
    // awaits the ones that can still finish (see vSettleThreads); then
    // stops the worker and the previews (vStopThreads) and drops the file's
    // blocks from every cache and its reservations. A format's dwClose
    // that still writes after its threads are done calls vSettleThreads
    // first, and the base at its end.
    virtual uint32_t dwClose(bool bAbort);
    // 13: removes the file's disk files. Base: 0.
    virtual uint32_t dwDeleteFiles();
    // After the close: names (without folder) of side files the writer
    // created and removed again because nothing went into them. A file of
    // an older set under such a name must not come back beside the new
    // set. Base: none.
    virtual std::vector<std::wstring> oGivenUpFiles() const { return {}; }
    // Every lock still held on the file's sorted blocks is given back; the
    // cache table goes to the engine log before and after. The raw blocks
    // stay as they are (an in-memory file's raw blocks are its only copy).
    // Returns 0.
    uint32_t dwFreeAllBlocks();
    // 14 to 21: preview, built on the file's QVXEFilePreviews (slot 14:
    // request kind 1 data, 2 slow data; 0x30006 while a requested card's
    // preview is missing or not complete; slot 15 kind 0 data, 1 slow data;
    // slot 20 kind 0 or 1, 0x30004 without data; slot 21 stops every preview
    // worker).
    virtual uint32_t dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                       ST_QVXE_BLOCKRESULT* poResult);
    virtual uint32_t dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind);
    // 16: fill progress in 1/100000; 100000 only for complete files.
    virtual uint32_t dwGetProgress(uint32_t* pdwValue);
    virtual uint32_t dwGetPreviewBusy(uint32_t* pdwValue);
    // 18: per card the data (kind 0) or slow-data (kind 1) write position as
    // two words, upper first; at most dwMaxWords words are written.
    virtual void vGetChannelPositions(uint32_t dwKind, uint32_t* pdwOut, uint32_t dwMaxWords);
    // 19: a card's preview of kind 0 (data) or 1 (slow data) is finished
    // (on the preview worker's thread): the done masks and FileFlags.
    virtual uint32_t dwPreviewDone(uint32_t dwCard, uint32_t dwKind, int16_t** ppnMin,
                                   int16_t** ppnMax);
    virtual uint32_t dwStartPreview(uint32_t dwKind);
    virtual uint32_t dwStopPreview();
    // 22: sets the abort flag; 0.
    virtual uint32_t dwAbort();
    // 23: file command 64. Base: 6.
    virtual uint32_t dwLoadSplitFiles();
    // 24: fills this (prepared) file with a cut of poSource; pdwCut is the
    // 45-word cut description (words 0-7 analog mask, 8-39 digital mask,
    // 40/41 start, 42/43 length, all bits set: to the end; 44 flags: bit 0
    // sample data, bit 1 slow data, bits 28-31 tag of the data reads, 0x1
    // interpolated). Runs on the caller's thread; another thread aborts it
    // with dwAbort. Returns 0, 0x30016 aborted (abort flag cleared), 0x3000F
    // nothing selected, 0x3000C the source ended before the cut's end, or
    // the first failure of a read, write or free (qvxe_filevirt_cut.cpp).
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
    // Where comment dwIndex of channel key dwKey lies in the format's own
    // order (the order slot 35 counts in): its position, and whether
    // another comment of the channel has the same position (the comment
    // cache's key -- file, channel, position -- then cannot tell the two
    // apart). 0x3000C when the channel has fewer comments. Base: 6, for
    // formats that keep no comments (the cache is then their only store).
    virtual uint32_t dwLocateComment(uint32_t dwKey, uint32_t dwIndex, uint64_t* pqwPosition,
                                     bool* pbShared);
    virtual uint32_t dwWritePreviewData(const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poPreview);
    // 38: new raw blocks in the split layout (option bit 0).
    virtual bool bSplitLayout();
    // 39, 40: read-ahead hooks around a card's block read. Base: nothing.
    virtual uint32_t dwWaitPrefetch(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest);
    virtual void vPrefetchNext(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest);

    // Gives back a preview result handed out by slot 14. Base: the file's
    // previews; 0x3000C for an unknown id.
    virtual uint32_t dwFreePreviewBlock(uint32_t dwBlockId);

    // Fills every card of the prepared file with test waveforms over its
    // channels' length, BlockLen samples a write (no preview feed).
    // pdwCodes and ppvParams are indexed by analog channel index, and for
    // cards without analog channels by digital channel index (shape codes
    // and records: qvxe_siggen.h). Cards are checked before any of their
    // blocks is written. 0, 0x30024 (periods too high for the length, or
    // parameters that describe no waveform), 0x3000F no arrays, or the
    // write's error. Caller's thread.
    uint32_t dwGenerateData(const uint32_t* pdwCodes, const void* const* ppvParams);

    // ---- block read (caller's thread, or any reader thread) ----

    // Fills the result with BlockLen samples per requested channel from the
    // request's position (0x8000 for an interpolated read). The sorted block
    // stays locked for the caller until dwFreeBlock with its id. Returns 0,
    // 0x3000C no data at the position, 0x3000F bad request, 0x30008 no room,
    // 0x30006 bad sample type, 0x40002 interpolated read of gated data, or
    // the error of the format's disk read. bReadOnce: the caller reads each
    // block once (a copy); a sorted block made for it leaves the cache when
    // freed, unless another reader found it meanwhile.
    uint32_t dwReadBlock(const ST_QVXE_BLOCKREQUEST* poRequest, ST_QVXE_BLOCKRESULT* poResult,
                         bool bReadOnce = false);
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
    // Within dwWriteBlock, after the format's write: the raw cache's block
    // that the format filled with exactly this write of the card (samples
    // from qwPosition, type dwType), locked once for the caller; else null.
    QVXEBlockRawBase* poTakeFreshRaw(uint32_t dwCard, uint64_t qwPosition, uint32_t dwSamples,
                                     uint32_t dwType);
    // Within dwWriteBlock: the format has just written every card of the
    // request into a block of its raw cache (vNoteFreshRaw).
    bool bAllFreshRaw(const ST_QVXE_BLOCKREQUEST& roRequest) const;
    // After such a write that nobody reads yet: those blocks are marked to
    // leave the cache for its free list when their last holder (the
    // preview worker, or this call) lets them go, for the next write to
    // take instead of fresh memory.
    void vLetGoFreshRaw(const ST_QVXE_BLOCKREQUEST& roRequest);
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
    // A card pushed a block (any thread): sets the new-data-pending flag and
    // posts state 1 to the worker. A worker that failed keeps its error
    // (poGetWorker()->dwGetResult()).
    void vWakeWorker();
    // Starts the worker's thread at the high priority level, once; the data
    // manager calls it after a successful dwOpen. When the system refuses a
    // thread poGetWorker()->bIsRunning() stays false.
    void vStartWorkerThread();
    // Starts card dwCard's data preview worker for qwLength samples (its
    // dwChannels analog channels, 0: from the first block's type word)
    // unless the card has one, which then takes dwChannels channels; a
    // length of 0 starts nothing.
    void vStartPreviewThread(uint32_t dwCard, uint64_t qwLength, uint32_t dwMaxADCValue,
                             uint32_t dwChannels = 0);

    // The file's worker and its previews (with the preview results handed
    // out); never null while the file exists.
    QVXEFileThreadVirt* poGetWorker() { return m_poWorker.get(); }
    QVXEFilePreviews* poGetPreviews() { return m_poPreviews.get(); }
    // A push into a full cache fails at once instead of waiting for room
    // (the in-memory file: nothing would ever make room).
    bool bFailsOnFullCache() const { return m_bInMemory; }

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
    // The recording's start date and time in the file record (StoreDate,
    // StoreTime layouts), when a card knows them better than the clock of
    // the file's preparation. Before the run's data arrives.
    void vSetStoreStamp(uint32_t dwDate, uint32_t dwTime);
    // Per-card positions in samples (kind 0 data, 1 slow data).
    uint64_t qwGetWritePosition(uint32_t dwCard, uint32_t dwKind) const;
    void vSetWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos);
    void vAddWritePosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwSamples);
    void vSetStartPosition(uint32_t dwCard, uint32_t dwKind, uint64_t qwPos);
    uint64_t qwGetCardLength(uint32_t dwCard) const;
    // Every card's data (kind 0) is at its length; true without cards.
    bool bAllCardsAtLength() const;
    // Every card has a length and its data has reached it: a save's last
    // write has come. False without cards.
    bool bSaveReachedLengths() const;

protected:
    // The body of dwPrepareFile (which checks the counts first).
    void vInitFileInfo(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards);
    // Stores each channel's length (the card's write position) through
    // slot 10 when the first record of its kind still has length 0; formats
    // that keep lengths in their headers call it from their destructors.
    void vWriteBackLengths();
    void vSetInMemory() { m_bInMemory = true; }
    void vSetComplete(bool bComplete) { m_bComplete.store(bComplete, std::memory_order_release); }
    // True on the copying thread while dwWriteCut fills this file: a writer
    // may leave its index until the copy ends with dwRewriteFileHeader.
    bool bIsCutCopying() const { return m_bCutCopying; }
    // Inside dwWriteFile: the format filled poRaw, a block of its raw cache
    // at the request's position, with every sample of the write for the
    // card, so dwWriteCard finds it up to date and leaves it as it is.
    void vNoteFreshRaw(uint32_t dwCard, const QVXEBlockRawBase* poRaw)
    {
        if (dwCard < kMaxCards)
            m_apoFreshRaw[dwCard] = poRaw;
    }
    QVXEFileSettings oSettings() const { return m_poHost->oGetFileSettings(); }

    // Stops the file worker (state 4, joined) and then every preview worker
    // (joined); from then on pushed blocks are no longer taken and nothing
    // is previewed. Idempotent; never from one of those threads. Both call
    // virtual operations of the object, so every format's destructor calls
    // it first (a disk format: vStopThreads, then vStopPrefetch), before any
    // of its own members go; dwClose and the base destructor call it too.
    void vStopThreads();
    // The waiting part of dwClose without the stop: unless bAbort, waits for
    // the worker to take what was pushed (at most 10 s, logged), lets every
    // data preview take what is queued (an abort ends the wait), and, when
    // FileFlags bit 0 is set and the acquisition status is 0, awaits the
    // previews that got all their data (bounded). Previews that were never
    // fed, or ran dry before their length, can no longer finish and are not
    // awaited.
    void vSettleThreads(bool bAbort);

    // The record mutex (see the top of this file) and its common uses.
    std::mutex& oRecordMutex() const { return m_oRecordMutex; }
    void vAddDataSize(uint64_t qwBytes);
    void vOrFileFlags(uint32_t dwBits);
    uint32_t dwGetFileFlags() const;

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
    // After the file mutex, before the record mutex and the preview
    // workers' list; never held while a cache or a block is used.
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
    uint32_t dwReadInterpolated(const ST_QVXE_BLOCKREQUEST& roRequest, ST_QVXE_BLOCKRESULT* poResult,
                                bool bReadOnce);
    uint32_t dwCheckWriteRequest(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t* pdwA, uint32_t* pdwD);
    void vUpdateSortedBlocks(const ST_QVXE_BLOCKREQUEST& roRequest, const ST_QVXE_BLOCKRESULT& roData,
                             uint32_t dwSamples);
    void vCacheWrittenBlock(const ST_QVXE_BLOCKREQUEST& roRequest, const ST_QVXE_BLOCKRESULT& roData,
                            uint32_t dwSamples, uint32_t dwA, uint32_t dwD);
    uint32_t dwWriteCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                         const ST_QVXE_BLOCKRESULT& roData, uint32_t dwSamples, bool bCacheNew);
    uint32_t dwMuxCard(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                       const ST_QVXE_BLOCKRESULT& roData, uint64_t qwSourceOffset,
                       uint8_t* pbData, uint32_t dwType, uint64_t qwDataBytes,
                       uint64_t qwFirstLine, uint64_t qwLines, bool bFresh = false);
    // The comment key of the request's channel (the lowest analog one, else
    // the lowest digital one): 0, or 0x3000F for no request or no channel.
    uint32_t dwCommentKey(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t* pdwKey) const;
    // The comment block of this file at channel key and position in the
    // comment cache, locked once, or null.
    QVXEBlockRawBase* poCachedComment(uint32_t dwKey, uint64_t qwPosition);
    // Comment n of the channel for dwReadChannelComment, locked once; null
    // when there is none. *pbKeep is false for a block that must leave the
    // cache after use.
    QVXEBlockRawBase* poChannelComment(const ST_QVXE_BLOCKREQUEST* poRequest, uint32_t dwKey,
                                       uint32_t n, bool* pbKeep);
    const ST_QVXE_CHINFO* poTimestampChannel(uint32_t* pdwCard) const;

    // Steps of dwWriteCut (qvxe_filevirt_cut.cpp).
    struct CutRun;
    uint32_t dwCutPreview(CutRun& roRun, const ST_QVXE_CHINFO& roFirst);
    uint32_t dwCutBlocks(CutRun& roRun, bool bSlow);
    uint32_t dwCutTimestamps(CutRun& roRun);
    void vCutComments(CutRun& roRun);

    int32_t m_lFileId;
    std::atomic<uint32_t> m_dwNumCards{0};
    std::array<Card, kMaxCards> m_aoCards;

    std::atomic<bool> m_bPrepared{false};
    std::atomic<bool> m_bComplete{false};
    std::atomic<bool> m_bNewDataPending{false};
    std::atomic<bool> m_bPreviewFeed{false};
    bool m_bInMemory = false;
    // Set on the copying thread while dwWriteCut fills this file.
    bool m_bCutCopying = false;
    // Per card, the block vNoteFreshRaw named for the write in progress.
    std::array<const QVXEBlockRawBase*, kMaxCards> m_apoFreshRaw{};
    // Set by the first sorted read of the file. Until then nobody has shown
    // an interest in what is written, and a disk file whose format keeps
    // the block it writes in its raw cache gets no sorted copy of it; the
    // raw block goes back to the cache's free list once written.
    std::atomic<bool> m_bReadSeen{false};
    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bClosing{false};
    std::atomic<uint32_t> m_dwAcqStatus{0};

    // The file as its previews' QVXEFilePreviews::Owner (FileFlags, the
    // awaited preview count, analog records without waiting).
    class PreviewOwner;
    void vSetAwaitedPreviews(uint32_t dwCount);
    bool bCopyAnalogRecord(uint32_t dwIdx, ST_QVXE_CHINFO* poRecord);

    // A leaf, after every other lock of the file.
    mutable std::mutex m_oRecordMutex;
    // Per record (analog, digital): the post-trigger count a length update
    // gave a record that had none, so that later updates carry it on with
    // the length (0: the record's own). Under the record mutex.
    std::vector<uint64_t> m_aoDerivedPost[2];
    // Made at construction, destroyed with the object (the worker first);
    // their threads end in vStopThreads.
    std::unique_ptr<PreviewOwner> m_poPreviewOwner;
    std::unique_ptr<QVXEFilePreviews> m_poPreviews;
    std::unique_ptr<QVXEFileThreadVirt> m_poWorker;
};
