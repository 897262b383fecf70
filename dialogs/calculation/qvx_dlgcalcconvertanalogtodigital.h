// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QGroupBox;
class QRadioButton;
class QVX_DlgCheckedChannelList;
class QVX_JobConvertAnalogToDigital;
struct CalcGroupEntry;

// The settings of a conversion to digital: the analog sources (one job
// each) on the left; on the right the destination, the common settings and
// the dialog's own "Add to displays" group, in which the user chooses
// whether the resulting bus or its single lines are shown (it stands in for
// the common settings' check box). There are no result channel properties,
// so Start always counts as a change: a valid Start closes with result 1.
// GUI thread; the opener holds the job's lock.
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
    // The job's add-to-displays flag; null (a job that has run) hides the
    // group. The common settings' own check box is never shown here.
    void vSetAddToDisplays(bool* pbAddToDisplays) override;
    // The job's bus flag: true shows the bus, false its lines. Null
    // changes nothing.
    void vSetBusToDisplay(bool* pbBus);
    void vSetJobRunning(bool bRunning) override;

    // A new job is offered the enabled analog channels, one that has run
    // only the channels it was opened with; the chosen ones become the
    // request (or, opened without one, the job's sources) once started.
    static bool bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    bool bGetAddToDisplaysChoice() const override;
    void showEvent(QShowEvent* poEvent) override;

private:
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    bool* m_pbBus = nullptr;
    bool m_bSetupOk = true;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QGroupBox* m_poGroupAddToDisplays = nullptr;
    QRadioButton* m_poBus = nullptr;
    QRadioButton* m_poChannels = nullptr;
};
