// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QVX_JobConvertAnalogToDigital;
struct CalcGroupEntry;

// The settings of a conversion to digital: "Add bus to displays" (else its
// single lines are shown) on the common rows of the signal calculations.
class QVX_DlgCalcConvertAnalogToDigital : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcConvertAnalogToDigital(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcConvertAnalogToDigital() override;

    // Null hides the option (a job that has run).
    void vSetAddBusToDisplays(bool* pbAdd);

    static bool bRunForJob(QVX_JobConvertAnalogToDigital* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QCheckBox* m_poAddBus = nullptr;
    bool* m_pbAddBus = nullptr;
};
