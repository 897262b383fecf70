// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_dividerspinbox.h"

#include <QLineEdit>

#include <cstdint>

QVX_DividerSpinBox::QVX_DividerSpinBox(QWidget *poParent) : QSpinBox(poParent) {}

void QVX_DividerSpinBox::stepBy(int lSteps)
{
    // 64-bit, so that a large step count near the limits cannot overflow.
    // With a step of 1 counting 1 as 0 would never leave 1.
    int64_t llValue = (value() == 1 && singleStep() > 1) ? 0 : value();
    llValue += static_cast<int64_t>(lSteps) * singleStep();
    if (llValue > maximum())
        llValue = maximum();
    if (llValue < minimum() && llValue != 1)
        llValue = minimum();
    setValue(static_cast<int>(llValue));
    selectAll();
}
