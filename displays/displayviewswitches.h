// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_basedisplaycontrol.h"

// The view switches that the FFT, histogram, spread and X-Y setup records
// keep under the same names: grid, cursor, history, zoom-by-scale, zoom
// bookmarks, comments, hidden Y scale and the zoom-rectangle mode.
template <typename Setup>
void vStoreViewSwitches(const QVX_BaseDisplayControl& roControl, Setup& roSetup)
{
    roSetup.bShowGrid = roControl.bShowGrid;
    roSetup.bCursorMode = roControl.bCursorMode;
    roSetup.bHistoryMode = roControl.bHistoryMode;
    roSetup.bZoomScaleMode = roControl.bZoomScaleMode;
    roSetup.bShowZoomBookmarks = roControl.bShowZoomBookmarks;
    roSetup.bShowComments = roControl.bShowComments;
    roSetup.bYScaleHidden = roControl.bYScaleHidden;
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
    roControl.bYScaleHidden = roSetup.bYScaleHidden;
    roControl.lZoomRectMode = roSetup.lZoomRectMode;
}
