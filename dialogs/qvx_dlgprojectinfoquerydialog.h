// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
class QScrollArea;

// The "Insert Project Infos" dialog asked before a run or a save when the
// project wants information entered. Until the project's information forms
// exist its scroll area holds no form: "Ok" accepts, "Cancel" rejects, and
// nothing is stored either way. GUI thread.
class QVX_DlgProjectInfoQueryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectInfoQueryDialog(QWidget *poParent = nullptr);

private:
    QScrollArea *m_poScrollArea = nullptr;
    QPushButton *m_poButtonOk = nullptr;
    QPushButton *m_poButtonCancel = nullptr;
};
