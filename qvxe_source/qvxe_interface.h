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
// Engine states: 10 started (files and settings usable), 11 hardware
// initialised, 12 at least one device locked by this engine, 1 interface
// version conflict (final). A call names the lowest state it accepts; a
// lower state answers 3 (state 10), 0x10003 (state 11) or 2 (state 1).
// A null handle, and a handle that is not a running engine, answer 1.
// Several engines may run in one process; they share the device owner
// table, the debug log and the settings "Debuglevel", "LogPath" and
// "IgnoreSync" (registered by the first engine of the process).

static constexpr uint32_t QVXE_INTERFACE_VERSION = 8;
static constexpr uint32_t QVXE_ENGINE_VERSION = 0x01090000;  // 1.9 build 0
// QVXEng_Start flag: make the environment's locale the process locale.
static constexpr uint32_t QVXE_START_FLAG_LOCALE = 0x1;

// Starts an engine (state 10). pszLogPath may be null ("qvxe_debug.txt");
// both path and level are taken only by the first engine of the process.
// Returns the handle; null only when memory is exhausted.
QVXE_HANDLE QVXEng_Start(const char* pszLogPath, int32_t lDebugLevel, uint32_t dwFlags);
// Stops and deletes the engine; the handle is dead afterwards. Null allowed.
void QVXEng_Stop(QVXE_HANDLE hEngine);
// Writes the text of dwCode into pszBuffer (at most dwSize - 1 characters
// and a NUL) and returns pszBuffer. The handle (may be null) is read only
// for the driver-error codes 0x1000A and 0x1000D, whose text comes from the
// engine's cards.
char* QVXEng_GetErrorText(QVXE_HANDLE hEngine, uint32_t dwCode, char* pszBuffer, uint32_t dwSize);
// Any state but 1. Writes QVXE_ENGINE_VERSION to *pdwEngineVersion; an
// interface version other than QVXE_INTERFACE_VERSION puts the engine into
// state 1 for good and answers 2.
uint32_t QVXEng_CheckVersion(QVXE_HANDLE hEngine, uint32_t* pdwEngineVersion,
                             uint32_t dwInterfaceVersion);

// ---- hardware ----
// Devices are numbered 0 to 287 in the order the hardware scan found them.
// A device mask is 9 words; bit i % 32 of word i / 32 stands for device i.
// The structure calls address a structure by its id (QVXE_SID_*) and check
// its size; their device index counts the devices this engine holds locked
// (0 is the lowest one), except for QVXE_SID_HWINFO and QVXE_SID_LINKARINFO.

static constexpr uint32_t QVXE_MAX_DEVICES = 288;
static constexpr uint32_t QVXE_DEVICE_MASK_WORDS = 9;
// Device index of QVXHW_GetInfo with QVXE_SID_STATUS: the merged status of
// every card of the engine.
static constexpr uint32_t QVXE_DEVICE_ALL = 0xFFFF;

// Progress text of the hardware scan; called on the caller's thread.
typedef void (*QVXE_PROGRESS_CALLBACK)(const char* pszText);

// State 10. Scans the cards and sets state 11; writes the device count.
// 0x1000: scan done but a synchronisation module failed (cards work alone).
uint32_t QVXHW_InitHardware(QVXE_HANDLE hEngine, uint32_t* pdwDeviceCount,
                            QVXE_PROGRESS_CALLBACK pfnProgress);
// State 11. Locks the masked devices for this engine and releases the
// others it held; state 12 when the mask is not empty, else 11.
uint32_t QVXHW_dwLockHardware(QVXE_HANDLE hEngine, const uint32_t* pdwMask);
// State 12. Releases the masked devices.
uint32_t QVXHW_dwUnlockHardware(QVXE_HANDLE hEngine, const uint32_t* pdwMask);
// State 11 for QVXE_SID_HWINFO and QVXE_SID_LINKARINFO, else 12. Fills the
// info structure of dwSize bytes (zeroed first).
uint32_t QVXHW_GetInfo(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                       uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize);
// State 12. Checks and stores a setup structure or runs a command structure.
uint32_t QVXHW_Setup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                     uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize);
// State 12. Reads back the stored setup structure.
uint32_t QVXHW_GetCurrentSetup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                               uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize);
// State 12. Direct driver register access on every masked device, in
// ascending device order, stopping at the first failure (earlier devices
// keep what was written). Every masked device must be locked by this engine
// (0x10003 none, 0x10004 another engine); an empty mask answers 0x10002.
// The get forms write one array element per masked device, in order.
// pdwRawResult (may be null) receives the driver's own result code.
uint32_t QVXHW_dwSetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              uint32_t dwValue, uint32_t* pdwRawResult);
uint32_t QVXHW_dwSetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t llValue, uint32_t* pdwRawResult);
uint32_t QVXHW_dwSetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double dValue, uint32_t* pdwRawResult);
uint32_t QVXHW_dwGetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int32_t* plValues, uint32_t* pdwRawResult);
uint32_t QVXHW_dwGetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t* pllValues, uint32_t* pdwRawResult);
uint32_t QVXHW_dwGetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double* pdValues, uint32_t* pdwRawResult);
// State 11. Hands the program title to the driver.
uint32_t QVXHW_dwSetDriverText(QVXE_HANDLE hEngine, const char* pszText);

// ---- files ----

// ---- settings ----
// Engine settings by id (10001-10003 engine, 20002-20023 data manager,
// 30001-30006 transfer buffers, 40001 and up driver registers). Setting a
// value needs state 11 for ids 10001-10003, 20010, 20013-20017 and 20020,
// state 12 for all others; an id the engine does not hold answers 0 and
// changes nothing. Setter codes: 0x40002 wrong type, 0x40003 out of range,
// 0x40004 step not matching.

// State 10. Describes the setting (see ST_QVXE_SETUPINFO for who releases
// what); 0x40005 when the engine holds no setting of that id.
uint32_t QVXSet_dwGetSetup(QVXE_HANDLE hEngine, uint32_t dwId, ST_QVXE_SETUPINFO* pInfo);
// The four typed setters; C++ callers use the QVXSet_dwSetValue overloads.
uint32_t QVXSet_dwSetValueInt(QVXE_HANDLE hEngine, uint32_t dwId, int32_t lValue);
uint32_t QVXSet_dwSetValueBool(QVXE_HANDLE hEngine, uint32_t dwId, bool bValue);
uint32_t QVXSet_dwSetValueDouble(QVXE_HANDLE hEngine, uint32_t dwId, double dValue);
uint32_t QVXSet_dwSetValueText(QVXE_HANDLE hEngine, uint32_t dwId, const char* pszValue);

#ifdef __cplusplus
extern "C++" {
inline uint32_t QVXSet_dwSetValue(QVXE_HANDLE hEngine, uint32_t dwId, int32_t lValue)
{
    return QVXSet_dwSetValueInt(hEngine, dwId, lValue);
}
inline uint32_t QVXSet_dwSetValue(QVXE_HANDLE hEngine, uint32_t dwId, bool bValue)
{
    return QVXSet_dwSetValueBool(hEngine, dwId, bValue);
}
inline uint32_t QVXSet_dwSetValue(QVXE_HANDLE hEngine, uint32_t dwId, double dValue)
{
    return QVXSet_dwSetValueDouble(hEngine, dwId, dValue);
}
inline uint32_t QVXSet_dwSetValue(QVXE_HANDLE hEngine, uint32_t dwId, const char* pszValue)
{
    return QVXSet_dwSetValueText(hEngine, dwId, pszValue);
}
}
#endif

#ifdef __cplusplus
}
#endif
