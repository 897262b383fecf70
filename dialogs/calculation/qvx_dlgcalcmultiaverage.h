// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobAverageMulti;
struct CalcGroupEntry;

// The settings of a segment average: the sources, the destination, the
// number of consecutive segments per averaged segment (1 to 100, "all" for
// 1: every segment into one), "Divide sum" and the common settings. The
// job's fields are written through their pointers on confirmation, only
// those that changed; a stored count outside the range is shown clamped,
// so confirming writes the clamped value. GUI thread.
class QVX_DlgCalcMultiAverage : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcMultiAverage(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcMultiAverage() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetNumSegmentsToAverage(uint32_t* pdwSegments);
    void vSetDivideSum(bool* pbDivide);
    void vSetJobRunning(bool bRunning) override;

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started or changed something. A new job's
    // display chooser offers only the displays that can show one of the
    // offered channels.
    static bool bRunForJob(QVX_JobAverageMulti* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the segment-average job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    // No height cap: the dialog is small.
    void showEvent(QShowEvent* poEvent) override;

private:
    bool* m_pbDivide = nullptr;
    uint32_t* m_pdwSegments = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poSegments = nullptr;
    QCheckBox* m_poDivide = nullptr;
};
