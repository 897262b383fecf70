// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>

#include "project/projectinfofield.h"
#include "widgets/qvx_dialog.h"

struct ProjectData;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QVX_LineEditNativePath;
class QVX_ProjectInfoWidget;
class QVX_Settings;
class QVX_StorageFormatPage;

// The project settings dialog over one project record (the caller's; it
// outlives the dialog) and the storage members of the application settings.
// Pages by index: 0 "General", 1 "Acquisition File Settings", 2 "Settings",
// 3 "Acquisition Properties Designer" (the form filled in per data file),
// 4 "Project Properties Designer" (the form of the whole project). With an
// empty project file path the dialog names and places a new project ("New
// Project"); otherwise it configures the open one ("Project Settings"),
// whose name and location stay as they are. The designers edit working
// copies of the record's two forms. Nothing is written before Ok, which
// fills the record, moves the working, export and import folders into the
// project folder and, unless the program only views files, stores the
// acquisition file settings with the data file in the project's "data/";
// Cancel, Escape and the close control write nothing. Folders and files are
// the project's to create. Modal, GUI thread only.
class QVX_DlgProjectSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    // lTabIndex: the page to open (0 to 4); bEditMode: the designers' forms
    // with their per-field "Edit" and "Delete" buttons.
    QVX_DlgProjectSettings(ProjectData* poRecord, int lTabIndex, bool bEditMode, QWidget* poParent = nullptr);

    QVX_ProjectInfoWidget* poGetFileInfoForm() const { return poProjectFileInfo; }
    QVX_ProjectInfoWidget* poGetProjectInfoForm() const { return poProjectInfo; }

    // Shows the free space of the file system that holds sPath; false when
    // it could not be read (the label then says so).
    bool bShowFreeDiskSpace(const QString& sPath);

public Q_SLOTS:
    void slAccept();
    void slSelectProjectLocation();
    void slEditProjectInfoForm();
    void slEditProjectFileInfoForm();
    void slDeleteProjectInfoForm();
    // Marks a missing or unusable project name, enables Ok and shows the
    // data folder the name gives.
    void slCheckFormSettings();
    void slTabChanged(int lTabID);
    // 0 store to cache, 1 store always to file, 2 auto store.
    void slSetFileMode(int lFileMode);
    // 0 names by date and time, 1 by prefix and index.
    void slSetAutoStoreMode(int lAutoStoreMode);
    void slFileFormatChanged(int lIdx);
    void slEditModeInfoForm(bool bEditMode);
    void slSplitSettingsChanged();
    void slCheckBoxFileOverwrite(bool bState);

private:
    void vBuildForm();
    QWidget* poBuildGeneralPage();
    QWidget* poBuildFileSettingsPage();
    QWidget* poBuildLocationPage();
    QWidget* poBuildSettingsPage();
    QWidget* poBuildDesignerPage(const QString& sCreate, QPushButton*& rpoCreate, QScrollArea*& rpoScroll,
                                 QVX_ProjectInfoWidget*& rpoForm, QPushButton*& rpoAdd);
    void vLoadFileSettings();
    void vStoreFileSettings(const QString& sProjectFolder);
    // Store path labels: location + name + "/data/", or the hint without a
    // name.
    void vShowStorePath(const QString& sName);
    // The name field's text when it can name the project, else empty.
    QString sUsableName() const;
    void vEnableAcquisitionPropertiesTab(bool bEnabled);
    void vRefreshInfoForms(bool bEditMode);
    // Runs the field definition dialog on a new field of rvoFields and
    // appends it when accepted.
    void vAddField(QVector<ProjectInfoField>& rvoFields);
    // The cache choice left for "Store always to file" after the user was
    // told why.
    void vLeaveCache();

    ProjectData* m_poRecord = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    bool m_bEditMode = false;
    bool m_bNewProject = false;
    int32_t m_lFileMode = 0;
    int32_t m_lAutoStoreMode = 0;
    QString m_sNameLabel;
    QString m_sGeneralTab;
    QButtonGroup* m_poSaveDataGroup = nullptr;
    QButtonGroup* m_poFileModeGroup = nullptr;
    QButtonGroup* m_poAutoStoreGroup = nullptr;
    // The working copies the designers edit; the record's lists change only
    // on Ok.
    QVector<ProjectInfoField> m_oProjectInfoFields;
    QVector<ProjectInfoField> m_oFileInfoFields;

    QTabWidget* poTabWidget = nullptr;
    // "General"
    QLabel* poLabelProjectName = nullptr;
    QLineEdit* poLineEditProjectName = nullptr;
    QLineEdit* poLineEditProjectLocation = nullptr;
    QPushButton* poButtonSelectProjectLocation = nullptr;
    QLabel* poLabelInfoIcon = nullptr;
    QLabel* poLabelInfoText = nullptr;
    QCheckBox* poCheckBoxWriteProtection = nullptr;
    QTextEdit* poTextEditProjectDescription = nullptr;
    // "Acquisition File Settings"
    QTabWidget* poTabWidgetFileSettings = nullptr;
    QVX_StorageFormatPage* poFormatPage = nullptr;
    QRadioButton* poRadioButtonCache = nullptr;
    QGroupBox* poGroupSaveCacheData = nullptr;
    QRadioButton* poRadioButtonSaveCacheDataAlways = nullptr;
    QRadioButton* poRadioButtonSaveCacheDataNever = nullptr;
    QRadioButton* poRadioButtonSaveCacheDataAsk = nullptr;
    QRadioButton* poRadioButtonFile = nullptr;
    QGroupBox* poGroupFileSettings = nullptr;
    QLabel* poLabelStorePath = nullptr;
    QVX_LineEditNativePath* poLineEditFileName = nullptr;
    QCheckBox* poCheckBoxFileOverwrite = nullptr;
    QCheckBox* poCheckBoxHideFileToolbar = nullptr;
    QLabel* poLabelDiskSpace = nullptr;
    QRadioButton* poRadioButtonAuto = nullptr;
    QGroupBox* poGroupAutoSettings = nullptr;
    QLabel* poLabelStoreAutoPath = nullptr;
    QRadioButton* poRadioButtonAutoDate = nullptr;
    QRadioButton* poRadioButtonAutoFile = nullptr;
    QGroupBox* poGroupBoxRoundRobin = nullptr;
    QLineEdit* poLineEditAutoFileName = nullptr;
    QSpinBox* poSpinBoxRoundRobin = nullptr;
    // "Settings"
    QRadioButton* poRadioButtonAsk = nullptr;
    QRadioButton* poRadioButtonNever = nullptr;
    QRadioButton* poRadioButtonAlways = nullptr;
    QCheckBox* poCheckBoxRunSeqScript = nullptr;
    // The designers
    QPushButton* poButtonAddFileInfoForm = nullptr;
    QScrollArea* poScrollAreaFileInfo = nullptr;
    QVX_ProjectInfoWidget* poProjectFileInfo = nullptr;
    QPushButton* poButtonAddFileInfoFormField = nullptr;
    QPushButton* poButtonAddInfoForm = nullptr;
    QScrollArea* poScrollAreaProjectInfo = nullptr;
    QVX_ProjectInfoWidget* poProjectInfo = nullptr;
    QPushButton* poButtonAddInfoFormField = nullptr;
    // The button row
    QPushButton* poButtonEditInfoForm = nullptr;
    QPushButton* poButtonDeleteInfoForm = nullptr;
    QPushButton* poButtonOk = nullptr;
    QPushButton* poButtonCancel = nullptr;
};
