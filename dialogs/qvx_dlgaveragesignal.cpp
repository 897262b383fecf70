// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgaveragesignal.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "qvx_channel.h"
#include "qvx_jobaveragesignal.h"

// Adds the average count and update period to the common signal calculation dialog and runs it for
// a job. bRunForJob copies the job's values into locals, lends their addresses to the dialog and
// hands them to the job after acceptance. In between, slStartButton writes the spin boxes into
// those locals once the base class has accepted. vRegister installs bRunForJob as the job class's
// settings dialog.
QVX_DlgAverageSignal::QVX_DlgAverageSignal(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poCount = new QSpinBox(this);
    m_poCount->setObjectName(QStringLiteral("poSpinAverageCount"));
    m_poCount->setRange(1, int(QVX_JobAverageSignal::kMaxCount));
    m_poCount->setValue(10);
    poRows->addRow(tr("Number of averages"), m_poCount);
    m_poUpdate = new QSpinBox(this);
    m_poUpdate->setObjectName(QStringLiteral("poSpinAverageUpdate"));
    m_poUpdate->setRange(0, 10);
    poRows->addRow(tr("Update every"), m_poUpdate);
    // The update period never exceeds the count.
    connect(m_poCount, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int iCount) { m_poUpdate->setMaximum(iCount); });
    // The common name row names the results; left empty, the job names
    // them after their sources.
    if (auto* poName = findChild<QLineEdit*>(QStringLiteral("poLineEditDestCh")))
        poName->setPlaceholderText(tr("Click here to set name manually"));
    // A spin box shows this text in place of its minimum, which is 0 here.
    m_poUpdate->setSpecialValueText(tr("0 (complete averages only)"));
    // Index 0 puts the two rows above what the form area already holds. The cast relies on that
    // area having a box layout.
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
}

QVX_DlgAverageSignal::~QVX_DlgAverageSignal() = default;

// Keeps the addresses for slStartButton, so both variables must stay valid while the dialog runs.
// A null pointer leaves its spin box unchanged and is skipped on writing.
void QVX_DlgAverageSignal::vSetAverage(uint32_t* pdwCount, uint32_t* pdwUpdate)
{
    m_pdwCount = pdwCount;
    m_pdwUpdate = pdwUpdate;
    // The count goes first because it sets the limit of the period: with 50 and 20, setting the
    // period first would cut it to 10.
    if (pdwCount)
        m_poCount->setValue(int(*pdwCount));
    if (pdwUpdate)
        m_poUpdate->setValue(int(*pdwUpdate));
}

void QVX_DlgAverageSignal::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    // The base class decides whether the start is accepted; if not, the caller's values stay as
    // they were.
    if (result() != QDialog::Accepted)
        return;
    if (m_pdwCount)
        *m_pdwCount = uint32_t(m_poCount->value());
    if (m_pdwUpdate)
        *m_pdwUpdate = uint32_t(m_poUpdate->value());
}

bool QVX_DlgAverageSignal::bRunForJob(QVX_JobAverageSignal* poJob, CalcGroupEntry*)
{
    QVX_DlgAverageSignal oDialog(poJob->sGetName());
    oDialog.vSetAddToDisplays(poJob->pbAddToDisplaysFlag());
    uint32_t dwCount = poJob->dwGetAverageCount();
    uint32_t dwUpdate = poJob->dwGetAverageUpdate();
    // With a pairing present, both values are passed to the job to be set from the channel's
    // average settings.
    if (!poJob->roGetPairing().isEmpty())
        poJob->vGetChannelAverageSettings(dwCount, dwUpdate);
    oDialog.vSetAverage(&dwCount, &dwUpdate);
    // The job's default name is left to the job: the field starts empty.
    const QString sBefore = poJob->sGetResultName();
    if (sBefore == QStringLiteral("AV"))
        poJob->vSetResultName(QString());
    // The name is lent by pointer, so a default name has to be cleared before this call.
    oDialog.vSetDestChBaseName(poJob->psResultName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    // These connections pass changes made in the dialog straight on to the job while exec() runs.
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    if (oDialog.exec() != QDialog::Accepted)
    {
        // Puts back the name that may have been cleared above; the count and period have not
        // reached the job yet.
        poJob->vSetResultName(sBefore);
        return false;
    }
    poJob->vSetAverageCount(dwCount);
    poJob->vSetAverageUpdate(dwUpdate);
    return true;
}

// Needs to run before a job asks for its settings dialog; it hands over a plain function, so no
// dialog exists until bRunForJob is called.
void QVX_DlgAverageSignal::vRegister()
{
    QVX_JobAverageSignal::vSetSettingsDialog(&QVX_DlgAverageSignal::bRunForJob);
}
