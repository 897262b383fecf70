// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/qvx_timedisplaysetup.h"

// The setup record of an analog display, and of histogram and X-Y displays,
// which fill the fields they have: the common part, the time screen's part
// and the analog part. A value type; vClear makes it an empty record again
// (every number 0, every flag false, lists empty).
class QVX_AnalogDisplaySetup : public QVX_TimeDisplaySetup
{
public:
    void vClear() { *this = QVX_AnalogDisplaySetup(); }

    bool operator==(const QVX_AnalogDisplaySetup& o) const;
    bool operator!=(const QVX_AnalogDisplaySetup& o) const { return !(*this == o); }

    bool bDimBackgroundChannels = false;
    bool bTrigPosInterpolation = false;
    bool bHideYScale = false;
    // Histogram displays only.
    bool bTabMode = false;
};
