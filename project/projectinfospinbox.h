// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

#include "project/projectinfoelement.h"

// The "Spinbox" field of an info form: an integer in the range of the
// field's "min;max;step;default" text. Always valid; a mandatory one shows
// its value in italics while it equals the default. A range from a project
// file is put right: a minimum above the maximum is swapped, a step below 1
// becomes 1, a default outside the range is clamped. GUI thread.
class ProjectInfoSpinBox : public QSpinBox, public ProjectInfoElement
{
    Q_OBJECT

public:
    ProjectInfoSpinBox(const ProjectInfoField& oField, QLabel* poLabel, QWidget* poParent);

    void vSetText(const QString& sText) override;
    QString sGetText() const override;

    int32_t lGetDefaultValue() const { return lDefaultValue; }

Q_SIGNALS:
    void sigUpdate();
    void sigVerify();

public Q_SLOTS:
    void slVerify();
};
