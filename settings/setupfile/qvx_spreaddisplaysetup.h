// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include "settings/setupfile/qvx_timedisplaysetup.h"
#include "settings/setupfile/spreadchannelsetup.h"

// The setup record of a spread display: the common part, the time screen's
// part, the spread part and the per-channel spread scales. A value type:
// copies are deep (the map too); vClear makes it an empty record again
// (every number 0, every flag false, lists, arrays and the map empty).
class QVX_SpreadDisplaySetup : public QVX_TimeDisplaySetup
{
public:
    void vClear() { *this = QVX_SpreadDisplaySetup(); }

    bool operator==(const QVX_SpreadDisplaySetup& o) const;
    bool operator!=(const QVX_SpreadDisplaySetup& o) const { return !(*this == o); }

    // Entries of the channel-label splitter when its state was taken.
    int32_t lNrOfChLabels = 0;
    // The two splitters' states, carried unchanged.
    QByteArray oChAreaSplitterState;
    QByteArray oChLabelSplitterState;
    // Per channel name (the toolkit's string order, one entry per name).
    QMap<QString, SpreadChannelSetup> oSpreadChSettings;
};
