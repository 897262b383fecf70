// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileSet: construction, names, opening, closing and deleting a set.
// Side files are in qvxe_fileset_side.cpp.
#include "qvxe_fileset.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "qvxe_block_rawbase.h"
#include "qvxe_errortext.h"
#include "qvxe_file_worker.h"
#include "qvxe_formathost.h"
#include "qvxe_pathname.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

namespace {

// Manages the files behind a set: one data file per card and part, optional slow-data files and
// one timestamp file. Opening for reading prepares all cards at once, whereas a set being written
// opens its first file and is prepared by later calls. Raw blocks enter through dwTakeRawBlock,
// which holds the file mutex while the format's own writer stores them; methods ending in Locked
// expect that mutex to be held. Closing stops the worker, finishes pending writes, updates the
// lengths and only then closes the files. The name helpers derive every other file name from the
// first data file.
std::wstring wsFormat(const wchar_t* pwszFormat, uint32_t dwValue)
{
    // The longest result here is _card with a ten-digit number, 15 characters and the terminator.
    wchar_t awc[32];
    std::swprintf(awc, 32, pwszFormat, dwValue);
    return awc;
}

}  // namespace

QVXEFileSet::QVXEFileSet(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode)
    : QVXEFileOnDisk(poData, dwOpenMode), m_poData(poData)
{
    // The import record stays all zero until it is filled, also when no open parameters are given.
    std::memset(&m_oImportParam, 0, sizeof(m_oImportParam));
    if (poParam) {
        // The caller may release the record and its texts once the open
        // has returned: the set keeps copies.
        if (poParam->pwszPath)
            m_wsFirst = poParam->pwszPath;
        m_pfnImportCallback = reinterpret_cast<QVXE_IMPORT_CALLBACK>(poParam->apvFormat[0]);
        m_dwFormatParam = poParam->adwFormat[2];
    }
    // One part without card entries exists from the start, so code that takes the first or last
    // part finds one; dwOpenFirstFile adds the entry for card 0.
    m_oDataParts.resize(1);
    m_oSlowParts.resize(1);
}

QVXEFileSet::~QVXEFileSet()
{
    // The threads use the handles and must end before these are closed. A destructor runs its own
    // class's version of a virtual method, so a derived format has to stop what it added in its
    // own destructor.
    vStopThreads();
    vCloseSetHandles();
}

void QVXEFileSet::vStopThreads()
{
    // The worker's refill reads through the read-ahead: it ends first.
    QVXEFileVirt::vStopThreads();
    vStopPrefetch();
}

void QVXEFileSet::vSettleWorker(bool bAbort)
{
    QVXEFileVirt::vSettleThreads(bAbort);
    // Only the worker hands blocks to the set; the previews and the
    // read-ahead only read and end with the base's close.
    poGetWorker()->vStop();
}

uint32_t QVXEFileSet::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    return dwPrepareSetFiles(bStamp, poInfo, dwNumCards, nullptr);
}

// Prepares the set once for its mode; a second call returns 0 and leaves files and counters as
// they are. A set that is neither written nor read has nothing to prepare.
uint32_t QVXEFileSet::dwPrepareSetFiles(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards,
                                        const uint32_t* padwSerials)
{
    if (bWriting()) {
        if (bIsPrepared())
            return 0;
        // The base takes over the file info and card count before the format opens its files; if
        // it fails, no card file is created.
        const uint32_t dwErr = QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
        return dwErr ? dwErr : dwPrepareWriting(dwNumCards, padwSerials);
    }
    if (bReading()) {
        if (bIsPrepared())
            return 0;
        // Reading starts from the file of card 0, so dwOpenFirstFile must have succeeded before.
        if (m_oDataParts.empty() || !m_oDataParts[0].bHasHandle(0))
            return QVXE_ERR_INVALID_FILE_HANDLE;
        return dwPrepareReading();
    }
    return 0;
}

uint32_t QVXEFileSet::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                        uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    // When reading, the records come from the files, so the caller's channel records are not
    // passed on.
    if (bReading())
        return dwPrepareChannelsReading(dwCard, dwNumA, dwNumD);
    if (!bWriting())
        return QVXEFileOnDisk::dwPrepareChannels(dwCard, dwNumA, poA, dwNumD, poD);
    return dwPrepareChannelsWriting(dwCard, dwNumA, poA, dwNumD, poD);
}

uint32_t QVXEFileSet::dwOpenSet(uint32_t dwFlags)
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    if (dwErr)
        return dwErr;
    dwErr = dwOpenFirstFile(dwFlags);
    // A set for writing stops here, because its cards and channels are known only when the caller
    // prepares them.
    if (!dwErr && bReading()) {
        dwErr = dwPrepareFile(false, nullptr, 0);
        // The first card that fails ends the loop, and its error becomes the result of the open.
        for (uint32_t k = 0; !dwErr && k < dwGetNumCards() && k < m_oCards.size(); ++k)
            dwErr = dwPrepareChannels(k, m_oCards[k].dwNumA, nullptr, m_oCards[k].dwNumD, nullptr);
    }
    if (dwErr && bLog())
        vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
    return dwErr;
}

// Closes in a fixed order: worker, pending writes, lengths, base, files. An error of the base is
// returned first, then one from finishing the writes unless the set is aborted, then one from
// closing the files.
uint32_t QVXEFileSet::dwClose(bool bAbort)
{
    // Comes before the lock below, since a worker inside dwTakeRawBlock needs the same mutex to
    // finish its block.
    vSettleWorker(bAbort);
    uint32_t dwFinish = 0;
    {
        // Writes in flight end before their files close and their blocks go.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        dwFinish = dwFinishWritesLocked();
        // A set that is already complete has its final lengths in the headers; without preparation
        // there are none to write, and a read-only set cannot take them.
        if (bWriting() && bIsPrepared() && !bIsComplete() && !bIsReadOnly()) {
            const uint32_t dwUpdate = dwUpdateLengthsLocked();
            if (!dwFinish)
                dwFinish = dwUpdate;
        }
    }
    const uint32_t dwErr = QVXEFileVirt::dwClose(bAbort);
    if (dwErr)
        return dwErr;
    const uint32_t dwClosed = dwCloseSetFiles();
    // An aborted set reports its files' close only when that failed too.
    return dwFinish && !bAbort ? dwFinish : dwClosed;
}

uint32_t QVXEFileSet::dwUpdateChannelLengths()
{
    // std::mutex cannot be locked twice by one thread, so code that already holds it must call
    // dwUpdateLengthsLocked directly.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    return dwUpdateLengthsLocked();
}

// Entry point for each raw block. The block's kind selects the writer, and the mutex is held until
// the bytes are stored, so blocks of different cards never interleave within the shared buffers.
uint32_t QVXEFileSet::dwTakeRawBlock(QVXEBlockRawBase* poBlock)
{
    if (!poBlock)
        return QVXE_ERR_INVALID_REQUEST;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // A block after a length update is in no header yet: the close writes
    // the lengths again (a block that completes the set says so itself).
    vSetComplete(false);
    vBeforeBlockIntake();
    uint32_t dwErr;
    // Data blocks return at once because dwTakeDataBlock sets the acquisition status itself; for
    // the other two kinds this is done below.
    switch (dwRawKind(poBlock->dwGetType())) {
    case QVXE_BLOCKKIND_TIMESTAMP: dwErr = dwWriteRawTSBlocks(poBlock); break;
    case QVXE_BLOCKKIND_ABA: dwErr = dwWriteRawABABlock(poBlock); break;
    default: return dwTakeDataBlock(poBlock);
    }
    if (dwErr && dwErr != dwGetAcqStatus())
        vSetAcqStatus(dwErr);
    return dwErr;
}

// Moves a card from its open part file to the one in dwRow, so that long sets do not keep a handle
// for each part. The old file is closed before the new one is opened.
uint32_t QVXEFileSet::dwSwitchPartFile(uint32_t dwRow, uint32_t dwCard, uint32_t dwFlags)
{
    QVXEFilePart& roRow = m_oDataParts[dwRow];
    CardState& roCard = m_oCards[dwCard];
    // An index beyond the list means that the card has no open row yet, so there is nothing to
    // close.
    if (roCard.dwOpenRow < m_oDataParts.size()) {
        QVXEFilePart& roOpen = m_oDataParts[roCard.dwOpenRow];
        if (roOpen.bHasHandle(dwCard)) {
            vBeforePartClose(dwCard);
            const uint32_t dwErr = dwFileClose(roOpen.qwHandle(dwCard));
            // The handle is forgotten even when the close failed; a second close could hit a file
            // that has since received the same handle.
            roOpen.vSetHandle(dwCard, 0);
            if (dwErr)
                return dwErr;
        }
    }
    uint64_t qwHandle = 0;
    const wchar_t* pwszName = roRow.wsName(dwCard).c_str();
    uint32_t dwErr = dwFileOpen(pwszName, dwFlags, &qwHandle);
    // A reader can do without write access, so a protected file is tried again for reading only. A
    // writer gets the error.
    if (dwErr == QVXE_ERR_WRITE_PROTECTED && bReading() && (dwFlags & QVXE_FOPEN_WRITE))
        dwErr = dwFileOpen(pwszName, dwFlags & ~QVXE_FOPEN_WRITE, &qwHandle);
    if (dwErr)
        return dwErr;
    // Handle and row are recorded only after a successful open. After a failure the old row stays
    // noted, but its handle is 0 and the next call simply skips the close.
    roRow.vSetHandle(dwCard, qwHandle);
    roCard.dwOpenRow = dwRow;
    return 0;
}

void QVXEFileSet::vSetFileOptions(uint32_t dwOptions)
{
    m_dwFormatParam = dwOptions;
}

uint32_t QVXEFileSet::dwGetFileOptions()
{
    return m_dwFormatParam;
}

bool QVXEFileSet::bSimulatedWrite() const
{
    return m_poData->bSimulatedHDWrite();
}

bool QVXEFileSet::bSyncIOOnly() const
{
    return m_poData->bSynchronousIOOnly();
}

// ---- names ----

std::wstring QVXEFileSet::wsCardFileName(const std::wstring& rwsFirst, uint32_t dwCard,
                                         const uint32_t* padwSerials)
{
    // The first card uses the chosen name itself. Others get a suffix: serial 12345 gives
    // _sn12345, and card 2 without serials gives _card2.
    std::wstring ws = rwsFirst;
    if (dwCard == 0)
        return ws;
    // The serial number is kept whole: a cut number could give two cards
    // the same file.
    const std::wstring wsSuffix =
        padwSerials ? wsFormat(L"_sn%u", padwSerials[dwCard]) : wsFormat(L"_card%u", dwCard);
    vReplaceExtension(ws, wsSuffix.c_str());
    return ws;
}

std::wstring QVXEFileSet::wsHeaderFileName(const std::wstring& rwsData, const wchar_t* pwszSuffix)
{
    // Everything from the extension on is replaced: run.wav with the suffix .txt becomes run.txt,
    // and a null suffix leaves run.
    return rwsData.substr(0, nExtensionPos(rwsData)) + (pwszSuffix ? pwszSuffix : L"");
}

// Adds a five-digit part number or replaces the present one: part 2 turns run_00001.wav into
// run_00002.wav. For a name without a number bFirstNumber has to be true, otherwise the last five
// characters of the name itself are overwritten.
void QVXEFileSet::vSetPartNumber(std::wstring& rwsName, uint32_t dwPart, bool bFirstNumber)
{
    const std::wstring wsDigits = wsFormat(L"%05u", dwPart);
    const size_t nAt = nExtensionPos(rwsName);
    // With fewer than five characters in front of the extension no number can be there, so one is
    // added.
    if (bFirstNumber || nAt < nNameStart(rwsName) + 5) {
        vReplaceExtension(rwsName, (L"_" + wsDigits).c_str());
        return;
    }
    rwsName.replace(nAt - 5, 5, wsDigits);
}

bool QVXEFileSet::bHasPartNumber(const std::wstring& rwsName, uint32_t* pdwNumber)
{
    const size_t nAt = nExtensionPos(rwsName);
    const size_t nStart = nNameStart(rwsName);
    if (nAt < nStart + 6 || rwsName[nAt - 6] != L'_')
        return false;
    const size_t nUnder = rwsName.find_last_of(L'_', nAt == 0 ? 0 : nAt - 1);
    if (nUnder != nAt - 6)
        return false;
    uint32_t dwNumber = 0;
    for (size_t i = nAt - 5; i < nAt; ++i) {
        const wchar_t wc = rwsName[i];
        if (wc < L'0' || wc > L'9')
            return false;
        dwNumber = dwNumber * 10 + static_cast<uint32_t>(wc - L'0');
    }
    if (pdwNumber)
        *pdwNumber = dwNumber;
    return true;
}

// Derives a name without part number and serial, so that the parts of a set lead to the same
// timestamp file. For a split set run_sn12345_00003.wav first loses _00003, then _sn12345, and
// then receives _TS.
std::wstring QVXEFileSet::wsTimestampFileName(const std::wstring& rwsPath, bool bSplit)
{
    std::wstring ws = rwsPath;
    const size_t nStart = nNameStart(ws);
    size_t nAt = nExtensionPos(ws);
    if (bSplit && nAt >= nStart + 6) {
        const size_t nUnder = ws.find_last_of(L'_', nAt - 1);
        // The nearest underscore must stand exactly six characters before the extension, the
        // length of an underscore and five digits.
        if (nUnder != std::wstring::npos && nUnder == nAt - 6) {
            ws.erase(nUnder, 6);
            nAt -= 6;
        }
    }
    const size_t nSn = ws.rfind(L"_sn");
    // A match in front of nStart belongs to a directory name and must stay.
    if (nSn != std::wstring::npos && nSn >= nStart) {
        if (nSn > nAt) {
            ws.erase(nSn);
            nAt = nExtensionPos(ws);
        } else if (nAt - nSn <= 9) {
            // Up to six characters after _sn are taken as the serial: in run_sn12345 the distance
            // from 3 to 11 is 8, so the piece is removed. A longer piece is kept as part of the
            // name.
            ws.erase(nSn, nAt - nSn);
        }
    }
    vReplaceExtension(ws, L"_TS");
    return ws;
}

std::wstring QVXEFileSet::sGetTimestampFileName(const std::wstring& rwsPath) const
{
    return wsTimestampFileName(rwsPath, (dwGetFileFlags() & QVXE_FILEFLAG_SPLIT) != 0);
}

std::wstring QVXEFileSet::wsSlowFileName(const std::wstring& rwsData)
{
    std::wstring ws = rwsData;
    vReplaceExtension(ws, L"_SlowABA");
    return ws;
}

// ---- channels of a card ----

std::vector<uint32_t> QVXEFileSet::oCardChannels(uint32_t dwCard, uint32_t dwKind) const
{
    std::vector<uint32_t> oOut;
    const size_t nCount = dwKind == 0 ? m_oAChannels.size() : m_oDChannels.size();
    if (dwGetCardChannelCount(dwCard, dwKind) == 0)
        return oOut;
    ST_QVXE_BLOCKREQUEST oProbe;
    std::memset(&oProbe, 0, sizeof(oProbe));
    uint32_t* pdwMask = dwKind == 0 ? oProbe.adwAMask : oProbe.adwDMask;
    const size_t nLimit = dwKind == 0 ? kMaxAnalog : kMaxDigital;
    // The limit keeps i / 32 inside the fixed mask array even if more records exist.
    for (uint32_t i = 0; i < nCount && i < nLimit; ++i) {
        pdwMask[i / 32] = 1u << (i % 32);
        if (dwFindFirstCard(&oProbe) == dwCard)
            oOut.push_back(i);
        // The bit is cleared again so that the next probe names a single channel; with a leftover
        // bit the first card found could be that of an earlier channel.
        pdwMask[i / 32] = 0;
    }
    return oOut;
}

// Prefers the first analog record and falls back to the first digital one; null means that the
// card has neither. The pointer leads into the channel list and is invalid once that list is
// resized.
ST_QVXE_CHINFO* QVXEFileSet::poCardFirstRecord(uint32_t dwCard)
{
    const uint32_t a = dwFirstChannelIdx(dwCard, 0);
    if (a < m_oAChannels.size())
        return &m_oAChannels[a];
    const uint32_t d = dwFirstChannelIdx(dwCard, 1);
    if (d < m_oDChannels.size())
        return &m_oDChannels[d];
    return nullptr;
}

// ---- open, close, delete ----

uint32_t QVXEFileSet::dwOpenFirstFile(uint32_t dwFlags)
{
    if (m_wsFirst.empty())
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // vDeleteSetFiles leaves the list empty, so a reopened set needs a fresh part.
    if (m_oDataParts.empty())
        m_oDataParts.resize(1);
    QVXEFilePart& roPart = m_oDataParts.back();
    if (roPart.dwGetCards() < 1)
        roPart.vResize(1);
    // A handle left from an earlier open is closed first, since storing the new one over it would
    // leak it.
    if (roPart.qwHandle(0)) {
        dwFileClose(roPart.qwHandle(0));
        roPart.vSetHandle(0, 0);
    }
    uint64_t qwHandle = 0;
    uint32_t dwErr = dwFileOpen(m_wsFirst.c_str(), dwFlags, &qwHandle);
    // A file that is protected or in use can still be read, so the write flag is dropped and the
    // open repeated. For writing the error stands.
    if ((dwErr == QVXE_ERR_WRITE_PROTECTED || dwErr == QVXE_ERR_FILE_IN_USE) && bReading()) {
        dwFlags &= ~QVXE_FOPEN_WRITE;
        dwErr = dwFileOpen(m_wsFirst.c_str(), dwFlags, &qwHandle);
    }
    if (dwErr)
        return dwErr;
    // Uses the flags of the open that succeeded, so the fallback above makes the set read-only.
    vSetReadOnly((dwFlags & QVXE_FOPEN_WRITE) == 0);
    vSetAsyncIO((dwFlags & 0x200) != 0);
    vSetPath(m_wsFirst);
    roPart.vSetHandle(0, qwHandle);
    roPart.vSetOpen(0, true);
    roPart.vSetName(0, m_wsFirst);
    return 0;
}

uint32_t QVXEFileSet::dwCloseSetFiles()
{
    // Every data, timestamp and slow-data file is flushed and closed; the
    // first failure of any is the set's (a part written earlier and closed
    // on its split first).
    uint32_t dwResult = m_dwPartFailure;
    // Keeps the first error and lets the remaining files still be closed.
    auto vNote = [&dwResult](uint32_t dwErr) {
        if (dwErr && !dwResult)
            dwResult = dwErr;
    };
    for (QVXEFilePart& roPart : m_oDataParts)
        vNote(roPart.dwCloseAll(true));
    if (m_qwTsHandle) {
        // A failed flush outranks the result of the close, as it means that stored bytes may not
        // have reached the disk.
        const uint32_t dwFlush = dwFileFlush(m_qwTsHandle);
        const uint32_t dwClose = dwFileClose(m_qwTsHandle);
        m_qwTsHandle = 0;
        vNote(dwFlush ? dwFlush : dwClose);
        // The file is removed only after its handle has been closed.
        vRemoveEmptyTimestampFile();
    }
    for (QVXEFilePart& roPart : m_oSlowParts)
        vNote(roPart.dwCloseAll(true));
    return dwResult;
}

// Last resort of the destructor: closes what is still open without flushing and drops the errors,
// as nobody can receive them. After a completed dwClose the handles are 0 and nothing happens.
void QVXEFileSet::vCloseSetHandles()
{
    for (QVXEFilePart& roPart : m_oDataParts)
        roPart.dwCloseAll(false);
    if (m_qwTsHandle) {
        dwFileClose(m_qwTsHandle);
        m_qwTsHandle = 0;
        vRemoveEmptyTimestampFile();
    }
    for (QVXEFilePart& roPart : m_oSlowParts)
        roPart.dwCloseAll(false);
}

void QVXEFileSet::vRemoveEmptyTimestampFile()
{
    // The file is created when the channels are prepared, before anyone
    // knows whether the card records stamps (a timestamp mode with the
    // stamps off sends none). Kept, it would stay empty, under the WAVE
    // name a file no tool opens; a reader of the set without it falls back
    // to the channel type without stamps, which is what an empty file
    // gave it too. The file was created or emptied by this set, so nothing
    // stored is lost. (A slow-data file stays even without samples: the
    // set's slow channels are read from it.)
    if (bWriting() && !bIsReadOnly() && !m_bTsStored && !m_wsTsName.empty())
        vGiveUp({m_wsTsName});
}

void QVXEFileSet::vGiveUp(const std::vector<std::wstring>& roPaths)
{
    for (const std::wstring& rwsPath : roPaths) {
        dwFileDelete(rwsPath.c_str());
        // Only the bare name is remembered: /data/run_TS.bin is noted as run_TS.bin.
        const size_t nSlash = rwsPath.find_last_of(L'/');
        m_oGivenUp.push_back(nSlash == std::wstring::npos ? rwsPath : rwsPath.substr(nSlash + 1));
    }
}

// Deletes the data and slow files of every part together with their header files. Results are
// ignored, so a file that is already gone does not stop the rest.
void QVXEFileSet::vDeleteSetFiles(const wchar_t* pwszHeaderSuffix)
{
    for (std::vector<QVXEFilePart>* poRows : {&m_oDataParts, &m_oSlowParts}) {
        for (QVXEFilePart& roPart : *poRows) {
            for (uint32_t k = 0; k < roPart.dwGetCards(); ++k) {
                // The handle is closed before the delete, since some systems refuse to remove an
                // open file.
                if (roPart.qwHandle(k)) {
                    dwFileClose(roPart.qwHandle(k));
                    roPart.vSetHandle(k, 0);
                }
                const std::wstring& rwsName = roPart.wsName(k);
                // Entries without a name never got a file in this part.
                if (rwsName.empty())
                    continue;
                dwFileDelete(rwsName.c_str());
                dwFileDelete(wsHeaderFileName(rwsName, pwszHeaderSuffix).c_str());
            }
        }
        // The parts go with their files; otherwise later code would find names of files that no
        // longer exist.
        poRows->clear();
    }
    if (m_qwTsHandle) {
        dwFileClose(m_qwTsHandle);
        m_qwTsHandle = 0;
        dwFileDelete(sGetTimestampFileName(m_wsFirst).c_str());
    }
}

// ---- positioned transfers ----

uint32_t QVXEFileSet::dwWriteAt(uint64_t qwHandle, const void* pvData, uint64_t qwLen, uint64_t qwOffset)
{
    // The seek moves the handle's own position, so two threads must not use one handle at the same
    // time. A length of 0 only seeks.
    uint32_t dwErr = dwFileSeek(qwHandle, qwOffset);
    const uint8_t* pb = static_cast<const uint8_t*>(pvData);
    while (!dwErr && qwLen > 0) {
        int64_t llDone = 0;
        // One call moves at most 1 GiB; 2.5 GiB take at least three rounds, more if the system
        // accepts less.
        dwErr = dwFileWrite(qwHandle, pb, std::min<uint64_t>(qwLen, 0x40000000u), &llDone);
        // A write that reports success but moves nothing would repeat for ever, so it counts as a
        // full disk.
        if (!dwErr && llDone <= 0)
            dwErr = QVXE_ERR_DISK_FULL;
        if (dwErr)
            break;
        pb += llDone;
        qwLen -= static_cast<uint64_t>(llDone);
    }
    return dwErr;
}

// Reads up to qwLen bytes but stops as soon as qwNeed are there. With qwLen 65536 and qwNeed 4096,
// a first read that delivers 8192 ends the loop with 8192 in pqwDone.
uint32_t QVXEFileSet::dwReadAt(uint64_t qwHandle, void* pvData, uint64_t qwLen, uint64_t qwOffset,
                               uint64_t* pqwDone, uint64_t qwNeed)
{
    *pqwDone = 0;
    // A need of 0, or one larger than the buffer, asks for the full length.
    if (qwNeed == 0 || qwNeed > qwLen)
        qwNeed = qwLen;
    uint32_t dwErr = dwFileSeek(qwHandle, qwOffset);
    uint8_t* pb = static_cast<uint8_t*>(pvData);
    while (!dwErr && *pqwDone < qwNeed) {
        int64_t llDone = 0;
        dwErr = dwFileRead(qwHandle, pb + *pqwDone, std::min<uint64_t>(qwLen - *pqwDone, 0x40000000u),
                           &llDone);
        // Reaching the end after some bytes is a success with a short count, so callers must check
        // pqwDone; only a read that got nothing reports the end of the file.
        if (dwErr == QVXE_ERR_END_OF_FILE)
            return *pqwDone ? 0 : dwErr;
        if (dwErr)
            break;
        if (llDone <= 0)
            return *pqwDone ? 0 : QVXE_ERR_END_OF_FILE;
        *pqwDone += static_cast<uint64_t>(llDone);
    }
    return dwErr;
}

// Ends the set's use of a block. One without memory of its own is destroyed, so the pointer is
// dead afterwards; one that owns its memory lives on and is only unmarked and unlocked for its
// next use.
void QVXEFileSet::vReleaseTakenBlock(QVXEBlockRawBase* poBlock)
{
    if (!poBlock)
        return;
    if (!poBlock->bOwnsMemory()) {
        // A DMA block: destroying it gives its bytes back to the card.
        delete poBlock;
        return;
    }
    poBlock->vUnmarkInUse();
    poBlock->vUnlock();
}
