// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include "settings/setupfile/qvx_displaysetup.h"

// The part of a display's setup record that the time screen of the analog
// and the spread display fills: the visible area, the shown channels, the
// view switches, the stream mode, the cursors and the screen's own data
// streams. Each of the two records adds its own fields. A value type.
class QVX_TimeDisplaySetup : public QVX_DisplaySetup
{
public:
    bool operator==(const QVX_TimeDisplaySetup& o) const;
    bool operator!=(const QVX_TimeDisplaySetup& o) const { return !(*this == o); }

    // Visible area (microseconds and the channels' value unit).
    double dZoomMinX = 0;
    double dZoomMaxX = 0;
    int32_t lZoomNumXTicks = 0;
    double dZoomMinY = 0;
    double dZoomMaxY = 0;
    int32_t lZoomNumYTicks = 0;
    // Names of the shown channels in label (panel) order; the setup loader
    // adds the channels by these names.
    QStringList oChNamesList;
    bool bShowChannels = false;
    bool bShowProgressBar = false;
    bool bShowGrid = false;
    bool bShowTrigLine = false;
    bool bShowTrigLevels = false;
    bool bShowTimestamp = false;
    bool bShowSegmentBorders = false;
    bool bCursorMode = false;
    bool bHistoryMode = false;
    bool bZoomScaleMode = false;
    bool bSpreadYAxis = false;
    bool bIgnoreTimestamps = false;
    bool bShowZoomBookmarks = false;
    bool bShowComments = false;
    // 0 off, 1 area, 2 X only, 3 Y only.
    int32_t lZoomRectMode = 0;
    // Stream-mode span in microseconds and update interval in newly
    // drawable columns.
    uint32_t dwStreamModeSpan = 0;
    uint32_t dwStreamModeUpdate = 0;
    double dCursorAPosX = 0;
    double dCursorAPosY = 0;
    double dCursorBPosX = 0;
    double dCursorBPosY = 0;
    // The screen's own QDataStream contents (big-endian, the toolkit's
    // stream version); carried unchanged.
    QByteArray oZoomBookmarks;
    QByteArray oDisplayComments;
    QByteArray oChannelComments;
};
