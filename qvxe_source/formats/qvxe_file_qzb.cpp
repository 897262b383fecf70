// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_qzb.h"

#include "qvxe_errortext.h"
#include "qvxe_file_writeall.h"
#include "qvxe_formathost.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

namespace {

bool bWriteMode(uint32_t dwMode)
{
    return (dwMode & 0x2) != 0;
}

}  // namespace

// Returns an unopened object that the caller owns; the constructor only stores the path, and
// dwOpen touches the disk. On a missing parameter block or path, *ppoFile stays null.
uint32_t QVXEFileQZB::dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                               QVXEFileVirt** ppoFile)
{
    *ppoFile = nullptr;
    if (!poParam || !poParam->pwszPath)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    *ppoFile = new QVXEFileQZB(poData, poParam->pwszPath, dwMode);
    return 0;
}

QVXEFileQZB::QVXEFileQZB(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwOpenMode)
    : QVXEFileOnDisk(poHost, dwOpenMode), m_wsPath(pwszPath ? pwszPath : L"")
{
    vSetPath(m_wsPath);
}

QVXEFileQZB::~QVXEFileQZB()
{
    // The read-ahead thread may be inside a block read of this object.
    vStopPrefetch();
    // A handle remains here only if dwClose has not cleared it. This path closes without
    // correcting the sample count or flushing.
    if (m_qwHandle)
        dwFileClose(m_qwHandle);
}

uint32_t QVXEFileQZB::dwOpen()
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    if (dwErr == 0) {
        const uint32_t dwMode = dwGetOpenMode();
        // Bit 0x4 is tested before 0x2, so a mode of 0x6 takes the create branch and not the
        // new-file branch.
        if (dwMode & 0x4) {
            dwErr = dwFileOpen(m_wsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_READ | QVXE_FOPEN_CREATE,
                               &m_qwHandle);
        } else if (dwMode & 0x2) {
            dwErr = dwFileOpen(m_wsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_READ | QVXE_FOPEN_NEW,
                               &m_qwHandle);
        } else {
            // Reading asks for write access first and falls back to read-only if the file is write
            // protected.
            dwErr = dwFileOpen(m_wsPath.c_str(), QVXE_FOPEN_WRITE | QVXE_FOPEN_READ, &m_qwHandle);
            if (dwErr == QVXE_ERR_WRITE_PROTECTED) {
                // Reading needs no write access.
                dwErr = dwFileOpen(m_wsPath.c_str(), QVXE_FOPEN_READ, &m_qwHandle);
                if (dwErr == 0)
                    vSetReadOnly(true);
            }
            // The header is parsed as part of opening. The arguments are placeholders, since the
            // read path of dwPrepareFile ignores them.
            if (dwErr == 0)
                dwErr = dwPrepareFile(false, nullptr, 0);
        }
    }
    // A header error arrives here with the file already open, so the handle must be released and
    // zeroed before returning.
    if (dwErr) {
        if (m_qwHandle) {
            dwFileClose(m_qwHandle);
            m_qwHandle = 0;
        }
        m_poHeader.reset();
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
    }
    return dwErr;
}

// Reports the first error in the order base class, sample count, flush, close; later steps still
// run after a failure. A second call finds a zero handle and skips the file work.
uint32_t QVXEFileQZB::dwClose(bool bAbort)
{
    // The read-ahead thread reads through the descriptor closed below.
    vStopPrefetch();
    uint32_t dwResult = QVXEFileVirt::dwClose(bAbort);
    if (m_qwHandle) {
        uint32_t dwErr = 0;
        // Needs the handle still open. An aborted file keeps the count it has.
        if (m_bHeaderWritten && !bAbort)
            dwErr = dwFixSampleCount();
        if (!bIsReadOnly()) {
            const uint32_t dwFlush = dwFileFlush(m_qwHandle);
            if (!dwErr)
                dwErr = dwFlush;
        }
        const uint32_t dwClose = dwFileClose(m_qwHandle);
        m_qwHandle = 0;
        // A failed close matters only where data could have been written.
        if (!dwErr && !bIsReadOnly())
            dwErr = dwClose;
        if (!dwResult)
            dwResult = dwErr;
    }
    m_poHeader.reset();
    m_bHeaderWritten = false;
    return dwResult;
}

// Write mode checks the card count and defers to the base class; 0 or 1 passes, 2 is refused. Read
// mode parses the header, and a non-null m_poHeader marks that as done.
uint32_t QVXEFileQZB::dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards)
{
    if (bWriteMode(dwGetOpenMode())) {
        if (dwNumCards > 1) {
            if (bLog())
                vLogMessage(0, "%s - the format holds one card only\n", "QVXEFileQZB::dwPrepareFile");
            return QVXE_ERR_CHANNEL_COUNT;
        }
        return QVXEFileOnDisk::dwPrepareFile(bStamp, poInfo, dwNumCards);
    }
    // Read mode: the file prepares itself from its header, once.
    if (m_poHeader)
        return 0;
    if (!m_qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    // Parsed into a local object, so a failed parse leaves m_poHeader null and a later call starts
    // again.
    std::unique_ptr<Header> poHeader = std::make_unique<Header>();
    uint64_t qwDataStart = 0;
    uint32_t dwErr = dwFileGetSize(m_qwHandle, &m_qwFileSize);
    if (!dwErr)
        dwErr = dwParseHeader(*poHeader, &qwDataStart);
    if (dwErr)
        return dwErr;
    m_poHeader = std::move(poHeader);
    m_qwDataStart = qwDataStart;
    // Runs after the header and data start are stored; if it fails, the header is dropped so the
    // file does not count as prepared.
    dwErr = dwMapHeader();
    if (dwErr)
        m_poHeader.reset();
    return dwErr;
}

uint32_t QVXEFileQZB::dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                        uint32_t dwNumD, const ST_QVXE_CHINFO* poD)
{
    // Reading passes its channels to the base during the header mapping.
    if (!bWriteMode(dwGetOpenMode()) || bIsPrepared())
        return 0;
    (void)dwCard;
    // The card index is unused because the format holds a single card.
    return dwBuildHeader(dwNumA, poA, dwNumD, poD);
}

// Fills the whole buffer or returns an error, in which case part of it may already be overwritten.
uint32_t QVXEFileQZB::dwReadAt(uint64_t qwPos, void* pvBuf, uint64_t qwLen)
{
    uint32_t dwErr = dwFileSeek(m_qwHandle, qwPos);
    uint8_t* pb = static_cast<uint8_t*>(pvBuf);
    while (!dwErr && qwLen > 0) {
        int64_t llRead = 0;
        dwErr = dwFileRead(m_qwHandle, pb, qwLen, &llRead);
        // A read of zero bytes would otherwise loop forever.
        if (!dwErr && llRead <= 0)
            dwErr = QVXE_ERR_END_OF_FILE;
        if (!dwErr) {
            // Short reads continue where they stopped: for 100 bytes, a first read of 60 leaves 40
            // to fetch at offset 60 of the buffer.
            pb += llRead;
            qwLen -= static_cast<uint64_t>(llRead);
        }
    }
    return dwErr;
}

uint32_t QVXEFileQZB::dwWriteAt(uint64_t qwPos, const void* pvData, uint64_t qwLen)
{
    return dwFileWriteAllAt(m_qwHandle, qwPos, pvData, qwLen);
}
