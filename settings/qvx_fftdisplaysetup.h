// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_analogdisplaysetup.h"

// The setup record of a fft display: the analog layout plus one flag. A value type: copies
// are deep; vClear makes it an empty record again.
class QVX_FFTDisplaySetup : public QVX_AnalogDisplaySetup
{
public:
    void vClear() { *this = QVX_FFTDisplaySetup(); }

    // The FFT display's own view flag (logarithmic level axis).
    bool bFFTFlag = false;
};
