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

// One register write to every masked device, with the same value each.
template <typename T>
uint32_t dwSetParamEach(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                        T value, uint32_t* pdwRawResult,
                        uint32_t (CEngine::*pfnSet)(uint32_t, uint32_t, T, uint32_t*))
{
    return dwForMaskedDevices(hEngine, pdwMask, [&](CEngine* po, uint32_t dwDevice, uint32_t) {
        return (po->*pfnSet)(dwDevice, dwRegister, value, pdwRawResult);
    });
}

// One register read from every masked device; the n-th masked device's
// value goes to pValues[n].
template <typename T>
uint32_t dwGetParamEach(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                        T* pValues, uint32_t* pdwRawResult,
                        uint32_t (CEngine::*pfnGet)(uint32_t, uint32_t, T*, uint32_t*))
{
    return dwForMaskedDevices(hEngine, pdwMask,
                              [&](CEngine* po, uint32_t dwDevice, uint32_t dwElement) {
                                  return (po->*pfnGet)(dwDevice, dwRegister,
                                                       pValues + dwElement, pdwRawResult);
                              });
}

// What a structure call's line names: the call and its arguments.
struct StructCall {
    const char* pszName;
    QVXE_HANDLE hEngine;
    uint32_t dwDevice;
    uint32_t dwStructId;
    uint32_t dwStructIndex;
    void* pBuffer;
    uint32_t dwSize;
    bool bRead;
};

// A structure call: the state test (on dwTestDevice), the engine call
// fnCall(engine) when it passes, and the call line.
template <typename Fn>
uint32_t dwRunStructCall(const StructCall& st, int32_t lState, uint32_t dwTestDevice, Fn fnCall)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(st.hEngine, lState, dwTestDevice, &poEngine, &dwResult))
        dwResult = fnCall(poEngine);
    vLogCall(st.hEngine,
             qwStructKey(st.dwDevice, st.dwStructId, st.dwStructIndex, dwResult, st.bRead),
             dwResult, "%s (%d, %s, %d, %x, %d)", st.pszName, static_cast<int>(st.dwDevice),
             pszGetStructIdName(st.dwStructId), static_cast<int>(st.dwStructIndex),
             uAddressWord(st.pBuffer), static_cast<int>(st.dwSize));
    return dwResult;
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
    const StructCall stCall{"QVXHW_GetInfo", hEngine, dwDevice, dwStructId, dwStructIndex,
                            pBuffer, dwSize, true};
    return dwRunStructCall(stCall, lState, dwTestDevice, [&](CEngine* po) {
        return po->dwGetInfo(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    });
}

uint32_t QVXHW_Setup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                     uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    const StructCall stCall{"QVXHW_Setup", hEngine, dwDevice, dwStructId, dwStructIndex,
                            pBuffer, dwSize, false};
    return dwRunStructCall(stCall, QVXE_STATE_LOCKED, dwDevice, [&](CEngine* po) {
        return po->dwSetup(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    });
}

uint32_t QVXHW_GetCurrentSetup(QVXE_HANDLE hEngine, uint32_t dwDevice, uint32_t dwStructId,
                               uint32_t dwStructIndex, void* pBuffer, uint32_t dwSize)
{
    const StructCall stCall{"QVXHW_GetCurrentSetup", hEngine, dwDevice, dwStructId,
                            dwStructIndex, pBuffer, dwSize, true};
    return dwRunStructCall(stCall, QVXE_STATE_LOCKED, dwDevice, [&](CEngine* po) {
        return po->dwGetCurrentSetup(dwDevice, dwStructId, dwStructIndex, pBuffer, dwSize);
    });
}

uint32_t QVXHW_dwSetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              uint32_t dwValue, uint32_t* pdwRawResult)
{
    return dwSetParamEach(hEngine, pdwMask, dwRegister, dwValue, pdwRawResult,
                          &CEngine::dwSetParam_i32);
}

uint32_t QVXHW_dwSetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t llValue, uint32_t* pdwRawResult)
{
    return dwSetParamEach(hEngine, pdwMask, dwRegister, llValue, pdwRawResult,
                          &CEngine::dwSetParam_i64);
}

uint32_t QVXHW_dwSetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double dValue, uint32_t* pdwRawResult)
{
    return dwSetParamEach(hEngine, pdwMask, dwRegister, dValue, pdwRawResult,
                          &CEngine::dwSetParam_d64);
}

uint32_t QVXHW_dwGetParam_i32(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int32_t* plValues, uint32_t* pdwRawResult)
{
    return dwGetParamEach(hEngine, pdwMask, dwRegister, plValues, pdwRawResult,
                          &CEngine::dwGetParam_i32);
}

uint32_t QVXHW_dwGetParam_i64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              int64_t* pllValues, uint32_t* pdwRawResult)
{
    return dwGetParamEach(hEngine, pdwMask, dwRegister, pllValues, pdwRawResult,
                          &CEngine::dwGetParam_i64);
}

uint32_t QVXHW_dwGetParam_d64(QVXE_HANDLE hEngine, const uint32_t* pdwMask, uint32_t dwRegister,
                              double* pdValues, uint32_t* pdwRawResult)
{
    return dwGetParamEach(hEngine, pdwMask, dwRegister, pdValues, pdwRawResult,
                          &CEngine::dwGetParam_d64);
}

uint32_t QVXHW_dwSetDriverText(QVXE_HANDLE hEngine, const char* pszText)
{
    CEngine* poEngine = nullptr;
    uint32_t dwResult = QVXE_ERR_NONE;
    if (bCheckEngine(hEngine, QVXE_STATE_HW_INIT, 0, &poEngine, &dwResult))
        dwResult = poEngine->dwSetDriverText(pszText);
    return dwResult;
}
