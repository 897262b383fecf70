// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectsave.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>

#include "project/projectdata.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgprojectsave.h"

namespace {
// Runs the form that turns a typed name and a chosen folder into the file path of a project or
// template. The constructor fills the widgets from the record and the settings, and from then on
// each edit of the name goes through slCheckFormSettings, which marks the label and switches the
// OK button. The folder button rewrites only the location field, so the widgets hold the user's
// choices until slAccept reads them back. slAccept does its checks and questions first and writes
// to the record last, so an early return leaves both the record and the open dialog as they were.
const QString kProjectSuffix = QStringLiteral(".qvxprj");
const QString kTemplateSuffix = QStringLiteral(".qvxprt");
}  // namespace

QVX_DlgProjectSave::QVX_DlgProjectSave(ProjectData* poRecord, int32_t lFlags, bool bTemplate, QWidget* poParent)
    : QVX_Dialog(poParent), poUi(new Ui::DlgProjectSave), m_poRecord(poRecord), m_bTemplate(bTemplate)
{
    poUi->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/save_project.png")));
    poUi->poLabelInfoIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(40, 40));
    // Read-only, and grey so that it does not look like a field to type in.
    QPalette oPalette = poUi->poLineEditProjectLocation->palette();
    oPalette.setColor(QPalette::Active, QPalette::Base, QColor(240, 240, 240));
    poUi->poLineEditProjectLocation->setPalette(oPalette);
    if (bTemplate) {
        setWindowTitle(tr("Save Template"));
        setWindowIcon(QIcon(QStringLiteral(":/resources/images/save_project_template.png")));
        poUi->poLabelProjectName->setText(tr("Template Name:"));
        poUi->poLabelProjectLocation->setText(tr("Template Location:"));
    }
    // Taken after the template texts are set, so that slCheckFormSettings can add and remove its
    // mark without losing the right wording.
    m_sNameLabel = poUi->poLabelProjectName->text();

    // A project the program made by itself has no name the user chose.
    if (m_poRecord && !m_poRecord->bTemporary) {
        // Only the last suffix is dropped: "run.1.qvxprj" is offered as "run.1".
        poUi->poLineEditProjectName->setText(QFileInfo(m_poRecord->sFilePath).completeBaseName());
        poUi->poLineEditProjectName->selectAll();
    }
    poUi->poLineEditProjectLocation->setText(
        QDir::toNativeSeparators(QVX_Settings::poGetInstance()->sGetProjectDir()));
    poUi->poCheckBoxIncludeData->setChecked(true);
    // A bit test: 2 and 3 show the box, 1 and 4 hide it. A hidden box stays checked, which is why
    // slAccept looks at its visibility before using it.
    poUi->poCheckBoxIncludeData->setVisible((lFlags & 2) != 0);

    connect(poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectSave::slAccept);
    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poUi->poButtonSelectProjectLocation, &QPushButton::clicked, this,
            &QVX_DlgProjectSave::slSelectProjectLocation);
    connect(poUi->poLineEditProjectName, &QLineEdit::textChanged, this, &QVX_DlgProjectSave::slCheckFormSettings);
    // The name was filled in before textChanged was connected, so the first state of label and
    // button has to be set by hand.
    slCheckFormSettings();
}

// Defined here because the unique_ptr needs the complete Ui::DlgProjectSave to delete it, and the
// header only declares that class.
QVX_DlgProjectSave::~QVX_DlgProjectSave() = default;

bool QVX_DlgProjectSave::bValidName(const QString& sName)
{
    return !sName.isEmpty() && sName != QLatin1String(".") && sName != QLatin1String("..") &&
           !sName.contains(QLatin1Char('/')) && !sName.contains(QLatin1Char('\\')) && !sName.contains(QChar(0));
}

void QVX_DlgProjectSave::slCheckFormSettings()
{
    // A name that is no single folder name would put the project outside
    // the chosen location: it is marked like a missing one.
    const bool bUsable = bValidName(poUi->poLineEditProjectName->text());
    const QString sLabel = bUsable ? m_sNameLabel : m_sNameLabel + QStringLiteral("<span style=\"color:red;\">*</span>");
    if (poUi->poLabelProjectName->text() != sLabel)
        poUi->poLabelProjectName->setText(sLabel);
    poUi->poButtonOk->setEnabled(bUsable);
}

void QVX_DlgProjectSave::slSelectProjectLocation()
{
    const QString sFolder = QFileDialog::getExistingDirectory(this, tr("Select Project Directory"),
                                                              poUi->poLineEditProjectLocation->text(),
                                                              QFileDialog::ShowDirsOnly);
    // The result is empty when the user cancels; the old location then stays.
    if (sFolder.isEmpty())
        return;
    QString sLocation = QDir::fromNativeSeparators(sFolder);
    // A root such as "C:/" already ends with a slash and must not get a second one.
    if (!sLocation.endsWith(QLatin1Char('/')))
        sLocation += QLatin1Char('/');
    poUi->poLineEditProjectLocation->setText(QDir::toNativeSeparators(sLocation));
}

void QVX_DlgProjectSave::slAccept()
{
    const QString sName = poUi->poLineEditProjectName->text();
    // Checked again because this is a public slot, which can be called without the OK button. The
    // dialog stays open.
    if (!m_poRecord || !bValidName(sName))
        return;
    QString sLocation = QDir::fromNativeSeparators(poUi->poLineEditProjectLocation->text());
    // A relative location would depend on the process's working directory.
    if (sLocation.isEmpty() || QDir::isRelativePath(sLocation)) {
        QMessageBox::warning(this, windowTitle(), tr("Please select a location."));
        return;
    }
    if (!sLocation.endsWith(QLatin1Char('/')))
        sLocation += QLatin1Char('/');

    QString sPath;
    if (m_bTemplate) {
        // "/data/" and "abc" give "/data/abc.qvxprt"; a template gets no folder of its own.
        sPath = QDir::fromNativeSeparators(sLocation + sName + kTemplateSuffix);
        // Anything of that name, a dangling link too, would be replaced.
        const QFileInfo oTarget(sPath);
        if ((oTarget.exists() || oTarget.isSymLink()) &&
            QMessageBox::question(this, tr("Save Template"), tr("Overwrite existing template ?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
    } else {
        // Only a project folder of that name is replaced by the save.
        if (QFileInfo(sLocation + sName).isDir() &&
            QMessageBox::question(this, tr("Save Project"), tr("Overwrite existing project ?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // "/data/" and "run1" give "/data/run1/run1.qvxprj".
        sPath = QDir::fromNativeSeparators(sLocation + sName + QLatin1Char('/') + sName + kProjectSuffix);
    }
    m_poRecord->vSetFilePath(sPath);
    // isVisibleTo asks whether the box itself was hidden, whether or not the dialog is on screen.
    // With the box hidden, the record keeps its own bSaveData.
    if (poUi->poCheckBoxIncludeData->isVisibleTo(this))
        m_poRecord->bSaveData = poUi->poCheckBoxIncludeData->isChecked();
    m_poRecord->bTemporary = false;
    accept();
}
