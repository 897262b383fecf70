// SPDX-License-Identifier: GPL-3.0-or-later
// The function generator job on the headless stage: its stored samples for
// several formulas, resolutions and clipping against numpy and scipy (the
// conversion and storage rules written out in the oracle) with the count
// of samples beyond the range that the result's row and the job's message
// say (and the row going with a run within the range), timing and
// values from two source channels, gap filling of samples that divide by
// zero (single, at both ends, runs, across a block border, N = 1), the
// block writes and their progress, failures, stored settings, cursor
// moves, duplicates, and two jobs computing at once.
// ctest-labels: threads
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/qvx_file.h"
#include "calculation/formula/formulasampleindextable.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
// Reads a result channel back from its file block by block and widens each sample to double, so
// that one compare serves the three sample types. The number of values read so far is also the
// next read position. A failed read, a missing sample pointer or an empty block gives an empty
// vector, which the callers' size checks catch; stopping at an empty block also keeps the loop
// from spinning without progress.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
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
        // The result's pointer array is ordered by the reader's sorted selection, not by the index
        // in the file, so the position is asked for rather than assumed.
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        // A block can reach past the channel's end, so the count is capped at what is still
        // missing. With 10 samples in a longer block, 10 are taken and the loop ends.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
        {
            // The type comes with the block, so the cast follows what was really delivered. A type
            // other than the two named here is read as 16 bits.
            if (roBlock.lSampleType == QVXE_SAMPLES_INT32)
                vdValues << static_cast<const int32_t*>(pv)[i];
            else if (roBlock.lSampleType == QVXE_SAMPLES_DOUBLE)
                vdValues << static_cast<const double*>(pv)[i];
            else
                vdValues << static_cast<const int16_t*>(pv)[i];
        }
        // The block is given back after its samples have been copied; pv must not be used beyond
        // this point.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// A repeatable pattern from -20000 to 19999 that ignores the channel: index 0 gives -20000, index
// 1 gives -12081, index 6 gives 47514 % 40000 - 20000 = -12486. As 7919 and 40000 share no factor,
// no value comes back within 40000 samples, so a shifted read shows up in a compare.
int16_t nSourceA(uint32_t, uint32_t i)
{
    return int16_t(int32_t((i * 7919u) % 40000u) - 20000);
}
}  // namespace

// Each test function, and each data row of one, gets a fresh stage from init and gives it up in
// cleanup. The test object itself lives through the whole run, so members that refer to jobs have
// to be emptied in between.
class QvxJobFunctionGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The case folder takes the test function's name, so the rows of one function share it in
    // turn; bStart empties it each time.
    void init() { QVERIFY(m_oStage.bStart(QTest::currentTestFunction())); }
    void cleanup() { vEndStage(); }
    void samplesAgainstNumpy_data();
    void samplesAgainstNumpy();
    void storageRulesAtKnownCodes();
    void beyondRangeSaidWhileItLasts();
    void sourcesGiveTimingAndValues();
    void gapFilling_data();
    void gapFilling();
    void blocksAndProgress();
    void formulasThatCannotRun_data();
    void formulasThatCannotRun();
    void storedSettings();
    void cursorMovesOfNamedDisplaysOnly();
    void duplicateAndTwoJobsAtOnce();

private:
    // Takes the stage down in the order the objects depend on each other: the jobs first, then
    // their result channels while settings and engine are still there, then the stage. It also
    // runs after a failed init, where the settings pointer can still be null.
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        // Goes from the last channel to the first, because a removal shortens the list and would
        // move the channels behind it under a rising index. Source channels belong to the fixture
        // and are left alone; the result mark tells them apart.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
        m_voRun.clear();
    }
    // Makes a job with a new id, bound to the stage's settings, but does not hand it to the job
    // control; the first dwRun does that. A job that is never run therefore stays with its test,
    // which has to delete it.
    QVX_JobFunctionGenerator* poNewJob(const QString& sFormula,
                                       const std::vector<QVX_Channel*>& vpoSources = {})
    {
        auto* poJob = new QVX_JobFunctionGenerator(QStringLiteral("Function Generator"), m_oStage.poGetCalcData(),
                                                   QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        poJob->vSetFormula(sFormula);
        return poJob;
    }
    // Runs the job once; its error code, 0xFFFFFFFE when it did not end.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        // The receiver lives on this thread, so signals from the job's thread are queued to it and
        // the captured locals are written here alone. Its end at the return cuts the connections,
        // so a late signal cannot reach locals that are gone.
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // A job's first run goes through the fixture, which adds it to the job control and starts
        // it. Later runs find the job already there and have to request a recalculation instead.
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        int iDone = 0;
        // Connected before the request, or a short run could end unnoticed and the wait below
        // would use up its ten seconds.
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        // The request is set before the wake-up, so a job that wakes at once already finds it.
        poJob->vSetRecalculate(true);
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // Looks the channel up by id at each call instead of keeping a pointer. Null when the settings
    // hold no such channel or when it is not an analog file channel.
    QVX_FileAIChannel* poResult(QVX_JobFunctionGenerator* poJob) const
    {
        QVX_Channel* poChannel = m_oStage.poGetSettings()->poGetChannelById(poJob->lGetResultChannelId());
        return poChannel ? poChannel->poGetFileAIChannel() : nullptr;
    }
    // A missing or invalid result gives an empty vector, so a test fails at its size compare
    // instead of reading through a null pointer.
    QVector<double> vdSamples(QVX_JobFunctionGenerator* poJob) const
    {
        QVX_FileAIChannel* poChannel = poResult(poJob);
        return poChannel && poChannel->bIsDataValid() ? vdReadResult(m_oStage.hGetEngine(), poChannel)
                                                       : QVector<double>();
    }
    // The block length the engine gives a result file.
    int64_t llBlockLength()
    {
        // The length is measured on a small real result, since the engine picks it. The probe
        // keeps the default resolution, as the job in blocksAndProgress does, so both get the same
        // sample width. A failed probe gives 0, which the caller refuses.
        QVX_JobFunctionGenerator* poProbe = poNewJob(QStringLiteral("0"));
        poProbe->vSetNumSamples(10);
        if (dwRun(poProbe) != 0 || !poResult(poProbe))
            return 0;
        return poResult(poProbe)->poGetFile()->dwGetMaxBlockSize();
    }
    QVX_JobFixture m_oStage;
    // The jobs already handed to the job control, not owned here. dwRun chooses its path by this
    // list. An address left over from an earlier test could match a new job and make it skip its
    // first start, so vEndStage clears the list.
    QVector<QVX_CalcJob*> m_voRun;
};

// sKind tells the oracle script which curve to compute, so it must fit the formula beside it. The
// ramps run far past the range on purpose: 20000 samples of x/2047 end near 9.8 V at a range of 1
// V.
void QvxJobFunctionGeneratorTest::samplesAgainstNumpy_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<int>("iResolution");
    QTest::addColumn<bool>("bClipping");
    QTest::addColumn<double>("dRange");
    QTest::addColumn<int>("iSamples");
    QTest::newRow("one period over the length") << "sin(x/length*2*pi)*range" << "sinlen" << 16 << true << 1.0 << 16384;
    QTest::newRow("sine of 100 samples") << "sin(2*pi*x/100)*range" << "sin100" << 16 << true << 1.0 << 70000;
    QTest::newRow("sine, range 2.5 V") << "sin(2*pi*x/100)*range" << "sin100" << 16 << true << 2.5 << 5000;
    QTest::newRow("sine, 12 bits") << "sin(2*pi*x/100)*range" << "sin100" << 12 << true << 1.0 << 5000;
    QTest::newRow("sine, 8 bits") << "sin(2*pi*x/100)*range" << "sin100" << 8 << true << 1.0 << 5000;
    QTest::newRow("sine, 32 bits") << "sin(2*pi*x/100)*range" << "sin100" << 32 << true << 1.0 << 5000;
    QTest::newRow("triangle, 30 %") << "tri(2*pi*x/100, 30)*range" << "tri" << 16 << true << 1.0 << 5000;
    QTest::newRow("rectangle, 25.5 %") << "rect(2*pi*x/100, 25.5)*range" << "rect" << 16 << true << 1.0 << 5000;
    QTest::newRow("ramp, 12 bits, not clipped") << "x/2047" << "lin" << 12 << false << 1.0 << 8192;
    QTest::newRow("ramp, 14 bits, clipped") << "x/2047" << "lin" << 14 << true << 1.0 << 20000;
    QTest::newRow("twice the range, clipped") << "2*range" << "twice" << 16 << true << 1.0 << 1000;
    QTest::newRow("twice the range, not clipped") << "2*range" << "twice" << 16 << false << 1.0 << 1000;
}

// Every stored sample, exactly, against the conversion written out in the
// oracle.
void QvxJobFunctionGeneratorTest::samplesAgainstNumpy()
{
    QFETCH(QString, sFormula);
    QFETCH(QString, sKind);
    QFETCH(int, iResolution);
    QFETCH(bool, bClipping);
    QFETCH(double, dRange);
    QFETCH(int, iSamples);
    QVX_JobFunctionGenerator* poJob = poNewJob(sFormula);
    poJob->vSetResolution(iResolution);
    poJob->vSetClipping(bClipping);
    poJob->vSetRange(dRange);
    poJob->vSetNumSamples(iSamples);
    // Set up before the run, since a spy records nothing that was emitted before it existed.
    QSignalSpy oSaid(poJob, &QVX_CalcJob::sigMessage);
    QCOMPARE(dwRun(poJob), 0u);
    const QVector<double> vdValues = vdSamples(poJob);
    QCOMPARE(vdValues.size(), iSamples);
    QVX_FileAIChannel* poChannel = poResult(poJob);
    // The samples beyond the range, as the result's row and the message say.
    QCoreApplication::sendPostedEvents();
    int64_t llBeyond = 0;
    // The row is there when samples went beyond the range. Without one the count stays 0 and is
    // still handed to the oracle, so a row that is wrongly missing shows up as a wrong count.
    if (const QVX_CalcValueInfo* poSaid = poChannel->poGetCalcValueInfo(poJob->lGetJobId()))
    {
        const CalcResultSet* poSet = poSaid->poGetResults();
        QVERIFY(poSet && poSet->loEntries.size() == 1);
        llBeyond = poSet->loEntries.first().oValue.toLongLong();
        // For 2*range, clipped, over 1000 samples this reads "Cut at ±1.000 V: 1000 of 1000
        // samples"; the job's message words the same count differently and puts the channel's name
        // in front.
        QCOMPARE(poSet->sGetResultsText(), QStringLiteral("%1 \u00B1%2 V: %3 of %4 samples")
                                               .arg(bClipping ? "Cut at" : "Wrapped round beyond")
                                               .arg(dRange, 0, 'f', 3)
                                               .arg(llBeyond)
                                               .arg(iSamples));
        QVERIFY(llBeyond > 0);
        QCOMPARE(oSaid.size(), 1);
        QCOMPARE(oSaid.front().front().toString(),
                 QStringLiteral("%1: %2 of %3 samples %4 \u00B1%5 V%6")
                     .arg(poChannel->sGetName())
                     .arg(llBeyond)
                     .arg(iSamples)
                     .arg(bClipping ? "cut at" : "beyond")
                     .arg(dRange, 0, 'f', 3)
                     .arg(bClipping ? "" : ", wrapped round"));
    }
    else
    {
        QCOMPARE(oSaid.size(), 0);
    }
    QCOMPARE(poChannel->dGetSampleRate(false), 1e6);
    QCOMPARE(int(poChannel->wGetResolution()), iResolution);
    // Full scale is two to the power of the bits less one: 2048 for 12 bits, 32768 for 16. At 32
    // bits it is 2147483648, which needs the unsigned shift.
    QCOMPARE(poChannel->dwGetMaxRawValue(false), uint32_t(1u << (iResolution - 1)));
    // The channel keeps its range in millivolts, the job in volts: 2.5 becomes 2500.
    QCOMPARE(poChannel->lGetRangeMax(), int32_t(dRange * 1000));
    // The row's tag is part of the name, so rows do not write over each other's files; blanks are
    // replaced.
    QVX_Oracle oOracle(QStringLiteral("formula_generator_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(oOracle.bWriteDoubles("values", vdValues));
    // 17 significant digits bring a double through text unchanged, so the script scales with
    // exactly the job's range.
    QVERIFY2(oOracle.bRun("formula_generator.py", {sKind, QString::number(iResolution), bClipping ? "1" : "0",
                                                   QString::number(dRange, 'g', 17), QString::number(llBeyond)}),
             qPrintable(oOracle.sGetReport()));
}

// The word on samples beyond the range stays on the result while its runs
// go beyond it, and goes with the first run within it.
void QvxJobFunctionGeneratorTest::beyondRangeSaidWhileItLasts()
{
    QVX_JobFunctionGenerator* poJob = poNewJob(QStringLiteral("(x-50)/25*range"));
    poJob->vSetNumSamples(100);
    // Kept in the loop, as a generator the user runs again.
    poJob->vSetLoopMode(true);
    QCOMPARE(dwRun(poJob), 0u);
    QCoreApplication::sendPostedEvents();
    QVX_FileAIChannel* poChannel = poResult(poJob);
    QVERIFY(poChannel);
    // Looks the row up anew at each call, because a run may replace or remove it. No row and a row
    // without results both give an empty text.
    auto sSaid = [&] {
        const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(poJob->lGetJobId());
        return poInfo && poInfo->poGetResults() ? poInfo->poGetResults()->sGetResultsText() : QString();
    };
    // -2 ... 1.96 V: 25 samples below -1 V (x < 25; x = 25 is -1 V itself,
    // the lowest code), 24 above 1 V (x > 75).
    QCOMPARE(sSaid(), QStringLiteral("Cut at \u00B11.000 V: 49 of 100 samples"));
    // This formula runs from -1 V to 49/50 = 0.98 V, so no sample leaves the range. A formula
    // changed after a run is followed by vResetTree before the next one, here and below.
    poJob->vSetFormula(QStringLiteral("(x-50)/50*range"));
    poJob->vResetTree();
    QCOMPARE(dwRun(poJob), 0u);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sSaid(), QString());
    poJob->vSetFormula(QStringLiteral("(x-50)/25*range"));
    poJob->vResetTree();
    poJob->vSetClipping(false);
    QCOMPARE(dwRun(poJob), 0u);
    QCoreApplication::sendPostedEvents();
    // Clipping changes the wording, not the count: the same 25 + 24 samples lie outside.
    QCOMPARE(sSaid(), QStringLiteral("Wrapped round beyond \u00B11.000 V: 49 of 100 samples"));
}

// The rules at the codes that show them.
void QvxJobFunctionGeneratorTest::storageRulesAtKnownCodes()
{
    QVX_JobFunctionGenerator* poDefault = poNewJob(QStringLiteral("sin(x/length*2*pi)*range"));
    QCOMPARE(dwRun(poDefault), 0u);
    QVector<double> vd = vdSamples(poDefault);
    QCOMPARE(vd.size(), 16384);
    // A quarter of the period is the crest and three quarters the trough. The scale is not
    // symmetric: +range is stored as 32767, -range as -32768.
    QCOMPARE(vd[4096], 32767.0);
    QCOMPARE(vd[12288], -32768.0);
    // Without sources and with no post trigger set, the trigger sits in the middle: 16384 / 2
    // samples on each side.
    QCOMPARE(poResult(poDefault)->qwGetPostTrigger(false), int64_t(8192));
    QCOMPARE(poResult(poDefault)->qwGetTrigPos(false), int64_t(8192));

    QVX_JobFunctionGenerator* poTwice = poNewJob(QStringLiteral("2*range"));
    poTwice->vSetClipping(false);
    poTwice->vSetNumSamples(4);
    QCOMPARE(dwRun(poTwice), 0u);
    // Twice the range is 2 * 32767 = 65534, whose low 16 bits read as a signed number are 65534 -
    // 65536 = -2.
    QCOMPARE(vdSamples(poTwice), QVector<double>(4, -2.0));

    // 12 bits without clipping: the code 3000 wraps, 6000 stays.
    QVX_JobFunctionGenerator* poWrap = poNewJob(QStringLiteral("x/2047"));
    poWrap->vSetResolution(12);
    poWrap->vSetClipping(false);
    poWrap->vSetNumSamples(6001);
    QCOMPARE(dwRun(poWrap), 0u);
    vd = vdSamples(poWrap);
    // 3000 has bit 11 (2048) set, the sign bit of 12 bits, and becomes 3000 - 4096 = -1096. 6000
    // is 4096 + 1904 with that bit clear and keeps its value in the 16-bit sample.
    QCOMPARE(vd[3000], -1096.0);
    QCOMPARE(vd[6000], 6000.0);
    QCOMPARE(vd[2047], 2047.0);

    QVX_JobFunctionGenerator* po32 = poNewJob(QStringLiteral("range"));
    po32->vSetResolution(32);
    po32->vSetNumSamples(3);
    // Three samples of four bytes each; the size is known before the run.
    QCOMPARE(po32->llGetResultSize(), int64_t(12));
    QCOMPARE(dwRun(po32), 0u);
    QCOMPARE(vdSamples(po32), QVector<double>(3, 2147483647.0));
}

// sig0 + sig1 without manual setup: source 0 gives length, rate and
// trigger; the job stays idle until both sources hold valid data.
void QvxJobFunctionGeneratorTest::sourcesGiveTimingAndValues()
{
    // The second source runs from -6500 to 999 * 13 - 6500 = 6487, so the sum of the codes stays
    // between -26500 and 26486, inside 16 bits.
    QVERIFY(m_oStage.bMakeFile(2, 3000, [](uint32_t c, uint32_t i) {
        return c == 0 ? nSourceA(c, i) : int16_t(int32_t(i % 1000) * 13 - 6500);
    }));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poA, poB})
        po->vSetMaxRawValue(32768);
    // Rate and trigger of the first source are moved away from what the fixture gave both (1e6,
    // 3000 and 0), so the checks below can tell which source the job followed.
    poA->vSetSampleRate(2.5e6);
    poA->vSetPostTrigger(1000);
    poA->vSetTrigPos(2000);
    poB->vSetDataValid(false, false);
    QVX_JobFunctionGenerator* poJob = poNewJob(QStringLiteral("sig0 + sig1"), {poA, poB});
    // Waiting for data is not an error: the run ends with code 0, and the result is neither valid
    // nor expected.
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poChannel = poResult(poJob);
    QVERIFY(poChannel);
    QVERIFY(!poChannel->bIsDataValid());
    QVERIFY(!poChannel->bIsDataExpected());

    poB->vSetDataValid(true, false);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poChannel->qwGetLen(false), int64_t(3000));
    QCOMPARE(poChannel->dGetSampleRate(false), 2.5e6);
    QCOMPARE(poChannel->qwGetPostTrigger(false), int64_t(1000));
    QCOMPARE(poChannel->qwGetTrigPos(false), int64_t(2000));
    const QVector<double> vdValues = vdSamples(poJob);
    QCOMPARE(vdValues.size(), 3000);
    QVX_Oracle oOracle(QStringLiteral("formula_generator_sum"));
    const std::vector<int16_t>& rvnA = m_oStage.vnGetSamples(0);
    const std::vector<int16_t>& rvnB = m_oStage.vnGetSamples(1);
    QVERIFY(oOracle.bWriteDoubles("values", vdValues));
    QVERIFY(oOracle.bWriteDoubles("a", QVector<double>(rvnA.begin(), rvnA.end())));
    QVERIFY(oOracle.bWriteDoubles("b", QVector<double>(rvnB.begin(), rvnB.end())));
    QVERIFY2(oOracle.bRun("formula_generator.py", {"sum", "16", "1", "1"}), qPrintable(oOracle.sGetReport()));

    // A signal alone passes its codes through.
    QVX_JobFunctionGenerator* poRaw = poNewJob(QStringLiteral("sig0"), {poA});
    QCOMPARE(dwRun(poRaw), 0u);
    QCOMPARE(vdSamples(poRaw), QVector<double>(rvnA.begin(), rvnA.end()));

    // With the manual setup the job's own length and rate hold.
    QVX_JobFunctionGenerator* poManual = poNewJob(QStringLiteral("sig0(x*2)"), {poA});
    poManual->vSetManualSetup(true);
    poManual->vSetNumSamples(100);
    QCOMPARE(dwRun(poManual), 0u);
    QCOMPARE(poResult(poManual)->qwGetLen(false), int64_t(100));
    QCOMPARE(poResult(poManual)->dGetSampleRate(false), 1e6);
}

void QvxJobFunctionGeneratorTest::gapFilling_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<int>("iSamples");
    // Sample -> value it must hold, a value of -1e9 standing for "the value
    // a computed neighbour gives" (checked below).
    QTest::addColumn<QVector<int>>("viGaps");
    // The factors keep the computed samples within the 1 V range, so clipping does not hide a
    // neighbour's value. In the rows with if(x,a,b) the condition is 1 from a to b and 0
    // elsewhere: the divisor is 0 inside the gap and -1 outside it.
    QTest::newRow("first sample") << "sin(x)/x*range*0.5" << 50 << QVector<int>{0};
    QTest::newRow("inner sample") << "1/(x-100)" << 300 << QVector<int>{100};
    QTest::newRow("last sample") << "x/(x-299)*0.001" << 300 << QVector<int>{299};
    QTest::newRow("run of three") << "0.001*x/(if(x,10,12)-1)" << 50 << QVector<int>{10, 11, 12};
    QTest::newRow("run at the start") << "0.001*x/(if(x,0,2)-1)" << 50 << QVector<int>{0, 1, 2};
    QTest::newRow("run at the end") << "0.001*x/(if(x,47,49)-1)" << 50 << QVector<int>{47, 48, 49};
    QTest::newRow("every sample") << "1/0" << 20 << QVector<int>{};
    QTest::newRow("one sample only") << "1/0" << 1 << QVector<int>{};
}

// A failing sample takes the mean of its nearest computed neighbours, one
// side where the other is missing, 0 where there is none.
void QvxJobFunctionGeneratorTest::gapFilling()
{
    QFETCH(QString, sFormula);
    QFETCH(int, iSamples);
    QFETCH(QVector<int>, viGaps);
    QVX_JobFunctionGenerator* poJob = poNewJob(sFormula);
    poJob->vSetNumSamples(iSamples);
    QCOMPARE(dwRun(poJob), 0u);
    const QVector<double> vd = vdSamples(poJob);
    QCOMPARE(vd.size(), iSamples);
    // An empty list means that no sample could be computed. The return also keeps first() and
    // last() below from being called on an empty list.
    if (viGaps.isEmpty())
    {
        QCOMPARE(vd, QVector<double>(iSamples, 0.0));
        return;
    }
    const int iFirst = viGaps.first();
    const int iLast = viGaps.last();
    const bool bBefore = iFirst > 0;
    const bool bAfter = iLast < iSamples - 1;
    double dExpected = 0.0;
    // The mean is taken over the stored codes and cut towards zero. For 1/(x-100) the neighbours
    // are -1 V and 1 V, codes -32768 and 32767; their mean of -0.5 gives 0.
    if (bBefore && bAfter)
        dExpected = std::trunc((vd[iFirst - 1] + vd[iLast + 1]) / 2);
    else if (bBefore)
        dExpected = vd[iFirst - 1];
    else
        dExpected = vd[iLast + 1];
    for (int i : viGaps)
        QCOMPARE(vd[i], dExpected);
    // The neighbours themselves are computed samples.
    if (bBefore)
        QVERIFY(vd[iFirst - 1] != 0.0 || iFirst == 1);
}

// Blocks of the result file's length, the last one shorter; progress at
// each block end as the next block's start over N (above 100 after a short
// last block). A gap run across a block border is filled like any other.
void QvxJobFunctionGeneratorTest::blocksAndProgress()
{
    const int64_t B = llBlockLength();
    QVERIFY(B > 10);
    // Two full blocks and a third of one. With B = 3000, N is 7000 and the progress reads 0, 42,
    // 85 and 128.
    const int64_t N = 2 * B + B / 3;
    // The gap covers B-2 to B+1, two samples on each side of the first block border, so the right
    // neighbour is not known until the second block is computed. The modulo sign goes in through
    // an argument, and the blank before 97 keeps later arg calls from taking it for a place
    // marker.
    QVX_JobFunctionGenerator* poJob =
        poNewJob(QStringLiteral("0.0001*(x %1 97)/(if(x,%2,%3)-1)").arg('%').arg(B - 2).arg(B + 1));
    poJob->vSetNumSamples(N);
    QObject oReceiver;
    QVector<uint32_t> vdwProgress;
    connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, &oReceiver,
            [&vdwProgress](const QString&, unsigned int dw) { vdwProgress << dw; });
    QCOMPARE(dwRun(poJob), 0u);
    // The progress signals are queued to this thread and may still be under way when the run's end
    // is seen, hence the wait before the exact compare.
    QTRY_VERIFY(vdwProgress.size() >= 4);
    QCOMPARE(vdwProgress, (QVector<uint32_t>{0, uint32_t(B * 100 / N), uint32_t(2 * B * 100 / N),
                                              uint32_t(3 * B * 100 / N)}));
    const QVector<double> vd = vdSamples(poJob);
    QCOMPARE(vd.size(), int(N));
    const double dFill = std::trunc((vd[int(B - 3)] + vd[int(B + 2)]) / 2);
    for (int64_t i = B - 2; i <= B + 1; ++i)
        QCOMPARE(vd[int(i)], dFill);
    // With equal neighbours the mean could not be told from a copy of one side. They lie 5 apart,
    // which is no multiple of 97, so they differ.
    QVERIFY(vd[int(B - 3)] != vd[int(B + 2)]);
}

void QvxJobFunctionGeneratorTest::formulasThatCannotRun_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::newRow("third source of two") << "sig2";
    QTest::newRow("empty") << "";
    QTest::newRow("syntax error") << "sin(";
    QTest::newRow("bit operator on a number") << "5 & 3";
}

void QvxJobFunctionGeneratorTest::formulasThatCannotRun()
{
    QFETCH(QString, sFormula);
    // Both sources hold valid data, so the job cannot end early with code 0 as one waiting for
    // data does; the error has to come from the formula.
    QVERIFY(m_oStage.bMakeFile(2, 100, nSourceA));
    QVX_JobFunctionGenerator* poJob = poNewJob(sFormula, {m_oStage.poGetChannel(0), m_oStage.poGetChannel(1)});
    QCOMPARE(dwRun(poJob), 0x11000018u);
    // The job may leave no result channel or one without valid data; both are accepted.
    QVERIFY(!poResult(poJob) || !poResult(poJob)->bIsDataValid());
}

void QvxJobFunctionGeneratorTest::storedSettings()
{
    QVX_JobFunctionGenerator* poJob = poNewJob(QStringLiteral("sin(x)"));
    // The values differ from the job's defaults, and the post trigger of 300 from half the length,
    // so a setting lost on the way shows up below.
    poJob->vSetNumSamples(1000);
    poJob->vSetResolution(12);
    poJob->vSetSampleRate(5e5);
    poJob->vSetRange(0.25);
    poJob->vSetClipping(false);
    poJob->vSetManualSetup(true);
    poJob->vSetPosttrigger(300);
    QCOMPARE(dwRun(poJob), 0u);
    QMap<QString, QVariant> mapSettings;
    poJob->vSaveSettings(mapSettings);
    QCOMPARE(mapSettings.value("Function").toString(), QString("sin(x)"));
    QCOMPARE(mapSettings.value("NumSamples").toLongLong(), 1000);
    QCOMPARE(mapSettings.value("DestChID0").toInt(), poJob->lGetResultChannelId());
    QCOMPARE(mapSettings.value("NameCh0").toString(), QString("Function"));

    // Loaded into a new job: the same result channel, the same settings.
    QVX_JobFunctionGenerator* poLoaded = poNewJob(QString());
    // The two jobs now name one result channel, which is harmless here because the loaded one is
    // never run.
    QVERIFY(poLoaded->bLoadSettings(mapSettings));
    QCOMPARE(poLoaded->lGetResultChannelId(), poJob->lGetResultChannelId());
    QCOMPARE(poLoaded->sGetFormula(), QString("sin(x)"));
    QCOMPARE(poLoaded->lGetResolution(), 12);
    QCOMPARE(poLoaded->dGetSampleRate(), 5e5);
    QCOMPARE(poLoaded->dGetRange(), 0.25);
    QCOMPARE(poLoaded->bGetClipping(), false);
    QCOMPARE(poLoaded->llGetPosttrigger(), int64_t(300));

    // Without "Posttrigger" half the length; a resolution the job cannot
    // make is refused; a new channel takes the stored name.
    mapSettings.remove("Posttrigger");
    // 0 is refused and the default of 16 bits stays. The id below belongs to no channel, so
    // loading makes a new one under it.
    mapSettings.insert("Resolution", 0);
    mapSettings.insert("DestChID0", 987654);
    mapSettings.insert("NameCh0", "Loaded");
    QVX_JobFunctionGenerator* poFresh = poNewJob(QString());
    QVERIFY(poFresh->bLoadSettings(mapSettings));
    QCOMPARE(poFresh->llGetPosttrigger(), int64_t(500));
    QCOMPARE(poFresh->lGetResolution(), 16);
    QCOMPARE(poFresh->lGetResultChannelId(), 987654);
    QCOMPARE(poResult(poFresh)->sGetName(), QString("Loaded"));
    // 1000 samples of two bytes: the stored length was taken over, the refused resolution was not.
    QCOMPARE(poFresh->llGetResultSize(), int64_t(2000));
    // Neither job was run, so the job control never got them and they are deleted here.
    delete poLoaded;
    delete poFresh;
}

// Only a cursor of a display the formula names requests a new run, and
// only in the loop.
void QvxJobFunctionGeneratorTest::cursorMovesOfNamedDisplaysOnly()
{
    // This job is never run; its slot is called directly on this thread, so the pointer here stays
    // its owner.
    std::unique_ptr<QVX_JobFunctionGenerator> poJob(poNewJob(QStringLiteral("Display.AnalogDisplay#0.CursorA.x*x")));
    // The formula names analog display 0, which matches id 0 with type 0. The rows change the id,
    // then the type, then the loop mode, one at a time, and each change alone must stop the
    // request.
    struct
    {
        bool bLoop;
        int lId;
        int lType;
        bool bRequested;
    } aoRows[] = {{true, 0, 0, true}, {true, 1, 0, false}, {true, 0, 1, false}, {true, 0, 7, false},
                  {false, 0, 0, false}};
    for (const auto& roRow : aoRows)
    {
        poJob->vSetLoopMode(roRow.bLoop);
        // The same job serves all rows, so the request left by the first would otherwise be read
        // as that of the next.
        poJob->vSetRecalculate(false);
        QSignalSpy oWake(poJob.get(), &QVX_CalcJob::sigWakeUpJobThreads);
        poJob->slCursorUpdated(roRow.lId, roRow.lType);
        QCOMPARE(poJob->bGetRecalculate(), roRow.bRequested);
        QCOMPARE(oWake.count(), roRow.bRequested ? 1 : 0);
    }
}

// A duplicate computes what its original computes; two jobs computing at
// once give what each gives alone (each has its own "x").
void QvxJobFunctionGeneratorTest::duplicateAndTwoJobsAtOnce()
{
    const QString sFormula = QStringLiteral("sin(2*pi*x/100)*range*0.5 + 0.001*x");
    QVX_JobFunctionGenerator* poFirst = poNewJob(sFormula);
    // Not the default of 16384, so a duplicate that lost the length would fail the compare.
    poFirst->vSetNumSamples(300000);
    QCOMPARE(dwRun(poFirst), 0u);
    const QVector<double> vdAlone = vdSamples(poFirst);
    QCOMPARE(vdAlone.size(), 300000);

    auto* poCopy = static_cast<QVX_JobFunctionGenerator*>(poFirst->poDuplicate());
    QVERIFY(poCopy->poGetTree());
    // The copy needs an id of its own, as poNewJob gives each job it makes.
    poCopy->vSetJobId(QVX_JobControl::poGetInstance()->lNewJobId());
    QVX_JobFunctionGenerator* poOther = poNewJob(sFormula);
    poOther->vSetNumSamples(300000);

    // dwRun would wait for one job before starting the next. Here both are added and marked first,
    // and one vStartJobs call sets them going together.
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    QObject oReceiver;
    int iDone = 0;
    for (QVX_JobFunctionGenerator* po : {poCopy, poOther})
    {
        connect(po, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poControl->vAddJob(po);
        po->vSetStartRequest(true);
    }
    poControl->vStartJobs();
    QTRY_COMPARE_WITH_TIMEOUT(iDone, 2, 20000);
    QCOMPARE(vdSamples(poCopy), vdAlone);
    QCOMPARE(vdSamples(poOther), vdAlone);
    // vdAlone was read before the copy ran, so the compares above would also pass if the copy had
    // written over the original's channel; this check rules that out.
    QVERIFY(poResult(poCopy) != poResult(poFirst));
}

// The Q_OBJECT class is declared in this source file, so moc's output is included after it;
// without that the class's meta-object would be undefined at link time.
QTEST_MAIN(QvxJobFunctionGeneratorTest)
#include "qvxjobfunctiongenerator_test.moc"
