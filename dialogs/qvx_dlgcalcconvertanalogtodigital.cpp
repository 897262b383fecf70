// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcconvertanalogtodigital.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>

#include "qvx_channel.h"
#include "qvx_jobconvertanalogtodigital.h"

QVX_DlgCalcConvertAnalogToDigital::QVX_DlgCalcConvertAnalogToDigital(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poAddBus = new QCheckBox(tr("Add bus to displays"), this);
    m_poAddBus->setObjectName(QStringLiteral("poCheckAddBusToDisplays"));
    m_poAddBus->setChecked(true);
    poRows->addRow(m_poAddBus);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgCalcConvertAnalogToDigital::~QVX_DlgCalcConvertAnalogToDigital() = default;

void QVX_DlgCalcConvertAnalogToDigital::vSetAddBusToDisplays(bool* pbAdd)
{
    m_pbAddBus = pbAdd;
    m_poAddBus->setVisible(pbAdd != nullptr);
    if (pbAdd)
        m_poAddBus->setChecked(*pbAdd);
}

void QVX_DlgCalcConvertAnalogToDigital::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() == QDialog::Accepted && m_pbAddBus)
        *m_pbAddBus = m_poAddBus->isChecked();
}

bool QVX_DlgCalcConvertAnalogToDigital::bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcConvertAnalogToDigital oDialog(QVX_JobConvertAnalogToDigital::tr("Convert to digital"));
    const bool bNew = poJob->bIsNewJob();
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetAddBusToDisplays(bNew ? poJob->pbAddBusToDisplays() : nullptr);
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

void QVX_DlgCalcConvertAnalogToDigital::vRegister()
{
    QVX_JobConvertAnalogToDigital::vSetSettingsDialog(&QVX_DlgCalcConvertAnalogToDigital::bRunForJob);
}
