// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QSpinBox;

// Asks how many displays of each type to create, in the order analog,
// digital, FFT, histogram, spread, X-Y. The six counts are the caller's; the
// dialog writes them only on "Ok" (result 1), each within its box's range
// (digital 0 ... 64, the others 0 ... 16). GUI thread only.
class QVX_DlgCreateMultipleDisplays : public QVX_Dialog
{
    Q_OBJECT

public:
    // The counts are not owned and must stay valid while the dialog runs;
    // a null pointer is skipped.
    QVX_DlgCreateMultipleDisplays(int *plAnalog, int *plDigital, int *plFFT, int *plHistogram, int *plSpread,
                                  int *plXY, QWidget *poParent = nullptr);

    static constexpr int kTypes = 6;
    // Largest count of a display type: 64 digital displays, 16 of any other.
    static int lMaxCount(int lType) { return lType == 1 ? 64 : 16; }

private Q_SLOTS:
    void slButtonOk();

private:
    int *m_aplCounts[kTypes];
    QSpinBox *m_apoSpins[kTypes];
};
