// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalchistogram.h"

#include <QCoreApplication>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"

QVX_DlgCalcHistogram::QVX_DlgCalcHistogram(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
}

QVX_DlgCalcHistogram::~QVX_DlgCalcHistogram() = default;

bool QVX_DlgCalcHistogram::bRunForJob(QVX_JobCalcHistogram* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcHistogram oDialog(QCoreApplication::translate("QVX_JobCalcHistogram", "Histogram"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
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

void QVX_DlgCalcHistogram::vRegister()
{
    QVX_JobCalcHistogram::vSetSettingsDialog(&QVX_DlgCalcHistogram::bRunForJob);
}
