// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcmultiaverage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "calculation/jobs/qvx_jobaveragemulti.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsignalopener.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "settings/devices/qvx_channel.h"

// Lets the user set how many segments go into one averaged segment and whether the sum is divided.
// The callback in bRunForJob gives the dialog pointers to both job fields, and the setters copy
// their values into the widgets. On confirmation vApplyOwnSettings compares widgets and fields and
// writes back only the differences. Ok depends on the sources alone, through slUpdateGui.
QVX_DlgCalcMultiAverage::QVX_DlgCalcMultiAverage(const QString& sTitle, QWidget* poParent)
    : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCalcMultiAverageClass"));
    resize(310, 246);
    layout()->setSpacing(6);
    layout()->setContentsMargins(11, 11, 11, 11);
    // Only needed to satisfy the helper's output parameter. The group box is not used later,
    // because vSetJobRunning works with the channel list.
    QGroupBox* poNoGroup = nullptr;
    QSplitter* poSplitter = poAddSourceSplitter({"splitter", false, false}, &m_poChannelList, &poNoGroup);

    QVBoxLayout* poRightLayout = nullptr;
    QWidget* poRight = poAddDestPane(poSplitter, &poRightLayout, true, true);
    auto* poGroupSegments = new QGroupBox(tr("Number of consecutive segments to average"), poRight);
    poGroupSegments->setObjectName(QStringLiteral("groupBox"));
    auto* poSegmentsLayout = new QVBoxLayout(poGroupSegments);
    poSegmentsLayout->setSpacing(2);
    poSegmentsLayout->setContentsMargins(2, 2, 2, 2);
    m_poSegments = new QSpinBox(poGroupSegments);
    m_poSegments->setObjectName(QStringLiteral("poNumAvgSegmentsSpinBox"));
    m_poSegments->setRange(int(QVX_JobAverageMulti::kMinSegments), int(QVX_JobAverageMulti::kMaxSegments));
    // QSpinBox shows this text in place of its minimum, so "all" stands for 1 and value() still
    // returns 1.
    m_poSegments->setSpecialValueText(tr("all"));
    m_poSegments->setToolTip(tr("The number of segments that are used to calculate one averaged segment."));
    poSegmentsLayout->addWidget(m_poSegments);
    poRightLayout->addWidget(poGroupSegments);
    m_poDivide = new QCheckBox(tr("Divide sum"), poRight);
    m_poDivide->setObjectName(QStringLiteral("poDivideSumCheckBox"));
    m_poDivide->setToolTip(tr("Check to divide the resulting summed up samples by the number of segments."));
    poRightLayout->addWidget(m_poDivide);
    // Removed from the dialog's layout before being added to the right column, so the widget is
    // not managed by two layouts.
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poSplitter->addWidget(poRight);
    vPlaceSplitter(poSplitter, {});

    vConnectSourceList(m_poChannelList, [this]() { slUpdateGui(); });
    sHelpDocument = QStringLiteral("setupcalcaveragemulti.html");
}

QVX_DlgCalcMultiAverage::~QVX_DlgCalcMultiAverage() = default;

void QVX_DlgCalcMultiAverage::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                               std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    vSetSourceChannels(vpoAvailable, pvpoSelected, bSelectable);
}

void QVX_DlgCalcMultiAverage::vSetNumSegmentsToAverage(uint32_t* pdwSegments)
{
    m_pdwSegments = pdwSegments;
    // The upper limit is applied before the conversion to int. A stored 3000000000 is shown as
    // 100, whereas the converted number would be negative and show as "all". A stored 0 is raised
    // to the minimum by the spin box and also appears as "all".
    if (pdwSegments)
        m_poSegments->setValue(int(std::min<uint32_t>(*pdwSegments, QVX_JobAverageMulti::kMaxSegments)));
}

void QVX_DlgCalcMultiAverage::vSetDivideSum(bool* pbDivide)
{
    m_pbDivide = pbDivide;
    if (pbDivide)
        m_poDivide->setChecked(*pbDivide);
}

void QVX_DlgCalcMultiAverage::vSetJobRunning(bool bRunning)
{
    QVX_DlgSignalCalcBase::vSetJobRunning(bRunning);
    vShowSourcesForRun(bRunning, m_poChannelList);
}

void QVX_DlgCalcMultiAverage::slUpdateGui()
{
    poGetOkButton()->setEnabled(bSourcesReady());
}

void QVX_DlgCalcMultiAverage::vApplyOwnSettings(bool* pbChanged)
{
    // Confirming untouched widgets can still count as a change: a stored 250 is shown as 100, so
    // 100 is written and pbChanged raised. The cast is lossless because the spin box range starts
    // at 1.
    const uint32_t dwSegments = uint32_t(m_poSegments->value());
    if (m_pdwSegments && *m_pdwSegments != dwSegments) {
        *m_pdwSegments = dwSegments;
        *pbChanged = true;
    }
    // Checked independently of the segment count, so either field can be written without the
    // other. Neither branch resets pbChanged, which keeps what the caller or the first branch
    // noted.
    if (m_pbDivide && *m_pbDivide != m_poDivide->isChecked()) {
        *m_pbDivide = m_poDivide->isChecked();
        *pbChanged = true;
    }
}

void QVX_DlgCalcMultiAverage::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_Dialog::showEvent(poEvent);
}

bool QVX_DlgCalcMultiAverage::bRunForJob(QVX_JobAverageMulti* poJob, CalcGroupEntry* poGroup)
{
    return bRunSourceListDialog<QVX_DlgCalcMultiAverage>(
        poJob, poGroup, poJob->sGetName(), kSignalResultDisplays, true, [poJob](QVX_DlgCalcMultiAverage& roDialog) {
            // Both calls pass pointers into the job, not copies, so vApplyOwnSettings changes the
            // job's fields directly. The job must therefore outlive the dialog.
            roDialog.vSetDivideSum(poJob->pbDivideSum());
            roDialog.vSetNumSegmentsToAverage(poJob->pdwSegmentsToAverage());
        });
}

void QVX_DlgCalcMultiAverage::vRegister()
{
    // Only the address of a static function is stored, so no dialog exists until the job asks for
    // one.
    QVX_JobAverageMulti::vSetSettingsDialog(&QVX_DlgCalcMultiAverage::bRunForJob);
}
