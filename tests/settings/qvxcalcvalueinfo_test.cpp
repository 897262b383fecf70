// SPDX-License-Identifier: GPL-3.0-or-later
// Calculation value info and its result tree: construction state, the
// positions, the order, identifiers and texts of the results, and the copy a
// run hands over to the record a channel shows.
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"

#include <QtTest>

#include <memory>

class QvxCalcValueInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionState_data();
    void constructionState();
    void positionsAreScaledTexts();
    void resultTree();
    void resultTexts_data();
    void resultTexts();
    void copyHandsOverAndKeepsViewBits();
};

void QvxCalcValueInfoTest::constructionState_data()
{
    QTest::addColumn<int>("jobId");
    QTest::newRow("first job") << 0;
    QTest::newRow("job 17") << 17;
    QTest::newRow("placeholder id") << -1;
}

void QvxCalcValueInfoTest::constructionState()
{
    QFETCH(int, jobId);
    // Heap-allocated as the channels hold them.
    auto poInfo = std::make_unique<QVX_CalcValueInfo>(jobId);
    QCOMPARE(poInfo->lGetJobId(), jobId);
    QCOMPARE(int(poInfo->byGetPlaceholder()), 0);
    QCOMPARE(poInfo->dwGetCalcArea(), QVX_CalcValueInfo::QVX_AREA_COMPLETE);
    QVERIFY(poInfo->sGetJobName().isEmpty());
    QVERIFY(poInfo->sGetStartPos().isEmpty());
    QVERIFY(poInfo->sGetEndPos().isEmpty());
}

void QvxCalcValueInfoTest::positionsAreScaledTexts()
{
    QVX_CalcValueInfo oInfo(3);
    QVERIFY(!oInfo.bHasResults());
    oInfo.vDeleteResults();  // harmless without results
    oInfo.vSetCalcArea(QVX_CalcValueInfo::QVX_AREA_CURSOR);
    oInfo.vSetStartPos(4u, -12.5);
    oInfo.vSetEndPos(4u, 1500.0);
    // Start and end are separate: setting one must not touch the other.
    QCOMPARE(oInfo.sGetStartPos(), QStringLiteral("-12.500 us"));
    QCOMPARE(oInfo.sGetEndPos(), QStringLiteral("1.500 ms"));
    QCOMPARE(oInfo.oGetEndPos().dBaseValue, 1500.0);
    // A channel with its own x unit; the scaled text is shown even when the
    // value's scaled flag is cleared.
    oInfo.vSetStartPos(QStringLiteral("m"), 0.0025);
    QCOMPARE(oInfo.sGetStartPos(), QStringLiteral("2.500 mm"));
    QCOMPARE(oInfo.dwGetCalcArea(), QVX_CalcValueInfo::QVX_AREA_CURSOR);

    oInfo.vSetResults(new CalcResultSet(QStringLiteral("Job")));
    QVERIFY(oInfo.bHasResults());
    oInfo.vDeleteResults();
    QVERIFY(!oInfo.bHasResults());
}

// Children in name order by code unit, the identifier, the lookups and
// the replacement of a child of the same name.
void QvxCalcValueInfoTest::resultTree()
{
    auto poInfo = std::make_unique<QVX_CalcValueInfo>(5);
    auto* poRoot = new CalcResultSet(QStringLiteral("Ch 0: Max. value"));
    poInfo->vSetResults(poRoot);
    QCOMPARE(poRoot->sGetIdentifier(), QStringLiteral("Ch0Maxvalue"));
    QCOMPARE(poRoot->dwViewFlags, 0u);
    for (const char* pszName : {"min", "Min", "Max", "average"})
        poRoot->vAddChild(new CalcResultSet(QString::fromLatin1(pszName)));
    QStringList lsOrder;
    for (int i = 0; i < poRoot->iGetNumChildren(); ++i)
        lsOrder << poRoot->poGetChildAt(i)->sGetName();
    QCOMPARE(lsOrder, QStringList({"Max", "Min", "average", "min"}));
    QVERIFY(!poRoot->poGetChildAt(4));
    QVERIFY(!poRoot->poGetChildAt(-1));
    QCOMPARE(poRoot->poGetChild(QStringLiteral("Min"))->sGetName(), QStringLiteral("Min"));
    QVERIFY(!poRoot->poGetChild(QStringLiteral("MIN")));
    poRoot->vAddChild(new CalcResultSet(QStringLiteral("Min")));
    QCOMPARE(poRoot->iGetNumChildren(), 4);
    poRoot->vRemoveChild(QStringLiteral("Max"));
    QCOMPARE(poRoot->poGetChildAt(0)->sGetName(), QStringLiteral("Min"));
    // The info deletes the whole tree (checked by the sanitizer builds).
}

void QvxCalcValueInfoTest::resultTexts_data()
{
    QTest::addColumn<QVariantList>("voEntries");  // kind, name, value, unit, precision per entry
    QTest::addColumn<QString>("sValues");
    QTest::addColumn<QString>("sResults");
    QTest::addColumn<QString>("sExtra");
    const QVariantList voPair{1.25, 3.5};
    QTest::newRow("main and pair")
        << QVariantList{0, "Minimum:\t", -12.5, " mV", 3, 2, " @ ", QVariant(voPair), " us", 2}
        << " -12.500 mV" << "Minimum:\t -12.500 mV @  (1.25 us, 3.50 us)" << " (1.25 us, 3.50 us)";
    // An empty main value still brings its unit text.
    QTest::newRow("empty main value") << QVariantList{0, "Job: ", QVariant(), " V", 0} << " V" << "Job:  V" << "";
    QTest::newRow("extra value") << QVariantList{0, "Max:\t", 2.0, " V", 1, 1, " @ ", 7.0, " ms", 0} << " 2.0 V"
                                 << "Max:\t 2.0 V @  7 ms" << " 7 ms";
    QTest::newRow("pair without value") << QVariantList{2, " @ ", QVariant(), " us", 2} << "" << " @ " << "";
    // A pair of another length is shown as its numbers, never read past.
    QTest::newRow("pair of three") << QVariantList{2, "P", QVariant(QVariantList{1, 2, 3}), " s", 0} << ""
                                   << "P (1 s, 2 s, 3 s)" << " (1 s, 2 s, 3 s)";
    QTest::newRow("pair of one") << QVariantList{2, "P", QVariant(QVariantList{4}), "", 1} << "" << "P (4.0)"
                                 << " (4.0)";
}

void QvxCalcValueInfoTest::resultTexts()
{
    QFETCH(QVariantList, voEntries);
    QFETCH(QString, sValues);
    QFETCH(QString, sResults);
    QFETCH(QString, sExtra);
    CalcResultSet oSet(QStringLiteral("Set"));
    for (int i = 0; i + 4 < voEntries.size(); i += 5)
        oSet.vAddResult(voEntries.at(i).toInt(), voEntries.at(i + 1).toString(), voEntries.at(i + 2),
                        voEntries.at(i + 3).toString(), voEntries.at(i + 4).toInt());
    QCOMPARE(oSet.loEntries.first().dPosX1, 1.7976931348623157e308);
    QCOMPARE(oSet.sGetValuesText(), sValues);
    QCOMPARE(oSet.sGetResultsText(), sResults);
    QCOMPARE(oSet.sGetExtraValuesText(), sExtra);
}

// A run's record handed over to the shown one: every field and a deep copy
// of the results; the shown sets keep the view bits the user gave them, by
// name at each level, and a set new to the shown record brings its own.
void QvxCalcValueInfoTest::copyHandsOverAndKeepsViewBits()
{
    QVX_CalcValueInfo oRun(5);
    oRun.vSetPlaceholder(1);
    oRun.vSetCalcArea(QVX_CalcValueInfo::QVX_AREA_CURSOR);
    oRun.vSetJobName("Signal Info");
    oRun.vSetStartPos(4u, 1500.0);
    auto* poTop = new CalcResultSet("Signal Info");
    poTop->vAddResult(CalcResultEntry::kMainValue, "Signal Info", QVariant(), QString(), 0);
    poTop->dwViewFlags = CalcResultSet::kViewExpanded;
    auto* poMin = new CalcResultSet("Minimum");
    poMin->vAddResult(CalcResultEntry::kMainValue, "Minimum: ", 1.5, " V", 2);
    poTop->vAddChild(poMin);
    auto* poMax = new CalcResultSet("Maximum");
    poMax->dwViewFlags = CalcResultSet::kViewExpanded;
    poTop->vAddChild(poMax);
    oRun.vSetResults(poTop);

    const std::unique_ptr<QVX_CalcValueInfo> poCopy(oRun.poClone());
    QCOMPARE(poCopy->lGetJobId(), 5);
    QCOMPARE(int(poCopy->byGetPlaceholder()), 1);
    QCOMPARE(poCopy->dwGetCalcArea(), QVX_CalcValueInfo::QVX_AREA_CURSOR);
    QCOMPARE(poCopy->sGetJobName(), QString("Signal Info"));
    QCOMPARE(poCopy->sGetStartPos(), oRun.sGetStartPos());
    QVERIFY(poCopy->poGetResults() && poCopy->poGetResults() != poTop);
    QVERIFY(poCopy->poGetResults()->poGetChild("Minimum") != poMin);
    QCOMPARE(poCopy->poGetResults()->sGetResultsText(), poTop->sGetResultsText());
    QCOMPARE(poCopy->poGetResults()->poGetChild("Minimum")->sGetResultsText(), poMin->sGetResultsText());

    // The shown record: the user folded the top set and the minimum's row.
    QVX_CalcValueInfo oShown(5);
    oShown.vAssign(*poCopy, true);
    QCOMPARE(oShown.poGetResults()->dwViewFlags, CalcResultSet::kViewExpanded);
    oShown.poGetResults()->dwViewFlags = CalcResultSet::kViewHidden;
    oShown.poGetResults()->poGetChild("Minimum")->dwViewFlags = CalcResultSet::kViewExpanded;
    const CalcResultSet* poBefore = oShown.poGetResults();

    // The next run's values: a new child, and the run's own bits.
    poMin->loEntries.clear();
    poMin->vAddResult(CalcResultEntry::kMainValue, "Minimum: ", 2.5, " V", 2);
    auto* poMean = new CalcResultSet("Mean");
    poMean->dwViewFlags = CalcResultSet::kViewExpanded;
    poTop->vAddChild(poMean);
    oRun.vSetPlaceholder(0);
    oShown.vAssign(oRun, true);
    const CalcResultSet* poAfter = oShown.poGetResults();
    QVERIFY(poAfter && poAfter != poBefore && poAfter != poTop);
    QCOMPARE(int(oShown.byGetPlaceholder()), 0);
    QCOMPARE(poAfter->dwViewFlags, CalcResultSet::kViewHidden);
    QCOMPARE(poAfter->poGetChild("Minimum")->dwViewFlags, CalcResultSet::kViewExpanded);
    QCOMPARE(poAfter->poGetChild("Minimum")->sGetResultsText(), poMin->sGetResultsText());
    QCOMPARE(poAfter->poGetChild("Maximum")->dwViewFlags, CalcResultSet::kViewExpanded);
    QCOMPARE(poAfter->poGetChild("Mean")->dwViewFlags, CalcResultSet::kViewExpanded);

    // Without keeping, the run's bits come along; a record without results
    // clears the shown ones.
    oShown.vAssign(oRun, false);
    QCOMPARE(oShown.poGetResults()->dwViewFlags, CalcResultSet::kViewExpanded);
    oShown.vAssign(QVX_CalcValueInfo(5), true);
    QVERIFY(!oShown.poGetResults());
}

QTEST_GUILESS_MAIN(QvxCalcValueInfoTest)
#include "qvxcalcvalueinfo_test.moc"
