// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include "qvx_analogdisplaysetup.h"

// The setup record of a spread display: the analog layout plus the
// per-channel band scales. A value type: copies
// are deep; vClear makes it an empty record again.
class QVX_SpreadDisplaySetup : public QVX_AnalogDisplaySetup
{
public:
    void vClear() { *this = QVX_SpreadDisplaySetup(); }

    // Per channel name: the band's own Y range (minimum, maximum) in the
    // channel's value unit.
    QMap<QString, QPair<double, double>> mapChannelScales;
};
