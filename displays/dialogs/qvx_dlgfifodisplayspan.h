// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QRadioButton;
class QSpinBox;
class QVX_MemComboSpinBox;

// "Stream mode settings" of a display: how much time it shows while data
// streams in (automatic, 0, or a length in samples at a fixed 1 MHz clock,
// so one unit is one microsecond) and after how many new pixels it repaints
// (1 ... 4000). The screen hands its values in, runs the dialog and on OK
// reads them back; the dialog stores nothing. Modal, GUI thread.
class QVX_DlgFIFODisplaySpan : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgFIFODisplaySpan(QWidget* poParent = nullptr);

    // The entry's range; a length of 0 chooses "Automatic" and shows
    // 100 000, any other is shown held to the range with the manual choice.
    void vSetVisibleLength(uint32_t dwMin, uint32_t dwMax, uint32_t dwLength);
    // Held to 1 ... 4000.
    void vSetUpdateInterval(uint32_t dwInterval);
    // 0 for "Automatic", else the entry's count.
    uint32_t dwGetVisibleLength() const;
    uint32_t dwGetUpdateInterval() const;

    // The clock at which the length counts samples.
    static constexpr double kClockHz = 1e6;
    // The length shown while the span is automatic.
    static constexpr uint32_t kAutomaticShown = 100000;

private:
    QRadioButton* m_poAutomatic = nullptr;
    QRadioButton* m_poManual = nullptr;
    QVX_MemComboSpinBox* m_poLength = nullptr;
    QSpinBox* m_poInterval = nullptr;
};
