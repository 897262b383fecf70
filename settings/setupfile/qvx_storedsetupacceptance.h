// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Acceptance of a stored setup structure against a card's information.
// Each function copies into the card's current setup (updated in place)
// every stored field that the information allows; a field that fails its
// test keeps the current value. The functions keep no state and never fail.

#include <cstdint>

#include "qvxe_structs.h"

struct AIChannelSetup;

void vApplyStoredModeSet(const ST_QVXE_MODESET& stStored, const ST_QVXE_MODEINFO& stInfo,
                         ST_QVXE_MODESET& stCurrent);
void vApplyStoredClkSet(const ST_QVXE_CLKSET& stStored, const ST_QVXE_CLKINFO& stInfo,
                        ST_QVXE_CLKSET& stCurrent);
void vApplyStoredMemSet(const ST_QVXE_MEMSET& stStored, const ST_QVXE_MEMINFO& stInfo,
                        ST_QVXE_MEMSET& stCurrent);
void vApplyStoredTrigSet(const ST_QVXE_TRIGSET& stStored, const ST_QVXE_TRIGINFO& stInfo,
                         ST_QVXE_TRIGSET& stCurrent);
void vApplyStoredTimestampSet(const ST_QVXE_TIMESTAMPSET& stStored,
                              const ST_QVXE_TIMESTAMPINFO& stInfo,
                              ST_QVXE_TIMESTAMPSET& stCurrent);
/// One pulse generator's setup.
void vApplyStoredPulseGenSet(const ST_QVXE_PULSEGENSET& stStored,
                             const ST_QVXE_PULSEGENINFO& stInfo, ST_QVXE_PULSEGENSET& stCurrent);
/// One analog input channel: the stored setup is oStored.oSetup. The levels
/// are recomputed from the stored mV levels when dwSetupFileVersion is above
/// 1005 and the card's trigger level count differs from the stored one.
void vApplyStoredAISet(const AIChannelSetup& oStored, const ST_QVXE_AIINFO& stInfo,
                       ST_QVXE_AISET& stCurrent, uint32_t dwSetupFileVersion);
/// As above, with the setup-file version held by the application settings.
void vApplyStoredAISet(const AIChannelSetup& oStored, const ST_QVXE_AIINFO& stInfo,
                       ST_QVXE_AISET& stCurrent);
void vApplyStoredDISet(const ST_QVXE_DISET& stStored, const ST_QVXE_DIINFO& stInfo,
                       ST_QVXE_DISET& stCurrent);
void vApplyStoredAOSet(const ST_QVXE_AOSET& stStored, const ST_QVXE_AOINFO& stInfo,
                       ST_QVXE_AOSET& stCurrent);
void vApplyStoredDOSet(const ST_QVXE_DOSET& stStored, const ST_QVXE_DOINFO& stInfo,
                       ST_QVXE_DOSET& stCurrent);
