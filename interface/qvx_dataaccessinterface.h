// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

#include "qvxe_interface.h"

class QVX_Device;
class QVX_File;

// One owner's own access to channel data in engine data files: open, create
// and close a file, read blocks of normal or ABA (slow) data at a sample
// position (also as preview data), give them back, write blocks, channel
// records and comments, read the file's status and timestamps. The channel
// selection becomes the channel masks of every read and write.
//
// A mix-in: the second base of the calculation and export jobs and of the
// data worker threads. Each instance holds one request, one result record,
// one selection and one timestamp buffer and is used from one thread at a
// time (its owner's); it has no lock of its own.
//
// Locks: every engine block read, preview read and block free of all
// instances runs under QVX_DataAccessMutex, and every file-status read
// (also the export and conversion jobs' own), timestamp read and comment
// write under QVX_FileStatusMutex.
// The engine frees a file at its close and does not guard a call on the
// handle against it, so every engine file close (this one's and
// QVX_InterfaceControl's) takes both, QVX_DataAccessMutex first and
// QVX_FileStatusMutex second: a close never runs in the middle of a read,
// a free or a status read, and a status read that comes after it finds the
// record closed under its lock. Nothing that holds QVX_FileStatusMutex
// takes another lock (neither QVX_DataAccessMutex nor QVX_InterfaceControl's
// engine-call lock), so the order cannot turn round. The engine's open of
// a file runs outside both (it may ask the import question on the GUI
// thread), under the record's own open lock only, which its holder takes
// first and with no other lock held; the handle it gave is published, and the open state of the
// record changed, only under both (QVX_File::vSetOpened, vSetClosed), so
// whoever holds either lock sees the record's open flag and handle as one.
// A read that opens a closed file itself publishes its handle only when
// the record is still closed and its owner has not closed it meanwhile;
// otherwise it closes the handle it got and uses the open one or reports
// the file gone. A reader that has used a file never opens it again once
// its owner closed it (kErrInvalidFileHandle: gone), and it gives a block
// back only to the open it read the block from.
//
// The whole order, outermost first: a calculation job's lock (its run
// holds it from start to end, the GUI thread takes it for the job's
// settings), QVX_InterfaceControl's engine-call lock, QVX_DataAccessMutex,
// QVX_FileStatusMutex, then the engine's own locks inside the call. No
// thread that holds one of them takes one further up. A data thread takes
// the engine-call lock only for a card status read and then holds neither
// of the two above. A block that a read handed out is held inside the
// engine (its cache counts it locked) until its reader frees it, also past
// the file's close: the engine's close takes the block out of the cache's
// list but leaves it to its reader, who gives it back through the handle
// it was read from (freeCurrentBlock and freeBlock do so), and the close
// waits for engine calls still running on the file. So the scan of a held
// block needs no lock and no pause of its thread. A data thread still
// frees the block it holds before it waits for anything (more data, a
// status read, a card status, a sleep, the GUI thread): a held block keeps
// its room in the cache.
//
// Every operation returns a 32-bit result code: 0 success, engine codes
// passed on unchanged, kErrNoEngine where said when the engine handle is
// null. The interface logs nothing itself.
class QVX_DataAccessInterface
{
public:
    // "No valid QVXEng handle".
    static constexpr uint32_t kErrNoEngine = 0x11000008;
    // The engine's own code for a file handle it does not know.
    static constexpr uint32_t kErrInvalidFileHandle = 0x3000A;
    // Samples per channel of an interpolated read.
    static constexpr uint32_t kInterpolatedReadLength = 0x8000;
    // Channel numbers a selection takes: 0 to kMaxChannels - 1.
    static constexpr int32_t kMaxChannels = 256;
    // Entries of the stored-samples status (one per card of the file).
    static constexpr int kMaxStatusCards = 16;

    // The interpolation factor of a read is the application settings' own
    // (QVX_Settings::lGetInterpolationFactor; 1 without settings), and so
    // are the cards in use that the stored-sample count walks.

    // Process-wide: serialises the engine's block calls of all instances.
    static QMutex QVX_DataAccessMutex;
    // Process-wide: serialises the engine's file-status reads.
    static QMutex QVX_FileStatusMutex;

    // The handle may be null; the owner assigns it before the first call.
    explicit QVX_DataAccessInterface(QVXE_HANDLE poEngine = nullptr);
    virtual ~QVX_DataAccessInterface();
    QVX_DataAccessInterface(const QVX_DataAccessInterface&) = delete;
    QVX_DataAccessInterface& operator=(const QVX_DataAccessInterface&) = delete;

    QVXE_HANDLE poGetEngine() const { return m_poEngine; }
    void vSetEngine(QVXE_HANDLE poEngine) { m_poEngine = poEngine; }
    // Interpolated reads allowed (calculation jobs set it; display threads
    // clear it around their stream-mode reads).
    bool bGetInterpolation() const { return m_bInterpolation; }
    void vSetInterpolation(bool bOn) { m_bInterpolation = bOn; }
    // One-pass block reads (off by default): the owner takes each block
    // once, as a calculation's single (or last) pass does. A block the
    // engine sorts for such a read leaves its cache when freed, unless
    // another reader (a display) found it meanwhile, so the pass reuses a
    // few blocks instead of filling the cache with blocks nobody reads
    // again; blocks already cached are read as usual and stay. Display
    // workers, which read blocks again, keep it off. Preview reads ignore it.
    bool bGetOnePassReads() const { return m_bOnePass; }
    void vSetOnePassReads(bool bOn) { m_bOnePass = bOn; }
    // Sets the one-pass mode for its lifetime and restores the former one.
    class OnePassScope
    {
    public:
        explicit OnePassScope(QVX_DataAccessInterface& roAccess, bool bOn = true)
            : m_roAccess(roAccess), m_bBefore(roAccess.m_bOnePass)
        {
            roAccess.m_bOnePass = bOn;
        }
        ~OnePassScope() { m_roAccess.m_bOnePass = m_bBefore; }
        OnePassScope(const OnePassScope&) = delete;
        OnePassScope& operator=(const OnePassScope&) = delete;

    private:
        QVX_DataAccessInterface& m_roAccess;
        const bool m_bBefore;
    };
    // The request of the last call; its masks are the channel selection.
    const ST_QVXE_BLOCKREQUEST& roGetRequest() const { return m_stRequest; }
    // The result of the last readDataBlock/readABABlock: the data pointers
    // of the selected analog channels in ascending channel order (index
    // them with selectedChannelPos or sortedChannelPos). The arrays are the
    // engine's and valid until the block is freed.
    const ST_QVXE_BLOCKRESULT& roGetResult() const { return m_stResult; }
    // Records of the last readTimeStamps, valid until the next one; null
    // before the first.
    const ST_QVXE_TIMESTAMP* poGetTimeStamps() const { return m_poTimeStamps.get(); }
    // Samples per channel of the last data read: the file's block length,
    // or kInterpolatedReadLength for an interpolated read.
    uint32_t dwGetReadLength() const { return m_dwReadLength; }
    // The selected channel numbers in the order they were selected.
    const QVector<int32_t>& alGetSelectedChannels() const { return m_alSelectedChannels; }

    // dwMode: 1 read, 2 create (fails when the file exists), 6 create or
    // overwrite. An open record is closed first. On success the handle is
    // stored in the record and its open flag set.
    uint32_t openFile(QVX_File* poFile, uint32_t dwMode);
    uint32_t openFileForReading(QVX_File* poFile);
    uint32_t createFile(QVX_File* poFile);
    // 0 without an engine call when the record is not open.
    uint32_t closeFile(QVX_File* poFile);
    // Publishes the handle of an owner's own engine open of the record
    // (QVX_InterfaceControl's, the channel reading's), under both locks; a
    // handle a read had opened meanwhile is closed first.
    static void vPublishOpen(QVXE_HANDLE poEngine, QVX_File* poFile, QVXE_FILE_HANDLE hFile);
    // The engine's open of the record with its open parameters, under the
    // record's open lock (QVX_File::roGetOpenMutex); publishes nothing.
    static uint32_t dwEngineOpen(QVXE_HANDLE poEngine, QVX_File* poFile, uint32_t dwMode, QVXE_FILE_HANDLE* phFile);

    // Block of normal data at the sample position into the own result;
    // opens the file when needed. Give it back with freeCurrentBlock, a
    // preview block (bPreview) with freePreviewBlock. The block reads
    // (not the preview reads) follow the one-pass mode.
    uint32_t readDataBlock(QVX_File* poFile, uint64_t qwPos, bool bPreview = false);
    uint32_t readABABlock(QVX_File* poFile, uint64_t qwPos, bool bPreview = false);
    // The same into the caller's result record (kept by the caller; free it
    // with freeBlock and its block id).
    uint32_t readDataBlockTo(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile, uint64_t qwPos);
    uint32_t readABABlockTo(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile, uint64_t qwPos);
    // The block of normal or (bABA) ABA data at the sample position, read
    // into a record of its own, handed to fnTake and given back again, all
    // under QVX_DataAccessMutex: the caller copies what it needs inside
    // fnTake (allocating nothing there) and holds no block afterwards, so a
    // close of the file, which takes its blocks back at once, may come at
    // any point of the caller's work. Opens the file when needed and
    // follows the one-pass mode; a file closed between that open and the
    // lock is not read: kErrInvalidFileHandle. A failed read is returned
    // and fnTake not called.
    uint32_t readBlockCopy(QVX_File* poFile, uint64_t qwPos, bool bABA,
                           const std::function<void(const ST_QVXE_BLOCKRESULT&)>& fnTake);
    // bRelease: the engine also drops the block from the file's cache when
    // no other user holds it. A block read before the file's close (or
    // before a close and a new open) goes back through the handle it was
    // read from; the result is then 0, since that file is gone. Without a
    // block held (freed already, or the last read failed) nothing is asked:
    // 0.
    uint32_t freeCurrentBlock(QVX_File* poFile, bool bRelease);
    // The file's information, for a reader holding the own result's block
    // (one whose read opened the file learns its block length so). Asked
    // under QVX_DataAccessMutex: a close frees what the engine reads it
    // from. A file closed, or opened again, since that read is not asked:
    // kErrInvalidFileHandle.
    uint32_t readFileInfo(QVX_File* poFile, ST_QVXE_FILEINFO* poInfo);
    uint32_t freeBlock(QVX_File* poFile, uint32_t dwBlockId, bool bRelease);
    uint32_t freePreviewBlock(QVX_File* poFile, uint32_t dwBlockId);
    // The preview block of the normal or (bABA) the ABA data of the
    // selected channels, read into the own result, handed to fnTake and
    // freed again, all under QVX_DataAccessMutex: the arrays are valid only
    // inside fnTake (copy what is needed there, allocate nothing), since a
    // close of the file, which frees them, may follow at once. The file must
    // have been opened by the caller: one closed since (found closed under
    // the lock) is neither read nor opened again: kErrInvalidFileHandle.
    // A failed read is returned and fnTake not called.
    uint32_t readPreviewBlock(QVX_File* poFile, bool bABA,
                              const std::function<void(const ST_QVXE_BLOCKRESULT&)>& fnTake);

    // Writes lSamples samples per selected channel at the position; poData
    // holds the selected channels' data pointers in ascending order (result
    // layout). Creates the file when needed.
    uint32_t writeBlock(const ST_QVXE_BLOCKRESULT* poData, QVX_File* poFile, uint64_t qwPos,
                        int32_t lSamples);
    // Writes one channel record as channel lChIdx of its kind: an analog
    // (64) or averaged analog (256) file channel as analog, a digital file
    // channel (128) as digital, any other type not at all. Creates the file
    // when needed. A failed write is returned; otherwise the file's record
    // is read back into the file record and that read's result returned.
    uint32_t writeChannelInfo(const ST_QVXE_CHINFO& roInfo, uint32_t dwChannelType, int32_t lChIdx,
                              QVX_File* poFile);

    // Progress 0 to 100000: overall (bPreview false) or of the preview of
    // the normal or (bABA) the ABA data. The overall progress opens the
    // file when needed; the preview's never does (its calculation runs in
    // the open file, and a file its owner closed meanwhile stays closed).
    // A file closed by another thread (found closed under the lock) is not
    // read: kErrInvalidFileHandle. On failure *pdwOut is not written.
    uint32_t readFileStatus(QVX_File* poFile, uint32_t* pdwOut, bool bPreview, bool bABA);
    // The engine's raw data cache bytes that neither a block nor an
    // in-memory file's reservation takes (at most 4 GiB). On failure
    // *pqwOut is not written.
    uint32_t readCacheFree(uint64_t* pqwOut);
    // The smallest number of normal or ABA samples stored so far over the
    // cards in use of the application settings that have an enabled
    // analog input (the file's cards in the same order);
    // 0x7FFFFFFFFFFFFFFF when there is none (also without settings). A
    // record closed meanwhile as with readFileStatus. On failure *pllOut is
    // not written.
    uint32_t readMinStoredSamples(QVX_File* poFile, int64_t* pllOut, bool bABA);
    // Whether the engine has stored the preview of the normal or ABA data.
    // Opens the file when needed. On failure *pbOut is not written.
    uint32_t hasPreviewData(QVX_File* poFile, bool bABA, bool* pbOut);
    // Starts the engine's preview calculation (opening the file when
    // needed) or stops it (never opening it). As with the status reads, a
    // file found closed under the lock gets kErrInvalidFileHandle, never a
    // call on its old handle; kErrNoEngine without an engine.
    uint32_t startPreviewCalculation(QVX_File* poFile, bool bABA);
    uint32_t stopPreviewCalculation(QVX_File* poFile);
    // Reads up to dwCount timestamp records from record dwStart of the
    // selected channel's card into poGetTimeStamps; *pdwRead the number read.
    uint32_t readTimeStamps(QVX_File* poFile, uint32_t dwStart, uint32_t dwCount, uint32_t* pdwRead);
    // Comment of the selected channel (lowest analog, else lowest digital)
    // at the sample position.
    uint32_t writeComment(QVX_File* poFile, uint64_t qwPos, const QString& sText);
    uint32_t deleteComment(QVX_File* poFile, uint64_t qwPos);

    // Empties the masks, the rest of the request after them and the list.
    void clearChannelSelection();
    // n from 0 to kMaxChannels - 1; another n is ignored. Selecting twice
    // appends twice; deselecting removes every occurrence.
    void selectAnalogChannel(int32_t n);
    void selectDigitalChannel(int32_t n);
    void deselectAnalogChannel(int32_t n);
    void deselectDigitalChannel(int32_t n);
    // Result slot of the i-th selected channel; 0 for i out of range.
    int32_t selectedChannelPos(int32_t i) const;
    // Result slot of channel n; 0 when n is not selected.
    int32_t sortedChannelPos(int32_t n) const;

private:
    bool bInterpolatedRead(const QVX_File* poFile, bool bAskFile) const;
    uint32_t dwRead(ST_QVXE_BLOCKRESULT* poResult, QVX_File* poFile, uint32_t dwType, uint64_t qwPos,
                    bool bPreview, bool bTestFile);
    // The request of a read of the kind at the position (and the read length).
    void vPrepareRead(const QVX_File* poFile, uint32_t dwType, uint64_t qwPos, bool bTestFile);
    uint32_t dwOpenWhenNeeded(QVX_File* poFile, bool bCreate);
    // A read's own open of a closed record (see the locks above).
    uint32_t dwOpenToRead(QVX_File* poFile);
    // This instance used the record and its owner has closed it since: a
    // read does not open it again.
    bool bClosedAfterUse(const QVX_File* poFile) const;
    // Under either lock: the record is open, and (bSameOpen) still in the
    // open this instance last used. Notes the open as used.
    bool bUseOpen(const QVX_File* poFile, bool bSameOpen);
    void vSetPosition(uint64_t qwPos);
    void vSelect(uint32_t* padwMask, int32_t n);
    void vDeselect(uint32_t* padwMask, int32_t n);

    QVector<int32_t> m_alSelectedChannels;
    QVXE_HANDLE m_poEngine;
    ST_QVXE_BLOCKREQUEST m_stRequest;
    ST_QVXE_BLOCKRESULT m_stResult;
    // The file's opening (QVX_File::dwGetOpenings) that the own result's
    // block was read under.
    uint32_t m_dwResultOpening = 0;
    // The handle the own result's block was read from (null: none held).
    QVXE_FILE_HANDLE m_hResultFile = nullptr;
    // Blocks read into callers' records and not given back yet, with the
    // handle each was read from and the number of holds.
    QHash<uint32_t, QPair<QVXE_FILE_HANDLE, uint32_t>> m_oHeldBlocks;
    std::unique_ptr<ST_QVXE_TIMESTAMP[]> m_poTimeStamps;
    bool m_bInterpolation = false;
    bool m_bOnePass = false;
    uint32_t m_dwReadLength = 0;
    // The files this instance has used (by serial), each with the opening
    // it last used.
    QHash<uint64_t, uint32_t> m_oUsedOpens;
};
