// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_devicechannel.h"

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"

QVX_DeviceChannel::QVX_DeviceChannel(int32_t lChID) : QVX_Channel(lChID) {}

QVX_DeviceChannel::QVX_DeviceChannel(const QVX_DeviceChannel& oSource)
    : QVX_Channel(oSource.m_lChID), m_bEnabled(oSource.m_bEnabled), m_poDevice(oSource.m_poDevice),
      m_lCardNumber(oSource.m_lCardNumber), m_lChannelIndex(oSource.m_lChannelIndex),
      m_lSpareIndex(oSource.m_lSpareIndex)
{
}

QString QVX_DeviceChannel::sGetConnectorText() const
{
    return tr("Connector") + QLatin1String(" : ") + QString::number(m_lChannelIndex);
}

QString QVX_DeviceChannel::sGetAnalogConnectorText(bool bOutputs) const
{
    const LinkarInstrument* poLinkar = m_poDevice ? m_poDevice->m_poLinkar : nullptr;
    if (!poLinkar)
        return tr("Connector") + QLatin1String(" : Ch") + QString::number(m_lChannelIndex);
    const uint32_t dwCardCount = static_cast<uint32_t>(poLinkar->iGetDeviceCount());
    const uint32_t dwCards = qMin<uint32_t>(m_poDevice->m_dwGroupPos, dwCardCount);
    int64_t llNumber = m_lChannelIndex;
    for (uint32_t i = 0; i < dwCards; ++i) {
        const QVX_Device* poCard = poLinkar->poGetDevice(i);
        if (poCard)
            llNumber += bOutputs ? poCard->m_wAOChannels : poCard->m_wAIChannels;
    }
    return tr("Connector") + QLatin1String(" : CH") + QString::number(llNumber);
}

QString QVX_DeviceChannel::sGetToolTip() const
{
    QString sText = sGetConnectorText();
    if (!m_sComment.isEmpty())
        sText += QLatin1String("\n\n") + m_sComment;
    return sText;
}

bool QVX_DeviceChannel::bEnable()
{
    const bool bWasDisabled = !m_bEnabled;
    vSetEnabled(true);
    return bWasDisabled;
}

bool QVX_DeviceChannel::bDisable()
{
    const bool bWasEnabled = m_bEnabled;
    vSetEnabled(false);
    return bWasEnabled;
}

int32_t QVX_DeviceChannel::lGetCardSerial() const
{
    if (!m_poDevice || m_poDevice->bIsDigitalCard())
        return -1;
    return static_cast<int32_t>(m_poDevice->m_dwSerialNumber);
}
