// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/fft/qvx_fftdisplaycontrol.h"

#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_tsanannotate.h"

namespace {
// Controls zoom, scrolling, cursors and tool availability of a spectrum plot. On a linear x axis
// the zoom and scroll methods hand over to the base class; on a logarithmic one they convert x to
// the custom unit, calculate with its log10 and convert back. That conversion needs the reference
// scaling, and without it a zoom step is dropped. Switching the axis reaches controller, screen
// and worker together, because their column mappings have to agree. View range and cursors are
// also passed to the calculation data.
constexpr double kScrollUnits = 200000000.0;
// Half of kScrollUnits, and the two must change together: updateScrollBars() multiplies by this
// one, setScrollPosX() divides by half of the other.
constexpr int kScrollHalf = 100000000;
}  // namespace

QVX_FFTDisplayControl::QVX_FFTDisplayControl(int lId, int lGridHeight, int lGridWidth, QVX_Settings* poSet,
                                             QVX_DataRequestSettings* poRequest, QVX_CalculationData* poCalc,
                                             QVX_FFTDisplayScreen* poPlot, QVX_FFTDisplayThread* poWorker,
                                             QObject* poParent)
    : QVX_BaseDisplayControl(lId, lGridHeight, lGridWidth, poSet, poRequest, poCalc, poParent)
{
    // Set before connectScreenAndThread(), which gets no arguments and can find the two objects
    // only in these members.
    poScreen = poPlot;
    poThread = poWorker;
    areaChanged();
    vClearMissingTools();
    connectScreenAndThread();
    connectScreenMenu();
    connectScreenScaling(true);
    if (poPlot) {
        connect(poPlot, &QVX_FFTDisplayScreen::sigSetHarmCursor, this, &QVX_FFTDisplayControl::slSetHarmCursor);
        // A new readout of an unmoved cursor is no setting change: it goes
        // to the Info dock's record alone.
        connect(poPlot, &QVX_FFTDisplayScreen::sigCursorReadout, this,
                [this](DISPLAY_CURSOR eCursor, QString sUnit, QPointF* poCustom, QString sTimeUnit) {
                    if (poCalcData)
                        poCalcData->vSetFFTCursor(lDisplayId, eCursor, nullptr, nullptr, sUnit, poCustom, sTimeUnit);
                });
    }
}

void QVX_FFTDisplayControl::vClearMissingTools()
{
    // A spectrum has no time axis: no trigger, timestamps or segments.
    bAvailTrigLine = false;
    bAvailTrigLevels = false;
    bAvailTimestamps = false;
    bAvailSpreadY = false;
    bAvailJumpToTrigger = false;
    bAvailSegmentBorders = false;
}

void QVX_FFTDisplayControl::updateToolAvailability()
{
    QVX_BaseDisplayControl::updateToolAvailability();
    // Has to follow the base call, so that whatever it works out for these tools is overridden.
    vClearMissingTools();
}

QVX_FFTDisplayControl::~QVX_FFTDisplayControl()
{
    clearDataCopies();
}

// Looked up on each call instead of being kept, and through the thread's own function, so that
// both use the same unit. The result can be null and callers test it before use.
ChannelUnitScaling* QVX_FFTDisplayControl::poScaling() const
{
    return QVX_FFTDisplayThread::poReferenceScaling(poDataRequest);
}

// Position in decades: a custom value of 1000 gives 3. Zero and negative values have no logarithm
// and give 0, the same as a custom value of 1. The scaling must not be null.
double QVX_FFTDisplayControl::dLogCustom(const ChannelUnitScaling* po, double dX) const
{
    const double c = po->dToCustomUnitX(dX);
    return c > 0.0 ? std::log10(c) : 0.0;
}

void QVX_FFTDisplayControl::setLogXAxis(bool bOn)
{
    // An unchanged mode must not throw away the cached points and start another update.
    if (bOn == m_bLogXAxis)
        return;
    m_bLogXAxis = bOn;
    // Every cached point set was computed with the other column mapping.
    clearDataCopies();
    if (auto* poPlot = qobject_cast<QVX_FFTDisplayScreen*>(poScreen))
        poPlot->setLogXAxis(bOn);
    if (auto* poWorker = qobject_cast<QVX_FFTDisplayThread*>(poThread))
        poWorker->vSetLogXAxis(bOn);
    if (bOn) {
        if (ChannelUnitScaling* po = poScaling()) {
            // The lock covers only the edit of the zoom entry and is released before the screen is
            // called.
            QVX_MutexLocker oLock(&oMutexZoom);
            QVX_DisplaySettings& o = voZoomHistory[static_cast<size_t>(lZoomCur)];
            // A linear view may begin below zero. Its minimum then moves to custom value 1, which
            // is exponent 0; a minimum of exactly 0 is left as it is.
            if (o.dXMin < 0.0)
                o.dXMin = po->dFromCustomUnitX(1.0);
        }
        if (poScreen) {
            const QVX_DisplaySettings* poCur = getCurrentZoomEntry();
            if (poCur)
                poScreen->setVisibleArea(*poCur);
        }
    }
    // Needed in both directions, since the cached points are gone and the columns must be computed
    // anew.
    startUpdate(DISP_SETTING_STREAM_END);
}

void QVX_FFTDisplayControl::applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate)
{
    // Corrects the caller's own area in place before the base class sees it. A null area is passed
    // on untouched.
    if (poArea && m_bLogXAxis && poArea->dXMin < 0.0)
        if (ChannelUnitScaling* po = poScaling())
            poArea->dXMin = po->dFromCustomUnitX(1.0);
    QVX_BaseDisplayControl::applyDisplaySettings(poArea, bValidate);
}

// Takes the bounds as exponents: 2 and 4 show 100 to 10000 in the custom unit. The rest of the
// area is copied from the current zoom entry, so the y range stays.
void QVX_FFTDisplayControl::vApplyLogRange(double dLogMin, double dLogMax)
{
    ChannelUnitScaling* po = poScaling();
    if (!po)
        return;
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    oArea.dXMin = po->dFromCustomUnitX(std::pow(10.0, dLogMin));
    oArea.dXMax = po->dFromCustomUnitX(std::pow(10.0, dLogMax));
    slSetDisplaySettings(oArea);
}

void QVX_FFTDisplayControl::slZoomInX()
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayControl::slZoomInX();
    ChannelUnitScaling* po = poScaling();
    const QVX_DisplaySettings* poCur = getCurrentZoomEntry();
    if (!po || !poCur)
        return;
    const double a = dLogCustom(po, poCur->dXMin), b = dLogCustom(po, poCur->dXMax), s = b - a;
    // Keeps the middle half of the decades: exponents 0 to 4 become 1 to 3, so 1 to 10000 narrows
    // to 10 to 1000 around 100.
    vApplyLogRange(a + s / 4, b - s / 4);
}

void QVX_FFTDisplayControl::slZoomOutX()
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayControl::slZoomOutX();
    ChannelUnitScaling* po = poScaling();
    const QVX_DisplaySettings* poCur = getCurrentZoomEntry();
    if (!po || !poCur)
        return;
    const double a = dLogCustom(po, poCur->dXMin), b = dLogCustom(po, poCur->dXMax), s = b - a;
    // Doubles the number of decades and so reverses slZoomInX(): exponents 1 to 3 become 0 to 4.
    vApplyLogRange(a - s / 2, b + s / 2);
}

void QVX_FFTDisplayControl::centreViewAtX(double dX)
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayControl::centreViewAtX(dX);
    ChannelUnitScaling* po = poScaling();
    const QVX_DisplaySettings* poCur = getCurrentZoomEntry();
    if (!po || !poCur)
        return;
    // The width in decades is kept. A view of exponents 0 to 2 centred on custom value 1000 moves
    // to 2 to 4, that is 100 to 10000.
    const double s = dLogCustom(po, poCur->dXMax) - dLogCustom(po, poCur->dXMin);
    const double m = dLogCustom(po, dX);
    vApplyLogRange(m - s / 2, m + s / 2);
}

void QVX_FFTDisplayControl::setScrollPosX(int lValue, int lPageStep)
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayControl::setScrollPosX(lValue, lPageStep);
    ChannelUnitScaling* po = poScaling();
    if (!po || !poDataRequest)
        return;
    const double dSpan = po->dToCustomUnitX(poDataRequest->dGetXEnd()) - po->dToCustomUnitX(poDataRequest->dGetXStart());
    // Written as a negated comparison so that NaN is turned away too, before log10 is taken.
    if (!(dSpan > 0.0))
        return;
    const double L = std::log10(dSpan);
    // Reverses the bar position from updateScrollBars(). With a span of 10000, L is 4; value
    // 50000000 gives exponent 2, and page 25000000 adds one decade, so 100 to 1000 is shown.
    const double dLow = lValue / (kScrollUnits / 2) * L;
    QVX_DisplaySettings oArea;
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        // Refreshed first because only the x bounds are replaced below; the other values of the
        // area are shown as they stand.
        vRefreshStaleScrollArea();
        oScrollArea.dXMin = po->dFromCustomUnitX(std::pow(10.0, dLow));
        oScrollArea.dXMax = po->dFromCustomUnitX(std::pow(10.0, dLow + L * lPageStep / (kScrollUnits / 2)));
        // The copy lets vShowScrollArea() run after the lock is released.
        oArea = oScrollArea;
    }
    vShowScrollArea(oArea);
}

void QVX_FFTDisplayControl::updateScrollBars()
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayControl::updateScrollBars();
    if (eDispSettingType == DISP_SETTING_FULL || !poDataRequest)
        return;
    // The y bar is the framework's; only the x bar runs over decades.
    QVX_BaseDisplayControl::updateScrollBars();
    // The base call has just decided about the y bar; its answer goes out unchanged in the final
    // signal, while the x decision is made afresh for decades.
    const bool bHideY = bHideScrollBarY;
    bHideScrollBarX = false;
    ChannelUnitScaling* po = poScaling();
    const QVX_DisplaySettings* poCur = getCurrentZoomEntry();
    if (!po || !poCur) {
        Q_EMIT sigSetScrollBarX(-kScrollHalf, kScrollHalf, 0, 1, 0);
        return;
    }
    const double dSpan = po->dToCustomUnitX(poDataRequest->dGetXEnd()) - po->dToCustomUnitX(poDataRequest->dGetXStart());
    const double c0 = po->dToCustomUnitX(poCur->dXMin);
    const double c1 = po->dToCustomUnitX(poCur->dXMax);
    // An x minimum of 0 has no log: it counts as a page over the whole range.
    if (!(dSpan > 0.0) || !(c0 > 0.0) || !(c1 > c0)) {
        bHideScrollBarX = true;
    } else {
        // Worked through for a span of 10000 and a view from 100 to 1000: L is 4, the page
        // 25000000, the value 50000000 and the step 2500000.
        const double L = std::log10(dSpan);
        const int lPage = static_cast<int>(kScrollHalf / L * (std::log10(c1) - std::log10(c0)));
        const int lValue = static_cast<int>(std::log10(c0) / L * kScrollHalf);
        const int lStep = std::max(1, lPage / 10);
        // The largest value leaves room for the page: 75000000 plus a page of 25000000 ends
        // exactly at the full length. A view covering the whole length leaves no travel, and the
        // bar is hidden.
        const int lMax = kScrollHalf - lPage;
        if (0 < lMax)
            Q_EMIT sigSetScrollBarX(0, lMax, lPage, lStep, lValue);
        else
            bHideScrollBarX = true;
    }
    Q_EMIT sigHideScrollBars(bHideScrollBarX, bHideY);
}

void QVX_FFTDisplayControl::areaChanged()
{
    if (!poCalcData)
        return;
    // Only the x range is passed on. The constructor calls this once too, so the starting view is
    // known before the first zoom.
    if (const QVX_DisplaySettings* po = getCurrentZoomEntry())
        poCalcData->vSetFFTView(lDisplayId, po->dXMin, po->dXMax);
}

void QVX_FFTDisplayControl::collectFileChannels(std::vector<QVX_FileChannel*>* pvpo)
{
    if (!poDataRequest || !pvpo)
        return;
    const int n = static_cast<int>(poDataRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = poDataRequest->poGetFileAIChannel(i, true);
        // A channel still waiting for its data counts as well. Entries are appended; the caller's
        // list is not cleared.
        if (po && (po->bIsDataValid() || po->bIsDataExpected()))
            pvpo->push_back(po);
    }
}

void QVX_FFTDisplayControl::slSetHarmCursor(DISPLAY_CURSOR eCursor, QString rsUnit, QVector<QPointF>* pvo,
                                            QString rsTimeUnit)
{
    if (poCalcData)
        poCalcData->vSetFFTHarmCursor(lDisplayId, eCursor, rsUnit, pvo, rsTimeUnit);
}

void QVX_FFTDisplayControl::slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue)
{
    // Handled completely here, so the base class does not see this command. The tool bar is told
    // even if the mode was already set.
    if (eCmd == SCREEN_CMD_LOG_X_AXIS) {
        setLogXAxis(bValue);
        Q_EMIT sigUpdateToolBar();
        return;
    }
    QVX_BaseDisplayControl::slCommandFromScreen(eCmd, bValue);
}

void QVX_FFTDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw)
{
    // This overload has no readout, so the record gets empty units and no custom position. The
    // base class is called even without calculation data.
    if (poCalcData)
        poCalcData->vSetFFTCursor(lDisplayId, eCursor, poCurA, poCurA_raw, QString(), nullptr, QString());
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw);
}

void QVX_FFTDisplayControl::slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw,
                                        QString rsUnit, QPointF* poCurA_custom, QString rsTimeUnit)
{
    if (poCalcData)
        poCalcData->vSetFFTCursor(lDisplayId, eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
    QVX_BaseDisplayControl::slSetCursor(eCursor, poCurA, poCurA_raw, rsUnit, poCurA_custom, rsTimeUnit);
}
