// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectaddfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "project/dialogs/qvx_dlgprojectsave.h"
#include "project/projectdata.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgprojectaddfile.h"

// Turns a typed name or a browsed path into the full path of a template file and keeps it in
// m_sResult for the caller. The constructor sets folder and suffix by kind and creates the folder;
// each text change then decides whether "Ok" is enabled. "Ok" joins folder, name and suffix, while
// "Browse" takes the chooser's path and leaves the folder aside. A path the user has not yet been
// asked about passes bMayWrite before the dialog accepts it.
QVX_DlgProjectAddFile::QVX_DlgProjectAddFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent)
    : QVX_Dialog(poParent), poUi(new Ui::DlgProjectAddFile), m_lKind(lKind)
{
    poUi->setupUi(this);
    if (m_lKind == 0) {
        if (!oRecord.sGetFolder().isEmpty())
            m_sFolder = oRecord.sGetFolder() + QStringLiteral("templates/");
        m_sSuffix = QStringLiteral(".xml");
        setWindowTitle(tr("Save Template to Project"));
        poUi->poLabelFileName->setText(tr("Template file name:"));
    }
    // A failed mkpath shows up later: slFileNameChanged tests the folder again and keeps "Ok"
    // disabled without it.
    if (!m_sFolder.isEmpty() && !QFileInfo(m_sFolder).isDir())
        QDir().mkpath(m_sFolder);
    connect(poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectAddFile::slAccept);
    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poUi->poButtonBrowse, &QPushButton::clicked, this, &QVX_DlgProjectAddFile::slButtonBrowse);
    connect(poUi->poLineEditFileName, &QLineEdit::textChanged, this, &QVX_DlgProjectAddFile::slFileNameChanged);
    poUi->poButtonOk->setEnabled(false);
}

QVX_DlgProjectAddFile::~QVX_DlgProjectAddFile() = default;

void QVX_DlgProjectAddFile::slFileNameChanged()
{
    // A name with a folder part would put the file outside the project's
    // folder; without that folder there is nowhere to store it.
    poUi->poButtonOk->setEnabled(QVX_DlgProjectSave::bValidName(poUi->poLineEditFileName->text()) &&
                                 QFileInfo(m_sFolder).isDir());
}

bool QVX_DlgProjectAddFile::bMayWrite(const QString& sPath)
{
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to ask
    // about that case too.
    const QFileInfo oTarget(sPath);
    return !(oTarget.exists() || oTarget.isSymLink()) ||
           QMessageBox::question(this, tr("Overwrite File"), tr("File already exists. Overwrite existing file ?"),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QVX_DlgProjectAddFile::slAccept()
{
    const QString sName = poUi->poLineEditFileName->text();
    if (!QVX_DlgProjectSave::bValidName(sName) || m_sFolder.isEmpty())
        return;
    // With the folder "/p/templates/", "daily" becomes "/p/templates/daily.xml" and "daily.xml"
    // gets no second ending. The comparison respects case, so "daily.XML" becomes "daily.XML.xml".
    m_sResult = m_sFolder + sName;
    if (!m_sResult.endsWith(m_sSuffix, Qt::CaseSensitive))
        m_sResult += m_sSuffix;
    if (!bMayWrite(m_sResult)) {
        // Cleared because sGetResult must stay empty until acceptance; the dialog stays open for
        // another name.
        m_sResult.clear();
        return;
    }
    accept();
}

void QVX_DlgProjectAddFile::slButtonBrowse()
{
    // The chooser itself asks before it names an existing file.
    m_sResult = QFileDialog::getSaveFileName(this, tr("Select report template file name"),
                                             QVX_Settings::poGetInstance()->sGetTemplateDir(),
                                             tr("Report templates (*.xml)"));
    if (m_sResult.isEmpty())
        return;
    // A name typed without the ending gets it, as the name field's does:
    // the template lists show only files that carry it.
    if (!m_sResult.endsWith(m_sSuffix, Qt::CaseSensitive)) {
        // The chooser asked about the name without the ending. The completed name is a different
        // file, so it needs a question of its own.
        m_sResult += m_sSuffix;
        if (!bMayWrite(m_sResult)) {
            m_sResult.clear();
            return;
        }
    }
    accept();
}
