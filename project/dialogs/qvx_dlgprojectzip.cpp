// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectzip.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include "ui_qvx_dlgprojectzip.h"

namespace {
// Serves both zipping and unzipping with one form. The caller must set one of the two modes before
// showing the dialog, because the constructor connects Cancel alone; a mode sets the texts, the
// visible rows and what the other two buttons do. After acceptance the caller reads the path and
// options back. The field shows native separators, while sGetPath() returns forward slashes.
const QString kArchiveSuffix = QStringLiteral(".qvxprz");
}  // namespace

QVX_DlgProjectZip::QVX_DlgProjectZip(QWidget* poParent) : QVX_Dialog(poParent), poUi(new Ui::DlgProjectZip)
{
    poUi->setupUi(this);
    // The entry's data is what the caller hands to the zip job.
    for (int i = 0; i < poUi->poComboBoxCompressionLevel->count(); ++i)
        poUi->poComboBoxCompressionLevel->setItemData(i, i, Qt::UserRole);
    // Entry data equals the entry's position, so the order of the levels in the form decides the
    // number: the third entry yields 2.
    poUi->poComboBoxCompressionLevel->setCurrentIndex(0);
    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QVX_DlgProjectZip::~QVX_DlgProjectZip() = default;

// Without this, switching modes would leave the old slots connected and one click would run both.
// On the first call the connections are still empty and nothing happens.
void QVX_DlgProjectZip::vDisconnectMode()
{
    disconnect(m_oAcceptConnection);
    disconnect(m_oBrowseConnection);
}

void QVX_DlgProjectZip::vSetZipMode(const QString& sArchive, bool bShowIncludeData)
{
    vDisconnectMode();
    setWindowTitle(tr("Zip Project"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/zip_project.png")));
    poUi->poLabelPath->setText(tr("Zip project file path:"));
    poUi->poLineEditPath->setReadOnly(true);
    poUi->poLineEditPath->setText(QDir::toNativeSeparators(sArchive));
    // Set even when the box is hidden, so bIncludeData() is then true.
    poUi->poCheckBoxIncludeData->setChecked(true);
    poUi->poCheckBoxIncludeData->setVisible(bShowIncludeData);
    poUi->poGroupBoxCompression->show();
    poUi->poButtonZip->setText(tr("Zip"));
    m_oAcceptConnection = connect(poUi->poButtonZip, &QPushButton::clicked, this, &QDialog::accept);
    m_oBrowseConnection =
        connect(poUi->poButtonSelectPath, &QPushButton::clicked, this, &QVX_DlgProjectZip::slSelectZipFile);
    adjustSize();
}

// The path can be typed here, so the button goes through slCheckUnzipFolder instead of accepting
// directly.
void QVX_DlgProjectZip::vSetUnzipMode(const QString& sArchive)
{
    vDisconnectMode();
    setWindowTitle(tr("Unzip Project"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/unzip_project.png")));
    poUi->poLabelPath->setText(tr("Unzip Folder:"));
    poUi->poLineEditPath->setReadOnly(false);
    const QFileInfo oArchive(sArchive);
    // Proposes a folder beside the archive, named after it without the last suffix:
    // "D:/work/demo.v2.qvxprz" gives "D:/work/demo.v2".
    poUi->poLineEditPath->setText(
        QDir::toNativeSeparators(oArchive.absolutePath() + QLatin1Char('/') + oArchive.completeBaseName()));
    poUi->poCheckBoxIncludeData->hide();
    poUi->poGroupBoxCompression->hide();
    poUi->poButtonZip->setText(tr("Unzip"));
    m_oAcceptConnection =
        connect(poUi->poButtonZip, &QPushButton::clicked, this, &QVX_DlgProjectZip::slCheckUnzipFolder);
    m_oBrowseConnection =
        connect(poUi->poButtonSelectPath, &QPushButton::clicked, this, &QVX_DlgProjectZip::slSelectUnzipFolder);
    // Without the hidden rows the dialog is lower.
    adjustSize();
}

QString QVX_DlgProjectZip::sGetPath() const
{
    return QDir::fromNativeSeparators(poUi->poLineEditPath->text());
}

bool QVX_DlgProjectZip::bIncludeData() const
{
    return poUi->poCheckBoxIncludeData->isChecked();
}

// With no entry selected the data is invalid and the result is 0.
int32_t QVX_DlgProjectZip::lGetCompression() const
{
    const QComboBox* poLevels = poUi->poComboBoxCompressionLevel;
    return poLevels->itemData(poLevels->currentIndex(), Qt::UserRole).toInt();
}

void QVX_DlgProjectZip::slSelectZipFile()
{
    // The chooser asks itself before an existing file is replaced; the name
    // is taken as chosen, without a suffix added.
    const QString sChosen = QFileDialog::getSaveFileName(this, tr("Select zip project file name"), sGetPath(),
                                                         tr("Zip Project (*%1)").arg(kArchiveSuffix));
    // An empty result means the chooser was cancelled; the old path stays.
    if (!sChosen.isEmpty())
        poUi->poLineEditPath->setText(QDir::toNativeSeparators(sChosen));
}

// mkdir() creates one level, so with a missing parent folder it fails and there is nothing to
// remove later.
void QVX_DlgProjectZip::slSelectUnzipFolder()
{
    const QString sPath = sGetPath();
    // The chooser can open inside the proposed folder only when it exists;
    // one made for that alone goes again (only while it stays empty).
    const bool bCreated = !sPath.isEmpty() && !QFileInfo(sPath).isDir() && QDir().mkdir(sPath);
    const QString sChosen =
        QFileDialog::getExistingDirectory(this, tr("Select Unzip Project Folder"), sPath, QFileDialog::ShowDirsOnly);
    // The folder goes even if the user picked it; the path stays in the field, and
    // slCheckUnzipFolder then does not ask about a folder made here.
    if (bCreated)
        QDir().rmdir(sPath);
    if (!sChosen.isEmpty())
        poUi->poLineEditPath->setText(QDir::toNativeSeparators(sChosen));
}

// Any answer but Yes keeps the dialog open, so another folder can be entered.
void QVX_DlgProjectZip::slCheckUnzipFolder()
{
    if (QFileInfo(sGetPath()).isDir() &&
        QMessageBox::question(this, tr("Overwrite"), tr("Project folder already exists. Overwrite existing project ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    accept();
}
