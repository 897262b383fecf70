// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>

#include "analogdisplayinfo.h"
#include "digitaldisplayinfo.h"
#include "fftdisplayinfo.h"
#include "histogramdisplayinfo.h"
#include "qvx_displayenums.h"
#include "spreaddisplayinfo.h"
#include "xydisplayinfo.h"

class QVX_Settings;

// The displays' contribution to calculations: one info record per open
// display, in one map per display kind, keyed by display id. The main window
// adds a record when it opens a display and removes it when the display
// closes. Cursor and view reports are not recorded yet: those operations do
// nothing, so every record keeps its defaults. GUI thread only.
class QVX_CalculationData : public QObject
{
    Q_OBJECT

public:
    // poSettings is not owned and may be null.
    explicit QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent = nullptr);
    ~QVX_CalculationData() override;

    // Store a fresh default record under the display id (an existing one is
    // reset, display id included, and keeps its place) and raise
    // sigDisplayInfosUpdated.
    void vAddAnalogDisplayInfo(int lDisplayId);
    void vAddDigitalDisplayInfo(int lDisplayId);
    void vAddFFTDisplayInfo(int lDisplayId);
    void vAddHistogramDisplayInfo(int lDisplayId);
    void vAddSpreadDisplayInfo(int lDisplayId);
    void vAddXYDisplayInfo(int lDisplayId);
    // Erase the record of the display id, if any, and raise
    // sigDisplayInfosUpdated in any case.
    void vRemoveAnalogDisplayInfo(int lDisplayId);
    void vRemoveDigitalDisplayInfo(int lDisplayId);
    void vRemoveFFTDisplayInfo(int lDisplayId);
    void vRemoveHistogramDisplayInfo(int lDisplayId);
    void vRemoveSpreadDisplayInfo(int lDisplayId);
    void vRemoveXYDisplayInfo(int lDisplayId);

    // The stored record of the display id, or null. The pointer stays valid
    // until the map of that kind changes.
    AnalogDisplayInfo* poGetAnalogDisplayInfo(int lDisplayId);
    DigitalDisplayInfo* poGetDigitalDisplayInfo(int lDisplayId);
    FFTDisplayInfo* poGetFFTDisplayInfo(int lDisplayId);
    HistogramDisplayInfo* poGetHistogramDisplayInfo(int lDisplayId);
    SpreadDisplayInfo* poGetSpreadDisplayInfo(int lDisplayId);
    XYDisplayInfo* poGetXYDisplayInfo(int lDisplayId);

    // Visible x start and end (microseconds) of analog display
    // lDisplayNumber; not recorded yet.
    void vSetAnalogView(int lDisplayNumber, double dXStart, double dXEnd);
    // Cursor position (x microseconds, y millivolts), its raw position
    // (may be null) and, with a non-empty time unit, its custom-unit
    // position (may be null); not recorded yet.
    void vSetAnalogCursor(int lDisplayNumber, DISPLAY_CURSOR eCursor, QPointF* poPosition,
                          QPointF* poRawPosition, QString sUnit, QPointF* poCustomPosition,
                          QString sTimeUnit);
    void vSetSpreadView(int lDisplayId, double dXStart, double dXEnd);
    void vSetSpreadCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sUnit);

Q_SIGNALS:
    // A display's record was added or removed.
    void sigDisplayInfosUpdated();

public Q_SLOTS:
    void slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);

private:
    template <class TInfo> void vAddInfo(QMap<int, TInfo>& roMap, int lDisplayId);
    template <class TInfo> void vRemoveInfo(QMap<int, TInfo>& roMap, int lDisplayId);

    QVX_Settings* m_poSettings;
    QMap<int, DigitalDisplayInfo> m_oDigitalInfos;
    QMap<int, AnalogDisplayInfo> m_oAnalogInfos;
    QMap<int, FFTDisplayInfo> m_oFFTInfos;
    QMap<int, HistogramDisplayInfo> m_oHistogramInfos;
    QMap<int, SpreadDisplayInfo> m_oSpreadInfos;
    QMap<int, XYDisplayInfo> m_oXYInfos;
};
