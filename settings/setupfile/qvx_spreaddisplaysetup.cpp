// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/qvx_spreaddisplaysetup.h"

// Compares the time part through its own operator, then the spread fields; a new field must be
// added here too.
bool QVX_SpreadDisplaySetup::operator==(const QVX_SpreadDisplaySetup& o) const
{
    return QVX_TimeDisplaySetup::operator==(o) && lNrOfChLabels == o.lNrOfChLabels
        && oChAreaSplitterState == o.oChAreaSplitterState && oChLabelSplitterState == o.oChLabelSplitterState
        && oSpreadChSettings == o.oSpreadChSettings;
}
