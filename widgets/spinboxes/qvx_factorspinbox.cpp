// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spinboxes/qvx_factorspinbox.h"

#include <cmath>

QVX_FactorSpinBox::QVX_FactorSpinBox(QWidget *poParent)
    : QSpinBox(poParent)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &QVX_FactorSpinBox::slEditFinished);
}

void QVX_FactorSpinBox::vSetBounded(double dValue)
{
    // Products can leave the int range; they are bounded before the conversion.
    if (std::isnan(dValue))
        return;
    if (dValue >= maximum())
        setValue(maximum());
    else if (dValue <= minimum())
        setValue(minimum());
    else
        setValue(static_cast<int>(dValue));
}

void QVX_FactorSpinBox::stepBy(int lSteps)
{
    double dValue = value();
    if (lSteps > 0) {
        for (int i = 0; i < lSteps; ++i) {
            if (dValue > maximum())
                break;
            dValue = std::trunc(dValue * dFactor);
        }
    } else {
        for (qint64 i = 0; i < -static_cast<qint64>(lSteps); ++i) {
            if (dValue < minimum())
                break;
            dValue = std::trunc(dValue / dFactor);
        }
    }
    vSetBounded(dValue);
}

void QVX_FactorSpinBox::slEditFinished()
{
    const int lValue = value();
    // Powers of a factor of 1 or below, or of a value of 0 or below, do not exist.
    if (!(dFactor > 1.0) || lValue <= 0)
        return;
    const double dPower = std::trunc(std::log10(static_cast<double>(lValue)) / std::log10(dFactor));
    const double dLow = std::trunc(std::pow(dFactor, dPower));
    const double dHigh = std::trunc(std::pow(dFactor, dPower + 1.0));
    vSetBounded(lValue - dLow < dHigh - lValue ? dLow : dHigh);
}
