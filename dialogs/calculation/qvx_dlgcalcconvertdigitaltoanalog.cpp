// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "calculation/calcgroupentry.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_digitalbus.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "settings/qvx_settings.h"

namespace {
// One 32-bit sample holds at most this many lines.
constexpr size_t kMaxCombinedLines = 32;
} // namespace

QVX_DlgCalcConvertDigitalToAnalog::QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    QWidget* poRight = nullptr;
    m_poChannelList = poAddSourceGroup(poGetFormArea(), &m_poGroupSource, &poRight);
    m_poChannelList->vAppendToolTip(tr("The topmost channel in the list defines the LSB, the lowermost the MSB."));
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
    static_cast<QBoxLayout*>(poRight->layout())->insertLayout(0, poRows);
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    connect(m_poSingleBit, &QCheckBox::toggled, this, &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    // The base enables "Start" on complete common settings alone; the
    // sources count too.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    slUpdateGui();
}

void QVX_DlgCalcConvertDigitalToAnalog::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                         std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui()
{
    // A bus brings all its lines into the one combined sample.
    size_t nLines = 0;
    if (m_pvpoSelected)
        for (QVX_Channel* poSource : *m_pvpoSelected)
        {
            const QVX_DigitalBus* poBus = poSource ? poSource->poToDigitalBus() : nullptr;
            nLines += poBus ? poBus->dwGetNumLines() : 1;
        }
    const bool bSources = m_pvpoSelected && !m_pvpoSelected->empty();
    poGetOkButton()->setEnabled(m_bSetupOk && bSources &&
                                (m_poSingleBit->isChecked() || nLines <= kMaxCombinedLines));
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

bool QVX_DlgCalcConvertDigitalToAnalog::bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup)
{
    QVX_DlgCalcConvertDigitalToAnalog oDialog(QVX_JobConvertDigitalToAnalog::tr("Convert to analog"));
    const bool bNew = poJob->bIsNewJob();
    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance();
    // The dialog edits a copy, which becomes the sources once it is started:
    // a cancelled dialog leaves the job as it was.
    std::vector<QVX_Channel*> vpoOwn = poJob->vpoGetSources();
    std::vector<QVX_Channel*>* pvpoSelected = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwn;
    // A job that has run keeps to its lines: offering other channels would
    // drop the ones it converts from the selection.
    std::vector<QVX_Channel*> vpoOffered = *pvpoSelected;
    if (bNew && poSettings)
    {
        vpoOffered = poSettings->oGetDigitalChannels(true);
        for (QVX_DigitalBus* poBus : poSettings->oGetDigitalBuses())
            vpoOffered.push_back(poBus);
    }
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelLists(vpoOffered, pvpoSelected, poSettings && poSettings->m_bChannelListSelectable);
    // One source left after the offer: one channel of its own is proposed.
    if (bNew)
        *poJob->pbSingleBit() = pvpoSelected->size() == 1;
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
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    if (!poGroup && vpoOwn != poJob->vpoGetSources())
        poJob->vSetSourceChannels(vpoOwn);
    return true;
}

void QVX_DlgCalcConvertDigitalToAnalog::vRegister()
{
    QVX_JobConvertDigitalToAnalog::vSetSettingsDialog(&QVX_DlgCalcConvertDigitalToAnalog::bRunForJob);
}
