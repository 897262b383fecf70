// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "qvx_dlgsignalcalcbase.h"

class QListWidget;
class QSpinBox;
class QVX_Channel;
class QVX_JobConcatenateSignals;
struct CalcGroupEntry;

// The settings of a concatenation: the order the sources are joined in
// (moved with "Up" and "Down") and how many times the whole sequence is
// written, on the common rows of the signal calculations.
class QVX_DlgConcatenateSignals : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgConcatenateSignals(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgConcatenateSignals() override;

    void vSetChannelOrder(std::vector<QVX_Channel*>* pvpoOrder);
    void vSetRepetitions(uint32_t* pdwRepetitions);

    static bool bRunForJob(QVX_JobConcatenateSignals* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    void vMove(int iStep);

    QListWidget* m_poOrder = nullptr;
    QSpinBox* m_poRepetitions = nullptr;
    std::vector<QVX_Channel*>* m_pvpoOrder = nullptr;
    std::vector<QVX_Channel*> m_vpoShown;
    uint32_t* m_pdwRepetitions = nullptr;
};
