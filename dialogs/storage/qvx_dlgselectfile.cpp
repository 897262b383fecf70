// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgselectfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "widgets/pages/qvx_storagerules.h"
#include "project/qvx_project.h"
#include "project/qvx_projectfolders.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

namespace {

constexpr int kTypingPauseMs = 250;

// Texts and visibility are set only when they change: the tool bar's layout
// is computed again for each change, and slUpdate runs after every run.
void vSetText(QLineEdit *poEdit, const QString &sText)
{
    if (poEdit->text() != sText)
        poEdit->setText(sText);
}

void vSetText(QLabel *poLabel, const QString &sText)
{
    if (poLabel->text() != sText)
        poLabel->setText(sText);
}

}  // namespace

QVX_DlgSelectFile::QVX_DlgSelectFile(QVX_Settings *poSettings, QVX_Project *poProject, QWidget *poParent)
    : QWidget(poParent), m_poSettings(poSettings), m_poProject(poProject)
{
    setObjectName(QStringLiteral("DlgSelectFile"));
    auto *poLayout = new QHBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLineEditPath = new QVX_LineEditNativePath(this);
    poLineEditPath->setObjectName(QStringLiteral("poLineEditPath"));
    poLineEditPath->setMinimumWidth(300);
    poLayout->addWidget(poLineEditPath);
    poButtonSelectFile = new QPushButton(QStringLiteral("..."), this);
    poButtonSelectFile->setObjectName(QStringLiteral("poButtonSelectFile"));
    poButtonSelectFile->setFixedSize(20, 20);
    poButtonSelectFile->setToolTip(tr("Select a new file to store data in"));
    poLayout->addWidget(poButtonSelectFile);
    poLabelDir = new QLabel(QStringLiteral("TextLabel"), this);
    poLabelDir->setObjectName(QStringLiteral("poLabelDir"));
    poLayout->addWidget(poLabelDir);
    poLineEditFileName = new QLineEdit(this);
    poLineEditFileName->setObjectName(QStringLiteral("poLineEditFileName"));
    poLineEditFileName->setMinimumWidth(150);
    poLayout->addWidget(poLineEditFileName);
    poButtonOpenPath = new QPushButton(this);
    poButtonOpenPath->setObjectName(QStringLiteral("poButtonOpenPath"));
    poButtonOpenPath->setIcon(QVX_IconCache::oFolderIcon());
    poButtonOpenPath->setToolTip(tr("Open target directory"));
    poLayout->addWidget(poButtonOpenPath);

    m_poTimer = new QTimer(this);
    m_poTimer->setSingleShot(true);
    m_poTimer->setInterval(kTypingPauseMs);

    connect(poButtonSelectFile, &QPushButton::clicked, this, &QVX_DlgSelectFile::slSelectFileButton);
    connect(m_poTimer, &QTimer::timeout, this, &QVX_DlgSelectFile::slFilePathChanged);
    connect(poButtonOpenPath, &QPushButton::clicked, this, &QVX_DlgSelectFile::slOpenPathInFileBrowser);
    // Only the user's edits: every keystroke restarts the pause.
    connect(poLineEditPath, &QLineEdit::textEdited, m_poTimer, qOverload<>(&QTimer::start));
    connect(poLineEditFileName, &QLineEdit::textEdited, m_poTimer, qOverload<>(&QTimer::start));

    slUpdate();
}

QString QVX_DlgSelectFile::sProjectDataFolder() const
{
    return m_poProject ? m_poProject->oGetData().sGetDataFolder() : QString();
}

void QVX_DlgSelectFile::slUpdate()
{
    const bool bHide = m_poSettings->bGetUseTmpFile() || m_poSettings->bGetUseContinFiles()
                       || (m_poSettings->bGetDataFileOverwrite() && m_poSettings->bGetHideFileToolbar());
    const bool bProject = m_poProject && m_poProject->bIsOpen();
    if (bProject) {
        vSetText(poLabelDir, QDir::toNativeSeparators(sProjectDataFolder()));
        vSetText(poLineEditFileName, sSettingsPathPart());
    } else {
        vSetText(poLineEditPath, QDir::toNativeSeparators(m_poSettings->sGetDataFilePath()));
    }
    poLineEditPath->setVisible(!bHide && !bProject);
    poButtonSelectFile->setVisible(!bHide && !bProject);
    poLabelDir->setVisible(!bHide && bProject);
    poLineEditFileName->setVisible(!bHide && bProject);
    poButtonOpenPath->setVisible(!bHide);
    if (QWidget *poBar = parentWidget())
        poBar->setVisible(!bHide);
}

void QVX_DlgSelectFile::slFilePathChanged()
{
    const bool bProject = m_poProject && m_poProject->bIsOpen();
    const QString sPath = QDir::fromNativeSeparators(bProject ? sProjectDataFolder() + poLineEditFileName->text()
                                                              : poLineEditPath->text());
    // A path without a file name names no data file: while the user clears
    // the field there is nothing to store (it would become a hidden
    // ".qvxdat" in the folder).
    if (QFileInfo(sPath).fileName().isEmpty())
        return;
    if (!QVX_StorageRules::bEnsureDestinationFolder(this, QFileInfo(sPath).absolutePath(), QStringLiteral("\n"))) {
        poLineEditPath->selectAll();
        poLineEditPath->setFocus();
        return;
    }
    m_poSettings->vSetDataFilePath(sPath);
    Q_EMIT sigFilePathChanged(sPath);
}

void QVX_DlgSelectFile::slSelectFileButton()
{
    const QString sName = QFileDialog::getSaveFileName(this, tr("Choose a filename to save under"),
                                                       m_poSettings->sGetDataFilePath(), QString());
    if (!sName.isEmpty()) {
        const QString sPath = QDir::fromNativeSeparators(sName);
        m_poSettings->vSetDataFilePath(sPath);
        Q_EMIT sigFilePathChanged(sPath);
    }
    // Shows an extension the settings added.
    vSetText(poLineEditPath, QDir::toNativeSeparators(m_poSettings->sGetDataFilePath()));
}

void QVX_DlgSelectFile::slOpenPathInFileBrowser()
{
    const bool bProject = m_poProject && m_poProject->bIsOpen();
    const QString sSource = QDir::fromNativeSeparators(bProject ? poLabelDir->text() : poLineEditPath->text());
    // The canonical path is empty for a path that does not exist; the
    // desktop then gets "file:///" alone.
    const QString sCanonical = QFileInfo(sSource).canonicalFilePath();
    QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + sCanonical, QUrl::TolerantMode));
}
