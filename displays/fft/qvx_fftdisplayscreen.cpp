// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/fft/qvx_fftdisplayscreen.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/dialogs/qvx_dlgharmonicscursor.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/qvx_logaxispixel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"

// Draws spectra over a frequency axis that is linear or logarithmic and reports cursors and
// harmonic lines to the outside by signals. Pixel and value conversions fall back to the base
// class while the axis is linear and use the FFT thread's static column functions when it is
// logarithmic. Units come from a channel's scaling, or from an owned Hz and dB default, and
// setupScales rebuilds the scale lists from the request's channels before it renews readouts made
// in old units. A cursor move first updates the cursor's value, then its readout and its
// harmonics, so computeHarmonics depends on that order. Menu entries change nothing about the axis
// themselves; they emit commands or new display settings.
QVX_FFTDisplayScreen::QVX_FFTDisplayScreen(int lGridHeight, int lGridWidth, QVX_DataRequestSettings* poRequest,
                                           QWidget* poParent, Qt::WindowFlags oFlags)
    : QVX_BaseDisplayScreen(lGridHeight, lGridWidth, poRequest, poParent, oFlags)
{
    qRegisterMetaType<T_ZOOMTO_SCALE>("T_ZOOMTO_SCALE");
    // Owned by the screen as a plain pointer and deleted in the destructor. It also enters the
    // scale lists, which own nothing.
    m_poDefaultScaling = poNewIdentityScaling(QStringLiteral("dB"), QStringLiteral("Hz"));
    vShowUnitSquare();

    m_poActHarm = new QAction(tr("Setup harmonics cursor ..."), this);
    m_poActHarm->setObjectName(QStringLiteral("poActSetupHarmCursor"));
    connect(m_poActHarm, &QAction::triggered, this, &QVX_FFTDisplayScreen::slCtxMenuSetupHarmCursor);
    m_poActLog = new QAction(QIcon(QStringLiteral(":/resources/images/logxaxis.png")), tr("Logarithmic X axis"), this);
    m_poActLog->setObjectName(QStringLiteral("poActLogXAxis"));
    m_poActLog->setCheckable(true);
    // Connected to triggered, not toggled: setChecked in setLogXAxis emits no triggered, so
    // setting the check mark from the program does not send the command out again.
    connect(m_poActLog, &QAction::triggered, this, &QVX_FFTDisplayScreen::slCtxMenuLogarithmicXAxis);
    if (QMenu* poMenu = poGetContextMenu()) {
        poMenu->addSeparator();
        poMenu->addAction(m_poActHarm);
        poMenu->addAction(m_poActLog);
    }
}

QVX_FFTDisplayScreen::~QVX_FFTDisplayScreen()
{
    delete m_poDefaultScaling;
}

const ChannelUnitScaling* QVX_FFTDisplayScreen::poScaling() const
{
    // The default replaces a null reference scaling, so callers use the result without a null
    // test.
    const ChannelUnitScaling* po = QVX_FFTDisplayThread::poReferenceScaling(m_poRequest);
    return po ? po : m_poDefaultScaling;
}

const ChannelUnitScaling* QVX_FFTDisplayScreen::poCursorScaling(DISPLAY_CURSOR eCursor) const
{
    // A cursor locked to a channel reads in that channel's own units. A free cursor, or a locked
    // one whose channel or scaling is not found, uses the reference scaling. The mask keeps the
    // index within the two cursor records.
    if (m_astCursor[eCursor & 1].bLocked)
        if (QVX_FileAIChannel* po = poCursorChannel(eCursor))
            if (const ChannelUnitScaling* poOwn = po->poGetUnitScaling())
                return poOwn;
    return poScaling();
}

void QVX_FFTDisplayScreen::setLogXAxis(bool bOn)
{
    // The flag must be set first: the background and the refresh convert pixels through it.
    m_bLogXAxis = bOn;
    m_poActLog->setChecked(bOn);
    renderBackground();
    refresh();
}

int QVX_FFTDisplayScreen::valueToPixelX(double dX) const
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayScreen::valueToPixelX(dX);
    // The column counts from the plot's left edge. The minimum integer marks a value without a
    // logarithm and has to be caught before the plot offset is added.
    const int32_t l = QVX_FFTDisplayThread::lLogColumn(poScaling(), m_lPlotWidth, m_oArea.dXMin, m_oArea.dXMax, dX);
    // A frequency at or below 0 has no place on the axis: left of the plot.
    if (l == std::numeric_limits<int32_t>::min())
        return m_lPlotLeft - 1;
    return m_lPlotLeft + l;
}

double QVX_FFTDisplayScreen::pixelToValueX(int lPx) const
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayScreen::pixelToValueX(lPx);
    // Inverse of valueToPixelX; the function expects a column relative to the plot, hence the
    // subtraction.
    return QVX_FFTDisplayThread::dLogColumnValue(poScaling(), m_lPlotWidth, m_oArea.dXMin, m_oArea.dXMax,
                                                 lPx - m_lPlotLeft);
}

QPoint QVX_FFTDisplayScreen::valueToPixel(double dX, double dY) const
{
    if (!m_bLogXAxis)
        return QVX_BaseDisplayScreen::valueToPixel(dX, dY);
    const double dRange = m_oArea.dYMax - m_oArea.dYMin;
    // Rows count downward from the maximum. With 0 to -100 dB over 200 rows a row is 0.5 dB, so
    // -10 dB gives 20.5 and lands on row 20 below the plot top. The bound comes before the cast
    // because converting a double outside the int range is undefined. An empty range or plot puts
    // the point on the top row instead of dividing by zero.
    const int y = (dRange != 0.0 && m_lPlotHeight > 0)
                      ? m_lPlotTop + static_cast<int>(qBound(-1e9, (m_oArea.dYMax - dY) / (dRange / m_lPlotHeight) + 0.5, 1e9))
                      : m_lPlotTop;
    return QPoint(valueToPixelX(dX), y);
}

void QVX_FFTDisplayScreen::getDrawChannels(QVector<QVX_Channel*>& vpoChannels)
{
    vCollectFileDrawChannels(true, vpoChannels);
}

void QVX_FFTDisplayScreen::getXTicks(QVector<int32_t>& vlMajor, QVector<int32_t>& vlMinor, QVector<double>& vdValues)
{
    vlMajor.clear();
    vlMinor.clear();
    vdValues.clear();
    // The custom x range of the last shown channel with a custom x unit;
    // without one the axis has no ticks.
    const ChannelUnitScaling* poX = nullptr;
    // The loop runs to its end without a break, which is what makes the last matching channel win.
    // This can be another channel than the one poScaling refers to.
    if (m_poRequest)
        for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i)
            if (QVX_Channel* po = m_poRequest->poGetAIChannel(i, true))
                if (ChannelUnitScaling* poS = po->poGetUnitScaling())
                    if (poS->bTimeUnitValid)
                        poX = poS;
    if (!poX)
        return;
    // Ticks are computed in the custom unit so that they fall on round numbers there, not in the
    // base unit.
    double a = poX->dToCustomUnitX(m_oArea.dXMin);
    const double b = poX->dToCustomUnitX(m_oArea.dXMax);
    if (m_bLogXAxis)
        a = std::max(a, 0.0);
    // In logarithmic mode the positions come back relative to the plot, so the offset is added
    // below; in linear mode they are used as returned.
    m_oArea.getTicksScaled(m_lPlotLeft, m_lPlotWidth, m_bLogXAxis, vlMajor, vlMinor, vdValues, a, b);
    if (m_bLogXAxis) {
        for (int32_t& x : vlMajor)
            x += m_lPlotLeft;
        for (int32_t& x : vlMinor)
            x += m_lPlotLeft;
    }
    // Labels are built from x values: turn the custom tick values back.
    for (double& v : vdValues)
        v = poX->dFromCustomUnitX(v);
}

QVector<double> QVX_FFTDisplayScreen::vdHarmonicFrequencies(double f, int32_t n, bool bMirror, double N)
{
    QVector<double> vd;
    for (int32_t k = 0; k < n; ++k) {
        // Entry k is harmonic k + 2, as the fundamental is the cursor itself.
        double x = (k + 2) * f;
        if (bMirror && N > 0.0) {
            // z counts how many whole mirror widths fit into x. With f = 400 and N = 1000, 800
            // stays, 1200 has z = 1 and becomes 1000 - 200 = 800, 1600 becomes 400, and 2400 has z
            // = 2 and becomes 400 counting up again.
            const double z = std::trunc(x / N);
            x = (static_cast<int64_t>(z) % 2 != 0) ? N - (x - z * N) : x - z * N;
        }
        vd.append(x);
    }
    return vd;
}

void QVX_FFTDisplayScreen::setHarmonics(DISPLAY_CURSOR eCursor, int32_t lCount, bool bMirror, double dMirror)
{
    HarmonicSet& o = m_aoHarm[eCursor & 1];
    o.lCount = std::max(0, lCount);
    o.bMirror = bMirror;
    o.dMirror = dMirror;
    if (o.lCount > 0) {
        computeHarmonics(eCursor);
    } else {
        // computeHarmonics returns early for a count of 0, so the removal is announced here with
        // an empty list; otherwise receivers would keep the old harmonics.
        o.voPoints.clear();
        Q_EMIT sigSetHarmCursor(eCursor, QString(), &o.voPoints, QString());
    }
    refresh();
}

void QVX_FFTDisplayScreen::computeHarmonics(DISPLAY_CURSOR eCursor)
{
    HarmonicSet& o = m_aoHarm[eCursor & 1];
    // Leaving here keeps the last points and emits nothing.
    if (!m_bCursorMode || m_lZoomRectMode != 0 || o.lCount <= 0)
        return;
    o.voPoints.resize(o.lCount);
    const CursorRecord& r = m_astCursor[eCursor & 1];
    const ChannelUnitScaling* poS = poCursorScaling(eCursor);
    double N = o.dMirror;
    QVX_FileAIChannel* poLocked = r.bLocked ? poCursorChannel(eCursor) : nullptr;
    // A locked cursor ignores the stored mirror value and folds at its channel's length times
    // sample period, converted to the same custom unit as the harmonics.
    if (poLocked)
        N = poS->dToCustomUnitX(static_cast<double>(poLocked->qwGetLen(true)) * poLocked->dGetSamplePeriod(true));
    // The cursor frequency is converted before it is multiplied, so all points are in custom
    // units, as lHarmonicPixel expects.
    const QVector<double> vdX = vdHarmonicFrequencies(poS->dToCustomUnitX(r.oValuePos.x()), o.lCount, o.bMirror, N);
    for (int k = 0; k < o.lCount; ++k)
        o.voPoints[k].setX(vdX[k]);
    if (!poLocked) {
        // A free cursor belongs to no spectrum, so there is no level to look up; the empty level
        // unit goes with frequencies alone.
        Q_EMIT sigSetHarmCursor(eCursor, QString(), &o.voPoints, poS->sTimeUnit);
        return;
    }
    // Levels from the locked channel's own record, looked up by its id: the
    // shown list can hold fewer records than the channel's index. Harmonic
    // points are ascending only without folding, so each harmonic walks the
    // points on its own.
    const QVX_DisplayData* poData = nullptr;
    if (m_pvoData)
        for (const QVX_DisplayData& d : *m_pvoData)
            if (static_cast<int>(d.getChannelId()) == r.lChId)
                poData = &d;
    if (poData) {
        const uint32_t n = poData->getNrOfPoints();
        // Takes the level of the first point at or above the harmonic, without interpolation: with
        // points every 100 Hz, a harmonic at 250 Hz reads the point at 300 Hz. This relies on the
        // record's x values ascending.
        for (int k = 0; k < o.lCount; ++k)
            for (uint32_t j = 0; j < n; ++j)
                if (poS->dToCustomUnitX(poData->getValueX(j)) >= vdX[k]) {
                    o.voPoints[k].setY(poS->dToCustomUnit(poData->getValue(j)));
                    break;
                }
    }
    Q_EMIT sigSetHarmCursor(eCursor, poS->sUnit, &o.voPoints, poS->sTimeUnit);
}

int QVX_FFTDisplayScreen::lHarmonicPixel(const ChannelUnitScaling* poS, double dCustomX) const
{
    // The visible range is held in base units while harmonics are in custom units, so the value is
    // converted back for the range test.
    const double g = poS->dFromCustomUnitX(dCustomX);
    // The negated test also rejects a NaN, which would pass a plain "outside the range"
    // comparison.
    if (!(g >= m_oArea.dXMin && g <= m_oArea.dXMax))
        return -1;
    if (m_bLogXAxis) {
        // A range starting below 0 is held at 0 for the axis function, and a harmonic at or below
        // 0 is left out since it has no logarithm.
        const double c0 = std::max(poS->dToCustomUnitX(m_oArea.dXMin), 0.0);
        if (!(dCustomX > 0.0))
            return -1;
        return m_lPlotLeft + lGetLogAxisPixel(m_lPlotWidth, dCustomX, c0, poS->dToCustomUnitX(m_oArea.dXMax));
    }
    const double dRange = m_oArea.dXMax - m_oArea.dXMin;
    if (dRange == 0.0 || m_lPlotWidth <= 0)
        return -1;
    // The cast truncates to the column holding the value: over 0 to 1000 Hz and 500 columns, 250
    // Hz gives column 125.
    return m_lPlotLeft + static_cast<int>((g - m_oArea.dXMin) / (dRange / m_lPlotWidth));
}

void QVX_FFTDisplayScreen::drawCursors(QPainter* poPainter)
{
    if (poPainter && m_bCursorMode) {
        for (int c = 0; c < 2; ++c) {
            const HarmonicSet& o = m_aoHarm[c];
            if (o.lCount <= 0 || o.voPoints.isEmpty())
                continue;
            const DISPLAY_CURSOR e = static_cast<DISPLAY_CURSOR>(c);
            const ChannelUnitScaling* poS = poCursorScaling(e);
            poPainter->save();
            QPen oPen(m_bOutputMode ? QColor(Qt::black) : m_astCursor[c].oColor);
            oPen.setWidthF(dOutputPenWidth(m_lCursorLineWidth));
            oPen.setStyle(Qt::DashLine);
            poPainter->setPen(oPen);
            const int lFont = poPainter->font().pointSize();
            for (int k = 0; k < o.voPoints.size(); ++k) {
                // A negative result means the harmonic is not visible; the others are still drawn.
                const int x = lHarmonicPixel(poS, o.voPoints[k].x());
                if (x < 0)
                    continue;
                poPainter->drawLine(x, 0, x, m_lPlotHeight - 1);
                // The first cursor's labels sit near the top and the second's near the bottom, so
                // the two sets do not cover each other. A 10 point font puts the upper baseline at
                // 26. A font sized in pixels reports -1 as its point size.
                const int y = c == 0 ? 2 * (lFont + 3) : m_lPlotHeight - 2;
                poPainter->drawText(x + 2, y, QStringLiteral("Harm %1").arg(k + 2));
            }
            poPainter->restore();
        }
    }
    // Called last so that the cursors are painted over the harmonic lines, and called outside
    // cursor mode too.
    QVX_BaseDisplayScreen::drawCursors(poPainter);
}

void QVX_FFTDisplayScreen::updateCursorValues(DISPLAY_CURSOR eCursor)
{
    if (!bHasPlot())
        return;
    CursorRecord& r = m_astCursor[eCursor & 1];
    const double x = pixelToValueX(r.lPixelX);
    const double y = dCursorPixelValueY(eCursor);
    // The value is stored before it is reported, because reportCursorValues and computeHarmonics
    // both read it from the record.
    r.oValuePos = QPointF(x, y);
    reportCursorValues(eCursor, true);
}

void QVX_FFTDisplayScreen::reportCursorValues(DISPLAY_CURSOR eCursor, bool bMoved)
{
    CursorRecord& r = m_astCursor[eCursor & 1];
    const double x = r.oValuePos.x();
    const double y = r.oValuePos.y();
    const ChannelUnitScaling* poS = poScaling();
    // Stored as a copy, not a pointer: refreshStaleReadouts can then notice that the same scaling
    // object has changed its contents, and does not depend on a channel that has gone.
    m_aoReadoutScaling[eCursor & 1] = *poS;
    if (poS->bTimeUnitValid || poS->bUnitValid) {
        // Each axis is converted only where its unit is valid; the other keeps its base value.
        r.oCustomPos = QPointF(poS->bTimeUnitValid ? poS->dToCustomUnitX(x) : x,
                               poS->bUnitValid ? poS->dToCustomUnit(y) : y);
        // The signal carries pointers into the cursor record, which the next report overwrites. A
        // receiver that needs the values later has to copy them.
        if (bMoved)
            Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr, poS->sUnit, &r.oCustomPos, poS->sTimeUnit);
        else
            Q_EMIT sigCursorReadout(eCursor, poS->sUnit, &r.oCustomPos, poS->sTimeUnit);
    } else if (bMoved) {
        // Without any custom unit only a move is announced, in base values.
        Q_EMIT sigSetCursor(eCursor, &r.oValuePos, nullptr);
    }
}

namespace {

// Both conversions and both unit texts: equal scalings give equal readouts.
bool bSameReadoutScaling(const ChannelUnitScaling& a, const ChannelUnitScaling& b)
{
    return a.bUnitValid == b.bUnitValid && a.bTimeUnitValid == b.bTimeUnitValid && a.sUnit == b.sUnit
           && a.sTimeUnit == b.sTimeUnit && a.bAutoUnitPrefix == b.bAutoUnitPrefix && a == b
           && a.dTimeMaxBase == b.dTimeMaxBase && a.dTimeMinBase == b.dTimeMinBase
           && a.dTimeMaxCustom == b.dTimeMaxCustom && a.dTimeMinCustom == b.dTimeMinCustom;
}

}  // namespace

void QVX_FFTDisplayScreen::refreshStaleReadouts()
{
    const ChannelUnitScaling* poS = poScaling();
    for (DISPLAY_CURSOR eCursor : {CURSOR_A, CURSOR_B}) {
        // An empty entry means that the cursor was never reported, so there is no readout to
        // renew.
        const std::optional<ChannelUnitScaling>& roLast = m_aoReadoutScaling[eCursor];
        // A locked cursor reads its own channel's scaling when it is reported.
        if (roLast && !m_astCursor[eCursor].bLocked && !bSameReadoutScaling(*roLast, *poS)) {
            // The report also stores the new scaling, so the next call finds both equal and stays
            // silent. Harmonics are kept in custom units and have to be recomputed with it.
            reportCursorValues(eCursor, false);
            computeHarmonics(eCursor);
        }
    }
}

void QVX_FFTDisplayScreen::updateCursorPositions()
{
    QVX_BaseDisplayScreen::updateCursorPositions();
    // Runs after the base class so that the logarithmic column is the one that stays for free
    // cursors. Locked cursors keep the pixel the base class gave them.
    if (m_bLogXAxis)
        for (CursorRecord& r : m_astCursor)
            if (!r.bLocked)
                r.lPixelX = valueToPixelX(r.oValuePos.x());
    computeHarmonics(CURSOR_A);
    computeHarmonics(CURSOR_B);
}

void QVX_FFTDisplayScreen::mouseMoveEvent(QMouseEvent* poEvent)
{
    // The base class handles the move first, since the harmonics are computed from the cursor
    // value it leaves behind. A left drag renews A's harmonics, and B's as well in track mode; a
    // right drag renews B's.
    QVX_BaseDisplayScreen::mouseMoveEvent(poEvent);
    if (poEvent->buttons() & Qt::LeftButton) {
        computeHarmonics(CURSOR_A);
        if (m_bCursorTrackMode)
            computeHarmonics(CURSOR_B);
    } else if (poEvent->buttons() & Qt::RightButton) {
        computeHarmonics(CURSOR_B);
    }
}

void QVX_FFTDisplayScreen::slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor)
{
    // Dropping the points also drops levels read from the locked channel. A free cursor's
    // recomputation sets only x, and resizing keeps old y values, so they would otherwise live on.
    m_aoHarm[eCursor & 1].voPoints.clear();
    QVX_BaseDisplayScreen::slUnlockCursor(lDisplayId, lChId, eCursor);
}

void QVX_FFTDisplayScreen::slCtxMenuLogarithmicXAxis(bool bLogarithmic)
{
    // Only asks for the change. The screen's own flag follows when the controller calls
    // setLogXAxis, which keeps controller, screen and thread in step.
    Q_EMIT sigCtxMenuCommand(SCREEN_CMD_LOG_X_AXIS, bLogarithmic);
}

void QVX_FFTDisplayScreen::slCtxMenuSetupHarmCursor()
{
    // Until the user enters a mirror frequency, each opening proposes half the present master
    // clock rate, for example 500000 for a rate of 1000000, so a changed clock is followed.
    if (!m_bMirrorSetByUser && m_poSettings)
        if (QVX_SettingClk* poClk = m_poSettings->poGetMasterClkSetting())
            // Held to the entry's range, so that an untouched entry reads
            // back as the stored value and a rate of 0 never folds at 0 Hz.
            m_aoHarm[0].dMirror = m_aoHarm[1].dMirror =
                QVX_DlgHarmonicsCursor::dHeldToRange(static_cast<double>(poClk->qwSampleRate / 2));
    QVX_DlgHarmonicsCursor oDlg(this);
    for (int c = 0; c < 2; ++c)
        oDlg.vSetCursorSettings(c, m_aoHarm[c].lCount, m_aoHarm[c].bMirror, m_astCursor[c].bLocked,
                                m_aoHarm[c].dMirror);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    for (int c = 0; c < 2; ++c) {
        // Must come before setHarmonics, which overwrites the stored mirror value being compared.
        // One changed entry ends the automatic default for both cursors.
        if (oDlg.dGetNyquistFrequency(c) != m_aoHarm[c].dMirror)
            m_bMirrorSetByUser = true;
        setHarmonics(static_cast<DISPLAY_CURSOR>(c), oDlg.lGetNumHarmonics(c), oDlg.bGetMirror(c),
                     oDlg.dGetNyquistFrequency(c));
    }
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_FFTDisplayScreen::slAxisClicked(DIRECTION eDir, int lScaleIdx, QPoint oMouseGlobalPos)
{
    if (eDir == DIRECTION_Y) {
        slShowZoomToDialog(eDir, lScaleIdx);
        return;
    }
    QMenu oMenu(this);
    oMenu.setObjectName(QStringLiteral("poFFTAxisMenu"));
    QAction* poRange = oMenu.addAction(QIcon(QStringLiteral(":/resources/images/zoomsetx.png")), tr("Select axis range"));
    poRange->setObjectName(QStringLiteral("poActSelectAxisRange"));
    T_ZOOMTO_SCALE oData;
    oData.eDir = DIRECTION_X;
    oData.lScaleIdx = lScaleIdx;
    // The slot without arguments reads the axis and scale from the action's data, so both have to
    // be stored before the menu runs.
    poRange->setData(QVariant::fromValue(oData));
    connect(poRange, &QAction::triggered, this, qOverload<>(&QVX_FFTDisplayScreen::slShowZoomToDialog));
    // Adding an existing action does not hand over ownership: the shared action outlives this
    // local menu, while the range action is the menu's child and goes with it.
    oMenu.addAction(m_poActLog);
    oMenu.exec(oMouseGlobalPos);
}

void QVX_FFTDisplayScreen::slShowZoomToDialog()
{
    T_ZOOMTO_SCALE o;
    // sender is set only during a call through a signal. Called directly, or from an action
    // without this data, the slot falls back to the x axis and index 0.
    if (auto* poAction = qobject_cast<QAction*>(sender())) {
        const QVariant v = poAction->data();
        if (v.canConvert<T_ZOOMTO_SCALE>())
            o = v.value<T_ZOOMTO_SCALE>();
    }
    slShowZoomToDialog(o.eDir, o.lScaleIdx);
}

void QVX_FFTDisplayScreen::slShowZoomToDialog(DIRECTION eDir, int lScaleIdx)
{
    QVX_DisplaySettings oNew;
    if (eDir == DIRECTION_X) {
        if (!bAskAxisRange(DIRECTION_X, 1, poScaling(), oNew))
            return;
        // On a logarithmic axis the entered range is passed on unrounded.
        if (!m_bLogXAxis)
            oNew.roundAreaX();
    } else {
        // An index outside the list yields null instead of failing, and the dialog then uses the
        // reference scaling.
        const ChannelUnitScaling* poS = m_vpoYScalings.value(lScaleIdx, nullptr);
        if (!bAskAxisRange(DIRECTION_Y, 3, poS ? poS : poScaling(), oNew))
            return;
        oNew.roundAreaY();
    }
    Q_EMIT sigSetDisplaySettings(oNew);
    renderBackground();
}

void QVX_FFTDisplayScreen::pixelRangeToValuesX(const QRect& oRect, double dStep, double& dLeft,
                                               double& dRight) const
{
    if (!m_bLogXAxis) {
        QVX_BaseDisplayScreen::pixelRangeToValuesX(oRect, dStep, dLeft, dRight);
        return;
    }
    // A pixel has no constant width in frequency on a logarithmic axis, so dStep is not used and
    // each edge is converted by itself. QRect's right edge is its last column: left 100 and width
    // 50 give 149.
    dLeft = pixelToValueX(oRect.left());
    dRight = pixelToValueX(oRect.right());
}

// --- scales ---

void QVX_FFTDisplayScreen::ensureDefaultUnitScaling()
{
    // Without a channel's x unit the default (Hz, dB) stands in for the x
    // axis, and for the level axis where no channel names its unit (a
    // result loaded before its first run names only its level's unit).
    if (m_vpoXScalings.isEmpty()) {
        m_vpoXScalings.append(m_poDefaultScaling);
        if (m_vpoYScalings.isEmpty())
            m_vpoYScalings.append(m_poDefaultScaling);
    }
}

void QVX_FFTDisplayScreen::setupScales()
{
    // The lists hold plain pointers to the channels' scalings, so they are rebuilt from scratch to
    // leave none behind from channels no longer in the request.
    m_vpoXScalings.clear();
    m_vpoYScalings.clear();
    // Every level scale is a channel's (or the default); the first one is
    // drawn inside the plot, so there is no separate millivolt scale.
    m_bBaseScaleShown = false;
    if (m_poRequest) {
        const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
        for (int i = 0; i < n; ++i) {
            QVX_Channel* poCh = m_poRequest->poGetAIChannel(i, true);
            ChannelUnitScaling* po = poCh ? poCh->poGetUnitScaling() : nullptr;
            if (!po)
                continue;
            if (po->bUnitValid)
                vAddScalingOnce(m_vpoYScalings, po);
            if (po->bTimeUnitValid)
                vAddScalingOnce(m_vpoXScalings, po);
        }
    }
    const int lOldWidth = lResetPlotForScales();
    const int t = m_vpoYScalings.size();
    // The innermost scale needs no band: three scales give two extra ones. The test for 0 keeps
    // the count from becoming -1, and label lists number one more than the extra scales.
    m_lNumExtraYScales = (m_bYScaleHidden || t == 0) ? 0 : t - 1;
    m_vvoYLabels.resize(m_lNumExtraYScales + 1);
    vPlaceYScaleBands(lOldWidth);
    // Comes last, when the present channels have been taken over; a channel that joined with its
    // own unit replaces a readout made with the default.
    refreshStaleReadouts();
}

int QVX_FFTDisplayScreen::yScaleIndexAt(int lX) const
{
    // Also covers hidden scales, for which setupScales sets the count to 0.
    if (m_lNumExtraYScales == 0)
        return 0;
    const int S = m_vpoYScalings.size();
    const int cw = S > 0 ? m_lPlotLeft / S : 0;
    if (cw <= 0)
        return 0;
    // The outermost band is the last scale; a click right of the bands
    // (the plot's own first column) belongs to the innermost one.
    return qBound(0, S - 1 - lX / cw, S - 1);
}

QVector<int> QVX_FFTDisplayScreen::vlDrawnXLabels() const
{
    QVector<int> vl;
    // A frequency below 0 (a linear axis moved outward) has no label.
    for (int i : vlThinnedXLabels())
        if (!(m_voXLabels[i].dBaseValue < 0.0))
            vl.append(i);
    return vl;
}

void QVX_FFTDisplayScreen::drawXAxisLabels(QPainter* poPainter)
{
    drawXLabelTexts(poPainter, vlDrawnXLabels());
}

// --- readouts ---

QVX_UnitValue QVX_FFTDisplayScreen::oFrequency(const QString& sUnit, double dValue)
{
    // An empty unit counts as Hz and can take a prefix; a unit such as "rpm" is shown under its
    // own name.
    if (sUnit.isEmpty() || sUnit == QLatin1String("Hz"))
        return QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, dValue);
    return QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, sUnit, 3, dValue);
}

void QVX_FFTDisplayScreen::defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY)
{
    const QPointF& oPos = m_astCursor[eCursor & 1].oValuePos;
    // Base values in Hz and dB come first, and a valid custom unit then replaces each one
    // separately. The reference scaling is used here whether or not the cursor is locked.
    oX = QVX_UnitValue(QVX_UnitValue::UNIT_HZ, 3, oPos.x());
    oY = QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QStringLiteral("dB"), 3, oPos.y());
    const ChannelUnitScaling* poS = poScaling();
    if (poS->bTimeUnitValid)
        oX.vSetCustomValue(poS->sTimeUnit, poS->dToCustomUnitX(oPos.x()));
    if (poS->bUnitValid)
        oY.vSetCustomValue(poS->sUnit, poS->dToCustomUnit(oPos.y()));
}

void QVX_FFTDisplayScreen::getCursorTexts(DISPLAY_CURSOR eCursor, QString& sX, QString& sY, bool bPrefixed)
{
    QVX_UnitValue oX(3);
    QVX_UnitValue oY(3);
    getCursorValues(eCursor, oX, oY);
    if (bPrefixed) {
        sX = oX.sGetDisplayText();
        sY = oY.sGetDisplayText();
        return;
    }
    // Asks for plain Hz so that 1500 Hz is not turned into kHz, unless x already carries a custom
    // unit, which is then kept.
    sX = oX.sGetExactText(oX.dwUnitId == QVX_UnitValue::UNIT_CUSTOM ? QVX_UnitValue::UNIT_CUSTOM
                                                                    : QVX_UnitValue::UNIT_HZ);
    sY = oY.sGetExactText(QVX_UnitValue::UNIT_CUSTOM);
}

QString QVX_FFTDisplayScreen::sCursorDiffLegend()
{
    QString sX;
    QString sY;
    getCursorDeltaTexts(sX, sY, true);
    return QStringLiteral("Cursor B-A ") + sX + QLatin1Char(' ') + sY;
}

QString QVX_FFTDisplayScreen::getPointText(const QPointF& oValuePos)
{
    const ChannelUnitScaling* poS = poScaling();
    QString s;
    if (poS->bTimeUnitValid)
        s = oFrequency(poS->sTimeUnit, poS->dToCustomUnitX(oValuePos.x())).sGetDisplayText();
    s += QLatin1Char(' ');
    // The level has six significant digits, so -12.345678 reads -12.3457. The space before it is
    // added even when the frequency part is absent.
    if (poS->bUnitValid)
        s += QString::number(poS->dToCustomUnit(oValuePos.y()), 'g', 6) + QLatin1Char(' ') + poS->sUnit;
    return s;
}

void QVX_FFTDisplayScreen::slCtxMenuSetupDisplayColors()
{
    vRunDisplayColorsDialog(window(), kColorYAxisText);
}
