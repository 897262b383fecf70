// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVector>

#include "qvx_displaysetup.h"

// The setup record of a digital display: the common part followed by the
// digital part. A value type: copies
// are deep; vClear makes it an empty record again.
class QVX_DigitalDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_DigitalDisplaySetup(); }

    // Names of the shown channels in row order; the setup loader adds the
    // channels by these names.
    QStringList lsChannelNames;
    bool bDrawHighLevelShade = false;
    // Per shown row, in row order: channel id, bus number format (radix),
    // row height in pixels and the row's shade flag (0/1).
    QVector<int32_t> vlChannelIds;
    QVector<int32_t> vlBusFormats;
    QVector<int32_t> vlRowHeights;
    QVector<int32_t> vlShadeRows;
};
