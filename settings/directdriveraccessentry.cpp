// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/directdriveraccessentry.h"

void DirectDriverAccessEntry::vInit(uint32_t dwRowIndex, uint32_t dwDeviceIndex,
                                    uint32_t dwWriteFlag, uint32_t dwRegisterNumber,
                                    uint32_t dwValueType, int64_t llValue, bool bHexValue,
                                    bool bActiveEntry, const QString& sComment)
{
    dwRow = dwRowIndex;
    dwDevice = dwDeviceIndex;
    dwWrite = dwWriteFlag;
    dwRegister = dwRegisterNumber;
    dwType = dwValueType;
    if (dwValueType == TYPE_INT32) {
        dwValue = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(llValue)));
        qwValue = 0;
    } else {
        dwValue = 0;
        qwValue = llValue;
    }
    dValue = 0.0;
    bHex = bHexValue;
    bActive = bActiveEntry;
    sText = sComment;
}

void DirectDriverAccessEntry::vInitDouble(uint32_t dwRowIndex, uint32_t dwDeviceIndex,
                                          uint32_t dwWriteFlag, uint32_t dwRegisterNumber,
                                          bool bHexValue, uint32_t dwValueType, bool bActiveEntry,
                                          double dNewValue, const QString& sComment)
{
    vInit(dwRowIndex, dwDeviceIndex, dwWriteFlag, dwRegisterNumber, dwValueType, 0, bHexValue,
          bActiveEntry, sComment);
    dwType = dwValueType;
    dwValue = 0;
    dValue = dNewValue;
}
