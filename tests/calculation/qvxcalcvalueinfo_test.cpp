// SPDX-License-Identifier: GPL-3.0-or-later
// Calculation value info and its result tree: construction state, the
// positions, the order, identifiers and texts of the results.
#include "calcresultset.h"
#include "qvx_calcvalueinfo.h"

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

QTEST_GUILESS_MAIN(QvxCalcValueInfoTest)
#include "qvxcalcvalueinfo_test.moc"
