// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcconvertdigitaltoanalog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>

#include "qvx_channel.h"
#include "qvx_jobconvertdigitaltoanalog.h"

QVX_DlgCalcConvertDigitalToAnalog::QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poSingleBit = new QCheckBox(tr("Single bit"), this);
    m_poSingleBit->setObjectName(QStringLiteral("poCheckSingleBit"));
    poRows->addRow(m_poSingleBit);
    m_poMax = new QSpinBox(this);
    m_poMax->setObjectName(QStringLiteral("poSpinRangeMax"));
    m_poMin = new QSpinBox(this);
    m_poMin->setObjectName(QStringLiteral("poSpinRangeMin"));
    for (QSpinBox* po : {m_poMax, m_poMin})
    {
        po->setRange(-1000000, 1000000);
        po->setSuffix(QStringLiteral(" mV"));
    }
    m_poMax->setValue(1000);
    m_poMin->setValue(-1000);
    poRows->addRow(tr("Range maximum"), m_poMax);
    poRows->addRow(tr("Range minimum"), m_poMin);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgCalcConvertDigitalToAnalog::~QVX_DlgCalcConvertDigitalToAnalog() = default;

void QVX_DlgCalcConvertDigitalToAnalog::vSetSingleBit(bool* pbSingleBit)
{
    m_pbSingleBit = pbSingleBit;
    if (pbSingleBit)
        m_poSingleBit->setChecked(*pbSingleBit);
}

void QVX_DlgCalcConvertDigitalToAnalog::vSetRange(int32_t* plMin, int32_t* plMax)
{
    m_plMin = plMin;
    m_plMax = plMax;
    if (plMin)
        m_poMin->setValue(*plMin);
    if (plMax)
        m_poMax->setValue(*plMax);
}

void QVX_DlgCalcConvertDigitalToAnalog::slStartButton()
{
    // An empty or reversed range would map full scale onto nothing.
    if (m_poMax->value() <= m_poMin->value())
    {
        QMessageBox::warning(this, windowTitle(), tr("The range maximum must be above the range minimum."));
        return;
    }
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() != QDialog::Accepted)
        return;
    if (m_pbSingleBit)
        *m_pbSingleBit = m_poSingleBit->isChecked();
    if (m_plMin)
        *m_plMin = m_poMin->value();
    if (m_plMax)
        *m_plMax = m_poMax->value();
}

bool QVX_DlgCalcConvertDigitalToAnalog::bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcConvertDigitalToAnalog oDialog(QVX_JobConvertDigitalToAnalog::tr("Convert to analog"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetSingleBit(poJob->pbSingleBit());
    oDialog.vSetRange(poJob->plRangeMin(), poJob->plRangeMax());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcConvertDigitalToAnalog::vRegister()
{
    QVX_JobConvertDigitalToAnalog::vSetSettingsDialog(&QVX_DlgCalcConvertDigitalToAnalog::bRunForJob);
}
