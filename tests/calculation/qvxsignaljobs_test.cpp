// SPDX-License-Identifier: GPL-3.0-or-later
// The integration, decimation and moving average jobs on the headless
// stage: their result channels against numpy over seeded random files and
// partial areas, sources in two data files, float and 32-bit sources,
// hostile stored factors and widths, naming, pairing and settings; the
// file value every signal job carries into its result files.
// ctest-labels: threads
#include <QtTest>


#include <QDeadlineTimer>
#include <QMessageBox>

#include <utility>

#include "settings/devices/channelunitscaling.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobtypeid.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "calculation/jobs/qvx_jobcopysignal.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobintegration.h"
#include "calculation/jobs/qvx_jobmovingaverage.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
// Partial areas in the data tables must end before the last sample, index 49999, where a test
// checks that they do. A window of 20001 samples still fits into the signal, while one of 65537 is
// wider than all of it.
constexpr uint32_t kSamples = 50000;

// The values of a result channel read back from its file, in any format.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel, int32_t* plType = nullptr)
{
    // Reads block after block, each read starting at the number of values gathered so far, until
    // the channel's full length is reached. Failure at any point gives an empty vector, not a
    // partial one, so a caller's check of size or values fails.
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen)
    {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // Where the channel's data sit in the block is asked of the reader, not taken to equal the
        // index in the file.
        const int32_t lPos = oReader.sortedChannelPos(poChannel->lGetIndexInFile());
        const void* pv = roBlock.apvAData[lPos];
        // The last block may reach past the end of the channel, so no more is taken than is still
        // wanted. A take of zero would repeat the same read for good, hence the return below.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        // Written once per block read and left alone when nothing is read. Callers start from -1
        // to tell the two apart.
        if (plType)
            *plType = roBlock.lSampleType;
        for (int64_t i = 0; i < llTake; ++i)
        {
            // A double holds 16-bit and 32-bit integers exactly, so results of these formats can
            // be compared without rounding.
            if (roBlock.lSampleType == QVXE_SAMPLES_DOUBLE)
                vdValues << static_cast<const double*>(pv)[i];
            else if (roBlock.lSampleType == QVXE_SAMPLES_INT32)
                vdValues << static_cast<const int32_t*>(pv)[i];
            else
                vdValues << static_cast<const int16_t*>(pv)[i];
        }
        // The values have been copied out by now, so the block can go before the next one is read.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

int16_t nRandom(uint32_t dwChannel, uint32_t i)
{
    // Seeded per channel and sample: the same file every time.
    return nSampleNoise(1234567u, dwChannel, i);
}

QVX_FileAIChannel* poResultOf(const QVX_JobCalcSignal* poJob, const QVX_Channel* poSource)
{
    // The pairing is keyed by the source's channel id, so the lookup does not depend on the order
    // of the job's sources. Tests check the pointer before they use it.
    return poJob->poPairedResult(poSource->lGetChID());
}

// A job whose pass meets the end of an import: the source's data turn
// valid once the pass has taken its area, before the job's calculation
// begins (a card run's import finishing on the GUI thread meanwhile).
template <class Job>
class ImportEndsDuringPass : public Job
{
public:
    using Job::Job;
    // With null here the class behaves just like the job it derives from.
    QVX_FileChannel* poImported = nullptr;
    uint32_t dwCalculateSignal() override
    {
        // The exchange clears the pointer as it takes it, so the source turns valid in the first
        // pass alone. A second run of the same job goes straight to the job's own calculation.
        if (QVX_FileChannel* po = std::exchange(poImported, nullptr))
            po->vSetDataValid(true, false);
        return Job::dwCalculateSignal();
    }
};
}  // namespace

// Most tests follow one path: start the stage, make a source file, create a job with poNewJob(),
// perhaps narrow its area, run it with dwRun(), fetch the result with poResultOf() and compare it
// through bCheck() or with numbers worked out by hand. The stage and the list of started jobs are
// shared by these helpers and must be emptied between tests.
class QvxSignalJobsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after every test function and every data row, also when a check has failed
    // and the function returned early. Tests therefore leave the jobs from poNewJob() and their
    // results behind.
    void cleanup() { vEndStage(); }
    void integrationAgainstNumpy_data();
    void integrationAgainstNumpy();
    void integrationOfAConstant();
    void integrationOfTwoFiles();
    void integrationPairing();
    void resultDeletedWhileTheRunAsks();
    void noComputedSource();
    void sourceValidOnlyAfterTheAreaWasTaken_data();
    void sourceValidOnlyAfterTheAreaWasTaken();
    void decimationAgainstNumpy_data();
    void decimationAgainstNumpy();
    void decimationFieldsAndNames();
    void decimationOfFloatAndWideSources();
    void decimationProgress();
    void movingAverageAgainstNumpy_data();
    void movingAverageAgainstNumpy();
    void movingAverageSmallCases();
    void hostileStoredSettings();
    void settingsRoundTrip();
    void resultFilesTakeTheSourceValue_data();
    void resultFilesTakeTheSourceValue();

private:
    // Jobs first, then the result channels they left in the (process-wide)
    // channel list, then the stage.
    void vEndStage()
    {
        // movingAverageSmallCases() ends the stage itself after each case and cleanup() then does
        // so again, so everything here has to bear a second call.
        QVX_JobControl::vDeleteInstance();
        // The list is walked from its end, so that removing a channel does not shift the ones
        // still to be visited.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                // A digital bus is removed as a channel of its own. Of the file channels only
                // results are removed here, the source channels are left alone.
                if (poChannel && poChannel->poToDigitalBus())
                    poSettings->vRemoveChannel(poChannel);
                else if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
        // The pointers are dead now. If one stayed, a later job at the same address would count as
        // already started, and dwRun() would try to wake it instead of starting it.
        m_voRun.clear();
    }
    template <typename Job>
    Job* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        // Takes a fresh id from the job control, under which the sources later report this job's
        // area through llGetJobStartSample() and llGetJobEndSample().
        auto* poJob = new Job(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                              QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        // New jobs loop (the default): a later run is woken as new data
        // wake it.
        return poJob;
    }
    // The area of the visible part of display 0 (in microseconds, one
    // sample each at the stage's rate) or, with a negative start, all.
    void vUseArea(QVX_CalcJob* poJob, double dFirstUs, double dLastUs)
    {
        // The job keeps the area it was created with, and the end passed along is not looked at,
        // which is why the rows for a whole signal carry 0.0 there.
        if (dFirstUs < 0)
            return;
        QVX_CalculationData* poData = m_oStage.poGetCalcData();
        poData->vAddAnalogDisplayInfo(0);
        poData->vSetAnalogView(0, dFirstUs, dLastUs);
        poJob->slSetCalcArea(QVX_CalcJob::kAreaView);
        poJob->slSetDisplay(0, 0);
    }
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        // Being the context of the connections below, this object cuts them when the function
        // returns, so no late signal reaches the local variables the lambdas refer to.
        QObject oReceiver;
        // Stays 0 unless the job reports an error. A run that does not finish gives 0xFFFFFFFE
        // instead, so a comparison with 0 fails for both and the number tells which it was.
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // A job's first run is started by the stage. From then on the job is in its loop and has
        // to be woken, which is the road below.
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        int iDone = 0;
        // Connected before the wake-up, so that even a very short run cannot finish unnoticed.
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        QVX_JobFixture::vTakeOverRun(poJob);
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // Compares the result with the oracle's kind over the source's area.
    bool bCheck(const QString& sCase, int iSource, const QVX_FileChannel* poSource, int32_t lJobId,
                const QVector<double>& vdValues, const QString& sKind, double dParameter)
    {
        // iSource is the stage's channel number, the one poGetChannel() takes, counted across
        // files. The meaning of dParameter goes with sKind: the sample rate for "integral", the
        // factor for "decimate", the width for "movavg", and 0 for "sum", which needs none.
        QVX_Oracle oOracle(sCase);
        const std::vector<int16_t>& rvnRaw = m_oStage.vnGetSamples(iSource);
        if (!oOracle.bWriteInt16("raw.i16", QVector<int16_t>(rvnRaw.begin(), rvnRaw.end())) ||
            !oOracle.bWriteDoubles("values.f64", vdValues))
            return false;
        // The area is taken from the source as the job recorded it, first and last sample both
        // included, so the script computes over the samples the job was given. Seventeen
        // significant digits carry a double through text unchanged.
        const bool bOk = oOracle.bRun("signal_jobs.py",
                                      {sKind, QString::number(poSource->llGetJobStartSample(lJobId)),
                                       QString::number(poSource->llGetJobEndSample(lJobId)),
                                       QString::number(dParameter, 'g', 17)});
        // The script's report goes to the test log, since the caller's QVERIFY shows no more than
        // a false.
        if (!bOk)
            qWarning("%s", qPrintable(oOracle.sGetReport()));
        return bOk;
    }
    QVX_JobFixture m_oStage;
    // Jobs that dwRun() has started once. Membership decides between starting and waking.
    QVector<QVX_CalcJob*> m_voRun;
};

void QvxSignalJobsTest::integrationAgainstNumpy_data()
{
    // The times are microseconds and, at the stage's rate, sample numbers too. A start of -1
    // stands for the whole signal.
    QTest::addColumn<bool>("bSumOnly");
    QTest::addColumn<double>("dFirstUs");
    QTest::addColumn<double>("dLastUs");
    QTest::newRow("integral, whole signal") << false << -1.0 << 0.0;
    QTest::newRow("sum, whole signal") << true << -1.0 << 0.0;
    QTest::newRow("integral, area inside blocks") << false << 1234.0 << 43210.0;
    QTest::newRow("sum, area inside blocks") << true << 4097.0 << 9001.0;
}

void QvxSignalJobsTest::integrationAgainstNumpy()
{
    QFETCH(bool, bSumOnly);
    QFETCH(double, dFirstUs);
    QFETCH(double, dLastUs);
    QVERIFY(m_oStage.bStart(QStringLiteral("integration_%1").arg(QTest::currentDataTag()).replace(' ', '_')));
    QVERIFY(m_oStage.bMakeFile(2, kSamples, nRandom));
    // The second channel of the file, so a job that read the first one whatever its source would
    // give wrong sums.
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(1);
    auto* poJob = poNewJob<QVX_JobIntegration>({poSource});
    poJob->vSetSumOnly(bSumOnly);
    vUseArea(poJob, dFirstUs, dLastUs);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
    QVERIFY(poResult);
    QVERIFY(poResult->bIsDataValid());
    QCOMPARE(poResult->sGetName(), QStringLiteral("Integration_AI 1"));
    const int32_t lId = poJob->lGetJobId();
    // Makes sure the area is cut at both ends. Were the view ignored, the whole signal would be
    // integrated and the comparison with numpy, which uses the same bounds, would still pass.
    if (dFirstUs >= 0)
        QVERIFY(poSource->llGetJobStartSample(lId) > 0 && poSource->llGetJobEndSample(lId) < kSamples - 1);
    QCOMPARE(poResult->qwGetLen(false), poSource->llGetJobEndSample(lId) - poSource->llGetJobStartSample(lId) + 1);
    QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult);
    QCOMPARE(int64_t(vdValues.size()), poResult->qwGetLen(false));
    // The unit text is there in both modes. The valid flag alone tells an integral from a plain
    // sum.
    const ChannelUnitScaling* poScaling = poResult->poGetUnitScaling();
    QCOMPARE(poScaling->bUnitValid, !bSumOnly);
    QCOMPARE(poScaling->sUnit, QStringLiteral("Vs"));
    // The stored values are running sums in either mode, so the integral has to be brought to its
    // unit before it can be compared.
    if (!bSumOnly)
    {
        // Read through the custom unit: a value of v (volts, here raw
        // codes) shows as v times the sample period.
        for (double& rd : vdValues)
            rd = poScaling->dToCustomUnit(rd * 1000.0);
    }
    // The script gets the sample rate to turn its sum into an integral. A sum is compared as
    // stored.
    QVERIFY(bCheck(QStringLiteral("integration_%1").arg(QTest::currentDataTag()).replace(' ', '_'), 1, poSource, lId,
                   vdValues, bSumOnly ? QStringLiteral("sum") : QStringLiteral("integral"),
                   bSumOnly ? 0.0 : poSource->dGetSampleRate(true)));
}

void QvxSignalJobsTest::integrationOfAConstant()
{
    // 100 mV at 1 kHz: 1000 codes of a 10000-code full scale of 1 V.
    QVERIFY(m_oStage.bStart(QStringLiteral("integration_constant")));
    // 1000 / 10000 of 1 V is 0.1 V per sample. The rate and range set below belong to the source
    // and have to be in place before the job runs.
    QVERIFY(m_oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t) { return int16_t(1000); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetSampleRate(1000.0);
    poSource->vSetMaxRawValue(10000);
    poSource->vSetMaxValue(1.0);
    poSource->vSetMinValue(-1.0);
    // Both modes run on the same source, each with a job of its own. The sums must agree, and only
    // the validity of the unit may differ.
    for (const bool bSumOnly : {false, true})
    {
        auto* poJob = poNewJob<QVX_JobIntegration>({poSource});
        poJob->vSetSumOnly(bSumOnly);
        QCOMPARE(dwRun(poJob), 0u);
        QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
        QVERIFY(poResult);
        const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult);
        QCOMPARE(vdValues.size(), 1000);
        // The result brings its own scaling: its full scale in volts divided by its highest raw
        // value. Times a stored value this gives the sum in volts.
        const double dVoltsPerCode = poResult->dGetMaxValue() / poResult->dwGetMaxRawValue(false);
        // The first sample counts whole (left-closed rectangle rule).
        QCOMPARE(vdValues.front() * dVoltsPerCode, 0.1);
        // 1000 samples of 0.1 V add up to 100 V. QCOMPARE allows doubles a small relative
        // difference, so rounding over the 1000 additions does no harm.
        QCOMPARE(vdValues.back() * dVoltsPerCode, 100.0);
        const ChannelUnitScaling* poScaling = poResult->poGetUnitScaling();
        QCOMPARE(poScaling->bUnitValid, !bSumOnly);
        if (!bSumOnly)
        {
            // The conversion takes millivolts, hence the factor 1000. One sample of 0.1 V lasting
            // 1 ms makes 0.0001 Vs, and the full sum of 100 V makes 100 * 0.001 = 0.1 Vs.
            QCOMPARE(poScaling->dToCustomUnit(vdValues.front() * dVoltsPerCode * 1000.0), 0.0001);
            QCOMPARE(poScaling->dToCustomUnit(vdValues.back() * dVoltsPerCode * 1000.0), 0.1);
        }
        QCOMPARE(poResult->dGetSampleRate(false), 1000.0);
        // Sums are stored as 64-bit floats, whatever the resolution of the source.
        QCOMPARE(poResult->wGetResolution(), uint16_t(64));
    }
}

void QvxSignalJobsTest::integrationOfTwoFiles()
{
    // Each file's sources are read from their own file: before, the second
    // source was read from the first file with its own channel index.
    QVERIFY(m_oStage.bStart(QStringLiteral("integration_twofiles")));
    // The first file has one channel and the second has two, so the stage's channel 0 is in the
    // first file and channels 1 and 2 are in the second.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("first"), 1, kSamples, nRandom));
    // Shifting the channel number changes the noise. Without the shift, channel 0 would hold the
    // same samples in both files.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("second"), 2, kSamples,
                              [](uint32_t c, uint32_t i) { return nRandom(c + 5, i); }));
    QVX_FileAIChannel* poFirst = m_oStage.poGetChannel(0);
    // The second channel of the second file. The first file has no channel at that index, so
    // taking the wrong file cannot go unnoticed.
    QVX_FileAIChannel* poSecond = m_oStage.poGetChannel(2);
    auto* poJob = poNewJob<QVX_JobIntegration>({poFirst, poSecond});
    poJob->vSetSumOnly(true);
    QObject oReceiver;
    QStringList lsAnnounced;
    // The signal hands over a vector on the heap, and the receiver has to delete it.
    connect(poJob, &QVX_CalcJob::sigAddChToDisplays, &oReceiver, [&lsAnnounced](int, std::vector<QVX_Channel*>* pv) {
        for (QVX_Channel* p : *pv)
            lsAnnounced << p->sGetName();
        delete pv;
    });
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult1 = poResultOf(poJob, poFirst);
    QVX_FileAIChannel* poResult2 = poResultOf(poJob, poSecond);
    QVERIFY(poResult1 && poResult2);
    QCOMPARE(poResult1->sGetName(), QStringLiteral("Integration_AI 0"));
    QCOMPARE(poResult2->sGetName(), QStringLiteral("Integration_AI 2"));
    // A result file holds the sources of one data file.
    QVERIFY(poResult1->poGetFile() != poResult2->poGetFile());
    // Numbering starts again in every result file. The second result is at index 0 although its
    // source is the second channel of its own file.
    QCOMPARE(poResult1->lGetIndexInFile(), 0);
    QCOMPARE(poResult2->lGetIndexInFile(), 0);
    // Announcements come in through the event loop and may be later than the end of the run, so
    // the test waits for them. Their order must be that of the sources.
    QTRY_COMPARE(lsAnnounced, QStringList({poResult1->sGetName(), poResult2->sGetName()}));
    // The expected samples are picked by stage channel number: 0 here, 2 for the other file.
    QVERIFY(bCheck(QStringLiteral("integration_file1"), 0, poFirst, poJob->lGetJobId(),
                   vdReadResult(m_oStage.hGetEngine(), poResult1), QStringLiteral("sum"), 0.0));
    QVERIFY(bCheck(QStringLiteral("integration_file2"), 2, poSecond, poJob->lGetJobId(),
                   vdReadResult(m_oStage.hGetEngine(), poResult2), QStringLiteral("sum"), 0.0));
    // 2 bytes per area sample and source.
    QCOMPARE(poJob->llGetResultSize(), int64_t(4) * kSamples);

    // A second run reuses both channels.
    const int32_t lId1 = poResult1->lGetChID();
    // The job is in its loop since the first run, so dwRun() wakes it this time.
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poResultOf(poJob, poFirst)->lGetChID(), lId1);
    // A name already in use gets the suffix _01. No channel of that name means the second run did
    // not create another result beside the first.
    QCOMPARE(m_oStage.poGetSettings()->poGetChannelByName(QStringLiteral("Integration_AI 0_01")),
             static_cast<QVX_Channel*>(nullptr));
}

void QvxSignalJobsTest::integrationPairing()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("integration_pairing")));
    QVERIFY(m_oStage.bMakeFile(3, 1000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    QVX_FileAIChannel* poC = m_oStage.poGetChannel(2);
    // The job starts with A alone. B and C take over its one result channel in turn.
    auto* poJob = poNewJob<QVX_JobIntegration>({poA});
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poA);
    QVERIFY(poResult);
    const int32_t lResultId = poResult->lGetChID();
    // Replacing the source keeps the result channel and its id.
    poJob->vReplaceSource(poB);
    // Preparing renews the pairing without calculating, so it can be looked at before the next run
    // has written anything.
    QVERIFY(poJob->bPrepareStart());
    QCOMPARE(poJob->vpoGetSources().size(), size_t(1));
    QCOMPARE(poResultOf(poJob, poB), poResult);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poResultOf(poJob, poB)->lGetChID(), lResultId);
    // The result is read through the pointer from before the replacement, and it must now hold B's
    // sums. "sum" fits although the job is left in its default mode, since the stored values are
    // sums in both modes and no unit is applied here.
    QVERIFY(bCheck(QStringLiteral("integration_replaced"), 1, poB, poJob->lGetJobId(),
                   vdReadResult(m_oStage.hGetEngine(), poResult), QStringLiteral("sum"), 0.0));
    // A source that leaves hands its result to a source without one.
    poJob->vSetSourceChannels({poC});
    // B is gone from the list and C is new, so the result freed by B goes to C instead of a new
    // channel being created.
    QVERIFY(poJob->bPrepareStart());
    QCOMPARE(poResultOf(poJob, poC), poResult);
    // Deleting the result channel lets go of its source.
    poJob->vRemoveResultChannel(poResult->sGetName());
    // With its only result gone the job has nothing left to compute, so the source list and the
    // pairing both end up empty.
    QVERIFY(poJob->vpoGetSources().empty());
    QVERIFY(poJob->roGetPairing().isEmpty());
}

// The run holds its job's lock while it asks about a missing destination
// folder; the user deletes one of its result channels meanwhile. The GUI
// thread's wait for the lock serves the question, the run ends, then the
// result channel goes.
void QvxSignalJobsTest::resultDeletedWhileTheRunAsks()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("integration_asks")));
    QVERIFY(m_oStage.bMakeFile(2, 20000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    // The program's road: a job of the registry, connected by the
    // calculation control, whose questions a box on the GUI thread answers.
    QVX_CalculationControl oCalc(nullptr, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    // Counts the questions. Exactly one is expected over the whole test.
    int iAsked = 0;
    // The lambda runs on the GUI thread, while the job's thread waits for the button stored
    // through peClicked.
    connect(&oCalc, &QVX_CalculationControl::sigShowMsgBox, this,
            [&iAsked](QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool*,
                      QMessageBox::StandardButton* peClicked) {
                ++iAsked;
                *peClicked = QMessageBox::question(nullptr, sTitle, sText, eButtons);
            });
    // Created by the calculation control and started through the job control, so this job never
    // passes through dwRun() and is not in m_voRun.
    auto* poJob = qobject_cast<QVX_JobIntegration*>(oCalc.poCreateCalcJob(QVX_JOB_INTEGRATION, {poA, poB}, false));
    QVERIFY(poJob);
    // In the loop: its thread waits for the next wake-up after each run.
    QObject oReceiver;
    int iDone = 0;
    connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    poJob->vSetStartRequest(true);
    QVX_JobControl::poGetInstance()->vStartJobs();
    // The first run goes to a temporary file and asks nothing. It has to be over before the
    // results are fetched and the destination is changed.
    QTRY_COMPARE_WITH_TIMEOUT(iDone, 1, 10000);
    QVX_FileAIChannel* poResultA = poResultOf(poJob, poA);
    QVERIFY(poResultA && poResultOf(poJob, poB));

    // The next run writes into a folder that is gone.
    QVX_JobCalcSignal::vResetAnswer();
    // With the temporary file switched off, the run has to use the path set next. Its folder
    // "gone" has not been created by this test, which brings up the question.
    poJob->vSetUseTmpFile(false);
    poJob->vSetDestFilePath(QString(QVX_TEST_TMPDIR) + "/jobfixture/integration_asks/gone/int.qvxdat");
    // New data in A, as the acquisition control reports them.
    std::vector<QVX_Channel*> vpoNew{poA};
    // Called directly with a vector on the stack, which stays with the caller, unlike the one that
    // sigAddChToDisplays hands over.
    oCalc.slRestartJobsWithChannel(&vpoNew);
    // Without serving events: the run takes its lock and comes to its
    // question, which waits for this thread. Whether the question is posted
    // already or comes while this thread waits for the lock, that wait
    // serves it.
    QDeadlineTimer oBound(10000);
    // A failing tryLock shows that the run holds the lock. A successful one is undone at once, so
    // that the run can get it. Events must not be served in this loop, or the box would open here,
    // before the answerer below exists.
    while (poJob->roGetJobMutex().tryLock())
    {
        poJob->roGetJobMutex().unlock();
        QVERIFY(!oBound.hasExpired());
        QThread::yieldCurrentThread();
    }
    {
        // The answerer has to be in place before the call below, because that call does not return
        // until the question has been answered and the run has let go of the lock.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        poJob->vRemoveResultChannel(poResultA->sGetName());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY(oAnswer.sGetTitle().endsWith(QStringLiteral("Directory does not exist")));
    }
    // Removing the result channel and the rest of the run raise no second question.
    QCOMPARE(iAsked, 1);
    // The run had ended before the result channel went: its file is where
    // the user said, and the job now computes B alone.
    QTRY_COMPARE_WITH_TIMEOUT(iDone, 2, 10000);
    // Yes puts the file into the calculation folder, under the name from the path that was set.
    QVERIFY(QFile::exists(m_oStage.poGetSettings()->sGetCalcDir() + "int.qvxdat"));
    QCOMPARE(poJob->vpoGetSources(), std::vector<QVX_Channel*>{poB});
    // The entry for A has left the pairing together with its result, so no later run can look for
    // it.
    QCOMPARE(poJob->roGetPairing().keys(), QList<int32_t>{poB->lGetChID()});
}

void QvxSignalJobsTest::noComputedSource()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("no_computed_source")));
    QVERIFY(m_oStage.bMakeFile(1, 1000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // The source channel exists and has its length, but its data do not count as valid, so there
    // is nothing the jobs may read.
    poSource->vSetDataValid(false, false);
    // Each job ends without reading; the prepared result channel waits for
    // data and is not expected.
    QVX_CalcJob* apoJobs[] = {poNewJob<QVX_JobIntegration>({poSource}), poNewJob<QVX_JobCalcDecimation>({poSource}),
                              poNewJob<QVX_JobMovingAverage>({poSource})};
    for (QVX_CalcJob* poJob : apoJobs)
    {
        // All three jobs must report the same code. Each is run just once, since an error ends a
        // job's thread and there would be no loop left to wake.
        QCOMPARE(dwRun(poJob), 0x1100000Du);
        // The array holds the jobs by their common base for dwRun(), while poResultOf() needs the
        // class that keeps the pairing.
        QVX_FileAIChannel* poResult = poResultOf(static_cast<QVX_JobCalcSignal*>(poJob), poSource);
        QVERIFY(poResult);
        QVERIFY(!poResult->bIsDataValid());
        // A result still marked as expected would announce data that this run is not going to
        // deliver.
        QVERIFY(!poResult->bIsDataExpected());
    }
}

void QvxSignalJobsTest::sourceValidOnlyAfterTheAreaWasTaken_data()
{
    QTest::addColumn<QString>("sJob");
    for (const char* pszJob : {"Integration", "Decimation", "Moving Average"})
        QTest::newRow(pszJob) << QString::fromLatin1(pszJob);
}

void QvxSignalJobsTest::sourceValidOnlyAfterTheAreaWasTaken()
{
    QFETCH(QString, sJob);
    // replace() changes the string it is called on, so it works on a copy. sJob is still compared
    // with its original text below.
    QVERIFY(m_oStage.bStart(QStringLiteral("valid_after_area_") + QString(sJob).replace(' ', '_')));
    QVERIFY(m_oStage.bMakeFile(1, 1000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // The run's import under way when the pass takes its area.
    poSource->vSetDataValid(false, false);
    // The three jobs are different template types. The lambda sets the member on the real type and
    // returns the common base, which gives the conditional below a single type.
    auto fnImporting = [poSource](auto* poNew) {
        poNew->poImported = poSource;
        return static_cast<QVX_JobCalcSignal*>(poNew);
    };
    // Only the chosen branch is evaluated, so a single job is created and attached to the source.
    QVX_JobCalcSignal* poJob =
        sJob == "Integration"  ? fnImporting(poNewJob<ImportEndsDuringPass<QVX_JobIntegration>>({poSource}))
        : sJob == "Decimation" ? fnImporting(poNewJob<ImportEndsDuringPass<QVX_JobCalcDecimation>>({poSource}))
                               : fnImporting(poNewJob<ImportEndsDuringPass<QVX_JobMovingAverage>>({poSource}));
    // Data that came after the area are not data outside it: the pass
    // ends without an error (one would end the job's thread for good) and
    // the result waits.
    QCOMPARE(dwRun(poJob), 0u);
    // Shows that the source did turn valid during the pass. Otherwise the test would only repeat
    // the case of a source without data.
    QVERIFY(poSource->bIsDataValid());
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
    QVERIFY(poResult);
    QVERIFY(!poResult->bIsDataValid());
    QVERIFY(!poResult->bIsDataExpected());
    // The pass the end of the run starts computes them.
    QCOMPARE(dwRun(poJob), 0u);
    // The second run fills the result channel prepared by the first and does not create another.
    QCOMPARE(poResultOf(poJob, poSource), poResult);
    QVERIFY(poResult->bIsDataValid());
    const int64_t llLen = poSource->qwGetLen(false);
    // The decimation is left at its default factor of 2, so 1000 samples give 999 / 2 + 1 = 500
    // results. The other two jobs give one result per sample.
    QCOMPARE(poResult->qwGetLen(false), sJob == "Decimation" ? (llLen - 1) / 2 + 1 : llLen);
}

void QvxSignalJobsTest::decimationAgainstNumpy_data()
{
    QTest::addColumn<int>("lFactor");
    QTest::addColumn<double>("dFirstUs");
    QTest::addColumn<double>("dLastUs");
    QTest::newRow("2, whole") << 2 << -1.0 << 0.0;
    QTest::newRow("3, inside blocks") << 3 << 1001.0 << 40000.0;
    QTest::newRow("4, inside blocks") << 4 << 4095.0 << 12289.0;
    // 1024 is the highest factor that loading stored settings lets through. From about sample 17
    // to the end this leaves no more than 49 results, one for every 1024 samples.
    QTest::newRow("1024, inside blocks") << 1024 << 17.0 << 49999.0;
}

void QvxSignalJobsTest::decimationAgainstNumpy()
{
    QFETCH(int, lFactor);
    QFETCH(double, dFirstUs);
    QFETCH(double, dLastUs);
    // The row's tag becomes part of the stage's name, so spaces turn into underscores and the
    // comma goes: "2, whole" gives decimation_2_whole.
    const QString sCase = QStringLiteral("decimation_%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(m_oStage.bStart(sCase));
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    auto* poJob = poNewJob<QVX_JobCalcDecimation>({poSource});
    poJob->vSetDecimationFactor(lFactor);
    vUseArea(poJob, dFirstUs, dLastUs);
    QObject oReceiver;
    QVector<uint> vdwProgress;
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, &oReceiver,
            [&vdwProgress](const QString&, unsigned int dw) { vdwProgress << dw; });
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
    QVERIFY(poResult);
    const int32_t lId = poJob->lGetJobId();
    const int64_t llFirst = poSource->llGetJobStartSample(lId);
    const int64_t llLast = poSource->llGetJobEndSample(lId);
    // The first sample of the area is always kept, then one in every lFactor. For 1001 to 40000
    // with factor 3 this is 38999 / 3 + 1 = 13000 results.
    QCOMPARE(poResult->qwGetLen(false), (llLast - llFirst) / lFactor + 1);
    // Fewer samples over the same time: with the rate divided by the factor the result still lines
    // up with its source.
    QCOMPARE(poResult->dGetSampleRate(false), QVX_JobFixture::kSampleRate / lFactor);
    int32_t lType = -1;
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult, &lType);
    // Decimation copies samples, so a 16-bit source must give a 16-bit result and not floats.
    QCOMPARE(lType, int32_t(QVXE_SAMPLES_INT16));
    QVERIFY(bCheck(sCase, 0, poSource, lId, vdValues, QStringLiteral("decimate"), lFactor));
    // Progress signals are delivered by the event loop, so the last ones may come after dwRun()
    // has returned.
    QTRY_VERIFY(!vdwProgress.isEmpty() && vdwProgress.back() == 100u);
    // Progress is reported after every 1024 results. With factor 2 these stand for 2048 source
    // samples, and 204800 / 50000 gives 4 percent in whole numbers.
    if (lFactor == 2)
        QVERIFY(vdwProgress.contains(uint(1024 * 2 * 100 / kSamples)));
}

void QvxSignalJobsTest::decimationFieldsAndNames()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("decimation_fields")));
    // Each sample equals its own index, so a result's value tells directly which source sample was
    // kept.
    QVERIFY(m_oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t i) { return int16_t(i); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetName(QStringLiteral("CH0"));
    // The trigger at sample 100 lands on result 100 / 4 = 25. With results 0 to 249, 224 of them
    // come after it, which is the post trigger expected below and one less than 900 / 4.
    poSource->vSetTrigPos(100);
    poSource->vSetPostTrigger(900);
    poSource->poGetUnitScaling()->sUnit = QStringLiteral("bar");
    poSource->poGetUnitScaling()->bUnitValid = true;
    auto* poJob = poNewJob<QVX_JobCalcDecimation>({poSource});
    poJob->vSetDecimationFactor(4);
    QObject oReceiver;
    QVector<uint> vdwProgress;
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, &oReceiver,
            [&vdwProgress](const QString&, unsigned int dw) { vdwProgress << dw; });
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
    QVERIFY(poResult);
    QCOMPARE(poResult->sGetName(), QStringLiteral("Decimation__CH0"));
    QCOMPARE(poResult->qwGetTrigPos(false), int64_t(25));
    QCOMPARE(poResult->qwGetPostTrigger(false), int64_t(224));
    // The user's unit stays true for the result, because decimation leaves the values as they are.
    QCOMPARE(poResult->poGetUnitScaling()->sUnit, QStringLiteral("bar"));
    QVERIFY(poResult->poGetUnitScaling()->bUnitValid);
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult);
    // 999 / 4 + 1 = 250 results, the last of them from sample 996.
    QCOMPARE(vdValues.size(), 250);
    QCOMPARE(vdValues.mid(0, 4), QVector<double>({0, 4, 8, 12}));

    // A base name of the user's names the one result of one job.
    auto* poNamed = poNewJob<QVX_JobCalcDecimation>({poSource});
    poNamed->vSetDestChBaseName(QStringLiteral("Slow"));
    QCOMPARE(dwRun(poNamed), 0u);
    QCOMPARE(poResultOf(poNamed, poSource)->sGetName(), QStringLiteral("Slow"));
}

void QvxSignalJobsTest::decimationOfFloatAndWideSources()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("decimation_float")));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("narrow"), 1, 20000, nRandom));
    // The last argument is the sample width in bits. The other files of this test class use the
    // default or pass 16 or 32 from a data row.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("wide"), 1, 20000, nRandom, 32));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // The integration's result holds 64-bit floats: its decimation copies
    // them instead of reporting success with nothing written.
    auto* poIntegration = poNewJob<QVX_JobIntegration>({poSource});
    poIntegration->vSetSumOnly(true);
    QCOMPARE(dwRun(poIntegration), 0u);
    QVX_FileAIChannel* poSums = poResultOf(poIntegration, poSource);
    QVERIFY(poSums);
    const QVector<double> vdSums = vdReadResult(m_oStage.hGetEngine(), poSums);
    // The result of one job serves as the source of another, so this also covers decimating a
    // calculated channel.
    auto* poJob = poNewJob<QVX_JobCalcDecimation>({poSums});
    poJob->vSetDecimationFactor(7);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSums);
    QVERIFY(poResult);
    int32_t lType = -1;
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult, &lType);
    QCOMPARE(lType, int32_t(QVXE_SAMPLES_DOUBLE));
    // 19999 / 7 is exactly 2857, so there are 2858 results and the last of them is the very last
    // sum.
    QCOMPARE(vdValues.size(), (vdSums.size() - 1) / 7 + 1);
    for (int i = 0; i < vdValues.size(); ++i)
        QCOMPARE(vdValues[i], vdSums[7 * i]);

    // A 32-bit source gives a 32-bit result.
    QVX_FileAIChannel* poWide = m_oStage.poGetChannel(1);
    auto* poWideJob = poNewJob<QVX_JobCalcDecimation>({poWide});
    poWideJob->vSetDecimationFactor(3);
    QCOMPARE(dwRun(poWideJob), 0u);
    QVX_FileAIChannel* poWideResult = poResultOf(poWideJob, poWide);
    QVERIFY(poWideResult);
    // The width of the source is kept, so values beyond 16 bits would not be cut off.
    QCOMPARE(poWideResult->wGetResolution(), uint16_t(32));
    // Set back so that the type of the previous result cannot stand in for this one.
    lType = -1;
    QVERIFY(bCheck(QStringLiteral("decimation_wide"), 1, poWide, poWideJob->lGetJobId(),
                   vdReadResult(m_oStage.hGetEngine(), poWideResult, &lType), QStringLiteral("decimate"), 3));
    QCOMPARE(lType, int32_t(QVXE_SAMPLES_INT32));
}

void QvxSignalJobsTest::decimationProgress()
{
    // Factor 2 over 4096 samples: 1024 of 2048 results are half the work.
    QVERIFY(m_oStage.bStart(QStringLiteral("decimation_progress")));
    QVERIFY(m_oStage.bMakeFile(1, 4096, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // No factor is set, so the job uses its default of 2.
    auto* poJob = poNewJob<QVX_JobCalcDecimation>({poSource});
    QObject oReceiver;
    QVector<uint> vdwProgress;
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, &oReceiver,
            [&vdwProgress](const QString&, unsigned int dw) { vdwProgress << dw; });
    QCOMPARE(dwRun(poJob), 0u);
    // The whole list has to match: 0 at the start, 50 after 1024 of 2048 results, 100 after the
    // rest and 100 once more at the end. An extra or missing report fails the test.
    QTRY_COMPARE(vdwProgress, QVector<uint>({0, 50, 100, 100}));
}

void QvxSignalJobsTest::movingAverageAgainstNumpy_data()
{
    QTest::addColumn<int>("lWidth");
    QTest::addColumn<double>("dFirstUs");
    QTest::addColumn<double>("dLastUs");
    QTest::addColumn<int>("iBits");
    // All the widths are odd, so the window has a middle sample with equally many neighbours on
    // both sides.
    QTest::newRow("3, whole") << 3 << -1.0 << 0.0 << 16;
    QTest::newRow("5, inside blocks") << 5 << 333.0 << 44444.0 << 16;
    QTest::newRow("999, inside blocks") << 999 << 4000.0 << 30000.0 << 16;
    // The setter takes this width as it is. The limit of 999 seen in hostileStoredSettings()
    // applies to loading stored settings.
    QTest::newRow("20001, wider than a block") << 20001 << -1.0 << 0.0 << 16;
    QTest::newRow("5, 32-bit") << 5 << 100.0 << 20000.0 << 32;
    // Sums of 16-bit samples beyond 32 bits, and 32-bit sums across blocks.
    QTest::newRow("65537, 64-bit sums") << 65537 << -1.0 << 0.0 << 16;
    QTest::newRow("999, 32-bit") << 999 << 333.0 << 44444.0 << 32;
}

void QvxSignalJobsTest::movingAverageAgainstNumpy()
{
    QFETCH(int, lWidth);
    QFETCH(double, dFirstUs);
    QFETCH(double, dLastUs);
    QFETCH(int, iBits);
    const QString sCase = QStringLiteral("movavg_%1").arg(QTest::currentDataTag()).replace(' ', '_').remove(',');
    QVERIFY(m_oStage.bStart(sCase));
    // The samples are the same noise at either width, which lets the 32-bit rows be checked
    // against the stage's 16-bit samples.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("source"), 1, kSamples, nRandom, uint16_t(iBits)));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    auto* poJob = poNewJob<QVX_JobMovingAverage>({poSource});
    poJob->vSetWindowWidth(lWidth);
    vUseArea(poJob, dFirstUs, dLastUs);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poResultOf(poJob, poSource);
    QVERIFY(poResult);
    QCOMPARE(poResult->sGetName(), QStringLiteral("MOVAVG_AI 0"));
    const int32_t lId = poJob->lGetJobId();
    const int64_t llFirst = poSource->llGetJobStartSample(lId);
    // Every sample of the area gets a result, those at the ends included, so nothing is lost to
    // the window.
    QCOMPARE(poResult->qwGetLen(false), poSource->llGetJobEndSample(lId) - llFirst + 1);
    QCOMPARE(poResult->wGetResolution(), uint16_t(iBits));
    if (dFirstUs >= 0)
    {
        // A partial area starts at sample F of the source.
        QVERIFY(llFirst > 0);
        // The trigger of the source is not carried over. The start of the result is tied to the
        // time of the first sample in the area instead, which the last check here confirms.
        QCOMPARE(poResult->qwGetTrigPos(false), int64_t(0));
        QCOMPARE(poResult->dwGetPretrigger(false), 0u);
        QCOMPARE(poResult->dGetSampleTime(0), poSource->dGetSampleTime(llFirst));
    }
    int32_t lType = -1;
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResult, &lType);
    // The average has the format of its source, even where the sums behind it need more bits.
    QCOMPARE(lType, int32_t(iBits > 16 ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16));
    QVERIFY(bCheck(sCase, 0, poSource, lId, vdValues, QStringLiteral("movavg"), lWidth));
}

void QvxSignalJobsTest::movingAverageSmallCases()
{
    struct Case
    {
        QVector<int16_t> vnSamples;
        int32_t lWidth;
        QVector<double> vdExpected;
    };
    // Positions outside the area repeat its first or last sample, and the quotient loses its
    // fraction. In the first case the window at 1 holds 1, 1, 1, 2, 3, so 8 / 5 gives 1, and at 5
    // it holds 3, 4, 5, 5, 5, so 22 / 5 gives 4. For {10, 20} with width 7, three samples on each
    // side give 100 / 7 = 14 and 110 / 7 = 15.
    const Case aoCases[] = {
        {{1, 2, 3, 4, 5}, 5, {1, 2, 3, 3, 4}},
        // -7 / 5 truncates toward zero.
        {{-2, -1, 0, 0, 0}, 5, {-1, -1, 0, 0, 0}},
        // An area shorter than the window: its ends stand in for the rest.
        {{10, 20}, 7, {14, 15}},
        {{42}, 9, {42}},
    };
    int iCase = 0;
    for (const Case& roCase : aoCases)
    {
        // Each case gets a stage and a folder name of its own. The counter is raised here, so a
        // failure message below counts the cases from 1 while the stage names count from 0.
        QVERIFY(m_oStage.bStart(QStringLiteral("movavg_small%1").arg(iCase++)));
        // The lambda captures this copy by value, so it carries its samples with it.
        const QVector<int16_t> vn = roCase.vnSamples;
        QVERIFY(m_oStage.bMakeFile(1, uint32_t(vn.size()), [vn](uint32_t, uint32_t i) { return vn[int(i)]; }));
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
        auto* poJob = poNewJob<QVX_JobMovingAverage>({poSource});
        poJob->vSetWindowWidth(roCase.lWidth);
        QCOMPARE(dwRun(poJob), 0u);
        const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poResultOf(poJob, poSource));
        // Compared exactly, since the results are whole numbers. The message lists the values,
        // which the bare comparison would not show.
        QVERIFY2(vdValues == roCase.vdExpected, qPrintable(QStringLiteral("case %1: %2").arg(iCase).arg(
                                                    [&vdValues] {
                                                        QStringList ls;
                                                        for (double d : vdValues)
                                                            ls << QString::number(d);
                                                        return ls.join(' ');
                                                    }())));
        // The next case starts a new stage, so the job, result and file of this one have to go
        // first.
        vEndStage();
    }
}

void QvxSignalJobsTest::hostileStoredSettings()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("hostile_settings")));
    // The same stored number is given to both jobs, each under its own key, with the value each
    // must make of it.
    const struct
    {
        // Factors below 2 become 2 and those above 1024 become 1024. Widths below 3 become 3, even
        // ones drop to the odd number beneath, so 4 gives 3 and 1000 gives 999, and larger ones
        // end at 999.
        int lStored;
        int lFactor;
        int lWidth;
    } aoCases[] = {{0, 2, 3}, {-5, 2, 3}, {1, 2, 3}, {4, 4, 3}, {6, 6, 5}, {5000, 1024, 999}, {1000, 1000, 999}};
    for (const auto& roCase : aoCases)
    {
        // Without calculation data and with -1 as its id, this job only serves to load settings.
        // It is never run and goes at the end of the turn.
        QVX_JobCalcDecimation oDecimation(QStringLiteral("Decimation"), nullptr, -1, 0);
        oDecimation.vSetSettings(m_oStage.poGetSettings());
        // Loading has to succeed with a value out of range. The value is corrected, and the
        // settings are not refused.
        QVERIFY(oDecimation.bLoadSettings({{QStringLiteral("DecimationFactor"), roCase.lStored}}));
        QCOMPARE(oDecimation.lGetDecimationFactor(), roCase.lFactor);
        QVX_JobMovingAverage oAverage(QStringLiteral("Moving Average"), nullptr, -1, 0);
        oAverage.vSetSettings(m_oStage.poGetSettings());
        QVERIFY(oAverage.bLoadSettings({{QStringLiteral("WindowWidth"), roCase.lStored}}));
        QCOMPARE(oAverage.lGetWindowWidth(), roCase.lWidth);
    }
}

void QvxSignalJobsTest::settingsRoundTrip()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("signal_settings")));
    QVERIFY(m_oStage.bMakeFile(2, 1000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    auto* poIntegration = poNewJob<QVX_JobIntegration>({poA, poB});
    poIntegration->vSetSumOnly(true);
    auto* poDecimation = poNewJob<QVX_JobCalcDecimation>({poA, poB});
    poDecimation->vSetDecimationFactor(17);
    auto* poAverage = poNewJob<QVX_JobMovingAverage>({poA, poB});
    poAverage->vSetWindowWidth(21);
    // With two sources a base name is not enough for a unique result name, so the source's name is
    // added: "Smooth_AI 1".
    poAverage->vSetDestChBaseName(QStringLiteral("Smooth"));
    struct Row
    {
        QVX_JobCalcSignal* poJob;
        QString sOwnKey;
        QVariant oOwnValue;
        // True for the two jobs that store a name for each result and put the results of one data
        // file into a common file. False for the moving average, which stores UseTmpFile instead
        // and writes a file per source.
        bool bNames;
    };
    const Row aoRows[] = {{poIntegration, QStringLiteral("SumOnly"), true, true},
                          {poDecimation, QStringLiteral("DecimationFactor"), 17, true},
                          {poAverage, QStringLiteral("WindowWidth"), 21, false}};
    for (const Row& roRow : aoRows)
    {
        // The run comes before saving, because the stored ids, colours and names are those of its
        // result channels.
        QCOMPARE(dwRun(roRow.poJob), 0u);
        QMap<QString, QVariant> mapSettings;
        roRow.poJob->vSaveSettings(mapSettings);
        QCOMPARE(mapSettings.value(roRow.sOwnKey), roRow.oOwnValue);
        QCOMPARE(mapSettings.contains(QStringLiteral("NameCh0")), roRow.bNames);
        QCOMPARE(mapSettings.contains(QStringLiteral("UseTmpFile")), !roRow.bNames);
        const QVX_FileAIChannel* poResult = poResultOf(roRow.poJob, poB);
        QVERIFY(poResult);
        // Sources of one data file share a result file, numbered in order
        // (the moving average writes one file per source).
        const QVX_FileAIChannel* poFirstResult = poResultOf(roRow.poJob, poA);
        QVERIFY(poFirstResult);
        QCOMPARE(poFirstResult->poGetFile() == poResult->poGetFile(), roRow.bNames);
        QCOMPARE(poResult->lGetIndexInFile(), roRow.bNames ? 1 : 0);
        // The number at the end of a key is the position of the source in the job. B is the second
        // source, hence DestChID1 and ColorCh1.
        QCOMPARE(mapSettings.value(QStringLiteral("DestChID1")).toInt(), poResult->lGetChID());
        QCOMPARE(mapSettings.value(QStringLiteral("ColorCh1")).value<QColor>(), poResult->oGetColor());
        if (roRow.bNames)
            QCOMPARE(mapSettings.value(QStringLiteral("NameCh1")).toString(), poResult->sGetName());

        // Loaded into a new job of the type: a stored id still held by a
        // channel is not taken twice; the names come back made unique.
        QVX_JobCalcSignal* poLoaded = static_cast<QVX_JobCalcSignal*>(roRow.poJob->poCreateNew(-1));
        poLoaded->vSetSettings(m_oStage.poGetSettings());
        // The keys carry positions and not source ids, so the sources must be given in the order
        // of the saved job.
        poLoaded->vSetSourceChannels({poA, poB});
        QVERIFY(poLoaded->bLoadSettings(mapSettings));
        QMap<QString, QVariant> mapAgain;
        poLoaded->vSaveSettings(mapAgain);
        // Saved, loaded and saved again, the job's own setting must come out unchanged.
        QCOMPARE(mapAgain.value(roRow.sOwnKey), roRow.oOwnValue);
        const QVX_FileAIChannel* poReloaded = poLoaded->poPairedResult(poB->lGetChID());
        QVERIFY(poReloaded);
        // The first job's result still holds the stored id, so the loaded job has to take a new
        // one. The colour may be shared and is taken over as stored.
        QVERIFY(poReloaded->lGetChID() != poResult->lGetChID());
        QCOMPARE(poReloaded->oGetColor(), poResult->oGetColor());
        // The original names are still in use as well, so both kinds of name get the suffix _01.
        if (roRow.bNames)
            QCOMPARE(poReloaded->sGetName(), poResult->sGetName() + QStringLiteral("_01"));
        else
            QCOMPARE(poReloaded->sGetName(), QStringLiteral("Smooth_AI 1_01"));
        // The loaded job was never run and belongs to this test, which deletes it before the next
        // row of the table.
        delete poLoaded;
    }
}

// Each job's result file takes the file value of the data file its
// sources come from (a FIR result of a second file that file's, the
// conversion back to analog that of the lines' file); the function
// generator's result, with no source to take it from, gets 4.
void QvxSignalJobsTest::resultFilesTakeTheSourceValue_data()
{
    QTest::addColumn<QString>("sJob");
    for (const char* pszJob : {"fir", "concatenation", "copy", "to digital", "to analog", "function generator"})
        QTest::newRow(pszJob) << QString::fromLatin1(pszJob);
}

void QvxSignalJobsTest::resultFilesTakeTheSourceValue()
{
    QFETCH(QString, sJob);
    QVERIFY(m_oStage.bStart(QStringLiteral("infovalue_%1").arg(sJob).replace(' ', '_')));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("a"), 1, 3000, nRandom));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("b"), 1, 3000, nRandom));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    // Two different values, neither of them the 4 expected for a result without a source, so a
    // mixed-up file or a default shows in the final comparison.
    poA->poGetFile()->vSetInfoValue(7);
    poB->poGetFile()->vSetInfoValue(9);
    QVector<QVX_File*> vpoAnnounced;
    QObject oReceiver;
    // Makes the job run once instead of looping and collects the files it announces. It returns
    // the job so that the call can sit inside dwRun().
    auto fnPrepare = [&](QVX_CalcJob* poJob) {
        poJob->slSetLoop(false);
        QObject::connect(poJob, &QVX_CalcJob::sigReadChannelsFromFile, &oReceiver,
                         [&vpoAnnounced](QVX_File* po) { vpoAnnounced << po; });
        return poJob;
    };
    // Each result file with the value it must carry.
    QVector<QPair<QVX_File*, uint32_t>> voExpected;
    if (sJob == "fir")
    {
        auto* poJob = poNewJob<QVX_JobCalcFIR>({poA, poB});
        // The number of coefficients is set before the single ones are filled in. Two halves
        // average neighbouring samples, and a filter of order 1 has two coefficients.
        poJob->roCoefficients().vSetCount(2);
        poJob->roCoefficients().vSetCoefficient(0, 0.5);
        poJob->roCoefficients().vSetCoefficient(1, 0.5);
        poJob->vSetOrder(1);
        QCOMPARE(dwRun(fnPrepare(poJob)), 0u);
        QVERIFY(poResultOf(poJob, poA) && poResultOf(poJob, poB));
        // The sources come from different data files, so their results must too. One common file
        // could not carry both 7 and 9.
        QVERIFY(poResultOf(poJob, poA)->poGetFile() != poResultOf(poJob, poB)->poGetFile());
        voExpected = {{poResultOf(poJob, poA)->poGetFile(), 7u}, {poResultOf(poJob, poB)->poGetFile(), 9u}};
    }
    else if (sJob == "concatenation")
    {
        // The first source's file, whatever the order of the pieces.
        auto* poJob = poNewJob<QVX_JobConcatAnalogSignals>({poA, poB});
        // B comes first in the order of the pieces, so a value of 9 would mean that the file was
        // picked by that order and not by the list of sources.
        poJob->rvpoGetChannelOrder() = {poB, poA};
        QCOMPARE(dwRun(fnPrepare(poJob)), 0u);
        QVERIFY(poJob->poGetResult());
        voExpected = {{poJob->poGetResult()->poGetFile(), 7u}};
    }
    else if (sJob == "copy")
    {
        QCOMPARE(dwRun(fnPrepare(poNewJob<QVX_JobCopySignal>({poA, poB}))), 0u);
        // The copies are found through the files the job announces, which arrive by the event loop
        // and in the order of the sources.
        QTRY_COMPARE(vpoAnnounced.size(), 2);
        voExpected = {{vpoAnnounced[0], 7u}, {vpoAnnounced[1], 9u}};
    }
    else if (sJob == "to digital" || sJob == "to analog")
    {
        // Both conversions begin here, since the way back to analog needs the digital lines that
        // this job produces.
        auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({poB});
        QCOMPARE(dwRun(fnPrepare(poJob)), 0u);
        QVX_DigitalBus* poBus = poJob->poGetBus(poB->lGetChID());
        // The value is read from the file of the first line, so the bus must have at least one.
        QVERIFY(poBus && !poBus->m_voFileDIChannels.empty());
        QVX_File* poLines = poBus->m_voFileDIChannels.front()->poGetFile();
        voExpected = {{poLines, 9u}};
        if (sJob == "to analog")
        {
            // Changed after the first conversion, so that 5 can only come from the lines' own
            // file. A 9 would mean it was taken from the analog source behind them.
            poLines->vSetInfoValue(5);
            auto* poBack = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
            QCOMPARE(dwRun(fnPrepare(poBack)), 0u);
            QVERIFY(poBack->poGetCurrentResult());
            voExpected = {{poBack->poGetCurrentResult()->poGetFile(), 5u}};
        }
    }
    else
    {
        auto* poJob = poNewJob<QVX_JobFunctionGenerator>({});
        poJob->vSetFormula(QStringLiteral("x"));
        poJob->vSetNumSamples(10);
        QCOMPARE(dwRun(fnPrepare(poJob)), 0u);
        // This job has no source and so no pairing to ask. Its result is looked up among all
        // channels by the id it reports.
        QVX_Channel* poResult = m_oStage.poGetSettings()->poGetChannelById(poJob->lGetResultChannelId());
        QVERIFY(poResult && poResult->poGetFileAIChannel());
        voExpected = {{poResult->poGetFileAIChannel()->poGetFile(), 4u}};
    }
    // Common end of all rows: every branch above has filled the list, and a missing file fails
    // before its value is asked for.
    for (const QPair<QVX_File*, uint32_t>& roExpected : voExpected)
    {
        QVERIFY(roExpected.first);
        QCOMPARE(roExpected.first->dwGetInfoValue(), roExpected.second);
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included at the end.
QTEST_MAIN(QvxSignalJobsTest)
#include "qvxsignaljobs_test.moc"
