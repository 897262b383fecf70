// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QSpinBox;
class QVX_JobConvertDigitalToAnalog;
struct CalcGroupEntry;

// The settings of a conversion to analog: "Single bit" (one channel per
// line) and the analog range full scale maps to, on the common rows of the
// signal calculations.
class QVX_DlgCalcConvertDigitalToAnalog : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcConvertDigitalToAnalog(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcConvertDigitalToAnalog() override;

    void vSetSingleBit(bool* pbSingleBit);
    void vSetRange(int32_t* plMin, int32_t* plMax);

    static bool bRunForJob(QVX_JobConvertDigitalToAnalog* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QCheckBox* m_poSingleBit = nullptr;
    QSpinBox* m_poMin = nullptr;
    QSpinBox* m_poMax = nullptr;
    bool* m_pbSingleBit = nullptr;
    int32_t* m_plMin = nullptr;
    int32_t* m_plMax = nullptr;
};
