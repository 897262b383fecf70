// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>

#include "displays/control/qvx_basedisplaycontrol.h"

class QVX_HistogramDisplayScreen;
class QVX_HistogramDisplayThread;

// Controller of the histogram display: the framework's zoom history and
// update requests, the tab mode (bars), Y zooming that never goes below a
// quantity of 0, and the cursor and view reports to the calculation data.
// A new display asks for a best-fit area first. GUI thread only.
class QVX_HistogramDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // Screen and thread are the frame's (not owned, may be null in tests);
    // the controller is a Qt child of poParent.
    QVX_HistogramDisplayControl(int lDisplayId, int lGridHeight, int lGridWidth, QVX_Settings* poSettings,
                                QVX_DataRequestSettings* poDataRequest, QVX_CalculationData* poCalcData,
                                QVX_HistogramDisplayScreen* poScreen, QVX_HistogramDisplayThread* poThread,
                                QObject* poParent);
    ~QVX_HistogramDisplayControl() override;

    // Passes a new state to the screen and announces it with
    // sigUpdateToolBar; the current state again does nothing.
    void setTabMode(bool bOn);

    void areaChanged() override;

    // The zoom of slZoomInY / slZoomOutY on an area: the Y range halved or
    // doubled about its centre, a negative minimum moved to 0, then rounded
    // to a 1/2/5 step. False (area unchanged) when nothing valid is left.
    static bool bZoomY(QVX_DisplaySettings& oArea, bool bIn);

    // The tab-mode menu entry is offered; the main window reads both.
    bool bAvailTabMode = true;
    // Read-only outside: setTabMode changes it.
    bool bTabMode = false;

public Q_SLOTS:
    void slZoomInY() override;
    void slZoomOutY() override;
    void slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue) override;

protected Q_SLOTS:
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr) override;
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                     QPointF* poCurA_custom, QString rsTimeUnit) override;

private:
    void vZoomY(bool bIn);
};
