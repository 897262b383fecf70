// SPDX-License-Identifier: GPL-3.0-or-later
// Timestamps of one card: the modes it offers (timestamp information) and
// the chosen setup (ST_QVXE_TIMESTAMPSET). Mode bits are the driver's
// KRV_TS_..., KRV_TSMODE_..., KRV_TSCNT_... and KRV_TSXIOACQ_ENABLE values.
// GUI thread only.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

struct ST_QVXE_TIMESTAMPSET;

class QVX_SettingTimestamp : public QVX_SettingObject
{
public:
    QVX_SettingTimestamp();
    uint32_t dwGetType() const override { return TYPE_TIMESTAMP; }

    // Writes mode, reference clock and reference clock time-out.
    void vGetSettings(ST_QVXE_TIMESTAMPSET& stSet) const;

    uint32_t dwAvailTSModes;     // information
    uint32_t dwMaxStamps;        // information
    uint32_t dwTSMode;           // setup "TSMode"
    uint32_t dwTSRefClk;         // setup "TSRefClk", 1 after construction
    uint32_t dwTSRefClkTimeout;  // setup "TSRefClkTimeout"
};
