// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfotextedit.h"

ProjectInfoTextEdit::ProjectInfoTextEdit(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QTextEdit(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    // Values are stored as plain text, and a text that looked like markup
    // could pull in local images: the area never takes rich text.
    setAcceptRichText(false);
    const QString sShown = !oField.sValue.isEmpty() ? oField.sValue : oField.sDefaultText;
    if (!oField.sDefaultText.isEmpty() && sShown == oField.sDefaultText) {
        QFont oFont = font();
        oFont.setItalic(true);
        setFont(oFont);
        bDefaultShown = true;
    }
    setPlainText(sShown);
    setToolTip(sPlainToolTip(oField.sToolTip));
    if (bMandatory) {
        connect(this, &QTextEdit::textChanged, this, &ProjectInfoTextEdit::slVerify);
        slVerify();
    }
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!bSetting)
            slTextChanged();
    });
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
    if (bDefaultShown) {
        // The document keeps the font of its text; setting the widget's font
        // alone would leave the typed text italic.
        QFont oFont = font();
        oFont.setItalic(false);
        setFont(oFont);
        document()->setDefaultFont(oFont);
        bDefaultShown = false;
    }
    Q_EMIT sigUpdate();
}

void ProjectInfoTextEdit::mouseReleaseEvent(QMouseEvent* poEvent)
{
    QTextEdit::mouseReleaseEvent(poEvent);
    if (bDefaultShown)
        selectAll();
}
