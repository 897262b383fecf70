// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"

// What the spectrum and histogram displays keep alike in their setup
// records (and, below, what the display frames restore alike): the zoom area, the shown panels, the view switches both have,
// the cursors, the zoom bookmarks and the display comments. Each display
// adds what is its own (the log axis, the tab mode, channel comments).
template <typename Record, typename Screen>
void vStoreSpectrumLikeLayout(Record& o, QVX_BaseDisplayControl* c, Screen* s,
                              QVX_BaseDisplayChannels* poChannels, const QProgressBar* poProgressBar)
{
    c->vStoreZoomArea(o);
    o.oChNamesList = poChannels->getChannelNames();
    o.bShowChannels = !poChannels->isHidden();
    o.bShowProgressBar = !poProgressBar->isHidden();
    o.bShowGrid = c->bShowGrid;
    o.bCursorMode = c->bCursorMode;
    o.bHistoryMode = c->bHistoryMode;
    o.bZoomScaleMode = c->bZoomScaleMode;
    o.bShowZoomBookmarks = c->bShowZoomBookmarks;
    o.bShowComments = c->bShowComments;
    o.bDimBackgroundChannels = s->bGetDimBackgroundChannels();
    o.bHideYScale = c->bYScaleHidden;
    o.lZoomRectMode = c->lZoomRectMode;
    s->vStoreCursorPositions(o);
    o.oZoomBookmarks = s->abyGetZoomBookmarks();
    o.oDisplayComments = s->abyGetDisplayComments();
}

// The view switches of a time display's record that the analog and spread
// displays restore alike, right after their panels.
template <typename Record>
void QVX_BaseDisplay::vApplyTimeViewSwitches(const Record &o)
{
    slShowGrid(lDisplayId, o.bShowGrid);
    slShowTrigLine(lDisplayId, o.bShowTrigLine);
    slShowTrigLevels(lDisplayId, o.bShowTrigLevels);
    slShowTimestamp(lDisplayId, o.bShowTimestamp);
    slShowSegmentBorders(lDisplayId, o.bShowSegmentBorders);
    slSetHistoryMode(lDisplayId, o.bHistoryMode);
    slSetCursorMode(lDisplayId, o.bCursorMode);
    slSetZoomScaleMode(lDisplayId, o.bZoomScaleMode);
}

// The marks and modes the spectrum and histogram displays restore alike,
// after their own mode, with the bookmarks and display comments.
template <typename Record, typename Screen>
void QVX_BaseDisplay::vApplySpectrumLikeMarks(const Record &o, Screen *s)
{
    slShowZoomBookmarks(lDisplayId, o.bShowZoomBookmarks);
    slShowComments(lDisplayId, o.bShowComments);
    slSetZoomRectMode(lDisplayId, o.lZoomRectMode);
    slSetYScaleHidden(lDisplayId, o.bHideYScale);
    // The zoom-by-scale mode is stored, so it is restored as well: a switch
    // that is written but not read back would change on every reload.
    slSetZoomScaleMode(lDisplayId, o.bZoomScaleMode);
    s->vSetDimBackgroundChannels(o.bDimBackgroundChannels);
    vRestoreSetupMarks(o.oZoomBookmarks, o.oDisplayComments);
}
