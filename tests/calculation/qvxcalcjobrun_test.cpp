// SPDX-License-Identifier: GPL-3.0-or-later
// The run every value job shares: ranges per source, the block loop over a
// data file written through the engine, passes, averaging history, empty
// results for sources without data, and the re-announcement of a job that
// has nothing to recalculate.
// ctest-labels: threads
#include <QSignalSpy>
#include <QtTest>

#include <mutex>

#include "calcprocessdata.h"
#include "qvx_calcvalueinfo.h"
#include "calcresultset.h"
#include "qvxjobfixture.h"
#include "qvxoracle.h"

namespace {
struct SumData : CalcProcessData
{
    using CalcProcessData::CalcProcessData;
    int64_t llSum = 0;
    int64_t llCount = 0;
};

// Sums and counts the samples of each source; records what the run asks of
// it.
class SumJob : public QVX_CalcJob
{
public:
    SumJob(QVX_CalculationData* poData, int32_t lId, int32_t lPasses)
        : QVX_CalcJob(QStringLiteral("Sum"), poData, lId, 1, lPasses)
    {
    }
    uint32_t dwExecute() override
    {
        const uint32_t dwResult = QVX_CalcJob::dwExecute();
        vSetComplete(true);
        return dwResult;
    }
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override { m_vpoSources = vpoChannels; }
    QString sGetName() const override { return QStringLiteral("Sum"); }
    QString sGetShortName() const override { return QStringLiteral("sum"); }
    QString sGetGroupName() const override { return QString(); }
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override { return true; }
    QVX_CalcJob* poCreateNew(int32_t) const override { return nullptr; }
    bool bPrepareStart() override { return bPrepareStartCommon(); }
    void vConnectSource(QVX_Channel*) override {}
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override
    {
        return new SumData(poChannel, lJobId);
    }
    uint32_t dwProcessSamples(CalcProcessData* poData) override
    {
        auto* poSum = static_cast<SumData*>(poData);
        if (!poSum->m_psSamples)
            return 0x11000001;
        for (int32_t i = poSum->m_lFirstIndex; i <= poSum->m_lLastIndex; ++i)
            poSum->llSum += poSum->m_psSamples[i];
        const int64_t llCount = poSum->m_lLastIndex - poSum->m_lFirstIndex + 1;
        poSum->llCount += llCount;
        m_llProcessedSamples += llCount;
        ++m_iProcessCalls;
        return 0;
    }
    uint32_t dwEndOfPass(int32_t, CalcProcessData*) override
    {
        ++m_iEndOfPassCalls;
        return 0;
    }
    uint32_t dwCalcResult(CalcProcessData* poData) override
    {
        auto* poSum = static_cast<SumData*>(poData);
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_vllSums.push_back(poSum->llSum);
        m_vllCounts.push_back(poSum->llCount);
        return m_dwResultCode;
    }
    std::atomic<int> m_iProcessCalls{0};
    std::atomic<int> m_iEndOfPassCalls{0};
    uint32_t m_dwResultCode = 0;
    std::mutex m_oMutex;
    std::vector<int64_t> m_vllSums;
    std::vector<int64_t> m_vllCounts;
};

constexpr uint32_t kChannels = 4;
constexpr uint32_t kSamples = 70000;

int16_t nSample(uint32_t c, uint32_t i)
{
    return static_cast<int16_t>((i * (13 + 4 * c) + 777 * c) % 50001 - 25000);
}
}  // namespace

class QVX_CalcJobRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sumsOverAreasPassesAndLoops_data();
    void sumsOverAreasPassesAndLoops();
    void sourceWithoutValidDataGetsEmptyResult();
    void notDueOnlyFinishesResultChannels();
    void cancelledIsNotAnError();

private:
    QVX_JobFixture m_oFixture;
};

void QVX_CalcJobRunTest::init()
{
    QVERIFY(m_oFixture.bStart(QTest::currentTestFunction()));
    QVERIFY(m_oFixture.bMakeFile(kChannels, kSamples, nSample));
}

void QVX_CalcJobRunTest::cleanup()
{
    m_oFixture.vStop();
}

void QVX_CalcJobRunTest::sumsOverAreasPassesAndLoops_data()
{
    QTest::addColumn<int>("lArea");
    QTest::addColumn<int>("lPasses");
    QTest::addColumn<uint>("dwAvgLoops");
    QTest::addColumn<int>("iRuns");
    QTest::addColumn<int>("iHistory");
    QTest::newRow("whole signal") << 0 << 1 << 1u << 1 << 0;
    QTest::newRow("whole signal, two passes") << 0 << 2 << 1u << 1 << 0;
    QTest::newRow("visible part, three loops over four runs") << 1 << 1 << 3u << 4 << 2;
    QTest::newRow("no passes") << 0 << 0 << 1u << 1 << 0;
}

void QVX_CalcJobRunTest::sumsOverAreasPassesAndLoops()
{
    QFETCH(int, lArea);
    QFETCH(int, lPasses);
    QFETCH(uint, dwAvgLoops);
    QFETCH(int, iRuns);
    QFETCH(int, iHistory);
    QVX_CalculationData* poData = m_oFixture.poGetCalcData();
    poData->vAddAnalogDisplayInfo(0);
    poData->vSetAnalogView(0, 12345.0, 54321.0);

    auto* poJob = new SumJob(poData, QVX_JobControl::poGetInstance()->lNewJobId(), lPasses);
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetLoopMode(false);
    poJob->slSetCalcArea(lArea);
    poJob->slSetDisplay(0, 0);
    poJob->slSetAvgLoops(dwAvgLoops);
    // Two channels of the four in one storage group, in reverse order.
    QVX_FileAIChannel* poFirst = m_oFixture.poGetChannel(3);
    QVX_FileAIChannel* poSecond = m_oFixture.poGetChannel(1);
    poJob->vSetSourceChannels({poFirst, poSecond});
    // Progress is emitted on the job's thread and queued to this one.
    QObject oReceiver;
    QVector<uint> vdwProgress;
    connect(poJob, &QVX_CalcJob::sigSetCalcProgress, &oReceiver,
            [&vdwProgress](int, unsigned int dwPercent) { vdwProgress << dwPercent; });
    QVERIFY(m_oFixture.bRun(poJob));
    QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 5000);
    for (int iRun = 1; iRun < iRuns; ++iRun)
    {
        poJob->slWakeUpCalcJob();
        QCOMPARE(poJob->dwRunOnce(), 0u);
    }

    const int32_t lId = poJob->lGetJobId();
    const int64_t llStart = poFirst->llGetJobStartSample(lId);
    const int64_t llEnd = poFirst->llGetJobEndSample(lId);
    QVERIFY(poFirst->bIsJobRangeValid(lId));
    QCOMPARE(poSecond->llGetJobStartSample(lId), llStart);
    QCOMPARE(poSecond->llGetJobEndSample(lId), llEnd);
    if (lArea == 0)
    {
        QCOMPARE(llStart, 0);
        QCOMPARE(llEnd, int64_t(kSamples) - 1);
    }
    else
        QVERIFY(llStart > 10000 && llEnd < 60000 && llStart < llEnd);

    if (lPasses == 0)
    {
        QCOMPARE(poJob->m_iProcessCalls.load(), 0);
        QCOMPARE(poJob->m_iEndOfPassCalls.load(), 0);
        QVERIFY(poJob->m_vllSums.empty());
        return;
    }
    QCOMPARE(poJob->m_iEndOfPassCalls.load(), 2 * lPasses * iRuns);
    const uint32_t dwBlock = m_oFixture.poGetFile()->dwGetMaxBlockSize();
    QVERIFY(dwBlock > 0);
    // Every block holds both channels: one call per channel and block.
    QVERIFY(poJob->m_iProcessCalls.load() >= 2 * lPasses * iRuns * int((llEnd - llStart + 1) / dwBlock));
    QCOMPARE(int(poJob->m_vllSums.size()), 2 * iRuns);
    QCOMPARE(poJob->m_vllCounts.front(), int64_t(lPasses) * (llEnd - llStart + 1));
    QCOMPARE(poJob->iGetNumHistoryLists(), 2);
    QCOMPARE(int(poJob->roGetHistory(0).size()), iHistory);
    QCOMPARE(int(poJob->roGetHistory(1).size()), iHistory);
    QVERIFY(!vdwProgress.isEmpty());
    QCOMPARE(vdwProgress.first(), 0u);
    QCOMPARE(vdwProgress.last(), 100u);
    // Only changes are reported.
    for (int i = 1; i < vdwProgress.size(); ++i)
        QVERIFY(vdwProgress.at(i) != vdwProgress.at(i - 1) || vdwProgress.at(i) == 0u);

    // The sums (per pass) against numpy over the same slice of each channel.
    QVector<double> vdSums, vdSlices;
    for (int i = 0; i < 2; ++i)
    {
        vdSums << double(poJob->m_vllSums.at(size_t(i)) / lPasses);
        vdSlices << double(llStart) << double(llEnd);
    }
    for (int c : {3, 1})
    {
        QVX_Oracle oOracle(QStringLiteral("calcjobrun_%1_%2").arg(QTest::currentDataTag()).arg(c).replace(' ', '_'));
        const std::vector<int16_t>& vnSamples = m_oFixture.vnGetSamples(c);
        QVERIFY(oOracle.bWriteInt16("samples.i16", QVector<int16_t>(vnSamples.begin(), vnSamples.end())));
        QVERIFY(oOracle.bWriteDoubles("slices.f64", {double(llStart), double(llEnd)}));
        QVERIFY(oOracle.bWriteDoubles("sums.f64", {vdSums.at(c == 3 ? 0 : 1)}));
        QVERIFY2(oOracle.bRun("slice_sums.py"), qPrintable(oOracle.sGetReport()));
    }
}

void QVX_CalcJobRunTest::sourceWithoutValidDataGetsEmptyResult()
{
    auto* poJob = new SumJob(m_oFixture.poGetCalcData(), QVX_JobControl::poGetInstance()->lNewJobId(), 1);
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetLoopMode(false);
    QVX_FileAIChannel* poEmpty = m_oFixture.poGetChannel(0);
    poEmpty->vSetDataValid(false, false);
    poJob->vSetSourceChannels({poEmpty, m_oFixture.poGetChannel(2)});
    QVERIFY(m_oFixture.bRun(poJob));
    QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 5000);

    QVERIFY(!poEmpty->bIsJobRangeValid(poJob->lGetJobId()));
    QVX_CalcValueInfo* poInfo = poEmpty->poGetCalcValueInfo(poJob->lGetJobId());
    QVERIFY(poInfo);
    QCOMPARE(int(poInfo->byGetPlaceholder()), 1);
    QVERIFY(poInfo->poGetResults());
    QCOMPARE(poInfo->poGetResults()->sGetName(), QString("Sum"));
    // Only the channel with data was read.
    QCOMPARE(int(poJob->m_vllSums.size()), 1);
    QCOMPARE(poJob->m_vllCounts.front(), int64_t(kSamples));
    QVX_CalcValueInfo* poRead = m_oFixture.poGetChannel(2)->poGetCalcValueInfo(poJob->lGetJobId());
    QVERIFY(poRead);
    QCOMPARE(int(poRead->byGetPlaceholder()), 0);
}

void QVX_CalcJobRunTest::notDueOnlyFinishesResultChannels()
{
    SumJob oJob(m_oFixture.poGetCalcData(), 7, 1);
    oJob.vSetSettings(m_oFixture.poGetSettings());
    oJob.vSetSourceChannels({m_oFixture.poGetChannel(0)});
    QVX_FileAIChannel oResult(300);
    oResult.vSetName("Result");
    oResult.vSetEnabled(true);
    oResult.vSetDataValid(true, false);
    oJob.vAddResultChannel(&oResult);
    oJob.vSetLoopMode(false);
    oJob.vSetRecalculate(false);
    QCOMPARE(oJob.dwExecute(), 0u);
    QCOMPARE(oJob.m_iProcessCalls.load(), 0);
    QVERIFY(!m_oFixture.poGetChannel(0)->bIsJobRangeValid(7));
    // Never complete: the result is neither valid nor expected, and the
    // job outside the loop gives the channel up.
    QVERIFY(!oResult.bIsEnabled());
    QVERIFY(!oResult.bIsDataValid());
    QVERIFY(!oResult.bIsDataExpected());
}

void QVX_CalcJobRunTest::cancelledIsNotAnError()
{
    SumJob oJob(m_oFixture.poGetCalcData(), 8, 1);
    oJob.vSetSettings(m_oFixture.poGetSettings());
    oJob.vSetSourceChannels({m_oFixture.poGetChannel(1)});
    oJob.m_dwResultCode = QVX_CalcJob::kCancelledByUser;
    QSignalSpy oAborted(&oJob, &QVX_CalcJob::sigSetCalcJobAborted);
    QCOMPARE(oJob.dwExecute(), 0u);
    QCOMPARE(oAborted.count(), 1);
    QVERIFY(!oJob.bGetRecalculate());
    // A failed result keeps no record for the averaging.
    QCOMPARE(int(oJob.roGetHistory(0).size()), 0);
}

QTEST_MAIN(QVX_CalcJobRunTest)
#include "qvxcalcjobrun_test.moc"
