// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include "project/qvx_projectinfotextfield.h"

// The "Text Line" field of an info form: valid (when mandatory) while its
// text is not empty. GUI thread.
class ProjectInfoLineEdit : public ProjectInfoTextField<QLineEdit, ProjectInfoLineEdit>
{
    Q_OBJECT

public:
    ProjectInfoLineEdit(const ProjectInfoField& oField, QLabel* poLabel, QWidget* poParent);

Q_SIGNALS:
    void sigUpdate();
    void sigVerify();
};
