// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsignalcalculate.h"

#include <QBoxLayout>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobcalculation.h"

QVX_DlgCalcSignalCalculate::QVX_DlgCalcSignalCalculate(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poOperation = new QComboBox(this);
    m_poOperation->setObjectName(QStringLiteral("poComboOperation"));
    poRows->addRow(tr("Operation"), m_poOperation);
    for (int i = 0; i < 2; ++i)
    {
        m_apoInvert[i] = new QCheckBox(tr("Invert [Signal %1]").arg(i), this);
        m_apoInvert[i]->setObjectName(QStringLiteral("poCheckInvert%1").arg(i));
        m_apoInvert[i]->setVisible(false);
        poRows->addRow(QString(), m_apoInvert[i]);
    }
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgCalcSignalCalculate::~QVX_DlgCalcSignalCalculate() = default;

void QVX_DlgCalcSignalCalculate::vAddOperation(const QString& sText, uint32_t dwId)
{
    m_poOperation->addItem(sText, dwId);
}

void QVX_DlgCalcSignalCalculate::vSetOperation(uint32_t* pdwOperation)
{
    m_pdwOperation = pdwOperation;
    if (pdwOperation)
        m_poOperation->setCurrentIndex(std::max(0, m_poOperation->findData(*pdwOperation)));
}

void QVX_DlgCalcSignalCalculate::vSetInvert(bool bDigital, bool* pbInvert)
{
    m_pbInvert = pbInvert;
    for (int i = 0; i < 2; ++i)
    {
        m_apoInvert[i]->setVisible(bDigital);
        m_apoInvert[i]->setChecked(pbInvert && pbInvert[i]);
    }
}

void QVX_DlgCalcSignalCalculate::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() != QDialog::Accepted)
        return;
    if (m_pdwOperation && m_poOperation->currentIndex() >= 0)
        *m_pdwOperation = m_poOperation->currentData().toUInt();
    if (m_pbInvert && m_apoInvert[0]->isVisibleTo(this))
        for (int i = 0; i < 2; ++i)
            m_pbInvert[i] = m_apoInvert[i]->isChecked();
}

bool QVX_DlgCalcSignalCalculate::bRunForJob(QVX_JobCalculation* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcSignalCalculate oDialog(QCoreApplication::translate("QVX_JobCalculation", "Calculation"));
    oDialog.vSetAddToDisplays(poJob->pbAddToDisplaysFlag());
    oDialog.vSetDestPath(poJob->psDestPath());
    for (const QPair<QString, uint32_t>& roEntry : poJob->roGetOperations())
        oDialog.vAddOperation(roEntry.first, roEntry.second);
    oDialog.vSetOperation(poJob->pdwOperation());
    oDialog.vSetInvert(poJob->bIsDigital(), poJob->pbInvert());
    // The result channel's name is edited in the common name row.
    oDialog.vSetDestChBaseName(poJob->psResultName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    // The job takes all channels at once: its own dialog starts it.
    // Queued: the job starts once the dialog's caller has taken the
    // accepted values into it, never with the ones from before the dialog.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart, Qt::QueuedConnection);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcSignalCalculate::vRegister()
{
    QVX_JobCalculation::vSetSettingsDialog(&QVX_DlgCalcSignalCalculate::bRunForJob);
}
