// SPDX-License-Identifier: GPL-3.0-or-later
// One direct access to a driver register of a card in use: a write of a
// value or a read into the entry, done at once or each time the hardware
// starts (DirectDriverAccessList). Plain data, GUI thread only.
#pragma once

#include <QString>
#include <cstdint>

class DirectDriverAccessEntry
{
public:
    // Value types.
    static constexpr uint32_t TYPE_INT32 = 0;
    static constexpr uint32_t TYPE_INT64 = 1;
    static constexpr uint32_t TYPE_DOUBLE = 2;

    // Fills every field. Type 0 takes the low 32 bits of llValue into
    // dwValue; any other type takes llValue into qwValue. The unused slots
    // are 0.
    void vInit(uint32_t dwRowIndex, uint32_t dwDeviceIndex, uint32_t dwWriteFlag,
               uint32_t dwRegisterNumber, uint32_t dwValueType, int64_t llValue, bool bHexValue,
               bool bActiveEntry, const QString& sComment);
    // As vInit with a zero integer value; then dwType := dwValueType (2 for
    // doubles), dwValue := 0 and dValue := dNewValue.
    void vInitDouble(uint32_t dwRowIndex, uint32_t dwDeviceIndex, uint32_t dwWriteFlag,
                     uint32_t dwRegisterNumber, bool bHexValue, uint32_t dwValueType,
                     bool bActiveEntry, double dNewValue, const QString& sComment);

    uint32_t dwDevice = 0;    // index of the card in the list of cards in use
    uint32_t dwWrite = 0;     // 1 write the value, 0 read the register into the entry
    uint32_t dwType = 0;      // TYPE_...
    uint32_t dwRow = 0;       // row in the dialog's table
    uint32_t dwRegister = 0;  // driver register number
    int32_t dwValue = 0;      // value of a type-0 entry
    int64_t qwValue = 0;      // value of a type-1 entry
    double dValue = 0.0;      // value of a type-2 entry
    bool bHex = false;        // shown and entered in hexadecimal
    bool bActive = false;     // takes part when the list is performed
    QString sText;            // comment
};
