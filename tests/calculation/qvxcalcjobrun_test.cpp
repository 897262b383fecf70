// SPDX-License-Identifier: GPL-3.0-or-later
// The run every value job shares: ranges per source, the block loop over a
// data file written through the engine (normal and slow data, files of
// different block lengths), passes, averaging history, empty results for
// sources without data, and the re-announcement of a job that has nothing
// to recalculate.
// ctest-labels: threads
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>
#include <mutex>

#include "calculation/calcprocessdata.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_unitvalue.h"
#include "settings/calcresultset.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
struct SumData : CalcProcessData
{
    using CalcProcessData::CalcProcessData;
    int64_t llSum = 0;
    int64_t llCount = 0;
};

// What the run handed over for one channel: sum and count over all passes,
// end-of-pass calls and the blocks of the first pass (start, samples).
struct Seen
{
    int64_t llSum = 0;
    int64_t llCount = 0;
    int iEndOfPass = 0;
    QVector<QPair<int64_t, int64_t>> vBlocks;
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
        std::lock_guard<std::mutex> oLock(m_oMutex);
        Seen& roSeen = m_mapSeen[poSum->m_poChannel->lGetChID()];
        for (int32_t i = poSum->m_lFirstIndex; i <= poSum->m_lLastIndex; ++i)
            roSeen.llSum += poSum->m_psSamples[i];
        roSeen.llCount += llCount;
        if (poSum->m_lPass == 1)
            roSeen.vBlocks.append({poSum->m_llBlockStart, llCount});
        return 0;
    }
    uint32_t dwEndOfPass(int32_t, CalcProcessData* poData) override
    {
        ++m_iEndOfPassCalls;
        std::lock_guard<std::mutex> oLock(m_oMutex);
        ++m_mapSeen[poData->m_poChannel->lGetChID()].iEndOfPass;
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
    std::map<int32_t, Seen> m_mapSeen;  // by file channel id
};

// Empty when the blocks of a pass cover first..last without gap or overlap,
// each a full block of the file but the last; else what is wrong.
QString sCheckTiling(const QVector<QPair<int64_t, int64_t>>& vBlocks, int64_t llFirst, int64_t llLast,
                     uint32_t dwBlock)
{
    int64_t llNext = llFirst;
    for (int i = 0; i < vBlocks.size(); ++i)
    {
        const bool bLastBlock = i + 1 == vBlocks.size();
        if (vBlocks[i].first != llNext)
            return QStringLiteral("block %1 starts at %2, not %3").arg(i).arg(vBlocks[i].first).arg(llNext);
        if (!bLastBlock && vBlocks[i].second != int64_t(dwBlock))
            return QStringLiteral("block %1 holds %2 samples").arg(i).arg(vBlocks[i].second);
        if (vBlocks[i].second < 1 || vBlocks[i].second > int64_t(dwBlock))
            return QStringLiteral("block %1 holds %2 samples").arg(i).arg(vBlocks[i].second);
        llNext += vBlocks[i].second;
    }
    return llNext == llLast + 1 ? QString() : QStringLiteral("the blocks end at %1, not %2").arg(llNext - 1).arg(llLast);
}

// Checks the sums against numpy over the same slices of the samples.
bool bOracleSums(const QString& sCase, const std::vector<int16_t>& vnSamples, const QVector<double>& vdSlices,
                 const QVector<double>& vdSums, QString& rsReport)
{
    QVX_Oracle oOracle(sCase);
    if (!oOracle.bWriteInt16("samples.i16", QVector<int16_t>(vnSamples.begin(), vnSamples.end())) ||
        !oOracle.bWriteDoubles("slices.f64", vdSlices) || !oOracle.bWriteDoubles("sums.f64", vdSums))
        return false;
    const bool bOk = oOracle.bRun("slice_sums.py");
    rsReport = oOracle.sGetReport();
    return bOk;
}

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
    void blockLoopEdges_data();
    void blockLoopEdges();
    void valuePositionsInTheChannelsTimeUnit();
    void cancelledIsNotAnError();
    void slowDataSecondSweep_data();
    void slowDataSecondSweep();
    void sameResultsForBlocksOf4096And1000_data();
    void sameResultsForBlocksOf4096And1000();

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
    QTest::newRow("between the cursors") << 2 << 1 << 1u << 2 << 0;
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
    // Cursor B before cursor A: the range runs from the earlier one.
    QPointF oA(40000.0, 0.0), oB(20000.0, 0.0);
    poData->vSetAnalogCursor(0, CURSOR_A, &oA, nullptr, QStringLiteral("mV"), nullptr, QString());
    poData->vSetAnalogCursor(0, CURSOR_B, &oB, nullptr, QStringLiteral("mV"), nullptr, QString());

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
    if (lArea == 2)
        QVERIFY(qAbs(llStart - 20000) <= 1 && qAbs(llEnd - 40000) <= 1);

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
    QCOMPARE(oJob.dwRunOnce(), 0u);
    QCOMPARE(oJob.m_iProcessCalls.load(), 0);
    QVERIFY(!m_oFixture.poGetChannel(0)->bIsJobRangeValid(7));
    // Never complete: the result is neither valid nor expected, and the
    // job outside the loop gives the channel up.
    QVERIFY(!oResult.bIsEnabled());
    QVERIFY(!oResult.bIsDataValid());
    QVERIFY(!oResult.bIsDataExpected());

    // Once complete, a job in the loop keeps the channel, valid, expected
    // and at 100 %, without telling the displays of new data.
    QVERIFY(oJob.bIsEverComplete());
    oJob.vSetLoopMode(true);
    oResult.vSetEnabled(true);
    QSignalSpy oProgress(&oJob, &QVX_CalcJob::sigSetChCalcProgress);
    QSignalSpy oNewData(&oResult, &QVX_FileChannel::sigNewData);
    QCOMPARE(oJob.dwExecute(), 0u);
    QVERIFY(oResult.bIsEnabled());
    QVERIFY(oResult.bIsDataValid());
    QVERIFY(oResult.bIsDataExpected());
    QCOMPARE(oProgress.count(), 1);
    QCOMPARE(oProgress.at(0).at(0).toString(), QStringLiteral("Result"));
    QCOMPARE(oProgress.at(0).at(1).toUInt(), 100u);
    QCOMPARE(oNewData.count(), 0);
}

void QVX_CalcJobRunTest::blockLoopEdges_data()
{
    // The range a source's file channel holds for the job, whether the
    // job was asked to stop, and what the block loop then does.
    QTest::addColumn<qint64>("llStart");
    QTest::addColumn<qint64>("llEnd");
    QTest::addColumn<bool>("bStop");
    QTest::addColumn<int>("iEndOfPass");
    QTest::newRow("end below the start: no block, but every pass ends") << qint64(500) << qint64(400) << false << 3;
    QTest::newRow("one sample") << qint64(777) << qint64(777) << false << 3;
    QTest::newRow("asked to stop") << qint64(0) << qint64(kSamples - 1) << true << 0;
}

void QVX_CalcJobRunTest::blockLoopEdges()
{
    QFETCH(qint64, llStart);
    QFETCH(qint64, llEnd);
    QFETCH(bool, bStop);
    QFETCH(int, iEndOfPass);
    constexpr int32_t kPasses = 3;
    SumJob oJob(m_oFixture.poGetCalcData(), 9, kPasses);
    oJob.vSetSettings(m_oFixture.poGetSettings());
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(2);
    poChannel->vSetJobRange(oJob.lGetJobId(), llStart, llEnd, 0.0, 0.0, true);
    oJob.vSetStopRequest(bStop);
    QSignalSpy oNotValid(&oJob, &QVX_CalcJob::sigJobDataNotValid);
    std::unique_ptr<CalcProcessData> poRecord(oJob.poCreateProcessData(poChannel, oJob.lGetJobId()));
    QCOMPARE(oJob.dwProcessStorage(poChannel->poGetFile(), {poRecord.get()}), 0u);
    QCOMPARE(oNotValid.count(), bStop ? 1 : 0);
    QCOMPARE(oJob.m_iEndOfPassCalls.load(), iEndOfPass);
    const int64_t llCount = bStop || llEnd < llStart ? 0 : llEnd - llStart + 1;
    QCOMPARE(static_cast<SumData*>(poRecord.get())->llCount, kPasses * llCount);
    if (llCount == 1)
        QCOMPARE(static_cast<SumData*>(poRecord.get())->llSum, kPasses * int64_t(nSample(2, uint32_t(llStart))));
    // Every block was given back: the file reads on.
    QVX_DataAccessInterface oReader(m_oFixture.hGetEngine());
    oReader.selectAnalogChannel(2);
    QCOMPARE(oReader.readDataBlock(poChannel->poGetFile(), 0), 0u);
    QCOMPARE(oReader.freeCurrentBlock(poChannel->poGetFile(), false), 0u);
}

// Where a value was measured is told in the source's own time unit when it
// has one switched on, else in microseconds.
void QVX_CalcJobRunTest::valuePositionsInTheChannelsTimeUnit()
{
    QVX_FileAIChannel* poPlain = m_oFixture.poGetChannel(0);
    QVX_FileAIChannel* poScaled = m_oFixture.poGetChannel(1);
    ChannelUnitScaling* poScaling = poScaled->poGetUnitScaling();
    poScaling->sTimeUnit = QStringLiteral("deg");
    poScaling->dTimeMinBase = 0.0;
    poScaling->dTimeMaxBase = 1000.0;
    poScaling->dTimeMinCustom = 0.0;
    poScaling->dTimeMaxCustom = 360.0;
    poScaling->bTimeUnitValid = true;
    SumJob oJob(m_oFixture.poGetCalcData(), 10, 1);
    oJob.vSetSettings(m_oFixture.poGetSettings());
    oJob.vSetSourceChannels({poPlain, poScaled});
    QCOMPARE(oJob.dwExecute(), 0u);
    for (QVX_FileAIChannel* poChannel : {poPlain, poScaled})
    {
        const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(10);
        QVERIFY(poInfo);
        const double dEnd = poChannel->dGetJobEndTime(10);
        QVERIFY(dEnd > 60000.0);
        if (poChannel == poScaled)
        {
            QCOMPARE(poInfo->oGetEndPos().dwUnitId, uint32_t(QVX_UnitValue::UNIT_CUSTOM));
            QCOMPARE(poInfo->oGetEndPos().sBaseUnitText, QStringLiteral("deg"));
            QCOMPARE(poInfo->oGetEndPos().dRawValue, dEnd * 0.36);
        }
        else
        {
            QCOMPARE(poInfo->oGetEndPos().dwUnitId, uint32_t(QVX_UnitValue::UNIT_US));
            QCOMPARE(poInfo->oGetEndPos().dRawValue, dEnd);
        }
        QCOMPARE(poInfo->oGetStartPos().dRawValue, 0.0);
    }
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
    // Nothing was calculated: the next run computes again instead of
    // declaring the result it left done.
    QVERIFY(oJob.bGetRecalculate());
    // A failed result keeps no record for the averaging.
    QCOMPARE(int(oJob.roGetHistory(0).size()), 0);
}

void QVX_CalcJobRunTest::slowDataSecondSweep_data()
{
    // Sources by fixture channel: 4 and 5 the normal data of the ABA file,
    // 6 and 7 their slow parts.
    QTest::addColumn<QVector<int>>("viSources");
    QTest::newRow("normal and slow data of one file") << QVector<int>{6, 4, 7};
    QTest::newRow("slow data only") << QVector<int>{7, 6};
}

// A file with slow (ABA) data: the normal channels are read in the first
// sweep, the slow parts in the second, each over its own length and with
// its own samples.
void QVX_CalcJobRunTest::slowDataSecondSweep()
{
    QFETCH(QVector<int>, viSources);
    constexpr uint32_t kNormal = 30000, kSlow = 9000, kDivider = 8;
    // Small blocks (1024 samples for two channels), so each sweep reads
    // several.
    QVERIFY(m_oFixture.bSetFileBlockKB(4));
    QVERIFY(m_oFixture.bAddABAFile(
        QStringLiteral("aba"), 2, kNormal, [](uint32_t c, uint32_t i) { return int16_t((i * 7 + c * 311) % 20011 - 10000); },
        kSlow, kDivider, [](uint32_t c, uint32_t i) { return int16_t(12000 - int32_t((i * 29 + c * 97) % 24001)); }));
    QVX_File* poFile = m_oFixture.poGetChannel(4)->poGetFile();
    const uint32_t dwBlock = poFile->dwGetMaxBlockSize();
    QCOMPARE(dwBlock, 1024u);

    constexpr int32_t kPasses = 2;
    auto* poJob = new SumJob(m_oFixture.poGetCalcData(), QVX_JobControl::poGetInstance()->lNewJobId(), kPasses);
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetLoopMode(false);
    std::vector<QVX_Channel*> vpoSources;
    for (int i : viSources)
        vpoSources.push_back(m_oFixture.poGetChannel(i));
    poJob->vSetSourceChannels(vpoSources);
    QObject oReceiver;
    QVector<unsigned int> vdwErrors;
    connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
            [&vdwErrors](unsigned int dwCode, unsigned int) { vdwErrors << dwCode; });
    QVERIFY(m_oFixture.bRun(poJob));
    QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 5000);
    QVERIFY2(vdwErrors.isEmpty(), qPrintable(QString::number(vdwErrors.value(0), 16)));

    const int32_t lId = poJob->lGetJobId();
    QCOMPARE(int(poJob->m_mapSeen.size()), viSources.size());
    for (int i : viSources)
    {
        QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(i);
        const bool bSlow = poChannel->bIsSlowABAPart();
        const int64_t llLen = bSlow ? kSlow : kNormal;
        QVERIFY(poChannel->bIsJobRangeValid(lId));
        QCOMPARE(poChannel->llGetJobStartSample(lId), 0);
        QCOMPARE(poChannel->llGetJobEndSample(lId), llLen - 1);
        const Seen& roSeen = poJob->m_mapSeen[poChannel->lGetChID()];
        QCOMPARE(roSeen.llCount, kPasses * llLen);
        QCOMPARE(roSeen.iEndOfPass, kPasses);
        const QString sTiling = sCheckTiling(roSeen.vBlocks, 0, llLen - 1, dwBlock);
        QVERIFY2(sTiling.isEmpty(), qPrintable(poChannel->sGetName() + ": " + sTiling));
        QString sReport;
        QVERIFY2(bOracleSums(QStringLiteral("calcjobrun_aba_%1_%2").arg(QTest::currentDataTag()).arg(i).replace(' ', '_'),
                             m_oFixture.vnGetSamples(i), {0.0, double(llLen - 1)},
                             {double(roSeen.llSum / kPasses)}, sReport),
                 qPrintable(sReport));
    }
}

void QVX_CalcJobRunTest::sameResultsForBlocksOf4096And1000_data()
{
    QTest::addColumn<int>("lArea");
    QTest::newRow("whole signal") << 0;
    // A view whose ends fall inside blocks of both lengths.
    QTest::newRow("visible part") << 1;
}

// One storage group written twice with the same samples, once in blocks of
// 4096 and once of 1000 samples: the same job gives the same results over
// both, and every block it is handed follows on the one before.
void QVX_CalcJobRunTest::sameResultsForBlocksOf4096And1000()
{
    QFETCH(int, lArea);
    // 43 16-bit channels: 344 kB make blocks of 4096 samples, 84 kB of 1000.
    constexpr uint32_t kGroup = 43, kLen = 20000;
    QVERIFY(m_oFixture.bSetFileBlockKB(344));
    QVERIFY(m_oFixture.bAddFile(QStringLiteral("blocks4096"), kGroup, kLen, nSample));
    QVERIFY(m_oFixture.bSetFileBlockKB(84));
    QVERIFY(m_oFixture.bAddFile(QStringLiteral("blocks1000"), kGroup, kLen, nSample));
    const int iFirstOf[2] = {int(kChannels), int(kChannels + kGroup)};
    QCOMPARE(m_oFixture.poGetChannel(iFirstOf[0])->poGetFile()->dwGetMaxBlockSize(), 4096u);
    QCOMPARE(m_oFixture.poGetChannel(iFirstOf[1])->poGetFile()->dwGetMaxBlockSize(), 1000u);

    QVX_CalculationData* poData = m_oFixture.poGetCalcData();
    poData->vAddAnalogDisplayInfo(0);
    poData->vSetAnalogView(0, 1234.5, 17654.3);
    constexpr int32_t kPasses = 2;
    // Channels by their index in the file, not in file order.
    const QVector<int> viInFile{42, 7, 20};
    std::map<int32_t, Seen> amapSeen[2];
    int64_t allStart[2] = {}, allEnd[2] = {};
    for (int f = 0; f < 2; ++f)
    {
        auto* poJob = new SumJob(poData, QVX_JobControl::poGetInstance()->lNewJobId(), kPasses);
        poJob->vSetSettings(m_oFixture.poGetSettings());
        poJob->vSetLoopMode(false);
        poJob->slSetCalcArea(lArea);
        poJob->slSetDisplay(0, 0);
        std::vector<QVX_Channel*> vpoSources;
        for (int i : viInFile)
            vpoSources.push_back(m_oFixture.poGetChannel(iFirstOf[f] + i));
        poJob->vSetSourceChannels(vpoSources);
        QVERIFY(m_oFixture.bRun(poJob));
        QTRY_VERIFY_WITH_TIMEOUT(!poJob->bIsRunning(), 5000);
        const int32_t lId = poJob->lGetJobId();
        QVX_FileAIChannel* poFirst = m_oFixture.poGetChannel(iFirstOf[f] + viInFile.first());
        allStart[f] = poFirst->llGetJobStartSample(lId);
        allEnd[f] = poFirst->llGetJobEndSample(lId);
        const uint32_t dwBlock = poFirst->poGetFile()->dwGetMaxBlockSize();
        // Keyed by the channel's index in its file, to compare the files.
        for (int i : viInFile)
        {
            const Seen& roSeen = poJob->m_mapSeen[m_oFixture.poGetChannel(iFirstOf[f] + i)->lGetChID()];
            const QString sTiling = sCheckTiling(roSeen.vBlocks, allStart[f], allEnd[f], dwBlock);
            QVERIFY2(sTiling.isEmpty(), qPrintable(QStringLiteral("%1 samples a block, channel %2: ").arg(dwBlock).arg(i) + sTiling));
            QCOMPARE(roSeen.iEndOfPass, kPasses);
            amapSeen[f][i] = roSeen;
        }
    }
    QCOMPARE(allStart[1], allStart[0]);
    QCOMPARE(allEnd[1], allEnd[0]);
    if (lArea == 0)
        QCOMPARE(allEnd[0], int64_t(kLen) - 1);
    else
        QVERIFY(allStart[0] % 1000 != 0 && allStart[0] % 4096 != 0 && allEnd[0] < int64_t(kLen) - 1);
    for (int i : viInFile)
    {
        QCOMPARE(amapSeen[1][i].llSum, amapSeen[0][i].llSum);
        QCOMPARE(amapSeen[1][i].llCount, amapSeen[0][i].llCount);
        QCOMPARE(amapSeen[0][i].llCount, kPasses * (allEnd[0] - allStart[0] + 1));
        QString sReport;
        QVERIFY2(bOracleSums(QStringLiteral("calcjobrun_blocks_%1_%2").arg(QTest::currentDataTag()).arg(i).replace(' ', '_'),
                             m_oFixture.vnGetSamples(iFirstOf[0] + i), {double(allStart[0]), double(allEnd[0])},
                             {double(amapSeen[0][i].llSum / kPasses)}, sReport),
                 qPrintable(sReport));
    }
}

QTEST_MAIN(QVX_CalcJobRunTest)
#include "qvxcalcjobrun_test.moc"
