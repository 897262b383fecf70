// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QSpinBox;
class QVX_Settings;

// Asks how many displays of each type to create. The six counters are the
// caller's; they are written only when the dialog is accepted (result 1),
// each 0 ... 16.
class QVX_DlgCreateMultipleDisplays : public QVX_Dialog
{
    Q_OBJECT

public:
    // poSettings is not owned and may be null; the counters must stay valid
    // while the dialog runs.
    QVX_DlgCreateMultipleDisplays(QVX_Settings* poSettings, int* plAnalog, int* plDigital, int* plFFT,
                                  int* plHistogram, int* plSpread, int* plXY, QWidget* poParent = nullptr);

public Q_SLOTS:
    void accept() override;

private:
    int* m_aplCounts[6];
    QSpinBox* m_apoSpins[6];
};
