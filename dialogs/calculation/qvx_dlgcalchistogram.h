// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QGroupBox;
class QVX_DlgCheckedChannelList;
class QVX_JobCalcHistogram;
struct CalcGroupEntry;

// The settings of a histogram: nothing of its own (the bin count follows
// from the source's resolution), only what every signal calculation has:
// the sources on the left, the destination and the common settings on the
// right, and while a running job is edited its result channels' properties
// instead of the sources. Once a source was ticked, Start stays enabled.
// GUI thread; the opener holds the job's lock.
class QVX_DlgCalcHistogram : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcHistogram(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcHistogram() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetJobRunning(bool bRunning) override;

    // A new job is offered the enabled analog channels, one that has run
    // the histogram results; true when started or changed.
    static bool bRunForJob(QVX_JobCalcHistogram* poJob, CalcGroupEntry* poGroup);
    // Makes the histogram job open this dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void showEvent(QShowEvent* poEvent) override;

private:
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
};
