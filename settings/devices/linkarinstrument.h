// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>

#include "qvxe_source/qvxe_structs.h"

class QVX_Device;

// A LAN instrument: up to six cards reached over the network. The settings
// object owns the instruments; an instrument does not own its cards.
class LinkarInstrument
{
public:
    LinkarInstrument() = default;

    // "LK" b3 "." b2 b1 "-" b0 " SN" serial, from the type code's bytes
    // (b0 lowest): b3 and b1 in hex, b2 in hex with two digits, b0 decimal
    // with two digits.
    QString sGetName() const;
    // Card i, null when out of range.
    QVX_Device* poGetDevice(uint32_t i) const;
    // Appends the card and makes this instrument the card's instrument.
    void vAddDevice(QVX_Device* poDevice);
    // The only card, else the first Kel-Sync carrier, else null.
    QVX_Device* poGetMainDevice() const;
    int iGetDeviceCount() const { return m_voDevices.size(); }

    uint32_t m_dwTypeCode = 0;
    uint32_t m_dwSerialNumber = 0;
    // The engine's whole record of the instrument (versions, date, the
    // serial numbers of its cards), kept as received.
    ST_QVXE_LINKARINFO m_oInfo{};

private:
    QVector<QVX_Device*> m_voDevices;
};
