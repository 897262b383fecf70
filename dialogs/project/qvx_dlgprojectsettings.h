// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "project/projectinfofield.h"
#include "widgets/qvx_dialog.h"

struct ProjectData;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QVX_ProjectInfoWidget;

// The project settings dialog over one project record (the caller's; it
// outlives the dialog). Pages by index: 0 "General", 1 "Acquisition File
// Settings", 2 "Settings", 3 "Acquisition Properties Designer" (the file
// info form), 4 "Project Properties Designer" (the project info form). The
// two designers edit working copies of the record's forms; "Ok" writes the
// edited values back into the record, "Cancel" changes nothing. With an
// empty project file path the dialog names a new project. GUI thread.
class QVX_DlgProjectSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgProjectSettings(ProjectData* poRecord, int lTabIndex, bool bEditMode, QWidget* poParent = nullptr);

    QVX_ProjectInfoWidget* poGetFileInfoForm() const { return m_poFileInfoForm; }
    QVX_ProjectInfoWidget* poGetProjectInfoForm() const { return m_poProjectInfoForm; }

public Q_SLOTS:
    void slAccept();
    void slEditProjectInfoForm();
    void slEditProjectFileInfoForm();
    void slEditModeInfoForm(bool bEditMode);
    void slCheckFormSettings();

private:
    QWidget* poGeneralPage();
    QWidget* poFileSettingsPage();
    QWidget* poDesignerPage(QVX_ProjectInfoWidget*& poForm, QVector<ProjectInfoField>* poFields, const char* pszAdd);
    // Asks for a new field and appends it to the form's fields.
    void vAddField(QVX_ProjectInfoWidget* poForm);

    ProjectData* m_poRecord = nullptr;
    bool m_bEditMode = false;
    bool m_bNewProject = false;
    QVector<ProjectInfoField> m_oProjectInfoFields;
    QVector<ProjectInfoField> m_oFileInfoFields;
    QTabWidget* poTabWidget = nullptr;
    QLineEdit* poLineEditName = nullptr;
    QLineEdit* poLineEditLocation = nullptr;
    QTextEdit* poTextEditDescription = nullptr;
    QCheckBox* poCheckBoxWriteProtection = nullptr;
    QButtonGroup* m_poSaveDataGroup = nullptr;
    QVX_ProjectInfoWidget* m_poFileInfoForm = nullptr;
    QVX_ProjectInfoWidget* m_poProjectInfoForm = nullptr;
    QPushButton* poButtonEditInfoForm = nullptr;
    QPushButton* poButtonOk = nullptr;
    QPushButton* poButtonCancel = nullptr;
};
