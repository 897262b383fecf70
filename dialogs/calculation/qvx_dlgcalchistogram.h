// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class CalcGroupEntry;
class QVX_JobCalcHistogram;

// The settings of a histogram: the result-channel dialog alone (the bin
// count follows from the source's resolution, nothing to choose).
class QVX_DlgCalcHistogram : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcHistogram(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcHistogram() override;

    // Runs the dialog on the job's fields; true when accepted.
    static bool bRunForJob(QVX_JobCalcHistogram* poJob, CalcGroupEntry* poGroup);
    // Makes the histogram job open this dialog.
    static void vRegister();
};
