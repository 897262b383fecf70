// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_krvm_locked.h"

#include <cstring>

#include "qvxe_errortext.h"
#include "qvxe_krvm_lib.h"

CLockedKrvmHardware::CLockedKrvmHardware(const char* pszErrorText, int32_t lDeviceIndex,
                                         QVXESettings* poSettings, QVXEHwDataSink* poData)
    : CHWBase(lDeviceIndex, poSettings, poData)
{
    // After a failed open the driver answers the identity of that card on
    // the null handle.
    int32_t lType = 0;
    int32_t lSerial = 0;
    krvm_dwGetParam_i32(nullptr, KRV_PCITYP, &lType);
    krvm_dwGetParam_i32(nullptr, KRV_PCISERIALNO, &lSerial);
    m_stHwInfo.dwType = static_cast<uint32_t>(lType);
    m_stHwInfo.dwSerialNumber = static_cast<uint32_t>(lSerial);
    m_stHwInfo.dwFlags = QVXE_HWFLAG_LOCKED;
    if (m_stHwInfo.dwSerialNumber >= 100000)
        m_stHwInfo.dwFlags |= QVXE_HWFLAG_DEMOCARD;
    if (pszErrorText != nullptr) {
        // The driver's text buffer is as long as the description field; a
        // text that fills it without its end is cut to keep the field ended.
        strncpy(m_stHwInfo.szErrorText, pszErrorText, QVXE_HWINFO_TEXT_LEN - 1);
        m_stHwInfo.szErrorText[QVXE_HWINFO_TEXT_LEN - 1] = '\0';
    }
}

uint32_t CLockedKrvmHardware::dwLockCard(uint32_t)
{
    return QVXE_ERR_DEVICE_LOCKED_ELSEWHERE;
}

uint32_t CLockedKrvmHardware::dwUnlockCard() { return QVXE_ERR_NONE; }

uint32_t CLockedKrvmHardware::dwDefTransfer(uint32_t, uint32_t, uint32_t, void*, uint64_t, uint64_t)
{
    return QVXE_ERR_NONE;
}

uint32_t CLockedKrvmHardware::dwReadConfig(uint32_t, uint32_t, void*, uint32_t) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwWriteConfig(uint32_t, uint32_t, void*, uint32_t) { return QVXE_ERR_NONE; }
uint64_t CLockedKrvmHardware::qwGetDataRate() { return 0; }
uint64_t CLockedKrvmHardware::qwGetEffectiveSampleRate() { return 0; }
uint32_t CLockedKrvmHardware::dwSetParam_i32(uint32_t, int32_t, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwSetParam_i64(uint32_t, int64_t, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwSetParam_d64(uint32_t, double, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwGetParam_i32(uint32_t, int32_t*, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwGetParam_i64(uint32_t, int64_t*, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwGetParam_d64(uint32_t, double*, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwGetParam_ptr(uint32_t, void*, uint64_t, uint32_t*) { return QVXE_ERR_NONE; }
uint32_t CLockedKrvmHardware::dwSyncTimestampStart() { return QVXE_ERR_NONE; }
