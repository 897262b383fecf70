// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePureBinary: file type 16, pure binary sets. Each card's data
// file holds nothing but the card's raw sample stream, exactly as the card
// delivers it (layout = the card's raw data type word, "RawDataFormat" of
// its header); a "_binheader.txt" text file beside every data file
// describes it; "_TS" and "_SlowABA" side files hold timestamps and slow
// data (names in qvxe_fileset.h). Long recordings split into numbered part
// files, each continuing the stream where the previous one ended and with
// its own header ("OffsetH"/"OffsetL" = the part's first sample).
//
// Writing runs at acquisition speed: data files are opened for direct I/O
// and pushed blocks are written from their cache (or DMA) memory through
// up to 8 writes per card in flight on the write queue, finished
// in the order they were queued, so that DMA memory goes back to the card in ring order and the
// stored sample count never covers a hole. A block whose size or place
// does not suit direct I/O is written through a plain handle instead;
// nothing but samples ever goes into the stream.
// Caller samples (save-as, conversion) are multiplexed into a ring of
// reused areas (huge pages from 2 MiB on) and go out through the write
// queue, several at once; disk space is reserved ahead of them and
// every data file is cut back to the bytes written before it closes or is
// flushed.
//
// Reading finds the set from card 0's path: header files (or, when there
// is none, the caller's import callback), the other cards' files
// ("_card%u" by number, then "_sn%u" by serial number), the numbered parts
// on file command 64, and serves raw blocks of BlockLen samples.
//
// Open parameters (ST_QVXE_OPENPARAM): pwszPath = card 0's data file;
// apvFormat[0] = QVXE_IMPORT_CALLBACK or null; adwFormat[2] = option word
// (bits 0-3: 1 split, 2 linear, 3 alternating arrangement, 0 automatic;
// 0x100 / 0x200: mixed analog and digital arrangements).
//
// Threads: see qvxe_fileset.h. Block intake (slot 6) holds the file mutex
// for the whole call, including a split and its flush; the queues, part
// rows and per-card counters change only there, in the flush and in the
// preparations. Raw reads hold the file mutex from the choice of the part
// file to the end of the transfer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qvxe_fileset.h"

struct QVXEWriteQueue;

class QVXEFilePureBinary final : public QVXEFileSet {
public:
    // Highest number of write requests per card in flight.
    static constexpr uint32_t kMaxQueues = 8;
    // Caller sample blocks in flight at once (each in its own area).
    static constexpr uint32_t kCallerSlots = 4;

    // Factory of the format registry.
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    QVXEFilePureBinary(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    // Stops the worker and read-ahead, waits for queued writes (a write is
    // never left running into freed memory), closes every handle unflushed.
    ~QVXEFilePureBinary() override;

    // ---- slots ----

    // 2 (QVXEFileSet, with serial numbers): writing names and opens the
    // data files of cards 1 and up; reading reads card 0's header (or asks
    // the import callback) and finds the other cards' files.
    // 3 (QVXEFileSet): writing: header file, queue count, side files.
    // Reading: the card's records from its headers, defaults or the
    // callback's answers.
    // 4: waits for every queued write to end and releases its block; the
    // data files are cut back to what was written. Returns the first
    // write failure (0 when all went out); a failed caller write is
    // returned by every later flush and write.
    uint32_t dwFlushFile() override;
    // 5 (QVXEFileSet): flush, channel lengths, every card's header
    // rewritten; then the set is complete. The first failure is returned.
    // 6 (QVXEFileSet): writes one pushed block (sample data, timestamps or
    // slow data).
    // 8: DataSize is the bytes written to the set (sample data only); 0
    // for a set opened for reading.
    uint32_t dwGetFileInfo(ST_QVXE_FILEINFO* poInfo) override;
    // 11: opens card 0's data file; reading prepares the whole set.
    uint32_t dwOpen() override;
    // 12 (QVXEFileSet): lets a finishing acquisition end (bounded),
    // finishes queued writes and the headers, then closes every file of
    // the set.
    // 13: closes and removes every file of the set. Always 0.
    uint32_t dwDeleteFiles() override;
    // 31: caller samples (save-as, conversion) into the card file that
    // holds the request's channels, at position x bytes per sample.
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;
    // 41, 42 (QVXEFileSet): the raw block of BlockLen samples holding the
    // request's position (the last block of a card holds what is left).
    // 43: appends the next numbered part of every card; non-zero when one
    // is missing or unreadable.
    uint32_t dwOpenNextSplitFile() override;
    // 45: pushed slow-data blocks (file mutex held).
    uint32_t dwWriteRawABABlock(QVXEBlockRawBase* poBlock) override;

    // ---- format operations ----

    // Ends card k's current part and opens its next one (file mutex held).
    uint32_t dwStartNextPart(uint32_t dwCard);
    // (Re)writes card k's header file. 0x30003 for a read-only set.
    uint32_t dwWriteHeaderFile(uint32_t dwCard) override;
    // Makes row r's file of card k the card's one open part file.
    uint32_t dwOpenPartFile(uint32_t dwRow, uint32_t dwCard) override;
    // Reads the header of a data file into a file record (poInfo) or a
    // channel record (poChannel, section dwSection). 0x30001 no or an empty
    // header, 0x30010 no "FileType", 0x30018 "FileType" not 16, 0x3001A a
    // line that cannot be converted.
    uint32_t dwReadHeaderFile(const std::wstring& rwsData, ST_QVXE_FILEINFO* poInfo,
                              ST_QVXE_CHINFO* poChannel, uint32_t dwSection);

    static std::wstring sGetHeaderFileName(const std::wstring& rwsData);

    // Requests a card may have in flight (8 at most, lowered to fit the raw
    // data cache).
    uint32_t dwGetQueueCount() const { return m_dwQueueCount; }

private:
    struct Request {
        QVXEBlockRawBase* poBlock = nullptr;  // the block whose samples are written
        uint64_t qwSamples = 0;
        uint64_t qwBytes = 0;
        bool bSubmitted = false;              // false: a simulated write
        // The completion, once the queue gave it (completions come in any
        // order; requests end oldest first).
        bool bDone = false;
        uint32_t dwResult = 0;
        int64_t llDone = 0;
        // Owned copy area, or null. It and the caller areas are block memory
        // (huge pages from 2 MiB on): a direct transfer from 4 KiB pages
        // reaches the disk as many small requests (a device takes a bounded
        // number of memory pieces each), which holds the writes to a
        // fraction of what the disk takes from the page cache; from huge
        // pages a transfer goes out whole.
        uint8_t* pbBounce = nullptr;
        uint64_t qwBounceCap = 0;
    };
    struct Queue {
        std::array<Request, kMaxQueues> aoReq;
        uint32_t dwHead = 0;   // oldest request
        uint32_t dwCount = 0;  // requests in flight
        uint64_t qwPendingSamples = 0;
        // The card's first failed write: the stored samples end before it,
        // nothing written after it counts and no further block is taken.
        uint32_t dwFailure = 0;
        QVXEWriteQueue* poNative = nullptr;  // owned, opened with the first write
    };

    // ---- writing (qvxe_file_bin.cpp) ----
    uint32_t dwOpenFlagsForWriting();
    uint32_t dwPrepareWriting(uint32_t dwNumCards, const uint32_t* padwSerials) override;
    uint32_t dwPrepareChannelsWriting(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                      uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    uint32_t dwCheckQueueCount(uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD);
    uint32_t dwTakeDataBlock(QVXEBlockRawBase* poBlock) override;
    bool bSplitDue(uint32_t dwCard, const QVXEBlockRawBase* poBlock) const;
    uint32_t dwQueueBlock(uint32_t dwCard, QVXEBlockRawBase* poBlock, uint64_t qwHandle, uint64_t qwOffset);
    // The memory a direct write takes the samples from: the block's own
    // when it starts on a page, else a copy in the request's area.
    static const uint8_t* pbWriteSource(Request& roReq, const uint8_t* pbData, uint64_t qwLen);
    // Finishes the card's oldest request; its failure is returned.
    uint32_t dwFinishOldest(uint32_t dwCard);
    uint32_t dwDrainCard(uint32_t dwCard);
    // Releases the block the current intake was handed; a DMA block only
    // once the intake has returned (vReleaseDeferred, in ring order).
    void vReleaseCurrent(QVXEBlockRawBase* poBlock);
    void vReleaseDeferred();
    uint32_t dwFlushLocked();
    uint32_t dwUpdateLengthsLocked() override;
    uint32_t dwFinishWritesLocked() override { return dwFlushLocked(); }
    // Nothing may still be written into a part file that closes, and it
    // closes at the size written.
    void vBeforePartClose(uint32_t dwCard) override;
    // DMA blocks an earlier intake deferred go first, in ring order.
    void vBeforeBlockIntake() override { vReleaseDeferred(); }
    // Writes bytes at a place of card k's part file: directly when size,
    // place and memory suit direct I/O, else through a plain handle.
    uint32_t dwWriteSync(uint32_t dwCard, uint32_t dwRow, const uint8_t* pbData, uint64_t qwLen,
                         uint64_t qwOffset);
    uint32_t dwPrepareSideFiles(uint32_t dwCard, uint32_t a, uint32_t b);

    // ---- caller samples through the write queue (qvxe_file_bin_queue.cpp) ----
    struct CallerSlot {
        uint8_t* pbData = nullptr;  // owned, page-aligned, reused
        uint64_t qwCap = 0;
        uint64_t qwHandle = 0;
        uint64_t qwLen = 0;
        uint64_t qwOffset = 0;
        uint32_t dwCard = 0;
        bool bActive = false;       // submitted, completion not yet taken
    };
    // Space reserved ahead in card k's open data file. qwWrittenEnd: the
    // file's size before the writer came plus everything written since,
    // the size the file is cut back to.
    struct Reserve {
        uint64_t qwHandle = 0;
        uint64_t qwWrittenEnd = 0;
        uint64_t qwReservedEnd = 0;
    };
    // A slot whose area holds at least qwLen bytes and is not in flight
    // (file mutex held); waits for a completion when all are. Null with
    // *pdwErr set when no memory or the wait failed.
    CallerSlot* poFreeCallerSlot(uint64_t qwLen, uint32_t* pdwErr);
    // Submits the slot's bytes (file mutex held); without a queue, or for
    // a piece direct I/O cannot take, writes it at once.
    uint32_t dwSubmitCaller(CallerSlot& roSlot, uint32_t dwRow);
    uint32_t dwWaitCallerOne();
    // Waits for every caller write; the first failure (sticky) is returned.
    uint32_t dwDrainCaller();
    void vReserveAhead(uint32_t dwCard, uint64_t qwHandle, uint64_t qwEnd);
    void vNoteFileEnd(uint32_t dwCard, uint64_t qwHandle, uint64_t qwEnd);
    // Cuts card k's data file back to what was written; no-op without a
    // reservation.
    uint32_t dwTrimCard(uint32_t dwCard);
    // After a failed caller write, before the failure goes back (file mutex
    // held): every write still in flight ends and the files are cut back to
    // their bytes.
    void vSettleCallerFailure();
    void vResetCallerState();

    // ---- reading (qvxe_file_bin_read.cpp) ----
    uint32_t dwPrepareReading() override;
    uint32_t dwPrepareChannelsReading(uint32_t dwCard, uint32_t a, uint32_t b) override;
    uint32_t dwAskImportCallback();
    uint32_t dwFindOtherCards(ST_QVXE_FILEINFO& roInfo);
    void vChannelFromImport(ST_QVXE_CHINFO& roRec, bool bDigital, uint32_t dwIdx, uint32_t a, uint32_t b,
                            uint64_t qwFileBytes);
    void vDigitalFromAnalog(ST_QVXE_CHINFO& roRec, const ST_QVXE_CHINFO& roFirst, uint32_t dwIdx,
                            uint32_t b);
    // A frame is one line of the card's stream: a sample of every channel,
    // in whole bytes of its resolution; up to 8 digital channels share a
    // byte, and so on.
    uint64_t qwAnalogSampleBytes(uint32_t, uint32_t r) const override { return (uint64_t(r) + 7) / 8; }
    uint64_t qwDigitalFrameBytes(uint32_t d) const override { return (uint64_t(d) + 7) / 8; }
    uint32_t dwDerivedRawFormat(uint32_t dwCard, bool bSlow) const;
    uint32_t dwReadRawBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                            QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                            bool* pbDeleteAfterUse) override;
    uint64_t qwDefaultLength(const ST_QVXE_FILEINFO& roInfo, uint32_t dwResolution) const;

    std::array<Queue, kMaxCards> m_aoQueues;
    // DMA blocks written or refused by an earlier intake, oldest first.
    std::vector<QVXEBlockRawBase*> m_oDeferredDma;
    uint32_t m_dwQueueCount = kMaxQueues;
    // Caller samples: the areas are filled under m_oMuxMutex while not in
    // flight; the queue, the flags and the reservations change only under
    // the file mutex.
    std::array<CallerSlot, kCallerSlots> m_aoCaller;
    std::array<Reserve, kMaxCards> m_aoReserve;
    QVXEWriteQueue* m_poQueue = nullptr;
    uint32_t m_dwCallerPending = 0;
    uint32_t m_dwCallerFailure = 0;
    bool m_bNoReserve = false;
    // Reading: the card being prepared took the callback's answers.
    bool m_bFromCallback = false;
    // Reading: the card whose header is being read (its "RawDataFormat"),
    // and the size of the data file that header describes (defaults).
    uint32_t m_dwHeaderCard = 0;
    uint64_t m_qwHeaderDataSize = 0;
};
