// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

#include "qvxe_structs.h"
#include "settings/setupfile/setupblock.h"

/// Stored record of one digital input line: its head, its place in the
/// pattern trigger and the engine setup of its line group.
struct DIChannelSetup
{
    bool bEnabled = false;
    QString sName;
    QColor oColor;
    QString sComment;
    int32_t lPatternState = 0;  ///< 0, 1 or 2
    ST_QVXE_DISET oSetup{};

    bool operator==(const DIChannelSetup& o) const
    {
        return bEnabled == o.bEnabled && sName == o.sName && oColor == o.oColor && sComment == o.sComment
               && lPatternState == o.lPatternState && bSameSetupBlock(oSetup, o.oSetup);
    }
    bool operator!=(const DIChannelSetup& o) const { return !(*this == o); }
};
