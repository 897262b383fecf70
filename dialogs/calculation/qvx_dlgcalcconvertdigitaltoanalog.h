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
// convert (the topmost in the list is the least significant bit), "Single
// bit" (one channel per line) and the analog range full scale maps to, on
// the common rows of the signal calculations. "Start" needs a source, and
// at most 32 lines unless each line becomes a channel of its own.
class QVX_DlgCalcConvertDigitalToAnalog : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcConvertDigitalToAnalog() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetSingleBit(bool* pbSingleBit);
    void vSetRange(int32_t* plMin, int32_t* plMax);

    // A new job is offered the enabled digital lines and the buses, one
    // that has run only its own sources; the chosen ones become the job's
    // sources once started.
    static bool bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void slStartButton() override;

private:
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    bool m_bSetupOk = true;
    QCheckBox* m_poSingleBit = nullptr;
    QSpinBox* m_poMin = nullptr;
    QSpinBox* m_poMax = nullptr;
    bool* m_pbSingleBit = nullptr;
    int32_t* m_plMin = nullptr;
    int32_t* m_plMax = nullptr;
};
