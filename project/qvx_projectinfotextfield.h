// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTextEdit>

#include "project/projectinfoelement.h"

// What the "Text Line" and the "Text Area" field of an info form share:
// the value is the widget's plain text; the default text stands in italics
// until the user types over it, and while it stands a click selects it, so
// typing replaces it; a mandatory field is valid while its text is not
// empty. Widget is QLineEdit or QTextEdit; Field, the field class itself,
// declares the signals sigUpdate (a change by the user) and sigVerify (the
// field checked itself). GUI thread.
template <class Widget, class Field>
class ProjectInfoTextField : public Widget, public ProjectInfoElement
{
public:
    void vSetText(const QString& sText) override
    {
        bSetting = true;
        vPutText(*this, sText);
        bSetting = false;
    }
    QString sGetText() const override { return sTextOf(*this); }

protected:
    ProjectInfoTextField(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
        : Widget(poParent), ProjectInfoElement(oField, poLabelWidget)
    {
    }

    // Shows the field's first text and tool tip and watches the text: a
    // mandatory field checks itself on each change (and once now); a change
    // that is not vSetText's is the user's.
    void vStart(const ProjectInfoField& oField)
    {
        vPutText(*this, sFirstText(oField, this));
        this->setToolTip(sPlainToolTip(oField.sToolTip));
        if (bMandatory) {
            QObject::connect(this, &Widget::textChanged, this, &ProjectInfoTextField::vVerify);
            vVerify();
        }
        QObject::connect(this, &Widget::textChanged, this, [this] {
            if (!bSetting)
                vTextChanged();
        });
    }

    void mouseReleaseEvent(QMouseEvent* poEvent) override
    {
        Widget::mouseReleaseEvent(poEvent);
        if (bDefaultShown)
            this->selectAll();
    }

private:
    void vVerify()
    {
        bValid = !sGetText().isEmpty();
        vShowLabel();
        Q_EMIT static_cast<Field*>(this)->sigVerify();
    }

    void vTextChanged()
    {
        if (bDefaultShown)
            vKeepUpright(*this, oLeaveDefault(this));
        Q_EMIT static_cast<Field*>(this)->sigUpdate();
    }

    static QString sTextOf(const QLineEdit& oEdit) { return oEdit.text(); }
    static QString sTextOf(const QTextEdit& oEdit) { return oEdit.toPlainText(); }
    static void vPutText(QLineEdit& oEdit, const QString& sText) { oEdit.setText(sText); }
    static void vPutText(QTextEdit& oEdit, const QString& sText) { oEdit.setPlainText(sText); }
    static void vKeepUpright(QLineEdit&, const QFont&) {}
    // The document keeps the font of its text; setting the widget's font
    // alone would leave the typed text italic.
    static void vKeepUpright(QTextEdit& oEdit, const QFont& oFont) { oEdit.document()->setDefaultFont(oFont); }
};
