// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <cstdint>

/// Stored record of one digital bus the user made: how it looks and the
/// channel ids of its lines, first line first. The bus's own id is not
/// kept; a rebuilt bus gets a fresh one.
struct DigitalBusSetup
{
    QString sName;
    QColor oColor;
    bool bBitOrderAsc = false;     ///< true: the first line is the least significant bit
    bool bChSubOrdinated = false;  ///< lines grouped under the bus, not usable for new buses
    int32_t lBusValueRadix = 0;    ///< 0 binary, 1 hexadecimal, 2 octal, 3 signed, 4 unsigned
    QVector<int32_t> vlLineIds;

    bool operator==(const DigitalBusSetup& o) const
    {
        return sName == o.sName && oColor == o.oColor && bBitOrderAsc == o.bBitOrderAsc
               && bChSubOrdinated == o.bChSubOrdinated && lBusValueRadix == o.lBusValueRadix
               && vlLineIds == o.vlLineIds;
    }
    bool operator!=(const DigitalBusSetup& o) const { return !(*this == o); }
};
