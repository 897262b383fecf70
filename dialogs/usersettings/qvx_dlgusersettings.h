// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "widgets/qvx_dialog.h"

class CheckForNewVersion;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVX_LineEditNativePath;
class QVX_Settings;

/// "User settings": chooses, creates and stores user settings files and
/// edits the program-wide options. The options live in the settings object
/// only: the widgets are filled from it on construction (and again after a
/// newly chosen file was loaded) and written back by "Ok" and by "Store
/// current settings to user file". The start and exit choices reach the
/// persistent program settings through the settings' setters; the dialog
/// never reads or writes a user file itself, it asks its caller by signal.
/// The caller connects the four signals directly, so the work is done when
/// an emit returns. Modal, GUI thread only.
class QVX_DlgUserSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poSettings and poCheckForNewVersion are not owned.
    QVX_DlgUserSettings(QVX_Settings *poSettings, CheckForNewVersion *poCheckForNewVersion, QWidget *poParent);

Q_SIGNALS:
    /// Load the file the key "UserSettings" names (layout and settings).
    void sigLoadNewUserSettings();
    /// Write the window layout into the file.
    void sigStoreUserLayout(QString sFile);
    /// Write the settings in force into the file (created when missing).
    void sigStoreUserSettings(QString sFile);
    /// Restore the window layout from the current user file.
    void sigResetUserLayout();

public Q_SLOTS:
    void slCheckBoxUpdated();
    void slButtonOk();
    void slSelectPath();
    void slStoreLayout();
    void slStoreSettings();
    void slCreateNewUserFile();
    void slResetLayout();
    void slSelectPlugInsFolder();
    /// The caller's answer to sigLoadNewUserSettings: after a successful load
    /// the option widgets show what is in force now, so that "Ok" keeps the
    /// loaded options; after a failed one they stay as they were.
    void slUserSettingsLoaded(bool bLoaded);

private:
    void vBuildForm();
    QWidget *poBuildUserFileTab();
    QWidget *poBuildStartExitTab();
    QWidget *poBuildDisplayTab();
    QWidget *poBuildCommonTab();
    void vFillOptions();
    void vApplySettings();
    void vSetCurrentUserFile(const QString &sPath);

    QVX_Settings *m_poSettings = nullptr;
    CheckForNewVersion *m_poCheckForNewVersion = nullptr;

    QTabWidget *tabWidget = nullptr;
    QPushButton *poButtonOk = nullptr;
    QPushButton *poButtonCancel = nullptr;
    // "User file"
    QVX_LineEditNativePath *poLineEditPath = nullptr;
    QPushButton *poButtonSelectPath = nullptr;
    QPushButton *poButtonResetLayout = nullptr;
    QPushButton *poButtonStoreLayout = nullptr;
    QPushButton *poButtonStoreSettings = nullptr;
    QCheckBox *poCheckBoxLayout = nullptr;
    QCheckBox *poCheckBoxSettings = nullptr;
    QCheckBox *poCheckBoxSetCurrent = nullptr;
    QPushButton *poButtonCreateNewFile = nullptr;
    // "Start & Exit Settings"
    QCheckBox *poCheckBoxHideStartManager = nullptr;
    QCheckBox *poCheckBoxHideProjectWelcomeDlg = nullptr;
    QCheckBox *poCheckBoxCheckForUpdates = nullptr;
    QGroupBox *poGroupConfigFile = nullptr;
    QGroupBox *poGroupProjectFile = nullptr;
    QRadioButton *poRadioButtonUserSaveNever = nullptr;
    QRadioButton *poRadioButtonConfigSaveNever = nullptr;
    QRadioButton *poRadioButtonProjectSaveNever = nullptr;
    QButtonGroup *poUserFileGroup = nullptr;
    QButtonGroup *poConfigFileGroup = nullptr;
    QButtonGroup *poProjectFileGroup = nullptr;
    // "Display Settings"
    QTabWidget *poTabDisplaySettings = nullptr;
    QGroupBox *poGroupBoxMdiTabBar = nullptr;
    QComboBox *poComboBoxMdiTabPosition = nullptr;
    QCheckBox *poCheckBoxAddEnabledCh = nullptr;
    QCheckBox *poCheckBoxRemoveDisabledCh = nullptr;
    QCheckBox *poCheckBoxAddImportedChToDisp = nullptr;
    QCheckBox *poCheckBoxDisplayChannelConversion = nullptr;
    QCheckBox *poCheckBoxDimBackgroundChannels = nullptr;
    QSpinBox *poSpinBoxFadeout = nullptr;
    QSpinBox *poSpinBoxMinTimeDisplayProgress = nullptr;
    QSpinBox *poSpinBoxFifoOnlineDataLimit = nullptr;
    QCheckBox *poCheckBoxAskFifoOnlineDisplay = nullptr;
    QCheckBox *poCheckBoxDisableFifoOnlineDisplay = nullptr;
    QComboBox *poComboBoxChannelComment = nullptr;
    QComboBox *poComboBoxDisplayComment = nullptr;
    QSpinBox *poSpinBoxCommentFontSize = nullptr;
    QSpinBox *poSpinBoxDataLineWidth = nullptr;
    QSpinBox *poSpinBoxCursorLineWidth = nullptr;
    QSpinBox *poSpinBoxGridLineWidth = nullptr;
    QSpinBox *poSpinBoxCommentLineWidth = nullptr;
    QRadioButton *poRadioButtonPreviewCalcAsk = nullptr;
    QRadioButton *poRadioButtonPreviewCalcNever = nullptr;
    QRadioButton *poRadioButtonPreviewCalcAlways = nullptr;
    QCheckBox *poCheckBoxDisplayMaxChDigital = nullptr;
    QCheckBox *poCheckBoxDisplayMaxChSpread = nullptr;
    QCheckBox *poCheckBoxShowSplitterHandlesSpread = nullptr;
    QSpinBox *poSpinBoxHandleHeightSpread = nullptr;
    QCheckBox *poCheckBoxBarChartAutoStartAfterQVXStart = nullptr;
    QCheckBox *poCheckBoxBarChartAutoStartAfterAcquisition = nullptr;
    // "Common Settings"
    QCheckBox *poCheckBoxAskTS = nullptr;
    QCheckBox *poCheckBoxFineClockWarning = nullptr;
    QCheckBox *poCheckBoxAskDeleteFileFromProject = nullptr;
    QCheckBox *pocheckBoxAskFunctionReplace = nullptr;
    QCheckBox *poCheckBoxAdjustOutputMemsize = nullptr;
    QCheckBox *poCheckBoxAutoAddImportedChannelsToDisplay = nullptr;
    QSpinBox *poSpinBoxStatusUpdate = nullptr;
    QCheckBox *poCheckBoxOpenDefaultTemplate = nullptr;
    QSpinBox *poSpinBoxMinTimeCalcProgress = nullptr;
    QLineEdit *poLineEditPlugInsFolder = nullptr;
    QPushButton *poButtonSelectPlugInsFolder = nullptr;
};
