// SPDX-License-Identifier: GPL-3.0-or-later
#include "setuprecord.h"

namespace {

template <typename T>
T oAt(const QVector<T>& voList, uint32_t i)
{
    return i < static_cast<uint32_t>(voList.size()) ? voList.at(static_cast<int>(i)) : T{};
}

template <typename T>
T oAt(const QVector<QVector<T>>& voLists, uint16_t wDevice, uint32_t dwChannel, bool& rbFound)
{
    rbFound = wDevice < voLists.size() &&
              dwChannel < static_cast<uint32_t>(voLists.at(wDevice).size());
    return rbFound ? voLists.at(wDevice).at(static_cast<int>(dwChannel)) : T{};
}

template <typename T>
void vAppend(QVector<QVector<T>>& voLists, uint16_t wDevice, const T& oSetup)
{
    if (voLists.size() <= wDevice)
        voLists.resize(wDevice + 1);
    voLists[wDevice].append(oSetup);
}

}  // namespace

void SetupRecord::vClear()
{
    voDeviceSetups.clear();
    voTrigSetups.clear();
    voPulseGenSetups.clear();
    voTimestampSetups.clear();
    voChMaskSetups.clear();
    voClkSetups.clear();
    voMemSetups.clear();
    voAIChannelSetups.clear();
    voDIChannelSetups.clear();
    voAOChannelSetups.clear();
    voDOChannelSetups.clear();
    oProgramSettings.oEngineSettings.clear();
}

void SetupRecord::vAddAIChannelSetup(uint16_t wDevice, const AIChannelSetup& oSetup)
{
    vAppend(voAIChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddDIChannelSetup(uint16_t wDevice, const DIChannelSetup& oSetup)
{
    vAppend(voDIChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddAOChannelSetup(uint16_t wDevice, const AOChannelSetup& oSetup)
{
    vAppend(voAOChannelSetups, wDevice, oSetup);
}

void SetupRecord::vAddDOChannelSetup(uint16_t wDevice, const DOChannelSetup& oSetup)
{
    vAppend(voDOChannelSetups, wDevice, oSetup);
}

DeviceSetup SetupRecord::oGetDeviceSetup(uint32_t i) const { return oAt(voDeviceSetups, i); }
ST_QVXE_TIMESTAMPSET SetupRecord::oGetTimestampSetup(uint16_t i) const { return oAt(voTimestampSetups, i); }
ST_QVXE_CHMASKSET SetupRecord::oGetDeviceSetupBlock(uint16_t i) const { return oAt(voChMaskSetups, i); }
ST_QVXE_CLKSET SetupRecord::oGetClkSetup(uint16_t i) const { return oAt(voClkSetups, i); }
ST_QVXE_MEMSET SetupRecord::oGetMemSetup(uint16_t i) const { return oAt(voMemSetups, i); }
TrigSetup SetupRecord::oGetTrigSetup(uint16_t i) const { return oAt(voTrigSetups, i); }
PulseGenSetup SetupRecord::oGetPulseGenSetup(uint16_t i) const { return oAt(voPulseGenSetups, i); }

AIChannelSetup SetupRecord::oGetAIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voAIChannelSetups, wDevice, dwChannel, rbFound);
}

DIChannelSetup SetupRecord::oGetDIChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voDIChannelSetups, wDevice, dwChannel, rbFound);
}

AOChannelSetup SetupRecord::oGetAOChannelSetup(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voAOChannelSetups, wDevice, dwChannel, rbFound);
}

DOChannelSetup SetupRecord::oGetChannelSetupBlock(uint16_t wDevice, uint32_t dwChannel, bool& rbFound) const
{
    return oAt(voDOChannelSetups, wDevice, dwChannel, rbFound);
}
