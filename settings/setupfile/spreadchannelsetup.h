// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// One channel's spread scale as a spread display keeps it, stored in the
// display's setup record under the channel's name. A new entry is all 0,
// false and empty.
struct SpreadChannelSetup
{
    bool bValid = false;
    // Value per division in sBaseUnitPerDiv, and the same in milli-units of
    // the channel's base unit.
    double dValuePerDiv = 0;
    double dValuePerDiv_mV = 0;
    // Zero line offset in divisions, and the steps of the label's offset
    // plus and minus commands.
    double dOffsetMultiToDiv = 0;
    double dOffsetStepSizePlus = 0;
    double dOffsetStepSizeMinus = 0;
    // Pixel positions: the zero line the data are computed with, the top
    // and bottom of the channel's band, the zero line's offset.
    int32_t lDataCalcZeroLinePixPos = 0;
    int32_t lSpreadAreaTop = 0;
    int32_t lSpreadAreaBottom = 0;
    int32_t lOffsetZeroLine = 0;
    QString sBaseUnitPerDiv;

    bool operator==(const SpreadChannelSetup& o) const
    {
        return bValid == o.bValid && dValuePerDiv == o.dValuePerDiv && dValuePerDiv_mV == o.dValuePerDiv_mV
            && dOffsetMultiToDiv == o.dOffsetMultiToDiv && dOffsetStepSizePlus == o.dOffsetStepSizePlus
            && dOffsetStepSizeMinus == o.dOffsetStepSizeMinus
            && lDataCalcZeroLinePixPos == o.lDataCalcZeroLinePixPos && lSpreadAreaTop == o.lSpreadAreaTop
            && lSpreadAreaBottom == o.lSpreadAreaBottom && lOffsetZeroLine == o.lOffsetZeroLine
            && sBaseUnitPerDiv == o.sBaseUnitPerDiv;
    }
    bool operator!=(const SpreadChannelSetup& o) const { return !(*this == o); }
};
