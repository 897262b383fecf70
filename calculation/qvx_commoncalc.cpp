// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_commoncalc.h"

#include <QString>
#include <cmath>

// Turns raw numbers into values that are easy to read: rounding to decimals, SI and binary
// prefixes, and durations as text. The two scaling functions first write the unscaled value and
// unit to their outputs, so an early return still leaves a matching pair. They then pick the
// prefix by the magnitude alone, and the sign stays with the value.
double QVX_CommonCalc::dRoundDecimals(int32_t lDecimals, double dValue)
{
    const double dFactor = std::pow(10.0, lDecimals);
    const double dProduct = dValue * dFactor;
    // With one decimal, 2.25 gives 22.5 and floor(23.0) = 23, so 2.3; -2.25 takes the other
    // branch, ceil(-23.0) = -23.
    const double dRounded = dProduct >= 0.0 ? std::floor(dProduct + 0.5)
                                            : std::ceil(dProduct - 0.5);
    // Adding 0.0 turns a negative zero into zero, so texts never read "-0".
    return dRounded / dFactor + 0.0;
}

bool QVX_CommonCalc::bScaleSI(const QString& sUnit, double& dScaled, QString& sScaledUnit,
                              double dValue)
{
    dScaled = dValue;
    sScaledUnit = sUnit;
    const double dMag = std::fabs(dValue);
    if (std::isnan(dValue) || dMag >= 1e21)
        return false;
    if (dValue == 0.0 || (dMag >= 1.0 && dMag < 1000.0))
        return true;

    struct Step { double dLimit; double dFactor; char cPrefix; };
    if (dMag < 1.0) {
        static const Step aSmall[] = {
            {1e-3, 1e3, 'm'}, {1e-6, 1e6, 'u'}, {1e-9, 1e9, 'n'}, {1e-12, 1e12, 'p'}};
        // The limits fall, so the first hit is the largest fitting prefix: 0.0025 passes 1e-3 and
        // becomes 2.5 with "m".
        for (const Step& st : aSmall) {
            if (dMag >= st.dLimit) {
                dScaled = dValue * st.dFactor;
                sScaledUnit = QChar(st.cPrefix) + sUnit;
                return true;
            }
        }
        // No smaller prefix follows, so a tiny value may stay below 1: 1e-16 becomes 0.1.
        dScaled = dValue * 1e15;
        sScaledUnit = QStringLiteral("f") + sUnit;
        return true;
    }
    static const Step aLarge[] = {{1e6, 1e3, 'k'},   {1e9, 1e6, 'M'},   {1e12, 1e9, 'G'},
                                  {1e15, 1e12, 'T'}, {1e18, 1e15, 'P'}, {1e21, 1e18, 'E'}};
    // Here the limit is the excluded upper end: 1500 is below 1e6 and becomes 1.5 with "k".
    for (const Step& st : aLarge) {
        if (dMag < st.dLimit) {
            dScaled = dValue / st.dFactor;
            sScaledUnit = QChar(st.cPrefix) + sUnit;
            return true;
        }
    }
    return false;
}

uint32_t QVX_CommonCalc::dwScaleBinary(int64_t llCount, const QString& sUnit, int64_t& llScaled,
                                       QString& sScaledUnit, uint32_t dwBase,
                                       uint64_t* pqwRemainder)
{
    static const char* const apszBinary[] = {"Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};
    static const char* const apszDecimal[] = {"k", "M", "G", "T", "P", "E"};
    llScaled = llCount;
    sScaledUnit = sUnit;
    if (pqwRemainder)
        *pqwRemainder = 0;

    // Taken as a double, because negating the most negative int64 would overflow.
    const double dMag = std::fabs(static_cast<double>(llCount));
    const double dBase = dwBase;
    // A base of 0 or 1 leaves here too, before its power could serve as a divisor.
    if (dwBase < 2 || dMag < dBase)
        return 1;
    if (dMag >= std::pow(dBase, 7))
        return 0;

    // Finds the largest k up to 6 with base^k not above the magnitude: 5000000 with base 1024
    // gives k = 2, quotient 4 and remainder 805696.
    int k = 1;
    while (k < 6 && dMag >= std::pow(dBase, k + 1))
        ++k;
    // b^k is at most the magnitude, so it fits an int64 unless the count is
    // the most negative one and the base an exact root of 2^63.
    if (std::pow(dBase, k) >= 9.2e18)
        return 0;
    int64_t llPower = 1;
    for (int i = 0; i < k; ++i)
        llPower *= dwBase;
    llScaled = llCount / llPower;
    if (pqwRemainder) {
        // The remainder keeps the sign of the count; an unsigned field can
        // only carry its magnitude.
        const int64_t llRest = llCount - llScaled * llPower;
        *pqwRemainder = static_cast<uint64_t>(llRest < 0 ? -llRest : llRest);
    }
    sScaledUnit = QLatin1String(dwBase == 1024 ? apszBinary[k - 1] : apszDecimal[k - 1]) + sUnit;
    return 1;
}

namespace {

// Up to three decimals, trailing zeros dropped.
QString sShortNumber(double dValue)
{
    // Three decimals always bring a point, and the loop stops once it is gone, so "100.000" ends
    // as "100".
    QString s = QString::number(dValue, 'f', 3);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

}  // namespace

QString sFormatDuration(double dSeconds)
{
    if (!std::isfinite(dSeconds) || dSeconds <= 0.0)
        return QStringLiteral("0 sec");
    if (dSeconds < 1.0) {
        static const char* const apszUnits[] = {" ms", " us", " ns", " ps"};
        double dValue = dSeconds;
        int lStep = 0;
        // 0.0025 s becomes 2.5 after one step, " ms"; the step limit keeps the index within the
        // four units.
        do {
            dValue *= 1000.0;
            ++lStep;
        } while (dValue < 1.0 && lStep < 4);
        return sShortNumber(dValue) + QLatin1String(apszUnits[lStep - 1]);
    }
    if (dSeconds < 60.0)
        return sShortNumber(dSeconds) + QStringLiteral(" sec");
    // Fractions of a second are cut off: 7507.9 gives "2 h 5 min 7 sec".
    const int64_t llTotal = static_cast<int64_t>(dSeconds);
    return QStringLiteral("%1 h %2 min %3 sec").arg(llTotal / 3600).arg((llTotal % 3600) / 60).arg(llTotal % 60);
}
