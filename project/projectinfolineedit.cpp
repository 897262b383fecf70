// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfolineedit.h"

ProjectInfoLineEdit::ProjectInfoLineEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : ProjectInfoTextField(oField, poLabelWidget, poParent)
{
    vStart(oField);
}
