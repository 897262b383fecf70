// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QSpinBox;
class QVX_JobAverageMulti;
struct CalcGroupEntry;

// The settings of a multi-average: the number of consecutive segments to
// average (1 to 100) and whether the sums are divided, on the common rows
// of the signal calculations; written through their pointers on Start.
class QVX_DlgCalcMultiAverage : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcMultiAverage(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcMultiAverage() override;

    void vSetSegments(uint32_t* pdwSegments);
    void vSetDivideSum(bool* pbDivide);

    static bool bRunForJob(QVX_JobAverageMulti* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QSpinBox* m_poSegments = nullptr;
    QCheckBox* m_poDivide = nullptr;
    uint32_t* m_pdwSegments = nullptr;
    bool* m_pbDivide = nullptr;
};
