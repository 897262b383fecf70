// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display's setup record: the common part through the base
// frame, then the digital part.
#include "displays/digital/qvx_digitaldisplay.h"

#include <QAction>
#include <QProgressBar>
#include <QSplitter>

#include "displays/thread/qvx_basedisplaythread.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"

// Converts between the live digital display and a plain setup record. Reading gathers the state
// from the controller's current zoom entry and flags, the screen's cursors and marks, and the
// label panel's splitter. Applying goes the other way and keeps an order: the base part first,
// then the time area and the switches, then marks, sizes and palette, and the cursors at the end.
QVX_DigitalDisplaySetup QVX_DigitalDisplay::getDisplaySetup()
{
    QVX_DigitalDisplaySetup o;
    // The cast to the base type makes this assignment fill the common fields only; the digital
    // fields are set one by one below.
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_DigitalDisplayScreen* s = poGetScreen();
    QVX_DigitalDisplayControl* c = m_poControl;
    const QVX_DisplaySettings a = *c->getCurrentZoomEntry();
    o.dZoomMinX = a.dXMin;
    o.dZoomMaxX = a.dXMax;
    o.lZoomNumXTicks = a.lXDiv;
    o.oChNamesList = m_poPanel->getChannelNames();
    // isHidden() tells whether the panel itself was hidden, so a panel in a window that is not on
    // screen yet still counts as shown.
    o.bShowChannels = !m_poPanel->isHidden();
    o.bShowProgressBar = !poProgressBar->isHidden();
    o.bShowGrid = c->bShowGrid;
    o.bShowTrigLine = c->bShowTrigLine;
    o.bShowTimestamp = c->bShowTimestamps;
    o.bShowSegmentBorders = c->bShowSegmentBorders;
    o.bCursorMode = c->bCursorMode;
    o.bHistoryMode = c->bHistoryMode;
    o.bIgnoreTimestamps = c->bIgnoreTimestamps;
    o.bShowZoomBookmarks = c->bShowZoomBookmarks;
    o.bShowComments = c->bShowComments;
    o.bDrawHighLevelShade = c->bDrawHighLevelShade;
    o.lZoomRectMode = c->lZoomRectMode;
    o.lActiveCursor = c->eActiveCursor;
    o.dCursorAPosX = s->oGetCursorValuePos(CURSOR_A).x();
    o.dCursorBPosX = s->oGetCursorValuePos(CURSOR_B).x();
    o.oZoomBookmarks = s->abyGetZoomBookmarks();
    o.oDisplayComments = s->abyGetDisplayComments();
    o.oChannelComments = s->abyGetCommentBoxes();
    o.oSplitterState = m_poPanel->poGetSplitter()->saveState();
    return o;
}

void QVX_DigitalDisplay::applyDisplaySetup(const QVX_DigitalDisplaySetup& o, bool bValidateArea)
{
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    QVX_DigitalDisplayScreen* s = poGetScreen();
    QVX_DigitalDisplayControl* c = m_poControl;
    slSetIgnoreTimestamps(lDisplayId, o.bIgnoreTimestamps);
    // The record holds the time axis only; the levels' rows are fixed.
    QVX_DisplaySettings a;
    a.dXMin = o.dZoomMinX;
    a.dXMax = o.dZoomMaxX;
    a.lXDiv = o.lZoomNumXTicks;
    a.dYMin = -4000;
    a.dYMax = 4000;
    a.lYDiv = 8;
    a.bXSet = true;
    a.bYSet = true;
    vKeepSetupArea(a, bValidateArea);
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    slShowGrid(lDisplayId, o.bShowGrid);
    slShowTrigLine(lDisplayId, o.bShowTrigLine);
    slShowTimestamp(lDisplayId, o.bShowTimestamp);
    slShowSegmentBorders(lDisplayId, o.bShowSegmentBorders);
    slSetHistoryMode(lDisplayId, o.bHistoryMode);
    slSetCursorMode(lDisplayId, o.bCursorMode);
    slShowZoomBookmarks(lDisplayId, o.bShowZoomBookmarks);
    slShowComments(lDisplayId, o.bShowComments);
    slSetZoomRectMode(lDisplayId, o.lZoomRectMode);
    c->setHighLevelShading(o.bDrawHighLevelShade);
    // Damaged lists from a file are dropped whole (the screen checks every
    // count and length against the bytes left); nothing else is lost.
    vRestoreSetupMarks(o.oZoomBookmarks, o.oDisplayComments);
    if (!s->bAddCommentBoxes(o.oChannelComments))
        vWarnSetupDamaged("channel comment places");
    // An empty state means none was stored, and the splitter keeps its present sizes.
    if (!o.oSplitterState.isEmpty())
        m_poPanel->poGetSplitter()->restoreState(o.oSplitterState);
    // Zero or less leaves the font alone; a real size also serves labels created later, because
    // the panel remembers it.
    if (o.lAxisFontSize > 0)
        m_poPanel->setLabelFontSize(o.lAxisFontSize);
    vShowSetupPalette();
    // The positions are offered for deferral first, and the cursors are placed here only when that
    // call returns false.
    if (!bDeferSetupCursors(o.dCursorAPosX, o.dCursorBPosX)) {
        s->setCursorValueX(CURSOR_A, o.dCursorAPosX);
        s->setCursorValueX(CURSOR_B, o.dCursorBPosX);
    }
    // The record holds a plain number, so it is compared with both cursors before the cast;
    // another value leaves the active cursor as it is.
    if (o.lActiveCursor == CURSOR_A || o.lActiveCursor == CURSOR_B)
        slSetActiveCursor(lDisplayId, static_cast<DISPLAY_CURSOR>(o.lActiveCursor));
}
