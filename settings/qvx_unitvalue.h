// SPDX-License-Identifier: GPL-3.0-or-later
// A number with its unit: the value as given, the same value in the base
// unit of its kind (us, mV, Hz, S or a custom unit), the value with an
// automatically chosen prefix, and their ready-made texts. A plain value
// type, copied freely; not thread-safe, each thread uses its own copies.
#pragma once

#include <QString>
#include <cstdint>

class QVX_UnitValue
{
public:
    // Unit kinds.
    static constexpr uint32_t KIND_TIME = 0;
    static constexpr uint32_t KIND_VOLTAGE = 1;
    static constexpr uint32_t KIND_FREQUENCY = 2;
    static constexpr uint32_t KIND_SAMPLES = 3;
    static constexpr uint32_t KIND_CUSTOM = 4;

    // Unit ids: 0 "Ms" 1 "ks" 2 "s" 3 "ms" 4 "us" 5 "ns" 6 "ps", 7 "V" 8 "mV"
    // 9 "uV" 10 "nV" 11 "pV", 12 "Hz" 13 "kHz" 14 "MHz" 15 "GHz", 16 "S" 17
    // "kS" ... 22 "ES", 23 "KiS" ... 28 "EiS", 29 a custom unit text.
    static constexpr uint32_t UNIT_US = 4;
    static constexpr uint32_t UNIT_MV = 8;
    static constexpr uint32_t UNIT_HZ = 12;
    static constexpr uint32_t UNIT_SAMPLES = 16;
    static constexpr uint32_t UNIT_CUSTOM = 29;
    static constexpr uint32_t UNIT_COUNT = 30;

    // An empty value: kind samples, every unit id 16, values 0, texts empty.
    // lPrecision is the number of decimals of the scaled text, -1 automatic.
    explicit QVX_UnitValue(int32_t lPrecision = -1);
    // A value dValue in unit dwUnitId (0-29).
    QVX_UnitValue(uint32_t dwUnitId, int32_t lPrecision, double dValue);
    // The same with a custom unit text, meant for unit id 29.
    QVX_UnitValue(uint32_t dwUnitId, const QString& sCustomUnit, int32_t lPrecision,
                  double dValue);

    // Sets dValue in unit dwUnitId (0-29) and recomputes every derived field.
    // An id above 29 is ignored.
    void vSetValue(uint32_t dwUnitId, double dValue);
    // Sets dValue in the custom unit sUnit (unit id 29); the given unit text
    // stays as it is.
    void vSetCustomValue(const QString& sUnit, double dValue);

    // The base value expressed in unit dwUnitId; 0 for a unit of another kind
    // or an id above 29. A custom value answers its base value for every id.
    double dGetValue(uint32_t dwUnitId) const;
    // The symbol of unit dwUnitId; for 29 the base unit text; above 29 empty.
    QString sGetUnitText(uint32_t dwUnitId) const;
    // dGetValue (dwUnitId) with the precision as decimals (automatic: 6),
    // a blank and sGetUnitText (dwUnitId).
    QString sGetText(uint32_t dwUnitId) const;
    // dGetValue (dwUnitId) with the fewest digits that read back as the
    // same number ("1.25e-05 s"), whatever the precision: for readers that
    // compute with the text.
    QString sGetExactText(uint32_t dwUnitId) const;
    // The scaled text while bScaled is set, else the base text.
    QString sGetDisplayText() const;

    uint32_t dwUnitKind;     // KIND_...
    bool bValid;             // cleared by readers' records while no value is known
    bool bScaled;            // sGetDisplayText shows the scaled (true) or base text
    int32_t lPrecision;      // decimals of the scaled text, -1 automatic
    double dRawValue;        // the value exactly as last given
    double dValue;           // the value in the given unit, rounded to the precision
    double dBaseValue;       // the value in the base unit of its kind
    double dScaledValue;     // the value in the chosen unit, rounded to the precision
    uint32_t dwUnitId;       // given unit id
    uint32_t dwBaseUnitId;   // 4, 8, 12, 16 or 29
    int32_t lScaledUnitId;   // unit a time value was scaled to; 16 in an empty value
    QString sUnitText;       // symbol of the given unit, or the custom text
    QString sBaseUnitText;
    QString sScaledUnitText; // prefix and unit of the scaled value
    QString sText;           // given value and unit ("%g")
    QString sBaseText;       // base value and unit ("%g")
    QString sScaledText;     // scaled value with its decimals and unit
    int32_t lLabelPosX;      // pixel position of an axis label; written by displays only
    int32_t lLabelPosY;
    double dPrefixBase;      // 1000.0 decimal or 1024.0 binary prefixes

private:
    void vScale();
    void vApplyPrecision(int32_t lDecimals);
    void vUpdateTexts();
};
