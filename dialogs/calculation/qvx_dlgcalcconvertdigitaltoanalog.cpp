// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_settings.h"

namespace {
// One 32-bit sample holds at most this many lines.
constexpr size_t kMaxCombinedLines = 32;
// Limit of both spin boxes in mV, so each end can lie between -10000 and 10000. It also bounds how
// far slUpdateGui can push the other end.
constexpr int kRangeLimitMv = 10000;
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kToAnalogDisplayMask = 31;
}  // namespace

// Fills the right pane from top to bottom with the range, the single bit mode and the common
// settings. The controls get their start values before they are connected, so slUpdateGui does not
// run on a half-built form. Start stays off until a source is selected.
QVX_DlgCalcConvertDigitalToAnalog::QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcConvertDigitalToAnalog"));
    setSizeGripEnabled(true);
    QWidget* poRight = poAddSourceGroupForm(&m_poChannelList, &m_poGroupSource);

    auto* poGroupRange = new QGroupBox(tr("Range of analog channel"), poRight);
    poGroupRange->setObjectName(QStringLiteral("poGroupRange"));
    auto* poRange = new QHBoxLayout(poGroupRange);
    poRange->setContentsMargins(2, 2, 2, 2);
    auto* poFrom = new QLabel(tr("From"), poGroupRange);
    poFrom->setObjectName(QStringLiteral("poLabelFrom"));
    m_poMin = new QSpinBox(poGroupRange);
    m_poMin->setObjectName(QStringLiteral("poSpinBoxRangeMin"));
    auto* poTo = new QLabel(tr("to"), poGroupRange);
    poTo->setObjectName(QStringLiteral("poLabelTo"));
    m_poMax = new QSpinBox(poGroupRange);
    m_poMax->setObjectName(QStringLiteral("poSpinBoxRangeMax"));
    for (QSpinBox* po : {m_poMin, m_poMax}) {
        // The range has to come before the values: a new QSpinBox allows 0 to 99, so -1000 would
        // be cut to 0 and 1000 to 99.
        po->setRange(-kRangeLimitMv, kRangeLimitMv);
        po->setSuffix(QStringLiteral(" mV"));
    }
    m_poMin->setValue(-1000);
    m_poMax->setValue(1000);
    poRange->addWidget(poFrom);
    poRange->addWidget(m_poMin, 1);
    poRange->addWidget(poTo);
    poRange->addWidget(m_poMax, 1);
    poMoveToPane(poRight, poGroupRange);
    m_poSingleBit = new QCheckBox(tr("Single Bit Mode"), poRight);
    m_poSingleBit->setObjectName(QStringLiteral("poCheckBoxSingleBitMode"));
    m_poSingleBit->setToolTip(
        tr("Check this if you want to create one analog channel for each selected digital channel."));
    poMoveToPane(poRight, m_poSingleBit);
    poMoveToPane(poRight, poGetCommonSettings());

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    // Both ends share one slot, which asks sender() which of them was moved.
    connect(m_poMin, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    connect(m_poMax, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    connect(m_poSingleBit, &QCheckBox::stateChanged, this, &QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui);
    // After the base's own connection: Start also needs a source.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this](bool bOk) {
        // Kept in a member because a change of the list, the range or the mode judges Start again
        // without a new report from the common settings.
        m_bSetupOk = bOk;
        slUpdateGui();
    });
    vRelayChannelEdits(m_poChannelProperties);
    poGetOkButton()->setEnabled(false);
    m_poChannelList->vAppendToolTip(tr("The topmost channel in the list defines the LSB, the lowermost the MSB."));
    poGetFormArea()->findChild<QSplitter*>(QStringLiteral("poSplitter"))->setSizes({120});
    resize(sizeHint().expandedTo(QSize(409, 173)));
    sHelpDocument = QStringLiteral("setupcalcconvertdigitaltoanalog.html");
}

QVX_DlgCalcConvertDigitalToAnalog::~QVX_DlgCalcConvertDigitalToAnalog() = default;

void QVX_DlgCalcConvertDigitalToAnalog::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                         std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    // Stored before the list is filled: a selection signal raised during filling runs slUpdateGui,
    // which reads this pointer.
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcConvertDigitalToAnalog::vSetRange(int32_t* plMax, int32_t* plMin)
{
    m_plMax = plMax;
    m_plMin = plMin;
    // Each setValue may run slUpdateGui and push the other end. A stored maximum of 3000 with a
    // minimum of 4000 first shows 3000; the minimum then becomes 4000 and pushes the maximum to
    // 4001. Values beyond the limits are clamped by the boxes.
    if (plMax)
        m_poMax->setValue(int(*plMax));
    if (plMin)
        m_poMin->setValue(int(*plMin));
}

void QVX_DlgCalcConvertDigitalToAnalog::vSetSingleBit(bool* pbSingleBit)
{
    // Null leaves the check box as it is and makes vApplyOwnSettings skip the mode.
    m_pbSingleBit = pbSingleBit;
    if (pbSingleBit)
        m_poSingleBit->setChecked(*pbSingleBit);
}

// Passes the current selection pointer on to the channel properties, so vSetChannelLists has to be
// called before this when a job is running.
void QVX_DlgCalcConvertDigitalToAnalog::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    // The sources and the result name stay editable while the job runs.
    if (bRunning)
        m_poChannelProperties->vSetFileChannelsOf(m_pvpoSelected);
    else
        m_poChannelProperties->hide();
}

void QVX_DlgCalcConvertDigitalToAnalog::slUpdateGui()
{
    // A bus brings all its lines into the one combined sample.
    size_t nLines = 0;
    // Adds up lines, not list entries: an 8-line bus and three single lines give 11, and a null
    // entry counts as one. Four 8-line buses give 32 and still pass; one more line gives 33 and
    // switches Start off unless Single Bit Mode is ticked.
    if (m_pvpoSelected)
        for (QVX_Channel* poSource : *m_pvpoSelected) {
            const QVX_DigitalBus* poBus = poSource ? poSource->poToDigitalBus() : nullptr;
            nLines += poBus ? poBus->dwGetNumLines() : 1;
        }
    const bool bSources = m_pvpoSelected && !m_pvpoSelected->empty();
    poGetOkButton()->setEnabled(m_bSetupOk && bSources &&
                                (m_poSingleBit->isChecked() || nLines <= kMaxCombinedLines));
    // The end that was not moved gives way; a change made here comes back
    // through this slot, and the spin boxes clamp at their limits.
    if (m_poMin->value() < m_poMax->value())
        return;
    // With a maximum of 1000, raising the minimum to 1500 sets the maximum to 1501. Raising it to
    // 10000 asks for 10001, which is clamped to 10000; that change re-enters the slot with the
    // maximum as sender and lowers the minimum to 9999. A call from the list or the check box
    // moves neither end.
    if (sender() == m_poMin)
        m_poMax->setValue(m_poMin->value() + 1);
    else if (sender() == m_poMax)
        m_poMin->setValue(m_poMax->value() - 1);
}

// Catches the one state slUpdateGui cannot resolve. If the maximum already stands at 10000 and the
// minimum is raised to 10000, the requested 10001 is clamped to the value already shown, so no
// signal follows and both ends stay equal. The same happens at -10000 when the maximum is lowered
// onto the minimum.
bool QVX_DlgCalcConvertDigitalToAnalog::bCanConfirm()
{
    // Both ends pinned at one limit would map full scale onto one value.
    if (m_poMin->value() < m_poMax->value())
        return true;
    QMessageBox::warning(this, windowTitle(), tr("The range maximum must be above the range minimum."));
    return false;
}

void QVX_DlgCalcConvertDigitalToAnalog::vApplyOwnSettings(bool* pbChanged)
{
    // The job's flag is touched only when the check box differs from it, so confirming an
    // unchanged mode does not count as a change.
    if (m_pbSingleBit && *m_pbSingleBit != m_poSingleBit->isChecked()) {
        *m_pbSingleBit = m_poSingleBit->isChecked();
        *pbChanged = true;
    }
}

void QVX_DlgCalcConvertDigitalToAnalog::vApplyOwnSettingsAfterDest(bool* pbChanged)
{
    // Each end is compared and written on its own. A stored maximum of 20000 is shown as 10000, so
    // confirming writes 10000 and reports a change even if the user touched nothing.
    if (m_plMin && *m_plMin != m_poMin->value()) {
        *m_plMin = m_poMin->value();
        *pbChanged = true;
    }
    if (m_plMax && *m_plMax != m_poMax->value()) {
        *m_plMax = m_poMax->value();
        *pbChanged = true;
    }
}

void QVX_DlgCalcConvertDigitalToAnalog::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(poEvent);
}

bool QVX_DlgCalcConvertDigitalToAnalog::bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kToAnalogDisplayMask);
    QVX_DlgCalcConvertDigitalToAnalog oDialog(QVX_JobConvertDigitalToAnalog::tr("Convert to analog"));
    // The dialog edits a copy, which becomes the sources once it is started:
    // a cancelled dialog leaves the job as it was.
    CalcDialogChannels oChannels;
    // The job's own settings win; the existing instance is the fallback.
    oChannels.vPrepareSources(poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance(),
                              poJob->bIsNewJob(), poJob->vpoGetSources(), poGroup);
    if (oChannels.bNew) {
        // Emptied first, so that a new job without settings is offered nothing instead of what
        // vPrepareSources put there.
        oChannels.vpoAvailable.clear();
        if (QVX_Settings* poSettings = oChannels.poSettings) {
            oChannels.vpoAvailable = poSettings->oGetDigitalChannels(true);
            // The buses are appended after the single lines. A bus is one entry in the list, but
            // slUpdateGui counts all its lines.
            for (QVX_DigitalBus* poBus : poSettings->oGetDigitalBuses())
                oChannels.vpoAvailable.push_back(poBus);
        }
        oDialog.vSetAddToDisplays(poJob->pbAddToDisplays());
        oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
        // One source: one channel of its own is proposed.
        *poJob->pbSingleBit() = oChannels.pvpoSelected->size() == 1;
    } else {
        // A job that has run keeps to its lines (the selection is all it is
        // offered): analog channels are no bits to convert, and other lines
        // would change what its results hold.
        oDialog.vSetAddToDisplays(nullptr);
        oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    }
    vPresetSignalDialog(&oDialog, poJob, voDisplays, false);
    // Comes after the channel lists, because a changed spin box or check box makes slUpdateGui
    // judge Start by the selection.
    oDialog.vSetRange(poJob->plRangeMax(), poJob->plRangeMin());
    oDialog.vSetSingleBit(poJob->pbSingleBit());
    // The job is started by the dialog's signal, not by this function's result. The dialog lives
    // on the stack, so the connection ends with it.
    connect(&oDialog, &QVX_DlgCalcBase::sigStart, poJob, &QVX_CalcJob::slStart);
    return bExecSourceListDialog(oDialog, oChannels, poJob, poGroup);
}

void QVX_DlgCalcConvertDigitalToAnalog::vRegister()
{
    QVX_JobConvertDigitalToAnalog::vSetSettingsDialog(&QVX_DlgCalcConvertDigitalToAnalog::bRunForJob);
}
