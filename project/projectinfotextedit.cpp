// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfotextedit.h"

ProjectInfoTextEdit::ProjectInfoTextEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QTextEdit(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    // Values are stored as plain text, and a text that looked like markup
    // could pull in local images: the area never takes rich text.
    setAcceptRichText(false);
    setPlainText(sFirstText(oField, this));
    setToolTip(sPlainToolTip(oField.sToolTip));
    vWatchText(this, &QTextEdit::textChanged);
}

void ProjectInfoTextEdit::vSetText(const QString& sText)
{
    bSetting = true;
    setPlainText(sText);
    bSetting = false;
}

QString ProjectInfoTextEdit::sGetText() const { return toPlainText(); }

void ProjectInfoTextEdit::slVerify()
{
    bValid = !toPlainText().isEmpty();
    vShowLabel();
    Q_EMIT sigVerify();
}

void ProjectInfoTextEdit::slTextChanged()
{
    // The document keeps the font of its text; setting the widget's font
    // alone would leave the typed text italic.
    if (bDefaultShown)
        document()->setDefaultFont(oLeaveDefault(this));
    Q_EMIT sigUpdate();
}

void ProjectInfoTextEdit::mouseReleaseEvent(QMouseEvent* poEvent)
{
    QTextEdit::mouseReleaseEvent(poEvent);
    if (bDefaultShown)
        selectAll();
}
