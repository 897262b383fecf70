// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_settings.h"

namespace {
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kToDigitalDisplayMask = 31;
}  // namespace

// Fills the form from top to bottom: the source list stands on the left, then the destination, the
// common settings and the dialog's own group are moved to the right pane in the order of the
// calls. No selection is attached yet, so Start is switched off at the end; slUpdateGui switches
// it on later.
QVX_DlgCalcConvertAnalogToDigital::QVX_DlgCalcConvertAnalogToDigital(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcConvertAnalogToDigital"));
    setSizeGripEnabled(true);
    QWidget* poRight = nullptr;
    m_poChannelList = poAddSourceGroup(poGetFormArea(), &m_poGroupSource, &poRight);
    poMoveToPane(poRight, poGetDestWidget(), "poGroupDest");
    poMoveToPane(poRight, poGetCommonSettings());
    m_poGroupAddToDisplays = new QGroupBox(tr("Add to displays"), poRight);
    m_poGroupAddToDisplays->setObjectName(QStringLiteral("poGroupBoxAddToDisplays"));
    m_poGroupAddToDisplays->setCheckable(true);
    auto* poChoice = new QHBoxLayout(m_poGroupAddToDisplays);
    m_poBus = new QRadioButton(tr("Bus"), m_poGroupAddToDisplays);
    m_poBus->setObjectName(QStringLiteral("poRadioButtonBusToDisplay"));
    // Both radio buttons have the group box as parent, so Qt keeps them exclusive: checking one
    // clears the other. Reading m_poBus alone therefore tells the choice.
    m_poBus->setChecked(true);
    m_poChannels = new QRadioButton(tr("Channels"), m_poGroupAddToDisplays);
    m_poChannels->setObjectName(QStringLiteral("poRadioButtonChannelsToDisplay"));
    poChoice->addWidget(m_poBus);
    poChoice->addWidget(m_poChannels);
    poMoveToPane(poRight, m_poGroupAddToDisplays);
    poGetCommonSettings()->vSetAddToDisplaysHidden(true);

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcConvertAnalogToDigital::slUpdateGui);
    // After the base's own connection: Start also needs a source.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        // The last answer is kept because slUpdateGui also runs when the channel list changes, and
        // that signal does not carry it.
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    poGetOkButton()->setEnabled(false);
    // The splitter is looked up by its object name and the result is used directly, so a widget of
    // that name must exist below the form area by now.
    poGetFormArea()->findChild<QSplitter*>(QStringLiteral("poSplitter"))->setSizes({120});
    // expandedTo takes the larger value of each dimension: a hint of 300 x 200 gives 421 x 200.
    resize(sizeHint().expandedTo(QSize(421, 168)));
    sHelpDocument = QStringLiteral("setupcalcconvertanalogtodigital.html");
}

QVX_DlgCalcConvertAnalogToDigital::~QVX_DlgCalcConvertAnalogToDigital() = default;

void QVX_DlgCalcConvertAnalogToDigital::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                         std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    // Called here so that Start fits a selection that already has entries, whether or not the list
    // signals while it is being filled.
    slUpdateGui();
}

void QVX_DlgCalcConvertAnalogToDigital::vSetAddToDisplays(bool* pbAddToDisplays)
{
    m_pbAddToDisplays = pbAddToDisplays;
    if (pbAddToDisplays)
        m_poGroupAddToDisplays->setChecked(*pbAddToDisplays);
    // A null pointer hides the whole group and leaves its check mark untouched.
    m_poGroupAddToDisplays->setHidden(pbAddToDisplays == nullptr);
    poGetCommonSettings()->vSetAddToDisplaysHidden(true);
}

void QVX_DlgCalcConvertAnalogToDigital::vSetBusToDisplay(bool* pbBus)
{
    // Without a flag m_pbBus stays as it was, null in a fresh dialog, and vApplyOwnSettings then
    // writes nothing.
    if (!pbBus)
        return;
    m_pbBus = pbBus;
    (*pbBus ? m_poBus : m_poChannels)->setChecked(true);
}

void QVX_DlgCalcConvertAnalogToDigital::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
}

void QVX_DlgCalcConvertAnalogToDigital::slUpdateGui()
{
    // m_bSetupOk starts as true, so the selection alone decides until the common settings report
    // for the first time.
    poGetOkButton()->setEnabled(m_bSetupOk && m_pvpoSelected && !m_pvpoSelected->empty());
}

bool QVX_DlgCalcConvertAnalogToDigital::bGetAddToDisplaysChoice() const
{
    return m_poGroupAddToDisplays->isChecked();
}

void QVX_DlgCalcConvertAnalogToDigital::vApplyOwnSettings(bool* pbChanged)
{
    // The flag behind pbChanged is only ever raised here, never cleared, so a change found earlier
    // in the same confirmation is kept.
    if (m_pbBus && *m_pbBus != m_poBus->isChecked()) {
        *m_pbBus = m_poBus->isChecked();
        *pbChanged = true;
    }
}

void QVX_DlgCalcConvertAnalogToDigital::showEvent(QShowEvent* poEvent)
{
    // Qt gives no focus to a disabled widget, so this works only if a source is selected before
    // the dialog is shown.
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(poEvent);
}

bool QVX_DlgCalcConvertAnalogToDigital::bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kToDigitalDisplayMask);
    QVX_DlgCalcConvertAnalogToDigital oDialog(QVX_JobConvertAnalogToDigital::tr("Convert to digital"));
    CalcDialogChannels oChannels;
    // The job's own settings take precedence; the existing instance is used only when the job has
    // none.
    oChannels.vPrepareSources(poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance(),
                              poJob->bIsNewJob(), poJob->vpoGetSources(), poGroup);
    const bool bNew = oChannels.bNew;
    // Only a new job has its offer replaced by the analog channels; otherwise the list stays as
    // vPrepareSources left it.
    if (bNew && oChannels.poSettings)
        oChannels.vpoAvailable = oChannels.poSettings->oGetAnalogChannels(true);
    // Both flags are passed for a new job only. For one that has run, the nulls hide the group and
    // keep the job's bus flag from being written.
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetBusToDisplay(bNew ? poJob->pbAddBusToDisplays() : nullptr);
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    vPresetSignalDialog(&oDialog, poJob, voDisplays, true);
    return bExecSourceListDialog(oDialog, oChannels, poJob, poGroup);
}

void QVX_DlgCalcConvertAnalogToDigital::vRegister()
{
    QVX_JobConvertAnalogToDigital::vSetSettingsDialog(&QVX_DlgCalcConvertAnalogToDigital::bRunForJob);
}
