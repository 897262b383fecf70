// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QSpinBox;
class QVX_JobCalcDecimation;
struct CalcGroupEntry;

// The settings of a decimation: "Decimation factor" (2 to 1024) on the
// common rows of the signal calculations; written through its pointer when
// the user starts.
class QVX_DlgCalcDecimation : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcDecimation(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcDecimation() override;

    void vSetDecimationFactor(int32_t* plFactor);

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started.
    static bool bRunForJob(QVX_JobCalcDecimation* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the decimation job's dialog (start-up, GUI thread).
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QSpinBox* m_poFactor = nullptr;
    int32_t* m_plFactor = nullptr;
};
