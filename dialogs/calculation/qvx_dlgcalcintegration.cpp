// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcintegration.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "calculation/jobs/qvx_jobintegration.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"

namespace {
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kDisplayTypeMask = 31;
}  // namespace

QVX_DlgCalcIntegration::QVX_DlgCalcIntegration(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcIntegration"));
    resize(487, 459);
    setSizeGripEnabled(true);
    QSplitter* poSplitter = poAddSourceSplitter({"poSplitter", true, true}, &m_poChannelList, &m_poGroupSource);
    QWidget* poRight = nullptr;
    QVBoxLayout* poRightLayout = nullptr;
    m_poScrollArea = poAddScrollPane(poSplitter, &poRight, &poRightLayout);
    auto* poContents = new QWidget();
    poContents->setObjectName(QStringLiteral("poScrollAreaWidgetContents"));
    poContents->setGeometry(0, 0, 342, 394);
    auto* poContentLayout = new QVBoxLayout(poContents);
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {140, 340});

    poAddDestGroup(poContents, poContentLayout, true, false);
    m_poSumOnly = new QCheckBox(tr("Sum only"), poContents);
    m_poSumOnly->setObjectName(QStringLiteral("poCheckBoxSumOnly"));
    poContentLayout->addWidget(m_poSumOnly);
    layout()->removeWidget(poGetCommonSettings());
    poContentLayout->addWidget(poGetCommonSettings());
    poContentLayout->addStretch();
    m_poScrollArea->setWidget(poContents);

    vConnectSourceList(m_poChannelList, &m_bSetupOk, [this]() { slUpdateGui(); });
    sHelpDocument = QStringLiteral("setupcalcintegration.html");
}

QVX_DlgCalcIntegration::~QVX_DlgCalcIntegration() = default;

void QVX_DlgCalcIntegration::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                              std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    slUpdateGui();
}

void QVX_DlgCalcIntegration::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    if (pbSumOnly)
        m_poSumOnly->setChecked(*pbSumOnly);
}

void QVX_DlgCalcIntegration::vSetJobRunning(bool bRunning)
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

void QVX_DlgCalcIntegration::slUpdateGui()
{
    poGetOkButton()->setEnabled(m_bSetupOk && m_pvpoSelected && !m_pvpoSelected->empty());
}

void QVX_DlgCalcIntegration::vApplyOwnSettings(bool* pbChanged)
{
    if (m_pbSumOnly && *m_pbSumOnly != m_poSumOnly->isChecked()) {
        *m_pbSumOnly = m_poSumOnly->isChecked();
        *pbChanged = true;
    }
}

void QVX_DlgCalcIntegration::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
    // The scroll bars are known once the shown dialog has been laid out.
    QTimer::singleShot(0, this, [this] { vFitToContent(m_poScrollArea); });
}

bool QVX_DlgCalcIntegration::bRunForJob(QVX_JobIntegration* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kDisplayTypeMask);
    QVX_DlgCalcIntegration oDialog(QCoreApplication::translate("QVX_JobCalcSignal", "Integration"));
    CalcDialogChannels oChannels;
    oChannels.vPrepare(poJob, poGroup);
    oDialog.vSetAddToDisplays(oChannels.bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetSumOnly(poJob->pbSumOnly());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetDisplayList(voDisplays);
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    vConnectCalcDialog(&oDialog, poJob);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    oChannels.vFinish(poJob, poGroup);
    poJob->vSetRecalculate(true);
    return true;
}

void QVX_DlgCalcIntegration::vRegister()
{
    QVX_JobIntegration::vSetSettingsDialog(&QVX_DlgCalcIntegration::bRunForJob);
}
