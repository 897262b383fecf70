// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_structs.h"
#include "settings/setupfile/setupblock.h"

/// Stored trigger block of one card: the trigger page's style with the
/// masks each hardware style kept, the automatic trigger, and the engine's
/// trigger setup. All zero when a setup holds no block for the card.
struct TrigSetup
{
    uint32_t dwTrigStyle = 0;  ///< 1000 software, 1001 single source, 1002 OR/AND selection
    uint32_t dwSelectTrigOR = 0;
    uint32_t dwSelectTrigAND = 0;
    uint32_t dwSingleTrigOR = 0;
    uint32_t dwSingleTrigAND = 0;
    uint32_t dwAutoTrigTimeout = 0;  ///< ms
    bool bAutoTrigEnabled = false;
    uint32_t adwSelectChTrigOR[2] = {0, 0};
    uint32_t adwSelectChTrigAND[2] = {0, 0};
    uint32_t adwSingleChTrigOR[2] = {0, 0};
    uint32_t adwSingleChTrigAND[2] = {0, 0};
    ST_QVXE_TRIGSET oSetup{};

    bool operator==(const TrigSetup& o) const
    {
        auto bSame2 = [](const uint32_t* a, const uint32_t* b) { return a[0] == b[0] && a[1] == b[1]; };
        return dwTrigStyle == o.dwTrigStyle && dwSelectTrigOR == o.dwSelectTrigOR &&
               dwSelectTrigAND == o.dwSelectTrigAND && dwSingleTrigOR == o.dwSingleTrigOR &&
               dwSingleTrigAND == o.dwSingleTrigAND && dwAutoTrigTimeout == o.dwAutoTrigTimeout &&
               bAutoTrigEnabled == o.bAutoTrigEnabled && bSame2(adwSelectChTrigOR, o.adwSelectChTrigOR) &&
               bSame2(adwSelectChTrigAND, o.adwSelectChTrigAND) && bSame2(adwSingleChTrigOR, o.adwSingleChTrigOR) &&
               bSame2(adwSingleChTrigAND, o.adwSingleChTrigAND) && bSameSetupBlock(oSetup, o.oSetup);
    }
    bool operator!=(const TrigSetup& o) const { return !(*this == o); }
};
