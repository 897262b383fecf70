// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QSpinBox;
class QVX_JobMovingAverage;
struct CalcGroupEntry;

// The settings of a moving average: the window width (odd, 3 to 999; an
// even entry is lowered by one) on the common rows of the signal
// calculations; written through its pointer when the user starts.
class QVX_DlgCalcMovingAverage : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcMovingAverage(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcMovingAverage() override;

    void vSetWindowWidth(int32_t* plWidth);

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started.
    static bool bRunForJob(QVX_JobMovingAverage* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the moving average job's dialog (start-up, GUI thread).
    static void vRegister();

protected:
    void slStartButton() override;

private:
    void slCheckWindowWidth(int iValue);

    QSpinBox* m_poWidth = nullptr;
    int32_t* m_plWidth = nullptr;
};
