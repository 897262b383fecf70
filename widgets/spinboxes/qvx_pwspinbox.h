// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/spinboxes/combospinbox.h"

#include <cstdint>

/// The entry for a pulse width or a similar duration counted in clock
/// cycles: an unsigned 64-bit count, shown as the count (count display) or
/// as the time it lasts at dCyclePeriodUs (time display). Line edit only, no
/// preset list. The owners set the public members after construction, then
/// call slModusChanged and slSetPulsewidth to show the value. GUI thread only.
class QVX_PWSpinBox : public ComboSpinBox
{
    Q_OBJECT

public:
    explicit QVX_PWSpinBox(QWidget *poParent);

    /// Stores and shows a count as it is (not clamped); signals
    /// sigSetPulsewidth when it differs from the previous count.
    void vSetPulsewidth(uint64_t qwCount);
    /// The time of a count in seconds scaled to s, ms, us, ns or ps; the unit
    /// text (" s", " ms", ...) goes to sUnit.
    double dCyclesToTime(uint64_t qwCount, QString &sUnit) const;

    uint64_t qwGetValue() const { return m_qwValue; }
    bool bIsCountDisplay() const { return m_bCountDisplay; }

    /// Lowest count; also the count shown as sMinText.
    uint32_t dwMin = 1;
    /// Highest count.
    uint64_t qwMax = 1;
    /// Step of the count display and unit of the decade steps in time display.
    uint32_t dwStep = 1;
    /// Duration of one cycle in microseconds (10^6 / sampling rate).
    double dCyclePeriodUs = 1.0;
    /// Shown instead of the number at the minimum in count display; unused
    /// while null.
    QString sMinText;

Q_SIGNALS:
    /// The count changed through vSetPulsewidth (low 32 bits).
    void sigSetPulsewidth(int);
    /// After every step, also when the count stayed.
    void sigPWIncreased(int);
    void sigPWDecreased(int);
    /// A typed text's kind differs from the display: 0 count, 1 time.
    /// Emitted before the value is applied.
    void sigModusChanged(int);

public Q_SLOTS:
    /// vSetPulsewidth with lPulsewidth widened with its sign.
    void slSetPulsewidth(int lPulsewidth);
    /// 0: count display; else time display. The count is shown again.
    void slModusChanged(int lModus);

protected:
    void vApplyText(bool bFromList) override;
    void vIncrease() override;
    void vDecrease() override;
    void vFocusLost() override;

private:
    void vStepTo(uint64_t qwCount, bool bUp);
    static double dParsePrefix(const QString &sText, bool &bTime);
    static QString sStripUnit(const QString &sText);

    bool m_bCountDisplay = true;
    uint64_t m_qwValue = 1;
};
