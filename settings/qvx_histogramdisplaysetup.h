// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_analogdisplaysetup.h"

// The setup record of a histogram display: the analog layout, byte for
// byte (other programs read it); the tab mode ("TabMode") is the analog
// record's further flag. A value type: copies are deep; vClear makes it an
// empty record again.
class QVX_HistogramDisplaySetup : public QVX_AnalogDisplaySetup
{
public:
    void vClear() { *this = QVX_HistogramDisplaySetup(); }
    bool bGetTabMode() const { return bFurtherFlag; }
    void vSetTabMode(bool bOn) { bFurtherFlag = bOn; }
};
