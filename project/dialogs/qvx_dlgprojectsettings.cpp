// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectsettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "project/dialogs/qvx_dlgdefineprojectfield.h"
#include "project/dialogs/qvx_dlgprojectsave.h"
#include "widgets/qvx_storageformatpage.h"
#include "widgets/qvx_storagerules.h"
#include "project/projectdata.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectinfowidget.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_lineeditnativepath.h"

namespace {

// Texts of the form; those the class sets in code use tr().
QString sForm(const char* pcText)
{
    // The context name is part of the lookup key, and it differs from the class name. A text moved
    // between this helper and tr() is therefore looked up under another context and needs its
    // translation there.
    return QCoreApplication::translate("DlgProjectSettings", pcText);
}

// These are page positions, so they must follow the order of the vAddPage calls in vBuildForm.
// Index 2, the "Settings" page, is never addressed by number and has no constant. kFileTabLocation
// counts inside the nested tab widget of the file settings page, not in the outer one.
constexpr int kTabGeneral = 0;
constexpr int kTabFileSettings = 1;
constexpr int kTabAcquisitionDesigner = 3;
constexpr int kTabProjectDesigner = 4;
constexpr int kFileTabLocation = 1;

// Works as markup because poLabelProjectName keeps the automatic text format of QLabel. Tab titles
// do not render markup, so slCheckFormSettings adds a plain "*" there instead.
const char kRedAsterisk[] = "<span style=\"color:red;\">*</span>";

// Hands back the pointer with its own type, so a widget can be created, named and assigned or
// added to a layout in one expression.
template <typename T>
T* poNamed(T* po, const char* pcName)
{
    po->setObjectName(QLatin1String(pcName));
    return po;
}

// Sets a text only when it changes: a new text can change a size hint and
// make the dialog lay out again.
void vSetText(QLabel* poLabel, const QString& sText)
{
    if (poLabel->text() != sText)
        poLabel->setText(sText);
}

}  // namespace

// Fills the form first and connects most signals afterwards, so setting the initial values does
// not run the slots; what those slots would have done is called by hand at the end. A null
// poRecord is allowed: the form then shows defaults, and slAccept closes the dialog as cancelled.
// The record is written to in slAccept alone, so Cancel leaves it as it was.
QVX_DlgProjectSettings::QVX_DlgProjectSettings(ProjectData* poRecord, int lTabIndex, bool bEditMode,
                                               QWidget* poParent)
    : QVX_Dialog(poParent), m_poRecord(poRecord), m_poSettings(QVX_Settings::poGetInstance()), m_bEditMode(bEditMode)
{
    // 1.
    if (m_poRecord) {
        // The designers work on these copies. slAccept writes them back, so fields added or
        // deleted before a Cancel never reach the record.
        m_oProjectInfoFields = m_poRecord->oProjectInfoFields;
        m_oFileInfoFields = m_poRecord->oFileInfoFields;
    }
    // 2. and 3.
    vBuildForm();

    // 4. A policy outside 0 to 2 checks no button and is kept by Ok.
    m_poSaveDataGroup = new QButtonGroup(this);
    // The button ids are the values of lSaveCacheData themselves, which lets slAccept store
    // checkedId() without a translation.
    m_poSaveDataGroup->addButton(poRadioButtonSaveCacheDataAlways, 0);
    m_poSaveDataGroup->addButton(poRadioButtonSaveCacheDataNever, 1);
    m_poSaveDataGroup->addButton(poRadioButtonSaveCacheDataAsk, 2);
    // button() returns null for an id that is not in the group, so a record holding 3, for
    // example, leaves all three unchecked and checkedId() stays -1. Without a record, "Ask" is
    // preset.
    if (QAbstractButton* poSave = m_poSaveDataGroup->button(m_poRecord ? m_poRecord->lSaveCacheData : 2))
        poSave->setChecked(true);

    // 5. and 6.
    m_sNameLabel = poLabelProjectName->text();
    // The unmarked texts are kept as the base for slCheckFormSettings. It builds the marked text
    // from them each time, so repeated checks do not pile up asterisks.
    m_sGeneralTab = poTabWidget->tabText(kTabGeneral);
    QPalette oPalette = poLineEditProjectLocation->palette();
    // Changes the background for the active window state alone; the disabled state used for an
    // open project keeps its own palette colours.
    oPalette.setColor(QPalette::Active, QPalette::Base, QColor(240, 240, 240));
    poLineEditProjectLocation->setPalette(oPalette);

    // 7.
    const QString sFilePath = m_poRecord ? m_poRecord->sFilePath : QString();
    // A file path in the record is what tells an open project from a new one. No record and a
    // record with an empty path both count as new.
    if (!sFilePath.isEmpty()) {
        setWindowTitle(tr("Project Settings"));
        setWindowIcon(QIcon(QStringLiteral(":/resources/images/project_settings.png")));
        // completeBaseName() drops just the last suffix, so "scan.v2.qvxprj" gives the name
        // "scan.v2".
        poLineEditProjectName->setText(QFileInfo(sFilePath).completeBaseName());
        // An open project keeps its folder: moving or renaming it is a save as.
        poLineEditProjectName->setEnabled(false);
        poLineEditProjectLocation->setEnabled(false);
        poButtonSelectProjectLocation->setEnabled(false);
        poLineEditProjectLocation->setText(QDir::toNativeSeparators(m_poRecord->sLocation));
        // The folder comes from the project file: "/home/u/scan1/scan1.qvxprj" gives
        // "/home/u/scan1/data/".
        const QString sDataFolder = QDir::toNativeSeparators(QFileInfo(sFilePath).path() + QStringLiteral("/data/"));
        poLabelStorePath->setText(sDataFolder);
        poLabelStoreAutoPath->setText(sDataFolder);
        poLabelInfoIcon->hide();
        poLabelInfoText->hide();
    } else {
        // Decides later whether the name is checked, which store path is shown and whether
        // slAccept gives the record a new file path.
        m_bNewProject = true;
        setWindowTitle(tr("New Project"));
        setWindowIcon(QIcon(QStringLiteral(":/resources/images/new_project.png")));
        poLineEditProjectLocation->setText(QDir::toNativeSeparators(m_poSettings->sGetProjectDir()));
        poLineEditProjectName->setFocus();
    }

    // 8. and 9.
    poProjectInfo->vSetFields(&m_oProjectInfoFields);
    poProjectFileInfo->vSetFields(&m_oFileInfoFields);
    if (m_poRecord) {
        poTextEditProjectDescription->setPlainText(m_poRecord->sDescription);
        poCheckBoxWriteProtection->setChecked(m_poRecord->bDataWriteProtection);
    }
    // Not connected yet, so this does not run slEditModeInfoForm; the vRefreshInfoForms call
    // further down applies the mode.
    poButtonEditInfoForm->setChecked(m_bEditMode);

    // 10. and 11. The file mode of the load enables the acquisition designer
    // again unless the data goes to the cache; a viewer has no acquisitions.
    vEnableAcquisitionPropertiesTab(false);
    // In a viewer the file settings page is neither loaded nor connected, and the acquisition
    // designer stays disabled. slAccept makes the same test before storing, so the unfilled page
    // never overwrites the settings.
    if (m_poSettings->bIsViewer())
        poTabWidget->setTabEnabled(kTabFileSettings, false);
    else
        vLoadFileSettings();

    // 12.
    poCheckBoxRunSeqScript->setChecked(m_poSettings->bGetRunSeqScript());
    QVX_StorageRules::vShowPreviewMode(m_poSettings, poRadioButtonAsk, poRadioButtonNever, poRadioButtonAlways);

    // 13.
    connect(poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slAccept);
    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons open the same field dialog. vRefreshInfoForms shows the "Create" button while
    // the form has no fields and the "Add" button once it has one.
    connect(poButtonAddInfoForm, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slEditProjectInfoForm);
    connect(poButtonAddInfoFormField, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slEditProjectInfoForm);
    connect(poButtonAddFileInfoForm, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slEditProjectFileInfoForm);
    connect(poButtonAddFileInfoFormField, &QPushButton::clicked, this,
            &QVX_DlgProjectSettings::slEditProjectFileInfoForm);
    connect(poButtonDeleteInfoForm, &QPushButton::clicked, this, &QVX_DlgProjectSettings::slDeleteProjectInfoForm);
    connect(poButtonSelectProjectLocation, &QPushButton::clicked, this,
            &QVX_DlgProjectSettings::slSelectProjectLocation);
    connect(poLineEditProjectName, &QLineEdit::textChanged, this, &QVX_DlgProjectSettings::slCheckFormSettings);
    connect(poTabWidget, &QTabWidget::currentChanged, this, &QVX_DlgProjectSettings::slTabChanged);
    connect(poButtonEditInfoForm, &QPushButton::toggled, this, &QVX_DlgProjectSettings::slEditModeInfoForm);
    // buttonClicked comes from user clicks and not from setChecked, so loading the stored split
    // mode cannot open the message box. The qOverload is needed where the signal also exists with
    // an int argument.
    connect(poFormatPage->poButtonGroupSplit, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &QVX_DlgProjectSettings::slSplitSettingsChanged);
    connect(poCheckBoxFileOverwrite, &QCheckBox::toggled, this, &QVX_DlgProjectSettings::slCheckBoxFileOverwrite);
    // The field holds a bare file name: Ok joins it to the project's data
    // folder, so folders typed into it are dropped at once.
    connect(poLineEditFileName, &QLineEdit::editingFinished, this, [this] {
        // With "sub/run1.qvxdat" the last slash is at index 3, so "run1.qvxdat" remains. A name
        // without a slash gives -1 and is left untouched.
        const QString sPath = poLineEditFileName->path();
        const int lSlash = sPath.lastIndexOf(QLatin1Char('/'));
        if (lSlash >= 0)
            poLineEditFileName->setPath(sPath.mid(lSlash + 1));
    });

    // 14.
    vRefreshInfoForms(m_bEditMode);
    // The name was set before textChanged was connected, so the first check is made here. For a
    // new project with an empty name it sets the marks, disables Ok and shows the prompt in place
    // of the store path.
    slCheckFormSettings();
    poTabWidget->setCurrentIndex(lTabIndex);
    // setCurrentIndex emits no signal when the index stays the same, as with 0 here, so the slot
    // is called directly to set the two info form buttons. It reads currentIndex() because an
    // index out of range is ignored by the tab widget.
    slTabChanged(poTabWidget->currentIndex());
    // Wide enough to show every page's tab.
    resize(std::max(760, poTabWidget->tabBar()->sizeHint().width() + 40), 560);
}

// Creates the widgets without any project data. It has to run before the rest of the constructor,
// which uses the member pointers set here and in the page builders. The order in which pages are
// added fixes the kTab constants.
void QVX_DlgProjectSettings::vBuildForm()
{
    setObjectName(QStringLiteral("DlgProjectSettings"));
    setWindowTitle(sForm("Project settings"));
    setSizeGripEnabled(true);
    auto* poMain = new QVBoxLayout(this);
    poTabWidget = poNamed(new QTabWidget(this), "poTabWidget");
    poMain->addWidget(poTabWidget);
    auto vAddPage = [this](QWidget* poPage, const char* pcName, const QString& sText) {
        poPage->setObjectName(QLatin1String(pcName));
        poTabWidget->addTab(poPage, sText);
    };
    vAddPage(poBuildGeneralPage(), "tab_1", sForm("General"));
    vAddPage(poBuildFileSettingsPage(), "tab_2", sForm("Acquisition File Settings"));
    vAddPage(poBuildSettingsPage(), "tab_3", sForm("Settings"));
    // The builder fills the four member pointers through its reference parameters while the
    // argument is evaluated, so they are valid in the lines after this call.
    vAddPage(poBuildDesignerPage(sForm("Create Acquisition Properties Form"), poButtonAddFileInfoForm,
                                 poScrollAreaFileInfo, poProjectFileInfo, poButtonAddFileInfoFormField),
             "tab_4", sForm("Acquisition Properties Designer"));
    // Both designer pages come from one builder, which cannot know the names of the widgets it
    // makes; they are named here, and again for the second page below.
    poButtonAddFileInfoForm->setObjectName(QStringLiteral("poButtonAddFileInfoForm"));
    poScrollAreaFileInfo->setObjectName(QStringLiteral("poScrollAreaFileInfo"));
    poProjectFileInfo->setObjectName(QStringLiteral("poProjectFileInfo"));
    poButtonAddFileInfoFormField->setObjectName(QStringLiteral("poButtonAddFileInfoFormField"));
    vAddPage(poBuildDesignerPage(sForm("Create Project Properties Form"), poButtonAddInfoForm,
                                 poScrollAreaProjectInfo, poProjectInfo, poButtonAddInfoFormField),
             "tab_5", sForm("Project Properties Designer"));
    poButtonAddInfoForm->setObjectName(QStringLiteral("poButtonAddInfoForm"));
    poScrollAreaProjectInfo->setObjectName(QStringLiteral("poScrollAreaProjectInfo"));
    poProjectInfo->setObjectName(QStringLiteral("poProjectInfo"));
    poButtonAddInfoFormField->setObjectName(QStringLiteral("poButtonAddInfoFormField"));

    auto* poButtons = new QHBoxLayout();
    poButtonEditInfoForm = poNamed(new QPushButton(sForm("Edit Info Form"), this), "poButtonEditInfoForm");
    // Being checkable, the button holds the edit mode itself, and its toggled signal passes the
    // new state to slEditModeInfoForm.
    poButtonEditInfoForm->setCheckable(true);
    poButtonDeleteInfoForm = poNamed(new QPushButton(sForm("Delete Info Form"), this), "poButtonDeleteInfoForm");
    for (QPushButton* po : {poButtonEditInfoForm, poButtonDeleteInfoForm}) {
        po->setMinimumWidth(120);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. Switching this off leaves Enter to Ok.
        po->setAutoDefault(false);
        poButtons->addWidget(po);
    }
    poButtons->addStretch();
    poButtonOk = poNamed(new QPushButton(sForm("Ok"), this), "poButtonOk");
    poButtonOk->setDefault(true);
    poButtonCancel = poNamed(new QPushButton(sForm("Cancel"), this), "poButtonCancel");
    poButtonCancel->setAutoDefault(false);
    poButtons->addWidget(poButtonOk);
    poButtons->addWidget(poButtonCancel);
    poMain->addLayout(poButtons);
}

// Builds the page with name, location, write protection and description. The texts stay empty
// here; the constructor fills them and hides the info icon and text for an open project.
QWidget* QVX_DlgProjectSettings::poBuildGeneralPage()
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);

    auto* poGroupName = poNamed(new QGroupBox(poPage), "poGroupProjectName");
    auto* poNameLayout = new QGridLayout(poGroupName);
    poLabelProjectName = poNamed(new QLabel(sForm("Project Name:"), poGroupName), "poLabelProjectName");
    poNameLayout->addWidget(poLabelProjectName, 0, 0);
    poLineEditProjectName = poNamed(new QLineEdit(poGroupName), "poLineEditProjectName");
    poNameLayout->addWidget(poLineEditProjectName, 0, 1, 1, 2);
    poNameLayout->addWidget(poNamed(new QLabel(sForm("Project Location:"), poGroupName), "poLabelProjectLocation"),
                            1, 0);
    poLineEditProjectLocation = poNamed(new QLineEdit(poGroupName), "poLineEditProjectLocation");
    // The location can be changed only through slSelectProjectLocation. It ends the path with a
    // separator, which vShowStorePath relies on when it joins the name to this text.
    poLineEditProjectLocation->setReadOnly(true);
    poNameLayout->addWidget(poLineEditProjectLocation, 1, 1);
    poButtonSelectProjectLocation =
        poNamed(new QPushButton(QStringLiteral("..."), poGroupName), "poButtonSelectProjectLocation");
    poButtonSelectProjectLocation->setMaximumSize(25, 25);
    poButtonSelectProjectLocation->setAutoDefault(false);
    poNameLayout->addWidget(poButtonSelectProjectLocation, 1, 2);
    poLabelInfoIcon = poNamed(new QLabel(poGroupName), "poLabelInfoIcon");
    poLabelInfoIcon->setFixedSize(40, 40);
    poLabelInfoIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    poNameLayout->addWidget(poLabelInfoIcon, 2, 0, Qt::AlignTop);
    poLabelInfoText = poNamed(new QLabel(sForm("Data will be stored in subdirectory of project directory.\nIf you "
                                               "want to store the data in another path please change the project "
                                               "location to that path."),
                                         poGroupName),
                              "poLabelInfoText");
    poLabelInfoText->setWordWrap(true);
    poNameLayout->addWidget(poLabelInfoText, 2, 1, 1, 2);
    poLayout->addWidget(poGroupName);

    auto* poGroupSettings = poNamed(new QGroupBox(sForm("Project Settings"), poPage), "poGroupSettings");
    auto* poSettingsLayout = new QVBoxLayout(poGroupSettings);
    poCheckBoxWriteProtection =
        poNamed(new QCheckBox(sForm("Data Write Protection"), poGroupSettings), "poCheckBoxWriteProtection");
    poSettingsLayout->addWidget(poCheckBoxWriteProtection);
    poSettingsLayout->addWidget(
        poNamed(new QLabel(sForm("Project Description:"), poGroupSettings), "poLabelProjectDescription"));
    poTextEditProjectDescription = poNamed(new QTextEdit(poGroupSettings), "poTextEditProjectDescription");
    // The description is stored with toPlainText(), so formatting pasted into the field would be
    // lost on Ok; it is refused at the input already.
    poTextEditProjectDescription->setAcceptRichText(false);
    poSettingsLayout->addWidget(poTextEditProjectDescription);
    poLayout->addWidget(poGroupSettings, 1);
    return poPage;
}

// Nests the format and location pages in a second tab widget. The format page is still empty here
// and gets its entries in vLoadFileSettings.
QWidget* QVX_DlgProjectSettings::poBuildFileSettingsPage()
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);
    poTabWidgetFileSettings = poNamed(new QTabWidget(poPage), "poTabWidgetFileSettings");
    poFormatPage = new QVX_StorageFormatPage(poTabWidgetFileSettings);
    poTabWidgetFileSettings->addTab(poFormatPage, sForm("File Format"));
    poTabWidgetFileSettings->addTab(poBuildLocationPage(), sForm("Location"));
    // Opens on the location page rather than on the file format. The constant has to match the
    // order of the two addTab calls above.
    poTabWidgetFileSettings->setCurrentIndex(kFileTabLocation);
    poLayout->addWidget(poTabWidgetFileSettings);
    return poPage;
}

// Lays out the three storage modes, each as a radio button with its options in a group box below.
// slSetFileMode later enables the box of the chosen mode and disables the other two.
QWidget* QVX_DlgProjectSettings::poBuildLocationPage()
{
    auto* poPage = new QWidget(this);
    poPage->setObjectName(QStringLiteral("Location"));
    auto* poLayout = new QGridLayout(poPage);
    // Column 0 serves as an indent: the mode buttons span both columns, while their option boxes
    // start in column 1.
    poLayout->setColumnMinimumWidth(0, 20);
    poLayout->setColumnStretch(1, 1);

    // This text and the tool tip are replaced in vLoadFileSettings by ones worked out from the
    // settings, so the sizes named here last only where that load is skipped.
    poRadioButtonCache = poNamed(
        new QRadioButton(sForm("Store to cache (if data <= 8 MiS per channel, otherwise data is stored to file)"),
                         poPage),
        "poRadioButtonCache");
    poRadioButtonCache->setToolTip(sForm("Data is stored temporarily to cache to speed up display. If data size is "
                                         "> 8MiS data is stored to a temporaray file"));
    poLayout->addWidget(poRadioButtonCache, 0, 0, 1, 2);
    poGroupSaveCacheData = poNamed(new QGroupBox(sForm("Save data options"), poPage), "poGroupSaveCacheData");
    auto* poSaveLayout = new QVBoxLayout(poGroupSaveCacheData);
    poRadioButtonSaveCacheDataAlways = poNamed(
        new QRadioButton(sForm("Always save data to project"), poGroupSaveCacheData), "poRadioButtonSaveCacheDataAlways");
    poRadioButtonSaveCacheDataNever = poNamed(
        new QRadioButton(sForm("Never save data to project"), poGroupSaveCacheData), "poRadioButtonSaveCacheDataNever");
    poRadioButtonSaveCacheDataAsk = poNamed(
        new QRadioButton(sForm("Ask for saving data to project"), poGroupSaveCacheData), "poRadioButtonSaveCacheDataAsk");
    for (QRadioButton* po :
         {poRadioButtonSaveCacheDataAlways, poRadioButtonSaveCacheDataNever, poRadioButtonSaveCacheDataAsk})
        poSaveLayout->addWidget(po);
    poLayout->addWidget(poGroupSaveCacheData, 1, 1);

    poRadioButtonFile = poNamed(new QRadioButton(sForm("Store always to file"), poPage), "poRadioButtonFile");
    poRadioButtonFile->setToolTip(sForm("Acquisiiton data is always stored to file. Last acquisition can be read from "
                                        "hard disk even after system crash"));
    poLayout->addWidget(poRadioButtonFile, 2, 0, 1, 2);
    poGroupFileSettings = poNamed(new QGroupBox(sForm("File settings"), poPage), "poGroupFileSettings");
    auto* poFileLayout = new QGridLayout(poGroupFileSettings);
    poFileLayout->setColumnStretch(1, 1);
    poFileLayout->addWidget(poNamed(new QLabel(sForm("Store Location:"), poGroupFileSettings), "poLabelStoreLocation"),
                            0, 0);
    poLabelStorePath = poNamed(new QLabel(sForm("Path"), poGroupFileSettings), "poLabelStorePath");
    // A path can contain the user's project name. As plain text, a name such as "<b>x</b>" is
    // shown as typed and not taken for markup.
    poLabelStorePath->setTextFormat(Qt::PlainText);
    poFileLayout->addWidget(poLabelStorePath, 0, 1);
    poFileLayout->addWidget(poNamed(new QLabel(sForm("File Name: "), poGroupFileSettings), "poLabelFileName"), 1, 0);
    poLineEditFileName = poNamed(new QVX_LineEditNativePath(poGroupFileSettings), "poLineEditFileName");
    poLineEditFileName->setToolTip(sForm("Select a file to store to"));
    poFileLayout->addWidget(poLineEditFileName, 1, 1);
    poCheckBoxFileOverwrite =
        poNamed(new QCheckBox(sForm("Always overwrite"), poGroupFileSettings), "poCheckBoxFileOverwrite");
    poCheckBoxFileOverwrite->setToolTip(sForm("Files is autoamtically overwritten without any warning if a new "
                                              "acquisition has been done."));
    poFileLayout->addWidget(poCheckBoxFileOverwrite, 2, 0, 1, 2);
    poCheckBoxHideFileToolbar = poNamed(new QCheckBox(sForm("Hide file toolbar on always overwrite"), poGroupFileSettings),
                                        "poCheckBoxHideFileToolbar");
    poFileLayout->addWidget(poCheckBoxHideFileToolbar, 3, 0, 1, 2);
    poLabelDiskSpace = poNamed(new QLabel(sForm("Available hard disk space"), poGroupFileSettings), "poLabelDiskSpace");
    poFileLayout->addWidget(poLabelDiskSpace, 4, 0, 1, 2);
    poLayout->addWidget(poGroupFileSettings, 3, 1);

    poRadioButtonAuto = poNamed(new QRadioButton(sForm("Auto store"), poPage), "poRadioButtonAuto");
    poRadioButtonAuto->setToolTip(sForm("Each acquistion is automatically stored to a new file. Please be aware that "
                                        "this may fill up your hard disk quite fast."));
    poLayout->addWidget(poRadioButtonAuto, 4, 0, 1, 2);
    poGroupAutoSettings = poNamed(new QGroupBox(sForm("Auto store settings"), poPage), "poGroupAutoSettings");
    auto* poAutoLayout = new QGridLayout(poGroupAutoSettings);
    poAutoLayout->setColumnStretch(1, 1);
    poAutoLayout->addWidget(
        poNamed(new QLabel(sForm("Store Location:"), poGroupAutoSettings), "poLabelStoreLocationAuto"), 0, 0);
    poLabelStoreAutoPath = poNamed(new QLabel(sForm("Path"), poGroupAutoSettings), "poLabelStoreAutoPath");
    poLabelStoreAutoPath->setTextFormat(Qt::PlainText);
    poAutoLayout->addWidget(poLabelStoreAutoPath, 0, 1);
    poRadioButtonAutoDate =
        poNamed(new QRadioButton(sForm("Date + Time + Index"), poGroupAutoSettings), "poRadioButtonAutoDate");
    poRadioButtonAutoDate->setToolTip(sForm("Filename is build by data + time + index"));
    poAutoLayout->addWidget(poRadioButtonAutoDate, 1, 0, 1, 2);
    // Sits beside the round robin box and not inside it. slSetAutoStoreMode disables that box for
    // date names, and a button inside would then be out of reach for switching back.
    poRadioButtonAutoFile = poNamed(new QRadioButton(sForm("File Name "), poGroupAutoSettings), "poRadioButtonAutoFile");
    poRadioButtonAutoFile->setToolTip(sForm("Select a file name prefix that will be followed by an index"));
    poAutoLayout->addWidget(poRadioButtonAutoFile, 2, 0, 1, 2);
    poGroupBoxRoundRobin = poNamed(new QGroupBox(poGroupAutoSettings), "poGroupBoxRoundRobin");
    auto* poRobinLayout = new QGridLayout(poGroupBoxRoundRobin);
    poLineEditAutoFileName = poNamed(new QLineEdit(poGroupBoxRoundRobin), "poLineEditAutoFileName");
    poRobinLayout->addWidget(poLineEditAutoFileName, 0, 0);
    poRobinLayout->addWidget(poNamed(new QLabel(sForm(" + Index"), poGroupBoxRoundRobin), "poLabelAutoIndex"), 0, 1);
    poRobinLayout->addWidget(
        poNamed(new QLabel(sForm("Maximum number of files"), poGroupBoxRoundRobin), "poLabelRoundRobin"), 1, 0);
    poSpinBoxRoundRobin = poNamed(new QSpinBox(poGroupBoxRoundRobin), "poSpinBoxRoundRobin");
    // A spin box shows its special text at the minimum of its range, so 0 appears as "Unlimited"
    // and value() still returns 0. Raising the minimum would tie the text to another number.
    poSpinBoxRoundRobin->setRange(0, 10000);
    poSpinBoxRoundRobin->setSpecialValueText(sForm("Unlimited"));
    poRobinLayout->addWidget(poSpinBoxRoundRobin, 1, 1);
    poAutoLayout->addWidget(poGroupBoxRoundRobin, 3, 0, 1, 2);
    poLayout->addWidget(poGroupAutoSettings, 5, 1);
    // The empty row 6 takes the spare height, which keeps the modes together at the top.
    poLayout->setRowStretch(6, 1);
    return poPage;
}

// Builds the page for the preview calculation and the sequence script. Its values are loaded by
// the constructor and stored by slAccept in a viewer as well, unlike those of the file settings
// page.
QWidget* QVX_DlgProjectSettings::poBuildSettingsPage()
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);
    auto* poPreview =
        poNamed(new QGroupBox(sForm("Preview data calculation (FIFO mode)"), poPage), "poPreviewCalcGroupBox");
    poPreview->setToolTip(sForm("Select how the preview data should be generated"));
    auto* poPreviewLayout = new QVBoxLayout(poPreview);
    poRadioButtonAsk = poNamed(new QRadioButton(sForm("Ask to calculate preview data"), poPreview), "poRadioButtonAsk");
    poRadioButtonAsk->setToolTip(
        sForm("At the end of data streaming the user is asked whether preview data is calculated or not"));
    // A starting choice until vShowPreviewMode sets the stored one. On Ok just the "Never" and
    // "Always" buttons are handed over, so "Ask" is what remains when neither is checked.
    poRadioButtonAsk->setChecked(true);
    poRadioButtonNever =
        poNamed(new QRadioButton(sForm("Never calculate preview data"), poPreview), "poRadioButtonNever");
    poRadioButtonNever->setToolTip(sForm("No preview data is calculated automatically"));
    poRadioButtonAlways =
        poNamed(new QRadioButton(sForm("Always calculate preview data"), poPreview), "poRadioButtonAlways");
    poRadioButtonAlways->setToolTip(sForm("Preview data is every time automatically generated after end of "
                                          "streaming mode. Beware that this could need some minutes"));
    for (QRadioButton* po : {poRadioButtonAsk, poRadioButtonNever, poRadioButtonAlways})
        poPreviewLayout->addWidget(po);
    poLayout->addWidget(poPreview);
    auto* poScript = poNamed(new QGroupBox(sForm("Sequence Script"), poPage), "poGroupSeqScript");
    auto* poScriptLayout = new QVBoxLayout(poScript);
    poCheckBoxRunSeqScript =
        poNamed(new QCheckBox(sForm("Run sequence script immediately after loading"), poScript), "poCheckBoxRunSeqScript");
    poScriptLayout->addWidget(poCheckBoxRunSeqScript);
    poLayout->addWidget(poScript);
    poLayout->addStretch(1);
    return poPage;
}

// Shared by both designers, which differ in the text of the create button and in the members that
// receive the widgets. The four reference parameters are outputs: whatever they held before is
// overwritten, and they point to live widgets on return.
QWidget* QVX_DlgProjectSettings::poBuildDesignerPage(const QString& sCreate, QPushButton*& rpoCreate,
                                                     QScrollArea*& rpoScroll, QVX_ProjectInfoWidget*& rpoForm,
                                                     QPushButton*& rpoAdd)
{
    auto* poPage = new QWidget(this);
    auto* poLayout = new QVBoxLayout(poPage);
    rpoCreate = new QPushButton(sCreate, poPage);
    rpoCreate->setMinimumWidth(140);
    rpoCreate->setAutoDefault(false);
    auto* poCreateRow = new QHBoxLayout();
    poCreateRow->addWidget(rpoCreate);
    poCreateRow->addStretch();
    poLayout->addLayout(poCreateRow);
    rpoScroll = new QScrollArea(poPage);
    // Lets the scroll area resize the form to its viewport. Without it the form would keep its own
    // size when the elements are rebuilt.
    rpoScroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns and deletes it.
    rpoForm = new QVX_ProjectInfoWidget();
    rpoScroll->setWidget(rpoForm);
    poLayout->addWidget(rpoScroll, 1);
    rpoAdd = new QPushButton(sForm("Add Form Element"), poPage);
    rpoAdd->setMinimumWidth(140);
    rpoAdd->setAutoDefault(false);
    auto* poAddRow = new QHBoxLayout();
    poAddRow->addStretch();
    poAddRow->addWidget(rpoAdd);
    poLayout->addLayout(poAddRow);
    return poPage;
}

// --- General ---

QString QVX_DlgProjectSettings::sUsableName() const
{
    // An empty result means "not usable" to the callers, whether the field is empty or bValidName
    // refused the name. The name of an open project skips the check and is returned even if it
    // would fail it.
    const QString sName = poLineEditProjectName->text();
    // A new name becomes a folder and a file name inside the location, so it
    // must be one path component; an open project keeps its own.
    if (m_bNewProject && !QVX_DlgProjectSave::bValidName(sName))
        return QString();
    return sName;
}

// Derives the label, tab title, tool tip, store path and Ok button from the current name alone. It
// keeps no state between calls, so it can run at any time once the form is built and the two base
// texts are saved.
void QVX_DlgProjectSettings::slCheckFormSettings()
{
    const QString sName = sUsableName();
    const bool bUsable = !sName.isEmpty();
    vSetText(poLabelProjectName, bUsable ? m_sNameLabel : m_sNameLabel + QLatin1String(kRedAsterisk));
    const QString sTab = bUsable ? m_sGeneralTab : m_sGeneralTab + QLatin1Char('*');
    if (poTabWidget->tabText(kTabGeneral) != sTab)
        poTabWidget->setTabText(kTabGeneral, sTab);
    // An empty field gets the asterisks but no explanation; the tool tip appears when something
    // was typed that cannot be used.
    const QString sTip = bUsable || poLineEditProjectName->text().isEmpty()
                             ? QString()
                             : tr("The project name becomes a folder name: it must not be \".\" or \"..\" "
                                  "nor contain \"/\" or \"\\\".");
    if (poLineEditProjectName->toolTip() != sTip)
        poLineEditProjectName->setToolTip(sTip);
    // An unusable name arrives here as an empty string, so the label shows the prompt and never a
    // path built from a refused name.
    vShowStorePath(sName);
    poButtonOk->setEnabled(bUsable);
}

// Shows the same folder on the file page and in the auto store box. For a new project with
// location "/home/u/projects/" and name "scan1" it is "/home/u/projects/scan1/data/", the folder
// slAccept will derive from the new file path.
void QVX_DlgProjectSettings::vShowStorePath(const QString& sName)
{
    // An open project's data folder is where its file lies, whatever its
    // folder is called (an archive unpacked into a folder of the user's).
    const QString sOwnFile = !m_bNewProject && m_poRecord ? m_poRecord->sFilePath : QString();
    // The project's own file takes precedence over the name field. Only without such a file does
    // the name matter: empty gives the prompt, anything else the joined path.
    const QString sText = !sOwnFile.isEmpty()
                              ? QDir::toNativeSeparators(QFileInfo(sOwnFile).path() + QStringLiteral("/data/"))
                          : sName.isEmpty() ? tr("set a project name to see output directory")
                                            : poLineEditProjectLocation->text() + sName + QStringLiteral("/data/");
    vSetText(poLabelStorePath, sText);
    vSetText(poLabelStoreAutoPath, sText);
}

// Starts browsing at the current location and changes nothing if the user cancels, which the file
// dialog reports as an empty string.
void QVX_DlgProjectSettings::slSelectProjectLocation()
{
    const QString sChosen = QFileDialog::getExistingDirectory(this, tr("Select Project Directory"),
                                                              poLineEditProjectLocation->text(),
                                                              QFileDialog::ShowDirsOnly);
    if (sChosen.isEmpty())
        return;
    const QString sFolder = QDir::fromNativeSeparators(sChosen);
    // A drive or file system root already ends with a slash, so one is added only where it is
    // absent; "/home/u" becomes "/home/u/".
    poLineEditProjectLocation->setText(
        QDir::toNativeSeparators(sFolder.endsWith(QLatin1Char('/')) ? sFolder : sFolder + QLatin1Char('/')));
    // The path label and the free space both depend on the location. The name is checked again
    // here, so an unusable one still shows the prompt.
    vShowStorePath(sUsableName());
    bShowFreeDiskSpace(sFolder);
}

// --- Designers ---

void QVX_DlgProjectSettings::vEnableAcquisitionPropertiesTab(bool bEnabled)
{
    // Affects access to the page and not its content: fields defined earlier stay in
    // m_oFileInfoFields and are written to the record on Ok even while the tab is disabled. The
    // tool tip gives the reason and is cleared on enabling.
    poTabWidget->setTabEnabled(kTabAcquisitionDesigner, bEnabled);
    poTabWidget->setTabToolTip(kTabAcquisitionDesigner,
                               bEnabled ? QString() : tr("Not available if \"Store to cache\" is set"));
}

// Rebuilds both forms, whichever tab is open, and has to follow every change to one of the field
// vectors or to the edit mode. For each form exactly one of "Create" and "Add Form Element" is
// visible.
void QVX_DlgProjectSettings::vRefreshInfoForms(bool bEditMode)
{
    const int lProjectFields = m_oProjectInfoFields.size();
    const int lFileFields = m_oFileInfoFields.size();
    poProjectInfo->vBuildForm(bEditMode);
    poButtonAddInfoForm->setVisible(lProjectFields == 0);
    poButtonAddInfoFormField->setVisible(lProjectFields >= 1);
    poProjectFileInfo->vBuildForm(bEditMode);
    poButtonAddFileInfoForm->setVisible(lFileFields == 0);
    poButtonAddFileInfoFormField->setVisible(lFileFields >= 1);
    const int lTab = poTabWidget->currentIndex();
    // The edit and delete buttons are shared by the two designers, so they follow the field count
    // of the open one. On other pages they are left alone, since slTabChanged has hidden them
    // there.
    if (lTab == kTabProjectDesigner || lTab == kTabAcquisitionDesigner) {
        const bool bAny = (lTab == kTabProjectDesigner ? lProjectFields : lFileFields) >= 1;
        poButtonEditInfoForm->setVisible(bAny);
        poButtonDeleteInfoForm->setVisible(bAny);
    }
}

// Shows the shared edit and delete buttons on the designer pages alone. Going through
// vRefreshInfoForms also hides them on a designer that has no fields yet.
void QVX_DlgProjectSettings::slTabChanged(int lTabID)
{
    if (lTabID == kTabAcquisitionDesigner || lTabID == kTabProjectDesigner) {
        vRefreshInfoForms(m_bEditMode);
    } else {
        poButtonEditInfoForm->hide();
        poButtonDeleteInfoForm->hide();
    }
}

// One edit mode serves both designers. It is kept in a member because later rebuilds, after a tab
// change or a new field, need it again.
void QVX_DlgProjectSettings::slEditModeInfoForm(bool bEditMode)
{
    m_bEditMode = bEditMode;
    vRefreshInfoForms(m_bEditMode);
}

// Takes either vector by reference, so both designers share the same steps. The new field is a
// local object that the dialog fills; it joins the vector only after the dialog was accepted.
void QVX_DlgProjectSettings::vAddField(QVector<ProjectInfoField>& rvoFields)
{
    ProjectInfoField oField;
    QStringList lsKeys;
    // The vector may still share its data with the record it was copied from. Iterating over it as
    // non-const would detach it and copy the elements for nothing.
    for (const ProjectInfoField& o : qAsConst(rvoFields))
        lsKeys.append(o.sKey);
    QVX_DlgDefineProjectField oDialog(&oField, this);
    // Must come before exec(), so that the dialog knows the keys in use while the user is typing.
    oDialog.vSetUsedKeys(lsKeys);
    if (oDialog.exec() != QDialog::Accepted)
        return;
    rvoFields.append(oField);
    vRefreshInfoForms(m_bEditMode);
}

// Serves the create and the add button of the project designer alike.
void QVX_DlgProjectSettings::slEditProjectInfoForm()
{
    vAddField(m_oProjectInfoFields);
}

// The counterpart for the acquisition designer, likewise reached from two buttons.
void QVX_DlgProjectSettings::slEditProjectFileInfoForm()
{
    vAddField(m_oFileInfoFields);
}

// Empties the form of the open designer after a confirmation. The record keeps its fields until
// Ok, so Cancel still brings them back.
void QVX_DlgProjectSettings::slDeleteProjectInfoForm()
{
    if (QMessageBox::question(this, tr("Delete"), tr("Delete form ?\n\n"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // There is one delete button for both designers, so the current tab decides which vector is
    // cleared; on any other tab nothing is.
    const int lTab = poTabWidget->currentIndex();
    if (lTab == kTabAcquisitionDesigner)
        m_oFileInfoFields.clear();
    else if (lTab == kTabProjectDesigner)
        m_oProjectInfoFields.clear();
    vRefreshInfoForms(m_bEditMode);
}

// --- Acquisition file settings ---

void QVX_DlgProjectSettings::vLoadFileSettings()
{
    // 1. The format is selected while the file name is still empty, so its
    // index change adapts nothing.
    poFormatPage->vAddFormatEntries();
    // The connection has to follow vAddFormatEntries, since filling a combo box can change its
    // current index as well.
    connect(poFormatPage->poComboFileFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgProjectSettings::slFileFormatChanged);
    poFormatPage->vSelectFormat(m_poSettings->lGetFileType());
    // 2.
    if (m_poSettings->lGetFileType() != QVX_StorageRules::kFormatNative)
        poRadioButtonCache->setEnabled(false);
    // 3.
    m_poFileModeGroup =
        QVX_StorageRules::poNumberedGroup(this, {poRadioButtonCache, poRadioButtonFile, poRadioButtonAuto});
    // The ids have to match what slSetAutoStoreMode expects: 0 for date names and 1 for a file
    // name with an index. In the group above, 0 is cache, 1 is file and 2 is auto store, so the
    // order of the buttons in these lists must not change.
    m_poAutoStoreGroup = QVX_StorageRules::poNumberedGroup(this, {poRadioButtonAutoDate, poRadioButtonAutoFile});
    // idClicked is emitted for user clicks and not for setChecked. Code that checks one of these
    // buttons has to call the slot itself, as vLeaveCache does.
    connect(m_poFileModeGroup, &QButtonGroup::idClicked, this, &QVX_DlgProjectSettings::slSetFileMode);
    connect(m_poAutoStoreGroup, &QButtonGroup::idClicked, this, &QVX_DlgProjectSettings::slSetAutoStoreMode);
    // 4.
    poRadioButtonCache->setText(QVX_StorageRules::sCacheRadioText(m_poSettings));
    poRadioButtonCache->setToolTip(QVX_StorageRules::sCacheToolTip(m_poSettings));
    // 5. to 8.
    poLineEditFileName->setPath(sSettingsPathPart());
    bShowFreeDiskSpace(QDir::fromNativeSeparators(poLineEditProjectLocation->text()));
    poLineEditAutoFileName->setText(m_poSettings->sGetAutoStoreFileName());
    poCheckBoxFileOverwrite->setChecked(m_poSettings->bGetDataFileOverwrite());
    poCheckBoxHideFileToolbar->setChecked(m_poSettings->bGetHideFileToolbar());
    // The overwrite box is not connected to its slot yet, so the dependent box is brought into
    // line by hand.
    poCheckBoxHideFileToolbar->setEnabled(m_poSettings->bGetDataFileOverwrite());
    // 9. to 11. The file mode's slot enables the acquisition designer unless
    // the data goes to the cache.
    QVX_StorageRules::vShowModes(
        m_poSettings, m_poFileModeGroup, m_poAutoStoreGroup, [this](int lMode) { slSetFileMode(lMode); },
        [this](int lMode) { slSetAutoStoreMode(lMode); });
    poSpinBoxRoundRobin->setValue(m_poSettings->lGetAutoStoreMaxFiles());
    // 12. to 16.
    poFormatPage->vLoadSplit(m_poSettings);
}

// Writes the page to the settings. Expects the project folder without a trailing slash and must
// not run unless vLoadFileSettings has filled the page, which slAccept ensures with its viewer
// test.
void QVX_DlgProjectSettings::vStoreFileSettings(const QString& sProjectFolder)
{
    // 1. Only the file name counts: folders in the field would place the
    // data file outside the project.
    QString sName = poLineEditFileName->path();
    // For "sub/run1" the slash is at index 3 and "run1" is left. Without a slash lastIndexOf
    // returns -1, so mid(0) keeps the whole name.
    sName = sName.mid(sName.lastIndexOf(QLatin1Char('/')) + 1);
    // A bare "run1" becomes "run1.qvxdat" first. If the chosen format uses another extension, the
    // test below then exchanges the ending.
    if (!sName.endsWith(QLatin1String(".qvxdat")))
        sName += QStringLiteral(".qvxdat");
    const int32_t lFormat = poFormatPage->lGetCurrentFormat();
    if (!sName.endsWith(QVX_Settings::sGetFormatExtension(lFormat)))
        sName = QVX_StorageRules::sNameWithFormatExtension(sName, lFormat);
    // 2. to 8.
    m_poSettings->vSetFileType(lFormat);
    m_poSettings->vSetDataFileOverwrite(poCheckBoxFileOverwrite->isChecked());
    m_poSettings->vSetHideFileToolbar(poCheckBoxHideFileToolbar->isChecked());
    m_poSettings->vSetDataFilePath(sProjectFolder + QStringLiteral("/data/") + sName);
    // The modes come from the members and not from the buttons, so a change of mode that bypasses
    // slSetFileMode or slSetAutoStoreMode would not be stored.
    QVX_StorageRules::vStoreModes(m_poSettings, m_lFileMode, m_lAutoStoreMode, poLineEditAutoFileName->text(),
                                  poSpinBoxRoundRobin->value());
    poFormatPage->vStoreSplit(m_poSettings);
}

// Updates the label in either case and returns whether the free space could be read. Both callers
// in the dialog use it for the label and ignore the result.
bool QVX_DlgProjectSettings::bShowFreeDiskSpace(const QString& sPath)
{
    bool bRead = false;
    vSetText(poLabelDiskSpace, QVX_StorageRules::sFreeSpaceText(sPath, &bRead));
    return bRead;
}

// Called for clicks, by vShowModes while loading and by vLeaveCache. It records the mode for
// vStoreFileSettings and enables the options that belong to it; mode 1, for example, enables the
// file settings and the acquisition designer and disables the cache and auto store boxes.
void QVX_DlgProjectSettings::slSetFileMode(int lFileMode)
{
    m_lFileMode = lFileMode;
    // The mode is recorded before this test, so an unknown value from the settings is written back
    // on Ok, while the boxes and the designer tab keep their state.
    if (lFileMode < 0 || lFileMode > 2)
        return;
    poGroupSaveCacheData->setEnabled(lFileMode == 0);
    poGroupFileSettings->setEnabled(lFileMode == 1);
    poGroupAutoSettings->setEnabled(lFileMode == 2);
    vEnableAcquisitionPropertiesTab(lFileMode != 0);
}

// Date names (mode 0) need neither a prefix nor a file limit, so both are locked. Their values
// stay in the fields and are still passed on when the settings are stored.
void QVX_DlgProjectSettings::slSetAutoStoreMode(int lAutoStoreMode)
{
    m_lAutoStoreMode = lAutoStoreMode;
    poLineEditAutoFileName->setEnabled(lAutoStoreMode == 1);
    poGroupBoxRoundRobin->setEnabled(lAutoStoreMode == 1);
}

// Checking the button does not emit idClicked. Without the direct call m_lFileMode would stay at
// 0, and Ok would store the cache mode although "Store always to file" is shown.
void QVX_DlgProjectSettings::vLeaveCache()
{
    poRadioButtonFile->setChecked(true);
    slSetFileMode(1);
}

// Keeps the storage mode and the extension of the file name in step with the format. The argument
// is a position in the combo box, which lGetFormat turns into the format number.
void QVX_DlgProjectSettings::slFileFormatChanged(int lIdx)
{
    const QString sName = poLineEditFileName->path();
    if (sName.isEmpty())
        return;
    const int32_t lFormat = poFormatPage->lGetFormat(lIdx);
    if (lFormat == QVX_StorageRules::kFormatBinary || lFormat == QVX_StorageRules::kFormatWave) {
        // The mode is moved away from the cache before that button is disabled; otherwise the
        // checked choice would be one the user can no longer select.
        if (poRadioButtonCache->isChecked()) {
            QVX_StorageRules::vShowStoreLocationChanged();
            vLeaveCache();
        }
        poRadioButtonCache->setEnabled(false);
    } else {
        poRadioButtonCache->setEnabled(true);
    }
    // A typed folder goes too: the name is the base name of its last part.
    poLineEditFileName->setPath(
        QVX_StorageRules::sNameWithFormatExtension(sName.mid(sName.lastIndexOf(QLatin1Char('/')) + 1), lFormat));
}

// Split files cannot go to the cache, so choosing a split by samples or by size moves the storage
// mode to file. The click is reported after the button has changed, so isChecked() already shows
// the new choice.
void QVX_DlgProjectSettings::slSplitSettingsChanged()
{
    // Nothing happens unless both hold: cache is selected and one of the two split modes is on.
    // After the switch to file, further clicks therefore bring up no message.
    if (!poRadioButtonCache->isChecked() ||
        !(poFormatPage->poRadioButtonSplitSamples->isChecked() || poFormatPage->poRadioButtonSplitSize->isChecked()))
        return;
    QMessageBox::information(nullptr, tr("Split settings changed"),
                             tr("\"Store to cache\" is not available for split files. Location is changed from "
                                "\"Store to cache\" to \"Store always to file\"."),
                             QMessageBox::Ok);
    vLeaveCache();
}

// Hiding the toolbar has a meaning only with automatic overwriting. The box is locked but keeps
// its check mark, which is stored as it stands.
void QVX_DlgProjectSettings::slCheckBoxFileOverwrite(bool bState)
{
    poCheckBoxHideFileToolbar->setEnabled(bState);
}

// --- Ok ---

void QVX_DlgProjectSettings::slAccept()
{
    // Without a record there is nowhere to put the values, so the dialog ends as cancelled and the
    // settings stay unchanged too.
    if (!m_poRecord) {
        reject();
        return;
    }
    // 1. Ok is disabled without a usable name; a click that comes anyway
    // changes nothing.
    const QString sName = sUsableName();
    if (sName.isEmpty())
        return;
    QString sLocation = QDir::fromNativeSeparators(poLineEditProjectLocation->text());
    if (!sLocation.endsWith(QLatin1Char('/')))
        sLocation += QLatin1Char('/');
    // The project gets a folder of its own name: location "/home/u/projects/" and name "scan1"
    // give "/home/u/projects/scan1/scan1.qvxprj". The path is used for a new project alone; an
    // open one keeps the path in its record.
    const QString sProjectFile = sLocation + sName + QLatin1Char('/') + sName + QStringLiteral(".qvxprj");
    // 2. and 3.
    if (m_bNewProject) {
        // Asked before anything is written to the record or the settings, so "No" returns to the
        // dialog with everything as it was. Agreeing does not touch the existing file at this
        // point; only the path is taken over.
        if (QFile::exists(sProjectFile) &&
            QMessageBox::question(this, tr("Overwrite Project"), tr("Project already exists. Overwrite existing project ?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // Has to precede the derivation of the project folder below, which reads the path back
        // from the record.
        m_poRecord->vSetFilePath(sProjectFile);
    }
    // 4. to 7.
    m_poRecord->oProjectInfoFields = m_oProjectInfoFields;
    m_poRecord->oFileInfoFields = m_oFileInfoFields;
    m_poRecord->bDataWriteProtection = poCheckBoxWriteProtection->isChecked();
    m_poRecord->sDescription = poTextEditProjectDescription->toPlainText();
    // Comes after the new acquisition fields are in the record, so that it works with the new list
    // and not with the former one.
    m_poRecord->vPruneFileInfoValues();
    // checkedId() is -1 when no button is checked. The test keeps that out of the record and
    // preserves a policy the form could not show.
    if (m_poSaveDataGroup->checkedId() >= 0)
        m_poRecord->lSaveCacheData = m_poSaveDataGroup->checkedId();
    // Set on every Ok, whether or not a value differs from before.
    m_poRecord->bSettingsChanged = true;
    // 8. and 9.
    const QString sProjectFolder = QFileInfo(m_poRecord->sFilePath).path();
    // The folders follow the record's file path and not the name and location fields, so an open
    // project whose folder has a different name still gets its real one.
    m_poSettings->vSetWorkingDir(sProjectFolder + QStringLiteral("/data/"));
    m_poSettings->vSetExportDir(sProjectFolder + QStringLiteral("/export/"));
    m_poSettings->vSetImportDir(sProjectFolder + QStringLiteral("/export/"));
    // In a viewer the page was never loaded, and storing it would replace the user's file settings
    // with the bare state of the widgets.
    if (!m_poSettings->bIsViewer())
        vStoreFileSettings(sProjectFolder);
    // 10. to 12. The user's own preview choice follows the one in force, as
    // the storage dialog keeps them.
    QVX_StorageRules::vStorePreviewMode(m_poSettings, poRadioButtonNever, poRadioButtonAlways);
    m_poSettings->vSetRunSeqScript(poCheckBoxRunSeqScript->isChecked());
    // Comes last, so the record and the settings are complete by the time the caller sees the
    // dialog accepted.
    accept();
}
