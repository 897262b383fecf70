// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/generator/qvx_reportquestions.h"

#include <QMessageBox>

namespace {

// Remembers which report questions were answered with Ignore, so a repeat returns true without a
// box. The outermost live object holds the set; with none alive, nothing is remembered.
QVX_ReportQuestions* s_poRun = nullptr;

}  // namespace

QVX_ReportQuestions::QVX_ReportQuestions() : m_poOuter(s_poRun)
{
    if (!s_poRun)
        s_poRun = this;
}

QVX_ReportQuestions::~QVX_ReportQuestions()
{
    if (s_poRun == this)
        s_poRun = m_poOuter;
}

bool QVX_ReportQuestions::bAskIgnore(const QString& sTitle, const QString& sText)
{
    // The null character keeps "ab" + "c" apart from "a" + "bc".
    const QString sKey = sTitle + QChar(0) + sText;
    if (s_poRun && s_poRun->m_lsIgnored.contains(sKey))
        return true;
    const bool bIgnore = QMessageBox::warning(nullptr, sTitle, sText, QMessageBox::Abort | QMessageBox::Ignore,
                                              QMessageBox::NoButton) != QMessageBox::Abort;
    if (bIgnore && s_poRun)
        s_poRun->m_lsIgnored.insert(sKey);
    return bIgnore;
}
