// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobMovingAverage;
struct CalcGroupEntry;

// The settings of a moving average: the sources, the destination, the
// "Window Width" (3 to 999 samples, centred: (width - 1) / 2 on each side
// plus the centre) and the common settings. A width the user types even is
// lowered to the odd value below when the editing ends; a stored width is
// shown as it is (clamped into the range) and written back only when it
// differs from what is shown. GUI thread.
class QVX_DlgCalcMovingAverage : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcMovingAverage(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcMovingAverage() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetWindowWidth(int32_t* plWidth);
    void vSetJobRunning(bool bRunning) override;

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started or changed something. A new job's
    // display chooser offers only the displays that can show one of the
    // offered channels.
    static bool bRunForJob(QVX_JobMovingAverage* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the moving average job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();
    void slCheckWindowWidth();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    // No height cap: the dialog is small.
    void showEvent(QShowEvent* poEvent) override;

private:
    int32_t* m_plWidth = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poWidth = nullptr;
};
