// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

#include "qvx_displaysetup.h"

// The setup record of an analog display: the common part followed by the
// analog part, in the order setup files store it. A value type; vClear
// makes it an empty record again.
class QVX_AnalogDisplaySetup : public QVX_DisplaySetup
{
public:
    void vClear() { *this = QVX_AnalogDisplaySetup(); }

    // Visible area (microseconds and the channels' value unit).
    double dXMin = 0;
    double dXMax = 0;
    int32_t lXDiv = 0;
    double dYMin = 0;
    double dYMax = 0;
    int32_t lYDiv = 0;
    // Names of the shown channels in label order; the setup loader adds
    // the channels by these names.
    QStringList lsChannelNames;
    bool bShowChannels = false;
    bool bShowProgressBar = false;
    bool bShowGrid = false;
    bool bShowTrigLine = false;
    bool bShowTrigLevels = false;
    bool bShowTimestamps = false;
    bool bShowSegmentBorders = false;
    bool bCursorMode = false;
    bool bHistoryMode = false;
    bool bZoomScaleMode = false;
    bool bSpreadAxisY = false;
    bool bIgnoreTimestamps = false;
    // Kept for the file form; the analog display neither fills nor applies
    // it. The histogram display keeps its tab mode here ("TabMode").
    bool bFurtherFlag = false;
    bool bShowZoomBookmarks = false;
    bool bShowComments = false;
    bool bDimBackgroundChannels = false;
    bool bTrigPosInterpolation = false;
    bool bYScaleHidden = false;
    // 0 off, 1 area, 2 X, 3 Y.
    int32_t lZoomRectMode = 0;
    // Stream-mode span in microseconds and update interval in columns.
    int32_t lStreamSpan = 0;
    int32_t lStreamUpdateInterval = 0;
    double dCursorAX = 0;
    double dCursorAY = 0;
    double dCursorBX = 0;
    double dCursorBY = 0;
    // QDataStream contents (big-endian, the toolkit's stream version).
    QByteArray oZoomBookmarks;
    QByteArray oDisplayComments;
    QByteArray oChannelCommentBoxes;
};
