// SPDX-License-Identifier: GPL-3.0-or-later
// Setting functions of the call interface: describe and set engine
// settings by id.
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

// Settings that steer the log, the data manager's general switches and its
// cache sizes may change once the hardware is initialised; every other one
// only while this engine holds a device.
bool bSettableBeforeLock(uint32_t dwId)
{
    return (dwId >= 10001 && dwId <= 10003) || dwId == 20010 ||
           (dwId >= 20013 && dwId <= 20017) || dwId == 20020;
}

// State test for a set call, then the entry (null when the engine holds no
// setting of that id). True when the test passed.
bool bFindSetupEntry(QVXE_HANDLE hEngine, uint32_t dwId, QVXESetup** ppoSetup,
                     uint32_t* pdwResult)
{
    *ppoSetup = nullptr;
    CEngine* poEngine = nullptr;
    int32_t lState = bSettableBeforeLock(dwId) ? QVXE_STATE_HW_INIT : QVXE_STATE_LOCKED;
    if (!bCheckEngine(hEngine, lState, 0, &poEngine, pdwResult))
        return false;
    *ppoSetup = poEngine->poGetSettings()->poFindSetup(static_cast<int32_t>(dwId));
    return true;
}

// Runs the setter when the entry exists; an id without entry changes
// nothing and answers 0.
template <typename T>
uint32_t dwSetValue(QVXE_HANDLE hEngine, uint32_t dwId, T value)
{
    QVXESetup* poSetup = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bFindSetupEntry(hEngine, dwId, &poSetup, &dwResult) && poSetup)
        dwResult = poSetup->dwSetValue(value);
    return dwResult;
}

}  // namespace

uint32_t QVXSet_dwGetSetup(QVXE_HANDLE hEngine, uint32_t dwId, ST_QVXE_SETUPINFO* pInfo)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (!bCheckEngine(hEngine, QVXE_STATE_CREATED, 0, &poEngine, &dwResult)) {
        vLogCall(hEngine, 0, dwResult, "%s", "QVXSet_dwGetSetup");
        return dwResult;
    }
    QVXESetup* poSetup = poEngine->poGetSettings()->poFindSetup(static_cast<int32_t>(dwId));
    if (!poSetup)
        return QVXE_ERR_SET_NOT_FOUND;
    if (pInfo)
        poSetup->vGetInfo(pInfo);
    return QVXE_ERR_NONE;
}

uint32_t QVXSet_dwSetValueInt(QVXE_HANDLE hEngine, uint32_t dwId, int32_t lValue)
{
    uint32_t dwResult = dwSetValue(hEngine, dwId, lValue);
    vLogCall(hEngine, 0, dwResult, "QVXSet_dwSetValue (%d, %d)", static_cast<int>(dwId), lValue);
    return dwResult;
}

uint32_t QVXSet_dwSetValueBool(QVXE_HANDLE hEngine, uint32_t dwId, bool bValue)
{
    uint32_t dwResult = dwSetValue(hEngine, dwId, bValue);
    vLogCall(hEngine, 0, dwResult, "QVXSet_dwSetValue (%d, %s)", static_cast<int>(dwId),
             bValue ? "true" : "false");
    return dwResult;
}

uint32_t QVXSet_dwSetValueDouble(QVXE_HANDLE hEngine, uint32_t dwId, double dValue)
{
    uint32_t dwResult = dwSetValue(hEngine, dwId, dValue);
    vLogCall(hEngine, 0, dwResult, "QVXSet_dwSetValue (%d, %.3lf)", static_cast<int>(dwId),
             dValue);
    return dwResult;
}

uint32_t QVXSet_dwSetValueText(QVXE_HANDLE hEngine, uint32_t dwId, const char* pszValue)
{
    uint32_t dwResult = dwSetValue(hEngine, dwId, pszValue);
    vLogCall(hEngine, 0, dwResult, "QVXSet_dwSetValue (%d, %s)", static_cast<int>(dwId),
             pszValue ? pszValue : "(null)");
    return dwResult;
}

uint32_t QVXSet_dwCheckValue(QVXE_HANDLE hEngine, uint32_t dwId, int32_t lValue)
{
    QVXESetup* poSetup = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bFindSetupEntry(hEngine, dwId, &poSetup, &dwResult))
        dwResult = poSetup ? poSetup->dwCheckRange(lValue) : QVXE_ERR_SET_NOT_FOUND;
    vLogCall(hEngine, 0, dwResult, "QVXSet_dwCheckValue (%d, %d)", static_cast<int>(dwId), lValue);
    return dwResult;
}

uint32_t QVXSet_dwSetDefault(QVXE_HANDLE hEngine, uint32_t dwId)
{
    QVXESetup* poSetup = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bFindSetupEntry(hEngine, dwId, &poSetup, &dwResult) && poSetup)
        poSetup->vSetDefault();
    return dwResult;
}
