// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/histogram/qvx_histogramdisplaycontrol.h"

#include <cmath>

#include "calculation/qvx_calculationdata.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "displays/histogram/qvx_histogramdisplaythread.h"
#include "settings/qvx_tsanannotate.h"

// Controls the histogram display by handling tab mode and Y zoom itself and handing the remaining
// work to the base controller. Mode changes go to the screen and are then announced to the tool
// bar. Zoom steps are computed on a copy of the current area and enter the zoom history only if a
// valid range is left. The visible X range and the cursor positions are also reported to the
// calculation data, if there is one.
QVX_HistogramDisplayControl::QVX_HistogramDisplayControl(int lId, int lGridHeight, int lGridWidth,
                                                         QVX_Settings* poSet, QVX_DataRequestSettings* poRequest,
                                                         QVX_CalculationData* poCalc,
                                                         QVX_HistogramDisplayScreen* poPlot,
                                                         QVX_HistogramDisplayThread* poWorker, QObject* poParent)
    : QVX_BaseDisplayControl(lId, lGridHeight, lGridWidth, poSet, poRequest, poCalc, poParent)
{
    poScreen = poPlot;
    poThread = poWorker;
    bAvailTrigLine = false;
    bAvailTrigLevels = false;
    bAvailTimestamps = false;
    bAvailSegmentBorders = false;
    bAvailSpreadY = false;
    bAvailJumpToTrigger = false;
    bAvailTabMode = true;
    // A histogram opens fitted to its counts.
    setDispSettingType(DISP_SETTING_BEST_FIT);
    // A virtual call made during base construction cannot reach this override, so the first view
    // range is reported from here.
    areaChanged();
    connectScreenAndThread();
    connectScreenMenu();
    connectScreenScaling(true);
}

QVX_HistogramDisplayControl::~QVX_HistogramDisplayControl()
{
    clearDataCopies();
}

void QVX_HistogramDisplayControl::setTabMode(bool bOn)
{
    if (bOn == bTabMode)
        return;
    bTabMode = bOn;
    // The cast gives null for a missing screen; the mode is then still stored and announced.
    if (auto* poPlot = qobject_cast<QVX_HistogramDisplayScreen*>(poScreen))
        poPlot->setTabMode(bOn);
    Q_EMIT sigUpdateToolBar();
}

void QVX_HistogramDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    // Without a current zoom entry there is no range to report, and the calculation data keeps the
    // one it has.
    if (const QVX_DisplaySettings* po = getCurrentZoomEntry())
        poCalcData->vSetHistogramView(lDisplayId, po->dXMin, po->dXMax);
}

bool QVX_HistogramDisplayControl::bZoomY(QVX_DisplaySettings& oArea, bool bIn)
{
    // Works on a copy, so each early return leaves the caller's area as it was. An area of 0 to
    // 100 becomes 25 to 75 when zooming in; zooming out gives -50 to 150, which the clamp turns
    // into 0 to 150 before rounding.
    QVX_DisplaySettings o = oArea;
    if (bIn)
        o.zoomInY(2.0);
    else
        o.zoomOutY(2.0);
    // Quantities are never negative.
    if (o.dYMin < 0.0)
        o.dYMin = 0.0;
    // An area below 0 (or an empty one) has nothing left after the clamp:
    // the display keeps what it shows.
    if (!(o.dYMax > o.dYMin) || !std::isfinite(o.dYMin) || !std::isfinite(o.dYMax))
        return false;
    // Rounding moves the limits, so the range is tested once more before it is handed back.
    o.roundAreaY();
    if (!(o.dYMax > o.dYMin))
        return false;
    oArea = o;
    return true;
}

void QVX_HistogramDisplayControl::vZoomY(bool bIn)
{
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    // A refused step ends here and leaves no entry in the zoom history.
    if (!bZoomY(oArea, bIn))
        return;
    // Through the zoom history, as every zoom step: a new entry, a pass.
    slSetDisplaySettings(oArea);
}

void QVX_HistogramDisplayControl::slZoomInY() { vZoomY(true); }
void QVX_HistogramDisplayControl::slZoomOutY() { vZoomY(false); }

void QVX_HistogramDisplayControl::slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue)
{
    if (eCmd == SCREEN_CMD_TAB_MODE) {
        setTabMode(bValue);
        Q_EMIT sigUpdateToolBar();
        return;
    }
    QVX_BaseDisplayControl::slCommandFromScreen(eCmd, bValue);
}

void QVX_HistogramDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    // This form carries no units, so the calculation data gets empty unit names and no custom
    // position.
    if (poCalcData)
        poCalcData->vSetHistogramCursor(lDisplayId, eCursor, poCurA, poCurA_raw, QString(), nullptr, QString());
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw);
}

void QVX_HistogramDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw,
                                              QString rsUnit, QPointF* poCurA_custom, QString rsTimeUnit)
{
    // The calculation data is told first, then the base class; both receive the same pointers.
    if (poCalcData)
        poCalcData->vSetHistogramCursor(lDisplayId, eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
}
