// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_structs.h"
#include "settings/setupfile/setupblock.h"

/// Stored pulse-generator block of one card: the four generators' setups
/// (generator 0 first) and the enable mask (bit n: generator n on).
struct PulseGenSetup
{
    ST_QVXE_PULSEGENSET aoSetup[QVXE_PULSEGENS]{};
    uint32_t dwEnableMask = 0;

    bool operator==(const PulseGenSetup& o) const
    {
        return dwEnableMask == o.dwEnableMask && bSameSetupBlock(aoSetup, o.aoSetup);
    }
    bool operator!=(const PulseGenSetup& o) const { return !(*this == o); }
};
