// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVX_LineEditNativePath;
class QVX_Settings;
class QVX_StorageFormatPage;

// The modal "File Settings" dialog: where and how acquired data is stored.
// Its form is filled from the application settings when it is built, and
// every value goes back only on OK, which emits sigFileSettingsChanged just
// before it accepts; Cancel stores nothing. The one thing that acts at once
// is "Clear working directory", which deletes data files. In viewer mode
// only the working directory and preview tabs are usable and OK and Cancel
// do nothing (the window's close control and Escape end it).
// The settings object is borrowed and outlives the dialog. GUI thread only.
class QVX_DlgFileSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgFileSettings(QVX_Settings* poSettings, QWidget* poParent = nullptr);

    // The tab OK was last pressed on in this run of the program; 2
    // ("Location") before the first OK.
    static int lGetLastTabIndex();

    QTabWidget* poTabWidget;
    QDialogButtonBox* poButtonBox;
    // "Working Directory"
    QGroupBox* poGroupWorkingDir;
    QVX_LineEditNativePath* poLineEditWorkingDir;
    QPushButton* poButtonSelectWorkingDir;
    QPushButton* poButtonClearWorkingDir;
    // "File Format": the format list and the split controls
    QVX_StorageFormatPage* poFormatPage;
    // "Location"
    QRadioButton* poRadioButtonCache;
    QRadioButton* poRadioButtonFile;
    QGroupBox* poGroupFileSettings;
    QVX_LineEditNativePath* poLineEditFilePath;
    QPushButton* poButtonSelectFile;
    QCheckBox* poCheckBoxFileOverwrite;
    QLabel* poLabelDiskSpace;
    QRadioButton* poRadioButtonAuto;
    QGroupBox* poGroupAutoSettings;
    QRadioButton* poRadioButtonAutoDate;
    QRadioButton* poRadioButtonAutoFile;
    QGroupBox* poGroupBoxRoundRobin;
    QLineEdit* poLineEditAutoFileName;
    QLabel* poLabelAutoIndex;
    QLabel* poLabelRoundRobin;
    QSpinBox* poSpinBoxRoundRobin;
    // "Preview"
    QGroupBox* poPreviewCalcGroupBox;
    QRadioButton* poRadioButtonAsk;
    QRadioButton* poRadioButtonNever;
    QRadioButton* poRadioButtonAlways;

Q_SIGNALS:
    void sigFileSettingsChanged();

public Q_SLOTS:
    void slButtonOkClicked();
    void slSelectFileButtonClicked();
    // 0 store to cache, 1 store always to file, 2 auto store.
    void slSetFileMode(int lFileMode);
    // 0 names by date and time, 1 by prefix and index.
    void slSetAutoStoreMode(int lAutoStoreMode);
    void slSelectWorkDir();
    void slWorkDirChanged();
    void slClearWorkDir();
    void slFileFormatChanged(int lIdx);
    // Refreshes the free-space label only for paths with a drive letter.
    void slFilePathChanged(const QString& sFilePath);

private:
    void vBuildForm();
    QWidget* poBuildWorkingDirPage();
    QWidget* poBuildLocationPage();
    QWidget* poBuildPreviewPage();
    // Shows the data file path and the free space of its file system.
    void vShowDataFilePath(const QString& sPath);

    QVX_Settings* m_poSettings;
    int32_t m_lFileMode = 2;
    int32_t m_lAutoStoreMode = 0;
    // The working directory the dialog last accepted, first the stored one.
    QString m_sConfirmedWorkDir;
    QButtonGroup* m_poFileModeGroup = nullptr;
    QButtonGroup* m_poAutoStoreGroup = nullptr;
    // Guards the working-directory check against the field's second
    // editingFinished, which the warning box's focus change causes.
    bool m_bCheckingWorkDir = false;
};
