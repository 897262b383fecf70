// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QVector>

#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/spread/qvx_spreadchannelscale.h"

class QMenu;
class QVX_Action;
class QVX_DevAIChannel;
class QVX_Settings;
class QVX_SpreadChannelScaleTable;
class QVX_SpreadDisplayChannels;

// Screen of the spread display: every shown channel in a horizontal band
// of its own, the band's place coming from the band panel through the
// channel-scale table. Per band it draws a dotted zero line (which the
// mouse can drag), the channel's trigger levels and the cursors' lines and
// values; a marker frames the band of the last free cursor. There is no Y
// scale, no common zero line and no Y-axis click. GUI thread only.
class QVX_SpreadDisplayScreen : public QVX_BaseDisplayScreen
{
    Q_OBJECT

public:
    // poScales and poBands are the frame's (not owned, either may be
    // null); the frame passes 2000 × 4000.
    QVX_SpreadDisplayScreen(QVX_SpreadChannelScaleTable* poScales, QVX_SpreadDisplayChannels* poBands,
                            int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest,
                            QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_SpreadDisplayScreen() override;

    // The application settings (FIFO flag, the cards' trigger settings);
    // not owned, may be null.
    void vSetSettings(QVX_Settings* poSettings) { m_poSettings = poSettings; }
    void vSetBands(QVX_SpreadDisplayChannels* poBands) { m_poBands = poBands; }

    // The bands drawn: display order positions lFirst up to (not including)
    // lEnd.
    void setVisibleBandRange(int lFirst, int lEnd)
    {
        m_lFirstBand = lFirst;
        m_lEndBand = lEnd;
    }
    int lGetFirstBand() const { return m_lFirstBand; }
    int lGetEndBand() const { return m_lEndBand; }

    QPixmap renderOutput(int lWidth, int lHeight, uint dwFlags) override;
    void moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel) override;
    void setAxisFontSize(int lPoints) override;
    bool isOnAxis(const QPoint& oPos, int lAxis) const override;
    void moveTrigLevel(QPoint oPoint, int lLevel, QVX_Channel* poChannel) override;

    // Pixels of one division: (plot height + 1) / Y divisions, 0 without
    // divisions.
    int lDivisionPixels() const;
    // Band centre and zero-line row of a scale (the output band while an
    // output picture is rendered).
    int lBandCentre(const QVX_SpreadChannelScale& s) const;
    int lZeroLineRow(const QVX_SpreadChannelScale& s) const;

    // Read access for the frame and tests.
    QVX_Channel* poGetHoveredChannel() const { return m_poHoveredChannel; }
    bool bIsZeroLineDrag() const { return m_bExtraOverlay; }
    int lGetAreaMarkerTop() const { return m_lMarkerTop; }
    int lGetAreaMarkerBottom() const { return m_lMarkerBottom; }
    int lGetMarkedCursor() const { return m_lMarkedCursor; }
    bool bIsAreaMarkerShown() const { return m_bShowAreaMarker; }
    QMenu* poGetFifoMenu() const { return m_poFifoMenu; }
    QAction* poGetAlignAction() const;
    // The channel ids in the order drawChannelData paints them.
    QVector<int> vlLastDrawOrder() const { return m_vlDrawOrder; }
    // Trigger levels of the last paint that sat outside the plot: the
    // channel's level k was clamped to the top (+1) or bottom (-1).
    int lTrigLevelClamp(QVX_Channel* poChannel, int lLevel) const;
    uint32_t dwGetStreamSpan() const { return m_dwStreamSpan; }
    uint32_t dwGetStreamUpdateInterval() const { return m_dwStreamUpdateInterval; }
    void vSetStreamSpan(uint32_t dwSpan) { m_dwStreamSpan = dwSpan; }

Q_SIGNALS:
    // A cursor moved: poCurA holds its time and its value in the unit of
    // its band, sUnit that unit.
    void sigSetSpreadCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, const QString& sUnit);
    // A channel scale changed; the argument is the update delay in ms.
    void sigSpreadChSettingsChanged(int lUpdateDelay_ms);

public Q_SLOTS:
    void slUpdateCursorAreaMarker();
    // Every band's zero line to the vertical centre of the display.
    void slCtxMenuEqualizeZeroLines();

protected Q_SLOTS:
    void slCtxMenuSetupDisplayColors() override;
    void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint()) override;

protected:
    void mousePressEvent(QMouseEvent* poEvent) override;
    void mouseReleaseEvent(QMouseEvent* poEvent) override;
    void keyPressEvent(QKeyEvent* poEvent) override;
    void paintEvent(QPaintEvent* poEvent) override;
    void setupScales() override {}
    void renderData() override;
    void drawYScaleTexts(QPainter*) override {}
    void drawChannelData(QPainter* poPainter, bool bScreenGroup) override;
    void drawZeroLine(QPainter* poPainter) override;
    void drawCursors(QPainter* poPainter) override;
    void drawTrigLevels(QPainter* poPainter) override;
    void drawTrigLevelHandle(QPainter* poPainter) override;
    void drawExtraOverlay(QPainter* poPainter) override;
    void ensureDefaultUnitScaling() override {}
    void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) override;
    bool hasSampleDrawModes() override { return true; }
    void showContextMenu(const QPoint& oGlobalPos) override;
    void scaleToScreen(int lWidth, int lHeight) override;
    bool handleHover(const QPoint& oPos) override;
    void updateCursorValues(DISPLAY_CURSOR eCursor) override;
    virtual void drawZeroLines(QPainter* poPainter);

private:
    QVX_SpreadChannelScale oScaleOf(int lChId) const;
    int drawTrigLevelAt(int lLevel, int lChId, QPainter* poPainter, double dValue, int& rlClamp);
    void vEndZeroLineDrag(bool bApply, int lRow);

    QVX_SpreadChannelScaleTable* m_poScales;
    QVX_SpreadDisplayChannels* m_poBands;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Action* m_poActAlign = nullptr;
    QMenu* m_poFifoMenu = nullptr;
    int m_lMarkerTop = 0;
    int m_lMarkerBottom = 0;
    int m_lMarkedCursor = -1;
    bool m_bShowAreaMarker = true;
    // The band layers use the output bands while an output picture is drawn.
    bool m_bRenderingOutput = false;
    int m_lFirstBand = 0;
    int m_lEndBand = 0;
    QVX_Channel* m_poHoveredChannel = nullptr;
    bool m_bHoverCursorSaved = false;
    QCursor m_oSavedCursor;
    QVector<int> m_vlDrawOrder;
    QMap<QVX_Channel*, int> m_amoTrigClamp[2];
};
