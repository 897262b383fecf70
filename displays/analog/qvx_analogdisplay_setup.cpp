// SPDX-License-Identifier: GPL-3.0-or-later
// The analog display's setup record: the common part through the base
// frame, then the analog part.
#include "displays/analog/qvx_analogdisplay.h"

#include <QAction>
#include <QProgressBar>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "displays/qvx_displayprojectstate.h"
#include "displays/qvx_displaysetupfill.h"

// Turns the live state of the display into a setup record and puts such a record back. Gathering
// lets the base class fill the common part, then reads the panel, the controller and the screen.
// Applying runs the other way in a deliberate order: common part, time stamp and axis modes,
// visible area, panels and switches, and at the end marks and cursors. A new field has to be
// handled in both directions, or it is lost between storing and loading.
QVX_AnalogDisplaySetup QVX_AnalogDisplay::getDisplaySetup()
{
    QVX_AnalogDisplaySetup o;
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_AnalogDisplayScreen* s = poGetScreen();
    QVX_BaseDisplayControl* c = poControl;

    c->vStoreViewSwitches(o);
    o.oChNamesList = poChannels->getChannelNames();
    o.bShowChannels = !poChannels->isHidden();
    o.bShowProgressBar = !poProgressBar->isHidden();
    o.bDimBackgroundChannels = s->bGetDimBackgroundChannels();
    o.bTrigPosInterpolation = c->bTrigPosInterpolation;
    o.bHideYScale = c->bYScaleHidden;
    o.lZoomRectMode = c->lZoomRectMode;
    o.dwStreamModeSpan = static_cast<int32_t>(s->dwGetStreamSpan());
    o.dwStreamModeUpdate = static_cast<int32_t>(s->dwGetStreamUpdateInterval());
    s->vStoreCursorPositions(o);
    o.oZoomBookmarks = s->abyGetZoomBookmarks();
    o.oDisplayComments = s->abyGetDisplayComments();
    o.oChannelComments = s->abyGetCommentBoxes();
    return o;
}

void QVX_AnalogDisplay::applyDisplaySetup(const QVX_AnalogDisplaySetup& o, bool bValidateArea)
{
    // The conversion cuts the analog part off, so the base class sees only the common fields.
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    QVX_AnalogDisplayScreen* s = poGetScreen();
    QVX_BaseDisplayControl* c = poControl;
    slSetIgnoreTimestamps(lDisplayId, o.bIgnoreTimestamps);
    slSpreadAxisY(lDisplayId, o.bSpreadYAxis);
    // A tick count of zero in either direction means the record holds no usable area; the display
    // then keeps the one it has.
    if (o.lZoomNumXTicks != 0 && o.lZoomNumYTicks != 0) {
        QVX_DisplaySettings a = oSetupArea(o);
        DISP_SETTING_TYPE eType = DISP_SETTING_KEEP;
        // A project under creation wins over the spread axis: with both true the type is
        // DISP_SETTING_STREAM_END, and the worker is not given the area below.
        if (poProject && poProject->bIsBeingCreated())
            eType = DISP_SETTING_STREAM_END;
        else if (o.bSpreadYAxis)
            eType = DISP_SETTING_PRESET;
        // The type is set before the area is applied, so the controller already has it when
        // vApplySetupArea() runs.
        c->setDispSettingType(eType);
        if (eType == DISP_SETTING_PRESET && poThread)
            poThread->setDisplaySettings(a);
        vApplySetupArea(a, bValidateArea);
    }
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    vApplyTimeViewSwitches(o);
    slShowZoomBookmarks(lDisplayId, o.bShowZoomBookmarks);
    slShowComments(lDisplayId, o.bShowComments);
    slSetTrigPosInterpolation(lDisplayId, o.bTrigPosInterpolation);
    slSetZoomRectMode(lDisplayId, o.lZoomRectMode);
    slSetYScaleHidden(lDisplayId, o.bHideYScale);
    s->vSetDimBackgroundChannels(o.bDimBackgroundChannels);
    s->vSetStreamSpan(static_cast<uint32_t>(o.dwStreamModeSpan));
    s->setStreamUpdateInterval(static_cast<uint32_t>(o.dwStreamModeUpdate));
    // Span and update interval go to the screen and to the controller; changing one without the
    // other would leave them with different values.
    c->slSetStreamModeSettings(static_cast<uint>(o.dwStreamModeSpan), static_cast<uint>(o.dwStreamModeUpdate));
    vRestoreSetupMarks(o.oZoomBookmarks, o.oDisplayComments);
    // Damaged comment boxes only cause a warning; the palette and the cursors are still restored.
    if (!s->bAddCommentBoxes(o.oChannelComments))
        vWarnSetupDamaged("comment box places");
    vShowSetupPalette();
    vRestoreSetupCursors(o.dCursorAPosX, o.dCursorAPosY, o.dCursorBPosX, o.dCursorBPosY);
}
