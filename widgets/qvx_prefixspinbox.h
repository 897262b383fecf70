// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_stepentry.h"

class QLineEdit;
class QRegExpValidator;

/// The entry for a physical value with a unit and a decimal SI prefix. The
/// value is a double in the base unit, shown scaled to the fitting prefix
/// (1500 V as "1.5 kV"); typed values may carry a prefix and the unit. A line
/// edit with the up/down button strip of QVX_StepEntry: steps are one unit
/// of the shown prefix. GUI thread only.
class QVX_PrefixSpinBox : public QVX_StepEntry
{
    Q_OBJECT

public:
    explicit QVX_PrefixSpinBox(QWidget *poParent);
    ~QVX_PrefixSpinBox() override;

    /// The unit shown after the prefix (may be empty); its last character is
    /// optional when typing. Shows the value again, without a signal.
    void setUnit(const QString &sUnit);
    /// One step up or down by one unit of the shown prefix (1 without a
    /// prefix or unit), clamped through slSetValue.
    void vIncrease() override;
    void vDecrease() override;

    double dGetValue() const { return m_dValue; }
    const QString &sGetUnit() const { return m_sUnit; }

    /// The range; it takes effect with the next value set.
    double dMin = 0.0;
    double dMax = 99.0;

Q_SIGNALS:
    /// The stored (clamped) value after every effective slSetValue.
    void sigValueChanged(double);

public Q_SLOTS:
    /// Sets, clamps and shows a value; the current value again does nothing.
    void slSetValue(double dNewValue);
    /// Reads the typed text.
    void slEditingFinishedLineEdit();

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    QWidget *poFocusWidget() const override;
    QLineEdit *poTextEdit() const override;
    void vPlaceEdits(int lWidth, int lHeight) override;

private:
    void vShowValue();
    double dStep() const;

    QLineEdit *m_poLineEdit;
    double m_dValue = 0.0;
    QString m_sUnit;
    QRegExpValidator *m_poValidator = nullptr;
};
