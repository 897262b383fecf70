// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfolineedit.h"

ProjectInfoLineEdit::ProjectInfoLineEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QLineEdit(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    setText(sFirstText(oField, this));
    setToolTip(sPlainToolTip(oField.sToolTip));
    vWatchText(this, &QLineEdit::textChanged);
}

void ProjectInfoLineEdit::vSetText(const QString& sText)
{
    bSetting = true;
    setText(sText);
    bSetting = false;
}

QString ProjectInfoLineEdit::sGetText() const { return text(); }

void ProjectInfoLineEdit::slVerify()
{
    bValid = !text().isEmpty();
    vShowLabel();
    Q_EMIT sigVerify();
}

void ProjectInfoLineEdit::slTextChanged()
{
    if (bDefaultShown)
        oLeaveDefault(this);
    Q_EMIT sigUpdate();
}

void ProjectInfoLineEdit::mouseReleaseEvent(QMouseEvent* poEvent)
{
    QLineEdit::mouseReleaseEvent(poEvent);
    if (bDefaultShown)
        selectAll();
}
