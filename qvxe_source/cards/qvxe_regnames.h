// SPDX-License-Identifier: GPL-3.0-or-later
// Readable names for driver registers, their values and the driver's error
// codes, for log lines, the calibration report and the register access
// dialog. The numbers themselves live in qvxe_krvm_regs.h; these tables only
// name them.
#pragma once

#include <cstdint>

// One table entry. Every table ends with an entry whose value is -1 and
// whose text is null.
struct QVXENameEntry {
    int64_t llValue;
    const char* pszText;
};

// Entry dwIndex of the register name table (1655 entries, the driver's
// register names in table order). An index past the end gives the closing
// entry, so callers may walk from 0 until the value -1.
const QVXENameEntry* poRegisterEntry(uint32_t dwIndex);

// Entry dwIndex of the driver error table (code to text), walked the same way.
const QVXENameEntry* poDriverErrorEntry(uint32_t dwIndex);

// The value name table of a register, or null when it has none. The flags
// (each may be null) say how to read it: as a bit set (every entry sharing a
// bit with the value is named), as a value list with fallback (no match
// names the last entry), else as a plain value list; and whether a register
// without a table prints its value unsigned.
const QVXENameEntry* poValueTable(uint32_t dwRegister, bool* pbBitSet, bool* pbFallback,
                                  bool* pbUnsigned);

// One log line for a register and a value given as two 32-bit halves, for
// example "KRV_DRVCMD, DRVCMD_DATA_WAITDMA | DRVCMD_EXTRA_WAITDMA". pbKnown
// (optional) is set to false when the register has no name. The text lives
// in a buffer of the calling thread and stays valid until that thread's next
// call of one of the text functions below.
const char* sFormatRegValue64(uint32_t dwRegister, uint32_t dwHigh, uint32_t dwLow,
                              bool* pbKnown = nullptr);
const char* sFormatRegValue(uint32_t dwRegister, int32_t lValue, bool* pbKnown = nullptr);

// The same for a floating-point value: "%s, %.12lf" with the register's
// name, or "%d, %lf" with its number when it has none (pbFound false).
const char* sFormatRegValueDouble(uint32_t dwRegister, bool* pbFound, double dValue);

// Text of a driver error code, bit 31 of the code ignored: the driver error
// table's text, or "no description available for error code 0x%x (%d)".
// The text lives in a buffer of the calling thread (see above).
const char* sDescribeDriverError(uint32_t dwCode);

// The driver error table's text of a code, or for a code not in the table
// the table's last text (the internal hardware error). A constant text.
const char* pszDriverErrorText(uint32_t dwCode);
