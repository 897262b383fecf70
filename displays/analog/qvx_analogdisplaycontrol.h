// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/control/qvx_basedisplaycontrol.h"

class QVX_AnalogDisplayScreen;
class QVX_AnalogDisplayThread;

// The controller of the analog display: offers the step draw modes and the
// trigger position interpolation, announces every scrolled area, and hands
// its visible x range and cursor positions to the calculation data.
// GUI thread only.
class QVX_AnalogDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // The screen and thread are the frame's (not owned); the controller is
    // a Qt child of poParent.
    QVX_AnalogDisplayControl(int lDisplayId, int lRefHeight, int lRefWidth, QVX_Settings* poSettings,
                             QVX_DataRequestSettings* poRequest, QVX_CalculationData* poCalcData,
                             QVX_AnalogDisplayScreen* poScreen, QVX_AnalogDisplayThread* poThread,
                             QObject* poParent);
    ~QVX_AnalogDisplayControl() override;

    void areaChanged() override;
    // The base's scaling is this display's.
    bool bScalesPointsOnThread() const override { return true; }

protected Q_SLOTS:
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr) override;
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                     QPointF* poCurA_custom, QString rsTimeUnit) override;
};
