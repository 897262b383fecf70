// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgfilesettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/qvx_storageformatpage.h"
#include "widgets/qvx_storagerules.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_lineeditnativepath.h"

namespace {

// Texts of the form; those the class sets in code use tr().
QString sForm(const char* pcText)
{
    return QCoreApplication::translate("DlgFileSettings", pcText);
}

constexpr int kTabWorkingDir = 0;
constexpr int kTabFileFormat = 1;
constexpr int kTabLocation = 2;
constexpr int kTabPreview = 3;

// The tab OK was last pressed on; kept for this run of the program only.
int g_lLastTabIndex = kTabLocation;

// The text behind the last "/", or all of it without one.
QString sFileNamePart(const QString& sPath)
{
    return sPath.mid(sPath.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

int QVX_DlgFileSettings::lGetLastTabIndex()
{
    return g_lLastTabIndex;
}

QVX_DlgFileSettings::QVX_DlgFileSettings(QVX_Settings* poSettings, QWidget* poParent)
    : QVX_Dialog(poParent), m_poSettings(poSettings)
{
    // 1.
    vBuildForm();
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/filesettings.png")));
    const bool bViewer = m_poSettings->bIsViewer();

    // 2.
    poLineEditWorkingDir->setPath(m_poSettings->sGetWorkingDir());
    m_sConfirmedWorkDir = m_poSettings->sGetWorkingDir();
    connect(poLineEditWorkingDir, &QLineEdit::editingFinished, this, &QVX_DlgFileSettings::slWorkDirChanged);
    connect(poButtonSelectWorkingDir, &QPushButton::clicked, this, &QVX_DlgFileSettings::slSelectWorkDir);
    connect(poButtonClearWorkingDir, &QPushButton::clicked, this, &QVX_DlgFileSettings::slClearWorkDir);

    // 3. The index change of the selection runs while the path field is still
    // empty, so it changes no path.
    if (bViewer) {
        poTabWidget->setTabEnabled(kTabFileFormat, false);
    } else {
        poFormatPage->vAddFormatEntries();
        connect(poFormatPage->poComboFileFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgFileSettings::slFileFormatChanged);
        poFormatPage->vSelectFormat(m_poSettings->lGetFileType());
        if (m_poSettings->lGetFileType() != QVX_StorageRules::kFormatNative)
            poRadioButtonCache->setEnabled(false);
    }

    // 4.
    if (bViewer) {
        poTabWidget->setTabEnabled(kTabLocation, false);
    } else {
        // 5.
        m_poFileModeGroup =
            QVX_StorageRules::poNumberedGroup(this, {poRadioButtonCache, poRadioButtonFile, poRadioButtonAuto});
        m_poAutoStoreGroup = QVX_StorageRules::poNumberedGroup(this, {poRadioButtonAutoDate, poRadioButtonAutoFile});
        poRadioButtonCache->setText(QVX_StorageRules::sCacheRadioText(m_poSettings));

        // 6.
        vShowDataFilePath(m_poSettings->sGetDataFilePath());
        poLineEditAutoFileName->setText(m_poSettings->sGetAutoStoreFileName());

        // 7.
        connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgFileSettings::slButtonOkClicked);
        connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(poButtonSelectFile, &QPushButton::clicked, this, &QVX_DlgFileSettings::slSelectFileButtonClicked);
        connect(m_poFileModeGroup, &QButtonGroup::idClicked, this,
                &QVX_DlgFileSettings::slSetFileMode);
        connect(m_poAutoStoreGroup, &QButtonGroup::idClicked, this,
                &QVX_DlgFileSettings::slSetAutoStoreMode);
        connect(poLineEditFilePath, &QLineEdit::textChanged, this, &QVX_DlgFileSettings::slFilePathChanged);

        // 8.
        poCheckBoxFileOverwrite->setChecked(m_poSettings->bGetDataFileOverwrite());

        // 9. and 10.
        QVX_StorageRules::vShowModes(
            m_poSettings, m_poFileModeGroup, m_poAutoStoreGroup, [this](int lMode) { slSetFileMode(lMode); },
            [this](int lMode) { slSetAutoStoreMode(lMode); });
        poSpinBoxRoundRobin->setValue(m_poSettings->lGetAutoStoreMaxFiles());

        // 11. and 12.
        poFormatPage->vLoadSplit(m_poSettings);
    }

    // 13.
    QVX_StorageRules::vShowPreviewMode(m_poSettings, poRadioButtonAsk, poRadioButtonNever, poRadioButtonAlways);

    // 14. and 15.
    poTabWidget->setCurrentIndex(bViewer ? kTabWorkingDir : g_lLastTabIndex);
    sHelpDocument = QStringLiteral("setupfile.html");
}

void QVX_DlgFileSettings::vBuildForm()
{
    setObjectName(QStringLiteral("DlgFileSettings"));
    setWindowTitle(tr("File Settings"));
    auto* poLayout = new QVBoxLayout(this);
    poTabWidget = new QTabWidget(this);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    poTabWidget->addTab(poBuildWorkingDirPage(), sForm("Working Directory"));
    poFormatPage = new QVX_StorageFormatPage(poTabWidget);
    poTabWidget->addTab(poFormatPage, sForm("File Format"));
    poTabWidget->addTab(poBuildLocationPage(), sForm("Location"));
    poTabWidget->addTab(poBuildPreviewPage(), sForm("Preview"));
    poLayout->addWidget(poTabWidget);
    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(poButtonBox);
}

QWidget* QVX_DlgFileSettings::poBuildWorkingDirPage()
{
    auto* poPage = new QWidget(this);
    poPage->setObjectName(QStringLiteral("WorkingDirectory"));
    auto* poLayout = new QVBoxLayout(poPage);
    poGroupWorkingDir = new QGroupBox(sForm("Working directory"), poPage);
    poGroupWorkingDir->setObjectName(QStringLiteral("poGroupWorkingDir"));
    auto* poGroupLayout = new QVBoxLayout(poGroupWorkingDir);
    auto* poRow = new QHBoxLayout();
    poLineEditWorkingDir = new QVX_LineEditNativePath(poGroupWorkingDir);
    poLineEditWorkingDir->setObjectName(QStringLiteral("poLineEditWorkingDir"));
    poLineEditWorkingDir->setToolTip(sForm("Shows the selected working directory. All data is stored here"));
    poLineEditWorkingDir->setMinimumWidth(300);
    poRow->addWidget(poLineEditWorkingDir);
    poButtonSelectWorkingDir = new QPushButton(QStringLiteral("..."), poGroupWorkingDir);
    poButtonSelectWorkingDir->setObjectName(QStringLiteral("poButtonSelectWorkingDir"));
    poButtonSelectWorkingDir->setToolTip(sForm("browse for a new working directory"));
    poButtonSelectWorkingDir->setFixedWidth(20);
    poRow->addWidget(poButtonSelectWorkingDir);
    poGroupLayout->addLayout(poRow);
    poButtonClearWorkingDir = new QPushButton(sForm("Clear working directory"), poGroupWorkingDir);
    poButtonClearWorkingDir->setObjectName(QStringLiteral("poButtonClearWorkingDir"));
    poButtonClearWorkingDir->setToolTip(sForm("Clear working directory and delete all acquired or exported data files"));
    auto* poClearRow = new QHBoxLayout();
    poClearRow->addWidget(poButtonClearWorkingDir);
    poClearRow->addStretch(1);
    poGroupLayout->addLayout(poClearRow);
    poLayout->addWidget(poGroupWorkingDir);
    poLayout->addStretch(1);
    return poPage;
}

QWidget* QVX_DlgFileSettings::poBuildLocationPage()
{
    auto* poPage = new QWidget(this);
    poPage->setObjectName(QStringLiteral("Location"));
    auto* poLayout = new QGridLayout(poPage);
    poLayout->setColumnMinimumWidth(0, 20);
    poLayout->setColumnStretch(1, 1);

    poRadioButtonCache = new QRadioButton(
        sForm("Store to cache (if data <= 8 MS per channel, otherwise data is stored to file)"), poPage);
    poRadioButtonCache->setObjectName(QStringLiteral("poRadioButtonCache"));
    poRadioButtonCache->setToolTip(sForm("Data is stored temporarily to cache to speed up display. If data size is "
                                         "> 8MS data is stored to a temporaray file"));
    poLayout->addWidget(poRadioButtonCache, 0, 0, 1, 2);

    poRadioButtonFile = new QRadioButton(sForm("Store always to file"), poPage);
    poRadioButtonFile->setObjectName(QStringLiteral("poRadioButtonFile"));
    poRadioButtonFile->setToolTip(sForm("Acquisiiton data is always stored to file. Last acquisition can be read "
                                        "from hard disk even after system crash"));
    poLayout->addWidget(poRadioButtonFile, 1, 0, 1, 2);
    poGroupFileSettings = new QGroupBox(sForm("File settings"), poPage);
    poGroupFileSettings->setObjectName(QStringLiteral("poGroupFileSettings"));
    auto* poFileLayout = new QVBoxLayout(poGroupFileSettings);
    auto* poPathRow = new QHBoxLayout();
    poLineEditFilePath = new QVX_LineEditNativePath(poGroupFileSettings);
    poLineEditFilePath->setObjectName(QStringLiteral("poLineEditFilePath"));
    poLineEditFilePath->setToolTip(sForm("Select a file to store to"));
    poLineEditFilePath->setMinimumWidth(300);
    poPathRow->addWidget(poLineEditFilePath);
    poButtonSelectFile = new QPushButton(QStringLiteral("..."), poGroupFileSettings);
    poButtonSelectFile->setObjectName(QStringLiteral("poButtonSelectFile"));
    poButtonSelectFile->setToolTip(sForm("Select a new file to store data in"));
    poButtonSelectFile->setFixedSize(20, 20);
    poPathRow->addWidget(poButtonSelectFile);
    poFileLayout->addLayout(poPathRow);
    poCheckBoxFileOverwrite = new QCheckBox(sForm("Always overwrite"), poGroupFileSettings);
    poCheckBoxFileOverwrite->setObjectName(QStringLiteral("poCheckBoxFileOverwrite"));
    poCheckBoxFileOverwrite->setToolTip(sForm("Files is autoamtically overwritten without any warning if a new "
                                              "acquisition has been done."));
    poFileLayout->addWidget(poCheckBoxFileOverwrite);
    poLabelDiskSpace = new QLabel(sForm("Available hard disk space"), poGroupFileSettings);
    poLabelDiskSpace->setObjectName(QStringLiteral("poLabelDiskSpace"));
    poFileLayout->addWidget(poLabelDiskSpace);
    poLayout->addWidget(poGroupFileSettings, 2, 1);

    poRadioButtonAuto = new QRadioButton(sForm("Auto store"), poPage);
    poRadioButtonAuto->setObjectName(QStringLiteral("poRadioButtonAuto"));
    poRadioButtonAuto->setToolTip(sForm("Each acquistion is automatically stored to a new file. Please be aware "
                                        "that this may fill up your hard disk quite fast."));
    poLayout->addWidget(poRadioButtonAuto, 3, 0, 1, 2);
    poGroupAutoSettings = new QGroupBox(sForm("Auto store settings"), poPage);
    poGroupAutoSettings->setObjectName(QStringLiteral("poGroupAutoSettings"));
    auto* poAutoLayout = new QVBoxLayout(poGroupAutoSettings);
    poRadioButtonAutoDate = new QRadioButton(sForm("Date + Time + Index"), poGroupAutoSettings);
    poRadioButtonAutoDate->setObjectName(QStringLiteral("poRadioButtonAutoDate"));
    poRadioButtonAutoDate->setToolTip(sForm("Filename is build by data + time + index"));
    poAutoLayout->addWidget(poRadioButtonAutoDate);
    poRadioButtonAutoFile = new QRadioButton(sForm("File name "), poGroupAutoSettings);
    poRadioButtonAutoFile->setObjectName(QStringLiteral("poRadioButtonAutoFile"));
    poRadioButtonAutoFile->setToolTip(sForm("Select a file name prefix that will be followed by an index"));
    poAutoLayout->addWidget(poRadioButtonAutoFile);
    poGroupBoxRoundRobin = new QGroupBox(poGroupAutoSettings);
    poGroupBoxRoundRobin->setObjectName(QStringLiteral("poGroupBoxRoundRobin"));
    auto* poRobinLayout = new QGridLayout(poGroupBoxRoundRobin);
    poLineEditAutoFileName = new QLineEdit(poGroupBoxRoundRobin);
    poLineEditAutoFileName->setObjectName(QStringLiteral("poLineEditAutoFileName"));
    poRobinLayout->addWidget(poLineEditAutoFileName, 0, 0);
    poLabelAutoIndex = new QLabel(sForm(" + Index"), poGroupBoxRoundRobin);
    poLabelAutoIndex->setObjectName(QStringLiteral("poLabelAutoIndex"));
    poRobinLayout->addWidget(poLabelAutoIndex, 0, 1);
    poLabelRoundRobin = new QLabel(sForm("Maximum number of files"), poGroupBoxRoundRobin);
    poLabelRoundRobin->setObjectName(QStringLiteral("poLabelRoundRobin"));
    poRobinLayout->addWidget(poLabelRoundRobin, 1, 0);
    poSpinBoxRoundRobin = new QSpinBox(poGroupBoxRoundRobin);
    poSpinBoxRoundRobin->setObjectName(QStringLiteral("poSpinBoxRoundRobin"));
    poSpinBoxRoundRobin->setRange(0, 10000);
    poSpinBoxRoundRobin->setSpecialValueText(sForm("Unlimited"));
    poRobinLayout->addWidget(poSpinBoxRoundRobin, 1, 1);
    poAutoLayout->addWidget(poGroupBoxRoundRobin);
    poLayout->addWidget(poGroupAutoSettings, 4, 1);
    poLayout->setRowStretch(5, 1);
    return poPage;
}

QWidget* QVX_DlgFileSettings::poBuildPreviewPage()
{
    auto* poPage = new QWidget(this);
    poPage->setObjectName(QStringLiteral("Preview"));
    auto* poLayout = new QVBoxLayout(poPage);
    poPreviewCalcGroupBox = new QGroupBox(sForm("Preview data calculation"), poPage);
    poPreviewCalcGroupBox->setObjectName(QStringLiteral("poPreviewCalcGroupBox"));
    poPreviewCalcGroupBox->setToolTip(sForm("Select how the preview data should be generated"));
    auto* poGroupLayout = new QVBoxLayout(poPreviewCalcGroupBox);
    poRadioButtonAsk = new QRadioButton(sForm("Ask to calculate preview data"), poPreviewCalcGroupBox);
    poRadioButtonAsk->setObjectName(QStringLiteral("poRadioButtonAsk"));
    poRadioButtonAsk->setToolTip(
        sForm("At the end of data streaming the user is asked whether preview data is calculated or not"));
    poRadioButtonAsk->setChecked(true);
    poGroupLayout->addWidget(poRadioButtonAsk);
    poRadioButtonNever = new QRadioButton(sForm("Never calculate preview data"), poPreviewCalcGroupBox);
    poRadioButtonNever->setObjectName(QStringLiteral("poRadioButtonNever"));
    poRadioButtonNever->setToolTip(sForm("No preview data is calculated automatically"));
    poGroupLayout->addWidget(poRadioButtonNever);
    poRadioButtonAlways = new QRadioButton(sForm("Always calculate preview data"), poPreviewCalcGroupBox);
    poRadioButtonAlways->setObjectName(QStringLiteral("poRadioButtonAlways"));
    poRadioButtonAlways->setToolTip(sForm("Preview data is every time automatically generated after end of "
                                          "streaming mode. Beware that this could need some minutes"));
    poGroupLayout->addWidget(poRadioButtonAlways);
    poLayout->addWidget(poPreviewCalcGroupBox);
    poLayout->addStretch(1);
    return poPage;
}

void QVX_DlgFileSettings::vShowDataFilePath(const QString& sPath)
{
    poLineEditFilePath->setPath(sPath);
    const QString sSpace = QVX_StorageRules::sFreeSpaceText(sPath);
    if (poLabelDiskSpace->text() != sSpace)
        poLabelDiskSpace->setText(sSpace);
}

void QVX_DlgFileSettings::slButtonOkClicked()
{
    // The folder of the data file is checked before anything is stored: a
    // refused or failed creation leaves every setting as it was, so a Cancel
    // afterwards really applies nothing.
    const QString sDataPath = poLineEditFilePath->path();
    if (!QVX_StorageRules::bEnsureDestinationFolder(this, QFileInfo(sDataPath).absolutePath(),
                                                    QStringLiteral("\n\n"))) {
        poTabWidget->setCurrentIndex(kTabLocation);
        poLineEditFilePath->selectAll();
        poLineEditFilePath->setFocus();
        return;
    }

    // 1. to 3.
    QString sWorkDir = poLineEditWorkingDir->path();
    if (!sWorkDir.endsWith(QLatin1Char('/')))
        sWorkDir += QLatin1Char('/');
    m_poSettings->vSetWorkingDir(sWorkDir);
    m_poSettings->vSetDataFilePath(sWorkDir + sFileNamePart(m_poSettings->sGetDataFilePath()));
    m_poSettings->vSetTempFilePath(sWorkDir + sFileNamePart(m_poSettings->sGetTempFilePath()));
    // 4. and 5.
    m_poSettings->vSetFileType(poFormatPage->lGetCurrentFormat());
    m_poSettings->vSetDataFileOverwrite(poCheckBoxFileOverwrite->isChecked());
    // 7. to 10.
    m_poSettings->vSetDataFilePath(sDataPath);
    QVX_StorageRules::vStoreModes(m_poSettings, m_lFileMode, m_lAutoStoreMode, poLineEditAutoFileName->text(),
                                  poSpinBoxRoundRobin->value());
    // 11.
    poFormatPage->vStoreSplit(m_poSettings);
    // 12. The user's own choice too, as the preview's question keeps it.
    QVX_StorageRules::vStorePreviewMode(m_poSettings, poRadioButtonNever, poRadioButtonAlways);
    // 13. to 15.
    Q_EMIT sigFileSettingsChanged();
    g_lLastTabIndex = poTabWidget->currentIndex();
    accept();
}

void QVX_DlgFileSettings::slSelectFileButtonClicked()
{
    const QString sName =
        QFileDialog::getSaveFileName(this, tr("Choose a filename to save under"), poLineEditFilePath->text(), QString());
    if (!sName.isEmpty())
        vShowDataFilePath(QDir::fromNativeSeparators(sName));
}

void QVX_DlgFileSettings::slSetFileMode(int lFileMode)
{
    m_lFileMode = lFileMode;
    if (lFileMode == 0 || lFileMode == 1) {
        poGroupFileSettings->setEnabled(lFileMode == 1);
        poGroupAutoSettings->setEnabled(false);
    } else if (lFileMode == 2) {
        poGroupFileSettings->setEnabled(false);
        poGroupAutoSettings->setEnabled(true);
    }
}

void QVX_DlgFileSettings::slSetAutoStoreMode(int lAutoStoreMode)
{
    m_lAutoStoreMode = lAutoStoreMode;
    poLineEditAutoFileName->setEnabled(lAutoStoreMode == 1);
    poGroupBoxRoundRobin->setEnabled(lAutoStoreMode == 1);
}

void QVX_DlgFileSettings::slSelectWorkDir()
{
    const QString sDir = QFileDialog::getExistingDirectory(this, tr("Open Directory"), m_poSettings->sGetWorkingDir(),
                                                           QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (sDir.isEmpty())
        return;
    poLineEditWorkingDir->setPath(QDir::fromNativeSeparators(sDir) + QLatin1Char('/'));
    slWorkDirChanged();
}

void QVX_DlgFileSettings::slWorkDirChanged()
{
    // The warning box takes the focus from the field, which finishes its
    // editing a second time while the first check still runs.
    if (m_bCheckingWorkDir)
        return;
    m_bCheckingWorkDir = true;
    QString sNewDir = poLineEditWorkingDir->path();
    if (!sNewDir.endsWith(QLatin1Char('/')))
        sNewDir += QLatin1Char('/');
    if (!QFileInfo(sNewDir).isDir()) {
        QMessageBox::warning(this, tr("Directory does not exist"),
                             tr("The specified directory does not exist. Reverting to previous directory."),
                             QMessageBox::Ok);
        poLineEditWorkingDir->undo();
        poLineEditWorkingDir->setFocus();
        m_bCheckingWorkDir = false;
        return;
    }
    // A data file in the old working directory moves with it; only the
    // leading folder is exchanged, never a sub-folder of the same name.
    const QString sDataPath = poLineEditFilePath->path();
    if (!m_sConfirmedWorkDir.isEmpty() && sDataPath.startsWith(m_sConfirmedWorkDir) && sNewDir != m_sConfirmedWorkDir)
        vShowDataFilePath(sNewDir + sDataPath.mid(m_sConfirmedWorkDir.size()));
    m_sConfirmedWorkDir = sNewDir;
    poLineEditWorkingDir->setPath(sNewDir);
    m_bCheckingWorkDir = false;
}

void QVX_DlgFileSettings::slClearWorkDir()
{
    // The folder may come from a loaded user settings file: the question
    // names it.
    const QMessageBox::StandardButton eAnswer = QMessageBox::question(
        this, m_poSettings->sGetProgramTitle(),
        tr("WARNING! This function deletes all current and previously recorded data files in the working directory. "
           "Do you really want to delete all data files?")
            + QStringLiteral("\n\n") + QDir::toNativeSeparators(m_sConfirmedWorkDir),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (eAnswer != QMessageBox::Yes)
        return;
    if (!QVX_StorageRules::bDeleteDataFiles(m_sConfirmedWorkDir))
        QMessageBox::warning(this, m_poSettings->sGetProgramTitle(), tr("Not all files could be deleted!"),
                             QMessageBox::Ok);
}

void QVX_DlgFileSettings::slFileFormatChanged(int lIdx)
{
    if (poLineEditFilePath->text().isEmpty())
        return;
    const int32_t lFormat = poFormatPage->lGetFormat(lIdx);
    const QString sPath = QVX_StorageRules::sWithFormatExtension(poLineEditFilePath->path(), lFormat);
    if (lFormat == QVX_StorageRules::kFormatBinary || lFormat == QVX_StorageRules::kFormatWave) {
        if (poRadioButtonCache->isChecked()) {
            QVX_StorageRules::vShowStoreLocationChanged();
            poRadioButtonFile->setChecked(true);
            slSetFileMode(1);
        }
        poRadioButtonCache->setEnabled(false);
    } else {
        poRadioButtonCache->setEnabled(true);
    }
    vShowDataFilePath(sPath);
}

void QVX_DlgFileSettings::slFilePathChanged(const QString& sFilePath)
{
    if (sFilePath.size() > 2 && sFilePath.at(0).isLetter() && sFilePath.at(1) == QLatin1Char(':')) {
        const QString sSpace = QVX_StorageRules::sFreeSpaceText(sFilePath);
        if (poLabelDiskSpace->text() != sSpace)
            poLabelDiskSpace->setText(sSpace);
    }
}
