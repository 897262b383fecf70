// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>

#include <algorithm>

#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobconcatenatesignals.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/qvx_channel.h"
#include "settings/qvx_settings.h"

namespace {
// Lets the user choose the signals to join, arrange their order and set a repetition count, and
// writes the result back to the job. The setters keep pointers to the job's order and count and to
// a working copy of the sources; the widgets are filled from them. While the dialog is open, order
// and count live only in the widgets, until vApplyOwnSettings compares them with the stored
// values. The order list holds names rather than channels, so both the confirmation check and the
// write-back look the channels up again.
constexpr int kMaxRepetitions = 10000;
// The analog, digital, FFT, histogram and spread displays.
constexpr int32_t kConcatDisplayMask = 31;
}  // namespace

QVX_DlgConcatenateSignals::QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgConcatenateSignals"));
    QWidget* poRight = poAddSourceGroupForm(&m_poChannelList, &m_poGroupSource);

    auto* poGroupRepetitions = new QGroupBox(tr("Number of repetitions"), poRight);
    poGroupRepetitions->setObjectName(QStringLiteral("poGroupBoxRepetitions"));
    auto* poRepetitionsLayout = new QVBoxLayout(poGroupRepetitions);
    poRepetitionsLayout->setContentsMargins(9, 9, 9, 9);
    m_poRepetitions = new QSpinBox(poGroupRepetitions);
    m_poRepetitions->setObjectName(QStringLiteral("poSpinBoxNumRepetitions"));
    m_poRepetitions->setRange(1, kMaxRepetitions);
    poRepetitionsLayout->addWidget(m_poRepetitions);
    // Each poMoveToPane call appends to the right pane, so the order of these calls is the order
    // on screen: repetitions, order, common settings, help text.
    poMoveToPane(poRight, poGroupRepetitions);

    auto* poGroupOrder = new QGroupBox(tr("Order of source signals"), poRight);
    poGroupOrder->setObjectName(QStringLiteral("poGroupBoxOrder"));
    auto* poOrderLayout = new QVBoxLayout(poGroupOrder);
    m_poOrder = new QListWidget(poGroupOrder);
    m_poOrder->setObjectName(QStringLiteral("poListWidgetOrder"));
    // Entries are rearranged within the list only.
    m_poOrder->setDragDropMode(QAbstractItemView::InternalMove);
    m_poOrder->setDragEnabled(true);
    m_poOrder->setAcceptDrops(true);
    m_poOrder->setDropIndicatorShown(true);
    m_poOrder->setDefaultDropAction(Qt::MoveAction);
    m_poOrder->setAlternatingRowColors(true);
    poOrderLayout->addWidget(m_poOrder);
    // The keyboard's road to the same order.
    auto* poButtons = new QHBoxLayout();
    auto* poUp = new QPushButton(tr("Up"), poGroupOrder);
    poUp->setObjectName(QStringLiteral("poButtonUp"));
    // Without this, a push button in a dialog is an auto-default button and could take the Enter
    // key from the dialog's own default button.
    poUp->setAutoDefault(false);
    auto* poDown = new QPushButton(tr("Down"), poGroupOrder);
    poDown->setObjectName(QStringLiteral("poButtonDown"));
    poDown->setAutoDefault(false);
    poButtons->addWidget(poUp);
    poButtons->addWidget(poDown);
    poButtons->addStretch();
    poOrderLayout->addLayout(poButtons);
    connect(poUp, &QPushButton::clicked, this, [this] { vMove(-1); });
    connect(poDown, &QPushButton::clicked, this, [this] { vMove(1); });
    poMoveToPane(poRight, poGroupOrder);
    poMoveToPane(poRight, poGetCommonSettings());
    m_poHelp = new QLabel(poRight);
    m_poHelp->setObjectName(QStringLiteral("poHelpLabel"));
    // The fixed height keeps the rows from shifting when bCanConfirm puts a message here.
    m_poHelp->setFixedHeight(26);
    m_poHelp->setStyleSheet(QStringLiteral("color: red"));
    poMoveToPane(poRight, m_poHelp);

    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this,
            &QVX_DlgConcatenateSignals::slUpdateGui);
    vRelayChannelEdits(m_poChannelProperties);
    // Stays off until slUpdateGui finds at least one selected source.
    poGetOkButton()->setEnabled(false);
    resize(sizeHint().expandedTo(QSize(487, 299)));
    sHelpDocument = QStringLiteral("setupcalcconcatenation.html");
}

QVX_DlgConcatenateSignals::~QVX_DlgConcatenateSignals() = default;

// The clamp affects only the box at first: a stored 0 shows as 1 and 20000 as 10000. On
// confirmation the shown value differs from the stored one, so vApplyOwnSettings writes it and
// reports a change.
void QVX_DlgConcatenateSignals::vSetRepetitions(uint32_t* pdwRepetitions)
{
    m_pdwRepetitions = pdwRepetitions;
    if (pdwRepetitions)
        m_poRepetitions->setValue(int(std::clamp<uint32_t>(*pdwRepetitions, 1, kMaxRepetitions)));
}

// The pointer is kept: vShowOrder reads the vector at each refill and vApplyOwnSettings overwrites
// it, so it must stay valid as long as the dialog is in use.
void QVX_DlgConcatenateSignals::vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder)
{
    m_pvpoOrder = pvpoOrder;
    vShowOrder();
}

void QVX_DlgConcatenateSignals::vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable,
                                                 std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    vShowOrder();
}

void QVX_DlgConcatenateSignals::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poGroupSource, m_pvpoSelected);
}

// Every change of the ticked sources puts the job's stored order back: the
// job itself fits new sources into it when it starts.
void QVX_DlgConcatenateSignals::slUpdateGui()
{
    // With nothing selected the order list is left as it stands; only the button changes.
    if (!m_pvpoSelected || m_pvpoSelected->empty()) {
        poGetOkButton()->setEnabled(false);
        return;
    }
    poGetOkButton()->setEnabled(true);
    vShowOrder();
}

// Rebuilds the list from the stored order, which drops any rearrangement not yet applied. An entry
// keeps just the icon and name of its channel, which is why vpoListedOrder has to search by name.
// Null channels in the stored order get no entry.
void QVX_DlgConcatenateSignals::vShowOrder()
{
    m_poOrder->clear();
    if (!m_pvpoOrder)
        return;
    for (QVX_Channel* po : *m_pvpoOrder)
        if (po)
            m_poOrder->addItem(new QListWidgetItem(po->oGetColorIcon(0), po->sGetName()));
}

void QVX_DlgConcatenateSignals::vMove(int iStep)
{
    // currentRow is -1 when no entry is current; that case and a step past either end do nothing.
    const int iRow = m_poOrder->currentRow();
    const int iTo = iRow + iStep;
    if (iRow < 0 || iTo < 0 || iTo >= m_poOrder->count())
        return;
    // takeItem hands the entry over and closes the gap, so iTo is right for both directions: in A,
    // B, C moving A down leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem* poItem = m_poOrder->takeItem(iRow);
    m_poOrder->insertItem(iTo, poItem);
    // The moved entry stays current, so repeated clicks carry the same entry further.
    m_poOrder->setCurrentRow(iTo);
}

std::vector<QVX_Channel*> QVX_DlgConcatenateSignals::vpoListedOrder() const
{
    std::vector<QVX_Channel*> vpo;
    // Falls back to the existing settings instance when the dialog has none of its own. With
    // neither, the loop condition fails at once and the result is empty.
    QVX_Settings* poSettings = m_poSettings ? m_poSettings : QVX_Settings::poGetExistingInstance();
    for (int i = 0; poSettings && i < m_poOrder->count(); ++i)
        if (QVX_Channel* po = poSettings->poGetChannelByName(m_poOrder->item(i)->text()))
            vpo.push_back(po);
    return vpo;
}

// Refuses only a list that has entries of which none names a channel. An empty list, or a dialog
// without an order to edit, passes.
bool QVX_DlgConcatenateSignals::bCanConfirm()
{
    // An order whose every entry lost its channel would join nothing.
    if (!m_pvpoOrder || m_poOrder->count() == 0 || !vpoListedOrder().empty())
        return true;
    m_poHelp->setText(tr("None of the listed source signals exists any more."));
    return false;
}

// Sets *pbChanged only when a stored value really differs and never clears it, so a change already
// noted by the caller is kept.
void QVX_DlgConcatenateSignals::vApplyOwnSettings(bool* pbChanged)
{
    if (m_pdwRepetitions && *m_pdwRepetitions != uint32_t(m_poRepetitions->value())) {
        *m_pdwRepetitions = uint32_t(m_poRepetitions->value());
        *pbChanged = true;
    }
    if (m_pvpoOrder) {
        // Compared as resolved channels: a stored A, null, B is listed as A, B, so it counts as
        // changed and is written back without the gap, even if the user moved nothing.
        const std::vector<QVX_Channel*> vpoOrder = vpoListedOrder();
        if (vpoOrder != *m_pvpoOrder) {
            *m_pvpoOrder = vpoOrder;
            *pbChanged = true;
        }
    }
}

bool QVX_DlgConcatenateSignals::bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup)
{
    const QVector<DisplayEntry> voDisplays = voCalcDisplayEntries(kConcatDisplayMask);
    QVX_DlgConcatenateSignals oDialog(QVX_JobConcatenateSignals::tr("Concatenate signals"));
    // The dialog edits a copy, which becomes the sources once it is started:
    // a cancelled dialog leaves the job as it was.
    CalcDialogChannels oChannels;
    oChannels.vPrepareSources(poJob->poGetSettings() ? poJob->poGetSettings() : QVX_Settings::poGetExistingInstance(),
                              poJob->bIsNewJob(), poJob->vpoGetSources(), poGroup);
    // Only a new job gets the wider choice of channels, analog or digital to match the job, and
    // the option of adding the result to displays.
    const bool bNew = oChannels.bNew;
    if (QVX_Settings* poSettings = bNew ? oChannels.poSettings : nullptr)
        oChannels.vpoAvailable =
            poJob->bIsAnalog() ? poSettings->oGetAnalogChannels(true) : poSettings->oGetDigitalChannels(true);
    oDialog.vSetAddToDisplays(bNew ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetChannelOrder(&poJob->rvpoGetChannelOrder());
    oDialog.vSetChannelLists(oChannels.vpoAvailable, oChannels.pvpoSelected, oChannels.bSelectable);
    vPresetSignalDialog(&oDialog, poJob, voDisplays, true);
    // Unlike the sources, the order and the count are bound straight to the job's own values. They
    // stay unchanged until vApplyOwnSettings runs.
    oDialog.vSetRepetitions(poJob->pdwRepetitions());
    // The sources are set last: the job keeps the arranged order where it
    // names them and joins newly ticked ones at its end.
    return bExecSourceListDialog(oDialog, oChannels, poJob, poGroup);
}

void QVX_DlgConcatenateSignals::vRegister()
{
    // Gives the job class a function to call for its settings; no dialog is created until that
    // function runs.
    QVX_JobConcatenateSignals::vSetSettingsDialog(&QVX_DlgConcatenateSignals::bRunForJob);
}
