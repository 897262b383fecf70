// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileExport: what the export-only formats (MAT, VCD) share: the
// registry factory (QVXEFileExportFormat), the export file's handle, path
// and parameter word, opening and closing that file, and whole writes. The file is a plain one (no direct I/O),
// opened with read and write access; the format writes it itself, either
// at once (dwWriteAll) or behind its own work (m_oWriteBehind, whose
// writes end before any other write and before the close).
//
// Threads: as the formats built on it, every call comes from the caller's
// (the save's) thread; the write-behind has a writer thread of its own.
#pragma once

#include <cstdint>
#include <string>

#include "qvxe_errortext.h"
#include "qvxe_file_ondisk.h"
#include "qvxe_formathost.h"
#include "qvxe_writebehind.h"

class QVXEFileExport : public QVXEFileOnDisk {
protected:
    QVXEFileExport(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam, uint32_t dwOpenMode);
    // Waits for the writes behind, then closes the file if it is still
    // open. The format's own destructor stops the read-ahead first.
    ~QVXEFileExport() override;

    // The base's open, then the file with read and write access: open mode
    // bit 0x4 creates or empties it, else bit 0x2 fails with 0x30002 on an
    // existing file, else the existing file is opened. Logs a failure.
    uint32_t dwOpenExportFile();
    // The base's close, then the writes behind, flush and close of the
    // file. dwErr is the format's own result so far; returns the first
    // failure.
    uint32_t dwCloseExportFile(bool bAbort, uint32_t dwErr);
    // Writes all qwLen bytes at the file's current position, after the
    // writes behind: 0, 0x3000a when the file is not open, the OS layer's
    // code (also a failure of a write behind), or 0x30012 when a write
    // moves nothing.
    uint32_t dwWriteAll(const void* pvData, uint64_t qwLen);

    uint64_t m_qwHandle = 0;
    QVXEWriteBehind m_oWriteBehind;
    std::wstring m_wsPath;
    uint32_t m_dwParam;
};

// An export format T on the base: the format registry's factory, which
// needs the record's path and gives T the record's word at offset 8 as
// its parameter word. T's constructor takes (host, path, parameter word,
// open mode).
template <class T>
class QVXEFileExportFormat : public QVXEFileExport {
public:
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile)
    {
        *ppoFile = nullptr;
        if (!poParam || !poParam->pwszPath)
            return QVXE_ERR_INVALID_FILE_HANDLE;
        *ppoFile = new T(poData, poParam->pwszPath, poParam->adwFormat[0], dwMode);
        return 0;
    }

protected:
    using QVXEFileExport::QVXEFileExport;
};
