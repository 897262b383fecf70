// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// One row of a calibration DAC table (QVX_DlgAdvancedDACTable): the cell in
// column j is the card register lFirstRegister + j * lRegisterStep, edited
// within lMin..lMax in steps of lSingleStep, shown in hexadecimal when bHex.
struct DACTableRow {
    QString sLabel;  // the row's header
    int32_t lFirstRegister = 0;
    int32_t lRegisterStep = 1;
    int32_t lMin = 0;
    int32_t lMax = 0;
    int32_t lSingleStep = 1;
    bool bHex = false;

    int32_t lRegister(int lColumn) const { return lFirstRegister + lColumn * lRegisterStep; }
    // Hexadecimal digits that hold every value of the range: 4 beyond
    // +-4095, 3 beyond +-255, else 2.
    int lHexDigits() const
    {
        if (lMax > 4095 || lMin < -4095)
            return 4;
        if (lMax > 255 || lMin < -255)
            return 3;
        return 2;
    }
    // A value as its cell shows it: hexadecimal rows zero-padded lower case.
    QString sCellText(int32_t lValue) const
    {
        return bHex ? QStringLiteral("%1").arg(static_cast<uint32_t>(lValue), lHexDigits(), 16, QLatin1Char('0'))
                    : QString::number(lValue);
    }
    // The value a cell's text holds (0 when it holds none).
    int32_t lCellValue(const QString &sText) const
    {
        bool bOk = false;
        const int32_t lValue = sText.toInt(&bOk, bHex ? 16 : 10);
        return bOk ? lValue : 0;
    }
};
