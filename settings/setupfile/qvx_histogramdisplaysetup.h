// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/qvx_analogdisplaysetup.h"

// A histogram display fills and takes the analog record itself (tab mode is
// its own flag there); setups keep its records in a list of analog records.
using QVX_HistogramDisplaySetup = QVX_AnalogDisplaySetup;
