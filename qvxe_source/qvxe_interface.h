// SPDX-License-Identifier: GPL-3.0-or-later
// The flat call interface of the data engine: the only way into the engine
// for the GUI and the converter. Functions have C linkage; every function
// but QVXEng_Start, QVXEng_Stop and QVXEng_GetErrorText takes the engine
// handle first and returns a 32-bit result code (0 is success, texts from
// QVXEng_GetErrorText). Result codes each mean one thing and are never
// reused or renumbered.
//
// Threads: the caller serialises calls on one engine; data calls may come
// from several threads when the caller holds its own data mutex.
#pragma once

#include <cstdint>

#include "qvxe_structs.h"

typedef void* QVXE_HANDLE;       // engine object; null is invalid
typedef void* QVXE_FILE_HANDLE;  // open data file; null is none

#ifdef __cplusplus
extern "C" {
#endif

// ---- engine ----

// ---- hardware ----

// ---- files ----

// ---- settings ----

#ifdef __cplusplus
}
#endif
