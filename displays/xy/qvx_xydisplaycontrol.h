// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QString>

#include "displays/control/qvx_basedisplaycontrol.h"

class QVX_XYDisplayScreen;
class QVX_XYDisplayThread;

// Controller of the X-Y display: the framework's zoom history and update
// requests, the grid size of the thread's points (`scale`), the averaging
// of long data and the mapping of the kept points onto the square plot, in
// which one X unit and one Y unit of the visible area have the same length.
// GUI thread only.
class QVX_XYDisplayControl : public QVX_BaseDisplayControl
{
    Q_OBJECT

public:
    // Screen and thread are the frame's (not owned, may be null in tests);
    // the controller is a Qt child of poParent.
    QVX_XYDisplayControl(int lDisplayId, int lGridHeight, int lGridWidth, QVX_Settings* poSettings,
                         QVX_DataRequestSettings* poDataRequest, QVX_CalculationData* poCalcData,
                         QVX_XYDisplayScreen* poScreen, QVX_XYDisplayThread* poThread, QObject* poParent);

    void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels) override;
    // The framework's tools by program state, less those an X-Y plot has
    // not (a run's end must not bring them back).
    void updateToolAvailability() override;
    // A new switch goes to the thread and starts a pass; the same one does
    // nothing.
    void setAverageLongData(bool bOn);
    uint32_t dwGetScale() const { return m_dwScale; }

    // Averaging of long data before the X-Y plot: offered; off at start.
    bool bAvailAvgLongData = true;
    bool bAverageLongData = false;

public Q_SLOTS:
    void slSetScale(uint32_t dwScale);
    // Maps the kept sample points into the square, hands the copy to the
    // screen and places cursors restored while data were awaited.
    void slScaleData() override;

protected Q_SLOTS:
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr) override;
    void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                     QPointF* poCurA_custom, QString rsTimeUnit) override;

private:
    void vClearMissingTools();

    uint32_t m_dwScale;
};
