// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// One user-defined field of the project info form or of the file info
// form. A value type; every text may be empty. The key identifies the field
// among a data file's values and in report templates; it is never stored
// but derived from the label whenever a form is read or a field defined.
struct ProjectInfoField
{
    // Kinds of lTypeId; other values get no widget.
    static constexpr int32_t kTextLine = 0;
    static constexpr int32_t kTextArea = 1;
    static constexpr int32_t kSpinBox = 2;
    static constexpr int32_t kComboBox = 3;

    // The label without its blanks and dots: "Sample No. 1" -> "SampleNo1".
    static QString sKeyOf(const QString& sLabel);
    // Sets the label and derives the key from it.
    void vSetLabelText(const QString& sLabel);

    int32_t lTypeId = kTextLine;
    bool bMandatory = false;
    QString sLabelText;
    QString sToolTip;
    QString sDefaultText;
    QString sKey;
    QString sItems;  // list entries joined with ";"
    QString sRange;  // number: min;max;step;default, list: the default entry
    QString sValue;  // current value as text
};
