// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/spinboxes/combospinbox.h"

#include <QMap>
#include <cstdint>

class QValidator;

/// The entry for a count of samples (memory, trigger and segment sizes, loop
/// counts, export ranges). The value is a signed 64-bit count, shown as
/// samples with a binary or decimal prefix and the unit "S" (sample display,
/// with a drop-down list of powers of two) or as the time the samples take at
/// the sampling clock (time display, plain line edit). Typed counts are kept
/// in the range and rounded to the step. Every signal carries lType so that
/// one slot of the owner can serve several entries. GUI thread only.
class QVX_MemComboSpinBox : public ComboSpinBox
{
    Q_OBJECT

public:
    QVX_MemComboSpinBox(QWidget *poParent, int32_t lKind = 0);

    /// Stores the range and the step (0 acts as 1); a value outside is moved
    /// into the range without being shown and without a signal. Unchanged
    /// arguments change nothing.
    void setMemRange(int64_t llMinimum, int64_t llMaximum, uint32_t dwStep);
    /// Refills the drop-down list; call it after changing oSampleTexts.
    void rebuildPresetList();

    /// The time t of a count at the clock, scaled to s, ms, us, ns or ps; the
    /// unit text (" s", " ms", ...) goes to sUnit.
    double dSamplesToTime(int64_t llCount, QString &sUnit) const;

    int64_t llGetValue() const { return m_llValue; }
    int64_t llGetMinimum() const { return m_llMin; }
    int64_t llGetMaximum() const { return m_llMax; }
    uint32_t dwGetStep() const { return m_dwStep; }
    double dGetClock() const { return m_dClock; }
    bool bIsSampleDisplay() const { return m_bSampleDisplay; }

    /// The entry's value kind, sent with every signal; the owner sets it.
    int32_t lType;
    /// The time display shows (count - llTimeOffsetSub + llTimeOffsetAdd)
    /// x llTimeFactor samples; a factor below 1 acts as 1. Call
    /// slSetSampleValue after changing them.
    int64_t llTimeOffsetSub = 0;
    int64_t llTimeOffsetAdd = 0;
    int64_t llTimeFactor = 1;
    /// Texts shown instead of a count in sample display (and offered in the
    /// list); typing such a text exactly selects its count.
    QMap<int64_t, QString> oSampleTexts;
    /// Texts shown in time display, keyed by the scaled count.
    QMap<int64_t, QString> oTimeTexts;

Q_SIGNALS:
    /// After every slSetSampleValue: the value and lType.
    void sigMemsizeChanged(int64_t, int);
    /// After every step (also when the value stayed), after sigMemsizeChanged.
    void sigMemsizeIncreased(int64_t, int);
    void sigMemsizeDecreased(int64_t, int);
    /// A typed text's kind differs from the display: 0 samples, 1 time.
    /// Emitted before the value is applied.
    void sigModusChanged(int);

public Q_SLOTS:
    /// 0: sample display in combo mode (the list is rebuilt); else time
    /// display in line-edit mode. The value is shown again (and signalled).
    void slModusChanged(int lModus);
    /// The sampling clock in Hz of the time display.
    void slSetClockValue(double dClockValue);
    /// Clamps, stores and shows a count, then signals it, every time.
    void slSetSampleValue(int64_t llSamples);

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void vApplyText(bool bFromList) override;
    void vIncrease() override;
    void vDecrease() override;
    void vFocusLost() override;

private:
    void vShowValue();
    QString sListText(int64_t llCount) const;
    void vRoundToStep(int64_t &llValue) const;
    bool bIsDifferenceForm(const QString &sText) const;
    bool bIsSpecialText(const QString &sText) const;
    bool bIsListText(const QString &sText) const;
    double dParsePrefix(const QString &sText, bool &bTime) const;
    static QString sStripUnit(const QString &sText);
    uint32_t dwStep() const { return m_dwStep ? m_dwStep : 1; }
    int64_t llFactor() const { return llTimeFactor < 1 ? 1 : llTimeFactor; }

    bool m_bSampleDisplay = true;
    double m_dClock = 1.0;
    int64_t m_llMin = 0;
    int64_t m_llMax = 0;
    uint32_t m_dwStep = 4;
    int64_t m_llValue = 0;
};
