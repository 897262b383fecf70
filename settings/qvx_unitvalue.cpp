// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_unitvalue.h"

#include "settings/qvx_commoncalc.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Converts a number between units of one kind by way of that kind's base unit, picks a readable
// prefix and builds the display texts. Both setters store the value and its base value, then run
// vScale, vApplyPrecision and vUpdateTexts in that order: scaling leaves dScaledValue and
// dPrefixBase for the rounding, and the texts are built from the rounded results. The conversions
// in dGetValue start from dBaseValue, which is never rounded, so the precision affects only the
// shown numbers. The unit table drives the conversions, and its row order is part of the contract.
struct UnitEntry
{
    const char* pszSymbol;
    uint32_t dwKind;
    // Row of this same table that holds the kind's base unit, whose factor is 1.0; the custom row
    // points at itself.
    uint32_t dwBaseId;
    double dFactor;  // one unit in base units
};

constexpr double KI = 1024.0;

// The row index is the unit id, so rows must stay in the order of the UNIT_ constants. Within the
// time rows the ids fall as the units grow, which vScale and vApplyPrecision rely on when they
// step lScaledUnitId.
const UnitEntry astUnits[QVX_UnitValue::UNIT_COUNT] = {
    {"Ms", QVX_UnitValue::KIND_TIME, 4, 1e12},
    {"ks", QVX_UnitValue::KIND_TIME, 4, 1e9},
    {"s", QVX_UnitValue::KIND_TIME, 4, 1e6},
    {"ms", QVX_UnitValue::KIND_TIME, 4, 1e3},
    {"us", QVX_UnitValue::KIND_TIME, 4, 1.0},
    {"ns", QVX_UnitValue::KIND_TIME, 4, 1e-3},
    {"ps", QVX_UnitValue::KIND_TIME, 4, 1e-6},
    {"V", QVX_UnitValue::KIND_VOLTAGE, 8, 1e3},
    {"mV", QVX_UnitValue::KIND_VOLTAGE, 8, 1.0},
    {"uV", QVX_UnitValue::KIND_VOLTAGE, 8, 1e-3},
    {"nV", QVX_UnitValue::KIND_VOLTAGE, 8, 1e-6},
    {"pV", QVX_UnitValue::KIND_VOLTAGE, 8, 1e-9},
    {"Hz", QVX_UnitValue::KIND_FREQUENCY, 12, 1.0},
    {"kHz", QVX_UnitValue::KIND_FREQUENCY, 12, 1e3},
    {"MHz", QVX_UnitValue::KIND_FREQUENCY, 12, 1e6},
    {"GHz", QVX_UnitValue::KIND_FREQUENCY, 12, 1e9},
    {"S", QVX_UnitValue::KIND_SAMPLES, 16, 1.0},
    {"kS", QVX_UnitValue::KIND_SAMPLES, 16, 1e3},
    {"MS", QVX_UnitValue::KIND_SAMPLES, 16, 1e6},
    {"GS", QVX_UnitValue::KIND_SAMPLES, 16, 1e9},
    {"TS", QVX_UnitValue::KIND_SAMPLES, 16, 1e12},
    {"PS", QVX_UnitValue::KIND_SAMPLES, 16, 1e15},
    {"ES", QVX_UnitValue::KIND_SAMPLES, 16, 1e18},
    {"KiS", QVX_UnitValue::KIND_SAMPLES, 16, KI},
    {"MiS", QVX_UnitValue::KIND_SAMPLES, 16, KI * KI},
    {"GiS", QVX_UnitValue::KIND_SAMPLES, 16, KI * KI * KI},
    {"TiS", QVX_UnitValue::KIND_SAMPLES, 16, KI * KI * KI * KI},
    {"PiS", QVX_UnitValue::KIND_SAMPLES, 16, KI * KI * KI * KI * KI},
    {"EiS", QVX_UnitValue::KIND_SAMPLES, 16, KI * KI * KI * KI * KI * KI},
    {"", QVX_UnitValue::KIND_CUSTOM, 29, 1.0},
};

// The index is the number of divisions by 1000 (or 1024 in the table below), so the loops that
// count k must stop at 6 at the latest.
const char* const apszDecimalPrefix[] = {"", "k", "M", "G", "T", "P", "E"};
const char* const apszBinaryPrefix[] = {"", "Ki", "Mi", "Gi", "Ti", "Pi", "Ei"};

// Zero counts as a multiple of everything, which is why the callers treat zero separately or test
// two divisors.
bool bIsWholeMultiple(double dValue, double dOf) { return std::fmod(dValue, dOf) == 0.0; }

// Decimals a fraction needs, at most 9: multiply the fractional part by 10
// until nothing is left.
int iFractionDigits(double dValue)
{
    // 0.25 becomes 2.5, leaves 0.5, becomes 5.0 and leaves nothing: two digits. A third never ends
    // and stops at nine.
    double dFrac = std::fabs(dValue) - std::floor(std::fabs(dValue));
    int iDigits = 0;
    while (dFrac != 0.0 && iDigits < 9) {
        dFrac *= 10.0;
        dFrac -= std::floor(dFrac);
        ++iDigits;
    }
    return iDigits;
}

// One prefix step up the ladder (us -> ms, KiS -> MiS, s -> ks). False when
// the unit cannot carry (already at E, or an unknown prefix letter).
bool bNextPrefix(const QString& sUnit, const QString& sPlain, QString& sNext)
{
    // Tested before the first letter is read as a prefix: a plain custom unit "m" becomes "km"
    // here, where the switch would take it for milli.
    if (sUnit == sPlain) {
        sNext = QStringLiteral("k") + sUnit;
        return true;
    }
    if (sUnit.isEmpty())
        return false;
    QString sPrefix;
    switch (sUnit.at(0).unicode()) {
    case 'a': sPrefix = QStringLiteral("f"); break;
    case 'f': sPrefix = QStringLiteral("p"); break;
    case 'p': sPrefix = QStringLiteral("n"); break;
    case 'n': sPrefix = QStringLiteral("u"); break;
    case 'u': sPrefix = QStringLiteral("m"); break;
    case 'm': break;  // milli carries into the plain unit
    case 'k':
    case 'K': sPrefix = QStringLiteral("M"); break;
    case 'M': sPrefix = QStringLiteral("G"); break;
    case 'G': sPrefix = QStringLiteral("T"); break;
    case 'T': sPrefix = QStringLiteral("P"); break;
    case 'P': sPrefix = QStringLiteral("E"); break;
    default: return false;
    }
    // Only the prefix letter is replaced, so the "i" of a binary prefix survives: "KiS" gives "M"
    // + "iS". For milli sPrefix is still empty and "ms" becomes "s".
    sNext = sPrefix + sUnit.mid(1);
    return true;
}

}  // namespace

QVX_UnitValue::QVX_UnitValue(int32_t lPrecision)
    : dwUnitKind(KIND_SAMPLES), bValid(true), bScaled(true), lPrecision(lPrecision),
      dRawValue(0.0), dValue(0.0), dBaseValue(0.0), dScaledValue(0.0), dwUnitId(UNIT_SAMPLES),
      dwBaseUnitId(UNIT_SAMPLES), lScaledUnitId(UNIT_SAMPLES), lLabelPosX(0), lLabelPosY(0),
      dPrefixBase(1000.0)
{
}

QVX_UnitValue::QVX_UnitValue(uint32_t dwUnitId, int32_t lPrecision, double dValue)
    : QVX_UnitValue(lPrecision)
{
    // An id out of range changes nothing here, so the object stays the empty value made by the
    // delegated constructor.
    vSetValue(dwUnitId, dValue);
}

QVX_UnitValue::QVX_UnitValue(uint32_t dwUnitId, const QString& sCustomUnit, int32_t lPrecision,
                             double dValue)
    : QVX_UnitValue(lPrecision)
{
    // Must be stored before vSetValue, which copies it into the base unit text for the custom id.
    // For any other id the table's symbol overwrites it.
    sUnitText = sCustomUnit;
    vSetValue(dwUnitId, dValue);
}

void QVX_UnitValue::vSetValue(uint32_t dwId, double dNewValue)
{
    if (dwId >= UNIT_COUNT)
        return;
    const UnitEntry& stUnit = astUnits[dwId];
    if (dwId == UNIT_CUSTOM) {
        dBaseValue = dNewValue;
        sBaseUnitText = sUnitText;
    } else {
        // 1.5 V becomes 1500 with the base text "mV".
        dBaseValue = dNewValue * stUnit.dFactor;
        sBaseUnitText = QLatin1String(astUnits[stUnit.dwBaseId].pszSymbol);
        sUnitText = QLatin1String(stUnit.pszSymbol);
    }
    dwUnitKind = stUnit.dwKind;
    dwBaseUnitId = stUnit.dwBaseId;
    dwUnitId = dwId;
    dRawValue = dNewValue;
    // vApplyPrecision rounds this copy later, while dRawValue keeps the number as given.
    dValue = dNewValue;
    vScale();
    vApplyPrecision(lPrecision);
}

void QVX_UnitValue::vSetCustomValue(const QString& sUnit, double dNewValue)
{
    dRawValue = dNewValue;
    dValue = dNewValue;
    dBaseValue = dNewValue;
    dwUnitId = UNIT_CUSTOM;
    dwBaseUnitId = UNIT_CUSTOM;
    dwUnitKind = KIND_CUSTOM;
    // Only the base unit text takes sUnit; the scaled text is derived from it, while sText is
    // still built with the old sUnitText.
    sBaseUnitText = sUnit;
    vScale();
    vApplyPrecision(lPrecision);
}

double QVX_UnitValue::dGetValue(uint32_t dwId) const
{
    // Comes before the range check because a custom value has no table factor to convert with.
    if (dwUnitKind == KIND_CUSTOM)
        return dBaseValue;
    // The range test must come first, as it guards the table access after it.
    if (dwId >= UNIT_COUNT || astUnits[dwId].dwKind != dwUnitKind)
        return 0.0;
    return dBaseValue / astUnits[dwId].dFactor;
}

QString QVX_UnitValue::sGetUnitText(uint32_t dwId) const
{
    // The custom row has an empty symbol in the table, so the text comes from the object.
    if (dwId == UNIT_CUSTOM)
        return sBaseUnitText;
    if (dwId >= UNIT_COUNT)
        return QString();
    return QLatin1String(astUnits[dwId].pszSymbol);
}

QString QVX_UnitValue::sGetText(uint32_t dwId) const
{
    const int iDecimals = lPrecision < 0 ? 6 : lPrecision;
    return QString::number(dGetValue(dwId), 'f', iDecimals) + QLatin1Char(' ') + sGetUnitText(dwId);
}

QString QVX_UnitValue::sGetExactText(uint32_t dwId) const
{
    return QString::number(dGetValue(dwId), 'g', QLocale::FloatingPointShortest) + QLatin1Char(' ') +
           sGetUnitText(dwId);
}

QString QVX_UnitValue::sGetDisplayText() const
{
    return bScaled ? sScaledText : sBaseText;
}

void QVX_UnitValue::vScale()
{
    // These defaults stand for the paths that choose no prefix, such as a zero sample count or a
    // decibel level.
    dScaledValue = dBaseValue;
    sScaledUnitText = sBaseUnitText;
    if (!std::isfinite(dBaseValue)) {
        // Infinity and NaN take no prefix: the plain symbol of the kind.
        dPrefixBase = 1000.0;
        switch (dwUnitKind) {
        case KIND_TIME:
            sScaledUnitText = QStringLiteral("s");
            lScaledUnitId = 2;
            break;
        case KIND_VOLTAGE: sScaledUnitText = QStringLiteral("V"); break;
        case KIND_FREQUENCY: sScaledUnitText = QStringLiteral("Hz"); break;
        case KIND_SAMPLES: sScaledUnitText = QStringLiteral("S"); break;
        default: break;
        }
        return;
    }
    // The prefix is chosen on the magnitude and the sign put back at the end. A negative zero is
    // not below 0.0, so it comes out as plain zero.
    const double dSign = dBaseValue < 0.0 ? -1.0 : 1.0;
    double dMag = std::fabs(dBaseValue);

    switch (dwUnitKind) {
    case KIND_TIME: {
        dPrefixBase = 1000.0;
        // Start from the base unit (us); ids grow towards smaller units.
        int32_t lId = UNIT_US;
        if (dMag >= 1000.0) {
            // Four steps lead from us (id 4) to Ms (id 0), and the limit keeps the id from going
            // negative. 2500000 us takes two steps to 2.5 with id 2, "s".
            for (int i = 0; i < 4 && dMag >= 1000.0; ++i) {
                dMag /= 1000.0;
                --lId;
            }
        } else if (dMag < 1.0) {
            // 0.5 us becomes 500 ns; 0.0005 us is still 0.5 after the first step and becomes 500
            // ps. Anything smaller stays a fraction of a ps.
            dMag *= 1000.0;
            lId = 5;
            if (dMag < 1.0) {
                dMag *= 1000.0;
                lId = 6;
            }
        }
        // Zero has run through the small-value branch down to ps, so its unit is set to seconds
        // here.
        if (dMag == 0.0)
            lId = 2;
        lScaledUnitId = lId;
        sScaledUnitText = QLatin1String(astUnits[lId].pszSymbol);
        break;
    }
    case KIND_VOLTAGE: {
        dPrefixBase = 1000.0;
        const char* pszUnit = "mV";
        if (dMag >= 1000.0) {
            dMag /= 1000.0;
            pszUnit = "V";
        } else if (dMag < 1.0) {
            static const char* const apszSmall[] = {"uV", "nV", "pV"};
            // Stops at the first unit that brings the magnitude to 1 or more, so 0.02 mV reads 20
            // uV; the last entry, pV, is kept even if that is never reached.
            for (const char* psz : apszSmall) {
                dMag *= 1000.0;
                pszUnit = psz;
                if (dMag >= 1.0)
                    break;
            }
        }
        if (dMag == 0.0)
            pszUnit = "V";
        sScaledUnitText = QLatin1String(pszUnit);
        break;
    }
    case KIND_FREQUENCY: {
        // Binary prefixes need a multiple of 1024 that is not also one of 1000: 2048 Hz reads 2
        // KiHz, but 1024000 Hz reads 1.024 MHz. Zero is a multiple of both and goes the decimal
        // way.
        if (bIsWholeMultiple(dBaseValue, 1024.0) && !bIsWholeMultiple(dBaseValue, 1000.0)) {
            dPrefixBase = 1024.0;
            int k = 0;
            while (k < 3 && dMag >= 1024.0) {
                dMag /= 1024.0;
                ++k;
            }
            sScaledUnitText = QLatin1String(apszBinaryPrefix[k]) + QStringLiteral("Hz");
        } else {
            dPrefixBase = 1000.0;
            // Zero has no prefix: "0 Hz", like 0 V and 0 s.
            if (dMag != 0.0 && dMag < 0.001) {
                dMag *= 1000.0;
                sScaledUnitText = QStringLiteral("mHz");
            } else {
                int k = 0;
                while (k < 3 && dMag >= 1000.0) {
                    dMag /= 1000.0;
                    ++k;
                }
                sScaledUnitText = QLatin1String(apszDecimalPrefix[k]) + QStringLiteral("Hz");
            }
        }
        break;
    }
    case KIND_SAMPLES: {
        if (dMag == 0.0)
            break;
        // Unlike a frequency, a count that is a multiple of both steps goes binary: 1024000 S
        // becomes 1000 KiS.
        const bool bBinary = bIsWholeMultiple(dMag, 1024.0);
        const double dStep = bBinary ? 1024.0 : 1000.0;
        dPrefixBase = dStep;
        // A count takes the larger prefix while it stays exact: a whole
        // multiple, or with a set precision a quotient its decimals show
        // whole (12800 KiS reads 12.5 MiS with three decimals).
        const double dDecimals = lPrecision > 0 ? std::pow(10.0, std::min(lPrecision, 9)) : 1.0;
        int k = 0;
        // With automatic precision dDecimals is 1 and both tests agree, so 1500000 S stops at 1500
        // kS. With one decimal 15000 is a multiple of 1000, and the count goes on to 1.5 MS.
        while (k < 6 && dMag >= dStep &&
               (bIsWholeMultiple(dMag, dStep) || bIsWholeMultiple(dMag * dDecimals, dStep))) {
            dMag /= dStep;
            ++k;
        }
        sScaledUnitText = QLatin1String(bBinary ? apszBinaryPrefix[k] : apszDecimalPrefix[k]) +
                          QStringLiteral("S");
        break;
    }
    case KIND_CUSTOM: {
        dPrefixBase = 1000.0;
        // Large values are divided by their threshold, small ones multiplied
        // by its reciprocal; below 1e-18 (and 0) no prefix applies.
        struct Step { double dLimit; double dReciprocal; char cPrefix; };
        static const Step astSteps[] = {
            {1e15, 0, 'P'},     {1e12, 0, 'T'},     {1e9, 0, 'G'},      {1e6, 0, 'M'},
            {1e3, 0, 'k'},      {1.0, 0, '\0'},     {1e-3, 1e3, 'm'},   {1e-6, 1e6, 'u'},
            {1e-9, 1e9, 'n'},   {1e-12, 1e12, 'p'}, {1e-15, 1e15, 'f'}, {1e-18, 1e18, 'a'}};
        // A decibel level is a logarithm: a prefix would misstate it.
        if (QVX_CommonCalc::bIsDecibelUnit(sBaseUnitText))
            break;
        // The limits fall from row to row, so the first one not above the magnitude decides: 2500
        // takes "k" and reads 2.5, 0.02 takes "m" and reads 20.
        for (const Step& st : astSteps) {
            if (dMag < st.dLimit)
                continue;
            if (st.cPrefix) {
                // A reciprocal of 0 marks the rows that divide. Small values are multiplied
                // because 1e3 is exact in a double while 1e-3 is not.
                dMag = st.dReciprocal != 0.0 ? dMag * st.dReciprocal : dMag / st.dLimit;
                sScaledUnitText = QLatin1Char(st.cPrefix) + sBaseUnitText;
            }
            // Outside the prefix test, so that the row for 1.0 also ends the search and leaves the
            // value unprefixed.
            break;
        }
        break;
    }
    default:
        break;
    }
    dScaledValue = dSign * dMag;
}

// Rounds the given and the scaled value separately and leaves dRawValue and dBaseValue alone. Both
// callers pass lPrecision; vUpdateTexts reads that field itself, so another argument would round
// to one precision and print with another.
void QVX_UnitValue::vApplyPrecision(int32_t lDecimals)
{
    if (lDecimals < 0) {
        vUpdateTexts();
        return;
    }
    const double dUnrounded = dScaledValue;
    dValue = QVX_CommonCalc::dRoundDecimals(lDecimals, dValue);
    dScaledValue = QVX_CommonCalc::dRoundDecimals(lDecimals, dScaledValue);
    // Rounding reached the next prefix (999.9996 us -> 1000.000 us): show it
    // one prefix up, unless the unit is already at the top. A value that was
    // at or above the prefix base before rounding was left there on purpose
    // by the scaling (5000 Ms, 1500 kS, 5000 V) and keeps its unit.
    if (dValue != dScaledValue && std::fabs(dScaledValue) >= dPrefixBase &&
        std::fabs(dUnrounded) < dPrefixBase) {
        // Indexed by unit kind, so the order must follow KIND_TIME to KIND_SAMPLES.
        static const char* const apszPlain[] = {"s", "V", "Hz", "S"};
        const QString sPlain =
            dwUnitKind < KIND_CUSTOM ? QString(QLatin1String(apszPlain[dwUnitKind])) : sBaseUnitText;
        QString sNext;
        if (bNextPrefix(sScaledUnitText, sPlain, sNext)) {
            dScaledValue /= dPrefixBase;
            sScaledUnitText = sNext;
            if (dwUnitKind == KIND_TIME && lScaledUnitId > 0)
                --lScaledUnitId;
        }
    }
    vUpdateTexts();
}

void QVX_UnitValue::vUpdateTexts()
{
    const QLatin1Char cBlank(' ');
    // "%g" keeps six significant digits, so this text and the base text are for reading, not for
    // computing.
    sText = QString::asprintf("%g", dValue) + cBlank + sUnitText;
    sBaseText = QString::asprintf("%g", dBaseValue) + cBlank + sBaseUnitText;

    double dShown = dScaledValue;
    int iDecimals = 0;
    // Infinity and NaN must be caught here, before the digit counting below; with automatic
    // precision they get 0 decimals.
    if (lPrecision >= 0 || !std::isfinite(dScaledValue)) {
        iDecimals = std::max(0, lPrecision);
    } else if (dPrefixBase == 1024.0) {
        // The decimals are counted on the given value brought below 1024: 1572864 Hz falls to 1536
        // and then 1.5, which needs one decimal and reads 1.5 MiHz.
        double dGiven = dValue;
        while (dGiven >= 1024.0)
            dGiven /= 1024.0;
        // A binary fraction always ends; the bound only guards noise.
        while (iDecimals < 15 && dGiven != std::floor(dGiven)) {
            dGiven *= 10.0;
            ++iDecimals;
        }
    } else {
        const double dInt = dValue > 0.0 ? std::floor(dValue) : 0.0;
        double dWhole = dInt;
        int iZeros = 0;
        // Counts the trailing zeros of the whole part, which need no decimals after the division
        // below. 2500000 Hz has five, so 2.5 is shown with 6 - 5 = 1 decimal as 2.5 MHz.
        while (dWhole >= 10.0 && bIsWholeMultiple(dWhole, 10.0)) {
            dWhole /= 10.0;
            ++iZeros;
        }
        if (dInt >= 1e9) {
            dShown = dValue / 1e9;
            iDecimals = std::max(0, 9 - iZeros);
        } else if (dInt >= 1e6) {
            dShown = dValue / 1e6;
            iDecimals = std::max(0, 6 - iZeros);
        } else if (dInt >= 1e3) {
            dShown = dValue / 1e3;
            iDecimals = std::max(0, 3 - iZeros);
        } else if (std::fabs(dValue) < 1.0) {
            // Counted on the scaled value, the one shown in this case: 0.0625 V is 62.5 mV and
            // needs one decimal.
            iDecimals = iFractionDigits(dScaledValue);
        }
    }
    // Adding 0.0 turns a negative zero, which rounding a small negative value can leave, into
    // plain zero, so no "-0" is printed.
    sScaledText = QString::number(dShown + 0.0, 'f', iDecimals) + cBlank + sScaledUnitText;
}
