// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/qvx_analogdisplaysetup.h"

// An X-Y display fills and takes the analog record itself; setups keep its
// records in a list of analog records.
using QVX_XYDisplaySetup = QVX_AnalogDisplaySetup;
