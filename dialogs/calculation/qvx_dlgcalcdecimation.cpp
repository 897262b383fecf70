// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcdecimation.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"

namespace {
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kDisplayTypeMask = 31;
}  // namespace

QVX_DlgCalcDecimation::QVX_DlgCalcDecimation(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcDecimation"));
    resize(467, 189);
    setSizeGripEnabled(true);
    layout()->setContentsMargins(9, 9, 9, 9);
    QSplitter* poSplitter = poAddSourceSplitter({"poSplitter", true, false}, &m_poChannelList, &m_poGroupSource);

    auto* poRight = new QWidget(poSplitter);
    poRight->setObjectName(QStringLiteral("layoutWidget"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setSpacing(6);
    poRightLayout->setContentsMargins(0, 0, 0, 0);
    poAddDestGroup(poRight, poRightLayout, false, false);
    auto* poGroupFactor = new QGroupBox(tr("Decimation factor"), poRight);
    poGroupFactor->setObjectName(QStringLiteral("poGroupBoxDestinationFactor"));
    auto* poFactorLayout = new QVBoxLayout(poGroupFactor);
    poFactorLayout->setContentsMargins(2, 2, 2, 2);
    m_poFactor = new QSpinBox(poGroupFactor);
    m_poFactor->setObjectName(QStringLiteral("poSpinBoxDecimationFactor"));
    m_poFactor->setRange(QVX_JobCalcDecimation::kMinFactor, QVX_JobCalcDecimation::kMaxFactor);
    m_poFactor->setSingleStep(1);
    poFactorLayout->addWidget(m_poFactor);
    poRightLayout->addWidget(poGroupFactor);
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch();
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {140, 320});

    vConnectSourceList(m_poChannelList, &m_bSetupOk, [this]() { slUpdateGui(); });
    sHelpDocument = QStringLiteral("setupcalcdecimation.html");
}

QVX_DlgCalcDecimation::~QVX_DlgCalcDecimation() = default;

void QVX_DlgCalcDecimation::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                             std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    slUpdateGui();
}

void QVX_DlgCalcDecimation::vSetDecimationFactor(int32_t* plFactor)
{
    m_plFactor = plFactor;
    if (plFactor)
        m_poFactor->setValue(*plFactor);
}

void QVX_DlgCalcDecimation::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    if (!bRunning) {
        m_poChannelProperties->hide();
        return;
    }
    m_poGroupSource->hide();
    poGetDestWidget()->vShowDestChName(false);
    m_poChannelProperties->vSetFileChannelsOf(m_pvpoSelected);
}

void QVX_DlgCalcDecimation::slUpdateGui()
{
    poGetOkButton()->setEnabled(m_bSetupOk && m_pvpoSelected && !m_pvpoSelected->empty());
}

void QVX_DlgCalcDecimation::vApplyOwnSettings(bool* pbChanged)
{
    if (m_plFactor && *m_plFactor != m_poFactor->value()) {
        *m_plFactor = m_poFactor->value();
        *pbChanged = true;
    }
}

void QVX_DlgCalcDecimation::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
}

bool QVX_DlgCalcDecimation::bRunForJob(QVX_JobCalcDecimation* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kDisplayTypeMask);
    QVX_DlgCalcDecimation oDialog(QCoreApplication::translate("QVX_JobCalcSignal", "Decimation"));
    CalcDialogChannels oChannels;
    oChannels.vPrepare(poJob, poGroup);
    oDialog.vSetAddToDisplays(oChannels.bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetDisplayList(voDisplays);
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetDecimationFactor(poJob->plDecimationFactor());
    vConnectCalcDialog(&oDialog, poJob);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    oChannels.vFinish(poJob, poGroup);
    poJob->vSetRecalculate(true);
    return true;
}

void QVX_DlgCalcDecimation::vRegister()
{
    QVX_JobCalcDecimation::vSetSettingsDialog(&QVX_DlgCalcDecimation::bRunForJob);
}
