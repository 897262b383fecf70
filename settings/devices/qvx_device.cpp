// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_device.h"

#include <QIcon>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/qvx_iconcache.h"
#include "qvxe_source/qvxe_structs.h"

// The board icons live in the library's resource file, which a static
// library has to register itself.
static void vInitBoardIcons()
{
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_boardicons);
        return true;
    }();
    (void)bDone;
}

namespace {

template <typename T>
T* poAt(const QVector<T*>& roChannels, uint32_t i)
{
    return i < static_cast<uint32_t>(roChannels.size()) ? roChannels[static_cast<int>(i)] : nullptr;
}

template <typename T>
bool bAnyEnabled(const QVector<T*>& roChannels)
{
    for (const T* poChannel : roChannels) {
        if (poChannel && poChannel->bIsEnabled())
            return true;
    }
    return false;
}

template <typename T>
void vEnableAll(const QVector<T*>& roChannels, bool bEnabled)
{
    for (T* poChannel : roChannels) {
        if (poChannel)
            poChannel->vSetEnabled(bEnabled);
    }
}

}  // namespace

QVX_Device::QVX_Device()
{
    vReset();
}

void QVX_Device::vReset()
{
    m_bSelected = false;
    m_dwType = m_dwSeries = m_dwFamily = m_dwTypeCode = m_dwSerialNumber = 0;
    m_dwFlags = m_dwFeatures = m_dwExtFeatures = m_dwMemory = m_dwSyncGroup = m_dwSyncSystem = 0;
    m_wAIChannels = m_wAOChannels = m_wDigSyncGroups = m_wDIChannels = m_wDOChannels = 0;
    m_wAIAsyncChannels = m_wDOAsyncChannels = m_wDigAsyncGroups = m_wDIAsyncChannels = 0;
    m_bSyncMaskBit = m_bSyncSystemMaskBit = false;
    m_oHwVersions.clear();
    m_oFwVersions.clear();
    m_poLinkar = nullptr;
    m_dwDemoWaveform = 1;
}

void QVX_Device::vSetType(uint32_t dwTypeCode)
{
    m_dwType = dwTypeCode & 0xFFFF;
    m_dwSeries = dwTypeCode & 0xFF0000;
    m_dwFamily = dwTypeCode & 0xFF00;
    m_dwTypeCode = dwTypeCode;
    m_sTypeName = sGetTypeName(dwTypeCode);
}

void QVX_Device::vSetSerialNumber(uint32_t dwSerialNumber)
{
    m_dwSerialNumber = dwSerialNumber;
    m_sSerialNumber = QString::number(dwSerialNumber);
}

QString QVX_Device::sGetTypeName(uint32_t dwTypeCode)
{
    struct SeriesName {
        const char* pszPrefix;
        const char* pszSuffix;
    };
    static const SeriesName aoNames[] = {
        {"Zelmi.", ""}, {"Zelmo.", ""},    {"Zelmu.", ""},   {"Quon.", ""},
        {"Quon.", "-Exp"}, {"Quor.", ""},  {"Quor.", "-Exp"}, {"Quaz.", "-x8"},
        {"Quix.", "-x4"}, {"Quop.", "-x4"}, {"Quev.", "-x16"},
    };
    const uint32_t dwSeries = (dwTypeCode >> 16) & 0xFF;
    if (dwSeries >= sizeof(aoNames) / sizeof(aoNames[0]))
        return QString();
    return QLatin1String(aoNames[dwSeries].pszPrefix) + QString::number(dwTypeCode & 0xFFFF, 16) +
           QLatin1String(aoNames[dwSeries].pszSuffix);
}

QString QVX_Device::sGetName() const
{
    return m_sTypeName + QLatin1String(" SN") + m_sSerialNumber;
}

QString QVX_Device::sGetDisplayName() const
{
    return m_sName.isEmpty() ? sGetName() : m_sName;
}

SetupDeviceEntry QVX_Device::oGetSetupDeviceEntry() const
{
    SetupDeviceEntry oEntry;
    oEntry.sName = sGetName();
    oEntry.sUserName = m_sName;
    oEntry.lType = static_cast<int32_t>(m_dwType);
    oEntry.lSeries = static_cast<int32_t>(m_dwSeries);
    oEntry.lSerialNumber = static_cast<int32_t>(m_dwSerialNumber);
    oEntry.wAIChannels = m_wAIChannels;
    oEntry.wAOChannels = m_wAOChannels;
    oEntry.wDIChannels = m_wDIChannels;
    oEntry.wDOChannels = m_wDOChannels;
    return oEntry;
}

QVX_DevAIChannel* QVX_Device::poGetAIChannel(uint32_t i) const { return poAt(m_voAIChannels, i); }
QVX_DevAOChannel* QVX_Device::poGetAOChannel(uint32_t i) const { return poAt(m_voAOChannels, i); }
QVX_DevDIChannel* QVX_Device::poGetDIChannel(uint32_t i) const { return poAt(m_voDIChannels, i); }
QVX_DevDOChannel* QVX_Device::poGetDOChannel(uint32_t i) const { return poAt(m_voDOChannels, i); }

QVX_DeviceChannel* QVX_Device::poGetChannelByName(const QString& sId) const
{
    const QString sPrefix = sId.left(5);
    bool bOk = false;
    uint32_t dwIndex = sId.mid(5).toUInt(&bOk, 10);
    if (!bOk)
        dwIndex = 0;
    if (sPrefix == QLatin1String("AI-Ch"))
        return poGetAIChannel(dwIndex);
    if (sPrefix == QLatin1String("AO-Ch"))
        return poGetAOChannel(dwIndex);
    if (sPrefix == QLatin1String("DI-Ch"))
        return poGetDIChannel(dwIndex);
    if (sPrefix == QLatin1String("DO-Ch"))
        return poGetDOChannel(dwIndex);
    return nullptr;
}

uint32_t QVX_Device::dwGetKind() const
{
    if (m_wAIChannels != 0)
        return 0;
    if (m_wAOChannels != 0)
        return 1;
    if (m_wDIChannels != 0)
        return 2;
    if (m_wDOChannels != 0)
        return 3;
    return 4;
}

bool QVX_Device::bAllChannelsDisabled() const
{
    switch (dwGetKind()) {
        case 0:
            return !bAnyEnabled(m_voAIChannels);
        case 1:
            return !bAnyEnabled(m_voAOChannels);
        case 2:
            return !bAnyEnabled(m_voDIChannels) && !bAnyEnabled(m_voDOChannels);
        case 3:
            return !bAnyEnabled(m_voDOChannels);
        default:
            return true;  // nothing could take part in a run
    }
}

void QVX_Device::vSetAllDIChannelsEnabled(bool bEnabled) { vEnableAll(m_voDIChannels, bEnabled); }
void QVX_Device::vSetAllDOChannelsEnabled(bool bEnabled) { vEnableAll(m_voDOChannels, bEnabled); }

bool QVX_Device::bIsLocked() const { return m_dwFlags & QVXE_HWFLAG_LOCKED; }
bool QVX_Device::bIsRemote() const { return m_dwFlags & QVXE_HWFLAG_REMOTE; }
bool QVX_Device::bIsKelSyncCarrier() const { return m_dwFlags & QVXE_HWFLAG_SYNC; }
bool QVX_Device::bIsDemo() const { return m_dwFlags & QVXE_HWFLAG_DEMOCARD; }
bool QVX_Device::bIsDigitalCard() const { return m_dwType >= 0x7000 && m_dwType <= 0x7FFF; }

bool QVX_Device::bHasAnalogOutput() const
{
    return (m_dwType >= 0x6000 && m_dwType <= 0x6FFF) ||
           (m_dwType >= 0x9600 && m_dwType <= 0x96FF && (m_dwExtFeatures & 0x40));
}

bool QVX_Device::bIsFamily72() const { return (m_dwType & 0xFF00) == 0x7200; }
bool QVX_Device::bIsType9010() const { return (m_dwTypeCode & 0xFFFF) == 0x9010; }
bool QVX_Device::bIsQuorSeries() const { return dwSeriesNumber() == 5 || dwSeriesNumber() == 6; }
bool QVX_Device::bIsQuazQuixSeries() const { return dwSeriesNumber() == 7 || dwSeriesNumber() == 8; }
bool QVX_Device::bIsQuopSeries() const { return dwSeriesNumber() == 9; }
bool QVX_Device::bIsQuevSeries() const { return dwSeriesNumber() == 10; }

bool QVX_Device::bHasDigitalLineGroups() const
{
    const uint32_t dwSeries = dwSeriesNumber();
    if (dwSeries == 5 || dwSeries == 6 || dwSeries == 9 || dwSeries == 10)
        return true;
    return (dwSeries == 7 || dwSeries == 8) && (m_dwFamily >> 8) != 0x77;
}

bool QVX_Device::bIsSupported() const
{
    const uint32_t dwSeries = dwSeriesNumber();
    if (dwSeries > 10)
        return false;
    switch (m_dwFamily >> 8) {
        case 0x20: case 0x21: case 0x22: case 0x23:
        case 0x30: case 0x31: case 0x32: case 0x33:
        case 0x40: case 0x41: case 0x44: case 0x45: case 0x46: case 0x47: case 0x48: case 0x49:
        case 0x59: case 0x63: case 0x65: case 0x66: case 0x70: case 0x75: case 0x77: case 0x90: case 0x96:
            return true;
        case 0x60: case 0x61: case 0x72:
            return dwSeries == 3 || dwSeries == 4;
        default:
            return false;
    }
}

QIcon QVX_Device::oGetBoardIcon(bool bEnabled) const
{
    vInitBoardIcons();
    const char* pszEnabled = "boardenable.png";
    const char* pszDisabled = "boarddisable.png";
    if (bIsDemo()) {
        pszEnabled = "boardenable_gray.png";
        pszDisabled = "boarddisable_gray.png";
    } else if (bIsRemote() && m_poLinkar) {
        pszEnabled = "linkarenable.png";
        pszDisabled = "linkarboard.png";
    } else if (bIsRemote()) {
        pszEnabled = "boardenable_remote.png";
        pszDisabled = "boarddisable_remote.png";
    } else if (bIsQuorSeries() || bIsQuazQuixSeries()) {
        pszEnabled = "boardenable_blue.png";
        pszDisabled = "boarddisable_blue.png";
    }
    return QVX_IconCache::oIcon(QLatin1String(":/resources/images/") +
                                QLatin1String(bEnabled ? pszEnabled : pszDisabled));
}
