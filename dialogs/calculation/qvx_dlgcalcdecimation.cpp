// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcdecimation.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QSpinBox>
#include <QCoreApplication>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"

QVX_DlgCalcDecimation::QVX_DlgCalcDecimation(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poFactor = new QSpinBox(this);
    m_poFactor->setObjectName(QStringLiteral("poSpinDecimationFactor"));
    m_poFactor->setRange(QVX_JobCalcDecimation::kMinFactor, QVX_JobCalcDecimation::kMaxFactor);
    m_poFactor->setValue(2);
    poRows->addRow(tr("Decimation factor"), m_poFactor);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgCalcDecimation::~QVX_DlgCalcDecimation() = default;

void QVX_DlgCalcDecimation::vSetDecimationFactor(int32_t* plFactor)
{
    m_plFactor = plFactor;
    if (plFactor)
        m_poFactor->setValue(*plFactor);
}

void QVX_DlgCalcDecimation::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() == QDialog::Accepted && m_plFactor)
        *m_plFactor = m_poFactor->value();
}

bool QVX_DlgCalcDecimation::bRunForJob(QVX_JobCalcDecimation* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcDecimation oDialog(QCoreApplication::translate("QVX_JobCalcSignal", "Decimation"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetDecimationFactor(poJob->plDecimationFactor());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcDecimation::vRegister()
{
    QVX_JobCalcDecimation::vSetSettingsDialog(&QVX_DlgCalcDecimation::bRunForJob);
}
