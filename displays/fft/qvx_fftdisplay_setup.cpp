// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT display's setup record: the common part through the base frame,
// the analog layout's area, switches, cursors and comment streams, and the
// logarithmic x axis.
#include "displays/fft/qvx_fftdisplay.h"

#include <QAction>
#include <QProgressBar>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "displays/qvx_displaysetupfill.h"

QVX_FFTDisplaySetup QVX_FFTDisplay::getDisplaySetup()
{
    QVX_FFTDisplaySetup o;
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_FFTDisplayScreen* s = poGetScreen();
    QVX_FFTDisplayControl* c = poGetControl();
    vStoreSpectrumLikeLayout(o, c, s, poChannels, poProgressBar);
    o.oChannelComments = s->abyGetCommentBoxes();
    o.bLogXAxis = c->bGetLogXAxis();
    return o;
}

void QVX_FFTDisplay::applyDisplaySetup(const QVX_FFTDisplaySetup& o, bool bValidateArea)
{
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    QVX_FFTDisplayScreen* s = poGetScreen();
    QVX_FFTDisplayControl* c = poGetControl();
    // The axis first: a logarithmic axis never takes a negative x minimum.
    c->setLogXAxis(o.bLogXAxis);
    vKeepSetupArea(oSetupArea(o), bValidateArea);
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    slShowGrid(lDisplayId, o.bShowGrid);
    slSetHistoryMode(lDisplayId, o.bHistoryMode);
    slSetCursorMode(lDisplayId, o.bCursorMode);
    vApplySpectrumLikeMarks(o, s);
    if (!s->bAddCommentBoxes(o.oChannelComments))
        vWarnSetupDamaged("comment box places");
    vShowSetupPalette();
    if (!bDeferSetupCursors(o.dCursorAPosX, o.dCursorBPosX)) {
        s->setCursorValue(CURSOR_A, o.dCursorAPosX, o.dCursorAPosY);
        s->setCursorValue(CURSOR_B, o.dCursorBPosX, o.dCursorBPosY);
    }
}
