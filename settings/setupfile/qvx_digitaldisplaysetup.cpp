// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_digitaldisplaysetup.h"

// Two records are equal only if the common display part and all the fields listed here match; one
// differing cursor position or comment is enough to make them unequal.
bool QVX_DigitalDisplaySetup::operator==(const QVX_DigitalDisplaySetup& o) const
{
    // The base is named explicitly so that its own comparison runs first; a plain == on two
    // digital records would call this operator again without end. Zoom limits and cursor positions
    // are compared exactly, with no tolerance.
    return QVX_DisplaySetup::operator==(o) && dZoomMinX == o.dZoomMinX && dZoomMaxX == o.dZoomMaxX
        && lZoomNumXTicks == o.lZoomNumXTicks && oChNamesList == o.oChNamesList
        && bShowChannels == o.bShowChannels && bShowProgressBar == o.bShowProgressBar && bShowGrid == o.bShowGrid
        && bShowTrigLine == o.bShowTrigLine && bShowTimestamp == o.bShowTimestamp
        && bShowSegmentBorders == o.bShowSegmentBorders && bCursorMode == o.bCursorMode
        && bHistoryMode == o.bHistoryMode && bIgnoreTimestamps == o.bIgnoreTimestamps
        && bShowZoomBookmarks == o.bShowZoomBookmarks && bShowComments == o.bShowComments
        && bDrawHighLevelShade == o.bDrawHighLevelShade && lZoomRectMode == o.lZoomRectMode
        && lActiveCursor == o.lActiveCursor && dCursorAPosX == o.dCursorAPosX && dCursorBPosX == o.dCursorBPosX
        && oZoomBookmarks == o.oZoomBookmarks && oDisplayComments == o.oDisplayComments
        && oChannelComments == o.oChannelComments && oSplitterState == o.oSplitterState;
}
