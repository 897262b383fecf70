// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcmovingaverage.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_channel.h"

// Lets the user choose sources, destination and window width for a moving average. bRunForJob
// hands the dialog a pointer to the job's width, the spin box shows it, and vApplyOwnSettings
// writes it back if the two differ. slCheckWindowWidth corrects even entries between those steps,
// when the user finishes editing the field. Ok follows the source list through slUpdateGui.
QVX_DlgCalcMovingAverage::QVX_DlgCalcMovingAverage(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCalcMovingAverage"));
    resize(310, 246);
    layout()->setSpacing(6);
    layout()->setContentsMargins(11, 11, 11, 11);
    // The helper wants somewhere to put the group box, but it is not kept: vSetJobRunning passes
    // the channel list itself instead.
    QGroupBox* poNoGroup = nullptr;
    QSplitter* poSplitter = poAddSourceSplitter({"splitter", false, false}, &m_poChannelList, &poNoGroup);

    QVBoxLayout* poRightLayout = nullptr;
    QWidget* poRight = poAddDestPane(poSplitter, &poRightLayout, true, true);
    auto* poGroupWidth = new QGroupBox(tr("Window Width"), poRight);
    poGroupWidth->setObjectName(QStringLiteral("groupBox_2"));
    poGroupWidth->setToolTip(tr("(Width -1)/2 in each direction plus center value."));
    auto* poWidthLayout = new QVBoxLayout(poGroupWidth);
    poWidthLayout->setSpacing(2);
    poWidthLayout->setContentsMargins(2, 2, 2, 2);
    m_poWidth = new QSpinBox(poGroupWidth);
    m_poWidth->setObjectName(QStringLiteral("poWindowWidthSpinBox"));
    // Set before any value, since QSpinBox clamps in setValue and its default maximum of 99 would
    // cut off larger widths.
    m_poWidth->setRange(QVX_JobMovingAverage::kMinWidth, QVX_JobMovingAverage::kMaxWidth);
    // A step of 2 keeps the parity: 5 goes to 3 or 7, while a stored 6 would go to 8.
    m_poWidth->setSingleStep(2);
    m_poWidth->setValue(5);
    poWidthLayout->addWidget(m_poWidth);
    poRightLayout->addWidget(poGroupWidth);
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {});

    vConnectSourceList(m_poChannelList, [this]() { slUpdateGui(); });
    // editingFinished comes on Enter or loss of focus, not with each keystroke. Typing 125
    // therefore passes through 12 without being turned into 11.
    connect(m_poWidth, &QSpinBox::editingFinished, this, &QVX_DlgCalcMovingAverage::slCheckWindowWidth);
    sHelpDocument = QStringLiteral("setupcalcmovingaverage.html");
}

QVX_DlgCalcMovingAverage::~QVX_DlgCalcMovingAverage() = default;

void QVX_DlgCalcMovingAverage::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                                std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    vSetSourceChannels(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcMovingAverage::vSetWindowWidth(int32_t* plWidth)
{
    m_plWidth = plWidth;
    // setValue does not emit editingFinished, so a stored 4 is shown as 4 until the user finishes
    // an edit in the field.
    if (plWidth)
        m_poWidth->setValue(*plWidth);
}

void QVX_DlgCalcMovingAverage::slCheckWindowWidth()
{
    // The window is centred on a sample: an even width typed in is lowered
    // to the odd one below (the minimum 3 and the step 2 keep the rest odd).
    const int iValue = m_poWidth->value();
    // The smallest even value in the range is 4, which gives 3, so the correction cannot leave the
    // range.
    if (iValue % 2 == 0)
        m_poWidth->setValue(iValue - 1);
}

void QVX_DlgCalcMovingAverage::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poChannelList);
}

void QVX_DlgCalcMovingAverage::slUpdateGui()
{
    poGetOkButton()->setEnabled(bSourcesReady());
}

void QVX_DlgCalcMovingAverage::vApplyOwnSettings(bool* pbChanged)
{
    // The comparison is with the clamped value on display: a stored 1001 appears as 999, so
    // confirming writes 999 and reports a change. Equal values leave pbChanged as the caller set
    // it.
    if (m_plWidth && *m_plWidth != m_poWidth->value()) {
        *m_plWidth = m_poWidth->value();
        *pbChanged = true;
    }
}

void QVX_DlgCalcMovingAverage::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_Dialog::showEvent(poEvent);
}

bool QVX_DlgCalcMovingAverage::bRunForJob(QVX_JobMovingAverage* poJob, CalcGroupEntry* poGroup)
{
    return bRunSourceListDialog<QVX_DlgCalcMovingAverage>(
        poJob, poGroup, QVX_JobMovingAverage::tr("Moving Average"), kSignalResultDisplays, true,
        [poJob](QVX_DlgCalcMovingAverage& roDialog) { roDialog.vSetWindowWidth(poJob->plWindowWidth()); });
}

void QVX_DlgCalcMovingAverage::vRegister()
{
    QVX_JobMovingAverage::vSetSettingsDialog(&QVX_DlgCalcMovingAverage::bRunForJob);
}
