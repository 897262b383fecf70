// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>

#include "settings/setupfile/setupdeviceentry.h"

class QIcon;
class LinkarInstrument;
class QVX_DeviceChannel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;

// One card that the data engine reported: type and the names made from it,
// serial number, flags, channel counts, versions and the card's channels.
// A plain record filled by the engine interface's card scan; the settings
// object owns it. The channel vectors list channels owned by the channel
// list. GUI thread only.
class QVX_Device
{
public:
    // The longest user-given name a card keeps (setup files and the
    // rename command cut longer ones).
    static constexpr int kMaxUserNameLength = 64;

    QVX_Device();

    // Clears the selected flag, every number from the type through the
    // asynchronous counts, the sync mask bits, the version maps and the
    // instrument; the demo waveform becomes 1. Names, channel vectors,
    // positions and the hardware text are kept.
    void vReset();
    // Splits the type code in place (series AND 0xFF0000, family AND 0xFF00)
    // and makes the type name.
    void vSetType(uint32_t dwTypeCode);
    void vSetSerialNumber(uint32_t dwSerialNumber);
    // Version parts: 0 ModuleA, 1 ModuleB, 2 Base, 3 Kel-Sync; firmware also
    // 4 Clock, 5 Config, 6 Power, 7 Golden, 8 Current. A missing part reads 0.
    void vSetHwVersion(int32_t lPart, uint16_t wVersion) { m_oHwVersions.insert(lPart, wVersion); }
    void vSetFwVersion(int32_t lPart, uint16_t wVersion) { m_oFwVersions.insert(lPart, wVersion); }
    uint16_t wGetHwVersion(int32_t lPart) const { return m_oHwVersions.value(lPart, 0); }
    uint16_t wGetFwVersion(int32_t lPart) const { return m_oFwVersions.value(lPart, 0); }

    // Series prefix, type in lower-case hex and series suffix; empty for a
    // series above 10.
    static QString sGetTypeName(uint32_t dwTypeCode);
    // Type name, " SN" and the serial number: identifies a card across runs.
    QString sGetName() const;
    // The user-given name when there is one, else sGetName.
    QString sGetDisplayName() const;
    SetupDeviceEntry oGetSetupDeviceEntry() const;

    // Channel i of the kind, null when out of range.
    QVX_DevAIChannel* poGetAIChannel(uint32_t i) const;
    QVX_DevAOChannel* poGetAOChannel(uint32_t i) const;
    QVX_DevDIChannel* poGetDIChannel(uint32_t i) const;
    QVX_DevDOChannel* poGetDOChannel(uint32_t i) const;
    // "AI-Ch", "AO-Ch", "DI-Ch" or "DO-Ch" (case-sensitive) and a decimal
    // index (none reads 0); null for another prefix or an index out of range.
    QVX_DeviceChannel* poGetChannelByName(const QString& sId) const;
    // 0 digitizer, 1 generator, 2 digital input, 3 digital output card by
    // the first non-zero channel count; 4 for a card without channels.
    uint32_t dwGetKind() const;
    // Whether every channel of the card's kind is disabled (a digital input
    // card checks its DI and DO channels); true for a card without channels.
    bool bAllChannelsDisabled() const;
    void vSetAllDIChannelsEnabled(bool bEnabled);
    void vSetAllDOChannelsEnabled(bool bEnabled);

    bool bIsLocked() const;
    bool bIsRemote() const;
    bool bIsKelSyncCarrier() const;
    bool bIsDemo() const;
    bool bIsDigitalCard() const;
    bool bHasAnalogOutput() const;
    bool bIsFamily72() const;
    bool bIsType9010() const;
    bool bIsQuorSeries() const;
    bool bIsQuazQuixSeries() const;
    bool bIsQuopSeries() const;
    bool bIsQuevSeries() const;
    bool bHasDigitalLineGroups() const;
    // Series 0 to 10 with a family byte this program drives.
    bool bIsSupported() const;

    // Icon of the card under ":/resources/images/" by the first rule that
    // fits: demo, remote with or without instrument, series 5 to 8, other.
    QIcon oGetBoardIcon(bool bEnabled) const;

    uint16_t m_wIndex = 0;
    bool m_bSelected = false;
    QString m_sTypeName;
    QString m_sSerialNumber;
    QString m_sName;
    uint32_t m_dwType = 0;
    uint32_t m_dwSeries = 0;
    uint32_t m_dwFamily = 0;
    uint32_t m_dwTypeCode = 0;
    uint32_t m_dwSerialNumber = 0;
    uint32_t m_dwFlags = 0;  // QVXE_HWFLAG_...
    uint32_t m_dwFeatures = 0;
    uint32_t m_dwExtFeatures = 0;
    uint32_t m_dwMemory = 0;
    uint32_t m_dwSyncGroup = 0;
    uint32_t m_dwSyncSystem = 0;
    uint16_t m_wAIChannels = 0;
    uint16_t m_wAOChannels = 0;
    uint16_t m_wDigSyncGroups = 0;
    uint16_t m_wDIChannels = 0;
    uint16_t m_wDOChannels = 0;
    uint16_t m_wAIAsyncChannels = 0;
    uint16_t m_wDOAsyncChannels = 0;
    uint16_t m_wDigAsyncGroups = 0;
    uint16_t m_wDIAsyncChannels = 0;
    QMap<int32_t, uint16_t> m_oHwVersions;
    QMap<int32_t, uint16_t> m_oFwVersions;
    QVector<QVX_DevAIChannel*> m_voAIChannels;
    QVector<QVX_DevAOChannel*> m_voAOChannels;
    QVector<QVX_DevDIChannel*> m_voDIChannels;
    QVector<QVX_DevDOChannel*> m_voDOChannels;
    bool m_bSyncMaskBit = false;
    bool m_bSyncSystemMaskBit = false;
    uint32_t m_dwSystemPos = 0;
    uint32_t m_dwGroupPos = 0;
    LinkarInstrument* m_poLinkar = nullptr;  // not owned
    uint32_t m_dwDemoWaveform = 1;
    QString m_sHwText;

private:
    uint32_t dwSeriesNumber() const { return m_dwSeries >> 16; }
};
