// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgsignalcalcbase.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

#include "qvx_settings.h"

// Edits four values that belong to the caller: result path, channel base name, temporary-file flag
// and auto-store flag. Each setter keeps the caller's pointer and loads its widget from it;
// nothing is written back until slStartButton, which may first ask about overwriting and then
// hands over to the base class. While the temporary file is chosen, the path and auto-store fields
// are disabled.
QVX_DlgSignalCalcBase::QVX_DlgSignalCalcBase(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poBaseName = new QLineEdit(this);
    m_poBaseName->setObjectName(QStringLiteral("poEditDestChBaseName"));
    poRows->addRow(tr("Result channel name"), m_poBaseName);
    m_poUseTmp = new QCheckBox(tr("Use temporary file"), this);
    m_poUseTmp->setObjectName(QStringLiteral("poCheckUseTmpFile"));
    poRows->addRow(m_poUseTmp);
    m_poDestPath = new QLineEdit(this);
    m_poDestPath->setObjectName(QStringLiteral("poEditDestFilePath"));
    poRows->addRow(tr("Result file"), m_poDestPath);
    m_poAutoStore = new QCheckBox(tr("Auto store"), this);
    m_poAutoStore->setObjectName(QStringLiteral("poCheckAutoStore"));
    poRows->addRow(m_poAutoStore);
    // The cast is unchecked, so the form area of the base class must have a box layout.
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->addLayout(poRows);
    auto vUpdate = [this] {
        m_poDestPath->setEnabled(!m_poUseTmp->isChecked());
        m_poAutoStore->setEnabled(!m_poUseTmp->isChecked());
    };
    connect(m_poUseTmp, &QCheckBox::toggled, this, vUpdate);
    m_poUseTmp->setChecked(true);
    vUpdate();
}

QVX_DlgSignalCalcBase::~QVX_DlgSignalCalcBase() = default;

// The string must outlive its use by the dialog, since Start writes through this pointer; with
// null the field keeps its text and is not written back.
void QVX_DlgSignalCalcBase::vSetDestPath(QString* psDestPath)
{
    m_psDestPath = psDestPath;
    if (psDestPath)
        m_poDestPath->setText(*psDestPath);
}

void QVX_DlgSignalCalcBase::vSetDestChBaseName(QString* psBaseName)
{
    m_psBaseName = psBaseName;
    if (psBaseName)
        m_poBaseName->setText(*psBaseName);
}

void QVX_DlgSignalCalcBase::vSetUseTmpFile(bool* pbUseTmpFile)
{
    m_pbUseTmpFile = pbUseTmpFile;
    if (pbUseTmpFile)
        m_poUseTmp->setChecked(*pbUseTmpFile);
}

void QVX_DlgSignalCalcBase::vSetAutoStore(bool* pbAutoStore)
{
    m_pbAutoStore = pbAutoStore;
    if (pbAutoStore)
        m_poAutoStore->setChecked(*pbAutoStore);
}

void QVX_DlgSignalCalcBase::slStartButton()
{
    const QString sPath = m_poDestPath->text();
    // Only a path the user changed is checked: starting again with the stored path overwrites
    // without a question.
    if (!m_poUseTmp->isChecked() && !m_poAutoStore->isChecked() && m_psDestPath && sPath != *m_psDestPath) {
        QString sFile = sPath;
        const QString sPlaceholder = QStringLiteral("QVX_PRJ_CALC_DIR");
        if (sFile.startsWith(sPlaceholder))
            if (QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance()) {
                QString sDir = poSettings->sGetCalcDir();
                // The text after the placeholder brings its own slash: with "/data/calc/" the
                // directory becomes "/data/calc", and "QVX_PRJ_CALC_DIR/a" becomes "/data/calc/a".
                if (sDir.endsWith(QLatin1Char('/')))
                    sDir.chop(1);
                sFile.replace(sPlaceholder, sDir);
            }
        if (QFileInfo::exists(sFile) &&
            QMessageBox::question(this, windowTitle(),
                                  tr("The file \"%1\" exists. Overwrite it with the results?").arg(sFile),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    // The path is stored as typed, placeholder included; the expanded form served only the
    // existence check.
    if (m_psDestPath)
        *m_psDestPath = sPath;
    if (m_psBaseName)
        *m_psBaseName = m_poBaseName->text();
    if (m_pbUseTmpFile)
        *m_pbUseTmpFile = m_poUseTmp->isChecked();
    if (m_pbAutoStore)
        *m_pbAutoStore = m_poAutoStore->isChecked();
    QVX_DlgCalcBase::slStartButton();
}
