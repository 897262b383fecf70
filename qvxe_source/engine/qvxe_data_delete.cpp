// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEData, maintenance of open files: deleting a file with its data on
// disk, and giving back the blocks a reader forgot to free.
#include "qvxe_data.h"
#include "qvxe_errortext.h"
#include "qvxe_filevirt.h"
#include "qvxe_log.h"
#include "qvxe_replacejournal.h"

uint32_t QVXEData::dwDeleteFile(QVXE_FILE_HANDLE hFile)
{
    std::shared_ptr<QVXEReplaceJournal> poJournal;
    QVXEFileVirt* poFile = poTakeFromList(hFile, &poJournal);
    if (!poFile) {
        if (lGetDebugLevel() <= 3)
            vLogMessage(0, "QVXEData::dwDeleteFile - handle not found\n");
        return QVXE_ERR_INVALID_FILE_HANDLE;
    }
    vWaitForUses(poFile);
    const int32_t lFileId = poFile->lGetFileId();
    // Closed as failed: a writer must not complete headers of a file that
    // is about to go.
    poFile->dwClose(true);
    const uint32_t dwResult = poFile->dwDeleteFiles();
    delete poFile;
    // Side files the format does not name itself go too, and a set the
    // file was to replace comes back.
    if (poJournal)
        poJournal->vDiscard();
    vEndRetire(lFileId);
    return dwResult;
}

uint32_t QVXEData::dwFreeAllBlocks(QVXE_FILE_HANDLE hFile)
{
    FileRef poFile = oLookup(hFile, "dwFreeAllBlocks", true);
    if (!poFile)
        return QVXE_ERR_FILE_NOT_FOUND;
    return poFile->dwFreeAllBlocks();
}
