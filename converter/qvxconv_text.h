// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between command-line bytes and the wide (32-bit) strings the
// engine takes for paths and format texts. Both directions use the
// character set of the environment's locale (LANG, LC_ALL, LC_CTYPE) on the
// calling thread only, so the process-wide locale stays untouched until the
// engine start sets it. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>

enum class EConvTextResult {
  Ok,
  TooLong,  // more than the allowed number of wide characters
  Invalid,  // not a valid multibyte string in the environment's locale
};

// Largest number of wide characters an argument may have: the engine's
// path buffers hold 1024 characters including the terminating zero.
constexpr size_t kConvMaxArgChars = 1023;

// Converts a zero-terminated multibyte text into sOut (replaced).
EConvTextResult eToWide(const char* pszIn, std::wstring& sOut,
                        size_t nMaxChars = kConvMaxArgChars);

// Converts a wide text for output; characters the locale cannot show
// become '?'.
std::string sToMultibyte(const std::wstring& sIn);

// Lower-cases every character (towlower in the environment's locale).
std::wstring sToLower(const std::wstring& sIn);
