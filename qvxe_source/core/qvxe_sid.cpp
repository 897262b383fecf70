// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_sid.h"

#include <cstddef>

#include "qvxe_structs.h"

namespace {

// Answers two questions about a structure id, its printable name and the byte size a given call
// accepts, from one constant table. Both public lookups go through the same linear search and then
// read a single column of the row found. Sizes are kept per call because they can differ: the
// calibration command takes 24 bytes in Setup but 8 in GetCurrentSetup. A size of 0 covers both an
// unknown id and a known id that the call does not take.
struct SidEntry {
    uint32_t dwId;
    const char* pszName;
    uint32_t dwSetupSize;  // 0: not accepted by that call
    uint32_t dwCurrentSetupSize;
    uint32_t dwInfoSize;
};

// The command structures are read back with their first 8 bytes only.
constexpr SidEntry kSids[] = {
    {QVXE_SID_HWINFO, "QVXE_SID_HWINFO", 0, 0, 340},
    {QVXE_SID_STATUS, "QVXE_SID_STATUS", 0, 0, 156},
    {QVXE_SID_MODEINFO, "QVXE_SID_MODEINFO", 0, 0, 100},
    {QVXE_SID_MODESET, "QVXE_SID_MODESET", 52, 52, 0},
    {QVXE_SID_CMDSET, "QVXE_SID_CMDSET", 8, 8, 0},
    {QVXE_SID_CALIBRATIONCMDSET, "QVXE_SID_CALIBRATIONCMDSET", 24, 8, 0},
    {QVXE_SID_LINKARINFO, "QVXE_SID_LINKARINFO", 0, 0, 60},
    {QVXE_SID_CHMASKSET, "QVXE_SID_CHMASKSET", 48, 48, 0},
    {QVXE_SID_CALIBRATIONINFO, "QVXE_SID_CALIBRATIONINFO", 0, 0, 24},
    {QVXE_SID_CLKINFO, "QVXE_SID_CLKINFO", 0, 0, 200},
    {QVXE_SID_CLKSET, "QVXE_SID_CLKSET", 64, 64, 0},
    {QVXE_SID_TRIGINFO, "QVXE_SID_TRIGINFO", 0, 0, 952},
    {QVXE_SID_TRIGSET, "QVXE_SID_TRIGSET", 512, 512, 0},
    {QVXE_SID_TIMESTAMPINFO, "QVXE_SID_TIMESTAMPINFO", 0, 0, 8},
    {QVXE_SID_TIMESTAMPSET, "QVXE_SID_TIMESTAMPSET", 12, 12, 0},
    {QVXE_SID_PULSEGENINFO, "QVXE_SID_PULSEGENINFO", 0, 0, 104},
    {QVXE_SID_PULSEGENSET, "QVXE_SID_PULSEGENSET", 48, 48, 0},
    {QVXE_SID_PULSEGENMASK, "QVXE_SID_PULSEGENMASK", 4, 4, 0},
    {QVXE_SID_MEMINFO, "QVXE_SID_MEMINFO", 0, 0, 112},
    {QVXE_SID_MEMSET, "QVXE_SID_MEMSET", 48, 48, 0},
    {QVXE_SID_AIINFO, "QVXE_SID_AIINFO", 0, 0, 480},
    {QVXE_SID_AISET, "QVXE_SID_AISET", 40, 40, 0},
    {QVXE_SID_AOINFO, "QVXE_SID_AOINFO", 0, 0, 64},
    {QVXE_SID_AOSET, "QVXE_SID_AOSET", 24, 24, 0},
    {QVXE_SID_DIINFO, "QVXE_SID_DIINFO", 0, 0, 96},
    {QVXE_SID_DISET, "QVXE_SID_DISET", 32, 32, 0},
    {QVXE_SID_DOINFO, "QVXE_SID_DOINFO", 0, 0, 28},
    {QVXE_SID_DOSET, "QVXE_SID_DOSET", 16, 16, 0},
    {QVXE_SID_ASYNCAIINFO, "QVXE_SID_ASYNCAIINFO", 0, 0, 0},
    {QVXE_SID_ASYNCAOINFO, "QVXE_SID_ASYNCAOINFO", 0, 0, 0},
    {QVXE_SID_ASYNCDIINFO, "QVXE_SID_ASYNCDIINFO", 0, 0, 0},
    {QVXE_SID_ASYNCDOINFO, "QVXE_SID_ASYNCDOINFO", 0, 0, 0},
};

// Compares ids row by row, so the table needs no sorting, and with a duplicate id the first row
// would win. The pointer refers to static data and stays valid; null means the id is not listed.
const SidEntry* poFind(uint32_t dwStructId)
{
    for (const SidEntry& o : kSids)
        if (o.dwId == dwStructId)
            return &o;
    return nullptr;
}

}  // namespace

const char* pszGetStructIdName(uint32_t dwStructId)
{
    const SidEntry* po = poFind(dwStructId);
    // The fallback keeps the result non-null, so it can be printed without a check.
    return po ? po->pszName : "QVXE_SID_UNKNOWN";
}

uint32_t dwGetStructSize(uint32_t dwStructId, QVXESidCall eCall)
{
    const SidEntry* po = poFind(dwStructId);
    // An unknown id ends here, before the row is read. The asynchronous ids do have a row, but its
    // three sizes are 0, so callers get the same answer.
    if (!po)
        return 0;
    switch (eCall) {
    case QVXESidCall::Setup:
        return po->dwSetupSize;
    case QVXESidCall::GetCurrentSetup:
        return po->dwCurrentSetupSize;
    case QVXESidCall::GetInfo:
        return po->dwInfoSize;
    }
    // Reached only if eCall holds a value outside the three enumerators, for example through a
    // cast.
    return 0;
}
