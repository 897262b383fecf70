// SPDX-License-Identifier: GPL-3.0-or-later
// What every value job shares: its crossing levels and settings keys, the
// clone's defaults, the copy from a template, the scaling of values into
// prefixed units and the result entries written into a channel's value
// info.
#include <QtTest>

#include <memory>

#include "settings/calcjobsetup.h"
#include "calculation/jobs/calcprocessdatasinglevalue.h"
#include "settings/calcresultset.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalccycled.h"
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {
// A channel holding a value info for the job, and a record over it whose
// working value info is the run's own (what the job builds; the channel
// shows what it publishes).
struct Stage
{
    // The id must match the job's: the channel's value info, the record and oWork are all created
    // with it, and results are later looked up in the channel by the same number.
    explicit Stage(int32_t lJobId) : oChannel(7), oWork(lJobId)
    {
        // At 1 MHz one sample lasts 1 us, so a sample index and its time in microseconds are the
        // same number: sample 250 is expected at 250 us.
        oChannel.vSetSampleRate(1e6);
        oChannel.vSetLen(1000);
        oChannel.vSetPostTrigger(1000);
        // This is the info the channel shows. It has the same job id as oWork but is a separate
        // object, which lets a test tell published results from those still being built.
        oChannel.vSetCalcValueInfo(new QVX_CalcValueInfo(lJobId));
        poRecord = std::make_unique<CalcProcessDataSingleValue>(&oChannel, lJobId);
        // Entries written through the record land in oWork, and poResults() reads them there.
        poRecord->m_poValueInfo = &oWork;
    }
    // Null until the job has made a result set, so callers check the pointer before they look at
    // entries.
    CalcResultSet* poResults() const { return oWork.poGetResults(); }
    // The record holds pointers to the two members above it. Members are destroyed in reverse
    // order, so poRecord has to stay declared last to go first.
    QVX_FileAIChannel oChannel;
    QVX_CalcValueInfo oWork;
    std::unique_ptr<CalcProcessDataSingleValue> poRecord;
};
}  // namespace

// The class has no members and no init(): each test builds its own job and stage, so the tests can
// run in any order or alone.
class QVX_JobCalcSingleValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data, calls that first and then
    // runs the test once per row. Renaming one of the two means renaming both.
    void scaledValues_data();
    void scaledValues();
    void positionEntryOnlyWithoutAveraging_data();
    void positionEntryOnlyWithoutAveraging();
    void childAndTopSets();
    void templateCopy_data();
    void templateCopy();
    void cloneStartsAtTheDefaults();
    void settingsKeys();
    void defaultResultAndEmptyResult();
};

void QVX_JobCalcSingleValueTest::scaledValues_data()
{
    // The input is in millivolts, while the expected number and unit are what the user reads, so a
    // row converts by 1000 before a prefix is chosen.
    QTest::addColumn<double>("dMilliVolts");
    QTest::addColumn<bool>("bCustom");
    QTest::addColumn<double>("dShown");
    QTest::addColumn<QString>("sUnit");
    QTest::newRow("0 V") << 0.0 << false << 0.0 << " V";
    QTest::newRow("0.4 V") << 400.0 << false << 400.0 << " mV";
    QTest::newRow("0.0004 V") << 0.4 << false << 400.0 << " uV";
    // 2.5e-10 mV is 2.5e-13 V, which reads as 250 with the femto prefix.
    QTest::newRow("2.5e-13 V") << 2.5e-10 << false << 250.0 << " fV";
    // The prefix follows the magnitude and the sign stays with the number: -3e6 mV is -3000 V,
    // shown as -3 kV.
    QTest::newRow("-3 kV") << -3e6 << false << -3.0 << " kV";
    // 5e24 mV is 5e21 V. Even with the exa prefix that would leave 5000, and the value is expected
    // back in plain volts.
    QTest::newRow("5e21 V unscaled") << 5e24 << false << 5e21 << " V";
    // 1 mV is one custom unit.
    QTest::newRow("1500 custom units") << 1500.0 << true << 1.5 << " kbar";
}

// A y value in volts or in the channel's custom unit, with one leading
// blank before the prefixed unit.
void QVX_JobCalcSingleValueTest::scaledValues()
{
    QFETCH(double, dMilliVolts);
    QFETCH(bool, bCustom);
    QFETCH(double, dShown);
    QFETCH(QString, sUnit);
    QVX_JobCalcSignalInfo oJob("Signal Info", nullptr, 3, 0);
    Stage oStage(3);
    if (bCustom)
    {
        // The first pair of limits is in millivolts, the second in the custom unit. Both span
        // -1000 to 1000, so 1500 mV reads 1500 bar and is shown as 1.5 kbar.
        ChannelUnitScaling* poScaling = oStage.oChannel.poGetUnitScaling();
        *poScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 1000, -1000);
        // Set after the assignment, because the assignment replaces the whole object, this flag
        // included.
        poScaling->bUnitValid = true;
    }
    // The 1 puts the value into the top set and makes that set if there is none, so no heading is
    // needed here. The 3 is the precision checked below.
    oJob.vAddYValue(QStringLiteral("Average: "), oStage.poRecord.get(), 1, 3, dMilliVolts);
    CalcResultSet* poSet = oStage.poResults();
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.size(), 1);
    const CalcResultEntry& roEntry = poSet->loEntries.at(0);
    QCOMPARE(roEntry.sName, QString("Average: "));
    // QCOMPARE allows doubles a small relative error, so scaled values need not match to the last
    // bit. An expected 0 still matches only 0.
    QCOMPARE(roEntry.oValue.toDouble(), dShown);
    QCOMPARE(roEntry.sUnitText, sUnit);
    QCOMPARE(roEntry.lPrecision, 3);
}

void QVX_JobCalcSingleValueTest::positionEntryOnlyWithoutAveraging_data()
{
    QTest::addColumn<uint>("dwLoops");
    QTest::addColumn<int>("iEntries");
    QTest::newRow("one loop") << 1u << 2;
    QTest::newRow("five loops") << 5u << 1;
}

// The position forms add " @ " with the sample's time while no averaging
// blurs which sample it was; the entry keeps the time in microseconds.
void QVX_JobCalcSingleValueTest::positionEntryOnlyWithoutAveraging()
{
    QFETCH(uint, dwLoops);
    QFETCH(int, iEntries);
    QVX_JobCalcSignalInfo oJob("Signal Info", nullptr, 3, 0);
    // The loop count has to be set before the values are added, since it decides whether the
    // position entry is written.
    oJob.slSetAvgLoops(dwLoops);
    Stage oStage(3);
    oJob.vAddYValueAtPos(QStringLiteral("Maximum: "), oStage.poRecord.get(), 250, 1, 3, 1200.0);
    // With flag 0 the value goes into a child set named after its text, so the top set's entry
    // count is unaffected. The call relies on the top set made by the line before.
    oJob.vAddValueAtPos(QStringLiteral("Count: "), oStage.poRecord.get(), 250, QStringLiteral("Hz"), 0, 2, 5.0);
    const CalcResultSet* poSet = oStage.poResults();
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.size(), iEntries);
    QCOMPARE(poSet->loEntries.at(0).oValue.toDouble(), 1.2);
    QCOMPARE(poSet->loEntries.at(0).sUnitText, QString(" V"));
    // The value's own entry keeps its position with averaging too; only the separate " @ " entry
    // is dropped.
    QCOMPARE(poSet->loEntries.at(0).dPosX1, 250.0);
    const CalcResultSet* poChild = poSet->poGetChild(QStringLiteral("Count: "));
    QVERIFY(poChild);
    QCOMPARE(poChild->loEntries.size(), iEntries);
    QCOMPARE(poChild->loEntries.at(0).sUnitText, QString(" Hz"));
    if (iEntries == 2)
    {
        const CalcResultEntry& roAt = poSet->loEntries.at(1);
        QCOMPARE(roAt.sName, QString(" @ "));
        QCOMPARE(roAt.oValue.toDouble(), 250.0);
        QCOMPARE(roAt.sUnitText, QString(" us"));
        QCOMPARE(roAt.dPosX1, 250.0);
    }
    // The name counts the loops only while averaging.
    QCOMPARE(oJob.sGetLoopName("Average"), dwLoops == 1 ? QString("Average") : QString::fromUtf8("Average (Ø: 1/5)"));
}

// A flag-0 value needs a heading first; a heading keeps one set and
// empties it, its children stay until removed.
void QVX_JobCalcSingleValueTest::childAndTopSets()
{
    QVX_JobCalcSignalInfo oJob("Signal Info", nullptr, 3, 0);
    Stage oStage(3);
    oJob.vSetSourceChannels({&oStage.oChannel});
    oJob.vAddYValue(QStringLiteral("Average:      \t"), oStage.poRecord.get(), 0, 3, 1.0);
    // Without a top set there is nowhere to put a child, so the value is dropped and no set is
    // made.
    QVERIFY(!oStage.poResults());

    oJob.vAddHeading(QStringLiteral("Signal Info"), oStage.poRecord.get());
    CalcResultSet* poSet = oStage.poResults();
    QVERIFY(poSet);
    // A source's set carries the prepared marker.
    QCOMPARE(poSet->dwViewFlags, 1u);
    oJob.vAddYValue(QStringLiteral("Average:      \t"), oStage.poRecord.get(), 0, 3, 1.0);
    oJob.vAddYValue(QStringLiteral("Minimum:      \t"), oStage.poRecord.get(), 0, 3, 2.0);
    // Each distinct name gets a child of its own, while the top set still holds just the heading,
    // an entry with a name and an invalid value.
    QCOMPARE(poSet->iGetNumChildren(), 2);
    QCOMPARE(poSet->loEntries.size(), 1);
    QVERIFY(!poSet->loEntries.at(0).oValue.isValid());

    oJob.vAddHeading(QStringLiteral("Signal Info (again)"), oStage.poRecord.get());
    // The second heading reuses the same set object, so poSet stays valid and only its entry is
    // replaced.
    QCOMPARE(oStage.poResults(), poSet);
    QCOMPARE(poSet->loEntries.at(0).sName, QString("Signal Info (again)"));
    // A child is found by its full name, including the padding blanks and the tab.
    oJob.vRemoveChildResult(QStringLiteral("Average:      \t"), oStage.poRecord.get());
    QCOMPARE(poSet->iGetNumChildren(), 1);
    oJob.vClearChildResults(oStage.poRecord.get());
    QCOMPARE(poSet->iGetNumChildren(), 0);

    // A stored job record's view flags (the row was hidden) come back into
    // the set the job makes for that source.
    QVX_JobCalcSignalInfo oRestored("Signal Info", nullptr, 4, 0);
    // A fresh stage is needed because the stored flags are applied when the set is made, and
    // oStage already has one.
    Stage oSecond(4);
    oRestored.vSetSourceChannels({&oSecond.oChannel});
    CalcJobSetup oSetup;
    // The map goes from channel id to view flags, so each source gets back its own state.
    oSetup.mapSourceValues.insert(oSecond.oChannel.lGetChID(), static_cast<int32_t>(CalcResultSet::kViewHidden));
    oRestored.bApplyJobSetup(oSetup);
    oRestored.vAddHeading(QStringLiteral("Signal Info"), oSecond.poRecord.get());
    QVERIFY(oSecond.poResults());
    // The whole flag word is compared: the stored flags take the place of the default marker and
    // nothing is added to them.
    QCOMPARE(oSecond.poResults()->dwViewFlags, static_cast<uint32_t>(CalcResultSet::kViewHidden));
}

void QVX_JobCalcSingleValueTest::templateCopy_data()
{
    // An index into apoTemplates in templateCopy(); the order there and the order of these rows
    // must agree.
    QTest::addColumn<int>("iTemplate");
    QTest::addColumn<bool>("bCopies");
    QTest::newRow("value job") << 0 << true;
    QTest::newRow("value job of another kind") << 1 << true;
    QTest::newRow("another family") << 2 << false;
    QTest::newRow("none") << 3 << false;
}

// A value-job template hands over levels, loop, area, display and
// averaging, never the enable flags; anything else changes nothing.
void QVX_JobCalcSingleValueTest::templateCopy()
{
    QFETCH(int, iTemplate);
    QFETCH(bool, bCopies);
    // All three enable flags are on here and off in oJob, so a copied flag would show in the last
    // checks.
    QVX_JobCalcSingleValue oValue("Value", nullptr, 1, 0, 1, true, true, true);
    QVX_JobCalcCycled oCycled("Cycle", nullptr, 2, 0);
    QVX_TestCalcJob oOther("Other");
    // The unrelated job gets the same settings as the value jobs. Otherwise the row that expects
    // no copy would pass simply because there was nothing to copy.
    for (QVX_CalcJob* poTemplate : {static_cast<QVX_CalcJob*>(&oValue), static_cast<QVX_CalcJob*>(&oCycled),
                                    static_cast<QVX_CalcJob*>(&oOther)})
    {
        // These four settings all differ from the defaults checked in the else branch: loop mode
        // on, area 0, display -1 and one averaging loop.
        poTemplate->slSetLoop(false);
        poTemplate->slSetCalcArea(2);
        poTemplate->slSetDisplay(4, 1);
        poTemplate->slSetAvgLoops(6);
    }
    // Only value jobs have crossing levels. The initialiser lists the automatic flags for zero,
    // low, high and hysteresis, then the four levels in the same order.
    for (QVX_JobCalcSingleValue* poTemplate : {&oValue, static_cast<QVX_JobCalcSingleValue*>(&oCycled)})
        poTemplate->roCrossLevels() = CrossLevelSettings{false, false, true, false, 120, -30, 800, 7};
    QVX_CalcJob* apoTemplates[] = {&oValue, &oCycled, &oOther, nullptr};

    QVX_JobCalcSignalInfo oJob("Signal Info", nullptr, 5, 0);
    oJob.vSetupResultChannels(apoTemplates[iTemplate], 0, 1);
    const CrossLevelSettings& ro = oJob.roGetCrossLevels();
    if (bCopies)
    {
        QVERIFY(!ro.bZeroAuto && !ro.bLowAuto && ro.bHighAuto && !ro.bHystAuto);
        QCOMPARE(ro.lZeroLevel, 120);
        QCOMPARE(ro.lLowLevel, -30);
        QCOMPARE(ro.lHighLevel, 800);
        QCOMPARE(ro.lHysteresis, 7);
        QVERIFY(!oJob.bIsLoopMode());
        QCOMPARE(oJob.lGetCalcArea(), 2);
        QCOMPARE(oJob.lGetDisplayId(), 4);
        QCOMPARE(oJob.lGetDisplayType(), 1);
        QCOMPARE(oJob.dwGetAvgLoops(), 6u);
    }
    else
    {
        QVERIFY(ro.bZeroAuto && ro.bLowAuto && ro.bHighAuto && ro.bHystAuto);
        QCOMPARE(ro.lZeroLevel, 50);
        QVERIFY(oJob.bIsLoopMode());
        QCOMPARE(oJob.lGetCalcArea(), 0);
        QCOMPARE(oJob.lGetDisplayId(), -1);
        QCOMPARE(oJob.dwGetAvgLoops(), 1u);
    }
    QVERIFY(!oJob.bGetEnableZeroCross() && !oJob.bGetEnableLowHighCross() && !oJob.bGetEnableHysteresis());
    QCOMPARE(oJob.sGetJobName(), QString("Signal Info"));
}

// The clone has the class's levels and flags whatever the prototype
// was given.
void QVX_JobCalcSingleValueTest::cloneStartsAtTheDefaults()
{
    QVX_JobCalcSingleValue oPrototype("Value", nullptr, -1, 0, 2, true, false, true);
    oPrototype.roCrossLevels() = CrossLevelSettings{false, false, false, false, 1, 2, 3, 4};
    // The caller owns the job that poCreateNew() returns.
    std::unique_ptr<QVX_CalcJob> poClone(oPrototype.poCreateNew(9));
    auto* poValue = qobject_cast<QVX_JobCalcSingleValue*>(poClone.get());
    QVERIFY(poValue);
    QCOMPARE(poValue->lGetJobId(), 9);
    QCOMPARE(poValue->lGetPasses(), 2);
    QCOMPARE(poValue->sGetJobName(), QString("Value"));
    // The pass count and the three enable flags come from the prototype's constructor arguments
    // and do carry over. The levels changed afterwards do not: 1, 2, 3, 4 are back at 50, 10, 90,
    // 1.
    QVERIFY(poValue->bGetEnableZeroCross() && !poValue->bGetEnableLowHighCross() && poValue->bGetEnableHysteresis());
    const CrossLevelSettings& ro = poValue->roGetCrossLevels();
    QVERIFY(ro.bZeroAuto && ro.bLowAuto && ro.bHighAuto && ro.bHystAuto);
    QCOMPARE(ro.lZeroLevel, 50);
    QCOMPARE(ro.lLowLevel, 10);
    QCOMPARE(ro.lHighLevel, 90);
    QCOMPARE(ro.lHysteresis, 1);

    // A reference entered in the prototype is not cloned either; it reaches a new job through
    // vSetupResultChannels().
    QVX_JobCalcSinusInfo oSine("Sine Info", nullptr, -1, 0);
    oSine.vSetRefValue(1000.0);
    std::unique_ptr<QVX_CalcJob> poSine(oSine.poCreateNew(10));
    QCOMPARE(qobject_cast<QVX_JobCalcSinusInfo*>(poSine.get())->dGetRefValue(), 0.0);
}

// The eight keys round-trip; the hysteresis is not stored; a loaded
// "EnableZeroCross" overrides the class's own choice.
void QVX_JobCalcSingleValueTest::settingsKeys()
{
    QVX_JobCalcSingleValue oJob("Value", nullptr, 1, 0, 1, false, true, true);
    oJob.roCrossLevels() = CrossLevelSettings{false, true, false, false, -5, 15, 85, 9};
    QMap<QString, QVariant> mapSettings;
    oJob.vSaveSettings(mapSettings);
    const QStringList lsKeys{"EnableZeroCross", "EnableLowHighCross", "CrossZeroAuto", "CrossLowAuto",
                             "CrossHighAuto",   "CrossZeroLevel",     "CrossLowLevel", "CrossHighLevel",
                             "NumAvgLoops",     "DisplayType",        "DisplayID"};
    // An equal count together with the contains() checks proves the exact set of keys, so an
    // additional key for the hysteresis would fail here.
    QCOMPARE(mapSettings.keys().size(), lsKeys.size());
    for (const QString& sKey : lsKeys)
        QVERIFY2(mapSettings.contains(sKey), qPrintable(sKey));
    QCOMPARE(mapSettings.value("CrossZeroLevel").toInt(), -5);
    QCOMPARE(mapSettings.value("EnableLowHighCross").toBool(), true);

    // insert() replaces the false saved by oJob, so the true found after loading can only come
    // from the map.
    mapSettings.insert("EnableZeroCross", true);
    QVX_JobCalcSingleValue oLoaded("Value", nullptr, 2, 0, 1, false, false, false);
    QVERIFY(oLoaded.bLoadSettings(mapSettings));
    // oJob had hysteresis enabled, but that flag has no key, so oLoaded keeps the false from its
    // constructor.
    QVERIFY(oLoaded.bGetEnableZeroCross() && oLoaded.bGetEnableLowHighCross() && !oLoaded.bGetEnableHysteresis());
    const CrossLevelSettings& ro = oLoaded.roGetCrossLevels();
    QVERIFY(!ro.bZeroAuto && ro.bLowAuto && !ro.bHighAuto);
    // The saved job had this flag off and a hysteresis of 9; the loaded one keeps its defaults, on
    // and 1.
    QVERIFY(ro.bHystAuto);
    QCOMPARE(ro.lZeroLevel, -5);
    QCOMPARE(ro.lLowLevel, 15);
    QCOMPARE(ro.lHighLevel, 85);
    QCOMPARE(ro.lHysteresis, 1);
}

// The base itself answers 42; a record without samples publishes the
// empty placeholder (the job's name without a value), never the extremes'
// starting values.
void QVX_JobCalcSingleValueTest::defaultResultAndEmptyResult()
{
    QVX_JobCalcSingleValue oBase("Value", nullptr, 3, 0);
    Stage oStage(3);
    // 0 means success. One call is enough for bIsComplete() because the job was made with a single
    // pass.
    QCOMPARE(oBase.dwCalcResult(oStage.poRecord.get()), 0u);
    QVERIFY(oBase.bIsComplete());
    const CalcResultSet* poSet = oStage.poResults();
    QVERIFY(poSet);
    QCOMPARE(poSet->sGetName(), QString("Deep Thought"));
    QCOMPARE(poSet->loEntries.at(0).sName, QString("Deep Thought calculates : "));
    QCOMPARE(poSet->loEntries.at(0).oValue.toUInt(), 42u);
    QCOMPARE(poSet->loEntries.at(0).sUnitText, QString(" (unit is unknown)"));
    // The channel shows a copy of what the run built, not the run's record.
    const CalcResultSet* poShown = oStage.oChannel.poGetCalcValueInfo(3)->poGetResults();
    // Different objects with equal text: a pointer into the run's own info is not what the channel
    // hands out.
    QVERIFY(poShown && poShown != poSet);
    QCOMPARE(poShown->sGetResultsText(), poSet->sGetResultsText());

    // QSignalSpy can only record arguments of registered types, so this comes before the spy is
    // made.
    qRegisterMetaType<QVX_CalcValueInfo*>();
    QVX_JobCalcSignalInfo oSignal("Signal Info", nullptr, 4, 0);
    Stage oEmpty(4);
    QSignalSpy oSpy(&oEmpty.oChannel, &QVX_FileChannel::sigSetCalcValueInfo);
    // Here the job makes its own record instead of using the stage's, and no samples are fed into
    // it before the result is asked for.
    std::unique_ptr<CalcProcessData> poRecord(oSignal.poCreateProcessData(&oEmpty.oChannel, 4));
    poRecord->m_poValueInfo = &oEmpty.oWork;
    // Having no samples is not an error: the run succeeds and publishes once, with the placeholder
    // mark set.
    QCOMPARE(oSignal.dwCalcResult(poRecord.get()), 0u);
    QCOMPARE(oSpy.count(), 1);
    const QVX_CalcValueInfo* poInfo = oEmpty.oChannel.poGetCalcValueInfo(4);
    QCOMPARE(poInfo->byGetPlaceholder(), uint8_t(1));
    const CalcResultSet* poEmpty = poInfo->poGetResults();
    QVERIFY(poEmpty);
    // The measured values would be children of this set, so no children means that no minimum or
    // maximum was written.
    QCOMPARE(poEmpty->iGetNumChildren(), 0);
    QCOMPARE(poEmpty->loEntries.size(), 1);
    QVERIFY(!poEmpty->loEntries.at(0).oValue.isValid());
}

QTEST_MAIN(QVX_JobCalcSingleValueTest)
#include "qvxjobcalcsinglevalue_test.moc"
