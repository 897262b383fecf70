// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvx_dlgsignalcalcbase.h"

class QSpinBox;
class QVX_JobAverageSignal;
struct CalcGroupEntry;

// The settings of a signal averaging: records per average (1 to 100000),
// the update period (0 to the count; 0 writes only complete averages);
// the common name row names the results ("Click here to set name
// manually" while it is left to the job). Written on Start.
class QVX_DlgAverageSignal : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgAverageSignal(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgAverageSignal() override;

    void vSetAverage(uint32_t* pdwCount, uint32_t* pdwUpdate);

    static bool bRunForJob(QVX_JobAverageSignal* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QSpinBox* m_poCount = nullptr;
    QSpinBox* m_poUpdate = nullptr;
    uint32_t* m_pdwCount = nullptr;
    uint32_t* m_pdwUpdate = nullptr;
};
