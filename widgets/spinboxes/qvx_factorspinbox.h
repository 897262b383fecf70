// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_FACTORSPINBOX_H
#define QVX_FACTORSPINBOX_H

#include <QSpinBox>

// Integer spin box that steps by multiplying or dividing by dFactor and snaps a
// typed value to the nearest power of dFactor (a tie goes up).
class QVX_FactorSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit QVX_FactorSpinBox(QWidget *poParent = nullptr);

    void stepBy(int lSteps) override;

    // Step factor, set directly by the owner together with the range. Typed values
    // snap only for a factor above 1; otherwise they stay as typed (within the range).
    double dFactor = 1.0;

public Q_SLOTS:
    void slEditFinished();

private:
    void vSetBounded(double dValue);
};

#endif
