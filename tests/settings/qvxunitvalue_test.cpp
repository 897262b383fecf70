// SPDX-License-Identifier: GPL-3.0-or-later
// Values with units and the shared numeric helpers. Expected texts are
// worked out by hand from the prefix rules, not taken from the code.
#include <QtTest>

#include "settings/qvx_commoncalc.h"
#include "settings/qvx_unitvalue.h"

// Checks how a number with a unit id becomes a text with a fitting prefix, and the shared rounding
// and scaling helpers. Each check fed by a _data function runs once per row: QFETCH takes the
// columns by name, the value goes through QVX_UnitValue or QVX_CommonCalc, and text, unit and
// number are compared. emptyValue and conversions work on fixed values instead; emptyValue keeps
// reusing one object, so the order of its steps matters. The other checks build their objects
// afresh and share no state.
class QvxUnitValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaledText_data();
    void scaledText();
    void emptyValue();
    void customValues_data();
    void customValues();
    void conversions();
    void decibelLevelsTakeNoPrefix_data();
    void decibelLevelsTakeNoPrefix();
    void roundDecimals_data();
    void roundDecimals();
    void scaleSI_data();
    void scaleSI();
    void scaleBinary_data();
    void scaleBinary();
};

// The unit column is a table id: 2 to 5 are s, ms, us and ns, 7 and 8 are V and mV, 12 to 14 are
// Hz, kHz and MHz, 16 is S. Precision is the number of decimals, with -1 for the automatic choice.
void QvxUnitValueTest::scaledText_data()
{
    QTest::addColumn<uint>("unit");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("scaled");

    // Rounding carries into the next prefix only when the given and the
    // scaled value round apart.
    QTest::newRow("carry ms") << 3u << 3 << 0.9999996 << "1.000 ms";
    // 999.9996 Hz gets no prefix, so the given and the scaled value are the same number and both
    // round to 1000.000; the unit stays Hz.
    QTest::newRow("no carry Hz") << 12u << 3 << 999.9996 << "1000.000 Hz";
    // 999999.996 ns is 999.999996 us, which two decimals turn into 1000.00 us; the text therefore
    // moves on to 1.00 ms.
    QTest::newRow("carry us to ms") << 5u << 2 << 999999.996 << "1.00 ms";
    QTest::newRow("zero time") << 4u << 0 << 0.0 << "0 s";
    QTest::newRow("zero voltage") << 8u << 0 << 0.0 << "0 V";
    QTest::newRow("zero frequency") << 12u << 0 << 0.0 << "0 Hz";
    QTest::newRow("zero samples") << 16u << 0 << 0.0 << "0 S";
    QTest::newRow("negative time") << 4u << 1 << -2500.0 << "-2.5 ms";
    // Values the scaling leaves at or above the prefix base keep their unit.
    QTest::newRow("time stays Ms") << 2u << 0 << 5e9 << "5000 Ms";
    QTest::newRow("voltage stays V") << 7u << 0 << 5000.0 << "5000 V";
    // 1500000 S would be 1.5 MS, which cannot be shown without decimals; k is the largest prefix
    // that leaves a whole number.
    QTest::newRow("samples stay kS") << 16u << 0 << 1500000.0 << "1500 kS";
    // 2.5e-7 us is 0.25 ps; the half is rounded away from zero, giving 0.3 and not 0.2.
    QTest::newRow("time ps") << 4u << 1 << 2.5e-7 << "0.3 ps";
    QTest::newRow("voltage V") << 8u << 2 << 12500.0 << "12.50 V";
    QTest::newRow("voltage nV") << 7u << 1 << -3e-9 << "-3.0 nV";
    // 1024000 is 1000 times 1024, still below the 1024 needed for Mi. It is also 1024 times 1000,
    // so the row shows Ki preferred over k.
    QTest::newRow("binary samples stop") << 16u << 0 << 1024000.0 << "1000 KiS";
    QTest::newRow("binary samples") << 16u << 0 << 3072.0 << "3 KiS";
    QTest::newRow("decimal samples") << 16u << 0 << 2000.0 << "2 kS";
    QTest::newRow("samples not a multiple") << 16u << 0 << 1500.0 << "1500 S";
    // With decimals a count takes the prefix its decimals show exactly.
    QTest::newRow("binary count in decimals") << 16u << 3 << 13107200.0 << "12.500 MiS";
    // 13107201 is one more than 12.5 times 1048576. Three decimals hold 13107.201 kS exactly,
    // while MS would need six.
    QTest::newRow("as far as the decimals show it") << 16u << 3 << 13107201.0 << "13107.201 kS";
    QTest::newRow("decimal count in decimals") << 16u << 3 << 1500.0 << "1.500 kS";
    QTest::newRow("binary frequency") << 12u << 0 << 2048.0 << "2 KiHz";
    QTest::newRow("decimal frequency") << 12u << 0 << 3000.0 << "3 kHz";
    QTest::newRow("millihertz") << 12u << 2 << 0.0005 << "0.50 mHz";
    QTest::newRow("gigahertz from MHz") << 14u << 1 << 2500.0 << "2.5 GHz";
    // Automatic precision: as many decimals as the value needs.
    QTest::newRow("auto 1 kHz") << 12u << -1 << 1000.0 << "1 kHz";
    QTest::newRow("auto 1.5 MHz") << 12u << -1 << 1500000.0 << "1.5 MHz";
    QTest::newRow("auto 1.234567 MHz") << 12u << -1 << 1234567.0 << "1.234567 MHz";
    QTest::newRow("auto 1.25 GHz") << 12u << -1 << 1.25e9 << "1.25 GHz";
    QTest::newRow("auto 1 MiHz") << 12u << -1 << 1048576.0 << "1 MiHz";
    QTest::newRow("auto 1.5 MiHz") << 12u << -1 << 1572864.0 << "1.5 MiHz";
    QTest::newRow("auto 250 Hz") << 12u << -1 << 250.0 << "250 Hz";
    QTest::newRow("auto 0.25 Hz") << 12u << -1 << 0.25 << "0.25 Hz";
    // No prefix and no integer conversion for values that are not finite.
    QTest::newRow("infinite time") << 3u << 3 << qInf() << "inf s";
    QTest::newRow("negative infinite voltage") << 8u << 2 << -qInf() << "-inf V";
    QTest::newRow("nan frequency auto") << 12u << -1 << qQNaN() << "nan Hz";
    QTest::newRow("infinite frequency auto") << 13u << -1 << qInf() << "inf Hz";
    QTest::newRow("infinite samples") << 16u << 0 << qInf() << "inf S";
    QTest::newRow("nan samples auto") << 16u << -1 << qQNaN() << "nan S";
}

void QvxUnitValueTest::scaledText()
{
    QFETCH(uint, unit);
    QFETCH(int, precision);
    QFETCH(double, value);
    QFETCH(QString, scaled);
    const QVX_UnitValue oValue(unit, precision, value);
    QCOMPARE(oValue.sScaledText, scaled);
    QCOMPARE(oValue.sGetDisplayText(), scaled);
}

void QvxUnitValueTest::emptyValue()
{
    // The single argument is the precision, as the three decimals of the later texts show; the
    // unit starts as samples, id 16.
    QVX_UnitValue oValue(3);
    QCOMPARE(oValue.dwUnitKind, QVX_UnitValue::KIND_SAMPLES);
    QCOMPARE(oValue.dwUnitId, 16u);
    QCOMPARE(oValue.lScaledUnitId, 16);
    QVERIFY(oValue.sScaledText.isEmpty());
    QVERIFY(oValue.bValid && oValue.bScaled);

    // A second set recomputes every derived field, also the scaled unit id.
    oValue.vSetValue(4, 5000.0);
    QCOMPARE(oValue.sScaledText, QStringLiteral("5.000 ms"));
    QCOMPARE(oValue.lScaledUnitId, 3);
    QCOMPARE(oValue.sText, QStringLiteral("5000 us"));
    oValue.vSetValue(2, 2.0);
    QCOMPARE(oValue.sScaledText, QStringLiteral("2.000 s"));
    QCOMPARE(oValue.lScaledUnitId, 2);
    QCOMPARE(oValue.dBaseValue, 2e6);
    QCOMPARE(oValue.sBaseText, QStringLiteral("2e+06 us"));

    // The display text follows the scaled flag.
    oValue.bScaled = false;
    // With the flag cleared the same object shows its base text instead of 2.000 s; no new set is
    // needed.
    QCOMPARE(oValue.sGetDisplayText(), QStringLiteral("2e+06 us"));

    // An id outside the table leaves the value as it was.
    oValue.vSetValue(40, 1.0);
    QCOMPARE(oValue.dBaseValue, 2e6);
}

void QvxUnitValueTest::customValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("nano") << 2.5e-7 << "250.000 nA";
    // 5e-19 is under the smallest prefix, atto, so no prefix is taken and three decimals leave
    // 0.000.
    QTest::newRow("below atto") << 5e-19 << "0.000 A";
    QTest::newRow("kilo") << 1500.0 << "1.500 kA";
    // 3e18 could be 3 E, but the prefixes for custom units end at P, so the number grows to 3000.
    QTest::newRow("peta stays") << 3e18 << "3000.000 PA";
    QTest::newRow("plain") << -12.5 << "-12.500 A";
    QTest::newRow("carry milli") << 0.9999996 << "1.000 A";
    QTest::newRow("infinite") << -qInf() << "-inf A";
    QTest::newRow("nan") << qQNaN() << "nan A";
}

void QvxUnitValueTest::customValues()
{
    QFETCH(double, value);
    QFETCH(QString, scaled);
    QVX_UnitValue oSet(3);
    oSet.vSetCustomValue(QStringLiteral("A"), value);
    QCOMPARE(oSet.sScaledText, scaled);
    QCOMPARE(oSet.dwUnitKind, QVX_UnitValue::KIND_CUSTOM);
    // The constructor with the custom id 29 has to give the same text as the setter, which
    // switches an object that began as samples.
    const QVX_UnitValue oBuilt(29, QStringLiteral("A"), 3, value);
    QCOMPARE(oBuilt.sScaledText, scaled);
    QCOMPARE(oBuilt.sUnitText, QStringLiteral("A"));
}

void QvxUnitValueTest::conversions()
{
    const QVX_UnitValue oFreq(12, 3, 2500.0);
    QCOMPARE(oFreq.sGetText(13), QStringLiteral("2.500 kHz"));
    QCOMPARE(oFreq.dGetValue(14), 0.0025);
    // Id 7 is a voltage; a frequency has no value there and gives 0.
    QCOMPARE(oFreq.dGetValue(7), 0.0);
    const QVX_UnitValue oTime(3, 3, 1.5);
    QCOMPARE(oTime.dGetValue(7), 0.0);
    QCOMPARE(oTime.dGetValue(4), 1500.0);
    // 1.5 ms is 0.0015 s, which the object's three decimals round up to 0.002.
    QCOMPARE(oTime.sGetText(2), QStringLiteral("0.002 s"));
    // Automatic precision does not carry over to this call: -1 prints six decimals here, where the
    // scaled text would drop the zeros.
    QCOMPARE(QVX_UnitValue(4, -1, 1.0).sGetText(4), QStringLiteral("1.000000 us"));
    const QVX_UnitValue oCustom(29, QStringLiteral("dB"), 3, -6.0);
    QCOMPARE(oCustom.sGetUnitText(29), QStringLiteral("dB"));
    QCOMPARE(oCustom.sGetUnitText(40), QString());
    // A custom unit cannot be converted, so asking in seconds returns the number unchanged, unlike
    // the 0 between a time and a voltage.
    QCOMPARE(oCustom.dGetValue(2), -6.0);
    QCOMPARE(oCustom.sGetUnitText(23), QStringLiteral("KiS"));
}

// A level in decibels is a logarithm: "m" before it would read as a
// thousandth of a level that is not there, so neither the readouts'
// values nor the SI scaling prefix one.
void QvxUnitValueTest::decibelLevelsTakeNoPrefix_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // With a prefix this would read -123.839 mdBFS, the same digits as the plain row at the end
    // but a different level.
    QTest::newRow("dBFS small") << "dBFS" << -0.123839 << "-0.124 dBFS";
    QTest::newRow("dB small") << "dB" << -0.422535 << "-0.423 dB";
    QTest::newRow("dBV large") << "dBV" << 1500.0 << "1500.000 dBV";
    QTest::newRow("dBm tiny") << "dBm" << 2e-5 << "0.000 dBm";
    QTest::newRow("dBFS plain") << "dBFS" << -123.839 << "-123.839 dBFS";
}

void QvxUnitValueTest::decibelLevelsTakeNoPrefix()
{
    QFETCH(QString, unit);
    QFETCH(double, value);
    QFETCH(QString, text);
    const QVX_UnitValue oLevel(29, unit, 3, value);
    QCOMPARE(oLevel.sScaledText, text);
    QCOMPARE(oLevel.sScaledUnitText, unit);
    double dScaled = 0.0;
    QString sScaledUnit;
    QVERIFY(QVX_CommonCalc::bScaleSI(unit, dScaled, sScaledUnit, value));
    QCOMPARE(sScaledUnit, unit);
    QCOMPARE(dScaled, value);
}

void QvxUnitValueTest::roundDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half up") << 1 << 2.25 << 2.3;
    QTest::newRow("half away from zero") << 1 << -2.25 << -2.3;
    QTest::newRow("below half") << 2 << 1.004 << 1.0;
    QTest::newRow("no decimals") << 0 << -0.5 << -1.0;
    // A negative count rounds left of the point: -1 means tens, so 125 becomes 130.
    QTest::newRow("tens") << -1 << 125.0 << 130.0;
}

void QvxUnitValueTest::roundDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(QVX_CommonCalc::dRoundDecimals(decimals, value), rounded);
}

void QvxUnitValueTest::scaleSI_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("scaled");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("milli") << 0.005 << 5.0 << "mV" << true;
    QTest::newRow("micro") << 0.0005 << 500.0 << "uV" << true;
    // The prefixes end at f here: 1e-20 V is 1e-5 fV and still counts as in range.
    QTest::newRow("femto however small") << 1e-20 << 1e-5 << "fV" << true;
    // 2e21 V would be 2000 EV, past the last prefix; value and unit come back unscaled, together
    // with false.
    QTest::newRow("too large") << 2e21 << 2e21 << "V" << false;
    QTest::newRow("negative kilo") << -1500.0 << -1.5 << "kV" << true;
    QTest::newRow("exa") << 5e20 << 500.0 << "EV" << true;
    QTest::newRow("zero") << 0.0 << 0.0 << "V" << true;
    QTest::newRow("plain") << 999.0 << 999.0 << "V" << true;
    QTest::newRow("infinite") << -qInf() << -qInf() << "V" << false;
    QTest::newRow("nan") << qQNaN() << qQNaN() << "V" << false;
}

void QvxUnitValueTest::scaleSI()
{
    QFETCH(double, value);
    QFETCH(double, scaled);
    QFETCH(QString, unit);
    QFETCH(bool, inRange);
    // Starts at -1, which no row expects, so a helper that leaves the output alone fails even for
    // zero.
    double dScaled = -1.0;
    QString sUnit;
    QCOMPARE(QVX_CommonCalc::bScaleSI(QStringLiteral("V"), dScaled, sUnit, value), inRange);
    // NaN equals nothing, itself included, and the difference of two infinities is NaN, so neither
    // could pass the tolerance test. For an expected 0 the tolerance is 0 as well.
    if (qIsNaN(scaled) || qIsInf(scaled))
        QVERIFY2(qIsNaN(scaled) ? qIsNaN(dScaled) : dScaled == scaled, qPrintable(QString::number(dScaled)));
    else
        QVERIFY2(qAbs(dScaled - scaled) <= 1e-9 * qAbs(scaled), qPrintable(QString::number(dScaled, 'g', 17)));
    QCOMPARE(sUnit, unit);
}

void QvxUnitValueTest::scaleBinary_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<uint>("base");
    QTest::addColumn<qint64>("scaled");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<quint64>("remainder");
    QTest::addColumn<uint>("result");
    // 3000 is 2 times 1024 plus 952: the scaled count is cut, not rounded, and the rest is handed
    // back in samples.
    QTest::newRow("kibi with remainder") << qint64(3000) << 1024u << qint64(2) << "KiS" << quint64(952) << 1u;
    QTest::newRow("below base") << qint64(1023) << 1024u << qint64(1023) << "S" << quint64(0) << 1u;
    QTest::newRow("mebi") << qint64(5 * 1048576 + 7) << 1024u << qint64(5) << "MiS" << quint64(7) << 1u;
    QTest::newRow("decimal giga") << qint64(2500000000) << 1000u << qint64(2) << "GS" << quint64(500000000) << 1u;
    QTest::newRow("exbi") << qint64(1) << 1024u << qint64(1) << "S" << quint64(0) << 1u;
    QTest::newRow("too large decimal") << qint64(2000000000000000000) << 1000u
                                       << qint64(2) << "ES" << quint64(0) << 1u;
    QTest::newRow("negative") << qint64(-2048) << 1024u << qint64(-2) << "KiS" << quint64(0) << 1u;
}

void QvxUnitValueTest::scaleBinary()
{
    QFETCH(qint64, count);
    QFETCH(uint, base);
    QFETCH(qint64, scaled);
    QFETCH(QString, unit);
    QFETCH(quint64, remainder);
    QFETCH(uint, result);
    int64_t llScaled = 0;
    QString sUnit;
    // 99 appears in no row, so the remainder must be written even when it is 0.
    uint64_t qwRemainder = 99;
    QCOMPARE(QVX_CommonCalc::dwScaleBinary(count, QStringLiteral("S"), llScaled, sUnit, base,
                                           &qwRemainder),
             result);
    QCOMPARE(qint64(llScaled), scaled);
    QCOMPARE(sUnit, unit);
    QCOMPARE(quint64(qwRemainder), remainder);
}

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(QvxUnitValueTest)
#include "qvxunitvalue_test.moc"
