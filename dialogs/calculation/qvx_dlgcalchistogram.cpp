// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalchistogram.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>

#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"

namespace {
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kHistogramDisplayMask = 31;
}  // namespace

// Builds the histogram settings window and runs it for a job. bRunForJob prepares the channels,
// fills a dialog on the stack and leaves the modal run to bExecSourceListDialog. The checked list
// edits the caller's selection vector in place, and slUpdateGui reads that same vector through
// m_pvpoSelected to decide when Start becomes available. vRegister hands bRunForJob to the job
// class.
QVX_DlgCalcHistogram::QVX_DlgCalcHistogram(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcHistogram"));
    setSizeGripEnabled(true);
    QWidget* poRight = poAddSourceGroupForm(&m_poChannelList, &m_poGroupSource);
    poMoveToPane(poRight, poGetCommonSettings());

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcHistogram::slUpdateGui);
    vRelayChannelEdits(m_poChannelProperties);
    poGetOkButton()->setEnabled(false);
    // The result of findChild is used directly, so a splitter with exactly this object name has to
    // exist below the form area by now.
    poGetFormArea()->findChild<QSplitter*>(QStringLiteral("poSplitter"))->setSizes({120});
    resize(sizeHint().expandedTo(QSize(467, 189)));
    sHelpDocument = QStringLiteral("setupcalchistogramm.html");
}

QVX_DlgCalcHistogram::~QVX_DlgCalcHistogram() = default;

void QVX_DlgCalcHistogram::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                            std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    // Stored before the list is filled, because slUpdateGui reads this pointer as soon as the list
    // reports a change.
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcHistogram::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    // The selection goes along as it stands at this moment, and is still null if vSetChannelLists
    // has not stored one.
    vShowSourcesForRun(bRunning, m_poGroupSource, m_pvpoSelected);
}

void QVX_DlgCalcHistogram::slUpdateGui()
{
    // Unticking the last source again does not disable Start: the job
    // then runs on what the request brought.
    if (m_pvpoSelected && !m_pvpoSelected->empty())
        poGetOkButton()->setEnabled(true);
}

void QVX_DlgCalcHistogram::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(poEvent);
}

bool QVX_DlgCalcHistogram::bRunForJob(QVX_JobCalcHistogram* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kHistogramDisplayMask);
    // The title is looked up in the job's translation context, not the dialog's, so the context
    // string has to match the one in the translation files.
    QVX_DlgCalcHistogram oDialog(QCoreApplication::translate("QVX_JobCalcHistogram", "Histogram"));
    CalcDialogChannels oChannels;
    oChannels.vPrepare(poJob, poGroup);
    // A job that has run is offered the histogram results, whose
    // properties its dialog edits.
    if (!oChannels.bNew && oChannels.poSettings) {
        // The prepared offer is replaced, not extended: with no histogram results in the settings
        // the list stays empty. The copy goes element by element because the two containers hold
        // different pointer types.
        oChannels.vpoAvailable.clear();
        for (QVX_FileAIChannel* poChannel : oChannels.poSettings->oGetHistogramChannels())
            oChannels.vpoAvailable.push_back(poChannel);
    }
    oDialog.vSetAddToDisplays(oChannels.bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    vPresetSignalDialog(&oDialog, poJob, voDisplays, true);
    return bExecSourceListDialog(oDialog, oChannels, poJob, poGroup);
}

void QVX_DlgCalcHistogram::vRegister()
{
    QVX_JobCalcHistogram::vSetSettingsDialog(&QVX_DlgCalcHistogram::bRunForJob);
}
