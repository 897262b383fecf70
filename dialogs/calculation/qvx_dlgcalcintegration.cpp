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
#include "settings/devices/qvx_channel.h"

// Lets the user set up an integration and writes the outcome back into the job. bRunForJob passes
// a callback that gives the dialog a pointer to the job's flag. The check box shows the flag's
// value, and vApplyOwnSettings later compares the two and writes through the pointer. The Ok
// button follows bSourcesReady in both directions whenever the source list reports a change.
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
    // The common settings leave the dialog's own layout before they join the scrolled column, so
    // that a single layout places them.
    layout()->removeWidget(poGetCommonSettings());
    poContentLayout->addWidget(poGetCommonSettings());
    poContentLayout->addStretch();
    // QScrollArea needs the contents to have their layout before setWidget, or they would not be
    // visible, so this comes after the column is filled. It also takes ownership of poContents,
    // which was created without a parent.
    m_poScrollArea->setWidget(poContents);

    vConnectSourceList(m_poChannelList, [this]() { slUpdateGui(); });
    sHelpDocument = QStringLiteral("setupcalcintegration.html");
}

QVX_DlgCalcIntegration::~QVX_DlgCalcIntegration() = default;

void QVX_DlgCalcIntegration::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                              std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    vSetSourceChannels(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcIntegration::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    // A null pointer leaves the box as it is, and vApplyOwnSettings then writes nothing.
    if (pbSumOnly)
        m_poSumOnly->setChecked(*pbSumOnly);
}

void QVX_DlgCalcIntegration::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poGroupSource);
}

void QVX_DlgCalcIntegration::slUpdateGui()
{
    poGetOkButton()->setEnabled(bSourcesReady());
}

void QVX_DlgCalcIntegration::vApplyOwnSettings(bool* pbChanged)
{
    // pbChanged is only ever raised here, never cleared, so a change noted earlier by the caller
    // is kept. With a stored false and a ticked box, true is written and the change reported; with
    // equal values neither is touched.
    if (m_pbSumOnly && *m_pbSumOnly != m_poSumOnly->isChecked()) {
        *m_pbSumOnly = m_poSumOnly->isChecked();
        *pbChanged = true;
    }
}

// The zero timer fires when control is back in the event loop. With the dialog as its context
// object, the call is dropped if the dialog is destroyed first.
void QVX_DlgCalcIntegration::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgSignalCalcBase::showEvent(poEvent);
    // The scroll bars are known once the shown dialog has been laid out.
    QTimer::singleShot(0, this, [this] { vFitToContent(m_poScrollArea); });
}

bool QVX_DlgCalcIntegration::bRunForJob(QVX_JobIntegration* poJob, CalcGroupEntry* poGroup)
{
    return bRunSourceListDialog<QVX_DlgCalcIntegration>(
        poJob, poGroup, QCoreApplication::translate("QVX_JobCalcSignal", "Integration"), kSignalResultDisplays, false,
        [poJob](QVX_DlgCalcIntegration& roDialog) { roDialog.vSetSumOnly(poJob->pbSumOnly()); });
}

void QVX_DlgCalcIntegration::vRegister()
{
    QVX_JobIntegration::vSetSettingsDialog(&QVX_DlgCalcIntegration::bRunForJob);
}
