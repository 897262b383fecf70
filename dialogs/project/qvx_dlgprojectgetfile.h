// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_dialog.h"

struct ProjectData;
class QListWidget;
class QPushButton;

// Lets the user pick a file of the project. Kind 0, the only kind so far: a
// report template (".xml") of the project's "templates/" folder, listed by
// name. Modal, GUI thread.
class QVX_DlgProjectGetFile : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgProjectGetFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent = nullptr);

    // The chosen path once accepted; empty before.
    QString sResult;

    void accept() override;

private:
    QString m_sFolder;
    QListWidget* m_poList = nullptr;
    QPushButton* m_poOk = nullptr;
};
