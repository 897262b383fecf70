// SPDX-License-Identifier: GPL-3.0-or-later
// Stateless numeric helpers shared by the calculation side, the value
// texts and the value-entry widgets. Pure functions: any thread may call.
#pragma once

#include <cstdint>

class QString;

class QVX_CommonCalc
{
public:
    QVX_CommonCalc() = delete;

    // dValue rounded to lDecimals decimals, halves away from zero
    // (2.25 -> 2.3, -2.25 -> -2.3). lDecimals may be negative (tens, hundreds).
    static double dRoundDecimals(int32_t lDecimals, double dValue);

    // Prefixes dValue with one SI letter ("f" to "E") so that its magnitude
    // lands in [1, 1000); 0 and magnitudes in [1, 1000) keep value and unit.
    // sScaledUnit becomes the prefix letter followed by sUnit. Returns false,
    // with value and unit unscaled, from 1e21 upwards and for a NaN.
    static bool bScaleSI(const QString& sUnit, double& dScaled, QString& sScaledUnit,
                         double dValue);

    // Scales a count by powers of dwBase: 1024 gives the IEC prefixes "Ki"
    // to "Ei", any other base "k" to "E". The quotient is truncated toward
    // zero; *pqwRemainder (when given) receives what the truncation left.
    // Returns 1 when scaled or small enough to stay, 0 (count and unit
    // unscaled) from dwBase^7 upwards.
    static uint32_t dwScaleBinary(int64_t llCount, const QString& sUnit, int64_t& llScaled,
                                  QString& sScaledUnit, uint32_t dwBase,
                                  uint64_t* pqwRemainder = nullptr);
};

// A duration as text: below 1 s in " ms", " us", " ns" or " ps" (the value
// times 1000 up to four times), below 60 s in " sec", else hours, minutes
// and seconds ("2 h 5 min 7 sec"). 0, a negative or a non-finite value gives
// "0 sec".
QString sFormatDuration(double dSeconds);
