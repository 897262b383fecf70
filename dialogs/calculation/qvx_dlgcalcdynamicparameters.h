// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"

class QSpinBox;

// The dialog of the dynamic-parameter jobs: the value-job dialog with the
// number of harmonics (1 to 99) and the bin size (0 to 99). Start writes
// both through their pointers.
class QVX_DlgCalcDynamicParameters : public QVX_DlgCalcSingleValueDefault
{
    Q_OBJECT

public:
    QVX_DlgCalcDynamicParameters(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcDynamicParameters() override;

    // The job's fields (not owned; must outlive the dialog).
    void vSetParameters(uint32_t* pdwNumHarmonics, uint32_t* pdwBinSize);

protected:
    void slStartButton() override;

private:
    QSpinBox* m_poHarmonics = nullptr;
    QSpinBox* m_poBinSize = nullptr;
    uint32_t* m_pdwNumHarmonics = nullptr;
    uint32_t* m_pdwBinSize = nullptr;
};
