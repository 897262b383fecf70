// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "settings/setupfile/setupdeviceentry.h"

/// One card of a stored setup, as the setup was saved; its place in the
/// setup record's device list is the file device index of its blocks.
struct DeviceSetup
{
    QString sDeviceName;     ///< type name, " SN" and the decimal serial number
    QString sCustomName;     ///< the user's name for the card; empty when none
    uint32_t dwBoardType = 0; ///< low 16 bits of the type code
    uint32_t dwBusType = 0;  ///< type code AND 0xFF0000
    uint32_t dwSN = 0;
    uint16_t wAISync = 0;
    uint16_t wAOSync = 0;
    uint16_t wDISync = 0;
    uint16_t wDOSync = 0;

    /// 0 digitizer, 1 generator, 2 digital input, 3 digital output card by
    /// the first non-zero channel count (3 also without channels).
    uint32_t dwGetKind() const
    {
        return wAISync ? 0u : wAOSync ? 1u : wDISync ? 2u : 3u;
    }

    /// The card's own description (QVX_Device::oGetSetupDeviceEntry) as it
    /// is stored, and back for the matching on load.
    static DeviceSetup oFromEntry(const SetupDeviceEntry& oEntry)
    {
        DeviceSetup o;
        o.sDeviceName = oEntry.sName;
        o.sCustomName = oEntry.sUserName;
        o.dwBoardType = static_cast<uint32_t>(oEntry.lType) & 0xFFFFu;
        o.dwBusType = static_cast<uint32_t>(oEntry.lSeries) & 0xFF0000u;
        o.dwSN = static_cast<uint32_t>(oEntry.lSerialNumber);
        o.wAISync = oEntry.wAIChannels;
        o.wAOSync = oEntry.wAOChannels;
        o.wDISync = oEntry.wDIChannels;
        o.wDOSync = oEntry.wDOChannels;
        return o;
    }
    SetupDeviceEntry oToEntry() const
    {
        SetupDeviceEntry o;
        o.sName = sDeviceName;
        o.sUserName = sCustomName;
        o.lType = static_cast<int32_t>(dwBoardType);
        o.lSeries = static_cast<int32_t>(dwBusType);
        o.lSerialNumber = static_cast<int32_t>(dwSN);
        o.wAIChannels = wAISync;
        o.wAOChannels = wAOSync;
        o.wDIChannels = wDISync;
        o.wDOChannels = wDOSync;
        return o;
    }

    bool operator==(const DeviceSetup& o) const
    {
        return sDeviceName == o.sDeviceName && sCustomName == o.sCustomName && dwBoardType == o.dwBoardType &&
               dwBusType == o.dwBusType && dwSN == o.dwSN && wAISync == o.wAISync && wAOSync == o.wAOSync &&
               wDISync == o.wDISync && wDOSync == o.wDOSync;
    }
    bool operator!=(const DeviceSetup& o) const { return !(*this == o); }
};
