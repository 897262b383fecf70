// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

#include "displays/control/qvx_basedisplaycontrol.h"

class ChannelUnitScaling;
class QVX_FFTDisplayScreen;
class QVX_FFTDisplayThread;

// Controller of the FFT display: the framework's zoom history and update
// requests, plus a logarithmic x axis for zooming, centring and the x
// scroll bar, and the cursor, harmonic and view reports to the calculation
// data. GUI thread only.
class QVX_FFTDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // Screen and thread are the frame's (not owned, may be null in tests);
    // the controller is a Qt child of poParent.
    QVX_FFTDisplayControl(int lDisplayId, int lGridHeight, int lGridWidth, QVX_Settings* poSettings,
                          QVX_DataRequestSettings* poDataRequest, QVX_CalculationData* poCalcData,
                          QVX_FFTDisplayScreen* poScreen, QVX_FFTDisplayThread* poThread, QObject* poParent);
    ~QVX_FFTDisplayControl() override;

    // Switches the logarithmic x axis of the controller, screen and thread
    // together; drops every cached point set, moves a negative x minimum to
    // the custom value 1 and starts a pass. The same value again does nothing.
    void setLogXAxis(bool bOn);
    bool bGetLogXAxis() const { return m_bLogXAxis; }

    void applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate) override;
    void setScrollPosX(int lValue, int lPageStep) override;
    void centreViewAtX(double dX) override;
    void updateScrollBars() override;
    void areaChanged() override;
    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels) override;
    // The framework's tools by program state, less those a spectrum has
    // not (a run's end must not bring them back).
    void updateToolAvailability() override;

public Q_SLOTS:
    void slZoomInX() override;
    void slZoomOutX() override;
    void slSetHarmCursor(DISPLAY_CURSOR eCursor, QString rsUnit, QVector<QPointF>* pvoHarmCurA_custom,
                         QString rsTimeUnit);
    void slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue) override;

protected Q_SLOTS:
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr) override;
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                     QPointF* poCurA_custom, QString rsTimeUnit) override;

private:
    void vClearMissingTools();

    ChannelUnitScaling* poScaling() const;
    // The log of a value in the custom x unit; an x minimum of 0 or below
    // counts as the custom value 1, so no log is ever taken of 0.
    double dLogCustom(const ChannelUnitScaling* po, double dX) const;
    void vApplyLogRange(double dLogMin, double dLogMax);

    bool m_bLogXAxis = false;
};
