// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "qvxe_structs.h"
#include "settings/setupfile/setupblock.h"

/// Stored record of one analog output channel.
struct AOChannelSetup
{
    bool bEnabled = false;
    QString sName;
    QString sAssignedChName;  ///< channel whose signal the output replays; empty when none
    QString sComment;
    ST_QVXE_AOSET oSetup{};

    bool operator==(const AOChannelSetup& o) const
    {
        return bEnabled == o.bEnabled && sName == o.sName && sAssignedChName == o.sAssignedChName
               && sComment == o.sComment && bSameSetupBlock(oSetup, o.oSetup);
    }
    bool operator!=(const AOChannelSetup& o) const { return !(*this == o); }
};
