// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram display's setup record: the common part through the base
// frame, the analog layout's area, switches, cursors and the bookmark and
// display-comment streams, and the tab mode.
#include "displays/histogram/qvx_histogramdisplay.h"

#include <QAction>
#include <QProgressBar>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "displays/histogram/qvx_histogramdisplaythread.h"
#include "displays/qvx_displaysetupfill.h"

QVX_HistogramDisplaySetup QVX_HistogramDisplay::getDisplaySetup()
{
    QVX_HistogramDisplaySetup o;
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_HistogramDisplayScreen* s = poGetScreen();
    QVX_HistogramDisplayControl* c = poGetControl();
    vStoreSpectrumLikeLayout(o, c, s, poChannels, poProgressBar);
    o.bTabMode = c->bTabMode;
    // The channel-comment boxes stay as a cleared record has them: this
    // display draws no channel comments.
    return o;
}

void QVX_HistogramDisplay::applyDisplaySetup(const QVX_HistogramDisplaySetup& o, bool bValidateArea)
{
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    QVX_HistogramDisplayScreen* s = poGetScreen();
    QVX_HistogramDisplayControl* c = poGetControl();
    vKeepSetupArea(oSetupArea(o), bValidateArea);
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    slShowGrid(lDisplayId, o.bShowGrid);
    slSetHistoryMode(lDisplayId, o.bHistoryMode);
    slSetCursorMode(lDisplayId, o.bCursorMode);
    c->setTabMode(o.bTabMode);
    vApplySpectrumLikeMarks(o, s);
    vShowSetupPalette();
    if (!bDeferSetupCursors(o.dCursorAPosX, o.dCursorBPosX)) {
        s->setCursorValue(CURSOR_A, o.dCursorAPosX, o.dCursorAPosY);
        if (!c->bBusy)
            s->setCursorValue(CURSOR_B, o.dCursorBPosX, o.dCursorBPosY);
    }
}
