// SPDX-License-Identifier: GPL-3.0-or-later
// The driver debug log "krvmdrv_debug.txt": a small append-only text file,
// separate from the engine log, for the driver side of the engine (the
// driver setup file reports here when it cannot be opened).
#pragma once

// Appends one printf-style message as the line
// "SSSSS.mmm s: <message>": seconds (five digits) and milliseconds since the
// first line this process wrote. The message carries its own line end and
// is cut at 1535 bytes. The file lies in the working directory and is
// opened and closed for every line; when it cannot be opened the line is
// dropped silently. Any thread may call it: writers are serialised by one
// process-wide mutex.
void vDrvDebugLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
