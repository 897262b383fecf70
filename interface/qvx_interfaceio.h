// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_interface.h"

class QVX_Settings;

// Common base of the engine reader and writer: the engine handle, the
// settings object and one buffer of every engine record the two exchange.
//
// The buffers are scratch space for one request at a time (GUI thread
// only, no lock); they are zero after construction and keep the last
// record read or sent, including what the engine wrote back into it.
// Neither the engine handle nor the settings object is owned.
class QVX_InterfaceIO
{
public:
    // Number of internal ids of the engine internal-settings list.
    static constexpr uint32_t kInternalSettingIds = 202;
    // Engine setting id of an internal id without one.
    static constexpr uint32_t kNoEngineSetting = 0xFFFFFFFF;

    explicit QVX_InterfaceIO(QVX_Settings* poSettings = nullptr, QVXE_HANDLE poEngine = nullptr);
    virtual ~QVX_InterfaceIO();
    QVX_InterfaceIO(const QVX_InterfaceIO&) = delete;
    QVX_InterfaceIO& operator=(const QVX_InterfaceIO&) = delete;

    // Null until the engine control object sets it after engine start.
    QVXE_HANDLE poGetEngine() const { return m_poEngine; }
    void vSetEngine(QVXE_HANDLE poEngine) { m_poEngine = poEngine; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }
    void vSetSettings(QVX_Settings* poSettings) { m_poSettings = poSettings; }

    // The engine setting id of an internal id (0 to 201); kNoEngineSetting
    // above 201 and for an internal id without one.
    static uint32_t dwEngineSettingId(uint32_t dwInternalId);
    // The internal id of an engine setting id; 0 for an id the map lacks.
    static uint32_t dwInternalSettingId(uint32_t dwEngineId);

    // Upper and lower halves of a 64-bit value carried as two words.
    static uint64_t qwFromHL(uint32_t dwHigh, uint32_t dwLow)
    {
        return (static_cast<uint64_t>(dwHigh) << 32) | dwLow;
    }
    static void vToHL(uint64_t qwValue, uint32_t& rdwHigh, uint32_t& rdwLow)
    {
        rdwHigh = static_cast<uint32_t>(qwValue >> 32);
        rdwLow = static_cast<uint32_t>(qwValue & 0xFFFFFFFFu);
    }

protected:
    QVXE_HANDLE m_poEngine;
    QVX_Settings* m_poSettings;

    // Information records.
    ST_QVXE_HWINFO m_stHwInfo{};
    ST_QVXE_MODEINFO m_stModeInfo{};
    ST_QVXE_LINKARINFO m_stLinkarInfo{};
    ST_QVXE_CLKINFO m_stClkInfo{};
    ST_QVXE_TRIGINFO m_stTrigInfo{};
    ST_QVXE_TIMESTAMPINFO m_stTimestampInfo{};
    ST_QVXE_PULSEGENINFO m_stPulseGenInfo{};
    ST_QVXE_MEMINFO m_stMemInfo{};
    ST_QVXE_AIINFO m_stAIInfo{};
    ST_QVXE_AOINFO m_stAOInfo{};
    ST_QVXE_DIINFO m_stDIInfo{};
    ST_QVXE_DOINFO m_stDOInfo{};
    // Setup records.
    ST_QVXE_MODESET m_stModeSet{};
    ST_QVXE_CHMASKSET m_stChMaskSet{};
    ST_QVXE_CLKSET m_stClkSet{};
    ST_QVXE_TRIGSET m_stTrigSet{};
    ST_QVXE_MEMSET m_stMemSet{};
    ST_QVXE_TIMESTAMPSET m_stTimestampSet{};
    ST_QVXE_PULSEGENSET m_stPulseGenSet{};
    ST_QVXE_PULSEGENMASK m_stPulseGenMask{};
    ST_QVXE_AISET m_stAISet{};
    ST_QVXE_AOSET m_stAOSet{};
    ST_QVXE_DISET m_stDISet{};
    ST_QVXE_DOSET m_stDOSet{};
    // File and channel records of the engine's data files.
    ST_QVXE_FILEINFO m_stFileInfo{};
    ST_QVXE_CHINFO m_stChInfo{};
};
