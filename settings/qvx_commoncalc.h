// SPDX-License-Identifier: GPL-3.0-or-later
// Stateless numeric helpers shared by the calculation side, the value
// texts and the value-entry widgets. Pure functions: any thread may call.
#pragma once

#include <cstdint>

class QString;
class QVX_FileChannel;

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
    // A level in decibels (dB, dBFS, dBV, dBm, ...) is never prefixed: it is
    // a logarithm, so "m" would not make a thousandth of it; it keeps value
    // and unit and counts as in range.
    static bool bScaleSI(const QString& sUnit, double& dScaled, QString& sScaledUnit,
                         double dValue);
    // Whether sUnit is a decibel unit: it starts with "dB".
    static bool bIsDecibelUnit(const QString& sUnit);

    // Scales a count by powers of dwBase: 1024 gives the IEC prefixes "Ki"
    // to "Ei", any other base "k" to "E". The quotient is truncated toward
    // zero; *pqwRemainder (when given) receives what the truncation left.
    // Returns 1 when scaled or small enough to stay, 0 (count and unit
    // unscaled) from dwBase^7 upwards.
    static uint32_t dwScaleBinary(int64_t llCount, const QString& sUnit, int64_t& llScaled,
                                  QString& sScaledUnit, uint32_t dwBase,
                                  uint64_t* pqwRemainder = nullptr);

    // Time in microseconds of (llSample - llTrigger + llStartOffset +
    // llExtra) samples at dSampleRate Hz: the trigger lies at time 0.
    static double dSamplesToUs(int64_t llSample, int64_t llTrigger, int64_t llStartOffset, int64_t llExtra,
                               double dSampleRate);
    // The sample range of the channel between two times (microseconds):
    // false for no channel, or when the range lies wholly outside the data
    // (the outputs are written all the same); otherwise the range clamped
    // to the data.
    static bool bGetSampleRange(const QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                double dStartUs, double dEndUs);
    // A duration in seconds as "1 ms", "2.5 sec", "1 h 2 min 5 sec".
    static QString sTimeText(double dSeconds);
    // A size in KiB as "512 KiByte", "1 MiByte", "1.5 GiByte", "2 TiByte";
    // empty from 1 PiB on.
    static QString sByteSizeText(int64_t llKiB);

    // Window functions of the filter design, by id: 0 Rectangle, 1
    // Triangle, 2 Cosine, 3 Sine, 4 Hanning, 5 Hamming, 6 Blackman, 7
    // Blackman-Harris. Multiplies [pdFirst, pdEnd) in place; a single value
    // stays as it is. Another id leaves the range untouched and writes a
    // line to the debug log.
    static void vWindow(double* pdFirst, double* pdEnd, int32_t lWindowId);
};

// A duration as text: below 1 s in " ms", " us", " ns" or " ps" (the value
// times 1000 up to four times), below 60 s in " sec", else hours, minutes
// and seconds ("2 h 5 min 7 sec"). 0, a negative or a non-finite value gives
// "0 sec".
QString sFormatDuration(double dSeconds);
