// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TRIGGERINFODISPLAY_H
#define QVX_TRIGGERINFODISPLAY_H

#include "dialogs/trigger/qvx_infodisplay.h"

// A trigger pictogram: holds the trigger mode, two levels and the pulse width its
// owner pushes in, turns them into pixel positions of the drawing area and draws
// the routine of the current mode (all empty here; the comparator and TTL
// pictograms fill them). The owner writes the four range members before it calls
// the slots: the conversions use the range and the drawing area of the moment.
// GUI thread only.
class QVX_TriggerInfoDisplay : public QVX_InfoDisplay
{
    Q_OBJECT

public:
    explicit QVX_TriggerInfoDisplay(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Level drawn at the bottom and at the top of the drawing area, in the owner's
    // level units (slider steps or mV).
    double dTrigLvlMin;
    double dTrigLvlMax;
    // Pulse-width range in samples; the whole span maps onto half the area's width.
    double dPulsewidthMin;
    double dPulsewidthMax;

public Q_SLOTS:
    // A trigger-mode code; a value without a drawing shows the grid only.
    void slSetTriggerMode(int lTriggerMode);
    // Samples.
    void slSetPulsewidth(int lPulsewidth);
    void slSetTrigLvl0(double dTrigLvl0);
    void slSetTrigLvl1(double dTrigLvl1);

protected:
    void vDrawContent(QPainter *poPainter) override;

    virtual void vDrawPosEdge(QPainter *poPainter);
    virtual void vDrawNegEdge(QPainter *poPainter);
    virtual void vDrawBothEdges(QPainter *poPainter);
    virtual void vDrawHighLevel(QPainter *poPainter);
    virtual void vDrawLowLevel(QPainter *poPainter);
    virtual void vDrawWinEnter(QPainter *poPainter);
    virtual void vDrawWinLeave(QPainter *poPainter);
    virtual void vDrawRearmPos(QPainter *poPainter);
    virtual void vDrawRearmNeg(QPainter *poPainter);
    virtual void vDrawLongPosPulse(QPainter *poPainter);
    virtual void vDrawLongNegPulse(QPainter *poPainter);
    virtual void vDrawShortPosPulse(QPainter *poPainter);
    virtual void vDrawShortNegPulse(QPainter *poPainter);
    virtual void vDrawSteepPos(QPainter *poPainter);
    virtual void vDrawSteepNeg(QPainter *poPainter);
    virtual void vDrawFlatPos(QPainter *poPainter);
    virtual void vDrawFlatNeg(QPainter *poPainter);
    virtual void vDrawWinInsideLong(QPainter *poPainter);
    virtual void vDrawWinOutsideLong(QPainter *poPainter);
    virtual void vDrawWinInsideShort(QPainter *poPainter);
    virtual void vDrawWinOutsideShort(QPainter *poPainter);
    virtual void vDrawSpike(QPainter *poPainter);
    virtual void vDrawWinInner(QPainter *poPainter);
    virtual void vDrawWinOuter(QPainter *poPainter);
    virtual void vDrawPosEdgeHyst(QPainter *poPainter);
    virtual void vDrawNegEdgeHyst(QPainter *poPainter);
    virtual void vDrawRearmPosHyst(QPainter *poPainter);
    virtual void vDrawRearmNegHyst(QPainter *poPainter);
    virtual void vDrawHighLevelHyst(QPainter *poPainter);
    virtual void vDrawLowLevelHyst(QPainter *poPainter);

    // A double pixel coordinate truncated toward zero and kept within a range the
    // painter and the routines' offsets handle without overflow; NaN gives 0.
    static int lToPixel(double dValue);
    // Pixel row of a level with the current range and area; a range of zero span
    // gives the centre row.
    int lLevelToY(double dLevel) const;

    int lTriggerMode;
    int lPulsewidthPx;
    double dTrigLvl0;
    double dTrigLvl1;
    double dPulsewidth;
    int lTrigLvl0Y;
    int lTrigLvl1Y;
};

#endif
