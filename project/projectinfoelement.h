// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "project/projectinfofield.h"

class QLabel;

// What every field widget of an info form shares: its validity, its label
// row and the value text. Each field widget derives from its Qt widget
// first and from this second. Labels, tool tips and values come from
// project files, which may come from elsewhere, so every text is shown as
// plain text; only the red asterisk of an invalid mandatory field is markup
// of our own. GUI thread.
class ProjectInfoElement
{
public:
    // poLabel: the label of the row, owned by the form; may be null.
    ProjectInfoElement(const ProjectInfoField& oField, QLabel* poLabel);
    virtual ~ProjectInfoElement();

    // Shows a value without announcing it as a change; a mandatory field
    // checks itself again.
    virtual void vSetText(const QString& sText) = 0;
    // The value text: the text, the plain text, the number in decimal or
    // the chosen entry.
    virtual QString sGetText() const = 0;

    bool bIsValid() const { return bValid; }
    bool bIsMandatory() const { return bMandatory; }
    // The text field still shows its default text in italics.
    bool bIsDefaultShown() const { return bDefaultShown; }
    QLabel* poGetLabel() const { return poLabel; }
    // The field's label text as defined (the label widget may show it with
    // the asterisk).
    const QString& sGetLabelText() const { return sLabel; }

    // A tool tip that shows sText literally, markup included; empty stays
    // empty.
    static QString sPlainToolTip(const QString& sText);
    // The label escaped for rich text, followed by the red asterisk.
    static QString sMandatoryLabel(const QString& sLabel);

protected:
    // The label shows sLabel (plain text) while valid, else sLabelMandatory.
    void vShowLabel();

    // What a text field shows first: its value, else its default text, which
    // stands in italics until the user types over it.
    QString sFirstText(const ProjectInfoField& oField, QWidget* poWidget);
    // The user typed over the default text: the widget's font is upright
    // again (returned for a document that keeps a font of its own).
    QFont oLeaveDefault(QWidget* poWidget);

    bool bValid = true;
    bool bDefaultShown = false;
    int32_t lDefaultValue = 0;
    bool bMandatory = false;
    // Set while vSetText runs: the change is not the user's, no sigUpdate.
    bool bSetting = false;
    QLabel* poLabel = nullptr;
    QString sLabel;
    QString sLabelMandatory;
};
