// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_dialog.h"

struct ProjectData;
class QLineEdit;
class QPushButton;

// Asks for the name under which a file is saved into the project. Kind 0,
// the only kind so far: a report template in the project's "templates/"
// folder (".xml" is appended when the name lacks it). A name with a folder
// part, "." or ".." cannot be accepted. Modal, GUI thread.
class QVX_DlgProjectAddFile : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgProjectAddFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent = nullptr);

    // The chosen path once accepted; empty before.
    QString sResult;

    void accept() override;

private:
    void vUpdateOk();
    QString sChosenName() const;

    QString m_sFolder;
    // Without a project folder there is nowhere to save to.
    bool m_bHasFolder = false;
    QLineEdit* m_poName = nullptr;
    QPushButton* m_poOk = nullptr;
};
