// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_export.h"

#include "qvxe_file_writeall.h"
#include "qvxe_log.h"
#include "qvxe_os.h"

// Keeps one OS file handle for an export format from open to close, with a zero m_qwHandle meaning
// that no file is open. The base is opened before the handle and closed before it. Writes behind
// are drained before a direct write, a flush or a close, and closing carries on after an error so
// that the handle is still released while the first failure is returned.
QVXEFileExport::QVXEFileExport(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam,
                               uint32_t dwOpenMode)
    : QVXEFileOnDisk(poHost, dwOpenMode), m_wsPath(pwszPath ? pwszPath : L""), m_dwParam(dwParam)
{
    vSetPath(m_wsPath);
}

QVXEFileExport::~QVXEFileExport()
{
    // Nothing may still be writing into the descriptor closed here.
    m_oWriteBehind.dwDrain();
    if (m_qwHandle)
        dwFileClose(m_qwHandle);
}

uint32_t QVXEFileExport::dwOpenExportFile()
{
    uint32_t dwErr = QVXEFileVirt::dwOpen();
    if (!dwErr) {
        const uint32_t dwMode = dwGetOpenMode();
        uint32_t dwFlags = QVXE_FOPEN_WRITE | QVXE_FOPEN_READ;
        // Bit 0x4 is tested first, so mode 6 creates or empties the file although bit 0x2 is set
        // too.
        if (dwMode & 0x4)
            dwFlags |= QVXE_FOPEN_CREATE;
        else if (dwMode & 0x2)
            dwFlags |= QVXE_FOPEN_NEW;
        dwErr = dwFileOpen(m_wsPath.c_str(), dwFlags, &m_qwHandle);
    }
    if (dwErr && lGetDebugLevel() <= 3)
        vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
    return dwErr;
}

uint32_t QVXEFileExport::dwWriteAll(const void* pvData, uint64_t qwLen)
{
    if (!m_qwHandle)
        return QVXE_ERR_INVALID_FILE_HANDLE;
    if (const uint32_t dwErr = m_oWriteBehind.dwDrain())
        return dwErr;
    return dwFileWriteAll(m_qwHandle, pvData, qwLen);
}

uint32_t QVXEFileExport::dwCloseExportFile(bool bAbort, uint32_t dwErr)
{
    const uint32_t dwBase = QVXEFileVirt::dwClose(bAbort);
    if (!dwErr)
        dwErr = dwBase;
    if (m_qwHandle) {
        const uint32_t dwBehind = m_oWriteBehind.dwDrain();
        if (!dwErr)
            dwErr = dwBehind;
        const uint32_t dwFlush = dwFileFlush(m_qwHandle);
        const uint32_t dwClose = dwFileClose(m_qwHandle);
        // Zero keeps the destructor and a repeated close from closing the same handle twice.
        m_qwHandle = 0;
        if (!dwErr)
            dwErr = dwFlush ? dwFlush : dwClose;
    }
    return dwErr;
}
