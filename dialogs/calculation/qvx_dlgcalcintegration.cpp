// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcintegration.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobintegration.h"

QVX_DlgCalcIntegration::QVX_DlgCalcIntegration(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    m_poSumOnly = new QCheckBox(tr("Sum only"), this);
    m_poSumOnly->setObjectName(QStringLiteral("poCheckSumOnly"));
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertWidget(0, m_poSumOnly);
}

QVX_DlgCalcIntegration::~QVX_DlgCalcIntegration() = default;

void QVX_DlgCalcIntegration::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    m_poSumOnly->setChecked(pbSumOnly && *pbSumOnly);
}

void QVX_DlgCalcIntegration::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() == QDialog::Accepted && m_pbSumOnly)
        *m_pbSumOnly = m_poSumOnly->isChecked();
}

bool QVX_DlgCalcIntegration::bRunForJob(QVX_JobIntegration* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcIntegration oDialog(QCoreApplication::translate("QVX_JobCalcSignal", "Integration"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetSumOnly(poJob->pbSumOnly());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcIntegration::vRegister()
{
    QVX_JobIntegration::vSetSettingsDialog(&QVX_DlgCalcIntegration::bRunForJob);
}
