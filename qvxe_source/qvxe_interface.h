// SPDX-License-Identifier: GPL-3.0-or-later
// The flat call interface of the data engine: the only way into the engine
// for the GUI and the converter. Functions have C linkage; every function
// but QVXEng_Start, QVXEng_Stop and QVXEng_GetErrorText takes the engine
// handle first and returns a 32-bit result code (0 is success, texts from
// QVXEng_GetErrorText). Result codes each mean one thing and are never
// reused or renumbered. The driver setup file calls (QVXDrv_*) need no
// engine and answer true or false instead.
//
// Threads: the caller serialises calls on one engine; data calls may come
// from several threads when the caller holds its own data mutex.
#pragma once

#include <cstdint>

#include "qvxe_structs.h"

// Result codes a caller acts on (all codes and their texts: the engine's
// result code table; these names are the same numbers).
static constexpr uint32_t QVXE_RESULT_FILE_EXISTS = 0x30002;      // create without overwrite
static constexpr uint32_t QVXE_RESULT_BLOCK_NOT_FOUND = 0x3000C;  // no block (yet) at that position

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

// ---- driver setup file ----
// The configuration file the card driver reads at its start (demo cards,
// remote cards): "krvm_drv.conf" in the folder ".krvm_drv" of HOME. Every
// call reads the whole file and an edit replaces it whole (a new file
// renamed over the old one), so a failed write leaves the file as it was
// and answers false. A file that can be neither read nor created answers
// false to every call. Names, keys and values holding a line break are
// refused. Any thread; no engine handle.

// True when the section exists, or was appended because bCreate is set.
bool QVXDrv_bDriverSetupHasSection(const char* pszSection, bool bCreate);
// Removes the section with all its lines; the next section moves up. True
// when the section existed and the file was written.
bool QVXDrv_bDriverSetupRemoveSection(const char* pszSection);
// Reads an integer key of the section into *pdwValue. A missing key gives
// 0 and false unless bCreate is set: then it is added with dwDefault,
// which is read. False also when the section does not exist.
bool QVXDrv_bDriverSetupReadInt(const char* pszSection, const char* pszKey, uint32_t* pdwValue,
                                uint32_t dwDefault, bool bCreate);
// Writes key + " = " + dwValue (unsigned decimal) into the section: an
// existing line of the key is replaced, a missing one appended at the end
// of the section only with bCreate. False when the section is missing.
bool QVXDrv_bDriverSetupWriteInt(const char* pszSection, const char* pszKey, uint32_t dwValue,
                                 bool bCreate);

// ---- files ----
// Data files are opened by type and held by handle; a handle stays valid
// until its close, and a handle that is not open (closed, never opened,
// garbage) answers 0x3000A (0x30001 for QVXFile_dwFreeBlock) and zeroed
// out records; it is never dereferenced. Records: ST_QVXE_FILEINFO and
// ST_QVXE_CHINFO (channel kind 0 analog, 1 digital); reads and writes
// address channels and positions with an ST_QVXE_BLOCKREQUEST. While an
// acquisition error is stored, block reads and status reads answer it.
// Any thread may call these; calls on one file from several threads are the
// caller's to order (a file must not be closed while another thread uses it).

// File types (QVXFile_dwOpenFile); the same numbers name the storage formats.
static constexpr uint32_t QVXE_FILETYPE_MEMORY = 0;   // in-memory file
static constexpr uint32_t QVXE_FILETYPE_NATIVE = 1;   // ".qvxdat"
static constexpr uint32_t QVXE_FILETYPE_QZB = 2;      // previous generation
static constexpr uint32_t QVXE_FILETYPE_ASCII = 4;
static constexpr uint32_t QVXE_FILETYPE_MAT = 8;
static constexpr uint32_t QVXE_FILETYPE_BINARY = 16;  // pure binary with header file
static constexpr uint32_t QVXE_FILETYPE_WAVE = 17;
static constexpr uint32_t QVXE_FILETYPE_VCD = 18;
// Open mode bits: read 1, create 2 (an existing file fails with 0x30002),
// create or overwrite 6. An overwrite replaces the existing file set (data
// file, text header, side files, split parts) only when the new set is
// complete: until its close the old set waits under hidden names
// (".<name>.qvxe-kept") in the same folder, and a failed open, a delete
// (QVXFile_dwDeleteFile) or a copy destination whose close fails puts it
// back unchanged. Whatever a failed open wrote (a reader's side file, a
// writer's first files) is removed again.
static constexpr uint32_t QVXE_OPENMODE_READ = 0x1;
static constexpr uint32_t QVXE_OPENMODE_CREATE = 0x2;
static constexpr uint32_t QVXE_OPENMODE_OVERWRITE = 0x4;
// Option word of the in-memory file (ST_QVXE_OPENPARAM::aqwFormat[0]): bit 0
// lets the cache evict blocks already handed on (and selects the split
// layout for written blocks); without it the data stays in memory until the
// file is closed.
static constexpr uint64_t QVXE_MEMFILE_OPT_EVICTABLE = 0x1;
// Import-parameter callback of the caller, put into the open-parameter
// record (ASCII: pvImportCallback; pure binary and WAVE: apvFormat[0]); null
// means none. The reader calls it on the opening thread, inside
// QVXFile_dwOpenFile, with its preset ST_QVXE_IMPORTPARAM (EntryMask tells
// what to ask); it may block as long as the user needs. Returning true
// accepts: every field shown has been written back (the others keep their
// preset values). Returning false declines: the open fails with 0x3001E and
// the reader keeps its record as it was.
typedef bool (*QVXE_IMPORT_CALLBACK)(ST_QVXE_IMPORTPARAM* pParam);

// File commands (QVXFile_dwSetFileCommand).
static constexpr uint32_t QVXE_FILECMD_STARTPREVIEW = 1;      // data preview; 0x30004 without data
static constexpr uint32_t QVXE_FILECMD_STOPPREVIEW = 2;       // also 32
static constexpr uint32_t QVXE_FILECMD_ABORT = 4;             // also 8
static constexpr uint32_t QVXE_FILECMD_STARTSLOWPREVIEW = 16; // slow-data preview
static constexpr uint32_t QVXE_FILECMD_LOADSPLITFILES = 64;   // following files of a split set
// File status types (QVXFile_dwReadFileStatus); one word unless said.
static constexpr uint32_t QVXE_FILESTATUS_PROGRESS = 1;        // fill progress in 1/100000
static constexpr uint32_t QVXE_FILESTATUS_PREVIEW = 2;         // data preview progress, 1/100000
static constexpr uint32_t QVXE_FILESTATUS_SLOWPREVIEW = 3;     // slow-data preview progress
static constexpr uint32_t QVXE_FILESTATUS_PREVIEWBUSY = 4;     // 1 while a data preview is built
static constexpr uint32_t QVXE_FILESTATUS_POSITIONS = 5;       // per card 2 words, upper first
static constexpr uint32_t QVXE_FILESTATUS_SLOWPOSITIONS = 6;   // the same for slow data
static constexpr uint32_t QVXE_FILESTATUS_CACHEFREE = 8;       // no handle: free raw cache bytes, reservations off
// Room the caller provides for the position status types: 16 cards.
static constexpr uint32_t QVXE_FILESTATUS_MAXWORDS = 32;
// Preview read result: per requested channel 8192 minima (apvAData) and
// 8192 maxima (apvAData2), 16-bit.
static constexpr uint32_t QVXE_PREVIEW_POINTS = 8192;

// State 10. Opens (or creates) a file of dwType with the open-parameter
// record and mode and stores its handle (null on failure). 0x3000B unknown
// type, 0x30009 the in-memory file's reservation does not fit the cache,
// 0x30008 out of memory, else the format's code.
uint32_t QVXFile_dwOpenFile(QVXE_HANDLE hEngine, uint32_t dwType, const ST_QVXE_OPENPARAM* pParam,
                            uint32_t dwMode, QVXE_FILE_HANDLE* phFile);
// State 10. Copies the selected channels (pdwSelection: 40 words, analog
// mask then digital mask; null: all) of the source over its whole length
// into the destination, which the copy prepares.
uint32_t QVXFile_dwSaveAs(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest,
                          uint32_t dwUnused, const uint32_t* pdwSelection);
// State 10. Copies a cut (45 words: masks, start H/L, length H/L, flags).
uint32_t QVXFile_dwSaveCut(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hSource, QVXE_FILE_HANDLE hDest,
                           const uint32_t* pdwCut);
// State 12. Makes the file the input (bit 0) or output (bit 1) file of the
// next card run and prepares it for the locked cards.
uint32_t QVXFile_dwSetHwFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwDirection);
// State 12. Replay output mapping: empty it; set a card's value (creating
// its entry); append (output channel, source channel, flag 1 digital) of a
// source file to a card's entry (0x40005 when the card has none).
uint32_t QVXFile_dwResetOutputMapping(QVXE_HANDLE hEngine);
uint32_t QVXFile_dwSetOutputCard(QVXE_HANDLE hEngine, uint32_t dwCard, int32_t lValue);
uint32_t QVXFile_dwAddOutputMapping(QVXE_HANDLE hEngine, uint32_t dwCard, QVXE_FILE_HANDLE hFile,
                                    int32_t lOutputChannel, int32_t lSourceChannel, int32_t lFlag);
// State 10. Closes the file (as failed while an acquisition error is
// stored), forgets it as hardware file and ends its handle; returns the
// close's result (a writer's failure to finish its file is reported here).
// A destination of QVXFile_dwSaveAs or QVXFile_dwSaveCut that cannot be
// finished is removed with every file it created, and a set it was to
// replace comes back; a recording keeps what it wrote.
uint32_t QVXFile_dwCloseFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile);
// State 11. The file record (1060 bytes, zeroed on failure); dwIndex 0.
uint32_t QVXFile_dwGetFileInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                               ST_QVXE_FILEINFO* pInfo);
// State 11. One channel record (2480 bytes, zeroed on failure); 0x3000F for
// an index beyond the channels of its kind.
uint32_t QVXFile_dwGetChannelInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                                  uint32_t dwKind, uint32_t dwSelector, ST_QVXE_CHINFO* pInfo);
// State 11. Adds a channel (index at or beyond its count) or updates the
// descriptive fields of an existing one.
uint32_t QVXFile_dwSetChannelInfo(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwIndex,
                                  uint32_t dwKind, const ST_QVXE_CHINFO* pInfo);
// State 11. BlockLen samples per requested channel from the request's
// position; the arrays stay valid until QVXFile_dwFreeBlock with the
// result's block id (flag bit 0: drop the block from the cache). A file
// whose recording failed answers that error from where its data ends.
uint32_t QVXFile_dwReadBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                             const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult);
// State 11. The same read for a caller that takes each block once (a copy,
// a one-pass calculation): a sorted block made for this read leaves the
// cache when it is freed, unless another reader found it meanwhile, so such
// a pass reuses a few blocks instead of filling the cache. A block already
// cached is handed out and stays cached.
uint32_t QVXFile_dwReadBlockOnce(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                 const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult);
uint32_t QVXFile_dwFreeBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, int32_t lBlockId,
                             int32_t lFlag);
// State 11. Writes lSamples samples per requested channel (arrays as in a
// read result) at the request's position.
uint32_t QVXFile_dwWriteBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                              const ST_QVXE_BLOCKREQUEST* pRequest, const ST_QVXE_BLOCKRESULT* pData,
                              int32_t lSamples);
// State 11. Preview of the requested channels (request kind 1 data, 2 slow
// data): 0x30006 until every requested card's preview is complete. Freed by
// QVXFile_dwFreePreviewBlock with the result's block id (0x3000C unknown id).
uint32_t QVXFile_dwReadPreviewData(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                   const ST_QVXE_BLOCKREQUEST* pRequest, ST_QVXE_BLOCKRESULT* pResult);
uint32_t QVXFile_dwFreePreviewBlock(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, int32_t lBlockId);
// State 10. One of the QVXE_FILECMD_ values; any other value is refused
// with 0x30017 and changes nothing.
uint32_t QVXFile_dwSetFileCommand(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwCommand);
// State 10. One of the QVXE_FILESTATUS_ values (0x3000D otherwise); type 8
// needs no handle. pdwStatus has room for QVXE_FILESTATUS_MAXWORDS words.
// 0x30004 when the file has no such value (no preview of that kind, no card
// yet). A file whose recording failed (its worker could not write, e.g. a
// full disk) answers that error for every type.
uint32_t QVXFile_dwReadFileStatus(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwType,
                                  uint32_t* pdwStatus);
// State 11. Timestamp records lFirst to lFirst + lCount - 1 of the request's
// card; *pdwRead tells how many were filled (0x3000C when they ran out).
uint32_t QVXFile_dwReadTimeStamps(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                  const ST_QVXE_BLOCKREQUEST* pRequest, int32_t lFirst,
                                  int32_t lCount, ST_QVXE_TIMESTAMP* pStamps, uint32_t* pdwRead);
uint32_t QVXFile_dwWriteTimeStamps(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, uint32_t dwCard,
                                   uint32_t dwFirst, const ST_QVXE_TIMESTAMP* pStamps,
                                   uint32_t dwCount);
// State 11. Channel comments: the request names one channel and the sample.
// Reading fills up to lCount records from comment lFirst on (0x3000C when
// the comments ran out first; *pdwRead tells how many).
uint32_t QVXFile_dwWriteChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                       const ST_QVXE_BLOCKREQUEST* pPosition, const wchar_t* pwszText);
uint32_t QVXFile_dwReadChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                      const ST_QVXE_BLOCKREQUEST* pPosition, int32_t lFirst,
                                      int32_t lCount, ST_QVXE_COMMENT* pComments, uint32_t* pdwRead);
uint32_t QVXFile_dwDeleteChannelComment(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile,
                                        const ST_QVXE_BLOCKREQUEST* pPosition);
// State 11. Fills every channel of the prepared file with a test waveform:
// pdwCodes[n] and ppvParams[n] (records of qvxe_siggen.h, the caller's) for
// analog channel n, and for cards without analog channels for digital
// channel n. 0x30024 when a waveform's periods exceed half the channel
// length or its parameters describe no waveform.
uint32_t QVXFile_dwGenerateData(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile, const uint32_t* pdwCodes,
                                const void* const* ppvParams);
// State 10 (no hardware needed, as for the close). Closes the file as
// failed (its headers are not completed),
// ends its handle and removes its data files from disk (the pure binary and
// WAVE formats every per-channel file and the header file, and every other
// file of its set the open created); a set the open was to replace comes
// back. Only regular files the open created are removed: a device node, a
// symbolic link, a folder or a file written in place stays. Returns the
// removal's result. 0x3000A for a handle that is not open.
uint32_t QVXFile_dwDeleteFile(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile);
// State 11. Gives back every lock still held on the sorted blocks that
// QVXFile_dwReadBlock handed out for the file (their arrays are invalid
// afterwards); the blocks stay in the cache as evictable entries. Writes
// the cache table to the engine log before and after. 0x30001 (not
// 0x3000A) for a handle that is not open.
uint32_t QVXFile_dwFreeAllBlocks(QVXE_HANDLE hEngine, QVXE_FILE_HANDLE hFile);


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
// The state rules of the setters. Range and step test of a whole number
// without storing it: 0, 0x40002 wrong type, 0x40003 out of range, 0x40004
// step not matching; 0x40005 when the engine holds no setting of that id.
// Logged when not 0 (at debug level 0 always).
uint32_t QVXSet_dwCheckValue(QVXE_HANDLE hEngine, uint32_t dwId, int32_t lValue);
// The state rules of the setters. Sets the setting to its default through
// its own setter (so its change handling runs); 0, also for an id the
// engine does not hold.
uint32_t QVXSet_dwSetDefault(QVXE_HANDLE hEngine, uint32_t dwId);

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
