// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TTLTRIGINFODISPLAY_H
#define QVX_TTLTRIGINFODISPLAY_H

#include "dialogs/trigger/qvx_triggerinfodisplay.h"

// The pictogram of a logic (TTL) trigger input: an idealised two-level signal with
// the moment the trigger engine starts ("Start") and the trigger events. Only the
// edge, level and pulse-length modes have a picture; the others show the grid.
// GUI thread only.
class QVX_TTLTrigInfoDisplay : public QVX_TriggerInfoDisplay
{
    Q_OBJECT

public:
    explicit QVX_TTLTrigInfoDisplay(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

protected:
    void resizeEvent(QResizeEvent *poEvent) override;

    void vDrawPosEdge(QPainter *poPainter) override;
    void vDrawNegEdge(QPainter *poPainter) override;
    void vDrawBothEdges(QPainter *poPainter) override;
    void vDrawHighLevel(QPainter *poPainter) override;
    void vDrawLowLevel(QPainter *poPainter) override;
    void vDrawLongPosPulse(QPainter *poPainter) override;
    void vDrawLongNegPulse(QPainter *poPainter) override;
    void vDrawShortPosPulse(QPainter *poPainter) override;
    void vDrawShortNegPulse(QPainter *poPainter) override;

    // a is a sixth of the area's width, h10 a tenth of its height; x positions built
    // from a count from the widget's left edge.
    void vDrawPulseTrain(QPainter *poPainter, int a, int h10);
    void vDrawLongPulse(QPainter *poPainter, int a, int h10);
    void vDrawPosPulse(QPainter *poPainter, int x, int a, int h10);
    void vDrawNegPulse(QPainter *poPainter, int x, int a, int h10);
    void vDrawStartMark(QPainter *poPainter, int x);
    // Half the base width (and the height) of an edge arrow for an area lHeight high.
    static int lArrowSize(int lHeight);

private:
    void vDrawTriggerEvent(QPainter *poPainter, int x, int h10);
    // Filled arrow at x pointing up (an edge to high) or down; the apex may lie
    // between pixels.
    void vDrawArrow(QPainter *poPainter, double x, bool bUp, int h10);
    void vDrawPulseLength(QPainter *poPainter, bool bPositive, bool bLonger);
    void vDrawPolyline(QPainter *poPainter, std::initializer_list<QPoint> oPoints);
};

#endif
