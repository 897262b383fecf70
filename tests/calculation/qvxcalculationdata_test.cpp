// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The calculation data: cursor and view reports of every display kind, the
// cursor locks, the raw-code mask and the five calculation-area queries on
// small channels made in memory; and area queries from a job thread while
// the GUI thread keeps changing the displays.
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

#include "settings/devices/channelunitscaling.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"

namespace {

// One sample per microsecond, 1000 samples, the trigger at sample 0.
void vMakeChannel(QVX_FileChannel& roChannel, int lKind = 0)
{
    // At 1e6 samples per second one sample lasts 1 us, so a time in microseconds and its sample
    // number are the same figure. The area rows depend on this: a cursor at 300.0 is expected as
    // sample 300 as well.
    roChannel.vSetSampleRate(1e6);
    roChannel.vSetLen(1000);
    // The post-trigger count equals the length and the trigger sits at sample 0, so no sample has
    // a negative time and the complete area runs from 0 to 999.
    roChannel.vSetPostTrigger(1000);
    roChannel.vSetTrigPos(0);
    roChannel.vSetXAxisType(lKind);
}

}  // namespace

// Qt Test runs the private slots one after another and pairs a slot with the _data slot of the
// same name, calling the test once per row. Tests that check reports or areas build their own
// QVX_CalculationData, so no cursor state passes from one row or test to the next.
class QvxCalculationDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void analogCursor_data();
    void analogCursor();
    void otherKindsCursors();
    void cursorLocks();
    void rawCodeMask_data();
    void rawCodeMask();
    void areas_data();
    void areas();
    void queriesWhileDisplaysChange();
};

// The frequency is the reciprocal of the x distance in microseconds: 1000 us give 1 kHz and 500 us
// give 2 kHz. A distance of zero has to give a valid 0 Hz, not a division by zero.
void QvxCalculationDataTest::analogCursor_data()
{
    QTest::addColumn<double>("dBx");
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<bool>("bCustom");
    QTest::addColumn<QString>("sTimeUnit");
    QTest::addColumn<QString>("sFrequency");
    QTest::addColumn<bool>("bFrequencyValid");
    QTest::addColumn<bool>("bYValid");
    QTest::addColumn<bool>("bCustomYValid");
    QTest::newRow("cursors apart") << 1000.0 << "" << false << "" << "1.000 kHz" << true << true << false;
    QTest::newRow("equal x gives 0 Hz") << 0.0 << "" << false << "" << "0.000 Hz" << true << true << false;
    // Only the y of the cursor itself goes invalid with a custom unit; the y difference stays
    // valid, because its check follows bFrequencyValid, which is true here.
    QTest::newRow("custom unit hides y") << 500.0 << "A" << true << "" << "2.000 kHz" << true << false << true;
    // With a time unit of its own the x axis no longer counts in seconds, so a reciprocal would
    // not be a frequency. The row expects the y difference to go invalid along with it.
    QTest::newRow("custom time unit hides frequency") << 500.0 << "A" << true << "m" << "" << false << false << true;
}

// A at x 0, then B reported with the row's unit texts.
void QvxCalculationDataTest::analogCursor()
{
    QFETCH(double, dBx);
    QFETCH(QString, sUnit);
    QFETCH(bool, bCustom);
    QFETCH(QString, sTimeUnit);
    QFETCH(QString, sFrequency);
    QFETCH(bool, bFrequencyValid);
    QFETCH(bool, bYValid);
    QFETCH(bool, bCustomYValid);
    QVX_CalculationData oData(nullptr);
    QSignalSpy oChanged(&oData, &QVX_CalculationData::sigCursorAnalogDataChanged);
    // The custom x is the base x divided by 1000: for dBx 500 it is 0.5, which the display of a
    // custom time unit "m" shows as 500.000 mm. Both cursors are given this same custom point;
    // only the base points differ.
    QPointF oA(0.0, 100.0), oB(dBx, 250.0), oRaw(10.0, 20.0), oCustom(dBx / 1000.0, 1.5);
    // A display without a record: nothing changes, nothing is raised.
    oData.vSetAnalogCursor(3, CURSOR_A, &oA, &oRaw, sUnit, bCustom ? &oCustom : nullptr, sTimeUnit);
    QCOMPARE(oChanged.count(), 0);
    // -1 means that no display has reported a cursor yet; a report that was dropped must not
    // become the last one.
    QCOMPARE(oData.lGetLastAnalogCursorDisplay(), -1);

    oData.vAddAnalogDisplayInfo(3);
    oData.vSetAnalogCursor(3, CURSOR_A, &oA, &oRaw, sUnit, bCustom ? &oCustom : nullptr, sTimeUnit);
    // B gets no raw point while A got one, which sets up the check of the raw differences at the
    // end.
    oData.vSetAnalogCursor(3, CURSOR_B, &oB, nullptr, sUnit, bCustom ? &oCustom : nullptr, sTimeUnit);
    // One signal per accepted report: two after the record was added, none from the dropped report
    // before.
    QCOMPARE(oChanged.count(), 2);
    const AnalogDisplayInfo* poInfo = oData.poGetAnalogDisplayInfo(3);
    // The pointers are compared, not the contents: the signal has to carry the stored record that
    // the getter returns, not a copy of it.
    QCOMPARE(oChanged.last().at(0).value<AnalogDisplayInfo*>(), poInfo);
    QCOMPARE(oData.lGetLastAnalogCursorDisplay(), 3);
    QCOMPARE(poInfo->oFrequency.bValid, bFrequencyValid);
    QCOMPARE(poInfo->oDiffY.bValid, bFrequencyValid);
    if (bFrequencyValid)
    {
        // The texts are compared only where they are valid. The difference is B minus A: 250 - 100
        // = 150, shown in mV.
        QCOMPARE(poInfo->oFrequency.sScaledText, sFrequency);
        QCOMPARE(poInfo->oDiffY.sScaledText, QStringLiteral("150.000 mV"));
    }
    QCOMPARE(poInfo->aoCursor[CURSOR_B].oY.bValid, bYValid);
    QCOMPARE(poInfo->aoCursor[CURSOR_B].oCustomY.bValid, bCustomYValid);
    if (!sTimeUnit.isEmpty())
        QCOMPARE(poInfo->aoCursor[CURSOR_B].oX.sScaledText, QStringLiteral("500.000 mm"));
    if (bCustom)
        QCOMPARE(poInfo->aoCursor[CURSOR_B].oCustomY.sScaledText, QStringLiteral("1.500 A"));
    // A raw point only for A: the raw differences are not valid.
    QVERIFY(poInfo->aoCursor[CURSOR_A].oRawX.bValid);
    QVERIFY(!poInfo->aoCursor[CURSOR_B].oRawX.bValid);
    QVERIFY(!poInfo->oDiffRawX.bValid);
}

// Each kind gets a display number and a spy of its own, so a report that ends up at the wrong kind
// shows in the counts. The record pointers are fetched once and read again after later reports, so
// those reports must update the record in place.
void QvxCalculationDataTest::otherKindsCursors()
{
    QVX_CalculationData oData(nullptr);
    QSignalSpy oFFT(&oData, &QVX_CalculationData::sigCursorFFTDataChanged);
    QSignalSpy oSpread(&oData, &QVX_CalculationData::sigCursorSpreadDataChanged);
    QSignalSpy oDigital(&oData, &QVX_CalculationData::sigCursorDigitalDataChanged);
    QSignalSpy oHistogram(&oData, &QVX_CalculationData::sigCursorHistogramDataChanged);
    QSignalSpy oXY(&oData, &QVX_CalculationData::sigCursorXYDataChanged);
    oData.vAddFFTDisplayInfo(1);
    oData.vAddSpreadDisplayInfo(2);
    oData.vAddDigitalDisplayInfo(3);
    oData.vAddHistogramDisplayInfo(4);
    oData.vAddXYDisplayInfo(5);

    // FFT levels: a difference of dB levels is in dB, of volts in volts.
    QPointF oA(1000.0, -20.0), oB(3000.0, -50.0);
    oData.vSetFFTCursor(1, CURSOR_A, nullptr, nullptr, "dBFS", &oA, "Hz");
    oData.vSetFFTCursor(1, CURSOR_B, nullptr, nullptr, "dBFS", &oB, "Hz");
    const FFTDisplayInfo* poFFT = oData.poGetFFTDisplayInfo(1);
    // B minus A is -50 - (-20) = -30. The reference drops out of a difference of two levels, so
    // the unit is dB and not dBFS.
    QCOMPARE(poFFT->oDiffCustomY.sScaledText, QStringLiteral("-30.000 dB"));
    QCOMPARE(poFFT->oDiffX.dBaseValue, 2000.0);
    // Only B is reported again, now in volts; the unit of the difference must follow at once,
    // although A was last reported in dBFS.
    oData.vSetFFTCursor(1, CURSOR_B, nullptr, nullptr, "V", &oB, "Hz");
    QCOMPARE(poFFT->oDiffCustomY.sBaseUnitText, QStringLiteral("V"));
    // Harmonics: five after eight leave five.
    QVector<QPointF> voEight(8, QPointF(50.0, -3.0));
    const QVector<QPointF> voFive(5, QPointF(60.0, -4.0));
    oData.vSetFFTHarmCursor(1, CURSOR_A, "dBFS", &voEight, "Hz");
    // The shorter list must cut the stored one, or three entries of the first report would remain.
    // The value 60 at index 4 further down shows that the kept entries were overwritten too, as
    // the first list held 50.
    oData.vSetFFTHarmCursor(1, CURSOR_A, "dBFS", &voFive, "Hz");
    QCOMPARE(poFFT->aoHarmonics[CURSOR_A].voX.size(), 5);
    QCOMPARE(poFFT->aoHarmonics[CURSOR_A].voY.size(), 5);
    QCOMPARE(poFFT->aoHarmonics[CURSOR_A].voX.at(4).dBaseValue, 60.0);
    // A null list clears the harmonics of that cursor and still counts as a report.
    oData.vSetFFTHarmCursor(1, CURSOR_A, "dBFS", nullptr, "Hz");
    QVERIFY(poFFT->aoHarmonics[CURSOR_A].voX.isEmpty());
    // Three cursor reports and three harmonic reports raise the same signal, hence six.
    QCOMPARE(oFFT.count(), 6);
    QCOMPARE(oData.lGetLastFFTCursorDisplay(), 1);

    // Spread: one unit gives a y difference; another unit keeps it.
    QPointF oS1(0.0, 1.0), oS2(10.0, 4.0), oS3(10.0, 9.0);
    oData.vSetSpreadCursor(2, CURSOR_A, &oS1, "bar");
    oData.vSetSpreadCursor(2, CURSOR_B, &oS2, "bar");
    const SpreadDisplayInfo* poSpread = oData.poGetSpreadDisplayInfo(2);
    QVERIFY(poSpread->bSameUnit);
    QCOMPARE(poSpread->oDiffY.dBaseValue, 3.0);
    // With K against bar a difference has no meaning, so the earlier 4 - 1 = 3 stays, where 9 - 1
    // would have given 8. Readers have to look at bSameUnit before they use oDiffY.
    oData.vSetSpreadCursor(2, CURSOR_B, &oS3, "K");
    QVERIFY(!poSpread->bSameUnit);
    QCOMPARE(poSpread->oDiffY.dBaseValue, 3.0);
    // The frequency does not depend on the y units: 10 us apart gives 100000 Hz.
    QCOMPARE(poSpread->oFrequency.dBaseValue, 100000.0);
    QCOMPARE(oSpread.count(), 3);

    // Digital: no sample number leaves it, and its difference, invalid.
    const bool bHigh = true;
    oData.vSetDigitalCursor(3, CURSOR_A, 10.0, 10, &bHigh, true, "0x1F");
    // -1 stands for no sample number and a null level for no level. The frequency needs neither:
    // 30 - 10 = 20 us gives 50 kHz.
    oData.vSetDigitalCursor(3, CURSOR_B, 30.0, -1, nullptr, false, QString());
    const DigitalDisplayInfo* poDigital = oData.poGetDigitalDisplayInfo(3);
    QVERIFY(poDigital->aoCursor[CURSOR_A].oSampleNr.bValid);
    QVERIFY(!poDigital->aoCursor[CURSOR_B].oSampleNr.bValid);
    QVERIFY(!poDigital->oDiffSampleNr.bValid);
    QVERIFY(!poDigital->aoCursor[CURSOR_B].oLevel.bValid);
    QCOMPARE(poDigital->aoCursor[CURSOR_A].oLevel.dBaseValue, 1.0);
    QCOMPARE(poDigital->aoCursor[CURSOR_A].sDigBusValText, QStringLiteral("0x1F"));
    QCOMPARE(poDigital->oFrequency.sScaledText, QStringLiteral("50.000 kHz"));
    // Once B has a sample number the difference becomes valid by itself, 30 - 10 = 20, without a
    // new report of A.
    oData.vSetDigitalCursor(3, CURSOR_B, 30.0, 30, nullptr, false, QString());
    QVERIFY(poDigital->oDiffSampleNr.bValid);
    QCOMPARE(poDigital->oDiffSampleNr.dBaseValue, 20.0);
    QCOMPARE(oDigital.count(), 3);

    // Histogram: the custom point carries everything, y and raw go.
    QPointF oH(12.0, 345.0);
    oData.vSetHistogramCursor(4, CURSOR_A, nullptr, nullptr, "hits", &oH, "code");
    const HistogramDisplayInfo* poHistogram = oData.poGetHistogramDisplayInfo(4);
    QVERIFY(poHistogram->aoCursor[CURSOR_A].oCustomY.bValid && !poHistogram->aoCursor[CURSOR_A].oY.bValid);
    QVERIFY(!poHistogram->oFrequency.bValid && !poHistogram->oDiffRawX.bValid);
    // A report with no point at all still raises the signal, so that a view can take the old
    // values away; the count below is therefore 2.
    oData.vSetHistogramCursor(4, CURSOR_A, nullptr, nullptr, "hits", nullptr, "code");
    QCOMPARE(oHistogram.count(), 2);
    QCOMPARE(oData.lGetLastHistogramCursorDisplay(), 4);

    // X-Y: the second point is kept per cursor.
    QPointF oXYPoint(1.5, 200.0), oSecond(2.0, 3.0);
    // Only B is ever reported here, so its values must not wait for A. The x of this kind is a
    // voltage, not a time, as the text 1.500 V shows.
    oData.vSetXYCursor(5, CURSOR_B, &oXYPoint, "bar", &oSecond, "K");
    const XYDisplayInfo* poXY = oData.poGetXYDisplayInfo(5);
    QCOMPARE(poXY->aoCursor[CURSOR_B].oX.sScaledText, QStringLiteral("1.500 V"));
    QVERIFY(poXY->aoCustomX[CURSOR_B].bValid);
    oData.vSetXYCursor(5, CURSOR_B, &oXYPoint, "bar", nullptr, "K");
    QVERIFY(!poXY->aoCustomX[CURSOR_B].bValid);
    QCOMPARE(oXY.count(), 2);
    // X-Y displays share the last-cursor number with the analog ones. No analog cursor is reported
    // in this test, so the 5 can only come from the X-Y reports.
    QCOMPARE(oData.lGetLastAnalogCursorDisplay(), 5);
}

void QvxCalculationDataTest::cursorLocks()
{
    QVX_CalculationData oData(nullptr);
    oData.vAddAnalogDisplayInfo(0);
    const AnalogDisplayInfo* poInfo = oData.poGetAnalogDisplayInfo(0);
    // A lock makes the raw y of its cursor valid, but the difference needs both cursors locked.
    // Unlocking one takes back its own value and the difference and leaves the other cursor alone.
    oData.slLockCursor(0, 7, CURSOR_A);
    QVERIFY(poInfo->aoCursor[CURSOR_A].oRawY.bValid);
    QVERIFY(!poInfo->oDiffRawY.bValid);
    oData.slLockCursor(0, 7, CURSOR_B);
    QVERIFY(poInfo->oDiffRawY.bValid);
    oData.slUnlockCursor(0, 7, CURSOR_A);
    QVERIFY(!poInfo->aoCursor[CURSOR_A].oRawY.bValid);
    QVERIFY(!poInfo->oDiffRawY.bValid);
    QVERIFY(poInfo->aoCursor[CURSOR_B].oRawY.bValid);
    oData.slLockCursor(9, 7, CURSOR_A);  // no record: nothing
}

// With a factor above 1 the mask has 15 bits plus the base-2 logarithm of the resolution:
// resolution 4 gives 15 + 2 = 17 bits, 0x1FFFF, and 0x10000 gives 15 + 16 = 31. With factor 0 or 1
// all 32 bits stay, whatever the resolution.
void QvxCalculationDataTest::rawCodeMask_data()
{
    QTest::addColumn<int>("lFactor");
    QTest::addColumn<int>("lResolution");
    QTest::addColumn<uint>("dwMask");
    QTest::newRow("no interpolation") << 1 << 4 << 0xFFFFFFFFu;
    QTest::newRow("factor 0 counts as 1") << 0 << 4 << 0xFFFFFFFFu;
    QTest::newRow("resolution 1") << 2 << 1 << 0x7FFFu;
    QTest::newRow("resolution 2") << 2 << 2 << 0xFFFFu;
    QTest::newRow("resolution 4") << 2 << 4 << 0x1FFFFu;
    QTest::newRow("resolution 0 counts as 1") << 4 << 0 << 0x7FFFu;
    QTest::newRow("31 bits at most") << 2 << 0x10000 << 0x7FFFFFFFu;
}

void QvxCalculationDataTest::rawCodeMask()
{
    QFETCH(int, lFactor);
    QFETCH(int, lResolution);
    QFETCH(uint, dwMask);
    QCOMPARE(dwGetRawCodeMask(lFactor, lResolution), dwMask);
}

// lDisplayType picks the kind of record: 0 analog, 1 digital, 2 FFT, 4 spread, 5 X-Y. lKind is the
// x axis type given to the channel. Every row expects true, so the result does not tell a caller
// whether the display was found; a cursor query without a usable record answers 0..1 instead.
void QvxCalculationDataTest::areas_data()
{
    QTest::addColumn<QString>("sQuery");
    QTest::addColumn<int>("lKind");
    QTest::addColumn<int>("lDisplayType");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<qint64>("llFirst");
    QTest::addColumn<qint64>("llLast");
    QTest::addColumn<double>("dStart");
    QTest::addColumn<double>("dEnd");
    // The fixture: analog display 0 with cursors at 300 and 100 us (B left
    // of A) and view 200..400; spread display 4 with cursors 10, 20; FFT
    // display 2 with cursors at 50 and 100 (custom x, twice the base
    // value); digital display 1 with cursors 40, 60 and view 500..600.
    // Times passed in: 700 and 800.
    QTest::newRow("complete") << "complete" << 0 << 0 << true << qint64(0) << qint64(999) << 0.0 << 999.0;
    QTest::newRow("cursor, B left of A") << "cursor" << 0 << 0 << true << qint64(100) << qint64(300) << 100.0
                                         << 300.0;
    QTest::newRow("cursor, spread") << "cursor" << 0 << 4 << true << qint64(10) << qint64(20) << 10.0 << 20.0;
    QTest::newRow("cursor, display closed") << "cursor closed" << 0 << 0 << true << qint64(0) << qint64(1) << 0.0
                                            << 1.0;
    QTest::newRow("cursor, X-Y display") << "cursor" << 0 << 5 << true << qint64(0) << qint64(1) << 0.0 << 1.0;
    // The cursor query converts custom x to base x by the channel's scaling, a factor of 1000 /
    // 500 = 2: cursors at 50 and 100 become 100 and 200.
    QTest::newRow("cursor, FFT result scaled") << "cursor" << 1 << 2 << true << qint64(100) << qint64(200) << 100.0
                                               << 200.0;
    QTest::newRow("view") << "view" << 0 << 0 << true << qint64(200) << qint64(400) << 200.0 << 400.0;
    // The times are in-out arguments here: the 700 and 800 passed in come back unchanged, and the
    // sample numbers are worked out from them.
    QTest::newRow("view, X-Y keeps the times") << "view" << 0 << 5 << true << qint64(700) << qint64(800) << 700.0
                                               << 800.0;
    // Unlike the cursor query, the view query does not apply the factor of 2, so 30..60 stays
    // 30..60.
    QTest::newRow("view, FFT result as it is") << "view" << 1 << 2 << true << qint64(30) << qint64(60) << 30.0
                                               << 60.0;
    QTest::newRow("digital cursor") << "digital cursor" << 0 << 1 << true << qint64(40) << qint64(60) << 40.0
                                    << 60.0;
    QTest::newRow("digital cursor, closed") << "digital cursor closed" << 0 << 1 << true << qint64(0) << qint64(1)
                                            << 0.0 << 1.0;
    QTest::newRow("digital view") << "digital view" << 0 << 1 << true << qint64(500) << qint64(600) << 500.0
                                  << 600.0;
    // The fallback differs from that of the cursors: 0..0 rather than 0..1, and the times passed
    // in are overwritten.
    QTest::newRow("digital view never reported") << "digital view closed" << 0 << 1 << true << qint64(0)
                                                 << qint64(0) << 0.0 << 0.0;
}

void QvxCalculationDataTest::areas()
{
    QFETCH(QString, sQuery);
    QFETCH(int, lKind);
    QFETCH(int, lDisplayType);
    QFETCH(bool, bResult);
    QFETCH(qint64, llFirst);
    QFETCH(qint64, llLast);
    QFETCH(double, dStart);
    QFETCH(double, dEnd);
    QVX_CalculationData oData(nullptr);
    oData.vAddAnalogDisplayInfo(0);
    // A lies right of B on purpose, so the cursor query has to sort the two before it fills start
    // and end.
    QPointF oA(300.0, 0.0), oB(100.0, 0.0);
    oData.vSetAnalogCursor(0, CURSOR_A, &oA, nullptr, QString(), nullptr, QString());
    oData.vSetAnalogCursor(0, CURSOR_B, &oB, nullptr, QString(), nullptr, QString());
    oData.vSetAnalogView(0, 200.0, 400.0);
    // All four kinds use display number 0. The records are kept per kind, so they do not collide,
    // and the type argument alone tells them apart.
    oData.vAddSpreadDisplayInfo(0);
    QPointF oS1(10.0, 0.0), oS2(20.0, 0.0);
    oData.vSetSpreadCursor(0, CURSOR_A, &oS1, "V");
    oData.vSetSpreadCursor(0, CURSOR_B, &oS2, "V");
    oData.vAddFFTDisplayInfo(0);
    QPointF oF1(50.0, 0.0), oF2(100.0, 0.0);
    oData.vSetFFTCursor(0, CURSOR_A, nullptr, nullptr, "dBFS", &oF1, "kHz");
    oData.vSetFFTCursor(0, CURSOR_B, nullptr, nullptr, "dBFS", &oF2, "kHz");
    oData.vSetFFTView(0, 30.0, 60.0);
    oData.vAddDigitalDisplayInfo(0);
    oData.vSetDigitalCursor(0, CURSOR_A, 60.0, 60, nullptr, false, QString());
    oData.vSetDigitalCursor(0, CURSOR_B, 40.0, 40, nullptr, false, QString());
    oData.vSetDigitalView(0, 500.0, 600.0);
    // No kind has a record for display 9, which makes it stand for a closed display.
    const int lDisplay = sQuery.endsWith(QLatin1String("closed")) ? 9 : 0;

    QVX_FileAIChannel oAnalog(1);
    vMakeChannel(oAnalog, lKind);
    ChannelUnitScaling* poScaling = oAnalog.poGetUnitScaling();
    QVERIFY(poScaling);
    // Base 0..1000 maps to custom 0..500, so one custom unit is two base units. The scaling is set
    // for every row, but only the FFT cursor row expects a changed result.
    poScaling->dTimeMinBase = 0.0;
    poScaling->dTimeMaxBase = 1000.0;
    poScaling->dTimeMinCustom = 0.0;
    poScaling->dTimeMaxCustom = 500.0;
    QVX_FileDIChannel oDigital(2);
    vMakeChannel(oDigital);
    // No row expects -7, so an output that a query forgets to write fails the comparison.
    int64_t llGotFirst = -7, llGotLast = -7;
    double dGotStart = 700.0, dGotEnd = 800.0;
    bool bGot = false;
    if (sQuery == "complete")
        bGot = oData.bGetCompleteSignalArea(&oAnalog, llGotFirst, llGotLast, dGotStart, dGotEnd);
    else if (sQuery.startsWith("cursor"))
        bGot = oData.bGetCursorArea(&oAnalog, llGotFirst, llGotLast, dGotStart, dGotEnd, lDisplay, lDisplayType);
    else if (sQuery == "view")
        bGot = oData.bGetCurrentViewArea(&oAnalog, llGotFirst, llGotLast, dGotStart, dGotEnd, lDisplay,
                                         lDisplayType);
    else if (sQuery.startsWith("digital cursor"))
        bGot = oData.bGetDigitalCursorArea(&oDigital, llGotFirst, llGotLast, dGotStart, dGotEnd, lDisplay, 1);
    else
        bGot = oData.bGetDigitalCurrentViewArea(&oDigital, llGotFirst, llGotLast, dGotStart, dGotEnd, lDisplay, 1);
    QCOMPARE(bGot, bResult);
    // QCOMPARE wants both sides of one type, and int64_t is not the same type as qint64 on every
    // platform, hence the conversion.
    QCOMPARE(qint64(llGotFirst), llFirst);
    QCOMPARE(qint64(llGotLast), llLast);
    QCOMPARE(dGotStart, dStart);
    QCOMPARE(dGotEnd, dEnd);
}

// A job-like thread asks for the cursor area of display 0 in a loop while
// the GUI thread adds, moves, removes and re-adds displays 10 000 times:
// every answer is a state the display's cursors really passed through
// (0..1 while it is gone, the fresh record, one cursor moved, both moved),
// never a torn value.
void QvxCalculationDataTest::queriesWhileDisplaysChange()
{
    QVX_CalculationData oData(nullptr);
    QVX_FileAIChannel oChannel(1);
    vMakeChannel(oChannel);
    // The job thread only counts. The Qt Test macros leave the function they stand in, which in
    // the lambda would end just the thread's loop, so the verdict is left to the test function.
    std::atomic<bool> bStop{false};
    std::atomic<int> iBad{0};
    std::atomic<int> iQueries{0};
    std::thread oJob([&] {
        while (!bStop)
        {
            int64_t llFirst = 0, llLast = 0;
            double dStart = 0.0, dEnd = 0.0;
            oData.bGetCursorArea(&oChannel, llFirst, llLast, dStart, dEnd, 0, 0);
            // Even rounds set A 100 and B 300, odd ones 200 and 400. A fresh record with only A
            // moved gives 0..100 or 0..200; a new A beside the B of the round before gives
            // 200..300 or 100..400. The two times are compared as a pair, so 100 with 200, each
            // fine alone, counts as bad.
            static const QVector<QPair<double, double>> voStates{
                {0.0, 1.0},     {0.0, 0.0},     {0.0, 100.0},   {0.0, 200.0},
                {100.0, 300.0}, {200.0, 300.0}, {200.0, 400.0}, {100.0, 400.0}};
            if (!voStates.contains(qMakePair(dStart, dEnd)))
                ++iBad;
            ++iQueries;
        }
    });
    for (int i = 0; i < 10000; ++i)
    {
        const bool bSecond = i % 2 == 1;
        QPointF oA(bSecond ? 200.0 : 100.0, 0.0), oB(bSecond ? 400.0 : 300.0, 0.0);
        oData.vAddAnalogDisplayInfo(0);
        // Other displays come and go beside it, moving the map's nodes.
        oData.vAddAnalogDisplayInfo(1 + i % 7);
        // A and B are two separate reports, so a query may fall between them; the states with only
        // one cursor moved are there for this.
        oData.vSetAnalogCursor(0, CURSOR_A, &oA, nullptr, QString(), nullptr, QString());
        oData.vSetAnalogCursor(0, CURSOR_B, &oB, nullptr, QString(), nullptr, QString());
        // The offset keeps the removed display apart from the one just added and never hits 0.
        // Round 4 adds display 5 and removes display 1, which round 0 added. In the first rounds
        // the display to remove does not exist yet, and the call has to bear that.
        oData.vRemoveAnalogDisplayInfo(1 + (i + 3) % 7);
        if (i % 3 == 0)
            oData.vRemoveAnalogDisplayInfo(0);
    }
    // The thread holds references to the locals above, so it must have ended before they go.
    // Joining also comes before the checks: a failed check returns at once, and destroying a
    // std::thread that is still joinable ends the program.
    bStop = true;
    oJob.join();
    QCOMPARE(iBad.load(), 0);
    // Without this a thread that never got to ask would pass with zero bad answers.
    QVERIFY(iQueries.load() > 0);
}

// No window is needed, so a core application is enough and the test runs without a display server.
// The class with Q_OBJECT is declared in this source, so the moc output has to be included after
// it.
QTEST_GUILESS_MAIN(QvxCalculationDataTest)
#include "qvxcalculationdata_test.moc"
