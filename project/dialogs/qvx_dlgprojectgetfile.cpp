// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectgetfile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "project/projectdata.h"
#include "project/qvx_projectfolders.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgprojectgetfile.h"

// Fills a list with the project's template files and hands back the path stored in the chosen
// entry. slUpdateFileList builds entries that show the base name and carry the full path in
// Qt::UserRole; accepting and deleting read the path from there, not from the text. Deleting ends
// with a new listing. "Browse" goes past the list and may first have sCopyIntoProject copy the
// file, in which case the copy's path becomes the result.
QVX_DlgProjectGetFile::QVX_DlgProjectGetFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent)
    : QVX_Dialog(poParent), poUi(new Ui::DlgProjectGetFile), m_lKind(lKind)
{
    poUi->setupUi(this);
    if (m_lKind == 0) {
        if (!oRecord.sGetFolder().isEmpty())
            m_sFolder = oRecord.sGetFolder() + QStringLiteral("templates/");
        m_sSuffix = QStringLiteral(".xml");
        setWindowTitle(tr("Select Template"));
    }
    m_poActionDelete = new QAction(tr("Delete"), this);
    connect(m_poActionDelete, &QAction::triggered, this, &QVX_DlgProjectGetFile::slDeleteFile);
    m_poMenu = new QMenu(this);
    m_poMenu->addAction(m_poActionDelete);

    connect(poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectGetFile::slAccept);
    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poUi->poButtonBrowse, &QPushButton::clicked, this, &QVX_DlgProjectGetFile::slButtonBrowse);
    connect(poUi->poListWidgetFiles, &QListWidget::itemSelectionChanged, this,
            &QVX_DlgProjectGetFile::slItemSelectionChanged);
    connect(poUi->poListWidgetFiles, &QListWidget::itemDoubleClicked, this, &QVX_DlgProjectGetFile::slAccept);
    poUi->poButtonOk->setEnabled(false);
    slUpdateFileList();
}

QVX_DlgProjectGetFile::~QVX_DlgProjectGetFile() = default;

void QVX_DlgProjectGetFile::slUpdateFileList()
{
    QListWidget* poList = poUi->poListWidgetFiles;
    poList->clear();
    // Without a project file the folder is empty, and a QDir of an empty path means the current
    // directory; the test keeps its files out of the list.
    if (!m_sFolder.isEmpty() && !m_sSuffix.isEmpty()) {
        // By name, ignoring case; a missing folder lists nothing.
        const QStringList lsNames = QDir(m_sFolder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& rsName : lsNames) {
            // Case counts: "a.xml" is listed, "a.XML" is not.
            if (!rsName.endsWith(m_sSuffix, Qt::CaseSensitive))
                continue;
            // baseName() stops at the first dot, so "daily.v2.xml" is shown as "daily". Entries
            // with equal text are still told apart by the path in Qt::UserRole.
            auto* poItem = new QListWidgetItem(QFileInfo(rsName).baseName(), poList);
            poItem->setData(Qt::UserRole, m_sFolder + rsName);
        }
    }
    if (poList->count() > 0) {
        // Needed after a deletion too: an earlier empty listing may have left the list in
        // NoSelection.
        poList->setSelectionMode(QAbstractItemView::SingleSelection);
        return;
    }
    // This entry gets no Qt::UserRole data, so its path reads as empty. NoSelection keeps it out
    // of selectedItems(), so the context menu does not open on it.
    poList->addItem(tr("No files found."));
    poList->setSelectionMode(QAbstractItemView::NoSelection);
}

void QVX_DlgProjectGetFile::slItemSelectionChanged()
{
    poUi->poButtonOk->setEnabled(true);
}

void QVX_DlgProjectGetFile::slAccept()
{
    if (const QListWidgetItem* poItem = poUi->poListWidgetFiles->currentItem())
        m_sResult = poItem->data(Qt::UserRole).toString();
    accept();
}

void QVX_DlgProjectGetFile::contextMenuEvent(QContextMenuEvent* poEvent)
{
    if (!poUi->poListWidgetFiles->selectedItems().isEmpty())
        m_poMenu->popup(QCursor::pos());
    poEvent->accept();
}

void QVX_DlgProjectGetFile::slDeleteFile()
{
    const QListWidgetItem* poItem = poUi->poListWidgetFiles->currentItem();
    if (!poItem)
        return;
    const QString sPath = poItem->data(Qt::UserRole).toString();
    // The "No files found." entry names no file.
    if (sPath.isEmpty())
        return;
    const QString sTitle = tr("Delete") + QStringLiteral(" \"") + poItem->text() + QLatin1Char('"');
    if (QMessageBox::question(this, sTitle, tr("Are you sure that you want to delete this file ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!QFile::remove(sPath))
        QMessageBox::critical(this, sTitle, tr("The file could not be deleted."));
    // Also runs after a failed deletion, so the list shows what is really in the folder.
    slUpdateFileList();
}

QString QVX_DlgProjectGetFile::sCopyIntoProject(const QString& sChosen)
{
    // The folder is created only here, when a file is about to go into it; listing leaves a
    // missing folder alone.
    if (m_sFolder.isEmpty() || (!QFileInfo(m_sFolder).isDir() && !QDir().mkpath(m_sFolder))) {
        QMessageBox::warning(this, tr("Add to Project"), tr("The file could not be copied into the project."));
        return QString();
    }
    // Only the file name is taken over: "/home/daily.xml" goes to "/p/templates/daily.xml".
    const QString sTarget = m_sFolder + QFileInfo(sChosen).fileName();
    // A dangling link counts as existing too, although exists() is false for it.
    const QFileInfo oTarget(sTarget);
    if ((oTarget.exists() || oTarget.isSymLink()) &&
        QMessageBox::question(this, tr("Add to Project"), tr("Overwrite existing file ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    // Written beside the target and renamed over it: a failed copy leaves
    // the project's template as it was, and the chosen file may even be
    // that template itself.
    if (!bReplaceByCopy(sChosen, sTarget)) {
        QMessageBox::warning(this, tr("Add to Project"), tr("The file could not be copied into the project."));
        return QString();
    }
    return sTarget;
}

void QVX_DlgProjectGetFile::slButtonBrowse()
{
    const QString sChosen = QFileDialog::getOpenFileName(this, tr("Select report template"),
                                                         QVX_Settings::poGetInstance()->sGetTemplateDir(),
                                                         tr("Report templates (*.xml)"));
    if (sChosen.isEmpty())
        return;
    // Set before the question, so the outside path remains the result when the user declines the
    // copy or the copy fails.
    m_sResult = sChosen;
    if (QMessageBox::question(this, tr("Add to Project"), tr("Add file to project ?"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        // Empty after a refused overwrite or a failure; sCopyIntoProject has already reported the
        // failure, so no message is needed here.
        const QString sCopy = sCopyIntoProject(sChosen);
        if (!sCopy.isEmpty())
            m_sResult = sCopy;
    }
    accept();
}
