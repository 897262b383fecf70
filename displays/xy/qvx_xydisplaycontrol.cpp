// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/xy/qvx_xydisplaycontrol.h"

#include <algorithm>

#include "settings/devices/qvx_avfileaichannel.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "displays/xy/qvx_xydisplaythread.h"

// Holds the thread's grid scale for the X-Y plot and uses it when the kept points are mapped onto
// the screen. The scale starts as the grid height and changes when the thread emits sigSetScale,
// which also reaches the screen. slScaleData lends the base class the screen's square geometry for
// one call, then puts the plot region's values back. Cursor positions go to the calculation data
// first and then to the base class. Tool flags an X-Y plot lacks are cleared here and after each
// base update.
QVX_XYDisplayControl::QVX_XYDisplayControl(int lId, int lGridHeight, int lGridWidth, QVX_Settings* poSet,
                                           QVX_DataRequestSettings* poRequest, QVX_CalculationData* poCalc,
                                           QVX_XYDisplayScreen* poPlot, QVX_XYDisplayThread* poWorker,
                                           QObject* poParent)
    : QVX_BaseDisplayControl(lId, lGridHeight, lGridWidth, poSet, poRequest, poCalc, poParent),
      m_dwScale(static_cast<uint32_t>(std::max(lGridHeight, 0)))
{
    poScreen = poPlot;
    poThread = poWorker;
    vClearMissingTools();
    connectScreenAndThread();
    if (poWorker) {
        // Queued, so the slot runs later from the controller's own event loop and m_dwScale is not
        // written from the emitting thread.
        connect(poWorker, &QVX_XYDisplayThread::sigSetScale, this, &QVX_XYDisplayControl::slSetScale,
                Qt::QueuedConnection);
        if (poPlot)
            connect(poWorker, &QVX_XYDisplayThread::sigSetScale, poPlot, &QVX_XYDisplayScreen::slSetScale,
                    Qt::QueuedConnection);
    }
}

void QVX_XYDisplayControl::vClearMissingTools()
{
    // What an X-Y plot has no use for: time-axis tools, segments, and every
    // zoom (each pass fits the area to the input ranges again).
    vDropFixedYTools();
    bAvailTrigLine = false;
    bAvailTrigLevels = false;
    bAvailTimestamps = false;
    bAvailZoomBookmarks = false;
    bAvailPopupNames = false;
    bAvailZoomRectX = false;
    bAvailZoomScale = false;
    bAvailZoomCursor = false;
    bAvailFullArea = false;
    bAvailSegmentBorders = false;
    bAvailJumpToTrigger = false;
    bAvailZoomInX = false;
    bAvailZoomOutX = false;
    bAvailUndoZoom = false;
    bAvailRedoZoom = false;
}

void QVX_XYDisplayControl::updateToolAvailability()
{
    // The base class goes first: it sets the flags by program state, and clearing them before that
    // call would let it switch them on again.
    QVX_BaseDisplayControl::updateToolAvailability();
    vClearMissingTools();
}

void QVX_XYDisplayControl::collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels)
{
    // On this early return the caller's vector keeps its old contents; past it, the vector is
    // emptied before it is filled.
    if (!pvpoChannels || !poDataRequest)
        return;
    pvpoChannels->clear();
    const uint32_t n = poDataRequest->dwGetNumAIChannels();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_Channel* po = poDataRequest->poGetAIChannel(static_cast<int>(i), true);
        QVX_FileAIChannel* poFile = po ? po->poGetFileAIChannel() : nullptr;
        if (!poFile)
            continue;
        // A channel with neither valid nor expected data is still listed if it is an averaging
        // channel with at least one average done.
        if (poFile->bIsDataValid() || poFile->bIsDataExpected())
            pvpoChannels->push_back(poFile);
        else if (QVX_AvFileAIChannel* poAv = poFile->poGetAvFileAIChannel())
            if (poAv->dwGetAveragesDone() > 0)
                pvpoChannels->push_back(poAv);
    }
}

void QVX_XYDisplayControl::setAverageLongData(bool bOn)
{
    if (bOn == bAverageLongData)
        return;
    bAverageLongData = bOn;
    // The worker gets the switch before startUpdate, so the pass started below already runs with
    // the new setting.
    if (auto* poWorker = dynamic_cast<QVX_XYDisplayThread*>(poThread))
        poWorker->setAverageLongData(bOn);
    startUpdate(DISP_SETTING_KEEP);
}

void QVX_XYDisplayControl::slSetScale(uint32_t dwScale) { m_dwScale = dwScale; }

void QVX_XYDisplayControl::slScaleData()
{
    // The framework maps its grid onto the screen rectangle; the X-Y grid is
    // square and goes onto the square centred in the plot region.
    const int32_t lOldX = lScreenStartPosX, lOldY = lScreenStartPosY;
    const int32_t lOldW = lScreenWidth, lOldH = lScreenHeight;
    const int32_t lOldGridW = lGridWidth, lOldGridH = lGridHeight;
    // The square is the screen's own, so that the curves and the grid
    // drawn around them agree whatever the axis font size.
    auto* poXY = dynamic_cast<QVX_XYDisplayScreen*>(poScreen);
    // Without a screen or with scale 0 the members stay as they are, and the base class maps with
    // its ordinary geometry.
    if (poXY && m_dwScale > 0) {
        poXY->updateSquareGeometry();
        lScreenStartPosX = poXY->lGetSquareLeft();
        lScreenStartPosY = poXY->lGetSquareTop();
        lScreenWidth = lScreenHeight = poXY->lGetSquareSize();
        // The cap keeps a scale above 2147483647 from turning negative in the signed grid members.
        lGridWidth = lGridHeight = static_cast<int32_t>(std::min<uint32_t>(m_dwScale, 0x7FFFFFFF));
    }
    QVX_BaseDisplayControl::slScaleData();
    // The square was lent for this one call; left in place, it would replace the plot region's
    // geometry for later users of these members.
    lScreenStartPosX = lOldX;
    lScreenStartPosY = lOldY;
    lScreenWidth = lOldW;
    lScreenHeight = lOldH;
    lGridWidth = lOldGridW;
    lGridHeight = lOldGridH;
}

void QVX_XYDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    // This overload brings no units, so both axes are reported in volts and without a custom
    // position.
    if (poCalcData)
        poCalcData->vSetXYCursor(lDisplayId, eCursor, poCurA, QStringLiteral("V"), nullptr, QStringLiteral("V"));
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw);
}

void QVX_XYDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                                       QPointF* poCurA_custom, QString rsTimeUnit)
{
    if (poCalcData)
        poCalcData->vSetXYCursor(lDisplayId, eCursor, poCurA, rsUnit, poCurA_custom, rsTimeUnit);
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
}
