// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_analogdisplaysetup.h"

// Equal when the inherited part and the four flags added by this class match.
bool QVX_AnalogDisplaySetup::operator==(const QVX_AnalogDisplaySetup& o) const
{
    // The qualified call compares only the inherited part.
    return QVX_TimeDisplaySetup::operator==(o) && bTabMode == o.bTabMode
        && bDimBackgroundChannels == o.bDimBackgroundChannels && bTrigPosInterpolation == o.bTrigPosInterpolation
        && bHideYScale == o.bHideYScale;
}
