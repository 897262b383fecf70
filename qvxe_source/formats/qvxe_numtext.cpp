// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_numtext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace qvxnum {

namespace {

// Powers of ten that doubles hold exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

size_t nToChars(char* pszOut, double d, std::chars_format eFormat, uint32_t dwDecimals)
{
    const std::to_chars_result oRes =
        std::to_chars(pszOut, pszOut + kMaxNumberText, d, eFormat, static_cast<int>(dwDecimals));
    // The room suffices for every double at up to 255 decimals; anything
    // else is a caller's fault and gives no text rather than an overrun.
    return oRes.ec == std::errc() ? static_cast<size_t>(oRes.ptr - pszOut) : 0;
}

// The rounding error a * b - p of p = a * b rounded, exactly (Dekker's
// product of split halves; no fused multiply-add needed).
double dProductError(double a, double b, double p)
{
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double ca = kSplit * a, cb = kSplit * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Powers of ten as integers, 10^0 to 10^19.
constexpr uint64_t kPow10u[] = {1ull,
                                10ull,
                                100ull,
                                1000ull,
                                10000ull,
                                100000ull,
                                1000000ull,
                                10000000ull,
                                100000000ull,
                                1000000000ull,
                                10000000000ull,
                                100000000000ull,
                                1000000000000ull,
                                10000000000000ull,
                                100000000000000ull,
                                1000000000000000ull,
                                10000000000000000ull,
                                100000000000000000ull,
                                1000000000000000000ull,
                                10000000000000000000ull};

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of qw (1 for 0).
uint32_t dwDigitCount(uint64_t qw)
{
    uint32_t n = 1;
    while (n < 20 && qw >= kPow10u[n])
        ++n;
    return n;
}

// Writes exactly dwCount digits of qw (the lowest ones, zero-padded) and
// returns the end. Text formats write millions of short numbers; going
// through a temporary buffer and a copy per number costs more than the
// digits themselves.
char* pcPutDigits(char* pc, uint64_t qw, uint32_t dwCount)
{
    char* const pcEnd = pc + dwCount;
    char* pcDigit = pcEnd;
    while (dwCount >= 2) {
        const uint32_t dwPair = static_cast<uint32_t>(qw % 100);
        qw /= 100;
        pcDigit -= 2;
        pcDigit[0] = kDigitPairs[2 * dwPair];
        pcDigit[1] = kDigitPairs[2 * dwPair + 1];
        dwCount -= 2;
    }
    if (dwCount)
        *--pcDigit = static_cast<char>('0' + qw % 10);
    return pcEnd;
}

// Fixed-point text from the integer r = |d| * 10^n correctly rounded
// (n at most 17, so 10^n fits the table).
size_t nPlaceDecimals(char* pszOut, bool bMinus, uint64_t qwScaled, uint32_t dwDecimals)
{
    const uint32_t dwDigits = dwDigitCount(qwScaled);
    char* pc = pszOut;
    if (bMinus)
        *pc++ = '-';
    if (dwDigits <= dwDecimals) {
        *pc++ = '0';
        *pc++ = '.';
        // The leading zeros of the fraction come with the padded digits.
        pc = pcPutDigits(pc, qwScaled, dwDecimals);
    } else if (dwDecimals == 0) {
        pc = pcPutDigits(pc, qwScaled, dwDigits);
    } else {
        const uint64_t qwUnit = kPow10u[dwDecimals];
        pc = pcPutDigits(pc, qwScaled / qwUnit, dwDigits - dwDecimals);
        *pc++ = '.';
        pc = pcPutDigits(pc, qwScaled % qwUnit, dwDecimals);
    }
    return static_cast<size_t>(pc - pszOut);
}

}  // namespace

size_t nFormatFixed(char* pszOut, double d, uint32_t dwDecimals)
{
    // Fast path: scale by an exact power of ten and round to an integer.
    // With the exact remainder of that rounding the result is the correctly
    // rounded one that printf prints; values too close to a half (or too
    // large) take the general conversion.
    if (dwDecimals <= 17 && std::isfinite(d)) {
        const double dAbs = std::fabs(d);
        const double dScaled = dAbs * kPow10[dwDecimals];
        if (dScaled < 4.0e15) {
            // Nearest integer (ties to even) without a library call: below
            // 2^52 adding and taking away 2^52 rounds in the default mode.
            double dRound = (dScaled + 4503599627370496.0) - 4503599627370496.0;
            // The exact distance of |d| * 10^n from that integer: the
            // difference of two close doubles is exact, the error term
            // tiny.
            double dRest = (dScaled - dRound) + dProductError(dAbs, kPow10[dwDecimals], dScaled);
            if (dRest > 0.5) {
                dRound += 1.0;
                dRest -= 1.0;
            } else if (dRest < -0.5) {
                dRound -= 1.0;
                dRest += 1.0;
            }
            if (std::fabs(dRest) < 0.4999)
                return nPlaceDecimals(pszOut, std::signbit(d), static_cast<uint64_t>(dRound), dwDecimals);
        }
    }
    return nToChars(pszOut, d, std::chars_format::fixed, dwDecimals);
}

size_t nFormatFixedGerman(char* pszOut, double d, uint32_t dwDecimals)
{
    char acPlain[kMaxNumberText];
    const size_t n = nFormatFixed(acPlain, d, dwDecimals);
    if (!std::isfinite(d)) {
        std::memcpy(pszOut, acPlain, n);
        return n;
    }
    size_t i = 0;
    char* pc = pszOut;
    if (n && acPlain[0] == '-') {
        *pc++ = '-';
        i = 1;
    }
    size_t nIntEnd = i;
    while (nIntEnd < n && acPlain[nIntEnd] != '.')
        ++nIntEnd;
    for (size_t k = i; k < nIntEnd; ++k) {
        if (k > i && (nIntEnd - k) % 3 == 0)
            *pc++ = '.';
        *pc++ = acPlain[k];
    }
    if (nIntEnd < n) {
        *pc++ = ',';
        std::memcpy(pc, acPlain + nIntEnd + 1, n - nIntEnd - 1);
        pc += n - nIntEnd - 1;
    }
    return static_cast<size_t>(pc - pszOut);
}

size_t nFormatScientific(char* pszOut, double d, uint32_t dwDecimals)
{
    return nToChars(pszOut, d, std::chars_format::scientific, dwDecimals);
}

size_t nFormatUnsigned(char* pszOut, uint64_t qw)
{
    return static_cast<size_t>(pcPutDigits(pszOut, qw, dwDigitCount(qw)) - pszOut);
}

size_t nFormatSigned(char* pszOut, int64_t ll, bool bPlus)
{
    char* pc = pszOut;
    if (ll < 0)
        *pc++ = '-';
    else if (bPlus)
        *pc++ = '+';
    // The magnitude in unsigned arithmetic, so INT64_MIN does not overflow.
    const uint64_t qw = ll < 0 ? 0 - static_cast<uint64_t>(ll) : static_cast<uint64_t>(ll);
    return static_cast<size_t>(pcPutDigits(pc, qw, dwDigitCount(qw)) - pszOut);
}

size_t nFormatBase(char* pszOut, uint64_t qw, uint32_t dwBase, uint32_t dwMinDigits)
{
    char acDigits[72];
    const char* pcEnd =
        std::to_chars(acDigits, acDigits + sizeof(acDigits), qw, static_cast<int>(dwBase)).ptr;
    const size_t nDigits = static_cast<size_t>(pcEnd - acDigits);
    size_t nPad = dwMinDigits > nDigits ? dwMinDigits - nDigits : 0;
    std::memset(pszOut, '0', nPad);
    std::memcpy(pszOut + nPad, acDigits, nDigits);
    return nPad + nDigits;
}

namespace {

// Plain decimals ("-12.345") of at most 15 digits: the digits as an
// integer divided by a power of ten are both exact doubles, so the one
// division rounds correctly, as the general conversion would.
bool bFastDecimal(std::string_view sv, double* pd)
{
    size_t i = 0;
    const size_t n = sv.size();
    bool bMinus = false;
    if (i < n && (sv[i] == '-' || sv[i] == '+')) {
        bMinus = sv[i] == '-';
        ++i;
    }
    uint64_t qwDigits = 0;
    uint32_t dwCount = 0, dwDecimals = 0;
    bool bPoint = false;
    for (; i < n; ++i) {
        const char c = sv[i];
        if (c >= '0' && c <= '9') {
            if (++dwCount > 15)
                return false;
            qwDigits = qwDigits * 10 + static_cast<uint64_t>(c - '0');
            dwDecimals += bPoint;
        } else if (c == '.' && !bPoint) {
            bPoint = true;
        } else {
            return false;
        }
    }
    if (dwCount == 0)
        return false;
    double d = static_cast<double>(qwDigits);
    if (dwDecimals)
        d /= kPow10[dwDecimals];
    *pd = bMinus ? -d : d;
    return true;
}

}  // namespace

bool bParseDouble(std::string_view sv, double* pd)
{
    if (bFastDecimal(sv, pd))
        return true;
    // from_chars takes no "+" sign; a second sign after it stays invalid.
    if (sv.size() > 1 && sv[0] == '+' && sv[1] != '-' && sv[1] != '+')
        sv.remove_prefix(1);
    if (sv.empty())
        return false;
    const char* pcEnd = sv.data() + sv.size();
    const std::from_chars_result oRes = std::from_chars(sv.data(), pcEnd, *pd);
    return oRes.ec == std::errc() && oRes.ptr == pcEnd;
}

bool bParseGermanDouble(std::string_view sv, double* pd)
{
    char acBuf[128];
    std::string strLong;
    char* pc = acBuf;
    if (sv.size() > sizeof(acBuf)) {
        strLong.resize(sv.size());
        pc = &strLong[0];
    }
    size_t n = 0;
    for (char c : sv) {
        if (c == '.')
            continue;
        pc[n++] = c == ',' ? '.' : c;
    }
    return bParseDouble(std::string_view(pc, n), pd);
}

bool bParseSigned(std::string_view sv, int64_t* pll)
{
    if (sv.size() > 1 && sv[0] == '+' && sv[1] != '-' && sv[1] != '+')
        sv.remove_prefix(1);
    if (sv.empty())
        return false;
    const char* pcEnd = sv.data() + sv.size();
    const std::from_chars_result oRes = std::from_chars(sv.data(), pcEnd, *pll);
    return oRes.ec == std::errc() && oRes.ptr == pcEnd;
}

bool bParseUnsigned(std::string_view sv, uint32_t dwBase, uint64_t* pqw)
{
    if (sv.empty() || sv[0] == '-' || sv[0] == '+')
        return false;
    const char* pcEnd = sv.data() + sv.size();
    const std::from_chars_result oRes =
        std::from_chars(sv.data(), pcEnd, *pqw, static_cast<int>(dwBase));
    return oRes.ec == std::errc() && oRes.ptr == pcEnd;
}

}  // namespace qvxnum
