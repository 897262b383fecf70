// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QGroupBox;
class QListWidget;
class QSpinBox;
class QVX_Channel;
class QVX_DlgCheckedChannelList;
class QVX_JobConcatenateSignals;
struct CalcGroupEntry;

// The settings of a concatenation: the sources, the order they are joined
// in (moved with "Up" and "Down"; a newly chosen source joins at the end)
// and how many times the whole sequence is written, on the common rows of
// the signal calculations. "Start" needs a source.
class QVX_DlgConcatenateSignals : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgConcatenateSignals() override;

    void vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder);
    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    // Set the order first: the order list then follows the selection.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetRepetitions(uint32_t* pdwRepetitions);
    // A running job keeps its sources: the source group is hidden.
    void vSetJobRunning(bool bRunning) override;

    // A new job is offered the enabled analog (or digital) channels, one
    // that has run only its own sources; the chosen ones become the job's
    // sources once started.
    static bool bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void slStartButton() override;

private:
    void vMove(int iStep);
    void vShowOrder();

    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    bool m_bSetupOk = true;

    QListWidget* m_poOrder = nullptr;
    QSpinBox* m_poRepetitions = nullptr;
    std::vector<QVX_Channel*>* m_pvpoOrder = nullptr;
    std::vector<QVX_Channel*> m_vpoShown;
    uint32_t* m_pdwRepetitions = nullptr;
};
