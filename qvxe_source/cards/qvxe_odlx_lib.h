// SPDX-License-Identifier: GPL-3.0-or-later
// Access to the legacy card generation through its device files
// "/dev/krv<n>": a user count, opening a card, 32-bit driver registers, data
// blocks through positioned reads and writes on the file, buffer addresses,
// and the driver's stored error as text. Every call goes through the
// process-wide backend (qvxe_odlx_backend.h). A missing "/dev/krv0" simply
// means there is no legacy card.
//
// Results ("w"): the driver's answer cut to 16 bits, sign-extended; 0 is
// success, anything else a driver code (0x20 run aborted, 0x300 software
// overrun, 0x301 hardware overrun or underrun, 0x302 FIFO finished, ...).
//
// Logging: register, data and address calls write one line when their result
// is not 0 (debug level 3 or lower) and every call at level 0.
//
// Threads: the user count has its own mutex; the other calls work on a
// descriptor the caller owns and take no lock (a card and its transfer
// thread share one handle).
#pragma once

#include <cstddef>
#include <cstdint>

// Counts one more user of the legacy access. Always 0 (success).
uint16_t odlx_wInitLibrary();
// Drops one user (never below 0).
void odlx_vCloseLibrary();
// Users counted now.
int32_t odlx_lGetUserCount();

// Opens "/dev/krv<n>" for reading and writing; the file descriptor, or -1
// when it does not open. Close it with odlx_vCloseHandle.
int odlx_hGetHandle(uint32_t dwDevice);
void odlx_vCloseHandle(int hDevice);

// Writes / reads one driver register. A failed read leaves *plValue as the
// driver returned it.
int16_t odlx_wSetParam(int hDevice, uint32_t dwRegister, int32_t lValue);
int16_t odlx_wGetParam(int hDevice, uint32_t dwRegister, int32_t* plValue);

// Moves dwCount elements of wElementSize bytes between pvBuffer and memory
// wMemory of the card, starting at element qwStart (file offset qwStart *
// wElementSize, 64-bit: large memories pass 4 GiB). The buffer must hold
// dwCount * wElementSize bytes; a transfer of more than 2^31-1 bytes is
// refused (-1). odlx_wSetData never logs.
int16_t odlx_wGetData(int hDevice, uint16_t wMemory, uint64_t qwStart, uint32_t dwCount,
                      uint16_t wElementSize, void* pvBuffer);
int16_t odlx_wSetData(int hDevice, uint16_t wMemory, uint64_t qwStart, uint32_t dwCount,
                      uint16_t wElementSize, const void* pvBuffer);

// Hands the driver the address of a buffer under an index (FIFO buffer n:
// ODLX_ADR_FIFOBUF0 + n), or reads it back. The buffer stays the caller's.
int16_t odlx_wSetAdr(int hDevice, uint32_t dwIndex, void* pvAddress);
int16_t odlx_wGetAdr(int hDevice, uint32_t dwIndex, void** ppvAddress);

// The driver's stored error: its code (0 none); when not 0 also the register
// and value that failed. Every out may be null; pszText (nTextSize bytes)
// receives "Error %d: Register %d, Value %d" or "No error". Never logs.
int16_t odlx_wGetErrorInfo(int hDevice, uint32_t* pdwRegister, int32_t* plValue, char* pszText,
                           size_t nTextSize);
