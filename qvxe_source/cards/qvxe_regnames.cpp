// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_regnames.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qvxe_krvm_regs.h"

namespace {

constexpr size_t kLineLen = 1500;
constexpr size_t kValueLen = 1400;

// One pair of buffers per thread: the engine thread and the transfer threads
// may log at the same time, and a shared buffer would mix their lines.
thread_local char t_szLine[kLineLen];
thread_local char t_szValue[kValueLen];

// Line selector codes of the per-channel digital mode registers.
const QVXENameEntry g_aoDigModeField[] = {
    {KRVM_DIGMODE_X0, "KRVM_DIGMODE_X0"},   {KRVM_DIGMODE_X1, "KRVM_DIGMODE_X1"},
    {KRVM_DIGMODE_X2, "KRVM_DIGMODE_X2"},   {KRVM_DIGMODE_X3, "KRVM_DIGMODE_X3"},
    {KRVM_DIGMODE_X4, "KRVM_DIGMODE_X4"},   {KRVM_DIGMODE_X5, "KRVM_DIGMODE_X5"},
    {KRVM_DIGMODE_X6, "KRVM_DIGMODE_X6"},   {KRVM_DIGMODE_X7, "KRVM_DIGMODE_X7"},
    {KRVM_DIGMODE_X8, "KRVM_DIGMODE_X8"},   {KRVM_DIGMODE_X9, "KRVM_DIGMODE_X9"},
    {KRVM_DIGMODE_X10, "KRVM_DIGMODE_X10"}, {KRVM_DIGMODE_X11, "KRVM_DIGMODE_X11"},
    {KRVM_DIGMODE_X12, "KRVM_DIGMODE_X12"}, {KRVM_DIGMODE_X13, "KRVM_DIGMODE_X13"},
    {KRVM_DIGMODE_X14, "KRVM_DIGMODE_X14"}, {KRVM_DIGMODE_X15, "KRVM_DIGMODE_X15"},
    {KRVM_DIGMODE_X16, "KRVM_DIGMODE_X16"}, {KRVM_DIGMODE_X17, "KRVM_DIGMODE_X17"},
    {KRVM_DIGMODE_X18, "KRVM_DIGMODE_X18"}, {KRVM_DIGMODE_X19, "KRVM_DIGMODE_X19"},
    {-1, nullptr}};

// The low twelve bits of a digital mode word select lines X4..X15 one bit each.
const QVXENameEntry g_aoDigModeBit[] = {
    {0x1, "KRVM_DIGMODE_X4"},    {0x2, "KRVM_DIGMODE_X5"},    {0x4, "KRVM_DIGMODE_X6"},
    {0x8, "KRVM_DIGMODE_X7"},    {0x10, "KRVM_DIGMODE_X8"},   {0x20, "KRVM_DIGMODE_X9"},
    {0x40, "KRVM_DIGMODE_X10"},  {0x80, "KRVM_DIGMODE_X11"},  {0x100, "KRVM_DIGMODE_X12"},
    {0x200, "KRVM_DIGMODE_X13"}, {0x400, "KRVM_DIGMODE_X14"}, {0x800, "KRVM_DIGMODE_X15"},
    {-1, nullptr}};

const char* pszFind(const QVXENameEntry* poTable, int64_t llValue)
{
    for (; poTable->pszText; ++poTable)
        if (poTable->llValue == llValue)
            return poTable->pszText;
    return nullptr;
}

const char* pszRegisterName(uint32_t dwRegister)
{
    for (uint32_t i = 0;; ++i) {
        const QVXENameEntry* po = poRegisterEntry(i);
        if (!po->pszText)
            return nullptr;
        if (po->llValue == static_cast<int64_t>(dwRegister))
            return po->pszText;
    }
}

// Appends to a fixed buffer; text that does not fit is cut.
void vAppend(char* pszBuf, size_t nSize, const char* pszFormat, ...)
    __attribute__((format(printf, 3, 4)));

void vAppend(char* pszBuf, size_t nSize, const char* pszFormat, ...)
{
    size_t nUsed = std::strlen(pszBuf);
    if (nUsed + 1 >= nSize)
        return;
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(pszBuf + nUsed, nSize - nUsed, pszFormat, args);
    va_end(args);
}

const char* pszValueText(const QVXENameEntry* poTable, bool bBitSet, bool bFallback, int64_t llValue,
                         uint32_t dwLow)
{
    t_szValue[0] = '\0';
    if (bBitSet) {
        if (llValue == 0) {
            std::snprintf(t_szValue, kValueLen, "0");
            return t_szValue;
        }
        bool bFirst = true;
        for (const QVXENameEntry* po = poTable; po->pszText; ++po) {
            if ((po->llValue & llValue) == 0)
                continue;
            vAppend(t_szValue, kValueLen, "%s%s", bFirst ? "" : " | ", po->pszText);
            bFirst = false;
        }
        return t_szValue;
    }
    const char* pszName = pszFind(poTable, llValue);
    if (bFallback) {
        if (!pszName) {
            const QVXENameEntry* po = poTable;
            while (po[1].pszText)
                ++po;
            pszName = po->pszText;
        }
        std::snprintf(t_szValue, kValueLen, "%d (%s)", static_cast<int32_t>(dwLow), pszName);
        return t_szValue;
    }
    if (pszName)
        return pszName;
    std::snprintf(t_szValue, kValueLen, "Unknown: %d", static_cast<int32_t>(dwLow));
    return t_szValue;
}

// KRV_DIGMODE0 + n: which line each of the sample's top bits carries.
void vFormatDigMode(uint32_t dwIndex, uint32_t dwLow)
{
    std::snprintf(t_szLine, kLineLen, "KRV_DIGMODE%d, %u (0x%08x)", static_cast<int>(dwIndex), dwLow,
                  dwLow);
    for (int iBit = 15; iBit >= 12; --iBit) {
        uint32_t dwField = (dwLow >> (12 + 5 * (iBit - 12))) & 0x1F;
        if (dwField == 0) {
            vAppend(t_szLine, kLineLen, " Bit%d: ADC", iBit);
            continue;
        }
        const char* pszName = pszFind(g_aoDigModeField, dwField);
        if (pszName)
            vAppend(t_szLine, kLineLen, " Bit%d: %s", iBit, pszName);
    }
    for (int iBit = 11; iBit >= 0; --iBit) {
        uint32_t dwMask = 1u << iBit;
        if (dwLow & dwMask)
            vAppend(t_szLine, kLineLen, " Bit%d: %s", iBit, pszFind(g_aoDigModeBit, dwMask));
        else
            vAppend(t_szLine, kLineLen, " Bit%d: ADC", iBit);
    }
}

// Registers without a table name: generated names for the indexed ranges,
// else the plain numbers. Returns false for the plain numbers.
bool bFormatUnnamed(uint32_t dwRegister, uint32_t dwHigh, uint32_t dwLow)
{
    const int32_t lLow = static_cast<int32_t>(dwLow);
    struct Range {
        uint32_t dwFirst, dwLast;
        const char* pszFormat;
    };
    static const Range aoRanges[] = {
        {KRV_FIFO_BUFADR0, KRV_FIFO_BUFADR0 + 255, "KRV_FIFO_BUFADR%d, %d"},
        {KRV_ADJ_OFFSET0, KRV_ADJ_OFFSET0 + 999, "KRV_ADJ_OFFSET%d, %d"},
        {KRV_ADJ_GAIN0, KRV_ADJ_GAIN0 + 999, "KRV_ADJ_GAIN%d, %d"},
        {KRV_ADJ_OFFS_CORRECT0, KRV_ADJ_OFFS_CORRECT0 + 999, "KRV_ADJ_OFFS_CORRECT%d, %d"},
        {KRV_ADJ_GAIN_CORRECT0, KRV_ADJ_GAIN_CORRECT0 + 999, "KRV_ADJ_GAIN_CORRECT%d, %d"},
    };
    for (const Range& ro : aoRanges) {
        if (dwRegister >= ro.dwFirst && dwRegister <= ro.dwLast) {
            std::snprintf(t_szLine, kLineLen, ro.pszFormat, static_cast<int>(dwRegister - ro.dwFirst),
                          lLow);
            return true;
        }
    }
    if (dwRegister >= KRV_SEQMODE_STEPMEM0 && dwRegister <= KRV_SEQMODE_STEPMEM0 + 8191) {
        std::snprintf(t_szLine, kLineLen,
                      "KRV_SEQMODE_STEPMEM%-4d, NextStep:%4d Segment:%6d Loop:%3d Trig:%d End:%d",
                      static_cast<int>(dwRegister - KRV_SEQMODE_STEPMEM0),
                      static_cast<int>(dwLow >> 16), static_cast<int>(dwLow & 0xFFFF),
                      static_cast<int>(dwHigh & 0xFFFFF), static_cast<int>((dwHigh >> 30) & 1),
                      static_cast<int>((dwHigh >> 31) & 1));
        return true;
    }
    if (dwRegister >= KRV_DIGMODE0 && dwRegister <= KRV_DIGMODE0 + 7) {
        vFormatDigMode(dwRegister - KRV_DIGMODE0, dwLow);
        return true;
    }
    if (dwRegister == KRV_DEFTRANSFER_LOG) {
        std::snprintf(t_szLine, kLineLen, "DefTransfer");
        return true;
    }
    if (dwHigh >= 1)
        std::snprintf(t_szLine, kLineLen, "%d, 0x%x%08x", static_cast<int32_t>(dwRegister), dwHigh,
                      dwLow);
    else
        std::snprintf(t_szLine, kLineLen, "%d, %d", static_cast<int32_t>(dwRegister), lLow);
    return false;
}

}  // namespace

const char* sFormatRegValue64(uint32_t dwRegister, uint32_t dwHigh, uint32_t dwLow, bool* pbKnown)
{
    if (pbKnown)
        *pbKnown = true;
    const int64_t llValue = static_cast<int64_t>((static_cast<uint64_t>(dwHigh) << 32) | dwLow);

    const char* pszName = pszRegisterName(dwRegister);
    if (!pszName) {
        if (!bFormatUnnamed(dwRegister, dwHigh, dwLow) && pbKnown)
            *pbKnown = false;
        return t_szLine;
    }

    bool bBitSet = false, bFallback = false, bUnsigned = false;
    const QVXENameEntry* poTable = poValueTable(dwRegister, &bBitSet, &bFallback, &bUnsigned);
    if (poTable) {
        std::snprintf(t_szLine, kLineLen, "%s, %s", pszName,
                      pszValueText(poTable, bBitSet, bFallback, llValue, dwLow));
    } else if (dwHigh == 0xFFFFFFFFu) {
        std::snprintf(t_szLine, kLineLen, "%s, %d (0x%x%08x)", pszName, static_cast<int32_t>(dwLow),
                      dwHigh, dwLow);
    } else if (dwHigh != 0) {
        std::snprintf(t_szLine, kLineLen, "%s, %lld (0x%x%08x)", pszName,
                      static_cast<long long>(llValue), dwHigh, dwLow);
    } else if (bUnsigned) {
        std::snprintf(t_szLine, kLineLen, "%s, %u (0x%08x)", pszName, dwLow, dwLow);
    } else {
        std::snprintf(t_szLine, kLineLen, "%s, %d (0x%08x)", pszName, static_cast<int32_t>(dwLow),
                      dwLow);
    }
    return t_szLine;
}

const char* sFormatRegValue(uint32_t dwRegister, int32_t lValue, bool* pbKnown)
{
    return sFormatRegValue64(dwRegister, 0, static_cast<uint32_t>(lValue), pbKnown);
}

const char* sFormatRegValueDouble(uint32_t dwRegister, bool* pbFound, double dValue)
{
    const char* pszName = pszRegisterName(dwRegister);
    if (pbFound)
        *pbFound = pszName != nullptr;
    if (pszName)
        std::snprintf(t_szLine, kLineLen, "%s, %.12lf", pszName, dValue);
    else
        std::snprintf(t_szLine, kLineLen, "%d, %lf", static_cast<int32_t>(dwRegister), dValue);
    return t_szLine;
}

namespace {

const char* pszFindError(uint32_t dwCode, const char** ppszLast)
{
    for (uint32_t i = 0;; ++i) {
        const QVXENameEntry* po = poDriverErrorEntry(i);
        if (!po->pszText)
            return nullptr;
        if (po->llValue == static_cast<int64_t>(dwCode))
            return po->pszText;
        if (ppszLast)
            *ppszLast = po->pszText;
    }
}

}  // namespace

const char* sDescribeDriverError(uint32_t dwCode)
{
    dwCode &= 0x7FFFFFFFu;
    const char* pszText = pszFindError(dwCode, nullptr);
    if (pszText)
        std::snprintf(t_szLine, kLineLen, "%s", pszText);
    else
        std::snprintf(t_szLine, kLineLen, "no description available for error code 0x%x (%d)", dwCode,
                      static_cast<int32_t>(dwCode));
    return t_szLine;
}

const char* pszDriverErrorText(uint32_t dwCode)
{
    const char* pszLast = "";
    const char* pszText = pszFindError(dwCode, &pszLast);
    return pszText ? pszText : pszLast;
}
