// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcmovingaverage.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QSpinBox>
#include <QCoreApplication>

#include <algorithm>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"

QVX_DlgCalcMovingAverage::QVX_DlgCalcMovingAverage(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poWidth = new QSpinBox(this);
    m_poWidth->setObjectName(QStringLiteral("poSpinWindowWidth"));
    m_poWidth->setRange(QVX_JobMovingAverage::kMinWidth, QVX_JobMovingAverage::kMaxWidth);
    m_poWidth->setSingleStep(2);
    m_poWidth->setValue(5);
    m_poWidth->setSuffix(tr(" samples"));
    poRows->addRow(tr("Window width"), m_poWidth);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
    connect(m_poWidth, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int iValue) { slCheckWindowWidth(iValue); });
}

QVX_DlgCalcMovingAverage::~QVX_DlgCalcMovingAverage() = default;

void QVX_DlgCalcMovingAverage::vSetWindowWidth(int32_t* plWidth)
{
    m_plWidth = plWidth;
    if (plWidth)
        m_poWidth->setValue(*plWidth);
}

void QVX_DlgCalcMovingAverage::slCheckWindowWidth(int iValue)
{
    // The window is centred: an even width is lowered to the odd below.
    if (iValue % 2 == 0)
        m_poWidth->setValue(std::max(QVX_JobMovingAverage::kMinWidth, iValue - 1));
}

void QVX_DlgCalcMovingAverage::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() == QDialog::Accepted && m_plWidth)
        *m_plWidth = m_poWidth->value();
}

bool QVX_DlgCalcMovingAverage::bRunForJob(QVX_JobMovingAverage* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcMovingAverage oDialog(QVX_JobMovingAverage::tr("Moving Average"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetWindowWidth(poJob->plWindowWidth());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcMovingAverage::vRegister()
{
    QVX_JobMovingAverage::vSetSettingsDialog(&QVX_DlgCalcMovingAverage::bRunForJob);
}
