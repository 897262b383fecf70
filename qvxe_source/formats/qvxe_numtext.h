// SPDX-License-Identifier: GPL-3.0-or-later
// Number text of the text formats, independent of every locale: the "C"
// conventions (decimal point, no digit grouping) and the German ones
// (decimal comma, a full stop between groups of three integer digits)
// are both produced here, so neither the user's locale nor an installed
// "german" locale can change what goes into a file. Formatting writes the
// same text as printf's "%.*f", "%.*e", "%llu", "%+lld" and "%llx" do in
// the "C" locale. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qvxnum {

// Room every formatting function below needs at most (a fixed-point double
// of 309 integer digits with 255 decimals, sign and grouping included).
inline constexpr size_t kMaxNumberText = 720;

// Fixed-point text of d with dwDecimals decimals (0 to 255), "C"
// conventions, as "%.*f". Returns the characters written (no NUL).
size_t nFormatFixed(char* pszOut, double d, uint32_t dwDecimals);
// The same in German conventions: "-1.234,50" for -1234.5 with 2 decimals.
size_t nFormatFixedGerman(char* pszOut, double d, uint32_t dwDecimals);
// Scientific text as "%.*e": one digit, dwDecimals decimals, "e", sign and
// at least two exponent digits.
size_t nFormatScientific(char* pszOut, double d, uint32_t dwDecimals);
// Decimal integers; bPlus writes "+" before zero and positive values.
size_t nFormatUnsigned(char* pszOut, uint64_t qw);
size_t nFormatSigned(char* pszOut, int64_t ll, bool bPlus);
// Digits of qw in base 2, 8 or 16 (lower case), zero-padded to
// dwMinDigits; no prefix.
size_t nFormatBase(char* pszOut, uint64_t qw, uint32_t dwBase, uint32_t dwMinDigits);

// Parsers of one whole field (no blanks around it): false when the text
// is not exactly one number of the kind.
// Floating point in "C" conventions, with an optional sign.
bool bParseDouble(std::string_view sv, double* pd);
// Floating point in German conventions: "," is the decimal mark, "." only
// separates digit groups (as the writer of German text puts them).
bool bParseGermanDouble(std::string_view sv, double* pd);
// Decimal integer with an optional sign, within the 64-bit signed range.
bool bParseSigned(std::string_view sv, int64_t* pll);
// Unsigned digits in base 2, 8, 10 or 16, within 64 bits.
bool bParseUnsigned(std::string_view sv, uint32_t dwBase, uint64_t* pqw);

}  // namespace qvxnum
