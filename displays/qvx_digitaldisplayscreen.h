// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <vector>

#include "qvx_basedisplayscreen.h"

class QAction;
class QVX_DigitalBus;

// Screen of the digital display: one horizontal row per shown line or bus
// in display order, with the time axis below. Lines are drawn as levels
// (a bar where a column changes, a step line over single samples, an
// optional shade under high levels); buses as two rails with crossings at
// value changes and the value as text where it fits. The screen has no Y
// scale. GUI thread only.
class QVX_DigitalDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poRequest is not owned and may be null.
    QVX_DigitalDisplayScreen(QVX_DataRequestSettings* poRequest, QWidget* poParent);

    void completeScaleLists() override {}
    // The requested digital file channels, then the requested buses.
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    // Levels are drawn one way only: the sample draw modes do not apply.
    bool hasSampleDrawModes() override { return false; }
    void setDisplayData(std::vector<QVX_DisplayData>* pvoData) override;
    void renderBackground() override;
    void setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible) override;

    // Text pixel size of a bus row whose high and low level lie lHigh and
    // lLow: half the distance, 20 from a distance of 42 on.
    static int lBusTextSize(int lHigh, int lLow);
    // A bus value text is drawn only when it is at least 6 pixels narrower
    // than its run.
    static bool bBusTextFits(int lTextWidth, int lRunWidth) { return lTextWidth + 5 < lRunWidth; }

    void setDrawHighLevelShade(bool bOn);
    bool bGetDrawHighLevelShade() const { return m_bDrawHighLevelShade; }
    QAction* poGetShadeAction() const { return m_poShadeAction; }
    // Rows first .. last of the display order are shown (all by default,
    // last -1); each gets an equal share of the plot height.
    void setVisibleRows(int lFirst, int lLast);
    // Borders between the shown rows as the channel panel lays its labels
    // out (one fewer than the rows); empty: equal rows. Borders that do not
    // fit the plot or the row count are ignored.
    void setRowBorders(const std::vector<int>& vlBorders);
    // Row borders in pixels (the bottom of each shown row), as laid out.
    const QVector<int>& vlGetSplitLines() const { return m_vlSplitLines; }
    // Every entry of that bus takes the bus's current number format.
    void refreshBusFormat(QVX_DigitalBus* poBus);
    // Index of the entry of a channel id in the shown list, -1 when none.
    int dataIndexOfChannel(int lChId) const;
    // The edge marker a search result puts on a cursor: lEdge 1 rising, 2
    // falling (other values show none). With bShow the cursor is bound to
    // the channel lChId: it is drawn in that channel's row only.
    void setCursorEdgeMarker(DISPLAY_CURSOR eCursor, bool bShow, int lEdge, int lChId);
    // 1 rising, 2 falling, 0 without marker.
    int lGetCursorEdgeMarker(DISPLAY_CURSOR eCursor) const;

protected:
    void drawSignals(QPainter* poPainter, bool bScreenGroup) override;
    double pointValue(int lDataIndex, int lPoint) override;
    bool isOnAxis(const QPoint& oPos, int lAxis) const override;
    void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint()) override;
    void moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel) override;
    // A free cursor's time from its pixel (the rows have no value: y 0),
    // reported to the controller.
    void cursorPixelToValue(DISPLAY_CURSOR eCursor) override;
    void resizeEvent(QResizeEvent* poEvent) override;
    // Free cursors over the plot height; cursors bound to a channel in its
    // row only, with the edge marker and the sample number.
    void drawCursors(QPainter* poPainter) override;
    // A cursor dragged with the mouse (A left, B right) leaves the edge it
    // was placed on: its marker goes.
    void mouseMoveEvent(QMouseEvent* poEvent) override;

    // Frame, vertical grid, time labels and row separators.
    void drawAxes(QPainter* poPainter);
    // Row layout: high and low level y of every shown entry, the point y
    // values from their levels and the split lines.
    void layoutRows();

private:
    void drawColumnLine(QPainter* poPainter, const QVX_DisplayData& o, bool bScr);
    void drawColumnBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr);
    void drawSampleLine(QPainter* poPainter, const QVX_DisplayData& o, bool bScr, const QColor& oColor);
    void drawSampleBus(QPainter* poPainter, const QVX_DisplayData& o, bool bScr);
    void drawBusText(QPainter* poPainter, const QString& sText, int lRunStart, int lRunWidth, int lBaseline);

    bool m_bDrawHighLevelShade = false;
    QAction* m_poShadeAction = nullptr;
    QVector<int> m_vlSplitLines;
    int m_lFirstRow = 0;
    int m_lLastRow = -1;
    std::vector<int> m_vlRowBorders;
    bool m_abEdgeMarker[2] = {false, false};
    int m_alEdgeKind[2] = {0, 0};
    int m_alEdgeChId[2] = {0, 0};
};
