// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcmultiaverage.h"

#include <QBoxLayout>

#include <algorithm>

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>

#include "settings/qvx_channel.h"
#include "calculation/jobs/qvx_jobaveragemulti.h"

QVX_DlgCalcMultiAverage::QVX_DlgCalcMultiAverage(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poSegments = new QSpinBox(this);
    m_poSegments->setObjectName(QStringLiteral("poNumAvgSegmentsSpinBox"));
    m_poSegments->setRange(int(QVX_JobAverageMulti::kMinSegments), int(QVX_JobAverageMulti::kMaxSegments));
    m_poSegments->setValue(1);
    poRows->addRow(tr("Number of consecutive segments to average"), m_poSegments);
    m_poDivide = new QCheckBox(tr("Divide sum"), this);
    m_poDivide->setObjectName(QStringLiteral("poDivideSumCheckBox"));
    poRows->addRow(QString(), m_poDivide);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgCalcMultiAverage::~QVX_DlgCalcMultiAverage() = default;

void QVX_DlgCalcMultiAverage::vSetSegments(uint32_t* pdwSegments)
{
    m_pdwSegments = pdwSegments;
    if (pdwSegments)
        m_poSegments->setValue(int(std::max<uint32_t>(1, std::min<uint32_t>(100, *pdwSegments))));
}

void QVX_DlgCalcMultiAverage::vSetDivideSum(bool* pbDivide)
{
    m_pbDivide = pbDivide;
    if (pbDivide)
        m_poDivide->setChecked(*pbDivide);
}

void QVX_DlgCalcMultiAverage::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() != QDialog::Accepted)
        return;
    if (m_pdwSegments)
        *m_pdwSegments = uint32_t(m_poSegments->value());
    if (m_pbDivide)
        *m_pbDivide = m_poDivide->isChecked();
}

bool QVX_DlgCalcMultiAverage::bRunForJob(QVX_JobAverageMulti* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcMultiAverage oDialog(poJob->sGetName());
    oDialog.vSetAddToDisplays(poJob->pbAddToDisplaysFlag());
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetSegments(poJob->pdwSegmentsToAverage());
    oDialog.vSetDivideSum(poJob->pbDivideSum());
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

void QVX_DlgCalcMultiAverage::vRegister()
{
    QVX_JobAverageMulti::vSetSettingsDialog(&QVX_DlgCalcMultiAverage::bRunForJob);
}
