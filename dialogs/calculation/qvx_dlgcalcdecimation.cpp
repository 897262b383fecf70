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
#include "settings/devices/qvx_channel.h"

// Lets the user choose source channels and a decimation factor, and writes the factor back only on
// confirmation. bRunForJob passes a callback that gives the dialog a pointer to the job's factor;
// vSetDecimationFactor shows the value, and vApplyOwnSettings later writes through the same
// pointer. The job must therefore outlive the dialog. A change in the source list leads to
// slUpdateGui, which lets bSourcesReady decide on Start. vRegister has to run before the job can
// open this dialog.
QVX_DlgCalcDecimation::QVX_DlgCalcDecimation(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcDecimation"));
    resize(467, 189);
    setSizeGripEnabled(true);
    layout()->setContentsMargins(9, 9, 9, 9);
    QSplitter* poSplitter = poAddSourceSplitter({"poSplitter", true, false}, &m_poChannelList, &m_poGroupSource);

    QVBoxLayout* poRightLayout = nullptr;
    QWidget* poRight = poAddDestPane(poSplitter, &poRightLayout, false, false);
    auto* poGroupFactor = new QGroupBox(tr("Decimation factor"), poRight);
    poGroupFactor->setObjectName(QStringLiteral("poGroupBoxDestinationFactor"));
    auto* poFactorLayout = new QVBoxLayout(poGroupFactor);
    poFactorLayout->setContentsMargins(2, 2, 2, 2);
    m_poFactor = new QSpinBox(poGroupFactor);
    m_poFactor->setObjectName(QStringLiteral("poSpinBoxDecimationFactor"));
    // The limits are the job's own constants, so the form follows when they change.
    m_poFactor->setRange(QVX_JobCalcDecimation::kMinFactor, QVX_JobCalcDecimation::kMaxFactor);
    m_poFactor->setSingleStep(1);
    poFactorLayout->addWidget(m_poFactor);
    poRightLayout->addWidget(poGroupFactor);
    // A widget belongs to one layout at a time, so the common settings leave the dialog's layout
    // before they join the right pane. removeWidget does not delete the widget.
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch();
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {140, 320});

    vConnectSourceList(m_poChannelList, [this]() { slUpdateGui(); });
    sHelpDocument = QStringLiteral("setupcalcdecimation.html");
}

QVX_DlgCalcDecimation::~QVX_DlgCalcDecimation() = default;

void QVX_DlgCalcDecimation::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                             std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    vSetSourceChannels(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcDecimation::vSetDecimationFactor(int32_t* plFactor)
{
    m_plFactor = plFactor;
    // With null the box keeps its lowest value and vApplyOwnSettings writes nothing.
    if (plFactor)
        m_poFactor->setValue(*plFactor);
}

void QVX_DlgCalcDecimation::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poGroupSource);
}

void QVX_DlgCalcDecimation::slUpdateGui()
{
    poGetOkButton()->setEnabled(bSourcesReady());
}

void QVX_DlgCalcDecimation::vApplyOwnSettings(bool* pbChanged)
{
    // Raises the change flag but never clears it, so a change found by another step survives.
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
    // The title is translated in the context QVX_JobCalcSignal, not in that of this class, so its
    // translation has to be filed there.
    return bRunSourceListDialog<QVX_DlgCalcDecimation>(
        poJob, poGroup, QCoreApplication::translate("QVX_JobCalcSignal", "Decimation"), kSignalResultDisplays, false,
        [poJob](QVX_DlgCalcDecimation& roDialog) { roDialog.vSetDecimationFactor(poJob->plDecimationFactor()); });
}

void QVX_DlgCalcDecimation::vRegister()
{
    QVX_JobCalcDecimation::vSetSettingsDialog(&QVX_DlgCalcDecimation::bRunForJob);
}
