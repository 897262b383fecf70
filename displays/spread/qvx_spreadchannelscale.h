// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "settings/setupfile/spreadchannelsetup.h"

class QVX_Channel;

// The scale of one channel of a spread display: its value per division
// with unit, its zero-line offset and offset steps, and where its band lies
// (on the thread grid and in display pixels). A plain value type; the
// display's table (QVX_SpreadChannelScaleTable) guards it between threads.
class QVX_SpreadChannelScale
{
public:
    QVX_SpreadChannelScale() = default;

    // Forgets the band layout: not shown, every position -1.
    void resetLayout();
    // Sets the value per division in the band's unit and the same span in
    // milli-units of the channel's base unit (through the channel's custom
    // unit when that is on).
    void setValuePerDiv(double dValue);

    // The stored form carries everything but the output band and the channel.
    SpreadChannelSetup toSetupEntry() const;
    void assignFromSetupEntry(const SpreadChannelSetup& oEntry);

    // True when the channel converts its values into a custom unit: both
    // the leading flag and the y-conversion flag of its unit scaling are on.
    static bool bCustomUnitOn(QVX_Channel* poChannel);

    bool bShown = false;
    double dValuePerDiv = 5;
    double dValuePerDivMilli = 5000;
    // Divisions of the zero line above the band centre.
    double dZeroLineOffset = 0;
    double dOffsetStepUp = 0.5;
    double dOffsetStepDown = 0.5;
    // Band centre on the thread grid (0 top .. grid height bottom).
    int32_t lZeroLinePos = -1;
    int32_t lBandTop = -1;
    int32_t lBandBottom = -1;
    // Kept with the stored entry; nothing reads it.
    int32_t lReserved = 0;
    // The band scaled to an output image, valid while one is rendered.
    int32_t lOutBandTop = -1;
    int32_t lOutBandBottom = -1;
    QString sUnit = QStringLiteral("V");
    QVX_Channel* poChannel = nullptr;  // not owned
};
