// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreaddisplaycontrol.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/spread/qvx_spreaddisplaythread.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// Keeps a spread picture's kept points, X scroll bar and calculation view in step with the zoom
// history and the band table. A scale change enters through slUpdateSpreadData, directly or after
// a restartable delay, and ends in a data pass unless a loop is running. slScaleData is the
// cheaper path: it recomputes pixels from the stored grid positions and hands the current copy to
// the screen. First shown band and band count arrive through separate slots and reach the screen
// with the next slScaleData.
constexpr double kScrollUnits = 200000000.0;
constexpr int kScrollHalf = 100000000;

}  // namespace

QVX_SpreadDisplayControl::QVX_SpreadDisplayControl(QVX_SpreadChannelScaleTable* poScales, int lId, int lGridH,
                                                   int lGridW, QVX_Settings* poSet,
                                                   QVX_DataRequestSettings* poRequest, QVX_CalculationData* poCalc,
                                                   QVX_SpreadDisplayScreen* poPlot, QVX_SpreadDisplayThread* poWorker,
                                                   QObject* poParent)
    : QVX_BaseDisplayControl(lId, lGridH, lGridW, poSet, poRequest, poCalc, poParent), m_poScales(poScales),
      m_poSpreadScreen(poPlot)
{
    // The base constructor receives neither screen nor worker, so both are set here, ahead of the
    // connect calls. areaChanged is called from this body because a virtual call made inside the
    // base constructor would not reach this override.
    bAnnounceScrollArea = true;
    poScreen = poPlot;
    poThread = poWorker;
    areaChanged();
    // A spread display keeps its division count and its bands.
    vDropFixedYTools();
    bAvailStepDrawModes = true;

    m_poTimerUpdate = new QTimer(this);
    m_poTimerUpdate->setSingleShot(true);
    connect(m_poTimerUpdate, &QTimer::timeout, this, &QVX_SpreadDisplayControl::slTimeoutUpdateData);

    connectScreenAndThread();
    connectScreenScaling(true);
    // With the screen as context object, the lambda runs in the screen's thread and the connection
    // ends when the screen is destroyed, so the captured pointer is not used afterwards.
    if (poPlot && poWorker)
        connect(poWorker, &QVX_AnalogDisplayThread::sigStreamSamplerate, poPlot,
                [poPlot](uint64_t qw) { poPlot->slSetStreamSamplerate(qw); });
}

QVX_SpreadDisplayControl::~QVX_SpreadDisplayControl()
{
    clearDataCopies();
}

bool QVX_SpreadDisplayControl::bLoopRunning() const
{
    return poSettings && poSettings->m_bLoopMode.load();
}

void QVX_SpreadDisplayControl::applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate)
{
    if (!poArea)
        return;
    // Zoom and sync requests never change the bands' division count.
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        // Overwrites the caller's own object, so the request carries the current entry's division
        // count into the base. The lock covers just this read of the history and is released
        // before the base call.
        poArea->lYDiv = voZoomHistory[static_cast<size_t>(lZoomCur)].lYDiv;
    }
    QVX_BaseDisplayControl::applyDisplaySettings(poArea, bValidate);
}

void QVX_SpreadDisplayControl::scrollUp()
{
    Q_EMIT sigScrollUp();
}

void QVX_SpreadDisplayControl::scrollDown()
{
    Q_EMIT sigScrollDown();
}

void QVX_SpreadDisplayControl::updateScrollBars()
{
    if (eDispSettingType == DISP_SETTING_FULL || eDispSettingType == DISP_SETTING_BEST_FIT || !poDataRequest)
        return;
    QVX_DisplaySettings oCur = oZoomEntryCopy();
    const double dFullMin = poDataRequest->dGetXStart();
    // The negated comparison also catches NaN, which a plain F <= 0 would let through to the
    // divisions below.
    const double F = poDataRequest->dGetXEnd() - dFullMin;
    // Nothing to scroll over an empty or unknown extent.
    if (!(F > 0) || !std::isfinite(F)) {
        bHideScrollBarX = true;
        Q_EMIT sigHideScrollBars(true, bHideScrollBarY);
        return;
    }
    // The full extent maps to 200000000 units centred on zero. For an extent of 0 to 10 and a view
    // of 2 to 4, the page is 40000000, the range -100000000 to 60000000 and the value -60000000. A
    // view of 8 to 10 gives 60000000, exactly the maximum.
    const int lPage = static_cast<int>((oCur.dXMax - oCur.dXMin) / F * kScrollUnits);
    // True once the page reaches 200000000 units, when the view covers the whole extent and leaves
    // nothing to scroll.
    if (kScrollHalf - lPage < -(kScrollHalf - 1)) {
        bHideScrollBarX = true;
        Q_EMIT sigHideScrollBars(true, bHideScrollBarY);
        return;
    }
    bHideScrollBarX = false;
    const int lStep = static_cast<int>(oCur.getDivWidthX() / F * kScrollUnits);
    const int lValue = static_cast<int>(kScrollUnits / F * oCur.dXMin
                                        - static_cast<int>((F * 0.5 + dFullMin) / F * kScrollUnits));
    Q_EMIT sigSetScrollBarX(-kScrollHalf, kScrollHalf - lPage, lPage, lStep, lValue);
}

void QVX_SpreadDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    if (const QVX_DisplaySettings* po = getCurrentZoomEntry())
        poCalcData->vSetSpreadView(lDisplayId, po->dXMin, po->dXMax);
}

void QVX_SpreadDisplayControl::slUpdateSpreadData(int lUpdateTimer_ms)
{
    // History mode starts a fresh picture after a scale change.
    bHistoryRedraw = true;
    if (lUpdateTimer_ms > 0) {
        if (poScreen)
            poScreen->clearScreen();
        // Starting a running timer restarts it, so with a delay of 500 ms, calls at 0 and 300 ms
        // lead to one update at 800 ms.
        m_poTimerUpdate->start(lUpdateTimer_ms);
        return;
    }
    vUpdateForScales();
}

void QVX_SpreadDisplayControl::slTimeoutUpdateData() { vUpdateForScales(); }

void QVX_SpreadDisplayControl::vUpdateForScales()
{
    // Without kept points the picture holds only the bands' zero lines, and
    // a pass over channels without data brings nothing to replace them:
    // they follow the new scales at once.
    if (lCurCopy >= 0 && lCurCopy < static_cast<int>(vvoDataCopies.size()) &&
        vvoDataCopies[static_cast<size_t>(lCurCopy)].empty())
        slScaleData();
    // A running loop's next data start the pass.
    if (!bLoopRunning())
        dataReady(false);
}

void QVX_SpreadDisplayControl::slScrollBarYChanged(int lStartIdx)
{
    // Only the index is stored and the old picture removed; neither a rescale nor a data pass
    // starts here.
    m_lFirstShownBand = lStartIdx;
    slClearScreen();
}

void QVX_SpreadDisplayControl::slSetNrOfShownChannels(int lNrOfShownChannels)
{
    m_lShownBands = lNrOfShownChannels;
}

void QVX_SpreadDisplayControl::slClearScreen()
{
    if (poScreen)
        poScreen->clearScreen();
}

void QVX_SpreadDisplayControl::slTimeoutResize()
{
    // The bands' geometry comes from the panel's labels, so a resize asks for a new layout first;
    // false requests no new data.
    Q_EMIT sigUpdateSplitterPos(false);
}

void QVX_SpreadDisplayControl::slSetSpreadCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QString sUnit)
{
    if (poCalcData)
        poCalcData->vSetSpreadCursor(lDisplayId, eCursor, poCurA, sUnit);
    // The unit goes to the calculation data alone; the base slot gets just the position.
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, nullptr);
}

void QVX_SpreadDisplayControl::slScaleData()
{
    if (lCurCopy < 0 || lCurCopy >= static_cast<int>(vvoDataCopies.size()))
        return;
    std::vector<QVX_DisplayData>& voCopy = vvoDataCopies[static_cast<size_t>(lCurCopy)];
    // Guards the divisions by grid height and width. When it fails, the copy is still shown below
    // with the pixels it already has.
    if (lGridHeight > 0 && lGridWidth > 0 && poDataRequest) {
        const double G = lGridHeight;
        const double W = lGridWidth;
        const double H = lScreenHeight;
        const double P = lScreenWidth;
        const int L = lScreenStartPosX;
        // Grid column to pixel, truncated: with a grid width of 4000, a screen width of 800 and a
        // start of 10, column 1000 lands on 210.
        auto lX = [&](int32_t x) { return L + static_cast<int32_t>(x / W * P); };
        // Channels before the first shown band keep their screen pixels.
        const int n = static_cast<int>(poDataRequest->lGetNumChannelIds());
        for (int i = std::max(0, m_lFirstShownBand); i < n; ++i) {
            const int lId = poDataRequest->lGetChannelIdAt(i);
            QVX_SpreadChannelScale s;
            if (!m_poScales || !m_poScales->bLookup(lId, s))
                continue;
            const double t = s.lZeroLinePos;
            auto lY = [&](int32_t y) { return static_cast<int32_t>(H * (t + y) / G + 0.5); };
            for (QVX_DisplayData& oData : voCopy) {
                if (static_cast<int>(oData.getChannelId()) != lId)
                    continue;
                const uint32_t nPoints = oData.getNrOfPoints();
                DispPointCoord* po = oData.points().data();
                if (oData.hasSingleValues()) {
                    for (uint32_t j = 0; j < nPoints; ++j) {
                        // Pixels are always derived from the untouched reference values, so
                        // repeated rescales do not accumulate rounding errors.
                        po[j].lY = lY(po[j].lRefY);
                        po[j].lX = lX(po[j].lRefX);
                    }
                } else {
                    for (uint32_t j = 0; j < nPoints; ++j) {
                        po[j].lYMin = lY(po[j].lRefYMin);
                        po[j].lYMax = lY(po[j].lRefYMax);
                        po[j].lX = lX(po[j].lRefX);
                    }
                }
                vPlaceMarksX(oData, lX);
                break;
            }
        }
    }
    if (!poScreen)
        return;
    // Set before the copy is handed over, so the screen has the matching bands by then; first band
    // 2 with 3 shown passes 2 and 5.
    if (m_poSpreadScreen)
        m_poSpreadScreen->setVisibleBandRange(m_lFirstShownBand, m_lFirstShownBand + m_lShownBands);
    vShowScaledCopy(voCopy);
}
