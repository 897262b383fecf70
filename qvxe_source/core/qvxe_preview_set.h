// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFilePreviews: the preview side of one file object: its preview
// workers (one per card and kind, QVXEFileThreadPreviewData), the feeding
// of pushed and written data, preview start and stop, and the preview
// results handed to readers until they free them. The file's preview
// operations (slots 14, 15, 17, 20, 21 and the feed of slot 6) are built
// on it.
//
// Threads: any thread. The worker lists are guarded by the list mutex, the
// handed-out results by their own mutex; both are leaf locks, held only to
// look at or change the lists. Workers are shared, so a worker taken from
// the list stays alive while it is used even if the previews are stopped
// meanwhile; workers are called with no lock of this class held.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "qvxe_structs.h"

class QVXEBlockRawBase;
class QVXEFileHost;
class QVXEFileThreadPreviewData;
class QVXEFileThreadVirt;
class QVXEFileVirt;

class QVXEFilePreviews {
public:
    // What the previews need of their file beyond its public operations.
    class Owner {
    public:
        // FileFlags |= dwBits (preview in use).
        virtual void vSetPreviewFileFlags(uint32_t dwBits) = 0;
        // Number of data preview workers whose completion the close awaits.
        virtual void vSetDataPreviewWorkers(uint32_t dwCount) = 0;
        // Copy of analog channel record dwIdx without waiting; false when none.
        virtual bool bGetAnalogRecord(uint32_t dwIdx, ST_QVXE_CHINFO* poRecord) = 0;

    protected:
        ~Owner() = default;
    };

    QVXEFilePreviews(QVXEFileVirt* poFile, Owner* poOwner, QVXEFileHost* poHost);
    // Stops every worker and frees the results readers did not free.
    ~QVXEFilePreviews();
    QVXEFilePreviews(const QVXEFilePreviews&) = delete;
    QVXEFilePreviews& operator=(const QVXEFilePreviews&) = delete;

    // The file worker that refills the previews (set once, before use).
    void vSetFileWorker(QVXEFileThreadVirt* poWorker) { m_poFileWorker = poWorker; }

    // Creates and starts the card's data preview worker for qwLength
    // samples of dwChannels channels unless the card has one (or the length
    // is 0: a preview of unknown length can only be started later).
    void vStartPreviewThread(uint32_t dwCard, uint64_t qwLength, uint32_t dwMaxADCValue,
                             uint32_t dwChannels);

    // Feed of a block the file worker hands to the file (its mutex held):
    // acquired data goes to the card's unfinished data preview. 0.
    uint32_t dwFeedRawBlock(QVXEBlockRawBase* poBlock);
    // Feed of a write of 16-bit acquired data (the request and arrays of
    // the write): queued to unfinished previews, replayed into finished
    // ones. The caller has checked kind, sample type and the feed flag.
    void vFeedWrite(const ST_QVXE_BLOCKREQUEST& roRequest, const ST_QVXE_BLOCKRESULT& roData,
                    uint32_t dwSamples);

    // Slot 14: the minima and maxima of the requested channels (request
    // kind 1 data, 2 slow data). 0, 0x30006 a requested card's preview is
    // missing or not complete, 0x3000F bad channels, 0x30008 no memory.
    uint32_t dwReadPreviewData(const ST_QVXE_BLOCKREQUEST* poRequest, ST_QVXE_BLOCKRESULT* poResult);
    // A slot 14 result being built, by the previews or by a file from its
    // stored preview: for each requested channel in slot order a minimum
    // and a maximum array of 16384 bytes (pvAllocMem). Arrays not handed
    // out go with the builder. One thread.
    class ResultBuilder {
    public:
        ResultBuilder();
        ~ResultBuilder();
        ResultBuilder(const ResultBuilder&) = delete;
        ResultBuilder& operator=(const ResultBuilder&) = delete;

        // The next slot's minimum and maximum arrays; both null when memory
        // is short (the result is then given up with 0x30008).
        std::pair<int16_t*, int16_t*> oAddChannel();
        // Gives the result the previews' next id (its arrays are freed
        // with dwFreePreviewBlock) and copies it to *poResult.
        void vHandOut(QVXEFilePreviews& roPreviews, ST_QVXE_BLOCKRESULT* poResult);

    private:
        ST_QVXE_BLOCKRESULT m_oResult;
        std::vector<int16_t*> m_oRegions;
        uint32_t m_dwSlot = 0;
    };

    // Checks a stored-preview write of a file with dwNumA analog channels:
    // both arrays given for each selected channel, no more channels than
    // the file has. *pdwSelected gets the count. 0 or 0x3000F.
    static uint32_t dwCheckPreviewWrite(const ST_QVXE_BLOCKREQUEST* poRequest,
                                        const ST_QVXE_BLOCKRESULT* poPreview, uint32_t dwNumA,
                                        uint32_t* pdwSelected);
    // 0, or 0x3000C for an id that is not handed out.
    uint32_t dwFreePreviewBlock(uint32_t dwId);
    size_t nOpenResults() const;

    // Slot 15 (kind 0 data, 1 slow data), slot 17, slot 20, slot 21.
    uint32_t dwGetPreviewProgress(uint32_t* pdwValue, uint32_t dwKind);
    uint32_t dwGetPreviewBusy(uint32_t* pdwValue);
    uint32_t dwStartPreview(uint32_t dwKind);
    uint32_t dwStopPreview();

    // Before a close: lets every data preview take what is queued (an abort
    // of the file ends the wait), then tells the owner how many finished:
    // with nothing more coming, a preview that has not reached its length
    // never will, so the close awaits only finished ones.
    void vSettleForClose();

    // For the refill: the card's worker of the kind (0 data, 1 slow), or
    // null; and the card's analog channels as a request mask.
    std::shared_ptr<QVXEFileThreadPreviewData> poGetWorker(uint32_t dwCard, uint32_t dwKind);
    void vGetCardAnalogMask(uint32_t dwCard, uint32_t* padwMask);

private:
    struct Result {
        uint32_t dwId;
        std::vector<int16_t*> oRegions;  // minima and maxima, 16384 bytes each
    };

    using WorkerPtr = std::shared_ptr<QVXEFileThreadPreviewData>;
    WorkerPtr poNewWorker(uint32_t dwCard, uint32_t dwKind, uint64_t qwLength, uint32_t dwMaxADC,
                          uint32_t dwChannels);
    uint32_t dwCountDataWorkersLocked() const;
    // File-wide analog channel indices of the card, ascending.
    std::vector<uint32_t> oCardAnalogChannels(uint32_t dwCard);
    uint32_t dwCardMaxADC(uint32_t dwCard);
    static void vFreeRegions(std::vector<int16_t*>& roRegions);
    // Gives a built result the next id and keeps its arrays until it is
    // freed.
    void vHandOut(std::vector<int16_t*> oRegions, ST_QVXE_BLOCKRESULT& roResult);

    QVXEFileVirt* m_poFile;
    Owner* m_poOwner;
    QVXEFileHost* m_poHost;
    QVXEFileThreadVirt* m_poFileWorker = nullptr;

    std::mutex m_oListMutex;
    std::array<WorkerPtr, 16> m_aoData;
    std::array<WorkerPtr, 16> m_aoSlow;

    mutable std::mutex m_oResultMutex;
    std::list<Result> m_oResults;
    uint32_t m_dwNextId = 1;
};
