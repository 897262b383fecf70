// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QGroupBox;
class QScrollArea;
class QVX_DlgCheckedChannelList;
class QVX_JobIntegration;
struct CalcGroupEntry;

// The settings of an integration: the sources on the left, on the right
// (scrolling) the destination, "Sum only" and the common settings. The
// job's fields are written through their pointers on confirmation, only
// those that changed. When shown, the dialog grows to show the whole right
// side (at most 90 % of the screen) and centres itself. GUI thread.
class QVX_DlgCalcIntegration : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcIntegration(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcIntegration() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetSumOnly(bool* pbSumOnly);
    void vSetJobRunning(bool bRunning) override;

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started or changed something.
    static bool bRunForJob(QVX_JobIntegration* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the integration job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    bool* m_pbSumOnly = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QScrollArea* m_poScrollArea = nullptr;
    QCheckBox* m_poSumOnly = nullptr;
};
