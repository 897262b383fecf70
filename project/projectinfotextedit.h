// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

#include "project/qvx_projectinfotextfield.h"

// The "Text Area" field of an info form: valid (when mandatory) while its
// text is not empty; it never takes rich text. GUI thread.
class ProjectInfoTextEdit : public ProjectInfoTextField<QTextEdit, ProjectInfoTextEdit>
{
    Q_OBJECT

public:
    ProjectInfoTextEdit(const ProjectInfoField& oField, QLabel* poLabel, QWidget* poParent);

Q_SIGNALS:
    void sigUpdate();
    void sigVerify();
};
