// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware functions of the call interface: scan, lock, structure calls and
// direct driver register access. Each runs the state test, forwards to the
// engine object and writes its call line.
#include <cstdint>

#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_interface.h"
#include "qvxe_sid.h"

namespace {

// Repeat key of the structure calls: a status polled every few milliseconds
// with an unchanged result gives one line and a repeat count. Bits shifted
// past bit 63 are dropped.
uint64_t qwStructKey(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwStructIndex,
                     uint32_t dwResult, bool bRead)
{
    uint64_t qwKey = (static_cast<uint64_t>(dwDevice) << 55) |
                     (static_cast<uint64_t>(dwStructId) << 40) |
                     (static_cast<uint64_t>(dwStructIndex) << 24) | dwResult;
    if (bRead)
        qwKey |= 1ull << 63;
    return qwKey;
}

// The log shows the buffer address as one 32-bit hex word.
unsigned uAddressWord(const void* pBuffer)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pBuffer));
}

// Walks the masked devices in ascending order and runs fnDevice(engine,
// device, element) on each; the element counts masked devices from 0.
// Stops at the first device not held by this engine or the first failure.
template <typename Fn>
uint32_t dwForMaskedDevices(QVXE_HANDLE hEngine, const uint32_t* pdwMask, Fn fnDevice)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (!bCheckEngine(hEngine, QVXE_STATE_LOCKED, 0, &poEngine, &dwResult))
        return dwResult;
    if (!pdwMask)
        return QVXE_ERR_CARD_NOT_AVAILABLE;
    uint32_t dwBits = 0;
    for (uint32_t n = 0; n < QVXE_DEVICE_MASK_WORDS; ++n)
        dwBits += static_cast<uint32_t>(__builtin_popcount(pdwMask[n]));
    if (dwBits == 0)
        return QVXE_ERR_CARD_NOT_AVAILABLE;

    uint32_t dwElement = 0;
    for (uint32_t dwDevice = 0; dwDevice < QVXE_MAX_DEVICES; ++dwDevice) {
        if (!(pdwMask[dwDevice / 32] & (1u << (dwDevice % 32))))
            continue;
        const CEngine* poOwner = CEngine::poGetDeviceOwner(dwDevice);
        if (poOwner != poEngine)
            return poOwner ? QVXE_ERR_DEVICE_LOCKED_ELSEWHERE : QVXE_ERR_DEVICE_NOT_LOCKED;
        dwResult = fnDevice(poEngine, dwDevice, dwElement++);
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
    }
    return QVXE_ERR_NONE;
}

}  // namespace

uint32_t QVXHW_InitHardware(QVXE_HANDLE hEngine, uint32_t* pdwDeviceCount,
                            QVXE_PROGRESS_CALLBACK pfnProgress)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_CREATED, 0, &poEngine, &dwResult))
        dwResult = poEngine->dwInitHardware(pdwDeviceCount, pfnProgress);
    vLogCall(hEngine, 0, dwResult, "QVXHW_InitHardware (%d)",
             pdwDeviceCount ? static_cast<int>(*pdwDeviceCount) : 0);
    return dwResult;
}

uint32_t QVXHW_dwLockHardware(QVXE_HANDLE hEngine, const uint32_t* pdwMask)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_HW_INIT, 0, &poEngine, &dwResult))
        dwResult = pdwMask ? poEngine->dwLockHw(pdwMask) : QVXE_ERR_CARD_NOT_AVAILABLE;
    vLogCall(hEngine, 0, dwResult, "QVXHW_dwLockHardware (%x)", pdwMask ? pdwMask[0] : 0u);
    return dwResult;
}

uint32_t QVXHW_dwUnlockHardware(QVXE_HANDLE hEngine, const uint32_t* pdwMask)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_LOCKED, 0, &poEngine, &dwResult))
        dwResult = pdwMask ? poEngine->dwUnlockHw(pdwMask) : QVXE_ERR_CARD_NOT_AVAILABLE;
    vLogCall(hEngine, 0, dwResult, "QVXHW_dwUnlockHardware (%x)", pdwMask ? pdwMask[0] : 0u);
    return dwResult;
}

uint32_t QVXHW_GetInfo(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                       uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    // The device table entries themselves answer the hardware and instrument
    // infos, so they need no lock; the merged status has its own index.
    int32_t lState = (dwStructId == QVXE_SID_HWINFO || dwStructId == QVXE_SID_LINKARINFO)
                         ? QVXE_STATE_HW_INIT
                         : QVXE_STATE_LOCKED;
    uint32_t dwTestDevice =
        (dwStructId == QVXE_SID_STATUS && dwDevice == QVXE_DEVICE_ALL) ? 0 : dwDevice;
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, lState, dwTestDevice, &poEngine, &dwResult))
        dwResult = poEngine->dwGetInfo(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    vLogCall(hEngine, qwStructKey(dwDevice, dwStructId, dwStructIndex, dwResult, true), dwResult,
             "QVXHW_GetInfo (%d, %s, %d, %x, %d)", static_cast<int>(dwDevice),
             pszGetStructIdName(dwStructId), static_cast<int>(dwStructIndex),
             uAddressWord(pBuffer), static_cast<int>(dwSize));
    return dwResult;
}

uint32_t QVXHW_Setup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                     uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_LOCKED, dwDevice, &poEngine, &dwResult))
        dwResult = poEngine->dwSetup(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    vLogCall(hEngine, qwStructKey(dwDevice, dwStructId, dwStructIndex, dwResult, false), dwResult,
             "QVXHW_Setup (%d, %s, %d, %x, %d)", static_cast<int>(dwDevice),
             pszGetStructIdName(dwStructId), static_cast<int>(dwStructIndex),
             uAddressWord(pBuffer), static_cast<int>(dwSize));
    return dwResult;
}

uint32_t QVXHW_GetCurrentSetup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                               uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_LOCKED, dwDevice, &poEngine, &dwResult))
        dwResult =
            poEngine->dwGetCurrentSetup(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    vLogCall(hEngine, qwStructKey(dwDevice, dwStructId, dwStructIndex, dwResult, true), dwResult,
             "QVXHW_GetCurrentSetup (%d, %s, %d, %x, %d)", static_cast<int>(dwDevice),
             pszGetStructIdName(dwStructId), static_cast<int>(dwStructIndex),
             uAddressWord(pBuffer), static_cast<int>(dwSize));
    return dwResult;
}

uint32_t QVXHW_dwSetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              uint32_t dwValue, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask, [&](CEngine* po, uint32_t dwDevice, uint32_t) {
        return po->dwSetParam_i32(dwDevice, dwRegister, dwValue, pdwRawResult);
    });
}

uint32_t QVXHW_dwSetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t llValue, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask, [&](CEngine* po, uint32_t dwDevice, uint32_t) {
        return po->dwSetParam_i64(dwDevice, dwRegister, llValue, pdwRawResult);
    });
}

uint32_t QVXHW_dwSetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double dValue, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask, [&](CEngine* po, uint32_t dwDevice, uint32_t) {
        return po->dwSetParam_d64(dwDevice, dwRegister, dValue, pdwRawResult);
    });
}

uint32_t QVXHW_dwGetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int32_t* plValues, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask,
                              [&](CEngine* po, uint32_t dwDevice, uint32_t dwElement) {
                                  return po->dwGetParam_i32(dwDevice, dwRegister,
                                                            plValues + dwElement, pdwRawResult);
                              });
}

uint32_t QVXHW_dwGetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t* pllValues, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask,
                              [&](CEngine* po, uint32_t dwDevice, uint32_t dwElement) {
                                  return po->dwGetParam_i64(dwDevice, dwRegister,
                                                            pllValues + dwElement, pdwRawResult);
                              });
}

uint32_t QVXHW_dwGetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double* pdValues, uint32_t* pdwRawResult)
{
    return dwForMaskedDevices(hEngine, pdwMask,
                              [&](CEngine* po, uint32_t dwDevice, uint32_t dwElement) {
                                  return po->dwGetParam_d64(dwDevice, dwRegister,
                                                            pdValues + dwElement, pdwRawResult);
                              });
}

uint32_t QVXHW_dwSetDriverText(QVXE_HANDLE hEngine, const char* pszText)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_HW_INIT, 0, &poEngine, &dwResult))
        dwResult = poEngine->dwSetDriverText(pszText);
    return dwResult;
}
