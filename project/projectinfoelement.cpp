// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfoelement.h"

#include <QLabel>

ProjectInfoElement::ProjectInfoElement(const ProjectInfoField& oField, QLabel* poLabelWidget)
    : bMandatory(oField.bMandatory), poLabel(poLabelWidget), sLabel(oField.sLabelText),
      sLabelMandatory(sMandatoryLabel(oField.sLabelText))
{
    vShowLabel();
}

ProjectInfoElement::~ProjectInfoElement() = default;

QString ProjectInfoElement::sPlainToolTip(const QString& sText)
{
    if (sText.isEmpty())
        return sText;
    // A tool tip is rich text whenever it looks like it; wrapping the escaped
    // text in a paragraph makes it rich text always, showing the text itself.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + sText.toHtmlEscaped() + QStringLiteral("</p>");
}

QString ProjectInfoElement::sMandatoryLabel(const QString& sLabelText)
{
    return sLabelText.toHtmlEscaped() + QStringLiteral("<span style=\"color:red;\">*</span>");
}

void ProjectInfoElement::vShowLabel()
{
    if (!poLabel)
        return;
    if (bValid) {
        poLabel->setTextFormat(Qt::PlainText);
        poLabel->setText(sLabel);
    } else {
        poLabel->setTextFormat(Qt::RichText);
        poLabel->setText(sLabelMandatory);
    }
}

QString ProjectInfoElement::sFirstText(const ProjectInfoField& oField, QWidget* poWidget)
{
    const QString sShown = !oField.sValue.isEmpty() ? oField.sValue : oField.sDefaultText;
    if (!oField.sDefaultText.isEmpty() && sShown == oField.sDefaultText) {
        QFont oFont = poWidget->font();
        oFont.setItalic(true);
        poWidget->setFont(oFont);
        bDefaultShown = true;
    }
    return sShown;
}

QFont ProjectInfoElement::oLeaveDefault(QWidget* poWidget)
{
    QFont oFont = poWidget->font();
    oFont.setItalic(false);
    poWidget->setFont(oFont);
    bDefaultShown = false;
    return oFont;
}
