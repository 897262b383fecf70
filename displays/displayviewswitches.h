// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/control/qvx_basedisplaycontrol.h"

// The view switches that the histogram, spread and X-Y setup records keep
// under the same names: grid, cursor, history, zoom-by-scale, zoom
// bookmarks, comments and the zoom-rectangle mode. (The hidden Y scale is
// not part of a spread record; the analog records' users carry it.)
template <typename Setup>
void vStoreViewSwitches(const QVX_BaseDisplayControl& roControl, Setup& roSetup)
{
    roSetup.bShowGrid = roControl.bShowGrid;
    roSetup.bCursorMode = roControl.bCursorMode;
    roSetup.bHistoryMode = roControl.bHistoryMode;
    roSetup.bZoomScaleMode = roControl.bZoomScaleMode;
    roSetup.bShowZoomBookmarks = roControl.bShowZoomBookmarks;
    roSetup.bShowComments = roControl.bShowComments;
    roSetup.lZoomRectMode = roControl.lZoomRectMode;
}

template <typename Setup>
void vApplyViewSwitches(const Setup& roSetup, QVX_BaseDisplayControl& roControl)
{
    roControl.bShowGrid = roSetup.bShowGrid;
    roControl.bCursorMode = roSetup.bCursorMode;
    roControl.bHistoryMode = roSetup.bHistoryMode;
    roControl.bZoomScaleMode = roSetup.bZoomScaleMode;
    roControl.bShowZoomBookmarks = roSetup.bShowZoomBookmarks;
    roControl.bShowComments = roSetup.bShowComments;
    roControl.lZoomRectMode = roSetup.lZoomRectMode;
}
