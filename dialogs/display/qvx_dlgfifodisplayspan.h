// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QSpinBox;

// The stream-mode settings of a display: the time span it shows (or the
// automatic choice, span 0) and the update interval. Modal, GUI thread.
class QVX_DlgFIFODisplaySpan : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgFIFODisplaySpan(QWidget* poParent = nullptr);

    // Span limits in microseconds; the span field is clamped to them.
    void vSetSpanLimits(uint32_t dwMin, uint32_t dwMax);
    // 0 selects the automatic span and shows 100000 in the value field.
    void vSetSpan(uint32_t dwSpan);
    void vSetUpdateInterval(uint32_t dwInterval);
    // The chosen span, 0 for automatic.
    uint32_t dwGetSpan() const;
    uint32_t dwGetUpdateInterval() const;

private:
    QCheckBox* m_poAuto = nullptr;
    QSpinBox* m_poSpan = nullptr;
    QSpinBox* m_poInterval = nullptr;
};
