// SPDX-License-Identifier: GPL-3.0-or-later
// A scratch display for the screen tests and the paint benchmark: a
// concrete screen over a data request with test channels, and helpers that
// build point records the way a display thread does (thread group for the
// current plot, reference group on the 4000 × 2000 grid). Not part of the
// program.
#pragma once

#include <QColor>
#include <QImage>
#include <QVector>

#include <cmath>
#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"

// An analog file channel whose unit scaling the test sets directly.
class ScratchChannel : public QVX_FileAIChannel
{
public:
    ScratchChannel(int32_t lId, const QColor& oColor) : QVX_FileAIChannel(lId)
    {
        vSetColor(oColor);
        vSetName(QStringLiteral("Ch%1").arg(lId));
    }
    ChannelUnitScaling* poGetUnitScaling() override { return &oScaling; }

    ChannelUnitScaling oScaling;
};

// A concrete screen that draws the request's analog channels, the selected
// one last, and counts the hooks the layer tests watch.
class ScratchScreen : public QVX_BaseDisplayScreen
{
public:
    explicit ScratchScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent = nullptr)
        : QVX_BaseDisplayScreen(2000, 4000, poRequest, poParent)
    {
    }

    int lXTexts = 0;
    int lStreamTexts = 0;
    int lTrigLines = 0;
    int lCursors = 0;
    int lBookmarks = 0;

    // Protected state and operations, opened for the tests.
    using QVX_BaseDisplayScreen::interpolateX;
    using QVX_BaseDisplayScreen::slCtxMenuSetupStreamModeSpan;
    using QVX_BaseDisplayScreen::isOnAxis;
    using QVX_BaseDisplayScreen::getPointText;
    using QVX_BaseDisplayScreen::scaleToScreen;
    using QVX_BaseDisplayScreen::yScaleIndexAt;
    int lDataLineWidth() const { return m_lDataLineWidth; }
    int lGridLineWidth() const { return m_lGridLineWidth; }
    int lCommentLineWidth() const { return m_lCommentLineWidth; }
    int lCursorLineWidth() const { return m_lCursorLineWidth; }
    int lCommentFontSize() const { return m_lCommentFontSize; }
    int lCommentBoxMaxWidth() const { return m_lCommentBoxMaxWidth; }
    bool bDim() const { return m_bDimBackgroundChannels; }
    bool bHistoryResetAllowed() const { return m_bHistoryResetAllowed; }
    QTimer* poUpdateTimer() const { return m_poUpdateTimer; }
    int lChannelCommentStyle() const { return m_lChannelCommentStyle; }
    int lDisplayCommentStyle() const { return m_lDisplayCommentStyle; }
    int lSelectedYScale() const { return m_lSelectedYScale; }
    bool bShowTrigLine() const { return m_bShowTrigLine; }
    bool bShowTrigLevels() const { return m_bShowTrigLevels; }
    bool bShowTimestamps() const { return m_bShowTimestamps; }
    bool bShowSegmentBorders() const { return m_bShowSegmentBorders; }
    bool bShowBookmarks() const { return m_bShowZoomBookmarks; }
    bool bShowComments() const { return m_bShowComments; }
    QColor oYAxisTextColor() const { return m_oColYAxisText; }
    QColor oBackgroundColor() const { return m_oColBackground; }
    void vSetCursorVisible(int i, bool b) { m_astCursor[i].bVisible = b; }
    // A trigger level line at a row, as a derived screen's drawing leaves it.
    void vSetTrigLevelRow(int lLevel, QVX_Channel* po, int lRow) { m_amoTrigLevelRows[lLevel & 1][po] = lRow; }

protected:
    void ensureDefaultUnitScaling() override {}
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override
    {
        vpoChannels.clear();
        const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
        for (int i = 0; i < n; ++i)
            vpoChannels.append(m_poRequest->poGetAIChannel(i, false));
    }
    bool hasSampleDrawModes() override { return true; }
    // A free cursor's value from its pixel, as the analog screen does it.
    void updateCursorValues(DISPLAY_CURSOR eCursor) override
    {
        if (!bHasPlot())
            return;
        CursorRecord& r = m_astCursor[eCursor & 1];
        r.oValuePos = QPointF(m_oArea.dXMin + double(r.lPixelX - m_lPlotLeft) * (m_oArea.dXMax - m_oArea.dXMin) / m_lPlotWidth,
                              m_oArea.dYMax - double(r.lPixelY - m_lPlotTop) * (m_oArea.dYMax - m_oArea.dYMin) / m_lPlotHeight);
    }
    void drawXAxisLabels(QPainter* poPainter) override
    {
        ++lXTexts;
        QVX_BaseDisplayScreen::drawXAxisLabels(poPainter);
    }
    void drawStreamTimeTexts(QPainter* poPainter) override
    {
        ++lStreamTexts;
        QVX_BaseDisplayScreen::drawStreamTimeTexts(poPainter);
    }
    void drawTrigLine(QPainter*) override { ++lTrigLines; }
    void drawCursors(QPainter*) override { ++lCursors; }
    void drawZoomBookmarks(QPainter*) override { ++lBookmarks; }
};

// Record builders. Values are in display units; the pixels follow the
// screen's own value/pixel mapping, so the tests can predict them.
namespace scratch {

inline int lRefX(double dX, const QVX_DisplaySettings& a)
{
    return static_cast<int>((dX - a.dXMin) / (a.dXMax - a.dXMin) * 4000.0);
}
inline int lRefY(double dY, const QVX_DisplaySettings& a)
{
    return static_cast<int>((a.dYMax - dY) / (a.dYMax - a.dYMin) * 2000.0);
}

// lPoints min/max points of fFunc over the area's x range, each point the
// extremes of lSamplesPerPoint samples.
template <class F>
QVX_DisplayData oMinMaxRecord(const QVX_BaseDisplayScreen& oScreen, int32_t lChId, int lPoints,
                              int lSamplesPerPoint, F fFunc)
{
    const QVX_DisplaySettings& a = oScreen.oGetVisibleArea();
    QVX_DisplayData o(static_cast<uint32_t>(lPoints), lChId);
    const double dSpan = (a.dXMax - a.dXMin) / lPoints;
    for (int i = 0; i < lPoints; ++i) {
        double dMin = 1e300, dMax = -1e300;
        for (int k = 0; k <= lSamplesPerPoint; ++k) {
            const double v = fFunc(a.dXMin + dSpan * (i + static_cast<double>(k) / lSamplesPerPoint));
            dMin = std::min(dMin, v);
            dMax = std::max(dMax, v);
        }
        const double dX = a.dXMin + dSpan * (i + 0.5);
        const uint32_t u = static_cast<uint32_t>(i);
        o.setPosXYMinMax(u, oScreen.valueToPixelX(dX), oScreen.valueToPixel(dX, dMin).y(),
                         oScreen.valueToPixel(dX, dMax).y());
        o.setRefPosX(u, lRefX(dX, a));
        o.setRefPosYMin(u, lRefY(dMin, a));
        o.setRefPosYMax(u, lRefY(dMax, a));
        o.setValueX(u, dX);
        o.setValueMin(u, dMin);
        o.setValueMax(u, dMax);
    }
    o.setSingleValues(false);
    return o;
}

// lPoints single values of fFunc spread over the area's x range.
template <class F>
QVX_DisplayData oSingleRecord(const QVX_BaseDisplayScreen& oScreen, int32_t lChId, int lPoints,
                              F fFunc)
{
    const QVX_DisplaySettings& a = oScreen.oGetVisibleArea();
    QVX_DisplayData o(static_cast<uint32_t>(lPoints), lChId);
    for (int i = 0; i < lPoints; ++i) {
        const double dX = a.dXMin + (a.dXMax - a.dXMin) * (i + 0.5) / lPoints;
        const double v = fFunc(dX);
        const uint32_t u = static_cast<uint32_t>(i);
        const QPoint oPx = oScreen.valueToPixel(dX, v);
        o.setPosXY(u, oPx.x(), oPx.y());
        o.setRefPosX(u, lRefX(dX, a));
        o.setRefPosY(u, lRefY(v, a));
        o.setValueX(u, dX);
        o.setValue(u, v);
    }
    o.setSingleValues(true);
    return o;
}

// Single-value points at given thread-group pixels.
inline QVX_DisplayData oPixelRecord(int32_t lChId, const QVector<QPoint>& voPx)
{
    QVX_DisplayData o(static_cast<uint32_t>(voPx.size()), lChId);
    for (int i = 0; i < voPx.size(); ++i)
        o.setPosXY(static_cast<uint32_t>(i), voPx[i].x(), voPx[i].y());
    o.setSingleValues(true);
    return o;
}

inline bool bNear(const QColor& a, const QColor& b, int lTol = 8)
{
    return std::abs(a.red() - b.red()) <= lTol && std::abs(a.green() - b.green()) <= lTol &&
           std::abs(a.blue() - b.blue()) <= lTol;
}

// Any pixel of column x within rows y - lTol ... y + lTol has the colour.
inline bool bColumnHas(const QImage& oImage, int x, int y, const QColor& oColor, int lTol = 1)
{
    for (int r = y - lTol; r <= y + lTol; ++r)
        if (r >= 0 && r < oImage.height() && x >= 0 && x < oImage.width() &&
            bNear(oImage.pixelColor(x, r), oColor))
            return true;
    return false;
}

}  // namespace scratch

// The scratch window: a 1 kHz sine as 4000 min/max points and a 500-point
// single-value record over 0 ... 5000 µs, grid with 1/2/5 ticks and a
// millivolt Y scale. The records live as long as the window.
class ScratchDisplayWindow
{
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 440;

    ScratchDisplayWindow()
        : oRequest(), oSine(1, QColor(Qt::yellow)), oSlow(2, QColor(Qt::magenta)),
          poScreen(new ScratchScreen(&oRequest))
    {
        oRequest.lAddChannel(&oSine, true, true);
        oRequest.lAddChannel(&oSlow, true, true);
        poScreen->resize(kWidth, kHeight);
        poScreen->show();
        QVX_DisplaySettings oArea;
        oArea.dXMin = 0;
        oArea.dXMax = 5000;
        oArea.dYMin = -4000;
        oArea.dYMax = 4000;
        oArea.lYDiv = 8;
        poScreen->setVisibleArea(oArea);
    }

    static double dSine(double dUs) { return 3000.0 * std::sin(2.0 * M_PI * dUs / 1000.0); }
    static double dSlow(double dUs) { return 1500.0 * std::cos(2.0 * M_PI * dUs / 2500.0); }

    // Builds the two records for the screen's current geometry and paints them.
    void vPaint()
    {
        voData.clear();
        voData.push_back(scratch::oMinMaxRecord(*poScreen, 1, 4000, 4, dSine));
        voData.push_back(scratch::oSingleRecord(*poScreen, 2, 500, dSlow));
        poScreen->setDisplayData(&voData);
    }

    QVX_DataRequestSettings oRequest;
    ScratchChannel oSine;
    ScratchChannel oSlow;
    std::unique_ptr<ScratchScreen> poScreen;
    std::vector<QVX_DisplayData> voData;
};
