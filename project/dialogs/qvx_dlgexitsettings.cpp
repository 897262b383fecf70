// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgexitsettings.h"

#include <QFileInfo>
#include <QLayout>

#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgexitsettings.h"

namespace {
// Added by hand because completeBaseName() strips the last suffix: "plan.v2.qvxprj" is cut to
// "plan.v2" and gets it back for display.
const QString kProjectSuffix = QStringLiteral(".qvxprj");
const QString kSetupSuffix = QStringLiteral(".qvxcfg");
}  // namespace

// m_bAskSetup stays false, so with a null project neither a project nor the setup is asked about.
QVX_DlgExitSettings::QVX_DlgExitSettings(bool bCheckBoxMode, QVX_Project *poProject, QWidget *poParent)
    : QDialog(poParent), poUi(new Ui::QVX_DlgExitDialogClass), m_bCheckBoxMode(bCheckBoxMode),
      m_poProject(poProject)
{
    vSetUp();
}

// m_poProject stays null, which sends vSetUp into the setup branch.
QVX_DlgExitSettings::QVX_DlgExitSettings(bool bCheckBoxMode, bool bAskSetup, QWidget *poParent)
    : QDialog(poParent), poUi(new Ui::QVX_DlgExitDialogClass), m_bAskSetup(bAskSetup),
      m_bCheckBoxMode(bCheckBoxMode)
{
    vSetUp();
}

// Defined here because the unique_ptr needs the complete form class to delete it; the header only
// declares that class.
QVX_DlgExitSettings::~QVX_DlgExitSettings() = default;

// Picks the wording and the visible parts from the project, the setup flag and the mode. The
// save-as button and the message start hidden, and only the single-question branches show them.
void QVX_DlgExitSettings::vSetUp()
{
    poUi->setupUi(this);
    poUi->poButtonSaveAs->hide();
    poUi->poLabelMessage->hide();
    const QString sQuote = QStringLiteral("\"");
    const QString sAsk = QStringLiteral(" ?");

    if (m_poProject) {
        const ProjectData &oRecord = m_poProject->oGetData();
        const bool bUnnamed = oRecord.bTemporary;
        const QString sName = QFileInfo(oRecord.sFilePath).completeBaseName();
        poUi->poGroupSaveConfig->hide();
        if (m_bCheckBoxMode) {
            poUi->poCheckBoxProject->setText(bUnnamed ? tr("Store current setup to a new project")
                                                      : tr("Save current project to") + QLatin1Char(' ') + sName
                                                            + kProjectSuffix);
            connect(poUi->poCheckBoxProject, &QCheckBox::toggled, this, &QVX_DlgExitSettings::slSaveProjectFile);
            // toggled comes only on a change, so this call takes over the box's initial state;
            // otherwise a box checked from the start would still answer 0.
            slSaveProjectFile(poUi->poCheckBoxProject->isChecked());
        } else {
            if (bUnnamed) {
                setWindowTitle(tr("Save Project"));
                poUi->poLabelMessage->setText(tr("Store current setup to a new project ?") + QLatin1Char('\n'));
                poUi->poButtonSaveAs->setText(tr("  &Yes  "));
                poUi->poButtonNo->setText(tr("  &No  "));
            } else {
                setWindowTitle(tr("Overwrite \"") + sName + kProjectSuffix + sQuote + sAsk);
                poUi->poLabelMessage->setText(
                    tr("Your current project has changed. Please select whether to overwrite") + QLatin1Char('\n')
                    + tr("the current project or whether to store the changes to a new project."));
                poUi->poButtonYes->setText(tr("  &Overwrite Project  "));
                poUi->poButtonSaveAs->setText(tr("  &Save Project as ...  "));
                poUi->poButtonNo->setText(tr("  &Don't save changes  "));
            }
            // For the unnamed project "Yes" is the save-as button.
            poUi->poButtonYes->setVisible(!bUnnamed);
            poUi->poGroupSaveProject->hide();
            poUi->poButtonSaveAs->show();
            poUi->poLabelMessage->show();
        }
    } else {
        poUi->poGroupSaveProject->hide();
        // With neither item to ask about, only the user-file boxes remain, in check-box mode.
        if (!m_bAskSetup) {
            poUi->poGroupSaveConfig->hide();
        } else {
            const QString sName = QVX_Settings::poGetInstance()->sGetSetupFileName();
            if (m_bCheckBoxMode) {
                poUi->poCheckBoxConfig->setText(tr("Save current setup to") + QLatin1Char(' ') + sName + kSetupSuffix);
                connect(poUi->poCheckBoxConfig, &QCheckBox::toggled, this, &QVX_DlgExitSettings::slSaveConfigFile);
                // Takes over the initial state, as for the project box.
                slSaveConfigFile(poUi->poCheckBoxConfig->isChecked());
            } else {
                setWindowTitle(tr("Overwrite \"") + sName + kSetupSuffix + sQuote + sAsk);
                poUi->poLabelMessage->setText(
                    tr("Your current setup has changed. Please select whether to overwrite") + QLatin1Char('\n')
                    + tr("the current setup file or whether to store the changes to a new setup file."));
                poUi->poButtonYes->setText(tr("  &Overwrite Setup  "));
                poUi->poButtonSaveAs->setText(tr("  &Save Setup as ...  "));
                poUi->poButtonNo->setText(tr("  &Don't save changes  "));
                poUi->poGroupSaveConfig->hide();
                poUi->poButtonSaveAs->show();
                poUi->poLabelMessage->show();
            }
        }
    }

    if (m_bCheckBoxMode) {
        connect(poUi->poCheckBoxUserLayout, &QCheckBox::toggled, this,
                &QVX_DlgExitSettings::slCheckBoxUserLayoutChanged);
        connect(poUi->poCheckBoxUserSettings, &QCheckBox::toggled, this,
                &QVX_DlgExitSettings::slCheckBoxUserSettingsChanged);
    } else {
        // Hidden, the user-file boxes stay checked; their result is not used.
        poUi->poGroupUserFile->hide();
        poUi->poRememberCheckBox->hide();
    }

    // Cancel leaves m_bConfirmed false, so the three getters for the files then give 0.
    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poUi->poButtonYes, &QPushButton::clicked, this, &QVX_DlgExitSettings::slButtonYesClicked);
    connect(poUi->poButtonNo, &QPushButton::clicked, this, &QVX_DlgExitSettings::slButtonNoClicked);
    connect(poUi->poButtonSaveAs, &QPushButton::clicked, this, &QVX_DlgExitSettings::slButtonSaveAsClicked);

    // Hidden parts leave no gap; resize() keeps the position.
    layout()->activate();
    resize(minimumSizeHint());
}

// Does not depend on m_bConfirmed, so a "No" can be remembered too. After Cancel it still gives
// the state of the box, so the result of exec() has to be looked at first.
bool QVX_DlgExitSettings::bRememberChoice() const
{
    return poUi->poRememberCheckBox->isChecked();
}

// The layout box is tested first because it includes the settings: both checked gives 1, settings
// alone 2.
int32_t QVX_DlgExitSettings::lGetUserFileSave() const
{
    if (!m_bConfirmed)
        return 0;
    if (poUi->poCheckBoxUserLayout->isChecked())
        return 1;
    return poUi->poCheckBoxUserSettings->isChecked() ? 2 : 0;
}

// The test of m_bConfirmed matters in check-box mode, where No leaves the stored answer as the box
// set it: a checked box holds 1 but gives 0 after No.
int32_t QVX_DlgExitSettings::lGetConfigFileSave() const
{
    return m_bConfirmed ? m_lSetupAnswer : 0;
}

int32_t QVX_DlgExitSettings::lGetProjectFileSave() const
{
    return m_bConfirmed ? m_lProjectAnswer : 0;
}

// A constructor sets at most one of the two, so the order of the tests has no effect.
void QVX_DlgExitSettings::vSetAskedAnswer(int32_t lAnswer)
{
    // In check-box mode the boxes hold the answers.
    if (m_bCheckBoxMode)
        return;
    if (m_poProject)
        m_lProjectAnswer = lAnswer;
    else if (m_bAskSetup)
        m_lSetupAnswer = lAnswer;
}

// In check-box mode this only confirms, which lets the answers of the boxes through.
void QVX_DlgExitSettings::slButtonYesClicked()
{
    m_bConfirmed = true;
    vSetAskedAnswer(1);
    accept();
}

// The button is shown only in single-question mode, so the answer 2 is stored for the one item
// asked about.
void QVX_DlgExitSettings::slButtonSaveAsClicked()
{
    m_bConfirmed = true;
    vSetAskedAnswer(2);
    accept();
}

// Accepts rather than rejects: the program may end, but nothing is to be saved. With m_bConfirmed
// cleared, the getters for the files give 0.
void QVX_DlgExitSettings::slButtonNoClicked()
{
    m_bConfirmed = false;
    vSetAskedAnswer(0);
    accept();
}

// The box can give 0 or 1; 2, a new file, comes only from the save-as button.
void QVX_DlgExitSettings::slSaveConfigFile(bool bState)
{
    m_lSetupAnswer = bState ? 1 : 0;
}

// A temporary project has no name of its own to be saved under, so a checked box means 2 for it
// and 1 for a named one.
void QVX_DlgExitSettings::slSaveProjectFile(bool bState)
{
    if (!bState)
        m_lProjectAnswer = 0;
    else
        m_lProjectAnswer = m_poProject && m_poProject->oGetData().bTemporary ? 2 : 1;
}

void QVX_DlgExitSettings::slCheckBoxUserLayoutChanged(bool bState)
{
    // The layout is never saved without the settings.
    if (bState)
        poUi->poCheckBoxUserSettings->setChecked(true);
}

// Counterpart of the slot above: clearing the settings clears the layout. Each slot switches the
// other box to a state that box's slot ignores, so the two do not call each other endlessly.
void QVX_DlgExitSettings::slCheckBoxUserSettingsChanged(bool bState)
{
    if (!bState)
        poUi->poCheckBoxUserLayout->setChecked(false);
}
