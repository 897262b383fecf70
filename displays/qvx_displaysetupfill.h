// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProgressBar>

#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"

// What the spectrum and histogram displays keep alike in their setup
// records: the zoom area, the shown panels, the view switches both have,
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
