// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include "settings/setupfile/qvx_displaysetup.h"

// The setup record of an analog display, and of histogram and X-Y displays,
// which fill the fields they have: the common part followed by the analog
// part, in the order setup files store it. A value type; vClear makes it an
// empty record again (every number 0, every flag false, lists empty).
class QVX_AnalogDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_AnalogDisplaySetup(); }

    bool operator==(const QVX_AnalogDisplaySetup& o) const;
    bool operator!=(const QVX_AnalogDisplaySetup& o) const { return !(*this == o); }

    // Visible area (microseconds and the channels' value unit).
    double dZoomMinX = 0;
    double dZoomMaxX = 0;
    int32_t lZoomNumXTicks = 0;
    double dZoomMinY = 0;
    double dZoomMaxY = 0;
    int32_t lZoomNumYTicks = 0;
    // Names of the shown channels in label order; the setup loader adds
    // the channels by these names.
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
    // Histogram displays only.
    bool bTabMode = false;
    bool bShowZoomBookmarks = false;
    bool bShowComments = false;
    bool bDimBackgroundChannels = false;
    bool bTrigPosInterpolation = false;
    bool bHideYScale = false;
    // 0 off, 1 area, 2 X, 3 Y.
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
