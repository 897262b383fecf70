// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingtimestamp.h"

#include "qvxe_structs.h"

// Holds a card's timestamp modes and setup; vGetSettings copies the three setup words unchecked,
// with the time-out going into dwCounter.
QVX_SettingTimestamp::QVX_SettingTimestamp()
    : dwAvailTSModes(0), dwMaxStamps(0), dwTSMode(0), dwTSRefClk(1), dwTSRefClkTimeout(0)
{
}

void QVX_SettingTimestamp::vGetSettings(ST_QVXE_TIMESTAMPSET& stSet) const
{
    stSet.dwMode = dwTSMode;
    stSet.dwRefClock = dwTSRefClk;
    stSet.dwCounter = dwTSRefClkTimeout;
}
