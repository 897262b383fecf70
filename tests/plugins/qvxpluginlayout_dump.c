/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Prints the size of every record of the plug-in boundary and the offset of
 * each field, compiled as C against the public header, for the outside check
 * in tests/oracles/plugin_layout.py. Lines: "Record size N" and
 * "Record.field N". */
#include <stdio.h>

#include "qvx_pluginapi.h"

#define SIZE(T) printf(#T " size %zu\n", sizeof(T))
#define FIELD(T, f) printf(#T "." #f " %zu\n", offsetof(T, f))

int main(void)
{
    SIZE(PlugInProperties);
    FIELD(PlugInProperties, lMode);
    FIELD(PlugInProperties, lFixedResultCount);
    FIELD(PlugInProperties, lResultsPerSource);
    FIELD(PlugInProperties, lMinSources);
    FIELD(PlugInProperties, lMaxSources);
    FIELD(PlugInProperties, pszBaseName);
    FIELD(PlugInProperties, dwFlags);
    FIELD(PlugInProperties, dVersion);
    FIELD(PlugInProperties, pbyBanner);
    FIELD(PlugInProperties, lBannerSize);
    FIELD(PlugInProperties, pbyIcon);
    FIELD(PlugInProperties, lIconSize);

    SIZE(PlugInPropertiesV1);
    FIELD(PlugInPropertiesV1, lFixedResultCount);
    FIELD(PlugInPropertiesV1, lResultsPerSource);
    FIELD(PlugInPropertiesV1, lMinSources);
    FIELD(PlugInPropertiesV1, lMaxSources);
    FIELD(PlugInPropertiesV1, pszBaseName);
    FIELD(PlugInPropertiesV1, dwFlags);

    SIZE(PlugInHostInfo);
    FIELD(PlugInHostInfo, pszProjectFile);
    FIELD(PlugInHostInfo, pszVersion);
    FIELD(PlugInHostInfo, pszHostText);
    FIELD(PlugInHostInfo, lCardCount);
    FIELD(PlugInHostInfo, aoCards);

    SIZE(PlugInCustomSetting);
    FIELD(PlugInCustomSetting, dwKind);
    FIELD(PlugInCustomSetting, pszName);
    FIELD(PlugInCustomSetting, pszToolTip);
    FIELD(PlugInCustomSetting, pszTextDefault);
    FIELD(PlugInCustomSetting, pszTextResult);
    FIELD(PlugInCustomSetting, dValueDefault);
    FIELD(PlugInCustomSetting, dValueResult);
    FIELD(PlugInCustomSetting, dMinimum);
    FIELD(PlugInCustomSetting, dMaximum);
    FIELD(PlugInCustomSetting, dStep);
    FIELD(PlugInCustomSetting, byStateDefault);
    FIELD(PlugInCustomSetting, byStateResult);
    FIELD(PlugInCustomSetting, dwIndexDefault);
    FIELD(PlugInCustomSetting, dwIndexResult);
    FIELD(PlugInCustomSetting, dwChoiceCount);
    FIELD(PlugInCustomSetting, apszChoices);

    SIZE(PlugInConfigPair);
    FIELD(PlugInConfigPair, pszKey);
    FIELD(PlugInConfigPair, pszValue);

    SIZE(PlugInChannelBlock);
    FIELD(PlugInChannelBlock, pszName);
    FIELD(PlugInChannelBlock, pszOrigin);
    FIELD(PlugInChannelBlock, pszXUnit);
    FIELD(PlugInChannelBlock, pszYUnit);
    FIELD(PlugInChannelBlock, pszDescription);
    FIELD(PlugInChannelBlock, lCard);
    FIELD(PlugInChannelBlock, lIndex);
    FIELD(PlugInChannelBlock, dRangeMax);
    FIELD(PlugInChannelBlock, dRangeMin);
    FIELD(PlugInChannelBlock, nResolution);
    FIELD(PlugInChannelBlock, lMaxRawValue);
    FIELD(PlugInChannelBlock, llLength);
    FIELD(PlugInChannelBlock, llTriggerPos);
    FIELD(PlugInChannelBlock, llSampleRate);
    FIELD(PlugInChannelBlock, dRawUpper);
    FIELD(PlugInChannelBlock, dRawLower);
    FIELD(PlugInChannelBlock, dUnitUpper);
    FIELD(PlugInChannelBlock, dUnitLower);
    FIELD(PlugInChannelBlock, pszUnitName);
    FIELD(PlugInChannelBlock, dwFlags);
    FIELD(PlugInChannelBlock, lDataType);
    FIELD(PlugInChannelBlock, llStart);
    FIELD(PlugInChannelBlock, lCount);
    FIELD(PlugInChannelBlock, pvData);
    FIELD(PlugInChannelBlock, adXPoints);
    FIELD(PlugInChannelBlock, pszXUnitName);
    FIELD(PlugInChannelBlock, lRawRangeUpper);
    FIELD(PlugInChannelBlock, lRawRangeLower);

    SIZE(PlugInChannelBlockV2);
    FIELD(PlugInChannelBlockV2, lIndex);
    FIELD(PlugInChannelBlockV2, lDataType);
    FIELD(PlugInChannelBlockV2, llStart);
    FIELD(PlugInChannelBlockV2, lCount);
    FIELD(PlugInChannelBlockV2, pvData);

    SIZE(PlugInQueryAnswer);
    FIELD(PlugInQueryAnswer, byAnswered);
    FIELD(PlugInQueryAnswer, lValueCount);
    FIELD(PlugInQueryAnswer, alValues);
    return 0;
}
