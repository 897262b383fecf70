// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_timedisplaysetup.h"

// Decides whether two time-screen records are equal: the common display part goes first, through
// the base operator, then each field of this class. The records of derived displays build on this
// result, so a field left out here would go unnoticed in their comparisons too.
bool QVX_TimeDisplaySetup::operator==(const QVX_TimeDisplaySetup& o) const
{
    // Positions are compared exactly, without tolerance: 0.1 + 0.2 and 0.3 count as different, and
    // a NaN makes a record unequal even to itself.
    return QVX_DisplaySetup::operator==(o) && dZoomMinX == o.dZoomMinX && dZoomMaxX == o.dZoomMaxX
        && lZoomNumXTicks == o.lZoomNumXTicks && dZoomMinY == o.dZoomMinY && dZoomMaxY == o.dZoomMaxY
        && lZoomNumYTicks == o.lZoomNumYTicks && oChNamesList == o.oChNamesList
        && bShowChannels == o.bShowChannels && bShowProgressBar == o.bShowProgressBar && bShowGrid == o.bShowGrid
        && bShowTrigLine == o.bShowTrigLine && bShowTrigLevels == o.bShowTrigLevels
        && bShowTimestamp == o.bShowTimestamp && bShowSegmentBorders == o.bShowSegmentBorders
        && bCursorMode == o.bCursorMode && bHistoryMode == o.bHistoryMode && bZoomScaleMode == o.bZoomScaleMode
        && bSpreadYAxis == o.bSpreadYAxis && bIgnoreTimestamps == o.bIgnoreTimestamps
        && bShowZoomBookmarks == o.bShowZoomBookmarks && bShowComments == o.bShowComments
        && lZoomRectMode == o.lZoomRectMode && dwStreamModeSpan == o.dwStreamModeSpan
        && dwStreamModeUpdate == o.dwStreamModeUpdate && dCursorAPosX == o.dCursorAPosX
        && dCursorAPosY == o.dCursorAPosY && dCursorBPosX == o.dCursorBPosX && dCursorBPosY == o.dCursorBPosY
        && oZoomBookmarks == o.oZoomBookmarks && oDisplayComments == o.oDisplayComments
        && oChannelComments == o.oChannelComments;
}
