// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QVector>
#include <cstdint>

// The channel input preview's result for one analog input: the range and
// mean of the latest stretch of samples, the input's limits and whether the
// converter saturated. Values in mV, or in the channel's custom unit when
// its unit scaling is on. Equal limits mean "no data yet".
struct ST_DATA
{
    int32_t lChId = 0;
    double dMin = 0.0;
    double dMax = 0.0;
    double dMean = 0.0;
    double dUpperLimit = 0.0;
    double dLowerLimit = 0.0;
    bool bOverRange = false;
};

Q_DECLARE_METATYPE(ST_DATA)
Q_DECLARE_METATYPE(QVector<ST_DATA>)
