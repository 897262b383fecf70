// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "settings/qvx_channel.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "calculation/jobs/qvx_jobconcatenatesignals.h"
#include "settings/qvx_settings.h"

namespace {
bool bHasId(const std::vector<QVX_Channel*>& rvpo, const QVX_Channel* poChannel)
{
    return std::any_of(rvpo.begin(), rvpo.end(), [poChannel](const QVX_Channel* po) {
        return po && poChannel && po->lGetChID() == poChannel->lGetChID();
    });
}
} // namespace

QVX_DlgConcatenateSignals::QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    QWidget* poRight = nullptr;
    m_poChannelList = poAddSourceGroup(poGetFormArea(), &m_poGroupSource, &poRight);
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
    static_cast<QBoxLayout*>(poRight->layout())->insertLayout(0, poRows);
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgConcatenateSignals::slUpdateGui);
    // The base enables "Start" on complete common settings alone; a source
    // is needed too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    slUpdateGui();
}

void QVX_DlgConcatenateSignals::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                 std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgConcatenateSignals::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    m_poGroupSource->setVisible(!bRunning);
}

// The order list shows what the run will join: the arranged entries that
// are still chosen, then the newly chosen ones in the order they were
// ticked (the job rebuilds its order from its sources the same way).
void QVX_DlgConcatenateSignals::slUpdateGui()
{
    const bool bSources = m_pvpoSelected && !m_pvpoSelected->empty();
    poGetOkButton()->setEnabled(m_bSetupOk && bSources);
    if (!m_pvpoSelected)
        return;
    std::vector<QVX_Channel*> vpoOrder;
    for (QVX_Channel* po : m_vpoShown)
        if (bHasId(*m_pvpoSelected, po))
            vpoOrder.push_back(po);
    for (QVX_Channel* po : *m_pvpoSelected)
        if (po && !bHasId(vpoOrder, po))
            vpoOrder.push_back(po);
    if (vpoOrder == m_vpoShown)
        return;
    const int iRow = m_poOrder->currentRow();
    const QVX_Channel* poCurrent = iRow >= 0 && size_t(iRow) < m_vpoShown.size() ? m_vpoShown[size_t(iRow)] : nullptr;
    m_vpoShown = vpoOrder;
    vShowOrder();
    const auto it = std::find(m_vpoShown.begin(), m_vpoShown.end(), poCurrent);
    if (poCurrent && it != m_vpoShown.end())
        m_poOrder->setCurrentRow(int(it - m_vpoShown.begin()));
}

void QVX_DlgConcatenateSignals::vShowOrder()
{
    m_poOrder->clear();
    for (QVX_Channel* po : m_vpoShown)
        m_poOrder->addItem(po ? po->sGetName() : QString());
}

QVX_DlgConcatenateSignals::~QVX_DlgConcatenateSignals() = default;

void QVX_DlgConcatenateSignals::vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder)
{
    m_pvpoOrder = pvpoOrder;
    m_vpoShown = pvpoOrder ? *pvpoOrder : std::vector<QVX_Channel*>();
    vShowOrder();
    slUpdateGui();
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

bool QVX_DlgConcatenateSignals::bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup)
{
    QVX_DlgConcatenateSignals oDialog(QVX_JobConcatenateSignals::tr("Concatenate signals"));
    const bool bNew = poJob->bIsNewJob();
    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance();
    // The dialog edits a copy, which becomes the sources once it is started:
    // a cancelled dialog leaves the job as it was.
    std::vector<QVX_Channel*> vpoOwn = poJob->vpoGetSources();
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
    std::vector<QVX_Channel*> vpoOffered = *pvpoSelected;
    if (bNew && poSettings)
        vpoOffered = poJob->bIsAnalog() ? poSettings->oGetAnalogChannels(true) : poSettings->oGetDigitalChannels(true);
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelOrder(&poJob->rvpoGetChannelOrder());
    oDialog.vSetChannelLists(vpoOffered, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetRepetitions(poJob->pdwRepetitions());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    // The order written on Start is kept where it names sources.
    if (!poGroup && vpoOwn != poJob->vpoGetSources())
        poJob->vSetSourceChannels(vpoOwn);
    return true;
}

void QVX_DlgConcatenateSignals::vRegister()
{
    QVX_JobConcatenateSignals::vSetSettingsDialog(&QVX_DlgConcatenateSignals::bRunForJob);
}
