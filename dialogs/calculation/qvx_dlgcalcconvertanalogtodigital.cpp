// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QPushButton>

#include "calculation/calcgroupentry.h"
#include "settings/qvx_channel.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "settings/qvx_settings.h"

QVX_DlgCalcConvertAnalogToDigital::QVX_DlgCalcConvertAnalogToDigital(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    QWidget* poRight = nullptr;
    m_poChannelList = poAddSourceGroup(poGetFormArea(), &m_poGroupSource, &poRight);
    auto* poRows = new QFormLayout();
    m_poAddBus = new QCheckBox(tr("Add bus to displays"), poRight);
    m_poAddBus->setObjectName(QStringLiteral("poCheckAddBusToDisplays"));
    m_poAddBus->setChecked(true);
    poRows->addRow(m_poAddBus);
    static_cast<QBoxLayout*>(poRight->layout())->insertLayout(0, poRows);
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcConvertAnalogToDigital::slUpdateGui);
    // The base enables "Start" on complete common settings alone; a source
    // is needed too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    slUpdateGui();
}

QVX_DlgCalcConvertAnalogToDigital::~QVX_DlgCalcConvertAnalogToDigital() = default;

void QVX_DlgCalcConvertAnalogToDigital::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                         std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcConvertAnalogToDigital::vSetAddBusToDisplays(bool* pbAdd)
{
    m_pbAddBus = pbAdd;
    m_poAddBus->setVisible(pbAdd != nullptr);
    if (pbAdd)
        m_poAddBus->setChecked(*pbAdd);
}

void QVX_DlgCalcConvertAnalogToDigital::slUpdateGui()
{
    poGetOkButton()->setEnabled(m_bSetupOk && m_pvpoSelected && !m_pvpoSelected->empty());
}

void QVX_DlgCalcConvertAnalogToDigital::slStartButton()
{
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() == QDialog::Accepted && m_pbAddBus)
        *m_pbAddBus = m_poAddBus->isChecked();
}

bool QVX_DlgCalcConvertAnalogToDigital::bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup)
{
    QVX_DlgCalcConvertAnalogToDigital oDialog(QVX_JobConvertAnalogToDigital::tr("Convert to digital"));
    const bool bNew = poJob->bIsNewJob();
    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance();
    std::vector<QVX_Channel*> vpoOwn = poJob->vpoGetSources();
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
    std::vector<QVX_Channel*> vpoOffered = *pvpoSelected;
    if (bNew && poSettings)
        vpoOffered = poSettings->oGetAnalogChannels(true);
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetAddBusToDisplays(bNew ? poJob->pbAddBusToDisplays() : nullptr);
    oDialog.vSetChannelLists(vpoOffered, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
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
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    if (!poGroup && vpoOwn != poJob->vpoGetSources())
        poJob->vSetSourceChannels(vpoOwn);
    return true;
}

void QVX_DlgCalcConvertAnalogToDigital::vRegister()
{
    QVX_JobConvertAnalogToDigital::vSetSettingsDialog(&QVX_DlgCalcConvertAnalogToDigital::bRunForJob);
}
