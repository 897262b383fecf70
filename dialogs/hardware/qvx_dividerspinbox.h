// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

// The divider entry of a slave card whose dividers come from a range: with a
// step above 1 a divider of 1 (no division) counts as 0 when stepping, so with
// a step of 2 the arrows go 1, 2, 4, 6, ... and back down to 1. GUI thread only.
class QVX_DividerSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit QVX_DividerSpinBox(QWidget *poParent = nullptr);

    void stepBy(int lSteps) override;
};
