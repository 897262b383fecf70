// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_analogdisplaysetup.h"

// The setup record of a X-Y display: the analog layout. A value type: copies
// are deep; vClear makes it an empty record again.
class QVX_XYDisplaySetup : public QVX_AnalogDisplaySetup
{
public:
    void vClear() { *this = QVX_XYDisplaySetup(); }
};
