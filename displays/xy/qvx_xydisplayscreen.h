// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>
#include <memory>

#include "displays/screen/qvx_basedisplayscreen.h"

class ChannelUnitScaling;

// Screen of the X-Y display: the curves of the Y channels over the X
// channel in a square plot centred in the plot region (one X unit as long
// as one Y unit of the visible area), its grid, the X axis in volts (or the
// X channel's unit), the Y scales in the Y channels' units, crosshair
// cursors and the vertical zero line. The thread's points carry grid
// coordinates 0 ... scale on both axes. GUI thread only.
class QVX_XYDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poRequest is not owned and may be null.
    QVX_XYDisplayScreen(int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest, QWidget* poParent);
    ~QVX_XYDisplayScreen() override;

    // The square from the widget size: W = width - plot left, H = height -
    // axis font - 12, side min(W, H), centred in W x H.
    void updateSquareGeometry();
    int lGetSquareSize() const { return m_lSquareSize; }
    int lGetSquareLeft() const { return m_lSquareLeft; }
    int lGetSquareRight() const { return m_lSquareRight; }
    int lGetSquareTop() const { return m_lSquareTop; }
    int lGetSquareBottom() const { return m_lSquareBottom; }
    uint32_t dwGetScale() const { return m_dwScale; }
    // Other channels dimmed while one is selected (the setup record's switch).
    bool bGetDimBackgroundChannels() const { return m_bDimBackgroundChannels; }
    void vSetDimBackgroundChannels(bool bOn) { m_bDimBackgroundChannels = bOn; }
    // The data sets being drawn; null before the first data.
    const std::vector<QVX_DisplayData>* pvoGetShownData() const { return m_pvoData; }
    // Unit scalings of the Y channels, one per distinct custom unit.
    const QVector<ChannelUnitScaling*>& vpoGetYScalings() const { return m_vpoYScalings; }
    // Grid coordinates of the current area to a pixel of the square.
    QPoint valueToPixel(double dX, double dY) const override;
    int valueToPixelX(double dX) const override;

    void ensureDefaultUnitScaling() override;
    // The Y channels: every requested analog channel after the first.
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    bool hasSampleDrawModes() override { return true; }
    // As the framework; the "More zoom functions" submenu goes when none
    // of its entries is left (an X-Y plot has no zoom).
    void setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible) override;
    void setCursorValue(DISPLAY_CURSOR eCursor, double dX, double dY) override;
    QPixmap renderOutput(int lWidth, int lHeight, uint dwFlags) override;
    void scaleToScreen(int lWidth, int lHeight) override;
    // Indexes of the X tick labels drawXAxisLabels draws, at the axis font:
    // the middle one, then every s-th outward, s the smallest step that
    // leaves 15 pixels between two texts; none left of the widget.
    QVector<int> vlDrawnXLabels() const;

public Q_SLOTS:
    void slSetScale(uint32_t dwScale) { m_dwScale = dwScale; }

protected Q_SLOTS:
    // The colour dialog with the rows an X-Y plot uses (no trigger line, no
    // timestamps); "apply to all" is announced before the palette applies.
    void slCtxMenuSetupDisplayColors() override;

protected:
    void resizeEvent(QResizeEvent* poEvent) override;
    void setupScales() override;
    void drawGridAndTicks(QPainter* poPainter) override;
    void drawZeroLine(QPainter* poPainter) override;
    void drawCursors(QPainter* poPainter) override;
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;
    void drawXAxisLabels(QPainter* poPainter) override;
    // Display comments only (the figure has no time axis for channel
    // comments), placed over the whole plot region as they are stored.
    void drawComments(QPainter* poPainter, bool bScreenGroup) override;
    // A locked cursor goes to the point of its curve nearest to it on
    // screen, in both directions: a figure has no x order to snap along.
    void snapCursorToChannel(DISPLAY_CURSOR eCursor) override;
    // Finishes a comment-arrow drag, a cursor drag or a pending context
    // menu; the figure has no zoom rectangles, axis dialogs or channel
    // comment drags.
    void mouseReleaseEvent(QMouseEvent* poEvent) override;
    // A figure's segments run every way across the square: all segments
    // inside the plot go to the painter in one call, the rest are cut at
    // the plot's top and bottom as everywhere else.
    void drawSampleLines(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup, bool bMarkers) override;

private:
    void vSquareFor(int lWidth, int lHeight);
    QVX_UnitValue oXTickLabel(double dVolts, int lPrecision) const;
    // The value pair of a pixel of the square (X volts, Y millivolts).
    QPointF oSquareValue(int lColumn, int lRow) const;

    int m_lSquareSize = 0;
    int m_lSquareLeft = 0;
    int m_lSquareRight = 0;
    int m_lSquareTop = 0;
    int m_lSquareBottom = 0;
    uint32_t m_dwScale;
    // Stands for the absence of a custom X unit: volts, no conversion.
    std::unique_ptr<ChannelUnitScaling> m_poDefaultScaling;
};
