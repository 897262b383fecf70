// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData: the engine's data manager, one per engine object. It owns the
// five block caches (raw data, raw timestamps, raw slow data, sorted data,
// comments) and every open file object, registers the data-side engine
// settings (20002-20023), creates file objects by file type through the
// format registry (qvxe_formats.h), and routes every file operation of the
// call interface to the file named by the handle. It is also where the
// cards' transfer threads meet the open files: the input and output
// hardware files, the card map and card-done bits, the push of raw blocks
// and the replay output mapping.
//
// Handles: a file handle is the address of its file object. It is only
// ever compared with the addresses in the file list, never dereferenced
// before it was found there, so a stale or garbage handle is harmless.
//
// Threads: interface calls come from the caller's thread and the GUI's
// data threads; the transfer threads push and mark cards done at the same
// time; the file workers wake waiting pushes. Mutexes: file list (also the
// hardware file slots), file id, card done (also the card map), cache wait,
// output mapping. None of them is held while a cache, a file or another of
// them is called, except that a lookup under the file-list mutex only
// compares addresses.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "qvxe_file_worker.h"
#include "qvxe_filevirt.h"
#include "qvxe_formathost.h"
#include "qvxe_hwbase.h"
#include "qvxe_interface.h"

class QVXEBlockRawBase;
class QVXECache;
class QVXEReplaceJournal;
class QVXEDmaBufferOwner;
class QVXESettings;

class QVXEData final : public QVXEFormatHost, public QVXEHwDataLink, public QVXEHwDataSink {
public:
    // Creates the caches, registers the settings in poSettings (owned by the
    // engine, outlives the manager) and sets up the sorted-data and comment
    // caches; the three raw caches stay unconfigured until a run or an open
    // needs them.
    explicit QVXEData(QVXESettings* poSettings);
    // Closes (abort flag set while an acquisition error is stored) and
    // destroys every open file, then clears and destroys the caches.
    ~QVXEData();
    QVXEData(const QVXEData&) = delete;
    QVXEData& operator=(const QVXEData&) = delete;

    // Cache ceiling in MiB for a machine: of the smaller of RAM and the
    // memory limit, half below 16384 MiB, else that minus 8192 MiB. The
    // sorted-data cache gets one eighth of the RAM.
    static uint32_t dwCacheCeilingMB(int64_t llRamBytes, int64_t llMaxMemoryBytes);
    static uint64_t qwSortCacheBytes(int64_t llRamBytes);

    // ---- files by handle ----

    // A counted use of an open file: while any FileRef of a file lives, the
    // file object stays (its close, which takes it out of the list at once,
    // waits for the last one to go before it closes and destroys it). Every
    // per-handle operation holds one for the length of its call; nothing
    // holds one across calls, so a close waits for calls, never for a
    // caller. Move-only; an empty one names no file.
    class FileRef {
    public:
        FileRef() = default;
        FileRef(FileRef&& roOther) noexcept { vTake(roOther); }
        FileRef& operator=(FileRef&& roOther) noexcept
        {
            if (this != &roOther) {
                vReset();
                vTake(roOther);
            }
            return *this;
        }
        FileRef(const FileRef&) = delete;
        FileRef& operator=(const FileRef&) = delete;
        ~FileRef() { vReset(); }
        QVXEFileVirt* get() const { return m_poFile; }
        QVXEFileVirt* operator->() const { return m_poFile; }
        explicit operator bool() const { return m_poFile != nullptr; }
        const std::shared_ptr<QVXEReplaceJournal>& roJournal() const { return m_poJournal; }
        // Gives the use back now.
        void vReset();

    private:
        friend class QVXEData;
        void vTake(FileRef& roOther) noexcept
        {
            m_poData = roOther.m_poData;
            m_poFile = roOther.m_poFile;
            m_poJournal = std::move(roOther.m_poJournal);
            roOther.m_poData = nullptr;
            roOther.m_poFile = nullptr;
        }
        QVXEData* m_poData = nullptr;
        QVXEFileVirt* m_poFile = nullptr;
        std::shared_ptr<QVXEReplaceJournal> m_poJournal;
    };
    // A use of the open file whose address is the handle; empty (logged)
    // when the handle is not open.
    FileRef oAcquireFile(QVXE_FILE_HANDLE hFile);
    // The open file whose address is the handle, or null (logged). Only for
    // a caller that keeps the file open itself (its own close comes later on
    // the same thread); any other takes a FileRef.
    QVXEFileVirt* poGetFileByHandle(QVXE_FILE_HANDLE hFile);
    uint32_t dwOpenFile(uint32_t dwType, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                        QVXE_FILE_HANDLE* phFile);
    // Takes the file out of the list first (no lookup finds it any more),
    // then closes and destroys it; returns the close's result.
    uint32_t dwCloseFile(QVXE_FILE_HANDLE hFile);
    // Takes the file out of the list as dwCloseFile does, closes it as
    // failed (nothing is completed), removes its data files from disk and
    // destroys it; returns the removal's result (qvxe_data_delete.cpp).
    uint32_t dwDeleteFile(QVXE_FILE_HANDLE hFile);
    // Gives back every lock on the file's sorted blocks (file base
    // dwFreeAllBlocks); 0x30001 for a handle that is not open.
    uint32_t dwFreeAllBlocks(QVXE_FILE_HANDLE hFile);
    uint32_t dwGetFileInfo(QVXE_FILE_HANDLE hFile, uint32_t dwIndex, ST_QVXE_FILEINFO* poInfo);
    uint32_t dwGetChannelInfo(QVXE_FILE_HANDLE hFile, uint32_t dwIndex, uint32_t dwKind,
                              uint32_t dwSelector, ST_QVXE_CHINFO* poInfo);
    uint32_t dwSetChannelInfo(QVXE_FILE_HANDLE hFile, uint32_t dwIndex, uint32_t dwKind,
                              const ST_QVXE_CHINFO* poInfo);
    // bReadOnce: the caller takes each block once (QVXEFileVirt::dwReadBlock).
    uint32_t dwReadBlock(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                         ST_QVXE_BLOCKRESULT* poResult, bool bReadOnce = false);
    uint32_t dwFreeBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId, uint32_t dwFlags);
    uint32_t dwWriteBlock(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                          const ST_QVXE_BLOCKRESULT* poData, uint32_t dwSamples);
    uint32_t dwReadPreviewData(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                               ST_QVXE_BLOCKRESULT* poResult);
    uint32_t dwFreePreviewBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId);
    uint32_t dwSetFileCommand(QVXE_FILE_HANDLE hFile, uint32_t dwCommand);
    // hFile may be null for type 8. pdwOut holds QVXE_FILESTATUS_MAXWORDS.
    uint32_t dwReadFileStatus(QVXE_FILE_HANDLE hFile, uint32_t dwType, uint32_t* pdwOut);
    uint32_t dwReadTimeStamps(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poRequest,
                              uint32_t dwFirst, uint32_t dwCount, ST_QVXE_TIMESTAMP* poOut,
                              uint32_t* pdwRead);
    uint32_t dwWriteTimeStamps(QVXE_FILE_HANDLE hFile, uint32_t dwCard, uint32_t dwFirst,
                               const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount);
    uint32_t dwWriteChannelComment(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poPosition,
                                   const wchar_t* pwszText);
    uint32_t dwReadChannelComment(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poPosition,
                                  uint32_t dwFirst, uint32_t dwCount, ST_QVXE_COMMENT* poOut,
                                  uint32_t* pdwRead);
    uint32_t dwDeleteChannelComment(QVXE_FILE_HANDLE hFile, const ST_QVXE_BLOCKREQUEST* poPosition);
    // Copies between open files (qvxe_data_save.cpp): the destination is
    // prepared from the source (file record, cards of at most 16 channels
    // each, channel records adjusted to the cut) and pulls the data with its
    // dwWriteCut. Runs on the caller's thread; another thread follows the
    // destination's progress (status type 1) and aborts with file command 4
    // or 8, which returns 0x30016 with the destination closed and its files
    // removed. Save-as copies the selected channels (pdwSelection: 40 words,
    // the analog and digital masks; null: all channels) over the whole
    // length and treats 0x3000C (source ended early) as success. The cut
    // description is 45 words (see QVXEFileVirt::dwWriteCut).
    uint32_t dwSaveAs(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, uint32_t dwUnused,
                      const uint32_t* pdwSelection);
    uint32_t dwSaveCut(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, const uint32_t* pdwCut);
    // The same on file objects the caller holds (they need not be in the
    // file list); both must use this manager as their host.
    uint32_t dwSaveAsFiles(QVXEFileVirt* poSource, QVXEFileVirt* poDest, const uint32_t* pdwSelection);
    uint32_t dwSaveCutFiles(QVXEFileVirt* poSource, QVXEFileVirt* poDest, const uint32_t* pdwCut);
    // Signal generation into an open file (qvxe_siggen.cpp).
    uint32_t dwGenerateData(QVXE_FILE_HANDLE hFile, const uint32_t* pdwCodes, const void* const* ppvParams);

    // ---- hardware runs (transfer threads and the engine) ----

    // Direction bit 0 input (card to file), else bit 1 output. 0x3000A not
    // open, 0x30017 no direction, or cache bypass with a file that cannot
    // take DMA blocks.
    uint32_t dwSetHwFile(QVXE_FILE_HANDLE hFile, uint32_t dwDirection);
    // The hardware files (null none). Valid while the file is open: the
    // engine must not close a hardware file during a run.
    QVXEFileVirt* poGetInputHwFile() override;
    QVXEFileVirt* poGetOutputHwFile() override;
    // Set when a different file became the output hardware file; the engine
    // reads and clears it.
    bool bTakeOutputSetupPending();
    void vMarkOutputSetupPending() override
    {
        m_bOutputSetupPending.store(true, std::memory_order_release);
    }
    // Card side of the hardware file (QVXEHwDataLink). Called on the
    // engine's calling thread while no run is active.
    void vMarkSetupChanged() override { m_bSetupChanged.store(true, std::memory_order_release); }
    // A card's channel records, in card order, go to the input hardware
    // file; dwCard is the card's ordinal in the run.
    uint32_t dwPrepareHwChannels(uint32_t dwCard, uint32_t dwAnalog, ST_QVXE_CHINFO* pastAnalog,
                                 uint32_t dwDigital, ST_QVXE_CHINFO* pastDigital) override;
    // Device number -> ordinal of the card in the run; set before the run.
    void vSetCardMap(const std::map<uint32_t, uint32_t>& roMap);
    uint32_t dwGetCardOrdinal(uint32_t dwDevice);
    // Sets or clears a card's done bit; the last card done tells the input
    // file's worker to finish the file.
    void vSetCardDone(uint32_t dwDevice, bool bDone) override;
    bool bAllCardsDone() override;
    // One filled transfer part of a card into a cache block of the input
    // file (the second part, when given, lands right behind the first).
    // Waits for cache room in steps of 20 ms while the file is working; the
    // in-memory file fails at once with 0x30009 (also stored as acquisition
    // error). poCard receives the bytes of DMA blocks back (cache bypass).
    // The wait ends with 0x30016 when the file is aborted or the run is
    // aborted (vStopPushWaits) or the file's worker, which frees the room,
    // has ended, 0x3000A when the file is closed, and a part larger than
    // the whole cache fails at once with 0x30021. After a stop of the run
    // (vDrainPushWaits) the cards drain into the file, but one push waits
    // for room at most kStopDrainWait from then on: room that does not come
    // within it is held by somebody the stop cannot wait for, and the push
    // ends with 0x30016.
    uint32_t dwPushRawData(const void* pvData, uint32_t dwType, uint32_t dwDevice, uint64_t qwPosition,
                           uint32_t dwBytes, uint32_t dwBytesPerSample, const void* pvSecond,
                           uint32_t dwSecondBytes, QVXEDmaBufferOwner* poCard) override;
    // An abort or reset command of the run: pushes waiting for cache room
    // give up (any thread). The next dwPrepareDAQ lets them wait again.
    void vStopPushWaits();
    // A stop command of the run: the pushes' waits for room get their bound
    // (any thread). The next dwPrepareDAQ lets them wait without one again.
    void vDrainPushWaits();
    static constexpr std::chrono::milliseconds kStopDrainWait{3000};
    // First failure of the transfer path (0 none): refused block and status
    // reads report it; cleared by the engine when a new run is prepared.
    uint32_t dwGetAcqError() const { return m_dwAcqError.load(std::memory_order_acquire); }
    void vSetAcqError(uint32_t dwError);
    void vClearAcqError() override { m_dwAcqError.store(0, std::memory_order_release); }

    // Replay output mapping: per card ordinal a value and, per source file
    // (ascending handle), its (output channel, source channel, flag) triples.
    struct OutputTriple {
        int32_t lOutputChannel;
        int32_t lSourceChannel;
        int32_t lFlag;  // 1 digital, else analog
    };
    struct OutputCard {
        uint32_t dwCard;
        int32_t lValue;
        std::map<uintptr_t, std::vector<OutputTriple>> oFiles;
    };
    void vResetOutputMapping();
    uint32_t dwSetOutputCard(uint32_t dwCard, int32_t lValue);
    // 0x40005 when the card has no entry.
    uint32_t dwAddOutputMapping(uint32_t dwCard, QVXE_FILE_HANDLE hFile, int32_t lOutputChannel,
                                int32_t lSourceChannel, int32_t lFlag);
    std::vector<OutputCard> oGetOutputMapping();

    // A card's transfer thread prepares its acquisition (qvxe_data_run.cpp):
    // with "BufferAutoSetup" on and bPackedDigital clear, *pdwNotifySize is
    // raised to whole blocks (bytes per sample line x BlockLen); with
    // bConfigure the three raw caches are set up from their size settings,
    // and a notify size larger than the raw data cache gives 0x30021. Clears
    // the acquisition error. 0x3000A without an input hardware file.
    uint32_t dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerLine, bool bPackedDigital, bool bConfigure) override;
    // Asked before a card starts: 0, the start may proceed.
    uint32_t dwCheckHwStart();
    // The input hardware file's previews stop (its dwStopPreview); 0 without one.
    uint32_t dwStopHwFilePreviews();
    // Replay pull (qvxe_data_run.cpp), on a card's transfer thread: fills
    // pvDest with *pdwBytes bytes of the sources mapped to the card's
    // ordinal, from sample *pqwPosition on, converted to the card's format
    // (resolution in bits; dwCardFlags its digital output modes, 0 for a
    // family without them; *pdwOutMode, may be null, gets the mode the data
    // needs). *pqwPosition and *pqwSamples advance by the samples delivered.
    // Returns 0 with *pdwBytes 0; at the end of a source with
    // "OutputWrapAround" on, 0 with *pdwBytes the bytes still missing and
    // *pqwPosition 0 (the next pull starts over); without it 0x3000C or
    // 0x3000E. 0x3001F no mapping for the card, 0x30019 a conversion that
    // is impossible, 0x3000A a mapped file no longer open.
    uint32_t dwPullRawData(uint32_t dwDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                           uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest,
                           uint32_t dwCardFlags, uint32_t* pdwOutMode) override;
    // One output block for the card from the sources' current raw blocks
    // (ascending handle order; each block's file is found by its header's
    // file id) from line apdwOffsets[n] on: a new block the caller deletes,
    // one of the source blocks (handed through), or null when the
    // combination cannot be converted (qvxe_replayconv.h).
    QVXEBlockRawBase* poConvertForOutput(uint32_t dwCardOrdinal, const std::vector<QVXEBlockRawBase*>& roBlocks,
                                         const std::vector<uint32_t>& roOffsets, uint32_t dwSampleCount,
                                         uint64_t qwPosition, uint32_t dwResolution, uint32_t dwMaxADCValue,
                                         uint32_t dwCardFlags, uint32_t* pdwOutMode);

    // ---- settings read by the rest of the engine ----
    bool bWaitCardReady() const { return m_bWaitCardReady.load(std::memory_order_relaxed); }
    bool bSimulatedHDWrite() const override { return m_bSimulatedHDWrite.load(std::memory_order_relaxed); }
    bool bOutputWrapAround() const { return m_bOutputWrapAround.load(std::memory_order_relaxed); }
    bool bDataPrefetch() const { return m_bDataPrefetch.load(std::memory_order_relaxed); }
    bool bStartDataPrefetchThread() const { return m_bStartPrefetch.load(std::memory_order_relaxed); }
    bool bSynchronousIOOnly() const override { return m_bSyncIOOnly.load(std::memory_order_relaxed); }
    bool bBypassCache() const override { return m_bBypassCache.load(std::memory_order_relaxed); }
    double dGetSplitSizeMB() const override { return m_dSplitSizeMB.load(std::memory_order_relaxed); }
    double dGetSplitSizeSamples() const override { return m_dSplitSizeSamples.load(std::memory_order_relaxed); }
    int32_t lGetInterpolationFactor() const { return m_lInterpFactor.load(std::memory_order_relaxed); }
    // Bytes of a raw cache's size setting (0 raw data, 1 timestamps, 2 slow data).
    uint64_t qwGetRawCacheSetting(uint32_t dwCache) const override;
    uint32_t dwGetCacheCeilingMB() const { return m_dwCeilingMB; }
    // Sets up the raw data cache from its setting when it is not configured.
    void vConfigureRawCache() override;

    // ---- file host (also of the files' workers and previews) ----
    QVXECache* poGetCache(QVXECacheId eId) override;
    int32_t lNextFileId() override;
    QVXEFileSettings oGetFileSettings() override;
    void vWakeCacheWaiters() override;
    QVXEPreviewSettings oGetPreviewSettings() override;

private:
    struct OpenFile {
        QVXEFileVirt* poFile;  // with its worker and previews
        // What the file's set replaces and creates on disk; null for files
        // in memory.
        std::shared_ptr<QVXEReplaceJournal> poJournal;
    };

    void vRegisterSettings();
    // A use of the handle's file (see FileRef), taken under the file-list
    // mutex; empty when the handle is not open.
    FileRef oFind(QVXE_FILE_HANDLE hFile);
    // The source and destination of a copy (save-as, save-cut) by handle;
    // false, logged as "<pszCaller> - <pszSourceMissing>" or as a missing
    // destination, when one is not open.
    bool bFindCopyFiles(QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest, const char* pszCaller,
                        const char* pszSourceMissing, FileRef* poSource, FileRef* poDest);
    // Removes the handle's file from the list (and from the hardware file
    // slots) under the file-list mutex; the file, null when not open.
    QVXEFileVirt* poTakeFromList(QVXE_FILE_HANDLE hFile,
                                 std::shared_ptr<QVXEReplaceJournal>* ppoJournal = nullptr);
    // Closes a file taken from the list and destroys it. A complete file
    // commits its set; a copy destination that could not be completed is
    // removed with what it created, and the set it replaced comes back.
    uint32_t dwCloseTaken(QVXEFileVirt* poFile, const std::shared_ptr<QVXEReplaceJournal>& roJournal,
                          bool bAbort);
    // A use of the file of a handle; logs the operation's not-found line
    // (with or without the class name) when it is not open.
    FileRef oLookup(QVXE_FILE_HANDLE hFile, const char* pszName, bool bQualified);
    // A sorted block that a reader still held when its file closed stays
    // (detached in the sorted-data cache) until the reader gives it back
    // through the old handle: dwFreeBlock finds it here. An entry goes when
    // the cache holds no block of the file any more.
    struct Retired {
        QVXE_FILE_HANDLE hFile;
        int32_t lFileId;
        bool bClosing;  // taken out of the list, its close still running
    };
    // An entry is made when the file leaves the list (poTakeFromList: its
    // readers may give blocks back while the close still runs); at the end
    // of the close it stays only while blocks are held.
    void vEndRetire(int32_t lFileId);
    // Drops the entries of the file once its close has ended and no block
    // of it is held any more.
    void vDropRetiredIfFree(int32_t lFileId);
    uint32_t dwFreeRetiredBlock(QVXE_FILE_HANDLE hFile, uint32_t dwBlockId, uint32_t dwFlags);
    std::mutex m_oRetiredMutex;  // a leaf
    std::vector<Retired> m_oRetired;
    uint32_t dwCardOrdinalLocked(uint32_t dwDevice);
    uint32_t dwCacheFreeBytes();
    bool bSettingBool(int32_t lId, bool bDefault) const;
    int32_t lSettingInt(int32_t lId, int32_t lDefault) const;

    // Cache wait of the pushes.
    std::mutex m_oCacheWaitMutex;
    std::condition_variable m_oCacheWaitCond;
    uint16_t m_wCacheWaiters = 0;  // guarded by m_oCacheWaitMutex
    std::atomic<bool> m_bPushStop{false};
    std::atomic<bool> m_bPushDrain{false};

    // Uses of each file (file-list mutex): the FileRefs of calls running on
    // it and the pushes storing into it. A close of such a file waits until
    // they have left it, however long that takes; none of them waits for
    // anything that a closing thread holds.
    std::map<QVXEFileVirt*, uint32_t> m_oUses;
    std::condition_variable m_oUseDoneCond;
    void vRelease(QVXEFileVirt* poFile);
    void vWaitForUses(QVXEFileVirt* poFile);

    std::mutex m_oFileListMutex;
    std::vector<OpenFile> m_oFiles;           // in the order opened
    QVXEFileVirt* m_poInputHwFile = nullptr;  // file-list mutex
    QVXEFileVirt* m_poOutputHwFile = nullptr;

    std::mutex m_oOutputMutex;
    std::vector<OutputCard> m_oOutputMapping;

    std::unique_ptr<QVXECache> m_apoCaches[5];  // by QVXECacheId

    QVXESettings* m_poSettings;
    std::atomic<bool> m_bCacheAutoSetup{true};
    std::atomic<bool> m_bWaitCardReady{false};
    std::atomic<bool> m_bSimulatedHDWrite{false};
    std::atomic<bool> m_bOutputWrapAround{true};
    std::atomic<bool> m_bDataPrefetch{false};
    std::atomic<bool> m_bStartPrefetch{false};
    std::atomic<bool> m_bCalculatePreview{true};
    std::atomic<bool> m_bStartPreviewThread{true};
    std::atomic<bool> m_bInterpExpandBorders{false};
    std::atomic<bool> m_bSyncIOOnly{false};
    std::atomic<bool> m_bBypassCache{false};
    std::atomic<int32_t> m_lCacheRawMB{128};
    std::atomic<int32_t> m_lCacheStampsMB{2};
    std::atomic<int32_t> m_lCacheSlowMB{2};
    std::atomic<bool> m_bSetupChanged{false};
    std::atomic<double> m_dSplitSizeMB{0};
    std::atomic<double> m_dSplitSizeSamples{0};
    std::atomic<int32_t> m_lInterpFactor{1};
    std::atomic<int32_t> m_lInterpWidth{32};
    std::atomic<int32_t> m_lInterpResolution{16};
    std::atomic<int32_t> m_lPreviewQueueSize{30};
    uint32_t m_dwCeilingMB = 0;

    std::atomic<uint32_t> m_dwAcqError{0};

    std::mutex m_oCardMutex;                  // card-done bits and card map
    std::map<uint32_t, uint32_t> m_oCardMap;
    std::vector<bool> m_oCardDone;

    std::mutex m_oFileIdMutex;
    int32_t m_lNextFileId = 0;

    std::atomic<bool> m_bOutputSetupPending{false};
};
