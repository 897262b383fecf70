// SPDX-License-Identifier: GPL-3.0-or-later
// The format registry: one entry per engine file type, naming the function
// that creates the file object for an open. The data manager's open goes
// through it; a type without an entry answers 0x3000B. Each format adds
// its one line to the list in qvxe_formats.cpp (an explicit list: the
// engine is a static library, so self-registering objects would be dropped
// by the linker).
#pragma once

#include <cstdint>

#include "qvxe_structs.h"

class QVXEFormatHost;
class QVXEFileVirt;

// Creates (but does not open) the file object for an open-parameter record
// (may be null) and an open mode; *ppoFile gets the new object on success.
// Returns 0 or the format's code (nothing is created then). May throw
// std::bad_alloc, which the data manager turns into 0x30008.
using QVXEFileFactory = uint32_t (*)(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam,
                                     uint32_t dwMode, QVXEFileVirt** ppoFile);

struct QVXEFormat {
    uint32_t dwType;      // QVXE_FILETYPE_...
    const char* pszName;  // for logs
    QVXEFileFactory pfnCreate;
};

// The entry of a file type, or null. Any thread.
const QVXEFormat* poFindFormat(uint32_t dwType);
