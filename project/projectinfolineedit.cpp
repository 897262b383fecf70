// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfolineedit.h"

ProjectInfoLineEdit::ProjectInfoLineEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QLineEdit(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    const QString sShown = !oField.sValue.isEmpty() ? oField.sValue : oField.sDefaultText;
    if (!oField.sDefaultText.isEmpty() && sShown == oField.sDefaultText) {
        QFont oFont = font();
        oFont.setItalic(true);
        setFont(oFont);
        bDefaultShown = true;
    }
    setText(sShown);
    setToolTip(sPlainToolTip(oField.sToolTip));
    if (bMandatory) {
        connect(this, &QLineEdit::textChanged, this, &ProjectInfoLineEdit::slVerify);
        slVerify();
    }
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!bSetting)
            slTextChanged();
    });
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
    if (bDefaultShown) {
        QFont oFont = font();
        oFont.setItalic(false);
        setFont(oFont);
        bDefaultShown = false;
    }
    Q_EMIT sigUpdate();
}

void ProjectInfoLineEdit::mouseReleaseEvent(QMouseEvent* poEvent)
{
    QLineEdit::mouseReleaseEvent(poEvent);
    if (bDefaultShown)
        selectAll();
}
