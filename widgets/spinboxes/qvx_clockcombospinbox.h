// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/spinboxes/combospinbox.h"

#include <QList>
#include <cstdint>

class QValidator;

/// The entry for a clock or frequency. The value is always a frequency in Hz;
/// it is shown as a frequency with a decimal or binary prefix (frequency
/// display, with the drop-down list of presets) or as the period with an SI
/// prefix (period display, plain line edit). A typed unit decides how the
/// text is read; when it differs from the display, sigModusChanged tells the
/// owner, who switches the display with slModusChanged. GUI thread only.
class QVX_ClockComboSpinBox : public ComboSpinBox
{
    Q_OBJECT

public:
    explicit QVX_ClockComboSpinBox(QWidget *poParent);

    /// 0: a frequency or a period may be typed; 1: a frequency only (a lone
    /// "m" then reads as mHz). Other kinds are stored and change nothing.
    void vSetInputKind(int32_t lKind);
    /// A continuous range in Hz with a 1-2-5 preset list. The value is not
    /// clamped nor shown again.
    void setClockRange(double dMinimum, double dMaximum);
    /// The owner's preset frequencies in Hz, ascending; the first and the last
    /// become the range. An empty list empties the presets and keeps the range.
    void setClockValues(const QList<uint64_t> &loValues);
    void setClockValues(const QList<double> &loValues);

    /// The display text of a frequency in Hz ("1.5 kHz", "1 KiHz", "5 mHz").
    static QString sFrequencyText(double dHz);
    /// The period of dHz scaled to s, ms, us, ns or ps (the unit goes to sUnit).
    static double dPeriodWithUnit(double dHz, QString &sUnit);

    double dGetValue() const { return m_dValue; }
    double dGetMinimum() const { return m_dMin; }
    double dGetMaximum() const { return m_dMax; }
    bool bIsFrequencyDisplay() const { return m_bFrequencyDisplay; }
    int32_t lGetInputKind() const { return m_lInputKind; }

Q_SIGNALS:
    /// From slSetClockValue when the value changed (never from steps).
    void sigClockValueChanged(double);
    /// From a step up or down when the value changed.
    void sigClockValueIncreased(double);
    void sigClockValueDecreased(double);
    /// A typed text's kind differs from the display: 0 frequency, 1 period.
    /// Emitted before the value is applied.
    void sigModusChanged(int);

public Q_SLOTS:
    /// 0: frequency display in combo mode; else period display in line-edit
    /// mode. The value is shown again.
    void slModusChanged(int lModus);
    /// Shows dClockValue (Hz, not clamped); signals when it changed.
    void slSetClockValue(double dClockValue);

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void vApplyText(bool bFromList) override;
    void vIncrease() override;
    void vDecrease() override;
    void vFocusLost() override;

private:
    void vBuildPresetList();
    void vAddItem(double dHz);
    void vStep(bool bUp);
    int lFindValue(double dHz) const;
    double dItemValue(int lIndex) const;
    double dParsePrefix(const QString &sText, bool &bPeriod) const;
    static QString sStripUnit(const QString &sText);

    int32_t m_lInputKind = 0;
    bool m_bFrequencyDisplay = true;
    bool m_bValueListInUse = false;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dValue = 1.0;
    QValidator *m_poValidator = nullptr;
};
