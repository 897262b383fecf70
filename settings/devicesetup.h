// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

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
};
