// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the file and channel records (ST_QVXE_FILEINFO,
// ST_QVXE_CHINFO): creation stamps, 64-bit values split into H/L words and
// the fixed wide-text fields. Pure functions; any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "qvxe_structs.h"

// StoreDate word: day (1-31) in bits 0-7, month (1-12) in bits 8-15, year
// (four digits) in bits 16-31.
constexpr uint32_t dwMakeStoreDate(uint32_t dwDay, uint32_t dwMonth, uint32_t dwYear)
{
    return (dwDay & 0xFFu) | ((dwMonth & 0xFFu) << 8) | ((dwYear & 0xFFFFu) << 16);
}

// StoreTime word: seconds in bits 0-7, minutes in bits 8-15, hours in 16-31.
constexpr uint32_t dwMakeStoreTime(uint32_t dwHours, uint32_t dwMinutes, uint32_t dwSeconds)
{
    return (dwSeconds & 0xFFu) | ((dwMinutes & 0xFFu) << 8) | ((dwHours & 0xFFFFu) << 16);
}

// Stamps StoreDate and StoreTime with the local time of tWhen (taken once)
// and sets FileVersion to 1.
void vStampFileInfo(ST_QVXE_FILEINFO& roInfo, time_t tWhen);

// The same with the current time.
void vStampFileInfo(ST_QVXE_FILEINFO& roInfo);

// "day.month.year" and "hours:minutes:seconds", decimal without leading
// zeros, e.g. "15.3.2024" and "13:5:9".
std::string strStoreDateText(uint32_t dwStoreDate);
std::string strStoreTimeText(uint32_t dwStoreTime);

// 64-bit values stored as two 32-bit words, the H word the upper half.
constexpr uint64_t qwJoinHL(uint32_t dwH, uint32_t dwL)
{
    return (static_cast<uint64_t>(dwH) << 32) | dwL;
}
constexpr uint32_t dwHighWord(uint64_t qwValue)
{
    return static_cast<uint32_t>(qwValue >> 32);
}
constexpr uint32_t dwLowWord(uint64_t qwValue)
{
    return static_cast<uint32_t>(qwValue & 0xFFFFFFFFu);
}

// Stores a 64-bit value as its two 32-bit words, high first.
inline void vSet64(uint32_t& rdwH, uint32_t& rdwL, uint64_t qwValue)
{
    rdwH = dwHighWord(qwValue);
    rdwL = dwLowWord(qwValue);
}

inline void vSet64(uint32_t* pdwH, uint32_t* pdwL, uint64_t qwValue)
{
    *pdwH = dwHighWord(qwValue);
    *pdwL = dwLowWord(qwValue);
}

// Stores pwszText into a wide-text field of nChars characters: text longer
// than nChars - 1 is cut so that the terminating NUL fits, and the rest of
// the field is zeroed (no stale characters go into files). A null text
// stores an empty one. nChars 0 writes nothing.
void vSetWideText(wchar_t* pwszField, size_t nChars, const wchar_t* pwszText);

// Reads a wide-text field of nChars characters, stopping at the first NUL
// or at the end of the field: a record read from a damaged file may lack
// its terminator.
std::wstring wstrGetWideText(const wchar_t* pwszField, size_t nChars);
