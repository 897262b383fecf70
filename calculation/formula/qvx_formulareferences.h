// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QVX_BaseDisplay;
class QVX_CalcJob;

// How formulas reach the report text variables: "Calculation." references
// name a calculation job and its current result, "Display." references a
// display and one of its values. The report layer installs its expanders
// here at start-up; until one is installed the default finds no job and no
// display and leaves every text unchanged, so a calculation reference fails
// to resolve and a display reference reads 0.0.
//
// The formula code calls these with bShowErrors false only: nothing may open
// a message box from a job thread. Implementations must allow calls from any
// thread (job threads evaluate, the GUI thread parses in the dialogs).
class QVX_FormulaReferences
{
public:
    virtual ~QVX_FormulaReferences();

    // The job that a calculation reference (text without "Calculation.")
    // names, or null.
    virtual QVX_CalcJob* poFindCalcJobForMacro(const QString& sText, bool bShowErrors) = 0;
    // The text with every calculation-value placeholder replaced by its
    // value, a number that may be followed by a blank and more text.
    virtual QString sExpandCalcValueMacros(const QString& sText, bool bShowErrors) = 0;
    // The text with every display placeholder replaced by the value of that
    // display, searched in the given list.
    virtual QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>& lpoDisplays,
                                         bool bShowErrors, bool bScaledTexts) = 0;
    // The first display of the list whose report name is exactly sName.
    virtual QVX_BaseDisplay* poFindDisplayByReportName(const QString& sName,
                                                       const QList<QVX_BaseDisplay*>& lpoDisplays) = 0;

    // The installed expanders, or the default that resolves nothing. Never
    // null.
    static QVX_FormulaReferences* poGetInstance();
    // Installs the report layer's expanders (not owned; null restores the
    // default). Call before any formula is parsed, on the GUI thread.
    static void vSetInstance(QVX_FormulaReferences* poReferences);
};
