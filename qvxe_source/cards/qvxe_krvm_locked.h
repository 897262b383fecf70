// SPDX-License-Identifier: GPL-3.0-or-later
// CLockedKrvmHardware: a current-generation card that exists but could not
// be opened because another program holds it. It carries the card's type,
// serial number and the driver's explanation, so the card can be listed,
// and reports itself locked; nothing can be done with it. It has no driver
// handle and no transfer thread: every driver operation succeeds without
// effect, and dwLockCard always fails with 0x10004.
//
// Threads: engine thread only, like every card object.
#pragma once

#include "qvxe_hwbase.h"

class CLockedKrvmHardware : public CHWBase {
public:
    // pszErrorText: the driver's text of the failed open (up to 200 bytes,
    // copied; may be null). Reads the card's type and serial number through
    // the null handle (0 when the driver gives nothing). Never fails.
    CLockedKrvmHardware(const char* pszErrorText, int32_t lDeviceIndex, QVXESettings* poSettings,
                        QVXEHwDataSink* poData);
    ~CLockedKrvmHardware() override = default;

    // 0x10004: the card stays with the other program.
    uint32_t dwLockCard(uint32_t dwLockedTogether) override;
    uint32_t dwUnlockCard() override;

    // No driver behind the object: 0, nothing done, out values untouched.
    uint32_t dwDefTransfer(uint32_t dwBufType, uint32_t dwDirection, uint32_t dwNotifySize,
                           void* pvBuffer, uint64_t qwBoardOffset, uint64_t qwLength) override;
    uint32_t dwReadConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                          uint32_t dwFlags) override;
    uint32_t dwWriteConfig(uint32_t dwArea, uint32_t dwLength, void* pvData,
                           uint32_t dwFlags) override;
    uint64_t qwGetDataRate() override;
    uint64_t qwGetEffectiveSampleRate() override;
    uint32_t dwSetParam_i32(uint32_t dwRegister, int32_t lValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_i64(uint32_t dwRegister, int64_t llValue, uint32_t* pdwRawResult) override;
    uint32_t dwSetParam_d64(uint32_t dwRegister, double dValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i32(uint32_t dwRegister, int32_t* plValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_i64(uint32_t dwRegister, int64_t* pllValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_d64(uint32_t dwRegister, double* pdValue, uint32_t* pdwRawResult) override;
    uint32_t dwGetParam_ptr(uint32_t dwRegister, void* pvBuffer, uint64_t qwLength,
                            uint32_t* pdwRawResult) override;
    uint32_t dwSyncTimestampStart() override;
};
