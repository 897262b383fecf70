// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_analogdisplaysetup.h"

bool QVX_AnalogDisplaySetup::operator==(const QVX_AnalogDisplaySetup& o) const
{
    return QVX_DisplaySetup::operator==(o) && dZoomMinX == o.dZoomMinX && dZoomMaxX == o.dZoomMaxX
        && lZoomNumXTicks == o.lZoomNumXTicks && dZoomMinY == o.dZoomMinY && dZoomMaxY == o.dZoomMaxY
        && lZoomNumYTicks == o.lZoomNumYTicks && oChNamesList == o.oChNamesList
        && bShowChannels == o.bShowChannels && bShowProgressBar == o.bShowProgressBar && bShowGrid == o.bShowGrid
        && bShowTrigLine == o.bShowTrigLine && bShowTrigLevels == o.bShowTrigLevels
        && bShowTimestamp == o.bShowTimestamp && bShowSegmentBorders == o.bShowSegmentBorders
        && bCursorMode == o.bCursorMode && bHistoryMode == o.bHistoryMode && bZoomScaleMode == o.bZoomScaleMode
        && bSpreadYAxis == o.bSpreadYAxis && bIgnoreTimestamps == o.bIgnoreTimestamps && bTabMode == o.bTabMode
        && bShowZoomBookmarks == o.bShowZoomBookmarks && bShowComments == o.bShowComments
        && bDimBackgroundChannels == o.bDimBackgroundChannels && bTrigPosInterpolation == o.bTrigPosInterpolation
        && bHideYScale == o.bHideYScale && lZoomRectMode == o.lZoomRectMode
        && dwStreamModeSpan == o.dwStreamModeSpan && dwStreamModeUpdate == o.dwStreamModeUpdate
        && dCursorAPosX == o.dCursorAPosX && dCursorAPosY == o.dCursorAPosY && dCursorBPosX == o.dCursorBPosX
        && dCursorBPosY == o.dCursorBPosY && oZoomBookmarks == o.oZoomBookmarks
        && oDisplayComments == o.oDisplayComments && oChannelComments == o.oChannelComments;
}
