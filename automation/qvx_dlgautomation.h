// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QPushButton;
class QTextEdit;
class QVX_Automation;

/// The automation window: every step of a running sequence script, one
/// line each with the time of day, and the buttons "Abort Execution" and
/// "Hide Window". Every show starts with an empty text; hiding it leaves
/// the sequence running. Created hidden by the main window; GUI thread
/// only.
class QVX_DlgAutomation : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poAutomation (not owned) receives the abort.
    QVX_DlgAutomation(QVX_Automation *poAutomation, QWidget *poParent = nullptr);

public Q_SLOTS:
    /// Appends "hh:mm:ss: " and sText as one line.
    void slShowMessage(const QString &sText);

protected:
    void showEvent(QShowEvent *poEvent) override;

private:
    void vAbort();

    QVX_Automation *m_poAutomation = nullptr;
    QTextEdit *m_poTextEdit = nullptr;
    QPushButton *m_poButtonAbort = nullptr;
    QPushButton *m_poButtonHide = nullptr;
};
