// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileSet: what the formats that store a recording as a set of plain
// files have in common (WAVE, pure binary): one data file per card, named
// after card 0's path P; numbered follow-on parts when a recording is
// split; a text header beside every data file (qvxe_fileset_header.h); one
// timestamp file for the set and one slow (ABA) data file per card. This
// class holds the set's files and bookkeeping, builds every name, opens,
// closes and deletes the set, decides which side files a card needs, turns
// channel records into plain ones when a set being read lacks them, places
// a later part within the timestamp sequence, and stops the file base's
// worker, previews and read-ahead before the set's own state goes. The
// formats derive from it and supply the data layout, the header contents
// and the block I/O.
//
// Naming (P = card 0's path; "the last point" is the last "." of the last
// path component, a name without one gets its insertions appended):
//   card k >= 1     P + "_sn%u" (serial number) or "_card%u" (k) before the point
//   part n >= 1     the card's first name + "_%05u", later parts replace those five digits
//   text header     the data name cut at its last point + the format's suffix
//   timestamps      P without part number and serial text, + "_TS"
//   slow data       the card's first data name + "_SlowABA"
//
// Threads: opening, preparing, closing and deleting run on the caller's
// thread while nothing else uses the set (the data manager guarantees it).
// During an acquisition the worker (or, with cache bypass, the card's
// transfer thread) calls the format's block intake, which takes the file
// mutex of the disk file base; the part rows and per-card counters change
// only there and in the preparations. Formats call vStopThreads first in
// their destructors, and vSettleWorker before they finish the set in their
// close: the worker, the previews and the read-ahead thread may be inside
// the format's operations.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qvxe_file_ondisk.h"
#include "qvxe_filepart.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_log.h"
#include "qvxe_os.h"
#include "qvxe_structs.h"

class QVXEFormatHost;
class QVXEBlockRawBase;

class QVXEFileSet : public QVXEFileOnDisk {
public:
    // Keeps copies of the open-parameter record's path (at offset 0), import
    // callback (offset 8) and option word (offset 16); poParam may be null
    // (no path: the open fails). One empty data part and one empty slow-data
    // part; timestamp size 8; import record zeroed.
    QVXEFileSet(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    // Stops the threads (when the format has not) and closes every handle
    // still open, without flushing.
    ~QVXEFileSet() override;

    // ---- slots shared by the formats ----

    // 2: the set's preparation without serial numbers (cards 1 and up get
    // "_card%u" names).
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // The preparation with the cards' serial numbers in card order
    // (padwSerials null: none; else dwNumCards entries), once: for a set
    // being written the disk file base's, then the format's
    // dwPrepareWriting; for one being read (0x3000A while card 0's file is
    // not open) the format's dwPrepareReading; else 0.
    virtual uint32_t dwPrepareSetFiles(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards,
                                       const uint32_t* padwSerials);
    // 3: reading: the format's dwPrepareChannelsReading (the records come
    // from the set itself); writing: dwPrepareChannelsWriting; otherwise
    // the base's store.
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                               const ST_QVXE_CHINFO* poD) override;
    // 5: the format's length update (dwUpdateLengthsLocked) under the file
    // mutex; the set is complete once it succeeded.
    uint32_t dwUpdateChannelLengths() override;
    // 6: one pushed block, under the file mutex: timestamps and slow data
    // (a failure becomes the acquisition status), sample data through the
    // format's dwTakeDataBlock. The block is released in every case.
    uint32_t dwTakeRawBlock(QVXEBlockRawBase* poBlock) override;
    // 12: lets a finishing acquisition end (bounded), finishes the writes
    // still in flight; a written set without a final length update gets its
    // lengths now, so that a closed set never keeps placeholders; then every
    // file of the set is closed. Unless bAbort, the first failure of the
    // finish; else the close's result.
    uint32_t dwClose(bool bAbort) override;
    // 25, 26: the option word (bits 0-3 arrangement of written samples,
    // 0x100 / 0x200 mixed analog and digital arrangements).
    void vSetFileOptions(uint32_t dwOptions) override;
    uint32_t dwGetFileOptions() override;
    // 44, 45: a pushed timestamp block / slow-data block, called with the
    // file mutex held (the block's mutex held by the worker). 44 writes the
    // block into the timestamp file (qvxe_fileset_side.cpp).
    virtual uint32_t dwWriteRawTSBlocks(QVXEBlockRawBase* poBlock);
    virtual uint32_t dwWriteRawABABlock(QVXEBlockRawBase* poBlock) = 0;

    // ---- names ----

    // Card k's data file: P itself for card 0.
    static std::wstring wsCardFileName(const std::wstring& rwsFirst, uint32_t dwCard,
                                       const uint32_t* padwSerials);
    // The data name cut before its last point (the whole name without
    // one), then pwszSuffix.
    static std::wstring wsHeaderFileName(const std::wstring& rwsData, const wchar_t* pwszSuffix);
    // Gives rwsName the part number n: inserted as "_%05u" before the last
    // point while bFirstNumber, else replacing the five characters there.
    static void vSetPartNumber(std::wstring& rwsName, uint32_t dwPart, bool bFirstNumber);
    // The set's timestamp file for a path: with bSplit a part number ("_"
    // and five characters before the last point) is removed first; then a
    // serial-number text: from the last "_sn" up to the point when it
    // starts at most 9 characters before it (a "_sn" behind the point cuts
    // the name there); then "_TS" before the point.
    static std::wstring wsTimestampFileName(const std::wstring& rwsPath, bool bSplit);
    // The slow-data file of a card's first data file name.
    static std::wstring wsSlowFileName(const std::wstring& rwsData);
    // Samples per byte of the packed digital layouts: 8, 4, 2 and 2 for 1,
    // 2, 3 and 4 channels; 0 for any other count (whole bytes per frame).
    static uint32_t dwPackedPerByte(uint32_t g) { return g == 1 ? 8 : g == 2 ? 4 : (g == 3 || g == 4) ? 2 : 0; }
    // Whether the last "_" of the name stands six characters before its
    // last point, followed by five digits (*pdwNumber gets them).
    static bool bHasPartNumber(const std::wstring& rwsName, uint32_t* pdwNumber);

    // The timestamp file of a path with the set's current FileFlags (a
    // split set's part number is left out).
    std::wstring sGetTimestampFileName(const std::wstring& rwsPath) const;

    const std::wstring& wsGetFirstPath() const { return m_wsFirst; }
    uint32_t dwGetTimestampSize() const { return m_dwTsSize; }

    // ---- what the formats share (qvxe_fileset_common.cpp) ----

    // 9: the base's copy; for a split set, length and offset cover all
    // parts (the card's samples from the first part's start).
    uint32_t dwGetChannelInfo(uint32_t dwIdx, uint32_t dwKind, ST_QVXE_CHINFO* poInfo) override;
    // 10: the base's store, then every card's text header rewritten (under
    // the file mutex: a split rewrites them on the worker). The first
    // failure is returned.
    uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo) override;
    // (Re)writes card k's text header. 0x30003 for a read-only set.
    virtual uint32_t dwWriteHeaderFile(uint32_t dwCard) = 0;
    // 32, 33: up to 128 timestamps of the part from the timestamp file;
    // caller timestamps into it (qvxe_fileset_side.cpp).
    uint32_t dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                          bool* pbDeleteAfterUse) override;
    uint32_t dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                           uint32_t dwCount) override;
    // 41, 42: both the data and the slow-data request go to the
    // format's dwReadRawBlock, which tells them apart by the request kind.
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool bNonBlocking, bool* pbDeleteAfterUse) override;
    uint32_t dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                       QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                       bool* pbDeleteAfterUse) override;

protected:
    // Reading: the data files of cards 1 and up beside P, in card order
    // whatever order the folder lists them in: "_card%u" by number, then
    // "_sn%u" by serial number, with P's extension; the text between the
    // tag and the extension must be all digits, so that parts, side files
    // and anything else are no cards.
    std::vector<std::wstring> oFindCardFiles() const;
    // Writing: sizes the per-card state to n cards (card 0's name P) and
    // creates the files of cards 1 and up ("_sn%u" / "_card%u") with
    // dwFlags into the first part. The first failure is returned.
    uint32_t dwOpenCardFiles(uint32_t dwNumCards, const uint32_t* padwSerials, uint32_t dwFlags);
    // The part that holds sample s of card k (numbered from the set's
    // start): the last part of the card that starts at or before it.
    uint32_t dwPartOfSample(uint32_t dwCard, uint64_t qwSample) const;
    // Makes row r's file of card k the card's one open part file.
    virtual uint32_t dwOpenPartFile(uint32_t dwRow, uint32_t dwCard) = 0;
    // The body of dwOpenPartFile once the format has checked row and card:
    // the file of the card's open row is closed (vBeforePartClose first),
    // then row r's is opened with dwFlags (a set being read whose file
    // refuses write access opens it without). Row r becomes the open row.
    uint32_t dwSwitchPartFile(uint32_t dwRow, uint32_t dwCard, uint32_t dwFlags);
    // The format's own steps behind the shared slots above. Preparation
    // (slot 2) for writing and for reading, and of one card's channels
    // (slot 3); reading takes a and b channel counts only.
    virtual uint32_t dwPrepareWriting(uint32_t dwNumCards, const uint32_t* padwSerials) = 0;
    virtual uint32_t dwPrepareReading() = 0;
    virtual uint32_t dwPrepareChannelsWriting(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                              uint32_t dwNumD, const ST_QVXE_CHINFO* poD) = 0;
    virtual uint32_t dwPrepareChannelsReading(uint32_t dwCard, uint32_t a, uint32_t b) = 0;
    // A pushed sample-data block (file mutex held); the format releases it
    // and sets the acquisition status as its failures ask.
    virtual uint32_t dwTakeDataBlock(QVXEBlockRawBase* poBlock) = 0;
    // Channel lengths and every card's headers (file mutex held); the set
    // is complete once it succeeded.
    virtual uint32_t dwUpdateLengthsLocked() = 0;
    // File mutex held: the writes a format still has in flight end, for
    // all cards (result: the first failure) or before one card's part file
    // closes. Base: none.
    virtual uint32_t dwFinishWritesLocked() { return 0; }
    virtual void vBeforePartClose(uint32_t /*dwCard*/) {}
    // Before every pushed block (file mutex held). Base: nothing.
    virtual void vBeforeBlockIntake() {}
    // Slot 11's body: the base's open, card 0's file with dwFlags and, for
    // a set being read, the whole preparation (every card's channels).
    // Failures are logged.
    uint32_t dwOpenSet(uint32_t dwFlags);
    // The row that holds sample s of card k (counted from the set's
    // start), with its file opened.
    uint32_t dwFindPart(uint32_t dwCard, uint64_t qwSample, uint32_t* pdwRow);
    // Where a read from part r of card k must stop: the first sample of the
    // card's next part when that comes before qwLimit, else qwLimit. A
    // block never runs over into the next part's file.
    uint64_t qwPartReadEnd(uint32_t dwCard, uint32_t dwRow, uint64_t qwLimit) const;
    // Reading: the first sample of card k in the opened part (row 0), from
    // the OffsetH/OffsetL of its header. The sample numbers of all parts
    // are added to it, so an offset no recording reaches (beyond 2^62,
    // years at any sample rate) is refused (0x30018, logged) before the
    // sums can wrap.
    uint32_t dwSetOpenedPartStart(uint32_t dwCard, uint64_t qwOffset);
    // Splitting while writing, for a card whose next part another card has
    // started already: that part's row (the first the card has no file
    // in), the card's file in the row before it flushed and closed.
    uint32_t dwJoinStartedRow(uint32_t dwCard);
    // Opens the next part file of card k with dwFlags into row r: the
    // card's name gets the part number, the row its handle, name, open
    // flag and first sample (the card's write position, also into
    // *pqwFirst); r becomes the card's open and write row.
    uint32_t dwOpenNextPartFile(uint32_t dwCard, uint32_t dwRow, uint32_t dwFlags, uint64_t* pqwFirst);
    // Caller slow samples of card k (dwTotal bytes of muxed lines of dwLine
    // bytes, raw type dwType, dwSamples from position qwPos): stored through
    // a block of their own under the file mutex, then the lengths are
    // updated. The store's failure first, else the update's.
    uint32_t dwWriteCallerSlow(uint32_t k, const uint8_t* pbData, uint32_t dwTotal, uint32_t dwLine,
                               uint32_t dwType, uint64_t qwPos, uint32_t dwSamples);
    // The format's block read of card k (ppoBlock not null): the raw block
    // holding the request's position, with its mutex released; *ppoBlock
    // null on failure.
    virtual uint32_t dwReadRawBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool* pbDeleteAfterUse) = 0;
    // Where the block of card k that holds sample qwPos (counted from the
    // card's start) of its sample data, or with bSlow of its slow data
    // (qwTotal samples in all), lies in blocks of L samples: the file to
    // read, its part row (sample data; row 0 for slow data), the block's
    // index in the part, its first sample (counted from the set's start)
    // and its samples (L, fewer at the end of a part). File mutex held.
    // 0x3000A without a file (no slow file), or the failure of the part's open.
    struct ReadPlace {
        uint64_t qwHandle = 0;
        uint32_t dwRow = 0;
        uint64_t qwBlock = 0;
        uint64_t qwBlockStart = 0;
        uint64_t qwSamples = 0;
    };
    uint32_t dwFindReadPlace(uint32_t dwCard, bool bSlow, uint64_t qwPos, uint64_t qwTotal, uint64_t L,
                             ReadPlace* poPlace);
    // The start of a block read: the out values cleared; false (the read
    // answers 0x30004) without a request or for a card the set lacks.
    bool bStartBlockRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                         QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse) const;
    // Bytes of one frame of card k as its files store it, the bytes of a
    // whole block of BlockLen samples (*pqwBlockBytes) and the samples one
    // byte of packed digital data holds (*pdwPacked, 0 when not packed);
    // both outs may be null. 0 for a card without channels. Analog frames
    // hold a sample of qwAnalogSampleBytes for every channel (resolution of
    // the card's first analog channel), digital ones of 1 to 4 channels are
    // packed, wider ones take qwDigitalFrameBytes.
    uint64_t qwFrameBytes(uint32_t dwCard, uint64_t* pqwBlockBytes, uint32_t* pdwPacked) const;
    // The format's sizes behind qwFrameBytes: one analog sample of
    // resolution r of card k, one frame of d unpacked digital channels.
    virtual uint64_t qwAnalogSampleBytes(uint32_t dwCard, uint32_t r) const = 0;
    virtual uint64_t qwDigitalFrameBytes(uint32_t d) const = 0;
    // What a block read of card k knows before it touches a file.
    struct BlockRead {
        bool bSlow = false;          // the request asks for slow data
        uint64_t qwPos = 0;          // the sample asked for, from the card's start
        uint64_t qwTotal = 0;        // the card's samples (of its slow data with bSlow)
        uint64_t qwFrame = 0;        // qwFrameBytes
        uint64_t qwBlockBytes = 0;   // bytes of a whole block
        uint32_t dwPacked = 0;       // samples per byte of packed digital data
        uint64_t qwBlockLen = 0;     // BlockLen
        QVXECache* poCache = nullptr;  // the cache its block comes from
        // Bytes of a block of qwSamples samples.
        uint64_t qwBytesOf(uint64_t qwSamples) const
        {
            return qwSamples == qwBlockLen ? qwBlockBytes
                   : dwPacked              ? (qwSamples + dwPacked - 1) / dwPacked
                                           : qwSamples * qwFrame;
        }
    };
    // The shared start of the formats' block reads (bStartBlockRead
    // first): with bKnownKinds a request that asks neither for sample nor
    // for slow data gives 0x3000A; then 0x3000E at or beyond the card's
    // last sample, 0x30026 for a frame layout no raw block can hold.
    uint32_t dwBeginBlockRead(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest, bool bKnownKinds,
                              BlockRead* poRead) const;
    // The end of a block read: the filled block (its mutex held) is made
    // valid, unlocked and handed out with its bytes per sample and whether
    // the caller deletes it after use. Returns 0.
    static uint32_t dwHandOverReadBlock(QVXEBlockRawBase* poBlock, bool bPrivate, uint32_t dwBytesPerSample,
                                        QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                        bool* pbDeleteAfterUse);
    // Byte offset in a part file (after any header) of the sample qwRel
    // samples into the part: lines of dwLine bytes, or the packed digital
    // codes of dwType with 8, 4 or 2 samples a byte.
    static uint64_t qwSampleOffset(uint32_t dwType, uint64_t qwRel, uint32_t dwLine);
    // Caller samples of card k reached byte qwEnd of part row r: when that
    // is the row being written and it grew, the part and set byte counts
    // follow and the set is no longer complete (its headers lag behind).
    // File mutex held.
    void vNoteCallerBytes(uint32_t dwCard, uint32_t dwRow, uint64_t qwEnd);
    // After caller samples of card k: once the card's write position has
    // reached its length (when it has one), the lengths are finished
    // (dwUpdateChannelLengths, whose result is returned); else 0.
    uint32_t dwFinishCallerSamples(uint32_t dwCard);
    // Copies of the channel records of card k (analog, digital), in order.
    void vCardRecords(uint32_t dwCard, std::vector<ST_QVXE_CHINFO>* poA, std::vector<ST_QVXE_CHINFO>* poD) const;
    // The disk file base's store of card k's channel records; writing
    // (bWriting), a card beyond the set's files is refused (0x3001C). A
    // failure is logged (dwChannelsFailed) and returned.
    uint32_t dwPrepareCardChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                                   const ST_QVXE_CHINFO* poD, bool bWriting);
    // Logs a failed preparation of a card's channels; returns dwErr.
    uint32_t dwChannelsFailed(uint32_t dwErr) const;
    // Writing: takes card k's time stamp size and writes its header file.
    // The header is rewritten with every length update, so a failure here
    // is not the end of the recording.
    void vWriteFirstHeader(uint32_t dwCard);
    // Writing, card k's new part that starts at stream sample qwFirst: the
    // part's header tells where it begins, and the card's channels are
    // prepared again for it (dwPrepareChannelsWriting).
    uint32_t dwPrepareNewPart(uint32_t dwCard, uint64_t qwFirst);
    // OffsetH/OffsetL of every record of card k.
    void vSetCardOffsets(uint32_t dwCard, uint64_t qwFirst);
    // Raw type layout flags for caller samples of card k from the option
    // word; dwAutomatic when bits 0-3 choose none.
    uint32_t dwArrangementFlags(uint32_t dwCard, uint32_t dwAutomatic) const;
    // A block of qwBytes for a read from the cache, else one made outside
    // any cache (*pbPrivate set); its mutex is held. 0 or 0x30008.
    uint32_t dwTakeReadBlock(QVXECache* poCache, uint64_t qwBytes, uint32_t dwBytesPerSample,
                             QVXEBlockRawBase** ppoBlock, bool* pbPrivate);
    // Gives back such a block after a failed read (its mutex released).
    static void vDropReadBlock(QVXECache* poCache, QVXEBlockRawBase* poBlock, bool bPrivate);
    // The side files card k needs (qvxe_fileset_side.cpp): the timestamp
    // file once per set, the slow-data file once per card, created with
    // dwWriteFlags when writing. A set being read that lacks one falls back
    // to plain channel types; a later part of a split set is placed in the
    // timestamp sequence. *pbNewSlow tells that card k's slow-data file was
    // opened now.
    uint32_t dwOpenSideFiles(uint32_t dwCard, uint32_t a, uint32_t b, uint32_t dwWriteFlags, bool* pbNewSlow);

protected:
    // What each card keeps beside the part rows (sized by the preparation).
    struct CardState {
        uint32_t dwOpenRow = 0;      // row whose file of the card is open
        uint32_t dwWriteRow = 0;     // row being written
        std::wstring wsName;         // current data file name
        uint64_t qwPartBytes = 0;    // bytes in the current part file (a header included)
        uint64_t qwEarlierBytes = 0; // bytes of the earlier, closed parts
        bool bNoPartNumber = true;   // the name carries no part number yet
        uint64_t qwSlowBytes = 0;    // bytes of the card's slow-data file
        uint32_t dwNumA = 0;         // reading: analog channels the set describes for the card
        uint32_t dwNumD = 0;         // reading: digital channels
    };

    // Opens P with dwFlags into card 0 of the last data part (the part's
    // entry, open flag and name are set). When reading and the open fails
    // for lack of access (0x30003, 0x30013) it is tried once more without
    // write access and the set becomes read-only. Marks the set
    // asynchronous when dwFlags holds 0x200.
    uint32_t dwOpenFirstFile(uint32_t dwFlags);
    // Flushes and closes every data file of every part, the timestamp file
    // and every slow-data file; the first failure of any of them (or of a
    // part closed on a split before), 0 when all went well.
    uint32_t dwCloseSetFiles();
    // A split part closed during the writing that failed its flush or
    // close: kept (the first) for the set's close to report.
    void vNotePartFailure(uint32_t dwErr)
    {
        if (dwErr && !m_dwPartFailure)
            m_dwPartFailure = dwErr;
    }
    uint32_t m_dwPartFailure = 0;
    // Closes every handle without flushing.
    void vCloseSetHandles();
    // Writing: removes the timestamp file this set created (its handle
    // just closed) when no timestamp was stored in it.
    void vRemoveEmptyTimestampFile();
    // Removes the files and notes their names as given up.
    void vGiveUp(const std::vector<std::wstring>& roPaths);
    // The side files removed so (names without folder).
    std::vector<std::wstring> oGivenUpFiles() const override { return m_oGivenUp; }
    // Closes and removes every data file with its text header (suffix), the
    // slow-data files and the timestamp file; removal results are ignored.
    void vDeleteSetFiles(const wchar_t* pwszHeaderSuffix);
    // Stops the file base's worker and previews, then the read-ahead
    // thread. Idempotent; never from one of those threads.
    void vStopThreads();
    // Unless bAbort, lets the worker take every pushed block (bounded, see
    // QVXEFileVirt::vSettleThreads); then stops the worker. Used by the
    // formats' close before they finish the set: no block is handed to the
    // set after that.
    void vSettleWorker(bool bAbort);

    bool bReading() const { return (dwGetOpenMode() & 3) == 1; }
    bool bWriting() const { return (dwGetOpenMode() & 2) != 0; }
    bool bOverwrite() const { return (dwGetOpenMode() & 6) == 6; }
    bool bSimulatedWrite() const;
    bool bSyncIOOnly() const;

    // File-wide indices of the channel records of card k (kind 0 analog, 1
    // digital), ascending.
    std::vector<uint32_t> oCardChannels(uint32_t dwCard, uint32_t dwKind) const;
    // The records a preparation (re)uses: card k's first analog record when
    // it has analog channels, else its first digital one; null when none.
    ST_QVXE_CHINFO* poCardFirstRecord(uint32_t dwCard);

    // ---- side files (qvxe_fileset_side.cpp) ----

    // Which side files card k needs, by the mode codes of the set's first
    // analog record (a > 0) and first digital record (b > 0).
    void vSideFilesNeeded(uint32_t a, uint32_t b, bool* pbStamps, bool* pbSlow) const;
    // Channel records without timestamps (every record of the set), without
    // slow data (every analog record), and the two fallbacks of a later part
    // whose timestamps cannot be found (the set's first a analog and first
    // b digital records).
    void vTimestampFallback();
    void vSlowFallback();
    void vGatedFallback(uint32_t a, uint32_t b);
    void vSegmentedFallback(uint32_t a, uint32_t b);
    // Places a later part of a split set (first sample U, from the offset of
    // the card's first record) within the timestamp sequence: sets the
    // part's first timestamp index, first-sample offset, next gate start and
    // the samples left in its first segment, or falls back.
    void vAlignSplitPart(uint32_t dwCard, uint32_t a, uint32_t b);
    // Writes a timestamp block at position x timestamp size of the
    // timestamp file (the set's timestamp size becomes the block's bytes per
    // sample) and releases it, also after a failure. File mutex held.
    uint32_t dwStoreTimestampBlock(QVXEBlockRawBase* poBlock);
    // Packs caller timestamps into a block of the timestamp cache and
    // stores it. 0x30003 read-only, 0x30009 no cache block.
    uint32_t dwStoreCallerTimestamps(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                                     uint32_t dwCount);
    // Reads up to 128 timestamps from index qwFirst of the timestamp file
    // into a new block of the timestamp cache (position dwIndex). 0x3000E
    // at the end, 0x30009 no cache block, 0x30006 timestamp size neither 8
    // nor 16.
    uint32_t dwLoadTimestampBlock(uint32_t dwCard, uint32_t dwIndex, uint64_t qwFirst, bool bCorrectFirst,
                                  QVXEBlockRawBase** ppoBlock);
    // Releases a block the set has taken over: a DMA block is deleted (its
    // bytes go back to the card), any other is unmarked in use and unlocked.
    static void vReleaseTakenBlock(QVXEBlockRawBase* poBlock);
    // Positioned transfers: everything is written, a short write is
    // continued. A read continues until qwNeed bytes (all when 0) have come
    // and stops at the end of the file (*pqwDone tells how much came); a
    // direct handle cannot continue at an odd place, so direct reads ask
    // for whole sectors and need only what they use.
    static uint32_t dwWriteAt(uint64_t qwHandle, const void* pvData, uint64_t qwLen, uint64_t qwOffset);
    static uint32_t dwReadAt(uint64_t qwHandle, void* pvData, uint64_t qwLen, uint64_t qwOffset,
                             uint64_t* pqwDone, uint64_t qwNeed = 0);
    // Takes one completion of a writer's queue of caller writes: slots with
    // pbData, qwLen, qwOffset, dwCard and bActive, each tagged with its
    // index. A short completion writes the rest at once through the handle
    // fnHandle(slot) names, so that the device says why it stopped. Returns
    // the slot that ended well; null when its write failed (logged, the
    // first failure kept in rdwFailure) or when the wait itself failed,
    // which closes the queue (it waits for every write still running) and
    // counts every write in flight as failed. File mutex held.
    template <class Slot, size_t N, class Handle>
    static Slot* poTakeCallerWrite(QVXEWriteQueue*& rpoQueue, std::array<Slot, N>& raoSlots,
                                   uint32_t& rdwPending, uint32_t& rdwFailure, Handle fnHandle);

    QVXEFormatHost* m_poData;
    std::wstring m_wsFirst;           // P
    QVXE_IMPORT_CALLBACK m_pfnImportCallback = nullptr;
    uint32_t m_dwFormatParam = 0;     // option word

    std::vector<QVXEFilePart> m_oDataParts;  // rows of data parts, row 0 the first
    std::vector<QVXEFilePart> m_oSlowParts;  // one row of slow-data files
    std::vector<CardState> m_oCards;
    std::vector<uint32_t> m_oRawFormats;     // per card, 0 until its first block
    uint64_t m_qwTsHandle = 0;
    // Writing: some timestamp reached the timestamp file. A set in a
    // timestamp mode whose card recorded none leaves no empty file behind
    // (file mutex held to set; read once the set's writers have ended).
    std::atomic<bool> m_bTsStored{false};
    // The name the timestamp file was opened under (the split bit that
    // shapes the name may change while the set is written).
    std::wstring m_wsTsName;
    std::vector<std::wstring> m_oGivenUp;
    ST_QVXE_IMPORTPARAM m_oImportParam;
    uint32_t m_dwTsSize = 8;
    uint32_t m_dwDataEncoding = 0;
    uint32_t m_dwChannelSorting = 0;

    // Where a later part starts in the timestamp sequence.
    uint64_t m_qwPartFirstStamp = 0;
    int64_t m_llFirstSampleOffset = -1;  // -1: not set
    int64_t m_llNextGateStart = -1;      // -1: not set

    // Writing: sample bytes in the set's data files; read by any thread.
    std::atomic<uint64_t> m_qwDataBytes{0};
    // Writing: guards the format's buffer of caller samples multiplexed for
    // the file (dwWriteFile); the file mutex is taken only for the write.
    std::mutex m_oMuxMutex;
    // Reading: the import callback has been asked (once per set).
    bool m_bImportAnswered = false;

};

template <class Slot, size_t N, class Handle>
Slot* QVXEFileSet::poTakeCallerWrite(QVXEWriteQueue*& rpoQueue, std::array<Slot, N>& raoSlots,
                                     uint32_t& rdwPending, uint32_t& rdwFailure, Handle fnHandle)
{
    uint64_t qwTag = N;
    int64_t llDone = 0;
    uint32_t dwErr = dwWriteQueueWait(rpoQueue, &qwTag, &llDone);
    if (qwTag >= N || !raoSlots[qwTag].bActive) {
        const uint32_t dwWaitErr = dwErr ? dwErr : QVXE_ERR_FILE_GENERAL;
        if (bLog())
            vLogMessage(0, "%s - waiting for queued writes failed (0x%x)\n", "dwFlushFile", dwWaitErr);
        vWriteQueueClose(rpoQueue);
        rpoQueue = nullptr;
        for (Slot& roSlot : raoSlots)
            roSlot.bActive = false;
        rdwPending = 0;
        if (!rdwFailure)
            rdwFailure = dwWaitErr;
        return nullptr;
    }
    Slot& roSlot = raoSlots[qwTag];
    roSlot.bActive = false;
    --rdwPending;
    const uint64_t qwDone = dwErr ? 0 : static_cast<uint64_t>(std::max<int64_t>(llDone, 0));
    if (!dwErr && qwDone < roSlot.qwLen)
        dwErr = dwWriteAt(fnHandle(roSlot), roSlot.pbData + qwDone, roSlot.qwLen - qwDone, roSlot.qwOffset + qwDone);
    if (!dwErr)
        return &roSlot;
    if (bLog())
        vLogMessage(0, "%s - write of card %u failed (0x%x)\n", "dwWriteFile", roSlot.dwCard, dwErr);
    if (!rdwFailure)
        rdwFailure = dwErr;
    return nullptr;
}
