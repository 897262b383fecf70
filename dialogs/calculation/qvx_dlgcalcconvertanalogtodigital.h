// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QGroupBox;
class QVX_DlgCheckedChannelList;
class QVX_JobConvertAnalogToDigital;
struct CalcGroupEntry;

// The settings of a conversion to digital: the analog sources (one job
// each), "Add bus to displays" (else its single lines are shown) on the
// common rows of the signal calculations. "Start" needs a source.
class QVX_DlgCalcConvertAnalogToDigital : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcConvertAnalogToDigital(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcConvertAnalogToDigital() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    // Null hides the option (a job that has run).
    void vSetAddBusToDisplays(bool* pbAdd);

    // A new job is offered the enabled analog channels, one that has run
    // only the channels it was opened with; the chosen ones become the
    // request (or, opened without one, the job's sources) once started.
    static bool bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void slStartButton() override;

private:
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QCheckBox* m_poAddBus = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    bool* m_pbAddBus = nullptr;
    bool m_bSetupOk = true;
};
