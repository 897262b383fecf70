// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"

class CalcGroupEntry;
class QDoubleSpinBox;
class QVX_JobCalcSinusInfo;
class QShowEvent;

// The dialog of the sine info: the value-job form without crossing levels,
// with the peak-to-peak reference in whole mV on top of the right pane
// ("Peak to Peak" for 0: no fixed reference, the first measured value
// becomes the reference). Ok writes the reference through its pointer,
// then reports the other settings as the value dialogs do.
class QVX_DlgCalcSinusInfo : public QVX_DlgCalcSingleValueDefault
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcSinusInfo(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcSinusInfo() override;

    // The job's reference in mV (not owned; must outlive the dialog). The
    // box rounds it to whole mV and limits it to 0 … 100000.
    void vSetRefValue(double* pdRefValue);

    // The sine-info job's settings dialog: the reference edited through
    // pdRefValue, the rest by the value-job steps; true when accepted.
    static bool bRunForJob(QVX_JobCalcSinusInfo* poJob, CalcGroupEntry* poGroup, double* pdRefValue);
    // Makes it the sine-info jobs' settings dialog.
    static void vRegister();

protected:
    void slStartButton() override;
    void showEvent(QShowEvent* poEvent) override;

private:
    QDoubleSpinBox* m_poRefValue = nullptr;
    double* m_pdRefValue = nullptr;
};
