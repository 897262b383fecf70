// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_dlgcalcsinglevaluedefault.h"

class QDoubleSpinBox;

// The dialog of the sine info: the value-job dialog with the reference
// peak-to-peak value in mV ("Peak to Peak" for 0: the first measured value
// becomes the reference). Accepting writes the reference through its
// pointer.
class QVX_DlgCalcSinusInfo : public QVX_DlgCalcSingleValueDefault
{
    Q_OBJECT

public:
    QVX_DlgCalcSinusInfo(const QString& sName, QWidget* poParent = nullptr);
    ~QVX_DlgCalcSinusInfo() override;

    // The job's reference in mV (not owned; must outlive the dialog).
    void vSetRefValue(double* pdRefValue);

protected:
    void slStartButton() override;

private:
    QDoubleSpinBox* m_poRefValue = nullptr;
    double* m_pdRefValue = nullptr;
};
