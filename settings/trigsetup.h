// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_structs.h"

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
};
