// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <vector>

#include "displays/screen/qvx_basedisplayscreen.h"

class QAction;
class QMenu;
class QVX_DigitalBus;
class QVX_Settings;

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

    void ensureDefaultUnitScaling() override {}
    // The requested digital file channels, then the requested buses.
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    // Levels are drawn one way only: the sample draw modes do not apply.
    bool hasSampleDrawModes() override { return false; }
    void setDisplayData(std::vector<QVX_DisplayData>* pvoData) override;
    void renderBackground() override;
    void setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible) override;
    // Both cursors after a view change: a free cursor keeps its time, a
    // locked one is looked up in its channel again; each is reported.
    void updateCursorPositions() override;
    // Places a cursor at a time (µs): a locked cursor snaps onto its
    // channel's nearest point; the result is reported.
    void setCursorValueX(DISPLAY_CURSOR eCursor, double dX) override;
    void setCursorToValue(DISPLAY_CURSOR eCursor, double dX) { setCursorValueX(eCursor, dX); }
    // The rows have no value: only the time counts.
    void setCursorValue(DISPLAY_CURSOR eCursor, double dX, double) override { setCursorValueX(eCursor, dX); }
    // The report picture, lWidth × lHeight; dwFlags bits: 0x01 comments,
    // 0x02 cursors, 0x04 cursor table, 0x08 grid, 0x10 channel-name column,
    // 0x20 black on white. The widget's own state is left unchanged.
    QPixmap renderOutput(int lWidth, int lHeight, uint dwFlags) override;
    QPixmap renderToPixmap(int lWidth, int lHeight, uint dwFlags) { return renderOutput(lWidth, lHeight, dwFlags); }
    // The application settings decide when only the window arrangement
    // menu is offered; not owned, may be null.
    void vSetSettings(QVX_Settings* poSettings) { m_poSettings = poSettings; }
    QMenu* poGetReducedMenu() const { return m_poReducedMenu; }
    // True while the reduced menu is the one a right click opens: a FIFO
    // run without online data leaves nothing on this screen to set up.
    bool bReducedMenuActive() const;
    // The cursor's state as last reported: locked to a bus, its value text.
    bool bGetCursorOnBus(DISPLAY_CURSOR eCursor) const { return m_abCursorBus[eCursor & 1]; }
    QString sGetCursorBusText(DISPLAY_CURSOR eCursor) const { return m_asCursorBusText[eCursor & 1]; }
    // The lines of the report's cursor table, as renderOutput draws them.
    QStringList lsCursorTable() const;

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
    void setSplitLines(const std::vector<int>& vlBorders);
    // Row borders in pixels (the bottom of each shown row), as laid out.
    const QVector<int>& vlGetSplitLines() const { return m_vlSplitLines; }
    // Every entry of that bus takes the bus's current number format.
    void refreshBusFormat(QVX_DigitalBus* poBus);
    // The entries shown (the controller's current copy); null before data.
    const std::vector<QVX_DisplayData>* pvoGetShownData() const { return m_pvoData; }
    // Index of the entry of a channel id in the shown list, -1 when none.
    int dataIndexOfChannel(int lChId) const;
    // The edge marker a search result puts on a cursor: lEdge 1 rising, 2
    // falling (other values show none). With bShow the cursor is bound to
    // the channel lChId: it is drawn in that channel's row only.
    void setCursorEdgeMarker(DISPLAY_CURSOR eCursor, bool bShow, int lEdge, int lChId);
    // 1 rising, 2 falling, 0 without marker.
    int lGetCursorEdgeMarker(DISPLAY_CURSOR eCursor) const;

Q_SIGNALS:
    // A cursor's time (µs), its sample number (-1 for a free cursor), its
    // level (true high; null when it has none: free, on a bus or on a
    // changing column), whether it sits on a bus and the bus value text.
    void sigSetCursor(DISPLAY_CURSOR eCursor, double dTimeUs, qint64 llSampleNr, bool* pbHigh, bool bBus,
                      const QString& sBusText);

public:
    using QVX_BaseDisplayScreen::sigSetCursor;

public Q_SLOTS:
    // Locked, the cursor takes the sample at its time (not the middle of
    // the column the time falls in).
    void slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor) override;
    void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor) override;

protected:
    // Nearest point of the locked channel (the earlier on a tie); takes its
    // level or, on a bus, its value text.
    void snapCursorToChannel(DISPLAY_CURSOR eCursor) override;
    void showContextMenu(const QPoint& oGlobalPos) override;
    void scaleToScreen(int lWidth, int lHeight) override;
    void slCtxMenuSetupDisplayColors() override;
    void drawSegmentBorders(QPainter* poPainter) override;
    void drawZoomBookmarks(QPainter* poPainter) override;
    void mousePressEvent(QMouseEvent* poEvent) override;
    void drawChannelData(QPainter* poPainter, bool bScreenGroup) override;
    double getPointValue(int lDataIndex, int lPoint) override;
    bool isOnAxis(const QPoint& oPos, int lAxis) const override;
    void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint()) override;
    void moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel) override;
    // A free cursor's time from its pixel (the rows have no value: y 0),
    // reported to the controller.
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;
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
    // Sends the digital cursor report for the cursor's current state.
    void reportCursor(DISPLAY_CURSOR eCursor);
    // The locked cursor takes point j of its entry: time, level or bus
    // text, sample position; a coupled B follows.
    void takePoint(DISPLAY_CURSOR eCursor, uint32_t j);
    // A column holds several samples: a locked cursor given a time takes
    // the sample nearest to it (its own time, its column's level) instead of
    // the column's middle. False, changing nothing, where the cursor's entry
    // draws single samples or its line's timing is not known.
    bool bTakeSampleAt(DISPLAY_CURSOR eCursor, double dX);
    // The line whose samples a drawn line or bus is timed by (a bus: its
    // first line); null when the request holds none.
    QVX_FileDIChannel* poTimingLine(int lChId) const;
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
    bool m_abCursorBus[2] = {false, false};
    QString m_asCursorBusText[2];
    // The level last reported per cursor (the report carries a pointer).
    bool m_abCursorHigh[2] = {false, false};
    QVX_Settings* m_poSettings = nullptr;
    QMenu* m_poReducedMenu = nullptr;
    // Bottom of the lowest row as laid out (the report picture scales the
    // rows from it).
    int m_lRowsBottom = 0;
};
