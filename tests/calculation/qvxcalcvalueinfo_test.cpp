// SPDX-License-Identifier: GPL-3.0-or-later
// Calculation value info: construction state and the positions.
#include "qvx_calcvalueinfo.h"

#include <QtTest>

#include <memory>

class QvxCalcValueInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionState_data();
    void constructionState();
    void positionsKeepValueAndText();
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

void QvxCalcValueInfoTest::positionsKeepValueAndText()
{
    QVX_CalcValueInfo oInfo(3);
    oInfo.vSetCalcArea(QVX_CalcValueInfo::QVX_AREA_CURSOR);
    oInfo.vSetStartPos(-12.5, QStringLiteral("-12.500 us"));
    oInfo.vSetEndPos(1500.0, QStringLiteral("1.500 ms"));
    // Start and end are separate: setting one must not touch the other.
    QCOMPARE(oInfo.dGetStartPos(), -12.5);
    QCOMPARE(oInfo.sGetStartPos(), QStringLiteral("-12.500 us"));
    QCOMPARE(oInfo.dGetEndPos(), 1500.0);
    QCOMPARE(oInfo.sGetEndPos(), QStringLiteral("1.500 ms"));
    QCOMPARE(oInfo.dwGetCalcArea(), QVX_CalcValueInfo::QVX_AREA_CURSOR);
}

QTEST_GUILESS_MAIN(QvxCalcValueInfoTest)
#include "qvxcalcvalueinfo_test.moc"
