// SPDX-License-Identifier: GPL-3.0-or-later
// Result codes of the data engine and their texts.
//
// Every engine operation returns an unsigned 32-bit result code; 0 is
// success. Policy:
// - Each code means one thing. Codes are defined here, in one place, and are
//   never reused for another meaning or renumbered: callers, log files and
//   the GUI's own tables rely on the numbers.
// - A code's text lives in exactly one function, pszFormatErrorText, and is
//   the system's own, byte for byte. Codes without a text of their own (for
//   example QVXE_ERR_WAIT_NOT_FINISHED) read
//   "error code %x. No description available".
// - New codes take a free number in the range of their origin:
//     0 to 8             engine and interface state
//     0x1000             synchronisation warning
//     0x10001 - 0x10010  hardware, devices and locking
//     0x2SFK             rejected card setup value (composed, see below)
//     0x30001 - 0x30029  files, cache and the host system
//     0x40001 - 0x40005  engine settings
#pragma once

#include <cstdint>

// ---- engine and interface state ----
inline constexpr uint32_t QVXE_ERR_NONE = 0;
inline constexpr uint32_t QVXE_ERR_INVALID_HANDLE = 1;
inline constexpr uint32_t QVXE_ERR_INTERFACE_VERSION = 2;
inline constexpr uint32_t QVXE_ERR_NOT_INITIALIZED = 3;
inline constexpr uint32_t QVXE_ERR_INVALID_DEVICE = 4;
inline constexpr uint32_t QVXE_ERR_SYNC_INIT = 5;
// Also the answer of a file format that does not support an operation.
inline constexpr uint32_t QVXE_ERR_NOT_IMPLEMENTED = 6;
inline constexpr uint32_t QVXE_ERR_DRIVER_TOO_OLD = 8;

// ---- synchronisation warning ----
inline constexpr uint32_t QVXE_ERR_SYNC_WARNING = 0x1000;

// ---- hardware, devices and locking ----
inline constexpr uint32_t QVXE_ERR_STRUCT_SIZE = 0x10001;
inline constexpr uint32_t QVXE_ERR_CARD_NOT_AVAILABLE = 0x10002;
inline constexpr uint32_t QVXE_ERR_DEVICE_NOT_LOCKED = 0x10003;
inline constexpr uint32_t QVXE_ERR_DEVICE_LOCKED_ELSEWHERE = 0x10004;
inline constexpr uint32_t QVXE_ERR_DEVICE_GROUP = 0x10005;
inline constexpr uint32_t QVXE_ERR_UNKNOWN_STRUCT_ID = 0x10006;
inline constexpr uint32_t QVXE_ERR_STRUCT_NOT_AVAILABLE = 0x10007;
inline constexpr uint32_t QVXE_ERR_STRUCT_INDEX = 0x10008;
inline constexpr uint32_t QVXE_ERR_HW_NOT_IMPLEMENTED = 0x10009;
// A driver call failed; the card keeps the driver's own text.
inline constexpr uint32_t QVXE_ERR_DRIVER = 0x1000A;
inline constexpr uint32_t QVXE_ERR_SYNC_SETUP = 0x1000B;
inline constexpr uint32_t QVXE_ERR_SYNC_CARD_DISABLED = 0x1000C;
// Driver error 65 (network data transfer) with a transfer buffer defined;
// the card keeps the driver's own text.
inline constexpr uint32_t QVXE_ERR_DRIVER_NET_TRANSFER = 0x1000D;
inline constexpr uint32_t QVXE_ERR_NO_CHANNELS = 0x1000E;
// The cards' transfers have not ended yet; the caller tries again. No text.
inline constexpr uint32_t QVXE_ERR_WAIT_NOT_FINISHED = 0x1000F;
inline constexpr uint32_t QVXE_ERR_SYNC_NOT_AVAILABLE = 0x10010;

// ---- rejected card setup values (composed) ----
// code = 0x20000 + structure number * 0x1000 + field number * 0x100 + kind.
// Structure numbers 0 to 9 and kinds 1 to 3 have a composed text naming the
// structure and the field; any other combination reads the default text.
inline constexpr uint32_t QVXE_ERR_SETUP_BASE = 0x20000;

inline constexpr uint32_t QVXE_SETUPSTRUCT_MODE = 0;
inline constexpr uint32_t QVXE_SETUPSTRUCT_CHMASK = 1;
inline constexpr uint32_t QVXE_SETUPSTRUCT_CLK = 2;
inline constexpr uint32_t QVXE_SETUPSTRUCT_MEM = 3;
inline constexpr uint32_t QVXE_SETUPSTRUCT_TRIG = 4;
inline constexpr uint32_t QVXE_SETUPSTRUCT_TIME = 5;
inline constexpr uint32_t QVXE_SETUPSTRUCT_AI = 6;
inline constexpr uint32_t QVXE_SETUPSTRUCT_AO = 7;
inline constexpr uint32_t QVXE_SETUPSTRUCT_DI = 8;
inline constexpr uint32_t QVXE_SETUPSTRUCT_DO = 9;
// The pulse-generator setup has a number but no name: its codes read the
// default text.
inline constexpr uint32_t QVXE_SETUPSTRUCT_PULSEGEN = 10;

inline constexpr uint32_t QVXE_SETUPKIND_NOT_ALLOWED = 1;
inline constexpr uint32_t QVXE_SETUPKIND_OUT_OF_RANGE = 2;
inline constexpr uint32_t QVXE_SETUPKIND_MODE_NOT_AVAILABLE = 3;

// Composes a setup-value code. Structure and field 0 to 15, kind 0 to 255;
// higher bits are masked off so that a value never spills into the next
// part of the code.
constexpr uint32_t dwSetupValueError(uint32_t dwStruct, uint32_t dwField, uint32_t dwKind)
{
    return QVXE_ERR_SETUP_BASE + ((dwStruct & 0xFu) << 12) + ((dwField & 0xFu) << 8) +
           (dwKind & 0xFFu);
}

// ---- files, cache and the host system ----
inline constexpr uint32_t QVXE_ERR_FILE_NOT_FOUND = 0x30001;
inline constexpr uint32_t QVXE_ERR_FILE_EXISTS = 0x30002;
inline constexpr uint32_t QVXE_ERR_WRITE_PROTECTED = 0x30003;
inline constexpr uint32_t QVXE_ERR_FILE_NO_DATA = 0x30004;
inline constexpr uint32_t QVXE_ERR_FILE_ALREADY_OPEN = 0x30005;
inline constexpr uint32_t QVXE_ERR_INVALID_CUT = 0x30006;
inline constexpr uint32_t QVXE_ERR_SEGMENT_SIZE = 0x30007;
inline constexpr uint32_t QVXE_ERR_OUT_OF_MEMORY = 0x30008;
inline constexpr uint32_t QVXE_ERR_CACHE_FULL = 0x30009;
inline constexpr uint32_t QVXE_ERR_INVALID_FILE_HANDLE = 0x3000A;
inline constexpr uint32_t QVXE_ERR_UNKNOWN_FILE_TYPE = 0x3000B;
inline constexpr uint32_t QVXE_ERR_BLOCK_NOT_FOUND = 0x3000C;
inline constexpr uint32_t QVXE_ERR_FILE_GENERAL = 0x3000D;
inline constexpr uint32_t QVXE_ERR_END_OF_FILE = 0x3000E;
inline constexpr uint32_t QVXE_ERR_INVALID_REQUEST = 0x3000F;
inline constexpr uint32_t QVXE_ERR_FILE_HAS_DATA = 0x30010;
inline constexpr uint32_t QVXE_ERR_DISK_FULL = 0x30012;
inline constexpr uint32_t QVXE_ERR_FILE_IN_USE = 0x30013;
inline constexpr uint32_t QVXE_ERR_OVERRUN = 0x30015;
inline constexpr uint32_t QVXE_ERR_ABORTED = 0x30016;
inline constexpr uint32_t QVXE_ERR_NOT_SUPPORTED = 0x30017;
inline constexpr uint32_t QVXE_ERR_HEADER_FILE_INVALID = 0x30018;
inline constexpr uint32_t QVXE_ERR_OUTPUT_CONVERSION = 0x30019;
inline constexpr uint32_t QVXE_ERR_CHAR_CONVERSION = 0x3001A;
inline constexpr uint32_t QVXE_ERR_HEADER_FILE_NOT_FOUND = 0x3001B;
inline constexpr uint32_t QVXE_ERR_CHANNEL_COUNT = 0x3001C;
inline constexpr uint32_t QVXE_ERR_CHANNEL_LENGTHS = 0x3001D;
inline constexpr uint32_t QVXE_ERR_OPEN_ABORTED = 0x3001E;
inline constexpr uint32_t QVXE_ERR_NO_OUTPUT_MAPPING = 0x3001F;
inline constexpr uint32_t QVXE_ERR_SAMPLERATE_EXCEEDED = 0x30020;
inline constexpr uint32_t QVXE_ERR_CACHE_TOO_SMALL = 0x30021;
inline constexpr uint32_t QVXE_ERR_IO_SIZE = 0x30022;
inline constexpr uint32_t QVXE_ERR_SPLIT_FILES_EXCEEDED = 0x30023;
inline constexpr uint32_t QVXE_ERR_SIGNAL_SETUP = 0x30024;
inline constexpr uint32_t QVXE_ERR_CONV_FILE = 0x30025;
inline constexpr uint32_t QVXE_ERR_DATA_FORMAT = 0x30026;
inline constexpr uint32_t QVXE_ERR_AIO_QUEUES = 0x30027;
inline constexpr uint32_t QVXE_ERR_TIMEOUT = 0x30028;
inline constexpr uint32_t QVXE_ERR_DATA_TOO_LARGE = 0x30029;

// ---- engine settings ----
inline constexpr uint32_t QVXE_ERR_SET_UNKNOWN_ID = 0x40001;
inline constexpr uint32_t QVXE_ERR_SET_NOT_SUPPORTED = 0x40002;
inline constexpr uint32_t QVXE_ERR_SET_OUT_OF_RANGE = 0x40003;
inline constexpr uint32_t QVXE_ERR_SET_STEP = 0x40004;
inline constexpr uint32_t QVXE_ERR_SET_NOT_FOUND = 0x40005;

// Writes the text of dwCode into pszBuffer as a formatted print: at most
// dwSize - 1 characters and a terminating NUL, so a longer text is cut.
// dwSize 0 or a null buffer writes nothing. Returns pszBuffer.
//
// For QVXE_ERR_DRIVER and QVXE_ERR_DRIVER_NET_TRANSFER the text is
// pszDriverText (the caller finds it in the engine's cards; null gives an
// empty text); it is copied as it stands, never read as a format. The
// driver text is ignored for every other code.
//
// Pure function of its arguments: any thread may call it.
char* pszFormatErrorText(uint32_t dwCode, const char* pszDriverText, char* pszBuffer,
                         uint32_t dwSize);
