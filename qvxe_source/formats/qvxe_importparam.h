// SPDX-License-Identifier: GPL-3.0-or-later
// The import-parameter question: how a format reader asks its caller for
// what a file does not say (ST_QVXE_IMPORTPARAM, QVXE_IMPORT_CALLBACK).
// The readers of the ASCII, pure binary and WAVE formats share it.
//
// Threads: called on the thread that opens the file, inside the open,
// before the file has a handle; the callback may block (a modal dialog).
#pragma once

#include <cstdint>
#include <string>

#include "qvxe_structs.h"

// Asks the caller's callback (pvCallback from the open-parameter record;
// null means there is none) with the reader's preset record. The callback
// works on a copy: only an accepting answer is copied back, so a declined
// question leaves *poParam exactly as it was, whatever the callback wrote.
// False when there is no callback or it declined.
bool bAskImportParams(void* pvCallback, ST_QVXE_IMPORTPARAM* poParam);

// Y unit text of frequency channels by ASCIIFFTUnit: 1 "V", 2 "dBuV",
// 3 "dBm", 4 "dBc", any other value "dBFS".
const wchar_t* pwszFFTUnitName(uint32_t dwUnit);

// Generated channel names "AI-Ch-%u", "FFT-Ch-%u" and "DI-Ch-%u" (the
// number is the name's place in its list), at most 31 characters.
std::wstring wsImportChannelName(const wchar_t* pwszPrefix, uint32_t dwNumber);
