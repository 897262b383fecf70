// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_channel.h"

#include <QVector>

class QVX_JobConvertAnalogToDigital;

// Several digital lines shown as one number: line i is bit i of the value.
// The lines are either card inputs or digital file channels; when there
// are card lines, they define the bus. The bus owns none of its lines or
// its producing job. The bus dialog and the conversion job fill the public
// members directly. GUI thread, or the job thread that makes the bus.
class QVX_DigitalBus : public QVX_Channel
{
public:
    // Display formats of the values.
    static constexpr int FORMAT_BINARY = 0;
    static constexpr int FORMAT_HEX = 1;
    static constexpr int FORMAT_OCTAL = 2;
    static constexpr int FORMAT_SIGNED = 3;
    static constexpr int FORMAT_UNSIGNED = 4;

    explicit QVX_DigitalBus(int32_t lChID);

    uint32_t dwGetType() const override { return kTypeDigitalBus; }
    QVX_DigitalBus* poToDigitalBus() override { return this; }

    // Line i; null when i is not below the number of lines of that kind.
    QVX_DevDIChannel* poGetDevDIChannel(uint32_t i) const;
    QVX_FileDIChannel* poGetFileDIChannel(uint32_t i) const;
    using QVX_Channel::poGetFileDIChannel;
    // The number of card lines when there is one, else of file lines.
    uint32_t dwGetNumLines() const;
    // "Binary", "Hexadecimal", "Octal", "Signed Integer", "Unsigned
    // Integer"; empty for another format.
    QString sGetNumberFormatText() const;

    bool m_bAscending = true;     // bit order "Ascending" / "Descending"
    bool m_bSubordinate = false;  // lines grouped under the bus, not reusable
    bool m_bThirdFlag = true;
    QVX_JobConvertAnalogToDigital* m_poProducingJob = nullptr;  // the job that made the bus
    int m_iDisplayFormat = FORMAT_HEX;
    QVector<QVX_DevDIChannel*> m_voDevDIChannels;
    QVector<QVX_FileDIChannel*> m_voFileDIChannels;
};
