// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// What a setup file keeps of one card (QVX_Device::oGetSetupDeviceEntry).
struct SetupDeviceEntry
{
    QString sName;       // type name, " SN" and the serial number
    QString sUserName;   // user-given device name
    int32_t lType = 0;   // bits 0-15 of the type code
    int32_t lSeries = 0; // type code AND 0xFF0000
    int32_t lSerialNumber = 0;
    uint16_t wAIChannels = 0;
    uint16_t wAOChannels = 0;
    uint16_t wDIChannels = 0;
    uint16_t wDOChannels = 0;
};
