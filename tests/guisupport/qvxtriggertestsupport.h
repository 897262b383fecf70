// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_source/qvxe_structs.h"

class QWidget;

// The card's record of an analog input as the trigger tests use it: 16 bits,
// one input path with the one range ±1000 mV, individual pulse widths from 4
// to 1000 samples, the given trigger levels, OR trigger modes and path flags,
// everything else zero.
ST_QVXE_AIINFO stTrigTestAIInfo(uint32_t dwLevelCount, uint32_t dwModesOR, uint32_t dwPathFlags);

// Resizes the widget, showing it (off screen) first if it is hidden: a resize
// reaches a hidden widget only when it is shown, and the pictograms live in
// shown dialogs.
void vResizeShown(QWidget &oWidget, int lWidth, int lHeight);
