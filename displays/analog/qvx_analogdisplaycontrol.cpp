// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplaycontrol.h"

#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "calculation/qvx_calculationdata.h"

// Keeps the calculation data in step with what this display shows: the x range of the current zoom
// entry and the cursor positions are stored there under the display's id. The constructor stores
// screen and thread first, then reports the initial range, then makes the connections. Without
// calculation data the cursor calls still reach the base.
QVX_AnalogDisplayControl::QVX_AnalogDisplayControl(int lId, int lRefHeight, int lRefWidth, QVX_Settings* poSet,
                                                   QVX_DataRequestSettings* poRequest, QVX_CalculationData* poCalc,
                                                   QVX_AnalogDisplayScreen* poPlot, QVX_AnalogDisplayThread* poWorker,
                                                   QObject* poParent)
    : QVX_BaseDisplayControl(lId, lRefHeight, lRefWidth, poSet, poRequest, poCalc, poParent)
{
    poScreen = poPlot;
    poThread = poWorker;
    bAvailStepDrawModes = true;
    bAvailTrigPosInterpolation = true;
    bAnnounceScrollArea = true;
    areaChanged();
    connectScreenAndThread();
    connectScreenMenu();
    connectScreenScaling(true);
    // The plot is the connection's context object, so the lambda runs in the plot's thread
    // although the worker emits during its pass, and the connection ends when either object is
    // destroyed.
    if (poPlot && poWorker)
        connect(poWorker, &QVX_AnalogDisplayThread::sigStreamSamplerate, poPlot,
                [poPlot](uint64_t qw) { poPlot->slSetStreamSamplerate(qw); });
}

QVX_AnalogDisplayControl::~QVX_AnalogDisplayControl()
{
    clearDataCopies();
}

void QVX_AnalogDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    // Without a zoom entry nothing is reported, so the range handed over last stays in force.
    const QVX_DisplaySettings* po = getCurrentZoomEntry();
    if (po)
        poCalcData->vSetAnalogView(lDisplayId, po->dXMin, po->dXMax);
}

void QVX_AnalogDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    if (poCalcData)
        poCalcData->vSetAnalogCursor(lDisplayId, eCursor, poCurA, poCurA_raw, QString(), nullptr, QString());
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw);
}

void QVX_AnalogDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw,
                                           QString rsUnit, QPointF* poCurA_custom, QString rsTimeUnit)
{
    if (poCalcData)
        poCalcData->vSetAnalogCursor(lDisplayId, eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
}
