// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QVX_JobIntegration;
struct CalcGroupEntry;

// The settings of an integration: "Sum only" on the common rows of the
// signal calculations; written through its pointer when the user starts.
class QVX_DlgCalcIntegration : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcIntegration(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcIntegration() override;

    void vSetSumOnly(bool* pbSumOnly);

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started.
    static bool bRunForJob(QVX_JobIntegration* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the integration job's dialog (start-up, GUI thread).
    static void vRegister();

protected:
    void slStartButton() override;

private:
    QCheckBox* m_poSumOnly = nullptr;
    bool* m_pbSumOnly = nullptr;
};
