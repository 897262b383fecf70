// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"

class QCheckBox;

// The dialog of the single-value integration: the value-job dialog with
// "Sum only". Accepting writes the box through its pointer.
class QVX_DlgCalcIntegrationSingle : public QVX_DlgCalcSingleValueDefault
{
    Q_OBJECT

public:
    QVX_DlgCalcIntegrationSingle(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcIntegrationSingle() override;

    // The job's flag (not owned; must outlive the dialog).
    void vSetSumOnly(bool* pbSumOnly);

protected:
    void slStartButton() override;

private:
    QCheckBox* m_poSumOnly = nullptr;
    bool* m_pbSumOnly = nullptr;
};
