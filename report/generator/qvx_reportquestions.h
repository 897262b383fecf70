// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// The Abort/Ignore questions of a report run: the generator's (an element
// outside its area, a missing image or display) and the text variables'
// (a value not found). A header's or footer's elements come again on every
// page, so a template of a hundred pages would ask the same question a
// hundred times: while a run is open, a question answered with Ignore
// comes back Ignore without a box. GUI thread only.
class QVX_ReportQuestions
{
public:
    // Opens a run for the object's lifetime (the outer one counts when
    // runs nest).
    QVX_ReportQuestions();
    ~QVX_ReportQuestions();
    QVX_ReportQuestions(const QVX_ReportQuestions&) = delete;
    QVX_ReportQuestions& operator=(const QVX_ReportQuestions&) = delete;

    // A warning box without parent, Abort and Ignore, no default; true for
    // any answer but Abort.
    static bool bAskIgnore(const QString& sTitle, const QString& sText);

private:
    QSet<QString> m_lsIgnored;  // title and text
    QVX_ReportQuestions* m_poOuter = nullptr;
};
