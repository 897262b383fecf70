// SPDX-License-Identifier: GPL-3.0-or-later
// The single formula job on the headless stage: a table of formulas with
// their shown value, label and unit (sources read at given positions,
// clamped), the invalid cases and those that end the run with
// 0x11000018; the mean of "rand" over the averaging loops; a renamed
// result leaving no line of the old name; references to other jobs
// (pre-jobs, an unresolvable one, one that names the job itself); settings.
// ctest-labels: threads
#include <QtTest>

#include <memory>

#include "calculation/jobs/calcprocessdataformula.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "tests/calculation/qvxjobfixture.h"

namespace {
// The line of a value is keyed and titled by the result name plus this tail, so "Peak" is looked
// up as "Peak:      \t". The spaces and the tab belong to the key.
const QString kTail = QStringLiteral(":      \t");

// Resolves "Calculation." references to the jobs it is given.
class FakeReferences : public QVX_FormulaReferences
{
public:
    // Plain pointers that this class does not own. A text without an entry gives a null pointer,
    // as QMap::value() returns a default-constructed value.
    QMap<QString, QVX_CalcJob*> mapJobs;
    QMap<QString, QString> mapValues;
    QVX_CalcJob* poFindCalcJobForMacro(const QString& sText, bool) override { return mapJobs.value(sText); }
    // A text without an entry comes back unchanged. That is how a reference with a job but no
    // value is staged: "Gone.Value" expands to itself and holds no number.
    QString sExpandCalcValueMacros(const QString& sText, bool) override { return mapValues.value(sText, sText); }
    QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>&, bool, bool) override
    {
        return sText;
    }
    QVX_BaseDisplay* poFindDisplayByReportName(const QString&, const QList<QVX_BaseDisplay*>&) override
    {
        return nullptr;
    }
};
}  // namespace

// Each test function and each data row gets its own stage from init(). Jobs come from poNewJob(),
// run through dwRun(), and their results are read back with poResults().
class QvxJobFunctionGeneratorSingleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A case folder apart from the multi-channel generator's test, which
        // has functions of the same names and may run at the same time.
        QVERIFY(m_oStage.bStart(QStringLiteral("single_") + QTest::currentTestFunction()));
        // The formula job's results are looked up on this channel and not on a source, since a
        // formula may have no source at all.
        m_poCarrier = m_oStage.poGetSettings()->poCreateGeneralResultsChannel();
    }
    void cleanup()
    {
        // The instance may still point to the FakeReferences local of a test that has already
        // returned, so it is reset before the job control and the stage are taken down.
        QVX_FormulaReferences::vSetInstance(nullptr);
        QVX_JobControl::vDeleteInstance();
        // The list is compared by address only. An entry left over could match a new job allocated
        // at the same place and send its first run down the path for later runs.
        m_voRun.clear();
        m_oStage.vStop();
    }
    void valuesAndLabels_data();
    void valuesAndLabels();
    void randAveragedOverTheLoops();
    void renamedResultEmptiesTheSet();
    void referencesToOtherJobs();
    void storedSettings();

private:
    // Returns a raw pointer. Tests that only configure a job keep it in a unique_ptr; a job that
    // goes through dwRun() is not deleted by the test.
    QVX_JobFunctionGeneratorSingle* poNewJob(const QString& sFormula, const std::vector<QVX_Channel*>& vpoSources = {})
    {
        auto* poJob = new QVX_JobFunctionGeneratorSingle(QStringLiteral("Formula"), m_oStage.poGetCalcData(),
                                                         QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        poJob->vSetFormula(sFormula);
        return poJob;
    }
    // Returns the code the job signalled, 0 when it signalled none, or 0xFFFFFFFE when the run did
    // not succeed on the stage or did not end in time.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        // As the context of both connections, this object makes the lambdas run in the test's
        // thread, so the locals need no lock. Its end also cuts the connections, so no late signal
        // can write to a dead local.
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // Only the first run starts the job through the stage. Later runs wake the same job again,
        // which keeps its history for the averaging.
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        int iDone = 0;
        // Connected before the job is woken, as a run that ended sooner would otherwise go
        // unnoticed and the wait would use up its 10 s.
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poJob->vSetRecalculate(true);
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        // A timeout needs a value of its own: dwResult would still be 0 and pass for a good run.
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // Null when the job has left no value info on the carrier channel. Fetch it again after each
    // run instead of keeping the pointer.
    CalcResultSet* poResults(QVX_CalcJob* poJob) const
    {
        QVX_CalcValueInfo* poInfo = m_poCarrier->poGetCalcValueInfo(poJob->lGetJobId());
        return poInfo ? poInfo->poGetResults() : nullptr;
    }
    QVX_JobFixture m_oStage;
    QVX_FileChannel* m_poCarrier = nullptr;
    QVector<QVX_CalcJob*> m_voRun;
};

void QvxJobFunctionGeneratorSingleTest::valuesAndLabels_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sUnit");
    // With a code other than 0 the test ends after the run, so the title and value of such a row
    // are never compared.
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<QString>("sTitle");
    // NaN: no value line.
    QTest::addColumn<double>("dValue");
    const double dNone = std::nan("");
    QTest::newRow("the default formula") << "1 + 2 * 3" << "Result" << "" << 0u << "Formula" << 7.0;
    // The division is not an integer one: 10/4 gives 2.5, not 2.
    QTest::newRow("name and unit") << "10/4" << "Peak" << "V" << 0u << "Formula" << 2.5;
    // 0x10 is 16, so 3 * 16 = 48, and pi cancels out.
    QTest::newRow("constants and hex") << "const k=3; k*0x10 + pi - pi" << "Result" << "" << 0u << "Formula" << 48.0;
    // A formula that parses but yields no usable number still ends with code 0. Only the title
    // tells, and the value line is left out.
    QTest::newRow("division by zero") << "1/0" << "Result" << "" << 0u << "Formula (invalid)" << dNone;
    QTest::newRow("bit operator on a number") << "5 & 1" << "Result" << "" << 0u << "Formula (invalid)" << dNone;
    QTest::newRow("sample 10") << "sig0(10)" << "Result" << "V" << 0u << "Formula" << 0.5;
    // Position -5 is clamped to sample 0: -8192 / 32768 = -0.25.
    QTest::newRow("before the first sample") << "sig0(-5)" << "Result" << "V" << 0u << "Formula" << -0.25;
    QTest::newRow("beyond the last sample") << "sig0(1000000000)" << "Result" << "V" << 0u << "Formula" << 0.125;
    // 0.5 - (-0.25) = 0.75. The unit is whatever the row sets on the job; it is not derived from
    // the sources.
    QTest::newRow("two positions") << "sig0(10) - sig0(0)" << "Result" << "" << 0u << "Formula" << 0.75;
    QTest::newRow("signal without position") << "sig0" << "Result" << "" << 0x11000018u << "" << dNone;
    QTest::newRow("x") << "x + 1" << "Result" << "" << 0x11000018u << "" << dNone;
    // valuesAndLabels() passes a single source, which is sig0, so sig1 has no channel behind it.
    QTest::newRow("second source of one") << "sig1(3)" << "Result" << "" << 0x11000018u << "" << dNone;
    QTest::newRow("syntax error") << "(1 + 2" << "Result" << "" << 0x11000018u << "" << dNone;
}

void QvxJobFunctionGeneratorSingleTest::valuesAndLabels()
{
    QFETCH(QString, sFormula);
    QFETCH(QString, sName);
    QFETCH(QString, sUnit);
    QFETCH(uint, dwCode);
    QFETCH(QString, sTitle);
    QFETCH(double, dValue);
    // Sample 0 reads -0.25 V, sample 10 0.5 V, the last (999) 0.125 V.
    QVERIFY(m_oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t i) {
        // The filler code 100 reads about 0.003 V, so a position that is off by one cannot match
        // an expected value.
        return int16_t(i == 0 ? -8192 : i == 10 ? 16384 : i == 999 ? 4096 : 100);
    }));
    // With 32768 as full scale the three marked codes become exact binary fractions, such as 16384
    // / 32768 = 0.5.
    m_oStage.poGetChannel(0)->vSetMaxRawValue(32768);
    QVX_JobFunctionGeneratorSingle* poJob = poNewJob(sFormula, {m_oStage.poGetChannel(0)});
    poJob->vSetResultName(sName);
    poJob->vSetUnit(sUnit);
    QCOMPARE(dwRun(poJob), uint32_t(dwCode));
    if (dwCode != 0)
        return;
    CalcResultSet* poSet = poResults(poJob);
    QVERIFY(poSet);
    // The set's own single entry is the title and carries no value; the number sits in a child
    // set.
    QCOMPARE(poSet->loEntries.size(), 1);
    QCOMPARE(poSet->loEntries.first().sName, sTitle);
    QVERIFY(!poSet->loEntries.first().oValue.isValid());
    CalcResultSet* poLine = poSet->poGetChild(sName + kTail);
    // NaN only marks a row without a value line and is never compared as a number.
    if (std::isnan(dValue))
    {
        QVERIFY(!poLine);
        return;
    }
    QVERIFY(poLine);
    QCOMPARE(poLine->loEntries.size(), 1);
    QCOMPARE(poLine->loEntries.first().sName, sName + kTail);
    QCOMPARE(poLine->loEntries.first().oValue.toDouble(), dValue);
    QCOMPARE(poLine->loEntries.first().sUnitText, QLatin1Char(' ') + sUnit);
    QCOMPARE(poLine->loEntries.first().lPrecision, 3);
}

// The shown value is the mean of this run's draw and up to three earlier
// ones (four loops).
void QvxJobFunctionGeneratorSingleTest::randAveragedOverTheLoops()
{
    QVX_JobFunctionGeneratorSingle* poJob = poNewJob(QStringLiteral("rand()"));
    poJob->slSetAvgLoops(4);
    QVector<double> vdDraws;
    // Runs 1 to 4 fill the averaging window, and runs 5 to 7 make it slide.
    for (int iRun = 1; iRun <= 7; ++iRun)
    {
        QCOMPARE(dwRun(poJob), 0u);
        const std::deque<CalcProcessData*>& rdqHistory = poJob->roGetHistory(0);
        QVERIFY(!rdqHistory.empty() && rdqHistory.size() <= 3);
        // The newest history entry is the draw of the run that just ended. At most three are kept,
        // because the next run adds its own as the fourth.
        vdDraws << static_cast<const CalcProcessDataFormula*>(rdqHistory.back())->dValue;
        QVERIFY(vdDraws.last() >= -1.0 && vdDraws.last() <= 1.0);
        // After run 6 this gives 6 - 4 = 2, so draws 2 to 5 are averaged. After run 2 it is 0, and
        // the sum is divided by 2, not by 4.
        const int iFrom = std::max(0, vdDraws.size() - 4);
        double dSum = 0.0;
        for (int i = iFrom; i < vdDraws.size(); ++i)
            dSum += vdDraws[i];
        CalcResultSet* poSet = poResults(poJob);
        QVERIFY(poSet && poSet->poGetChild("Result" + kTail));
        QCOMPARE(poSet->poGetChild("Result" + kTail)->loEntries.first().oValue.toDouble(),
                 dSum / (vdDraws.size() - iFrom));
        // The count in the title stops at the number of loops: run 2 shows 2/4, runs 4 to 7 show
        // 4/4.
        QCOMPARE(poSet->loEntries.first().sName,
                 QStringLiteral("Formula (%1: %2/4)").arg(QChar(0x00D8)).arg(std::min(iRun, 4)));
    }
    // Draws differ from run to run.
    QVERIFY(vdDraws[0] != vdDraws[1] || vdDraws[1] != vdDraws[2]);
}

void QvxJobFunctionGeneratorSingleTest::renamedResultEmptiesTheSet()
{
    QVX_JobFunctionGeneratorSingle* poJob = poNewJob(QStringLiteral("2"));
    QCOMPARE(dwRun(poJob), 0u);
    QVERIFY(poResults(poJob)->poGetChild("Result" + kTail));
    poJob->vSetResultName(QStringLiteral("Level"));
    QCOMPARE(dwRun(poJob), 0u);
    QVERIFY(!poResults(poJob)->poGetChild("Result" + kTail));
    QVERIFY(poResults(poJob)->poGetChild("Level" + kTail));
    // A count of one shows that the old line was removed and not merely joined by the new one.
    QCOMPARE(poResults(poJob)->iGetNumChildren(), 1);
}

// A referenced job becomes a pre-job; a reference whose value cannot be
// had, or one naming the job itself (a cycle), shows "Formula (invalid)".
void QvxJobFunctionGeneratorSingleTest::referencesToOtherJobs()
{
    FakeReferences oReferences;
    // Has to be in place before vAfterSettingsDialog(), which looks up the jobs named in the
    // formula.
    QVX_FormulaReferences::vSetInstance(&oReferences);
    // This job never runs. Its value reaches the formula only through mapValues, and its state is
    // set by hand below.
    std::unique_ptr<QVX_JobFunctionGeneratorSingle> poPeak(poNewJob(QStringLiteral("12.5")));
    QVX_JobFunctionGeneratorSingle* poJob = poNewJob(QStringLiteral("Calculation.Peak.Value*2"));
    oReferences.mapJobs.insert("Peak.Value", poPeak.get());
    oReferences.mapJobs.insert("Gone.Value", poPeak.get());
    oReferences.mapJobs.insert("Self.Value", poJob);
    // The text carries a unit, yet the formula must take the number alone: 12.5 * 2 = 25.
    oReferences.mapValues.insert("Peak.Value", "12.5 V");

    poJob->vAfterSettingsDialog(true);
    // The link is kept on both sides: the formula job lists its pre-job, and that one lists the
    // formula job as dependent.
    QCOMPARE(poJob->voGetPreJobs(), (QVector<QVX_Job*>{poPeak.get()}));
    QCOMPARE(poPeak->voGetDependJobs(), (QVector<QVX_Job*>{poJob}));
    // The referenced job has its result: the formula job may run.
    poPeak->vSetDone(true);
    poPeak->vSetCalculated(true);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poResults(poJob)->poGetChild("Result" + kTail)->loEntries.first().oValue.toDouble(), 25.0);

    // The same job is reused after its valid run, so the missing value line also shows that the
    // earlier result was cleared.
    for (const char* pszFormula : {"Calculation.Gone.Value+1", "Calculation.Self.Value+1"})
    {
        poJob->vSetFormula(QString::fromLatin1(pszFormula));
        poJob->vAfterSettingsDialog(true);
        // A job in its own pre-job list would depend on its own result; the run below has to end
        // with code 0 instead of timing out.
        QVERIFY(!poJob->voGetPreJobs().contains(poJob));
        QCOMPARE(dwRun(poJob), 0u);
        QCOMPARE(poResults(poJob)->loEntries.first().sName, QString("Formula (invalid)"));
        QVERIFY(!poResults(poJob)->poGetChild("Result" + kTail));
    }
    // The link is undone and the job control deleted while poPeak and oReferences still exist, as
    // both are locals that end with this function.
    poPeak->vRemoveDependentJob(poJob);
    QVX_JobControl::vDeleteInstance();
}

void QvxJobFunctionGeneratorSingleTest::storedSettings()
{
    std::unique_ptr<QVX_JobFunctionGeneratorSingle> poJob(poNewJob(QStringLiteral("sin(1)")));
    poJob->vSetResultName(QStringLiteral("Peak"));
    poJob->vSetUnit(QStringLiteral("mV"));
    QMap<QString, QVariant> mapSettings;
    poJob->vSaveSettings(mapSettings);
    // The stored keys differ from the getters: "Function" holds the formula, "Pre" the result name
    // and "Post" the unit.
    QCOMPARE(mapSettings.value("Function").toString(), QString("sin(1)"));
    QCOMPARE(mapSettings.value("Pre").toString(), QString("Peak"));
    QCOMPARE(mapSettings.value("Post").toString(), QString("mV"));
    // Starts with an empty formula, so what is read back below must come from the map.
    std::unique_ptr<QVX_JobFunctionGeneratorSingle> poLoaded(poNewJob(QString()));
    QVERIFY(poLoaded->bLoadSettings(mapSettings));
    QCOMPARE(poLoaded->sGetFormula(), QString("sin(1)"));
    QCOMPARE(poLoaded->sGetResultName(), QString("Peak"));
    QCOMPARE(poLoaded->sGetUnit(), QString("mV"));
    // A new job: the defaults.
    std::unique_ptr<QVX_JobFunctionGeneratorSingle> poNew(poNewJob(QStringLiteral("1 + 2 * 3")));
    QVERIFY(poNew->bIsLoopMode());
    // A formula such as 1 + 2 * 3 reads no channel, so the job must accept an empty source list.
    QVERIFY(!poNew->bIsSourceRequired());
    QCOMPARE(poNew->sGetResultName(), QString("Result"));
}

QTEST_MAIN(QvxJobFunctionGeneratorSingleTest)
#include "qvxjobfunctiongeneratorsingle_test.moc"
