// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_file_writeall.h"

#include "qvxe_errortext.h"
#include "qvxe_os.h"

// Writes a whole buffer through an OS call that may accept only part of it, advancing by what was
// taken until nothing is left. The positioned variant seeks first and therefore moves the handle's
// position; a length of 0 writes nothing and succeeds.
uint32_t dwFileWriteAll(uint64_t qwHandle, const void* pvData, uint64_t qwLen)
{
    const uint8_t* pb = static_cast<const uint8_t*>(pvData);
    while (qwLen > 0) {
        int64_t llWritten = 0;
        uint32_t dwErr = dwFileWrite(qwHandle, pb, qwLen, &llWritten);
        if (!dwErr && llWritten <= 0)
            dwErr = QVXE_ERR_DISK_FULL;
        if (dwErr)
            return dwErr;
        pb += llWritten;
        qwLen -= static_cast<uint64_t>(llWritten);
    }
    return 0;
}

uint32_t dwFileWriteAllAt(uint64_t qwHandle, uint64_t qwPos, const void* pvData, uint64_t qwLen)
{
    const uint32_t dwErr = dwFileSeek(qwHandle, qwPos);
    return dwErr ? dwErr : dwFileWriteAll(qwHandle, pvData, qwLen);
}
