// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVector>

#include "qvx_displaysetup.h"

// The setup record of a digital display: the common part followed by the
// digital part. A value type: copies are deep; vClear makes it an empty
// record again.
class QVX_DigitalDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_DigitalDisplaySetup(); }

    // Visible x range; lZoomNumXTicks 0: no area stored.
    double dZoomMinX = 0;
    double dZoomMaxX = 0;
    int32_t lZoomNumXTicks = 0;
    // Names of the shown channels in row order; the setup loader adds the
    // channels by these names.
    QStringList lsChannelNames;
    bool bShowChannels = true;
    bool bShowProgressBar = true;
    bool bShowGrid = true;
    bool bShowTrigLine = true;
    bool bShowTimestamps = false;
    bool bShowSegmentBorders = true;
    bool bCursorMode = false;
    bool bHistoryMode = false;
    bool bIgnoreTimestamps = false;
    bool bShowZoomBookmarks = true;
    bool bShowComments = true;
    bool bDrawHighLevelShade = false;
    int32_t lZoomRectMode = 0;
    int32_t lActiveCursor = -1;
    double dCursorAPosX = 0;
    double dCursorBPosX = 0;
    QByteArray oZoomBookmarks;
    QByteArray oDisplayComments;
    QByteArray oChannelComments;
    QByteArray oSplitterState;
    // Per shown row, in row order: channel id, bus number format (radix),
    // row height in pixels and the row's shade flag (0/1).
    QVector<int32_t> vlChannelIds;
    QVector<int32_t> vlBusFormats;
    QVector<int32_t> vlRowHeights;
    QVector<int32_t> vlShadeRows;
};
