// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectsave.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "project/projectdata.h"

// Lets the user name the target of a save and writes the choice into the caller's record. The
// constructor fills the fields from the record's present path and ties the Ok button to
// bValidName, which slAccept asks again. slAccept then checks the location, builds the full path
// and asks before replacing a target. The record is written after the last of these checks, so bad
// input or a No leaves it unchanged and the dialog open.
QVX_DlgProjectSave::QVX_DlgProjectSave(ProjectData* poRecord, int32_t lOptions, bool bTemplate, QWidget* poParent)
    : QVX_Dialog(poParent), m_poRecord(poRecord), m_bTemplate(bTemplate)
{
    setObjectName(QStringLiteral("QVX_DlgProjectSave"));
    setWindowTitle(bTemplate ? tr("Save Template") : tr("Save Project"));
    auto* poLayout = new QGridLayout(this);
    poLayout->addWidget(new QLabel(bTemplate ? tr("Template Name:") : tr("Project Name:"), this), 0, 0);
    poLineEditName = new QLineEdit(this);
    poLineEditName->setObjectName(QStringLiteral("poLineEditName"));
    poLineEditName->setMinimumWidth(320);
    poLayout->addWidget(poLineEditName, 0, 1, 1, 2);
    poLayout->addWidget(new QLabel(tr("Location:"), this), 1, 0);
    poLineEditLocation = new QLineEdit(this);
    poLineEditLocation->setObjectName(QStringLiteral("poLineEditLocation"));
    poLayout->addWidget(poLineEditLocation, 1, 1);
    auto* poBrowse = new QPushButton(tr("Browse..."), this);
    poBrowse->setObjectName(QStringLiteral("poButtonBrowse"));
    poLayout->addWidget(poBrowse, 1, 2);
    poCheckBoxIncludeData = new QCheckBox(tr("Include current data"), this);
    poCheckBoxIncludeData->setObjectName(QStringLiteral("poCheckBoxIncludeData"));
    poCheckBoxIncludeData->setVisible(lOptions == 2);
    poLayout->addWidget(poCheckBoxIncludeData, 2, 1, 1, 2);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonOk = poButtons->button(QDialogButtonBox::Ok);
    poLayout->addWidget(poButtons, 3, 0, 1, 3);

    if (m_poRecord) {
        // Without a record the fields stay empty, and the first name check below then disables Ok.
        const QFileInfo oPath(m_poRecord->sFilePath);
        // A template file lies directly in its location; a project file in
        // its own folder there.
        const QString sLocation = bTemplate ? oPath.absolutePath() + QLatin1Char('/') : m_poRecord->sLocation;
        // completeBaseName drops just the last suffix: "run.v2.qvxprj" gives "run.v2".
        poLineEditName->setText(oPath.completeBaseName());
        poLineEditLocation->setText(QDir::toNativeSeparators(sLocation));
        poCheckBoxIncludeData->setChecked(m_poRecord->bSaveData);
    }
    auto fnCheck = [this] { poButtonOk->setEnabled(bValidName(poLineEditName->text().trimmed())); };
    connect(poLineEditName, &QLineEdit::textChanged, this, fnCheck);
    // The text was set before the signal was connected, so the button's first state needs this
    // direct call.
    fnCheck();
    connect(poBrowse, &QPushButton::clicked, this, [this] { vBrowse(); });
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgProjectSave::slAccept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool QVX_DlgProjectSave::bValidName(const QString& sName)
{
    // The name is joined into a path, where a separator or a dot name would lead to another
    // folder.
    return !sName.isEmpty() && sName != QLatin1String(".") && sName != QLatin1String("..") &&
           !sName.contains(QLatin1Char('/')) && !sName.contains(QLatin1Char('\\')) && !sName.contains(QChar(0));
}

void QVX_DlgProjectSave::vBrowse()
{
    const QString sFolder = QFileDialog::getExistingDirectory(this, tr("Select Location"), poLineEditLocation->text());
    if (!sFolder.isEmpty())
        poLineEditLocation->setText(QDir::toNativeSeparators(sFolder));
}

void QVX_DlgProjectSave::slAccept()
{
    // With no record there is nothing to write the choice to, so Ok ends like Cancel.
    if (!m_poRecord) {
        reject();
        return;
    }
    const QString sName = poLineEditName->text().trimmed();
    if (!bValidName(sName)) {
        QMessageBox::warning(this, windowTitle(), tr("Invalid name."));
        return;
    }
    // The field shows native separators; the path is built and compared with "/".
    QString sLocation = QDir::fromNativeSeparators(poLineEditLocation->text().trimmed());
    if (sLocation.isEmpty() || QDir::isRelativePath(sLocation)) {
        QMessageBox::warning(this, windowTitle(), tr("Please select a location."));
        return;
    }
    // The name is appended directly, so "/data" must become "/data/" first.
    if (!sLocation.endsWith(QLatin1Char('/')))
        sLocation += QLatin1Char('/');
    QString sPath;
    if (m_bTemplate) {
        sPath = sLocation + sName + QStringLiteral(".qvxprt");
        const QFileInfo oTarget(sPath);
        // exists() follows a link and is false when its target is gone; isSymLink() still finds
        // such a link, so the user is asked then too.
        if ((oTarget.exists() || oTarget.isSymLink()) &&
            QMessageBox::question(this, tr("Save Template"), tr("Overwrite existing template ?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    } else {
        // Location "/data/" and name "run1" give "/data/run1/run1.qvxprj"; the same template would
        // be "/data/run1.qvxprt".
        sPath = sLocation + sName + QLatin1Char('/') + sName + QStringLiteral(".qvxprj");
        const QFileInfo oFolder(sLocation + sName);
        // Saving onto the project's own file replaces nothing.
        if ((oFolder.exists() || oFolder.isSymLink()) && sPath != m_poRecord->sFilePath &&
            QMessageBox::question(this, tr("Save Project"), tr("Overwrite existing project ?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    m_poRecord->vSetFilePath(sPath);
    // isVisibleTo tells whether the box was hidden on purpose, even while the dialog itself is not
    // on screen. A hidden box leaves bSaveData as it was.
    if (poCheckBoxIncludeData->isVisibleTo(this))
        m_poRecord->bSaveData = poCheckBoxIncludeData->isChecked();
    m_poRecord->bTemporary = false;
    m_sChosenPath = sPath;
    accept();
}
