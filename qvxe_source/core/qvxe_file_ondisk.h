// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileOnDisk: the common base of every file object whose data lives in
// files on disk (native block and stream formats, previous-generation,
// ASCII, MAT, WAVE, pure binary, VCD). It adds to QVXEFileVirt what those
// formats share: open mode and main path, the file mutex, the read-only
// and asynchronous-I/O flags, the optional read-ahead worker, the disk
// versions of raw-block loading (slot 7) and of the sorted read (slot 30),
// file command 64, and the naming of split parts and side files. Formats
// supply the raw blocks through slots 41 and 42 and the following files of
// a split recording through slot 43.
//
// Raw blocks handed out by slots 7, 41 and 42 are valid, carry one lock for
// the caller and have their block mutex released. A block the format had
// to make outside any cache (the cache had no room) comes with
// *pbDeleteAfterUse set: the caller deletes it instead of unlocking it
// (vReleaseRawBlock does either).
//
// Threads: reads come from interface callers, display, calculation and
// conversion threads, the file worker, the previews and the read-ahead
// thread at the same time. A format takes the file mutex around every seek
// and transfer together with the bookkeeping that goes with it (and
// restores the file position it found), so that no two reads interleave
// their seeks. The read-ahead thread (one at most) runs from construction
// to destruction when "StartDataPrefetchThread" is on. A format's
// destructor calls vStopThreads() and then vStopPrefetch() first thing,
// before its descriptors and indexes go: the file worker and the preview
// workers (QVXEFileVirt) call the format's slots, and the read-ahead
// thread may be inside the format's read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "qvxe_filevirt.h"

class QVXEFileThreadPrefetch;

class QVXEFileOnDisk : public QVXEFileVirt {
public:
    // Highest part number of a split recording.
    static constexpr uint32_t kMaxSplitFiles = 99999;

    // dwOpenMode: 1 read, 2 create, 6 create or overwrite (kept for the
    // format's open). With "StartDataPrefetchThread" on, the read-ahead
    // worker and its thread start here; when the system refuses the thread
    // the file works without read-ahead (logged).
    QVXEFileOnDisk(QVXEFileHost* poHost, uint32_t dwOpenMode);
    // Stops the worker and preview threads (vStopThreads) and then the
    // read-ahead thread (vStopPrefetch), then the base.
    ~QVXEFileOnDisk() override;

    // ---- slots of the file base replaced here ----

    // 2: the base's preparation; a file opened read-only then gets
    // FileFlags bit 3.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // 7: the raw block from the cache, else read from the file without
    // waiting for data still to come (slot 41 or 42), then the read-ahead
    // of the block one BlockLen further on.
    uint32_t dwLoadRawData(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                           QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse) override;
    // 13: removes the file at the main path: 0, 0x30001 missing, 0x30003
    // write-protected, 0x3000D other, 0x3000A no path stored.
    uint32_t dwDeleteFiles() override;
    // 23 (file command 64): opens the following files of a split recording
    // (slot 43 until it fails) and gives the data previews the set's length.
    // 0, or 0x30006 when the opened file's name cannot continue a set.
    uint32_t dwLoadSplitFiles() override;
    // 27: the asynchronous-I/O flag.
    bool bUsesAsyncIO() override;
    // 30: fills the sorted block for the request from raw blocks read from
    // the file, card by card, continuing into the following raw blocks
    // until BlockLen samples or the card's data end. padwCounts hold per
    // card the samples already in *ppoBlock; the samples of a card continue
    // at the position of the block's key plus that count (of the request
    // when no block is handed in). A block taken here comes back as the
    // file base expects it (key set, digital arrays allocated, mutex held by
    // the caller, locked once, not yet valid); whatever is in *ppoBlock on
    // return belongs to the caller, also after a failure. A failed read of
    // one card of a multi-card file does not stop the others: the block is
    // returned with that failure. 0, 0x3000C nothing read, 0x30008 no
    // sorted block, or the format's read or sort error.
    uint32_t dwReadFile(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockSort** ppoBlock,
                        uint32_t* padwCounts) override;
    // 39: with "DataPrefetch" on and a worker: when the worker holds exactly
    // this card and request, waits for its read and returns its result;
    // otherwise 0 at once.
    uint32_t dwWaitPrefetch(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest) override;
    // 40: with "DataPrefetch" on and a worker: posts the same request one
    // BlockLen further on, unless the worker holds it already.
    void vPrefetchNext(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest) override;

    // ---- slots of the disk formats ----

    // 41: the raw data block of the card holding the request's position.
    // With bNonBlocking the format never waits for data still being
    // recorded. pdwBytesPerSample may be null. Base: 6.
    virtual uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                            QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                            bool bNonBlocking, bool* pbDeleteAfterUse);
    // 42: the same for slow (ABA) data. Base: 6.
    virtual uint32_t dwReadRawABABlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                               QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                               bool* pbDeleteAfterUse);
    // 43: appends the next file of a split recording; non-zero when there
    // is none or it cannot be read. Base: 6 (the format never splits).
    virtual uint32_t dwOpenNextSplitFile();

    // Slot 41 (request kind 1) or 42 (kind 2) for the card; 0x3000F for
    // other kinds. Slot 42 has no waiting to skip.
    uint32_t dwReadRawFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest, bool bNonBlocking,
                               QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse);
    // vReleaseRawBlock (QVXEFileVirt) gives back a raw block a read handed out.

    // ---- names of split parts and side files ----

    // Inserts pwszText before the extension of the path's last component
    // (before its last "."), or appends it when that component has none:
    // "x.bin" + "_SlowABA" is "x_SlowABA.bin", "/d/run.v2/out" + "_TS" is
    // "/d/run.v2/out_TS". Points in folder names never count.
    static void vReplaceExtension(std::wstring& rwsPath, const wchar_t* pwszText);
    // Name of part dwPart of a recording whose first file is rwsFirst:
    // part 0 is rwsFirst, part n inserts "_%05u" of n before the extension.
    // 0, or 0x30023 for a part above 99999.
    static uint32_t dwSplitFileName(const std::wstring& rwsFirst, uint32_t dwPart, std::wstring& rwsOut);
    // Name of the next file of a split recording opened at rwsOpened with
    // dwLoaded files loaded so far: when the name's last "_" is followed by
    // exactly five digits before its extension, the file opened was part v
    // and the next is part v + dwLoaded; otherwise part dwLoaded of
    // rwsOpened ("rec.qvxdat", 1: "rec_00001.qvxdat"; "rec_00003.qvxdat",
    // 1: "rec_00004.qvxdat"; "run_final.qvxdat", 1:
    // "run_final_00001.qvxdat"). 0, or 0x30023 beyond part 99999.
    static uint32_t dwNextSplitFileName(const std::wstring& rwsOpened, uint32_t dwLoaded,
                                        std::wstring& rwsOut);

    // ---- state ----

    uint32_t dwGetOpenMode() const { return m_dwOpenMode; }
    const std::wstring& wsGetPath() const { return m_wsPath; }
    bool bIsReadOnly() const { return m_bReadOnly.load(std::memory_order_acquire); }
    bool bHasPrefetchWorker() const { return m_poPrefetch != nullptr; }

protected:
    // Set by the format when it opens its file (before any read).
    void vSetPath(const std::wstring& rwsPath) { m_wsPath = rwsPath; }
    // The open with write access was refused and the read-only retry worked.
    void vSetReadOnly(bool bOn) { m_bReadOnly.store(bOn, std::memory_order_release); }
    // The file's writes go through asynchronous I/O.
    void vSetAsyncIO(bool bOn) { m_bAsyncIO.store(bOn, std::memory_order_release); }
    // Serialises every seek-and-transfer of the format with its bookkeeping.
    std::mutex& oFileMutex() { return m_oFileMutex; }
    // Stops the read-ahead thread after its read in progress and joins it;
    // the hooks do nothing afterwards. Idempotent; never from that thread.
    // A format's destructor calls QVXEFileVirt::vStopThreads() (worker and
    // previews, which may read through the read-ahead) and then this.
    void vStopPrefetch();

private:
    // Read-ahead is in use for this call ("DataPrefetch" on, worker there).
    bool bPrefetchOn();
    // Per card: whether the request selects any of its channels, and its
    // lowest selected analog channel (kMaxAnalog when none).
    void vFindRequestedCards(const ST_QVXE_BLOCKREQUEST& roRequest, bool* pbNeeded,
                             uint32_t* pdwFirstAnalog) const;
    // Samples the card holds (dwKind 0 data, 1 slow data); 0 when unknown.
    uint64_t qwCardSamples(uint32_t dwCard, uint32_t dwKind) const;
    uint32_t dwTakeSortBlock(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwRawType,
                             QVXEBlockSort** ppoSort);
    // Gives back a raw block dwReadFile loaded from disk. In a read-once
    // read a cached block whose samples end within the sorted block
    // (before qwEnd) leaves the cache for its free list: the next block
    // read then reuses its memory instead of committing fresh pages.
    void vReleaseLoadedRaw(QVXEBlockRawBase* poBlock, bool bDelete, const ST_QVXE_BLOCKREQUEST& roRequest,
                           uint64_t qwEnd);
    // Sorts the rest of one card's part from the raw blocks after poFirst.
    uint32_t dwReadCardRest(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roCard, uint64_t qwBase,
                            QVXEBlockRawBase* poFirst, QVXEBlockSort* poSort, uint32_t* padwCounts);

    uint32_t m_dwOpenMode;
    std::wstring m_wsPath;
    // After the block mutexes (the worker hands blocks over under theirs)
    // and a file set's multiplexing mutex; before the file base's done and
    // record mutexes and the caches' mutexes.
    std::mutex m_oFileMutex;
    std::atomic<bool> m_bReadOnly{false};
    std::atomic<bool> m_bAsyncIO{false};
    std::unique_ptr<QVXEFileThreadPrefetch> m_poPrefetch;
    std::thread m_oPrefetchThread;
};
