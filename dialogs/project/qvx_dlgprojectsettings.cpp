// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "project/projectdata.h"
#include "dialogs/project/qvx_dlgdefineprojectfield.h"
#include "project/qvx_projectinfowidget.h"

// Edits one project record through a set of tabs and writes it back on Ok. The constructor copies
// the record's two field lists, builds the pages around them and connects the buttons once the
// widgets exist. The designer pages work on these copies, and vAddField extends them and rebuilds
// the form concerned. slAccept first settles the path of a new project, which may still stop the
// save, and after that moves the values of the pages into the record. Whether the project counts
// as new is decided once, at construction.
QVX_DlgProjectSettings::QVX_DlgProjectSettings(ProjectData* poRecord, int lTabIndex, bool bEditMode,
                                               QWidget* poParent)
    : QVX_Dialog(poParent), m_poRecord(poRecord), m_bEditMode(bEditMode)
{
    setObjectName(QStringLiteral("DlgProjectSettings"));
    setSizeGripEnabled(true);
    // An empty file path marks a new project; this must be known before poGeneralPage runs, which
    // sets the name and location read-only by it.
    m_bNewProject = !m_poRecord || m_poRecord->sFilePath.isEmpty();
    setWindowTitle(m_bNewProject ? tr("New Project") : tr("Project settings"));
    if (m_poRecord) {
        m_oProjectInfoFields = m_poRecord->oProjectInfoFields;
        m_oFileInfoFields = m_poRecord->oFileInfoFields;
    }

    auto* poMain = new QVBoxLayout(this);
    poTabWidget = new QTabWidget(this);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    poMain->addWidget(poTabWidget);
    auto vAddPage = [this](QWidget* poPage, const char* pszName, const QString& sText) {
        poPage->setObjectName(QLatin1String(pszName));
        poTabWidget->addTab(poPage, sText);
    };
    // The order of these calls fixes the page indexes that lTabIndex refers to. They also create
    // the widgets used further down, such as poLineEditName and the two forms.
    vAddPage(poGeneralPage(), "tab_1", tr("General"));
    vAddPage(poFileSettingsPage(), "tab_2", tr("Acquisition File Settings"));
    vAddPage(new QWidget(this), "tab_3", tr("Settings"));
    vAddPage(poDesignerPage(m_poFileInfoForm, &m_oFileInfoFields, "poButtonAddFileInfoField"), "tab_4",
             tr("Acquisition Properties Designer"));
    vAddPage(poDesignerPage(m_poProjectInfoForm, &m_oProjectInfoFields, "poButtonAddProjectInfoField"), "tab_5",
             tr("Project Properties Designer"));
    // The button is found by the object name given to poDesignerPage above, so both strings must
    // stay the same and the page must already be in the dialog.
    connect(findChild<QPushButton*>(QStringLiteral("poButtonAddFileInfoField")), &QPushButton::clicked, this,
            &QVX_DlgProjectSettings::slEditProjectFileInfoForm);
    connect(findChild<QPushButton*>(QStringLiteral("poButtonAddProjectInfoField")), &QPushButton::clicked, this,
            &QVX_DlgProjectSettings::slEditProjectInfoForm);

    auto* poButtons = new QHBoxLayout();
    poButtonEditInfoForm = new QPushButton(tr("Edit Info Form"), this);
    poButtonEditInfoForm->setObjectName(QStringLiteral("poButtonEditInfoForm"));
    poButtonEditInfoForm->setCheckable(true);
    // Set before toggled is connected, so it does not run slEditModeInfoForm; the forms are built
    // once below.
    poButtonEditInfoForm->setChecked(m_bEditMode);
    poButtons->addWidget(poButtonEditInfoForm);
    poButtons->addStretch();
    poButtonOk = new QPushButton(tr("Ok"), this);
    poButtonOk->setObjectName(QStringLiteral("poButtonOk"));
    poButtonOk->setDefault(true);
    poButtonCancel = new QPushButton(tr("Cancel"), this);
    poButtonCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poButtons->addWidget(poButtonOk);
    poButtons->addWidget(poButtonCancel);
    poMain->addLayout(poButtons);
    connect(poButtonEditInfoForm, &QPushButton::toggled, this, &QVX_DlgProjectSettings::slEditModeInfoForm);
    connect(poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slAccept);
    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poLineEditName, &QLineEdit::textChanged, this, &QVX_DlgProjectSettings::slCheckFormSettings);

    m_poFileInfoForm->vBuildForm(m_bEditMode);
    m_poProjectInfoForm->vBuildForm(m_bEditMode);
    // An index outside the pages, such as -1 or 5, leaves the current tab as it is.
    if (lTabIndex >= 0 && lTabIndex < poTabWidget->count())
        poTabWidget->setCurrentIndex(lTabIndex);
    // The name was filled in before textChanged was connected, so the state of Ok is set here by
    // hand.
    slCheckFormSettings();
    // Wide enough to show every page's tab.
    resize(std::max(760, poTabWidget->tabBar()->sizeHint().width() + 40), 480);
}

QWidget* QVX_DlgProjectSettings::poGeneralPage()
{
    auto* poPage = new QWidget(this);
    auto* poForm = new QFormLayout(poPage);
    poLineEditName = new QLineEdit(poPage);
    poLineEditName->setObjectName(QStringLiteral("poLineEditName"));
    poLineEditLocation = new QLineEdit(poPage);
    poLineEditLocation->setObjectName(QStringLiteral("poLineEditLocation"));
    poCheckBoxWriteProtection = new QCheckBox(tr("Data write protection"), poPage);
    poCheckBoxWriteProtection->setObjectName(QStringLiteral("poCheckBoxWriteProtection"));
    poTextEditDescription = new QTextEdit(poPage);
    poTextEditDescription->setObjectName(QStringLiteral("poTextEditDescription"));
    // The description is stored as plain text, so pasted formatting is not taken over.
    poTextEditDescription->setAcceptRichText(false);
    poForm->addRow(tr("Project Name:"), poLineEditName);
    poForm->addRow(tr("Location:"), poLineEditLocation);
    poForm->addRow(poCheckBoxWriteProtection);
    poForm->addRow(tr("Description:"), poTextEditDescription);
    if (m_poRecord) {
        poLineEditName->setText(m_poRecord->sGetName());
        poLineEditLocation->setText(QDir::toNativeSeparators(m_poRecord->sLocation));
        poCheckBoxWriteProtection->setChecked(m_poRecord->bDataWriteProtection);
        poTextEditDescription->setPlainText(m_poRecord->sDescription);
    }
    // An open project keeps its folder: renaming or moving it is a save as.
    poLineEditName->setReadOnly(!m_bNewProject);
    poLineEditLocation->setReadOnly(!m_bNewProject);
    return poPage;
}

// Builds the three save choices as one exclusive group whose button ids are the values of
// lSaveCacheData: 0 always, 1 never, 2 ask.
QWidget* QVX_DlgProjectSettings::poFileSettingsPage()
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);
    m_poSaveDataGroup = new QButtonGroup(poPage);
    const char* const apszNames[] = {"poRadioAlwaysSave", "poRadioNeverSave", "poRadioAskSave"};
    const QString asTexts[] = {tr("Always save data to project"), tr("Never save data to project"),
                               tr("Ask for saving data to project")};
    for (int i = 0; i < 3; ++i) {
        auto* poRadio = new QRadioButton(asTexts[i], poPage);
        poRadio->setObjectName(QLatin1String(apszNames[i]));
        // The explicit id matters: slAccept stores checkedId() in the record, and ids chosen by
        // the group itself would be negative.
        m_poSaveDataGroup->addButton(poRadio, i);
        poLayout->addWidget(poRadio);
    }
    // A missing record or a value out of range selects "ask"; a stored 5, for example, becomes 2.
    const int lSave = m_poRecord ? m_poRecord->lSaveCacheData : 2;
    if (QAbstractButton* poButton = m_poSaveDataGroup->button(lSave >= 0 && lSave <= 2 ? lSave : 2))
        poButton->setChecked(true);
    poLayout->addStretch();
    return poPage;
}

// Builds a scrollable form over the given field list with an add button below it. The form is
// returned through poForm, so the caller's member is set by this call; the button is left
// unconnected for the constructor to find by pszAdd.
QWidget* QVX_DlgProjectSettings::poDesignerPage(QVX_ProjectInfoWidget*& poForm, QVector<ProjectInfoField>* poFields,
                                                const char* pszAdd)
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);
    auto* poScroll = new QScrollArea(poPage);
    poScroll->setWidgetResizable(true);
    // Created without a parent, since setWidget makes the scroll area its owner.
    poForm = new QVX_ProjectInfoWidget();
    poForm->vSetFields(poFields);
    poScroll->setWidget(poForm);
    poLayout->addWidget(poScroll);
    auto* poRow = new QHBoxLayout();
    poRow->addStretch();
    auto* poAdd = new QPushButton(tr("Add Field"), poPage);
    poAdd->setObjectName(QLatin1String(pszAdd));
    poRow->addWidget(poAdd);
    poLayout->addLayout(poRow);
    return poPage;
}

// Works for either designer page, because the form itself supplies the list to extend. The new
// field is edited in a local variable and joins the list only on acceptance, so cancelling changes
// neither list nor form.
void QVX_DlgProjectSettings::vAddField(QVX_ProjectInfoWidget* poForm)
{
    QVector<ProjectInfoField>* poFields = poForm->poGetFields();
    ProjectInfoField oField;
    oField.sLabelText.clear();
    // The keys already in this list go to the field dialog; keys of the other form are not
    // included.
    QStringList lsKeys;
    for (const ProjectInfoField& o : qAsConst(*poFields))
        lsKeys.append(o.sKey);
    QVX_DlgDefineProjectField oDialog(&oField, this);
    oDialog.vSetUsedKeys(lsKeys);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    poFields->append(oField);
    // The form does not learn of the appended entry by itself here; rebuilding it brings the field
    // in, in the mode now set.
    poForm->vBuildForm(m_bEditMode);
}

void QVX_DlgProjectSettings::slEditProjectInfoForm() { vAddField(m_poProjectInfoForm); }

void QVX_DlgProjectSettings::slEditProjectFileInfoForm() { vAddField(m_poFileInfoForm); }

// Both forms share one mode, so they are rebuilt together; m_bEditMode is stored first because
// vAddField uses it for later rebuilds.
void QVX_DlgProjectSettings::slEditModeInfoForm(bool bEditMode)
{
    m_bEditMode = bEditMode;
    m_poFileInfoForm->vBuildForm(m_bEditMode);
    m_poProjectInfoForm->vBuildForm(m_bEditMode);
}

void QVX_DlgProjectSettings::slCheckFormSettings()
{
    // Only a new project needs a typed name. For an open one the field is read-only and Ok stays
    // enabled.
    poButtonOk->setEnabled(!m_bNewProject || !poLineEditName->text().trimmed().isEmpty());
}

void QVX_DlgProjectSettings::slAccept()
{
    if (!m_poRecord) {
        reject();
        return;
    }
    // An open project skips this block and keeps its path. Each return in it comes before the
    // first write to the record, so the user can correct the input or cancel with nothing changed.
    if (m_bNewProject) {
        const QString sName = poLineEditName->text().trimmed();
        // The path is put together with "/", so "/data" becomes "/data/"; an empty location stays
        // empty.
        QString sLocation = QDir::fromNativeSeparators(poLineEditLocation->text().trimmed());
        if (!sLocation.isEmpty() && !sLocation.endsWith(QLatin1Char('/')))
            sLocation += QLatin1Char('/');
        // The name becomes a folder and a file name: no separators, no
        // parent-folder tricks.
        if (sName.isEmpty() || sName.contains(QLatin1Char('/')) || sName == QLatin1String(".") ||
            sName == QLatin1String("..")) {
            QMessageBox::warning(this, tr("Project settings"), tr("Invalid project name."));
            return;
        }
        // No is the default button, and closing the question counts as No as well, so an existing
        // folder is accepted only after an explicit Yes.
        if (QDir(sLocation + sName).exists() &&
            QMessageBox::question(this, tr("Overwrite Project"),
                                  tr("The project folder exists already. Overwrite the project?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // The name is used twice: "/data/" and "run1" give "/data/run1/run1.qvxprj".
        m_poRecord->vSetFilePath(sLocation + sName + QLatin1Char('/') + sName + QStringLiteral(".qvxprj"));
    }
    m_poRecord->sDescription = poTextEditDescription->toPlainText();
    m_poRecord->bDataWriteProtection = poCheckBoxWriteProtection->isChecked();
    // checkedId() is -1 when no button is checked; the record then keeps its value.
    if (m_poSaveDataGroup->checkedId() >= 0)
        m_poRecord->lSaveCacheData = m_poSaveDataGroup->checkedId();
    // Here the working copies replace the record's lists; until this point edits in the designers
    // have not reached it.
    m_poRecord->oProjectInfoFields = m_oProjectInfoFields;
    m_poRecord->oFileInfoFields = m_oFileInfoFields;
    // Set on each Ok, without comparing old and new values.
    m_poRecord->bSettingsChanged = true;
    accept();
}
