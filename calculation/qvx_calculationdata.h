// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include "qvx_displayenums.h"

class QVX_Settings;

// The displays' contribution to calculations: per display its visible x
// range and its cursor positions, for calculations over the displayed
// range and for the cursor readouts. This form keeps no display entries
// yet, so every operation does nothing: an entry is made when display
// information is created for a display, which this form does not do.
// GUI thread only.
class QVX_CalculationData : public QObject
{
    Q_OBJECT

public:
    // poSettings is not owned and may be null.
    explicit QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent = nullptr);
    ~QVX_CalculationData() override;

    // Visible x start and end (microseconds) of analog display
    // lDisplayNumber; nothing without an entry for it.
    void vSetAnalogView(int lDisplayNumber, double dXStart, double dXEnd);
    // Cursor position (x microseconds, y millivolts), its raw position
    // (may be null) and, with a non-empty time unit, its custom-unit
    // position (may be null); nothing without an entry.
    void vSetAnalogCursor(int lDisplayNumber, DISPLAY_CURSOR eCursor, QPointF* poPosition,
                          QPointF* poRawPosition, QString sUnit, QPointF* poCustomPosition,
                          QString sTimeUnit);
    void vSetSpreadView(int lDisplayId, double dXStart, double dXEnd);
    void vSetSpreadCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sUnit);

Q_SIGNALS:
    // The display descriptions changed.
    void sigDisplayInfosUpdated();

public Q_SLOTS:
    void slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);

private:
    QVX_Settings* m_poSettings;
};
