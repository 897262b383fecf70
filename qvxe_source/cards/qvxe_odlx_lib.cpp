// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_odlx_lib.h"

#include <cstdio>
#include <mutex>

#include "qvxe_krvm_regs.h"
#include "qvxe_log.h"
#include "qvxe_odlx_backend.h"
#include "qvxe_regnames.h"

namespace {

std::mutex g_oUserMutex;
int32_t g_lUsers = 0;

int16_t wCut(long lResult)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(lResult) & 0xFFFFu));
}

// Register, data and address calls: failures are logged like any card
// failure (level 3 or lower), every call only at level 0.
bool bLogCall(int16_t wResult)
{
    const int32_t lLevel = lGetDebugLevel();
    return lLevel == 0 || (wResult != 0 && lLevel <= 3);
}

int16_t wRawGetParam(int hDevice, uint32_t dwRegister, int32_t* plValue)
{
    ST_ODLX_PARAM stRecord{dwRegister, 0};
    const int16_t wResult =
        wCut(poGetOdlxBackend()->lControl(hDevice, ODLX_IOC_GETPARAM, &stRecord));
    if (plValue != nullptr)
        *plValue = static_cast<int32_t>(stRecord.dwValue);
    return wResult;
}

// Selects the memory and gives the byte offset and length of a data
// transfer; false when the length does not fit the driver's signed 32 bits.
bool bDataGeometry(uint64_t qwStart, uint32_t dwCount, uint16_t wElementSize, uint64_t* pqwOffset,
                   uint32_t* pdwBytes)
{
    const uint64_t qwBytes = static_cast<uint64_t>(dwCount) * wElementSize;
    if (qwBytes > 0x7FFFFFFFu)
        return false;
    if (qwStart > UINT64_MAX / (wElementSize != 0 ? wElementSize : 1))
        return false;
    *pqwOffset = qwStart * wElementSize;
    *pdwBytes = static_cast<uint32_t>(qwBytes);
    return true;
}

int16_t wSelectMemory(int hDevice, uint16_t wMemory)
{
    ST_ODLX_MEMSELECT stRecord{wMemory};
    return wCut(poGetOdlxBackend()->lControl(hDevice, ODLX_IOC_SELECTMEM, &stRecord));
}

}  // namespace

uint16_t odlx_wInitLibrary()
{
    {
        std::lock_guard<std::mutex> oLock(g_oUserMutex);
        g_lUsers++;
    }
    if (lGetDebugLevel() < 2)
        vLogMessage(0, "odlx_wInitLibrary\n");
    return 0;
}

void odlx_vCloseLibrary()
{
    {
        std::lock_guard<std::mutex> oLock(g_oUserMutex);
        if (g_lUsers > 0)
            g_lUsers--;
    }
    if (lGetDebugLevel() < 2)
        vLogMessage(0, "odlx_vCloseLibrary\n");
}

int32_t odlx_lGetUserCount()
{
    std::lock_guard<std::mutex> oLock(g_oUserMutex);
    return g_lUsers;
}

int odlx_hGetHandle(uint32_t dwDevice)
{
    if (lGetDebugLevel() == 0)
        vLogMessage(0, "odlx_hGetHandle %d\n", static_cast<int>(dwDevice));
    return poGetOdlxBackend()->hOpen(dwDevice);
}

void odlx_vCloseHandle(int hDevice)
{
    if (hDevice >= 0)
        poGetOdlxBackend()->vClose(hDevice);
}

int16_t odlx_wSetParam(int hDevice, uint32_t dwRegister, int32_t lValue)
{
    ST_ODLX_PARAM stRecord{dwRegister, static_cast<uint32_t>(lValue)};
    const int16_t wResult =
        wCut(poGetOdlxBackend()->lControl(hDevice, ODLX_IOC_SETPARAM, &stRecord));
    if (bLogCall(wResult))
        vLogMessage(0, "odlx_wSetParam (%x, %s) -> %d\n", static_cast<unsigned>(hDevice),
                    sFormatRegValue(dwRegister, lValue), wResult);
    return wResult;
}

int16_t odlx_wGetParam(int hDevice, uint32_t dwRegister, int32_t* plValue)
{
    int32_t lValue = 0;
    const int16_t wResult = wRawGetParam(hDevice, dwRegister, &lValue);
    if (plValue != nullptr)
        *plValue = lValue;
    if (bLogCall(wResult))
        vLogMessage(0, "odlx_wGetParam (%x, %s) -> %d\n", static_cast<unsigned>(hDevice),
                    sFormatRegValue(dwRegister, lValue), wResult);
    return wResult;
}

int16_t odlx_wGetData(int hDevice, uint16_t wMemory, uint64_t qwStart, uint32_t dwCount,
                      uint16_t wElementSize, void* pvBuffer)
{
    uint64_t qwOffset = 0;
    uint32_t dwBytes = 0;
    int16_t wResult = -1;
    if (bDataGeometry(qwStart, dwCount, wElementSize, &qwOffset, &dwBytes)) {
        wResult = wSelectMemory(hDevice, wMemory);
        if (wResult == 0)
            wResult = wCut(poGetOdlxBackend()->lReadAt(hDevice, qwOffset, pvBuffer, dwBytes));
    }
    if (bLogCall(wResult))
        vLogMessage(0, "odlx_wGetData (%x, %d, %d, %d, %d, %x) -> %d\n",
                    static_cast<unsigned>(hDevice), wMemory, static_cast<int>(qwStart),
                    static_cast<int>(dwCount), wElementSize,
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(pvBuffer)), wResult);
    return wResult;
}

int16_t odlx_wSetData(int hDevice, uint16_t wMemory, uint64_t qwStart, uint32_t dwCount,
                      uint16_t wElementSize, const void* pvBuffer)
{
    uint64_t qwOffset = 0;
    uint32_t dwBytes = 0;
    if (!bDataGeometry(qwStart, dwCount, wElementSize, &qwOffset, &dwBytes))
        return -1;
    const int16_t wResult = wSelectMemory(hDevice, wMemory);
    if (wResult != 0)
        return wResult;
    return wCut(poGetOdlxBackend()->lWriteAt(hDevice, qwOffset, pvBuffer, dwBytes));
}

int16_t odlx_wSetAdr(int hDevice, uint32_t dwIndex, void* pvAddress)
{
    ST_ODLX_ADDRESS stRecord{dwIndex, 0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pvAddress))};
    const int16_t wResult = wCut(poGetOdlxBackend()->lControl(hDevice, ODLX_IOC_SETADR, &stRecord));
    if (bLogCall(wResult))
        vLogMessage(0, "odlx_wSetAdr (%x, %d, %p) -> %d\n", static_cast<unsigned>(hDevice),
                    static_cast<int>(dwIndex), pvAddress, wResult);
    return wResult;
}

int16_t odlx_wGetAdr(int hDevice, uint32_t dwIndex, void** ppvAddress)
{
    ST_ODLX_ADDRESS stRecord{dwIndex, 0, 0};
    const int16_t wResult = wCut(poGetOdlxBackend()->lControl(hDevice, ODLX_IOC_GETADR, &stRecord));
    void* pvAddress = reinterpret_cast<void*>(static_cast<uintptr_t>(stRecord.qwAddress));
    if (ppvAddress != nullptr)
        *ppvAddress = pvAddress;
    if (bLogCall(wResult))
        vLogMessage(0, "odlx_wGetAdr (%x, %d, %p) -> %d\n", static_cast<unsigned>(hDevice),
                    static_cast<int>(dwIndex), pvAddress, wResult);
    return wResult;
}

int16_t odlx_wGetErrorInfo(int hDevice, uint32_t* pdwRegister, int32_t* plValue, char* pszText,
                           size_t nTextSize)
{
    int32_t lCode = 0;
    wRawGetParam(hDevice, KRV_LASTERRORCODE, &lCode);
    int32_t lRegister = 0;
    int32_t lValue = 0;
    // Without a stored error the register and value of the error mean nothing.
    if (lCode != 0) {
        wRawGetParam(hDevice, KRV_LASTERRORREG, &lRegister);
        wRawGetParam(hDevice, KRV_LASTERRORVALUE, &lValue);
    }
    if (pdwRegister != nullptr)
        *pdwRegister = static_cast<uint32_t>(lRegister);
    if (plValue != nullptr)
        *plValue = lValue;
    if (pszText != nullptr && nTextSize > 0) {
        if (lCode != 0)
            std::snprintf(pszText, nTextSize, "Error %d: Register %d, Value %d", lCode, lRegister,
                          lValue);
        else
            std::snprintf(pszText, nTextSize, "No error");
    }
    return static_cast<int16_t>(lCode);
}
