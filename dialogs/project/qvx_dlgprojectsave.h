// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_dialog.h"

struct ProjectData;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for the name and location under which a project (or, in template
// mode, a project template ".qvxprj" / ".qvxprt") is saved. The record is
// the caller's and outlives the dialog; it changes only on acceptance: its
// file path (location + name + "/" + name + ".qvxprj", or location + name +
// ".qvxprt" for a template) through ProjectData::vSetFilePath, bSaveData
// from the "Include current data" box when the box is shown (options 2),
// and bTemporary cleared. An existing target is replaced only after the
// user said Yes. Modal, GUI thread.
class QVX_DlgProjectSave : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgProjectSave(ProjectData* poRecord, int32_t lOptions, bool bTemplate, QWidget* poParent = nullptr);

    // The path the acceptance chose (also left in the record).
    const QString& sGetChosenPath() const { return m_sChosenPath; }
    // True when the name can be used as a folder and file name: not empty,
    // not "." or "..", no "/" or "\" and no NUL.
    static bool bValidName(const QString& sName);

public Q_SLOTS:
    void slAccept();

private:
    void vBrowse();

    ProjectData* m_poRecord = nullptr;
    bool m_bTemplate = false;
    QString m_sChosenPath;
    QLineEdit* poLineEditName = nullptr;
    QLineEdit* poLineEditLocation = nullptr;
    QCheckBox* poCheckBoxIncludeData = nullptr;
    QPushButton* poButtonOk = nullptr;
};
