// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/qvx_analogdisplaysetup.h"

// The setup record of an FFT display: the analog layout plus one flag. A
// value type: copies are deep; vClear makes it an empty record again.
class QVX_FFTDisplaySetup : public QVX_AnalogDisplaySetup
{
public:
    void vClear() { *this = QVX_FFTDisplaySetup(); }

    bool operator==(const QVX_FFTDisplaySetup& o) const
    {
        return QVX_AnalogDisplaySetup::operator==(o) && bLogXAxis == o.bLogXAxis;
    }
    bool operator!=(const QVX_FFTDisplaySetup& o) const { return !(*this == o); }

    // The frequency axis is logarithmic.
    bool bLogXAxis = false;
};
