// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobintegrationsingle.h"
#include "dialogs/calculation/qvx_dlgcalcvalueopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_settings.h"

namespace {
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kIntegrationDisplayTypes = 31;
}  // namespace

// Runs the single-value integration dialog on working copies and passes the result on after Ok.
// bRunForJob picks the selection to edit, either the group's requested channels or a local copy of
// the job's sources, and gives the dialog a local "Sum only" flag. Ok reaches slStart through
// slStartButton, which writes the flag, emits the signals and closes. bExecValueDialog then
// receives the local selection and a callback that carries the flag to the job.
QVX_DlgCalcIntegrationSingle::QVX_DlgCalcIntegrationSingle(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcIntegrationSingle"));
    resize(454, 217);
    setSizeGripEnabled(true);
    setModal(true);

    auto* poSplitter = new QSplitter(Qt::Horizontal, poGetFormArea());
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poSplitter->setChildrenCollapsible(false);
    // The cast is unchecked, so the form area's layout must be a QBoxLayout. The stretch of 1 lets
    // the splitter take the spare room.
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->addWidget(poSplitter, 1);

    auto* poGroupChannels = new QGroupBox(poSplitter);
    poGroupChannels->setObjectName(QStringLiteral("poGroupChannels"));
    auto* poChannelLayout = new QVBoxLayout(poGroupChannels);
    poChannelLayout->setSpacing(2);
    poChannelLayout->setContentsMargins(2, 2, 2, 2);
    m_poChannelList = new QVX_DlgCheckedChannelList(poGroupChannels);
    m_poChannelList->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poChannelLayout->addWidget(m_poChannelList);
    poSplitter->addWidget(poGroupChannels);

    auto* poRight = new QWidget(poSplitter);
    poRight->setObjectName(QStringLiteral("layoutWidget"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setContentsMargins(0, 0, 0, 0);
    m_poAverageSpin = poAddAveragingGroup(poRight, poRightLayout, true);
    m_poSumOnly = new QCheckBox(tr("Sum only"), poRight);
    m_poSumOnly->setObjectName(QStringLiteral("poCheckBoxSumOnly"));
    poRightLayout->addWidget(m_poSumOnly);
    // Taken out of the dialog's layout first, so that only the right column places the common
    // settings.
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch();
    poSplitter->addWidget(poRight);
    poSplitter->setSizes({120});

    // Handing the lists over is no selection change: Ok stays enabled.
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this, [this] {
        if (!m_bHandingOver)
            slEnableOKButton();
    });
    sHelpDocument = QStringLiteral("setupcalcintegrationsingle.html");
}

QVX_DlgCalcIntegrationSingle::~QVX_DlgCalcIntegrationSingle() = default;

void QVX_DlgCalcIntegrationSingle::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    if (pbSumOnly)
        m_poSumOnly->setChecked(*pbSumOnly);
}

void QVX_DlgCalcIntegrationSingle::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                                    std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    // While this is set, reports from the list do not reach slEnableOKButton, so even an empty
    // selection leaves Ok as it was. It has to be cleared right after the call, or later ticks
    // would be ignored as well.
    m_bHandingOver = true;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    m_bHandingOver = false;
}

void QVX_DlgCalcIntegrationSingle::vSetAvgLoops(uint32_t dwLoops)
{
    // The limit is applied while the value is still unsigned. A count of 3000000000 becomes 999;
    // converted to int first it would turn negative and end up at the lower limit instead.
    m_poAverageSpin->setValue(int(std::min<uint32_t>(dwLoops, 999)));
}

void QVX_DlgCalcIntegrationSingle::slEnableOKButton()
{
    poGetOkButton()->setEnabled(m_pvpoSelected && !m_pvpoSelected->empty());
}

void QVX_DlgCalcIntegrationSingle::slStart()
{
    // The flag is written before any signal goes out, and the averaging count is emitted before
    // sigStart, so a directly connected receiver of the start finds both up to date. Closing comes
    // last.
    if (m_pbSumOnly)
        *m_pbSumOnly = m_poSumOnly->isChecked();
    vEmitCommonSettings();
    Q_EMIT sigSetAvgLoops(uint32_t(m_poAverageSpin->value()));
    Q_EMIT sigStart();
    done(QDialog::Accepted);
}

void QVX_DlgCalcIntegrationSingle::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgCalcBase::showEvent(poEvent);
}

bool QVX_DlgCalcIntegrationSingle::bRunForJob(QVX_JobIntegrationSingle* poJob, CalcGroupEntry* poGroup)
{
    // Unlike the signal calculations this opener holds no job lock during
    // the dialog: the dialog writes only its own copy of the flag, the rest goes by
    // queued-safe signals, and the chosen sources are handed over under
    // the lock afterwards.
    const QVector<QVX_DlgCalcBase::DisplayEntry> voDisplays = voRegisteredDisplays(kIntegrationDisplayTypes);
    QVX_DlgCalcIntegrationSingle oDialog(QVX_JobIntegrationSingle::tr("Integration"), nullptr);
    // The job's own settings win over the global instance. The result is still tested for null
    // wherever it is used below.
    QVX_Settings* poSettings = poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetInstance();
    std::vector<QVX_Channel*> vpoOwnSelection = poJob->vpoGetSources();
    // With a group, ticks go straight into its requested channels; without one they go into the
    // local copy, which bExecValueDialog is given below.
    std::vector<QVX_Channel*>* pvpoSelection = poGroup ? &poGroup->vpoRequestedChannels : &vpoOwnSelection;
    // The offer is a copy because the list edits the selection in place: unticking a channel must
    // not remove it from the offer too.
    std::vector<QVX_Channel*> vpoOffered = *pvpoSelection;
    if (poJob->bChannelsFromSettings() && poSettings)
        vpoOffered = poSettings->oGetAnalogChannels(true);
    oDialog.vSetChannelLists(vpoOffered, pvpoSelection, poSettings && poSettings->m_bChannelListSelectable);
    // The dialog's pointer and the callback below share this local. If the job has true and the
    // user unticks the box, slStart stores false here and the callback passes false to
    // vSetSumOnly.
    bool bSumOnly = poJob->bGetSumOnly();
    oDialog.vSetSumOnly(&bSumOnly);
    oDialog.vSetDisplayList(voDisplays);
    vPresetValueDialog(oDialog, poJob);
    // The result's name changes under the job lock too; it is renamed even
    // when nothing changed.
    return bExecValueDialog(oDialog, poJob, poGroup, vpoOwnSelection,
                            [poJob, &bSumOnly] { poJob->vSetSumOnly(bSumOnly); });
}

void QVX_DlgCalcIntegrationSingle::vRegister()
{
    QVX_JobIntegrationSingle::vSetSettingsDialog(&QVX_DlgCalcIntegrationSingle::bRunForJob);
}
