// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/control/qvx_basedisplaycontrol.h"

class QTimer;
class QVX_SpreadChannelScaleTable;
class QVX_SpreadDisplayScreen;
class QVX_SpreadDisplayThread;

// Controller of the spread display: the base's zoom history and data flow,
// with kept points placed in their channel's band, a zoom that never
// changes the Y division count, an X scroll bar only (the band panel
// scrolls the bands), a debounced update after scale changes and the
// visible x range and cursors handed to the calculation data. GUI thread
// only.
class QVX_SpreadDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // poScales, poSettings, poDataRequest, poCalcData, poScreen and
    // poThread are the frame's (not owned); each may be null. The frame
    // passes a grid of 2000 × 4000.
    QVX_SpreadDisplayControl(QVX_SpreadChannelScaleTable* poScales, int lDisplayId, int lGridHeight,
                             int lGridWidth, QVX_Settings* poSettings, QVX_DataRequestSettings* poDataRequest,
                             QVX_CalculationData* poCalcData, QVX_SpreadDisplayScreen* poScreen,
                             QVX_SpreadDisplayThread* poThread, QObject* poParent);
    ~QVX_SpreadDisplayControl() override;

    void applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate) override;
    void scrollUp() override;
    void scrollDown() override;
    void updateScrollBars() override;
    void areaChanged() override;

    int lGetFirstShownBand() const { return m_lFirstShownBand; }
    int lGetShownBands() const { return m_lShownBands; }

Q_SIGNALS:
    void sigUpdateSplitterPos(bool bUpdateSpreadData);
    void sigScrollUp();
    void sigScrollDown();

public Q_SLOTS:
    // A scale changed: a positive delay waits for the burst to end (the
    // screen is cleared meanwhile), 0 reads at once.
    void slUpdateSpreadData(int lUpdateTimer_ms);
    void slScrollBarYChanged(int lStartIdx);
    void slSetNrOfShownChannels(int lNrOfShownChannels);
    void slClearScreen();
    // Places the kept points of the shown bands on the screen from their
    // grid positions and band centres; reads no samples.
    void slScaleData() override;
    // A cursor of the screen moved: its value in its band's unit.
    void slSetSpreadCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QString sUnit);

protected Q_SLOTS:
    void slTimeoutResize() override;

private Q_SLOTS:
    void slTimeoutUpdateData();

private:
    bool bLoopRunning() const;
    // The update after a scale change: a pass, unless a loop's next data
    // start one.
    void vUpdateForScales();

    int m_lFirstShownBand = 0;
    int m_lShownBands = 0;
    QTimer* m_poTimerUpdate = nullptr;
    QVX_SpreadChannelScaleTable* m_poScales;
    QVX_SpreadDisplayScreen* m_poSpreadScreen;
};
