// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgconcatenatesignals.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "qvx_channel.h"
#include "qvx_jobconcatenatesignals.h"

QVX_DlgConcatenateSignals::QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poOrder = new QListWidget(this);
    m_poOrder->setObjectName(QStringLiteral("poListChannelOrder"));
    auto* poButtons = new QHBoxLayout();
    auto* poUp = new QPushButton(tr("Up"), this);
    poUp->setObjectName(QStringLiteral("poButtonUp"));
    auto* poDown = new QPushButton(tr("Down"), this);
    poDown->setObjectName(QStringLiteral("poButtonDown"));
    poButtons->addWidget(poUp);
    poButtons->addWidget(poDown);
    poButtons->addStretch();
    connect(poUp, &QPushButton::clicked, this, [this] { vMove(-1); });
    connect(poDown, &QPushButton::clicked, this, [this] { vMove(1); });
    m_poRepetitions = new QSpinBox(this);
    m_poRepetitions->setObjectName(QStringLiteral("poSpinRepetitions"));
    m_poRepetitions->setRange(0, 1000000);
    m_poRepetitions->setValue(1);
    poRows->addRow(tr("Channel order"), m_poOrder);
    poRows->addRow(QString(), poButtons);
    poRows->addRow(tr("Repetitions"), m_poRepetitions);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgConcatenateSignals::~QVX_DlgConcatenateSignals() = default;

void QVX_DlgConcatenateSignals::vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder)
{
    m_pvpoOrder = pvpoOrder;
    m_vpoShown = pvpoOrder ? *pvpoOrder : std::vector<QVX_Channel*>();
    m_poOrder->clear();
    for (QVX_Channel* po : m_vpoShown)
        m_poOrder->addItem(po ? po->sGetName() : QString());
}

void QVX_DlgConcatenateSignals::vSetRepetitions(uint32_t* pdwRepetitions)
{
    m_pdwRepetitions = pdwRepetitions;
    if (pdwRepetitions)
        m_poRepetitions->setValue(int(std::min<uint32_t>(*pdwRepetitions, 1000000)));
}

void QVX_DlgConcatenateSignals::vMove(int iStep)
{
    const int iRow = m_poOrder->currentRow();
    const int iTo = iRow + iStep;
    if (iRow < 0 || iTo < 0 || iTo >= int(m_vpoShown.size()))
        return;
    std::swap(m_vpoShown[size_t(iRow)], m_vpoShown[size_t(iTo)]);
    QListWidgetItem* poItem = m_poOrder->takeItem(iRow);
    m_poOrder->insertItem(iTo, poItem);
    m_poOrder->setCurrentRow(iTo);
}

void QVX_DlgConcatenateSignals::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() != QDialog::Accepted)
        return;
    if (m_pvpoOrder)
        *m_pvpoOrder = m_vpoShown;
    if (m_pdwRepetitions)
        *m_pdwRepetitions = uint32_t(m_poRepetitions->value());
}

bool QVX_DlgConcatenateSignals::bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry*)
{
    QVX_DlgConcatenateSignals oDialog(QVX_JobConcatenateSignals::tr("Concatenate signals"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetChannelOrder(&poJob->rvpoGetChannelOrder());
    oDialog.vSetRepetitions(poJob->pdwRepetitions());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgConcatenateSignals::vRegister()
{
    QVX_JobConcatenateSignals::vSetSettingsDialog(&QVX_DlgConcatenateSignals::bRunForJob);
}
