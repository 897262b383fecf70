// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreadchannelscale.h"

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_channel.h"

// Holds one channel's band scale and moves it to and from the setup record. setValuePerDiv derives
// the milli-unit span from the shown value and asks bCustomUnitOn which rule applies. toSetupEntry
// and assignFromSetupEntry mirror each other, so a field added to one belongs in the other.
void QVX_SpreadChannelScale::resetLayout()
{
    bShown = false;
    lZeroLinePos = -1;
    lBandTop = -1;
    lBandBottom = -1;
    lOutBandTop = -1;
    lOutBandBottom = -1;
}

bool QVX_SpreadChannelScale::bCustomUnitOn(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    const ChannelUnitScaling* po = poChannel->poGetUnitScaling();
    return po && po->bUserDefined && po->bUnitValid;
}

void QVX_SpreadChannelScale::setValuePerDiv(double dValue)
{
    dValuePerDiv = dValue;
    // The plain rule, which stands without a custom unit: 5 gives 5000, like the field defaults.
    // poChannel must be set before the call, or a custom unit is not seen.
    dValuePerDivMilli = dValue * 1000;
    if (bCustomUnitOn(poChannel))
        dValuePerDivMilli = poChannel->poGetUnitScaling()->dFromCustomUnitSpan(dValue);
}

SpreadChannelSetup QVX_SpreadChannelScale::toSetupEntry() const
{
    SpreadChannelSetup o;
    o.bValid = bShown;
    o.dValuePerDiv = dValuePerDiv;
    o.dValuePerDiv_mV = dValuePerDivMilli;
    o.dOffsetMultiToDiv = dZeroLineOffset;
    o.dOffsetStepSizePlus = dOffsetStepUp;
    o.dOffsetStepSizeMinus = dOffsetStepDown;
    o.lDataCalcZeroLinePixPos = lZeroLinePos;
    o.lSpreadAreaTop = lBandTop;
    o.lSpreadAreaBottom = lBandBottom;
    o.lOffsetZeroLine = lReserved;
    o.sBaseUnitPerDiv = sUnit;
    return o;
}

void QVX_SpreadChannelScale::assignFromSetupEntry(const SpreadChannelSetup& o)
{
    // poChannel and the output band keep their old values here.
    bShown = o.bValid;
    dValuePerDiv = o.dValuePerDiv;
    dValuePerDivMilli = o.dValuePerDiv_mV;
    dZeroLineOffset = o.dOffsetMultiToDiv;
    dOffsetStepUp = o.dOffsetStepSizePlus;
    dOffsetStepDown = o.dOffsetStepSizeMinus;
    lZeroLinePos = o.lDataCalcZeroLinePixPos;
    lBandTop = o.lSpreadAreaTop;
    lBandBottom = o.lSpreadAreaBottom;
    lReserved = o.lOffsetZeroLine;
    sUnit = o.sBaseUnitPerDiv;
}
