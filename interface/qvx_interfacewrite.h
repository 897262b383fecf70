// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "interface/qvx_interfaceio.h"
#include "settings/qvx_cardmodelfwd.h"

class QVX_InternalSettingBase;

// The engine writer: turns setting and channel objects into the engine's
// setup records, one QVXHW_Setup call per record, and sends engine
// internal settings back one by one.
//
// Every writer fills the kept buffer of its record kind and hands that very
// buffer to the engine, so fields a writer does not fill keep what was sent
// or written back last time. Results are the engine's codes, unchanged; no
// writer checks pointers or retries. The device index is the card's
// position among the cards the engine holds (16 bits used). GUI thread
// only; the buffers are not locked.
class QVX_InterfaceWrite : public QVX_InterfaceIO
{
public:
    explicit QVX_InterfaceWrite(QVX_Settings* poSettings = nullptr, QVXE_HANDLE poEngine = nullptr);

    uint32_t dwWriteModeSet(uint32_t dwDevice, const QVX_SettingMode& oSetting);
    // Receives the engine's set masks into the setting, also on failure.
    uint32_t dwWriteChMaskSet(uint32_t dwDevice, QVX_SettingChMask& oSetting);
    // Receives the set rate, the clock-output frequency and the special-clock
    // flag into the setting, also on failure.
    uint32_t dwWriteClkSet(uint32_t dwDevice, QVX_SettingClk& oSetting);
    // Also sets bTrigSourceSelected.
    uint32_t dwWriteTrigSet(uint32_t dwDevice, const QVX_SettingTrigger& oSetting);
    uint32_t dwWriteMemSet(uint32_t dwDevice, const QVX_SettingMem& oSetting);
    uint32_t dwWriteTimestampSet(uint32_t dwDevice, const QVX_SettingTimestamp& oSetting);
    // Generator 0 to 3; the record is built afresh on each call.
    uint32_t dwWritePulseGenSet(uint32_t dwDevice, uint32_t dwGenerator,
                                const QVX_SettingPulseGenerator& oSetting);
    uint32_t dwWriteAISet(uint32_t dwDevice, uint32_t dwChannel, const QVX_DevAIChannel& oChannel);
    uint32_t dwWriteAOSet(uint32_t dwDevice, uint32_t dwChannel, const QVX_DevAOChannel& oChannel);
    // Line dwLine of the card goes to the record of its line group (group
    // size from the card's digital group size); the group's pattern and
    // edge words come from the card's trigger setting.
    uint32_t dwWriteDISet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                          const QVX_DevDIChannel& oChannel, const QVX_SettingTrigger& oTrigger);
    uint32_t dwWriteDOSet(uint32_t dwDevice, uint32_t dwLine, const QVX_Device& oDevice,
                          const QVX_DevDOChannel& oChannel);
    // Any record, passed to the engine unchanged.
    uint32_t dwWriteSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex, void* pBuffer,
                          uint32_t dwSize);
    // Sends a bool, int, double or string entry's value; 0 without a call
    // for any other entry. An internal id without an engine id goes out as
    // kNoEngineSetting and the engine's refusal is returned.
    uint32_t dwWriteEngineSetting(const QVX_InternalSettingBase& oEntry);

    // Whether the last trigger write selected any source.
    bool bIsTrigSourceSelected() const { return bTrigSourceSelected; }

    // The record index of line n with group size g (0 for g = 0), and the
    // g-bit word of a 64-bit line mask that belongs to line n's group.
    static uint32_t dwGroupIndex(uint32_t dwLine, uint32_t dwGroupSize);
    static uint32_t dwGroupWord(uint64_t qwMask, uint32_t dwLine, uint32_t dwGroupSize);
    // Latin-1 bytes of a text, "?" for each character outside Latin-1.
    static QByteArray oToLatin1(const QString& sText);

    bool bTrigSourceSelected = false;

private:
    uint32_t dwSetup(uint32_t dwDevice, uint32_t dwStructId, uint32_t dwIndex, void* pBuffer,
                     uint32_t dwSize);
};
