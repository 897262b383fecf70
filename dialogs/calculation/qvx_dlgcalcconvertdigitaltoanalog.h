// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QGroupBox;
class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobConvertDigitalToAnalog;
struct CalcGroupEntry;

// The settings of a conversion to analog: the digital lines and buses to
// convert (the topmost in the list is the least significant bit), the
// analog range full scale maps to ("From" always below "to": moving one end
// past the other pushes the other one step beyond it) and "Single Bit
// Mode" (one analog channel per line), on the common rows of the signal
// calculations. Start needs a source, and at most 32 lines unless each line
// becomes a channel of its own. A running job is edited with its sources
// and result name still shown. GUI thread; the opener holds the job's lock.
class QVX_DlgCalcConvertDigitalToAnalog : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcConvertDigitalToAnalog() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    // Set it before the range and the mode: their presets judge Start by it.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    // The job's range in mV, maximum first; shown in that order, so the
    // ordering rule applies to a stored range too.
    void vSetRange(int32_t* plMax, int32_t* plMin);
    void vSetSingleBit(bool* pbSingleBit);
    void vSetJobRunning(bool bRunning) override;

    // A new job is offered the enabled digital lines and the buses, one
    // that has run only its own lines; the chosen ones become the
    // job's sources once started. Start starts the job.
    static bool bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    bool bCanConfirm() override;
    void vApplyOwnSettings(bool* pbChanged) override;
    void vApplyOwnSettingsAfterDest(bool* pbChanged) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    bool* m_pbSingleBit = nullptr;
    int32_t* m_plMin = nullptr;
    int32_t* m_plMax = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    bool m_bSetupOk = true;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poMin = nullptr;
    QSpinBox* m_poMax = nullptr;
    QCheckBox* m_poSingleBit = nullptr;
};
