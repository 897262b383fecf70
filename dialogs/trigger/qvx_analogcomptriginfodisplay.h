// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_ANALOGCOMPTRIGINFODISPLAY_H
#define QVX_ANALOGCOMPTRIGINFODISPLAY_H

#include <QPoint>
#include <QString>
#include <vector>

#include "dialogs/trigger/qvx_triggerinfodisplay.h"

// The pictogram of a comparator trigger input: for each trigger mode a stylised
// analog signal, the level lines and the points where the trigger would fire for
// the current levels and pulse width, with the zones in which it is armed,
// measures a pulse or holds a gate open. Range texts along the left edge. GUI
// thread only.
class QVX_AnalogCompTrigInfoDisplay : public QVX_TriggerInfoDisplay
{
    Q_OBJECT

public:
    explicit QVX_AnalogCompTrigInfoDisplay(QWidget *poParent = nullptr,
                                           Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Texts of the top, middle and bottom of the level range from values in mV:
    // " mV" within ±1000 mV, else " V". Shown with the next repaint.
    void vSetRangeTexts(double dMax, double dMin);
    // The same in a unit of the caller's: number, blank, unit.
    void vSetRangeTextsWithUnit(const QString &sUnit, double dMax, double dMin);

protected:
    void resizeEvent(QResizeEvent *poEvent) override;
    void vDrawContent(QPainter *poPainter) override;

    void vDrawPosEdge(QPainter *poPainter) override;
    void vDrawNegEdge(QPainter *poPainter) override;
    void vDrawBothEdges(QPainter *poPainter) override;
    void vDrawHighLevel(QPainter *poPainter) override;
    void vDrawLowLevel(QPainter *poPainter) override;
    void vDrawWinEnter(QPainter *poPainter) override;
    void vDrawWinLeave(QPainter *poPainter) override;
    void vDrawRearmPos(QPainter *poPainter) override;
    void vDrawRearmNeg(QPainter *poPainter) override;
    void vDrawLongPosPulse(QPainter *poPainter) override;
    void vDrawLongNegPulse(QPainter *poPainter) override;
    void vDrawShortPosPulse(QPainter *poPainter) override;
    void vDrawShortNegPulse(QPainter *poPainter) override;
    void vDrawSteepPos(QPainter *poPainter) override;
    void vDrawSteepNeg(QPainter *poPainter) override;
    void vDrawFlatPos(QPainter *poPainter) override;
    void vDrawFlatNeg(QPainter *poPainter) override;
    void vDrawWinInsideLong(QPainter *poPainter) override;
    void vDrawWinOutsideLong(QPainter *poPainter) override;
    void vDrawWinInsideShort(QPainter *poPainter) override;
    void vDrawWinOutsideShort(QPainter *poPainter) override;
    void vDrawSpike(QPainter *poPainter) override;
    void vDrawWinInner(QPainter *poPainter) override;
    void vDrawWinOuter(QPainter *poPainter) override;
    void vDrawPosEdgeHyst(QPainter *poPainter) override;
    void vDrawNegEdgeHyst(QPainter *poPainter) override;
    void vDrawRearmPosHyst(QPainter *poPainter) override;
    void vDrawRearmNegHyst(QPainter *poPainter) override;
    void vDrawHighLevelHyst(QPainter *poPainter) override;
    void vDrawLowLevelHyst(QPainter *poPainter) override;

    QString sUpperText;
    QString sLowerText;
    QString sMiddleText;

private:
    using PointList = std::vector<QPoint>;
    // L, T, R, B, W, H, cx, cy of the drawing area and the pixel values Y0, Y1, P.
    struct Geometry;
    Geometry oGetGeometry() const;

    // Routines shared by the mode pairs; bPositive picks the variant.
    void vDrawEdge(QPainter *poPainter, bool bRising, bool bBoth);
    void vDrawWindow(QPainter *poPainter, bool bEntering);
    void vDrawRearm(QPainter *poPainter, bool bPositive);
    void vDrawPulseLength(QPainter *poPainter, bool bPositive, bool bLonger);
    void vDrawWindowPulse(QPainter *poPainter, bool bInside, bool bLonger);
    void vDrawSlope(QPainter *poPainter, bool bPositive, bool bSteep);
    void vDrawGate(QPainter *poPainter, bool bInner);
    void vDrawHysteresis(QPainter *poPainter, unsigned dwMode);
    void vDrawRearmHysteresis(QPainter *poPainter, bool bPositive);

    // Signals, one point per pixel column of the drawing area.
    PointList oEdgeSignal(bool bRising) const;
    PointList oSineSignal(bool bPositive) const;
    PointList oBurstSignal(int lAmplitude, int lCarrierDivisor) const;
    PointList oChirpSignal(bool bPositive) const;

    void vDrawSignal(QPainter *poPainter, const PointList &oSignal) const;
    void vDrawMark(QPainter *poPainter, const QPoint &oPoint, const QString &sText, int lTextDx,
                   int lTextDy) const;
    void vDrawLevelLines(QPainter *poPainter, bool bTwoLevels) const;
    // The marks of the re-arm pictograms: "Trig" and "Armed" at their
    // points, the two level lines, and the zone from each arming to its
    // trigger.
    void vDrawRearmMarks(QPainter *poPainter, const PointList &oTriggers, const PointList &oArmed,
                         bool bPositive) const;
    void vDrawLevelLabels(QPainter *poPainter, bool bTwoLevels) const;
    void vDrawRedVLine(QPainter *poPainter, int x) const;
    // Fills the rectangle from (x0, y0) to (x1, y1), both inclusive, without outline.
    static void vFillZone(QPainter *poPainter, int x0, int y0, int x1, int y1, const QColor &oColor,
                          Qt::BrushStyle eStyle);
};

#endif
