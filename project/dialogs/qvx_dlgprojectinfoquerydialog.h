// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "widgets/qvx_dialog.h"

struct ProjectInfoField;
class QPushButton;
class QScrollArea;
class QVX_ProjectInfoWidget;

// The "Insert Project Infos" dialog asked before a run or a save when the
// project wants information entered: a form over the given fields. "Ok" is
// enabled while the form is valid. The values are written into the fields
// while the user types, so they stay changed also when the dialog is
// cancelled. The field vector belongs to the caller and must outlive the
// dialog. GUI thread.
class QVX_DlgProjectInfoQueryDialog : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgProjectInfoQueryDialog(QVector<ProjectInfoField>* poFields, QWidget *poParent = nullptr);

    QVX_ProjectInfoWidget* poGetForm() const { return m_poForm; }

private:
    QScrollArea *m_poScrollArea = nullptr;
    QVX_ProjectInfoWidget *m_poForm = nullptr;
    QPushButton *m_poButtonOk = nullptr;
    QPushButton *m_poButtonCancel = nullptr;
};
