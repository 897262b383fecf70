// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgcalcbase.h"

class QCheckBox;
class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobIntegrationSingle;
struct CalcGroupEntry;

// The dialog of the single-value integration: the sources, the number of
// acquisitions averaged (1 to 999), "Sum only" and the common settings. Ok
// always writes "Sum only" through its pointer, reports the common
// settings, the averaging count and the start by signals, and closes with
// result 1, changed or not. Ok is enabled when the dialog opens and then
// follows the last report: the selection (a source is needed) or the
// common settings. GUI thread; it locks nothing.
class QVX_DlgCalcIntegrationSingle : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcIntegrationSingle(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcIntegrationSingle() override;

    // The job's flag (not owned; must outlive the dialog).
    void vSetSumOnly(bool* pbSumOnly);
    // The channels offered and the selection the checked list edits in
    // place (not owned). Null changes nothing.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    // Shown clamped into 1 to 999.
    void vSetAvgLoops(uint32_t dwLoops);

    // The single-value integration job's settings dialog: on acceptance the
    // chosen sources (without a group) and "Sum only" reach the job under
    // its lock, and the calculation is requested; true when accepted.
    static bool bRunForJob(QVX_JobIntegrationSingle* poJob, CalcGroupEntry* poGroup);
    // Makes it the single-value integration jobs' settings dialog.
    static void vRegister();

Q_SIGNALS:
    void sigSetAvgLoops(unsigned int dwLoops);

public Q_SLOTS:
    void slStart();
    void slEnableOKButton();

protected:
    void slStartButton() override { slStart(); }
    void showEvent(QShowEvent* poEvent) override;

private:
    bool* m_pbSumOnly = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poAverageSpin = nullptr;
    QCheckBox* m_poSumOnly = nullptr;
    bool m_bHandingOver = false;
};
