// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "displays/qvx_displaysettings.h"

class QVX_DataRequestSettings;
class QVX_DisplayData;

// The plot of a preview strip: the channels' overview curves drawn once into
// a cached picture, and over it the marker of the source display's visible
// area (two brackets), the right-button selection, the trigger line and the
// cursors. The marker is moved by dragging its middle, resized by dragging
// an edge, or replaced by a range selected with the right button; the
// results go out as signals, the screen never changes the source itself.
// GUI thread only.
class QVX_PreviewDisplayScreen : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_PreviewDisplayScreen(QWidget* poParent = nullptr);

    void setMarkerShown(bool bShown);
    // Edges in pixels; each is clamped to 0 … widget width, the marker's
    // width is right − left of the values given.
    void setMarkerRange(int lLeft, int lRight);
    // Points scaled to the widget (not owned; kept until clearData or the
    // next setData) and the trigger x in pixels.
    void setData(const std::vector<QVX_DisplayData>* poData, int lTriggerX);
    void clearData();
    void renderPixmap();

    void setRequest(QVX_DataRequestSettings* poRequest) { m_poRequest = poRequest; }
    void setPreviewArea(const QVX_DisplaySettings& roArea) { m_oArea = roArea; }
    void setVisibleArea(const QVX_DisplaySettings* poArea) { m_poVisibleArea = poArea; }
    void setCursorMode(bool bOn) { m_bCursorMode = bOn; }
    // Cursor 0 (A) or 1 (B); other ids are ignored.
    void setCursorColor(int lCursor, const QColor& roColor);
    void setCursorX(int lCursor, int32_t lX);
    void setBackgroundColor(const QColor& roColor);
    void setTrigLineColor(const QColor& roColor) { m_oTrigLineColor = roColor; }
    void setTrigLineVisible(bool bVisible) { m_bTrigLineVisible = bVisible; }

    bool bIsMarkerShown() const { return m_bMarkerShown; }
    bool bIsDataShown() const { return m_bDataShown; }
    bool bIsSelectionShown() const { return m_bSelectionShown; }
    QRect oGetMarker() const { return m_oMarker; }
    int lGetMarkerWidth() const { return m_lMarkerWidth; }
    int lGetTriggerX() const { return m_lTriggerX; }
    bool bIsTriggerKnown() const { return m_bTriggerKnown; }
    const QPixmap& roGetPixmap() const { return m_oPixmap; }
    QColor oGetBackgroundColor() const { return m_oBackground; }

Q_SIGNALS:
    void sigScreenResized(int lHeight, int lWidth);
    void sigSetDisplaySettings(QVX_DisplaySettings oDisplaySettings);
    void sigMovePreviewArea(double dMinX, double dMaxX);

protected:
    void mousePressEvent(QMouseEvent* poEvent) override;
    void mouseReleaseEvent(QMouseEvent* poEvent) override;
    void mouseMoveEvent(QMouseEvent* poEvent) override;
    void wheelEvent(QWheelEvent* poEvent) override;
    void keyPressEvent(QKeyEvent* poEvent) override;
    void paintEvent(QPaintEvent* poEvent) override;
    void resizeEvent(QResizeEvent* poEvent) override;

private:
    void drawMarker(QPainter& roPainter, const QRect& roMarker, const QColor& roColor) const;
    QColor oBracketColor(int lEdge, const QColor& roNormal) const;
    double dStep() const;
    // Area of a move (bMoveForm) or edge report; false when the marker
    // stands where it stood at the press.
    bool bReportedRange(bool bMoveForm, double& rdMin, double& rdMax) const;

    QPixmap m_oPixmap;
    int m_lMarkerWidth = 199;
    int m_lGrabLeft = 0;
    int m_lGrabRight = 0;
    int m_lTriggerX = 0;
    bool m_bMarkerShown = false;
    bool m_bDataShown = false;
    bool m_bOverLeft = false;
    bool m_bOverRight = false;
    bool m_bOverInside = false;
    bool m_bDragLeft = false;
    bool m_bDragRight = false;
    bool m_bDragMove = false;
    bool m_bButtonDown = false;
    bool m_bSelecting = false;
    bool m_bSelectionShown = false;
    bool m_bCancelled = false;
    bool m_bTriggerKnown = false;
    bool m_bTrigLineVisible = true;
    QRect m_oMarker;
    QRect m_oMarkerAtPress;
    QRect m_oSelection;
    QColor m_oBackground = Qt::black;
    QColor m_oTrigLineColor = Qt::red;
    QVX_DataRequestSettings* m_poRequest = nullptr;
    QVX_DisplaySettings m_oArea;
    const QVX_DisplaySettings* m_poVisibleArea = nullptr;
    const std::vector<QVX_DisplayData>* m_poData = nullptr;
    bool m_bCursorMode = false;
    QColor m_aoCursorColor[2];
    int32_t m_alCursorX[2] = {0, 0};
};
