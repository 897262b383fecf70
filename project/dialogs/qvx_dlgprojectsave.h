// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "widgets/qvx_dialog.h"

struct ProjectData;

namespace Ui {
class DlgProjectSave;
}

// Asks for the name and the location under which a project, or in template
// mode a project template (".qvxprt"), is saved. It saves nothing: the
// caller runs it with exec() and, once it was accepted, saves at the path
// the record then holds. The record is the caller's and outlives the
// dialog; it changes only on acceptance: its file path (location + name +
// "/" + name + ".qvxprj", or location + name + ".qvxprt") through
// ProjectData::vSetFilePath, bSaveData from "Include current data" when the
// box is shown, and bTemporary cleared. An existing project folder or
// template is replaced only after the user said Yes. Modal, GUI thread.
class QVX_DlgProjectSave : public QVX_Dialog
{
    Q_OBJECT

public:
    // Of lFlags only the value 2 counts: the include-data box is shown.
    QVX_DlgProjectSave(ProjectData* poRecord, int32_t lFlags, bool bTemplate, QWidget* poParent = nullptr);
    ~QVX_DlgProjectSave() override;

    // True when the name can be one folder and file name inside the chosen
    // location: not empty, not "." or "..", no "/", "\" or NUL. Blanks are
    // a name like any other.
    static bool bValidName(const QString& sName);

    // The form; its object names are those of the widgets.
    std::unique_ptr<Ui::DlgProjectSave> poUi;

public Q_SLOTS:
    void slAccept();
    void slSelectProjectLocation();
    void slCheckFormSettings();

private:
    ProjectData* m_poRecord = nullptr;
    bool m_bTemplate = false;
    // The name label's own text, without the mark of a missing name.
    QString m_sNameLabel;
};
