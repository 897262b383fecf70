// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QComboBox;
class QVX_JobCalculation;
struct CalcGroupEntry;

// The settings of a channel arithmetic job: the operation, the two input
// inversions (digital only) on the common rows of the signal calculations
// (whose name row names the result channel); written through their pointers when the
// user starts.
class QVX_DlgCalcSignalCalculate : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcSignalCalculate(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcSignalCalculate() override;

    void vAddOperation(const QString& sText, uint32_t dwId);
    void vSetOperation(uint32_t* pdwOperation);
    // Shows the inversion boxes for a digital job.
    void vSetInvert(bool bDigital, bool* pbInvert);

    static bool bRunForJob(QVX_JobCalculation* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QComboBox* m_poOperation = nullptr;
    QCheckBox* m_apoInvert[2] = {nullptr, nullptr};
    uint32_t* m_pdwOperation = nullptr;
    bool* m_pbInvert = nullptr;
};
