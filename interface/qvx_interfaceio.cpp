// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfaceio.h"

#include <array>

namespace {

// Engine setting id per internal id; kNoEngineSetting where there is none.
std::array<uint32_t, QVX_InterfaceIO::kInternalSettingIds> oBuildIdMap()
{
    std::array<uint32_t, QVX_InterfaceIO::kInternalSettingIds> adwMap{};
    // Gaps in the map (15 and 33 to 199) keep this marker; zero-filled they would pass for engine
    // id 0.
    adwMap.fill(QVX_InterfaceIO::kNoEngineSetting);
    for (uint32_t i = 0; i <= 2; ++i)
        adwMap[i] = 10000 + i;
    // Internal id 3 becomes 20000 and 25 becomes 20022; 15 stays unmapped, so 20012 never appears.
    for (uint32_t i = 3; i <= 25; ++i)
        if (i != 15)
            adwMap[i] = i + 19997;
    // Order matters: position 2 puts 30005 at internal id 28, ahead of 30002 at 29.
    const uint32_t adwCache[] = {30000, 30001, 30005, 30002, 30003, 30004, 30006};
    for (uint32_t i = 0; i < 7; ++i)
        adwMap[26 + i] = adwCache[i];
    adwMap[200] = 40001;
    adwMap[201] = 40002;
    return adwMap;
}

const std::array<uint32_t, QVX_InterfaceIO::kInternalSettingIds>& roIdMap()
{
    static const auto s_adwMap = oBuildIdMap();
    return s_adwMap;
}

}  // namespace

QVX_InterfaceIO::QVX_InterfaceIO(QVX_Settings* poSettings, QVXE_HANDLE poEngine)
    : m_poEngine(poEngine), m_poSettings(poSettings)
{
}

QVX_InterfaceIO::~QVX_InterfaceIO() = default;

uint32_t QVX_InterfaceIO::dwEngineSettingId(uint32_t dwInternalId)
{
    return dwInternalId < kInternalSettingIds ? roIdMap()[dwInternalId] : kNoEngineSetting;
}

uint32_t QVX_InterfaceIO::dwInternalSettingId(uint32_t dwEngineId)
{
    // Without this test the search would stop at the first gap and answer 15.
    if (dwEngineId == kNoEngineSetting)
        return 0;
    const auto& adwMap = roIdMap();
    for (uint32_t i = 0; i < kInternalSettingIds; ++i)
        if (adwMap[i] == dwEngineId)
            return i;
    // Engine id 10000 also answers 0, being mapped from internal id 0.
    return 0;
}
