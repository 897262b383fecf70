// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfotextedit.h"

ProjectInfoTextEdit::ProjectInfoTextEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : ProjectInfoTextField(oField, poLabelWidget, poParent)
{
    // Values are stored as plain text, and a text that looked like markup
    // could pull in local images: the area never takes rich text.
    setAcceptRichText(false);
    vStart(oField);
}
