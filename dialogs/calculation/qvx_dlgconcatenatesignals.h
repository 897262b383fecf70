// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QVX_Channel;
class QVX_DlgCheckedChannelList;
class QVX_JobConcatenateSignals;
struct CalcGroupEntry;

// The settings of a concatenation: the sources on the left; on the right
// the destination, how many times the whole sequence is written (1 to
// 10000) and the order the sources are joined in, arranged by dragging the
// entries of the order list (or with "Up" and "Down" from the keyboard),
// then the common settings. The order list always shows the job's stored
// order: a change of the ticked sources puts it back, and the job joins
// newly ticked sources at the end once started. On Start each entry is
// turned back into its channel by name. GUI thread; the opener holds the
// job's lock.
class QVX_DlgConcatenateSignals : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgConcatenateSignals() override;

    // The job's order (not owned); the list is refilled from it.
    void vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder);
    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    // Set the order first: the order list is refilled from it here.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    // The job's count; shown clamped to 1 to 10000.
    void vSetRepetitions(uint32_t* pdwRepetitions);
    void vSetJobRunning(bool bRunning) override;

    // A new job is offered the enabled analog (or digital) channels, one
    // that has run only its own sources; the chosen ones become the job's
    // sources once started, and the job starts.
    static bool bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    bool bCanConfirm() override;
    void vApplyOwnSettings(bool* pbChanged) override;

private:
    void vShowOrder();
    void vMove(int iStep);
    // The entries turned back into channels by name; names that no longer
    // name a channel are left out.
    std::vector<QVX_Channel*> vpoListedOrder() const;

    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    uint32_t* m_pdwRepetitions = nullptr;
    std::vector<QVX_Channel*>* m_pvpoOrder = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poRepetitions = nullptr;
    QListWidget* m_poOrder = nullptr;
    // Says why Start does nothing when no listed entry names a channel.
    QLabel* m_poHelp = nullptr;
};
