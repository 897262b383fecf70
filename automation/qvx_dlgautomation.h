// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QPlainTextEdit;
class QVX_Automation;

/// The sequence window: shows the messages of a running sequence script.
/// Created hidden by the main window; GUI thread only.
class QVX_DlgAutomation : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poAutomation is not owned.
    QVX_DlgAutomation(QVX_Automation *poAutomation, QWidget *poParent = nullptr);

public Q_SLOTS:
    /// Appends one line to the message list.
    void slShowMessage(const QString &sText);

private:
    QVX_Automation *m_poAutomation = nullptr;
    QPlainTextEdit *m_poMessages = nullptr;
};
