// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_digitalbus.h"

// Looks up the bus's lines in its two lists, with null for an index past the end, and turns the
// display format into translated text, empty for a format it does not know.
QVX_DigitalBus::QVX_DigitalBus(int32_t lChID) : QVX_Channel(lChID) {}

QVX_DevDIChannel* QVX_DigitalBus::poGetDevDIChannel(uint32_t i) const
{
    return i < static_cast<uint32_t>(m_voDevDIChannels.size()) ? m_voDevDIChannels[i] : nullptr;
}

QVX_FileDIChannel* QVX_DigitalBus::poGetFileDIChannel(uint32_t i) const
{
    return i < static_cast<uint32_t>(m_voFileDIChannels.size()) ? m_voFileDIChannels[i] : nullptr;
}

uint32_t QVX_DigitalBus::dwGetNumLines() const
{
    // With 3 card lines and 8 file lines the bus has 3 lines; the file list counts only while the
    // card list is empty.
    return static_cast<uint32_t>(m_voDevDIChannels.isEmpty() ? m_voFileDIChannels.size()
                                                             : m_voDevDIChannels.size());
}

QString QVX_DigitalBus::sGetNumberFormatText() const
{
    switch (m_iDisplayFormat) {
        case FORMAT_BINARY:
            return tr("Binary");
        case FORMAT_HEX:
            return tr("Hexadecimal");
        case FORMAT_OCTAL:
            return tr("Octal");
        case FORMAT_SIGNED:
            return tr("Signed Integer");
        case FORMAT_UNSIGNED:
            return tr("Unsigned Integer");
        default:
            return QString();
    }
}
