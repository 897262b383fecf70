// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/linkarinstrument.h"

#include "settings/devices/qvx_device.h"

// Builds the display name of a network instrument from its packed type code and links cards to it
// in both directions. vAddDevice must get a real card, because it writes the back pointer into it.
QString LinkarInstrument::sGetName() const
{
    const uint32_t b0 = m_dwTypeCode & 0xFF;
    const uint32_t b1 = (m_dwTypeCode >> 8) & 0xFF;
    const uint32_t b2 = (m_dwTypeCode >> 16) & 0xFF;
    const uint32_t b3 = (m_dwTypeCode >> 24) & 0xFF;
    // Type code 0x020A0508 with serial 123 reads "LK2.0a5-08 SN123".
    return QStringLiteral("LK%1.%2%3-%4")
               .arg(b3, 1, 16)
               .arg(b2, 2, 16, QLatin1Char('0'))
               .arg(b1, 1, 16)
               .arg(b0, 2, 10, QLatin1Char('0')) +
           QLatin1String(" SN") + QString::number(m_dwSerialNumber);
}

QVX_Device* LinkarInstrument::poGetDevice(uint32_t i) const
{
    return i < static_cast<uint32_t>(m_voDevices.size()) ? m_voDevices[static_cast<int>(i)] : nullptr;
}

void LinkarInstrument::vAddDevice(QVX_Device* poDevice)
{
    m_voDevices.append(poDevice);
    poDevice->m_poLinkar = this;
}

QVX_Device* LinkarInstrument::poGetMainDevice() const
{
    // A single card is returned even when it is no Kel-Sync carrier.
    if (m_voDevices.size() == 1)
        return m_voDevices.front();
    for (QVX_Device* poDevice : m_voDevices) {
        if (poDevice->bIsKelSyncCarrier())
            return poDevice;
    }
    return nullptr;
}
