// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplaycontrol.h"

#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_fileaichannel.h"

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
    if (poPlot) {
        connect(poPlot, qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_BaseDisplayScreen::sigCtxMenuCommand), this,
                qOverload<SCREEN_CTXMENU_COMMAND, bool>(&QVX_AnalogDisplayControl::slCommandFromScreen));
        connect(poPlot, qOverload<SCREEN_CTXMENU_COMMAND>(&QVX_BaseDisplayScreen::sigCtxMenuCommand), this,
                qOverload<SCREEN_CTXMENU_COMMAND>(&QVX_AnalogDisplayControl::slCommandFromScreen));
        // Wheel scaling moves the area at once; the screen's single-shot
        // update timer starts the one pass after the last step.
        connect(poPlot, &QVX_BaseDisplayScreen::sigSetXAxeScaleDimUp, this,
                &QVX_BaseDisplayControl::slSetXAxeScaleDimUp);
        connect(poPlot, &QVX_BaseDisplayScreen::sigSetXAxeScaleDimDown, this,
                &QVX_BaseDisplayControl::slSetXAxeScaleDimDown);
        connect(poPlot, &QVX_BaseDisplayScreen::sigSetYAxeScaleDimUp, this,
                &QVX_BaseDisplayControl::slSetYAxeScaleDimUp);
        connect(poPlot, &QVX_BaseDisplayScreen::sigSetYAxeScaleDimDown, this,
                &QVX_BaseDisplayControl::slSetYAxeScaleDimDown);
        connect(poPlot, &QVX_BaseDisplayScreen::sigScaleXAxe, this, &QVX_BaseDisplayControl::slSetToScaleXAxeMode);
        connect(poPlot, &QVX_BaseDisplayScreen::sigScaleYAxe, this, &QVX_BaseDisplayControl::slSetToScaleYAxeMode);
        if (poWorker)
            connect(poWorker, &QVX_AnalogDisplayThread::sigStreamSamplerate, poPlot,
                    [poPlot](uint64_t qw) { poPlot->slSetStreamSamplerate(qw); });
    }
}

QVX_AnalogDisplayControl::~QVX_AnalogDisplayControl()
{
    clearDataCopies();
}

void QVX_AnalogDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    const QVX_DisplaySettings* po = getCurrentZoomEntry();
    if (po)
        poCalcData->vSetAnalogView(lDisplayId, po->dXMin, po->dXMax);
}

void QVX_AnalogDisplayControl::collectFileChannels(std::vector<QVX_FileChannel*>* pvpo)
{
    if (!poDataRequest || !pvpo)
        return;
    const int n = static_cast<int>(poDataRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i)
        if (QVX_FileAIChannel* po = poDataRequest->poGetFileAIChannel(i, true))
            pvpo->push_back(po);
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
