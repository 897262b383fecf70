// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle measurements: the crossing and transition machines over short
// sample sequences, the same analysis over different block lengths, the
// jobs' figures against numpy over generated signals written through the
// engine, a trapezoid train against its closed-form figures, the published
// forms and averaging over runs.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <memory>
#include <random>

#include "calculation/jobs/calcprocesscycled.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "qvxe_interface.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_jobcalccycled.h"
#include "calculation/jobs/qvx_jobcalccyclerisetime.h"
#include "calculation/jobs/qvx_jobcalcperiod.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"

namespace {
using Stat = CalcProcessCycled::Statistic;

// The kinds use the same numbers as the job types given to poNewJob(); anything other than 12 and
// 21 gives the summary job, which the tests ask for as 9. The job gets id 1 and belongs to the
// caller.
std::unique_ptr<QVX_JobCalcCycled> poMakeKind(int iKind)
{
    switch (iKind)
    {
    case 12:
        return std::make_unique<QVX_JobCalcPeriod>(QStringLiteral("Period"), nullptr, 1, 0);
    case 21:
        return std::make_unique<QVX_JobCalcCycleRiseTime>(QStringLiteral("Cycle Rise Time"), nullptr, 1, 0);
    default:
        return std::make_unique<QVX_JobCalcCycled>(QStringLiteral("Cycle Signal Info (Av)"), nullptr, 1, 0);
    }
}

// Runs the job's passes over the samples in blocks of the given length, as
// the run's block loop hands them over: 16-bit samples, the words of a
// digital line (bit 3) or 32-bit samples.
std::unique_ptr<CalcProcessCycled> poDrive(QVX_JobCalcCycled& roJob, QVX_FileChannel* poChannel,
                                           const std::vector<int16_t>& vnSamples, size_t nBlock,
                                           const std::vector<uint32_t>* pvdwWords = nullptr,
                                           const std::vector<int32_t>* pvlWide = nullptr)
{
    // Each call works on a fresh record, so one job can be driven several times and the records
    // compared afterwards. The cast goes down from the base type that the job returns.
    std::unique_ptr<CalcProcessCycled> poRecord(
        static_cast<CalcProcessCycled*>(roJob.poCreateProcessData(poChannel, 1)));
    poRecord->m_poValueInfo = roJob.poWorkValueInfo(poChannel, true);
    // The record is set up after its value info is in place and before the first pass.
    roJob.vSetupProcessData(poRecord.get());
    // With 32-bit input the length still comes from vnSamples, so both vectors must be equally
    // long.
    const size_t n = pvdwWords ? pvdwWords->size() : vnSamples.size();
    // Passes count from 1 up to and including lGetPasses(), and each pass goes over all the
    // samples again.
    for (int32_t lPass = 1; lPass <= roJob.lGetPasses(); ++lPass)
    {
        for (size_t s = 0; s < n; s += nBlock)
        {
            // Exactly one of the three sample pointers is set; the other two are null, which tells
            // the job the form of its input.
            poRecord->m_psSamples = pvdwWords || pvlWide ? nullptr : vnSamples.data() + s;
            poRecord->m_plSamples = pvlWide ? pvlWide->data() + s : nullptr;
            poRecord->m_pdwDigital = pvdwWords ? pvdwWords->data() + s : nullptr;
            poRecord->m_dwDigitalBit = 3;
            // Indices are relative to the block, and the last one is inclusive. Five samples in
            // blocks of 3 give 0..2 and then 0..1.
            poRecord->m_lFirstIndex = 0;
            poRecord->m_lLastIndex = int32_t(std::min(nBlock, n - s)) - 1;
            poRecord->m_lPass = lPass;
            // The block's place in the whole sequence. Without it, crossings in later blocks would
            // be numbered from 0 again.
            poRecord->m_llBlockStart = int64_t(s);
            roJob.dwProcessSamples(poRecord.get());
        }
        // Called once per pass, after its last block and before the next pass begins.
        roJob.dwEndOfPass(lPass, poRecord.get());
    }
    return poRecord;
}

// One period of a trapezoid of 1000 samples between 0 and 30000 codes: a
// rise over 100 samples, 400 high, a fall over 200, 300 low. At 1 MS/s
// with 30000 codes = 1000 mV: period 1 ms, high from the rise's middle (50)
// to the fall's middle (600): duty 55 %, 10-90 % rise 80 us, fall 160 us,
// per-cycle average 550 mV.
int16_t nTrapezoid(uint32_t i)
{
    // k runs from 0 to 999 and selects the section of the period.
    const uint32_t k = i % 1000;
    if (k < 100)
        return int16_t(300 * k);
    if (k < 500)
        return 30000;
    // Continues from the plateau without a step: k = 500 still gives 30000, k = 600 gives 15000
    // (the middle), and k = 699 gives 150.
    if (k < 700)
        return int16_t(30000 - 150 * (k - 500));
    return 0;
}

// A published value in its base unit (the SI prefix undone).
double dBase(const CalcResultEntry& roEntry, const QString& sBaseUnit)
{
    // Published units carry a leading blank, as in " mV", which would upset the length comparison
    // below.
    const QString sUnit = roEntry.sUnitText.trimmed();
    // The blank sits at index 5 and stands for no prefix, so the distance from it is the power of
    // 1000: "m" at 4 gives 1000^-1, "k" at 6 gives 1000^1.
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1.0;
    // A prefix is assumed only when the unit is exactly one character longer than the base unit
    // and ends with it. "mV" against "V" is scaled, plain "s" against "s" is not.
    if (sUnit.size() == sBaseUnit.size() + 1 && sUnit.endsWith(sBaseUnit))
        dFactor = std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

// Gives entry i of the set itself, or of the named child. A null set, an unknown child or an index
// past the end gives an empty entry, so a test fails on the comparison instead of crashing. i must
// not be negative.
const CalcResultEntry& roEntry(const CalcResultSet* poSet, const QString& sChild = QString(), int i = 0)
{
    // Static because the function returns a reference, which must outlive the call.
    static const CalcResultEntry oNone;
    const CalcResultSet* poFrom = sChild.isEmpty() || !poSet ? poSet : poSet->poGetChild(sChild);
    return poFrom && i < poFrom->loEntries.size() ? poFrom->loEntries.at(i) : oNone;
}
}  // namespace

// Two kinds of test share this class. Some feed samples straight into a job's passes and look at
// the process record; the others run whole jobs on a file through the fixture and look at the
// published result sets.
class QVX_JobCalcCycledTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void crossings_data();
    void crossings();
    void transitions_data();
    void transitions();
    void blockLengthsAndSampleFormsGiveTheSameAnalysis();
    void absoluteHysteresis();
    void doubleSamplesInTheChannelsUnit();
    void againstNumpy_data();
    void againstNumpy();
    void sineFrequencyAndPeriod();
    void trapezoidSummary_data();
    void trapezoidSummary();
    void publishedForms();
    void averagingOverRuns_data();
    void averagingOverRuns();
    void errorsArePublished();
    void digitalLineThroughAFile();

private:
    QVX_CalcJob* poNewJob(int32_t lType);
    const CalcResultSet* poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel);
    QVX_JobFixture m_oFixture;
};

// QtTest calls this before each test function, and for table tests before each row, so every row
// gets a newly started fixture.
void QVX_JobCalcCycledTest::init()
{
    // A folder of this program's own: other job tests have functions of
    // the same names and run at the same time.
    QVERIFY(m_oFixture.bStart(QStringLiteral("cycled/") + QTest::currentTestFunction()));
}

// Runs after every test or row, also after a failed one. Where a test has already stopped the
// fixture itself, this is a second vStop() in a row, which the fixture has to bear.
void QVX_JobCalcCycledTest::cleanup()
{
    m_oFixture.vStop();
}

// Creates a job by type number and connects it to the fixture's settings and calculation data. The
// source channels are still missing; the caller sets them before a run.
QVX_CalcJob* QVX_JobCalcCycledTest::poNewJob(int32_t lType)
{
    QVX_CalcJob* poJob = QVX_JobControl::poGetInstance()->poCreateJob(lType);
    // An unknown type gives no job. The null is passed on, and the callers check it.
    if (!poJob)
        return nullptr;
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    // Without loop mode a run comes to an end by itself, which the wait in poRun() relies on.
    poJob->vSetLoopMode(false);
    return poJob;
}

// Runs the job on one channel, waits up to 5 seconds for it to finish and returns its result set.
// Null means that the run did not start or left no results.
const CalcResultSet* QVX_JobCalcCycledTest::poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel)
{
    poJob->vSetSourceChannels({poChannel});
    if (!m_oFixture.bRun(poJob))
        return nullptr;
    (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
    // Results are stored at the channel under the job's id, so several jobs can publish on the
    // same channel side by side.
    const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(poJob->lGetJobId());
    // The set stays with the value info; callers only read it.
    return poInfo ? poInfo->poGetResults() : nullptr;
}

// The rows show the error numbers: 0 for none, 2 for no complete cycle, 3 for a zero level outside
// the signal, 4 for the low level and 5 for low and high together. The first column is the kind
// for poMakeKind().
void QVX_JobCalcCycledTest::crossings_data()
{
    QTest::addColumn<int>("iKind");
    QTest::addColumn<int>("lZero");
    QTest::addColumn<int>("lLow");
    QTest::addColumn<int>("lHigh");
    QTest::addColumn<int>("lHysteresis");
    QTest::addColumn<QVector<int>>("vlSamples");
    QTest::addColumn<bool>("bDigital");
    QTest::addColumn<int>("iRising");
    QTest::addColumn<int>("iFalling");
    QTest::addColumn<int>("iCycles");
    QTest::addColumn<int>("iError");
    QTest::addColumn<bool>("bStartedBelow");
    // Levels in percent of the span 0..100: zero 50 unless given.
    const QVector<int> vlRFRF{0, 100, 0, 100, 0};
    // Rises at 0.5 and 2.5, falls at 1.5 and 3.5. The signal started below zero level, so a cycle
    // runs from rise to rise, and two rises enclose one.
    QTest::newRow("R F R F: one cycle") << 9 << 50 << 10 << 90 << 1 << vlRFRF << false << 2 << 2 << 1 << 0 << true;
    QTest::newRow("R F R: one cycle") << 9 << 50 << 10 << 90 << 1 << QVector<int>{0, 100, 0, 100} << false << 2 << 1
                                      << 1 << 0 << true;
    QTest::newRow("R: none") << 9 << 50 << 10 << 90 << 1 << QVector<int>{0, 100} << false << 1 << 0 << 0 << 2 << true;
    // A constant signal has no span and crosses nothing, so it reports a missing cycle and not a
    // level error.
    QTest::newRow("constant: none") << 9 << 50 << 10 << 90 << 1 << QVector<int>{40, 40, 40} << false << 0 << 0 << 0
                                    << 2 << false;
    // A signal that starts high is counted from fall to fall: falls at 0.5 and 2.5 enclose one
    // cycle.
    QTest::newRow("started high: falling to falling")
        << 9 << 50 << 10 << 90 << 1 << QVector<int>{100, 0, 100, 0, 100} << false << 2 << 2 << 1 << 0 << false;
    // 52 and 48 both stay within the band around 50. What counts is the drop from 100 to 0 and the
    // climb back, and one fall encloses no cycle.
    QTest::newRow("noise inside the band: no crossing")
        << 9 << 50 << 10 << 90 << 10 << QVector<int>{52, 48, 52, 48, 100, 0, 100} << false << 1 << 1 << 0 << 2
        << false;
    // Every change now crosses 50: falls before samples 1, 3 and 5, rises before 2, 4 and 6. Three
    // falls enclose two cycles.
    QTest::newRow("the same noise without a band")
        << 9 << 50 << 10 << 90 << 0 << QVector<int>{52, 48, 52, 48, 100, 0, 100} << false << 3 << 3 << 2 << 0
        << false;
    // Only the first rise reaches a zero level at the maximum: one crossing,
    // the cycle is missing, but the level is no error.
    QTest::newRow("zero at the maximum is no error")
        << 12 << 100 << 10 << 90 << 1 << vlRFRF << false << 1 << 0 << 0 << 2 << true;
    // The samples cross nothing here, which by itself would be error 2. The zero level outside the
    // signal is reported in preference to that.
    QTest::newRow("zero above the signal") << 12 << 101 << 10 << 90 << 1 << vlRFRF << false << 0 << 0 << 0 << 3
                                           << true;
    // The crossings depend on the zero level alone, so the cycle is still counted although the low
    // level is in error.
    QTest::newRow("low outside") << 9 << 50 << 150 << 90 << 1 << vlRFRF << false << 2 << 2 << 1 << 4 << true;
    QTest::newRow("low and high outside") << 9 << 50 << 150 << 120 << 1 << vlRFRF << false << 2 << 2 << 1 << 5
                                          << true;
    // The period kind does not use the low and high levels, so the same bad low level is no error
    // for it.
    QTest::newRow("low outside, not checked by the kind")
        << 12 << 50 << 150 << 90 << 1 << vlRFRF << false << 2 << 2 << 1 << 0 << true;
    // With both problems present the missing cycle wins over the bad low level: 2, not 4.
    QTest::newRow("low outside, no complete cycle") << 9 << 50 << 150 << 90 << 1 << QVector<int>{0, 100} << false
                                                    << 1 << 0 << 0 << 2 << true;
    // Rises at 0.5 and 4.5, falls at 2.5 and 5.5: one cycle of 4 samples, 2 of them high.
    QTest::newRow("digital line") << 9 << 50 << 10 << 90 << 1 << QVector<int>{0, 1, 1, 0, 0, 1, 0} << true << 2 << 2
                                  << 1 << 0 << true;
}

void QVX_JobCalcCycledTest::crossings()
{
    QFETCH(int, iKind);
    QFETCH(int, lZero);
    QFETCH(int, lLow);
    QFETCH(int, lHigh);
    QFETCH(int, lHysteresis);
    QFETCH(QVector<int>, vlSamples);
    QFETCH(bool, bDigital);
    QFETCH(int, iRising);
    QFETCH(int, iFalling);
    QFETCH(int, iCycles);
    QFETCH(int, iError);
    QFETCH(bool, bStartedBelow);
    std::unique_ptr<QVX_JobCalcCycled> poJob = poMakeKind(iKind);
    // A reference into the job, so these assignments change the job itself. They have to be made
    // before poDrive() sets up the record.
    CrossLevelSettings& roLevels = poJob->roCrossLevels();
    roLevels.lZeroLevel = lZero;
    roLevels.lLowLevel = lLow;
    roLevels.lHighLevel = lHigh;
    roLevels.lHysteresis = lHysteresis;
    std::vector<int16_t> vnSamples;
    std::vector<uint32_t> vdwWords;
    // Both forms are built from the same numbers, and the row decides which one is used.
    for (int l : vlSamples)
    {
        vnSamples.push_back(int16_t(l));
        // A low sample has bits 0 to 2 set and bit 3 clear. A job that tested the whole word for
        // non-zero would see this line as high all the time.
        vdwWords.push_back(l ? 0x8u : 0x7u);  // other lines set: only bit 3 counts
    }
    QVX_FileAIChannel oAnalog(7);
    QVX_FileDIChannel oDigital(8);
    QVX_FileChannel* poChannel = bDigital ? static_cast<QVX_FileChannel*>(&oDigital) : &oAnalog;
    // At 1 MS/s one sample lasts 1 us, so times in seconds are sample counts times 1e-6.
    poChannel->vSetSampleRate(1e6);
    // Stored under id 1, the id that poMakeKind() gives its jobs; dwCalcResult() publishes into it
    // further down.
    poChannel->vSetCalcValueInfo(new QVX_CalcValueInfo(1));
    // Blocks of 3 cut the sequences of 4, 5 and 7 samples in the middle, so the crossing state
    // must carry over from one block to the next.
    std::unique_ptr<CalcProcessCycled> poRecord =
        poDrive(*poJob, poChannel, vnSamples, 3, bDigital ? &vdwWords : nullptr);
    QCOMPARE(int(poRecord->vdRising.size()), iRising);
    QCOMPARE(int(poRecord->vdFalling.size()), iFalling);
    QCOMPARE(int(poRecord->llCycles), iCycles);
    QCOMPARE(int(poRecord->dwError), iError);
    // Without any crossing the starting side has no meaning and is not compared.
    if (iRising + iFalling > 0)
        QCOMPARE(poRecord->bStartedBelow, bStartedBelow);
    if (bDigital)
    {
        // Lines read 0 and 3300 mV: zero at 1650, crossings half-way between
        // the samples, so one cycle of 4 samples, 2 of them high.
        QCOMPARE(poRecord->dSignalMax, 3300.0);
        QCOMPARE(poRecord->dZeroLevel, 1650.0);
        QCOMPARE(poRecord->vdRising.at(0), 0.5);
        // From the rise at 0.5 to the rise at 4.5 are 4 samples, 4 us at this rate.
        QCOMPARE(poRecord->aoStats[Stat::kPeriod].dMean, 4e-6);
        QCOMPARE(poRecord->aoStats[Stat::kDutyCycle].dMean, 50.0);
        // The summary of a digital line has no voltage or edge figures.
        QCOMPARE(poJob->dwCalcResult(poRecord.get()), 0u);
        const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(1)->poGetResults();
        QVERIFY(poSet);
        QStringList lsChildren;
        // Names are padded with blanks and tabs for display, so they are trimmed before the
        // comparison. Sorting makes it independent of the order of publication.
        for (int i = 0; i < poSet->iGetNumChildren(); ++i)
            lsChildren << poSet->poGetChildAt(i)->sGetName().trimmed();
        lsChildren.sort();
        QCOMPARE(lsChildren, QStringList({"Cycles:", "Duty Cycle:", "Frequency:", "Neg Width:", "Period:",
                                          "Pos Width:"}));
        QCOMPARE(roEntry(poSet, QStringLiteral("Duty Cycle:\t")).oValue.toDouble(), 50.0);
    }
}

void QVX_JobCalcCycledTest::transitions_data()
{
    QTest::addColumn<QVector<int>>("vlSamples");
    QTest::addColumn<int>("iRises");
    QTest::addColumn<double>("dRise");
    QTest::addColumn<int>("iFalls");
    QTest::addColumn<double>("dFall");
    // Span 0..100: low 10, high 90, a fall is armed above 95.
    QTest::newRow("step through both levels between two samples")
        << QVector<int>{0, 0, 100, 100, 100, 0, 0} << 1 << 0.8 << 1 << 0.8;
    // The rise starts at 1.2, dips to 5 and passes 10 again at 4 - 40/45;
    // it ends at 5 - 5/45.
    QTest::newRow("a dip restarts the rise") << QVector<int>{0, 0, 50, 5, 50, 95, 100, 100} << 1
                                             << (5.0 - 5.0 / 45) - (4.0 - 40.0 / 45) << 0 << 0.0;
    // The first top (93) stays below the midpoint between high and maximum:
    // its descent is no fall; the second (100) is.
    QTest::newRow("a fall needs the signal above the re-arm level")
        << QVector<int>{0, 0, 93, 93, 0, 0, 100, 100, 0, 0} << 1 << 0.9 / 0.93 - 0.1 / 0.93 << 1 << 0.8;
}

void QVX_JobCalcCycledTest::transitions()
{
    QFETCH(QVector<int>, vlSamples);
    QFETCH(int, iRises);
    QFETCH(double, dRise);
    QFETCH(int, iFalls);
    QFETCH(double, dFall);
    std::unique_ptr<QVX_JobCalcCycled> poJob = poMakeKind(21);
    // A zero level at the maximum leaves no complete cycle, so the
    // transitions are measured over all the samples (with cycles, only
    // those up to the end of the last cycle count).
    poJob->roCrossLevels().lZeroLevel = 100;
    std::vector<int16_t> vnSamples(vlSamples.cbegin(), vlSamples.cend());
    QVX_FileAIChannel oChannel(7);
    oChannel.vSetSampleRate(1e6);
    // With blocks of 4 the second row's measured rise starts between samples 3 and 4, right where
    // one block ends and the next begins.
    std::unique_ptr<CalcProcessCycled> poRecord = poDrive(*poJob, &oChannel, vnSamples, 4);
    // The rise-time kind needs no complete cycle.
    QCOMPARE(int(poRecord->dwError), 0);
    const CycleStatistic& roRise = poRecord->aoStats[Stat::kRiseTime];
    const CycleStatistic& roFall = poRecord->aoStats[Stat::kFallTime];
    QCOMPARE(int(roRise.llCount), iRises);
    QCOMPARE(int(roFall.llCount), iFalls);
    // The mean is compared only when something was counted. Times 1e6 turns seconds into sample
    // periods.
    if (iRises)
        QVERIFY2(std::abs(roRise.dMean * 1e6 - dRise) < 1e-9, qPrintable(QString::number(roRise.dMean * 1e6)));
    if (iFalls)
        QVERIFY2(std::abs(roFall.dMean * 1e6 - dFall) < 1e-9, qPrintable(QString::number(roFall.dMean * 1e6)));
}

void QVX_JobCalcCycledTest::blockLengthsAndSampleFormsGiveTheSameAnalysis()
{
    // A noisy sine of 1000 samples per period over 30 periods.
    std::mt19937 oRandom(4711);
    // The seed and with it the noise are fixed, so a failure can be repeated.
    std::normal_distribution<double> oNoise(0.0, 300.0);
    std::vector<int16_t> vnSamples(30000);
    for (size_t i = 0; i < vnSamples.size(); ++i)
        vnSamples[i] = int16_t(std::lround(20000.0 * std::sin(2.0 * M_PI * double(i) / 1000.0 + 0.3) + oNoise(oRandom)));
    for (int iKind : {9, 12, 21})
    {
        // One job serves three drives in a row. They can only agree if nothing is left over in the
        // job from the drive before.
        std::unique_ptr<QVX_JobCalcCycled> poJob = poMakeKind(iKind);
        // 5 % of a span of roughly 40000 codes is about 2000, several times the noise of 300, so
        // noise near zero makes no extra crossings.
        poJob->roCrossLevels().lHysteresis = 5;
        QVX_FileAIChannel oChannel(7);
        oChannel.vSetSampleRate(1e6);
        std::unique_ptr<CalcProcessCycled> poA = poDrive(*poJob, &oChannel, vnSamples, 4096);
        // 997 divides neither 4096 nor the period of 1000, so block ends fall at ever different
        // places in the signal.
        std::unique_ptr<CalcProcessCycled> poB = poDrive(*poJob, &oChannel, vnSamples, 997);
        // 32-bit samples take the per-sample road, 16-bit ones the faster
        // one: the same analysis.
        const std::vector<int32_t> vlWide(vnSamples.cbegin(), vnSamples.cend());
        std::unique_ptr<CalcProcessCycled> poC = poDrive(*poJob, &oChannel, vnSamples, 4096, nullptr, &vlWide);
        // Guards against an empty comparison. The sine starts above zero and falls 30 times, which
        // encloses 29 cycles; the bound leaves one to spare.
        QVERIFY(poA->llCycles >= 28);
        QCOMPARE(poA->llCycles, poB->llCycles);
        QCOMPARE(poA->vdRising, poB->vdRising);
        QCOMPARE(poA->vdFalling, poB->vdFalling);
        QCOMPARE(poA->vdRising, poC->vdRising);
        // Goes through the statistics twice: the first half compares A with B (block length), the
        // second half A with C (sample width).
        for (int e = 0; e < 2 * CalcProcessCycled::kNumStatistics; ++e)
        {
            const CycleStatistic& a = poA->aoStats[e % CalcProcessCycled::kNumStatistics];
            const CycleStatistic& b = (e < CalcProcessCycled::kNumStatistics ? poB : poC)
                                          ->aoStats[e % CalcProcessCycled::kNumStatistics];
            QCOMPARE(a.llCount, b.llCount);
            // Bitwise: the same values in the same order.
            QVERIFY(std::memcmp(&a.dMean, &b.dMean, sizeof(double)) == 0);
            // QCOMPARE on doubles accepts tiny differences; memcmp does not, so a sum added up in
            // another order would show.
            QVERIFY(std::memcmp(&a.dDeviation, &b.dDeviation, sizeof(double)) == 0);
            QCOMPARE(a.dMin, b.dMin);
            QCOMPARE(a.dMax, b.dMax);
            // The places of the shortest and longest cycles must agree too, not only their values.
            QCOMPARE(a.llMinStart, b.llMinStart);
            QCOMPARE(a.llMaxEnd, b.llMaxEnd);
        }
    }
}

void QVX_JobCalcCycledTest::absoluteHysteresis()
{
    // 52/48 noise around the zero level of a 0..100 signal. On this channel
    // 1 mV is 2.047 codes: an absolute 3 mV band (about 6 codes either
    // side) holds the noise, a 3 % band (1.5 codes) does not.
    const std::vector<int16_t> vnSamples{52, 48, 52, 48, 100, 0, 100};
    for (bool bAbsolute : {true, false})
    {
        std::unique_ptr<QVX_JobCalcCycled> poJob = poMakeKind(9);
        // Chooses what the number in the next line means: percent of the span when true, the
        // channel's unit when false.
        poJob->roCrossLevels().bHystAuto = !bAbsolute;
        poJob->roCrossLevels().lHysteresis = 3;
        QVX_FileAIChannel oChannel(7);
        oChannel.vSetSampleRate(1e6);
        std::unique_ptr<CalcProcessCycled> poRecord = poDrive(*poJob, &oChannel, vnSamples, 7);
        // If the band holds the noise, only the drop from 100 to 0 and the climb back remain.
        // Otherwise 52 to 48 and back count as well, which makes three of each.
        QCOMPARE(int(poRecord->vdFalling.size()), bAbsolute ? 1 : 3);
        QCOMPARE(int(poRecord->vdRising.size()), bAbsolute ? 1 : 3);
    }
}

void QVX_JobCalcCycledTest::doubleSamplesInTheChannelsUnit()
{
    // Results of other jobs arrive as doubles in millivolts; the analysis
    // is that of the equivalent 16-bit samples.
    std::vector<int16_t> vnSamples(5000);
    for (size_t i = 0; i < vnSamples.size(); ++i)
        vnSamples[i] = nTrapezoid(uint32_t(i));
    QVX_FileAIChannel oChannel(7);
    oChannel.vSetSampleRate(1e6);
    // Range and highest code fix the scale: 30000 codes are 1000 mV, so 15000 codes become 500 mV
    // in the double form.
    oChannel.vSetRangeMax(1000);
    oChannel.vSetMaxRawValue(30000);
    std::vector<double> vdMilliVolts(vnSamples.size());
    for (size_t i = 0; i < vnSamples.size(); ++i)
        vdMilliVolts[i] = vnSamples[i] * 1000.0 / 30000.0;
    for (int iKind : {9, 21})
    {
        std::unique_ptr<QVX_JobCalcCycled> poJob = poMakeKind(iKind);
        std::unique_ptr<CalcProcessCycled> poInt = poDrive(*poJob, &oChannel, vnSamples, 1000);
        // poDrive() has no input for doubles, so its steps are repeated here in the same order,
        // with all the samples as a single block.
        std::unique_ptr<CalcProcessCycled> poDouble(
            static_cast<CalcProcessCycled*>(poJob->poCreateProcessData(&oChannel, 1)));
        poJob->vSetupProcessData(poDouble.get());
        for (int32_t lPass = 1; lPass <= poJob->lGetPasses(); ++lPass)
        {
            // The only sample pointer that is set, which makes the job read doubles.
            poDouble->m_pdSamples = vdMilliVolts.data();
            poDouble->m_lFirstIndex = 0;
            poDouble->m_lLastIndex = int32_t(vdMilliVolts.size()) - 1;
            poDouble->m_lPass = lPass;
            poDouble->m_llBlockStart = 0;
            poJob->dwProcessSamples(poDouble.get());
            poJob->dwEndOfPass(lPass, poDouble.get());
        }
        QCOMPARE(int(poDouble->dwError), 0);
        QCOMPARE(poDouble->llCycles, poInt->llCycles);
        for (int e = 0; e < CalcProcessCycled::kNumStatistics; ++e)
        {
            QCOMPARE(poDouble->aoStats[e].llCount, poInt->aoStats[e].llCount);
            // Dividing by 30 rounds, so the means may differ by a relative 1e-9. Statistics that
            // counted nothing have no mean to compare.
            if (poInt->aoStats[e].llCount > 0)
                QVERIFY2(std::abs(poDouble->aoStats[e].dMean - poInt->aoStats[e].dMean) <=
                             1e-9 * std::abs(poInt->aoStats[e].dMean),
                         qPrintable(QString::number(e)));
        }
    }
}

// iSignal selects the generator in the test function. A non-empty sCheck is passed on to the
// script as an extra argument.
void QVX_JobCalcCycledTest::againstNumpy_data()
{
    QTest::addColumn<int>("iSignal");
    QTest::addColumn<QString>("sCheck");
    QTest::newRow("sine, random phase, 37.3 periods") << 0 << QString();
    QTest::newRow("scipy square, duty 0.3") << 1 << QStringLiteral("square:0.3:1000");
    QTest::newRow("trapezoid starting high") << 2 << QString();
    // Every cycle differs: per-cycle values and times have a spread.
    QTest::newRow("modulated, drifting sine") << 3 << QString();
}

void QVX_JobCalcCycledTest::againstNumpy()
{
    QFETCH(int, iSignal);
    QFETCH(QString, sCheck);
    std::mt19937 oRandom(20261218);
    // The seed is fixed, so the random phase is the same in every run of the test.
    const double dPhase = std::uniform_real_distribution<double>(0.0, 2.0 * M_PI)(oRandom);
    // Not a whole number of 1000-sample periods, so the incomplete ends must be left out of the
    // figures.
    const uint32_t dwSamples = 37300;
    auto fnSample = [iSignal, dPhase](uint32_t, uint32_t i) -> int16_t {
        if (iSignal == 0)
            return int16_t(std::lround(32000.0 * std::sin(2.0 * M_PI * double(i) / 1000.0 + dPhase)));
        // The half sample keeps the comparison away from the edge: samples 0 to 299 are high, 300
        // out of 1000.
        if (iSignal == 1)
            return (double(i % 1000) + 0.5) < 300.0 ? 32767 : -32767;
        // Shifted by 300, the trapezoid begins on its high plateau, so its cycles run from fall to
        // fall.
        if (iSignal == 2)
            return nTrapezoid(i + 300);
        // The amplitude swings over 9000 samples and the phase grows with the square of time, so
        // both heights and periods change from cycle to cycle.
        const double t = double(i);
        return int16_t(std::lround((22000.0 + 8000.0 * std::sin(2.0 * M_PI * t / 9000.0)) *
                                       std::sin(2.0 * M_PI * t / 1000.0 + 1e-5 * t * t / 1000.0 + dPhase) +
                                   3000.0));
    };
    QVERIFY(m_oFixture.bMakeFile(1, dwSamples, fnSample));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    // Code 32767 stands for 2000 mV. The same two numbers go to the script below, so both sides
    // scale alike.
    poChannel->vSetMaxRawValue(32767);
    poChannel->vSetRangeMax(2000);
    QVector<double> vdValues;
    // The order matters: values are appended job by job, and the script reads them by position.
    const struct
    {
        int lType;
        const char* pszUnit;
    } aoJobs[] = {{12, "s"}, {11, "Hz"}, {13, "%"}, {14, "s"}, {15, "s"}, {16, "V"}, {17, "V"}, {18, "V"}, {19, "V"}};
    for (const auto& roJob : aoJobs)
    {
        QVX_CalcJob* poJob = poNewJob(roJob.lType);
        QVERIFY(poJob);
        const CalcResultSet* poSet = poRun(poJob, poChannel);
        QVERIFY(poSet);
        const QString sUnit = QLatin1String(roJob.pszUnit);
        // dBase() gives volts, while the parameters for the script are in millivolts.
        const double dToShown = sUnit == QLatin1String("V") ? 1000.0 : 1.0;  // volts back to mV
        // Four values per job: the mean, the minimum, the maximum and the deviation.
        vdValues << dBase(roEntry(poSet), sUnit) * dToShown
                 << dBase(roEntry(poSet, QStringLiteral("Minimum")), sUnit) * dToShown
                 << dBase(roEntry(poSet, QStringLiteral("Maximum")), sUnit) * dToShown
                 << dBase(roEntry(poSet, QStringLiteral("Deviation")), sUnit) * dToShown;
    }
    // The cycle count adds a single value at the end, after 9 * 4 = 36 others.
    QVX_CalcJob* poCount = poNewJob(10);
    QVERIFY(poCount);
    const CalcResultSet* poSet = poRun(poCount, poChannel);
    QVERIFY(poSet);
    vdValues << roEntry(poSet).oValue.toDouble();

    QVX_Oracle oOracle(QStringLiteral("cycle_jobs/%1").arg(iSignal));
    // The script gets the raw samples and works out its own figures from them; the job's values
    // are only compared.
    QVERIFY(oOracle.bWriteInt16("samples.i16", QVector<int16_t>(m_oFixture.roGetSamples(0).cbegin(),
                                                                m_oFixture.roGetSamples(0).cend())));
    QVERIFY(oOracle.bWriteDoubles("params.f64", {2000.0, 32767.0, QVX_JobFixture::kSampleRate, 50.0}));
    QVERIFY(oOracle.bWriteDoubles("values.f64", vdValues));
    QStringList lsArguments;
    if (!sCheck.isEmpty())
        lsArguments << sCheck;
    QVERIFY2(oOracle.bRun(QStringLiteral("cycle_jobs.py"), lsArguments), qPrintable(oOracle.sGetReport()));
    // Index 8 is the mean of the third job, the duty cycle, after four values each for period and
    // frequency.
    if (iSignal == 1)
    {
        // 30 % within one sample period over the period (0.1 %).
        QVERIFY(std::abs(vdValues.at(8) - 30.0) < 0.1);
    }
}

void QVX_JobCalcCycledTest::sineFrequencyAndPeriod()
{
    // 1 kHz at 1 MS/s over 37.3 periods, random phases (seeded): the
    // closed-form frequency and period.
    std::mt19937 oRandom(7);
    // All rounds draw from one generator, so each gets another phase.
    for (int iRound = 0; iRound < 3; ++iRound)
    {
        const double dPhase = std::uniform_real_distribution<double>(0.0, 2.0 * M_PI)(oRandom);
        QVERIFY(m_oFixture.bMakeFile(1, 37300, [dPhase](uint32_t, uint32_t i) {
            return int16_t(std::lround(32000.0 * std::sin(2.0 * M_PI * double(i) / 1000.0 + dPhase)));
        }));
        QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
        QVX_CalcJob* poFrequency = poNewJob(11);
        QVX_CalcJob* poPeriod = poNewJob(12);
        QVERIFY(poFrequency && poPeriod);
        const CalcResultSet* poSet = poRun(poFrequency, poChannel);
        QVERIFY(poSet);
        const double dFrequency = dBase(roEntry(poSet), QStringLiteral("Hz"));
        poSet = poRun(poPeriod, poChannel);
        QVERIFY(poSet);
        const double dPeriod = dBase(roEntry(poSet), QStringLiteral("s"));
        // A relative 1e-6, which is 1 mHz at 1 kHz and 1 ns at 1 ms.
        QVERIFY2(std::abs(dFrequency / 1000.0 - 1.0) < 1e-6, qPrintable(QString::number(dFrequency, 'g', 12)));
        QVERIFY2(std::abs(dPeriod / 1e-3 - 1.0) < 1e-6, qPrintable(QString::number(dPeriod, 'g', 12)));
        // Each round needs a new file, so the fixture is restarted in a folder of its own.
        // Channels, jobs and result sets of the round are not used after this. The last restart
        // leaves a running fixture for cleanup().
        m_oFixture.vStop();
        QVERIFY(m_oFixture.bStart(QStringLiteral("cycled/sineFrequencyAndPeriod%1").arg(iRound)));
    }
}

void QVX_JobCalcCycledTest::trapezoidSummary_data()
{
    // The offset is in microvolts: 250000 / 1000 = 250 mV in the test function.
    QTest::addColumn<int>("lOffset");
    QTest::newRow("no offset") << 0;
    QTest::newRow("offset +250 mV") << 250000;
}

void QVX_JobCalcCycledTest::trapezoidSummary()
{
    QFETCH(int, lOffset);
    // 20 cycles (rising crossings at 50, 1050, ... 20050).
    QVERIFY(m_oFixture.bMakeFile(1, 20500, [](uint32_t, uint32_t i) { return nTrapezoid(i); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(1000);
    poChannel->vSetUserOffset(lOffset);
    const double dOffsetMv = lOffset / 1000.0;
    QVX_CalcJob* poJob = poNewJob(9);
    QVERIFY(poJob);
    const CalcResultSet* poSet = poRun(poJob, poChannel);
    QVERIFY(poSet);
    QCOMPARE(roEntry(poSet).sName, QStringLiteral("Cycle Info (Zero 50%, Low 10%, High 90%)"));
    // Expected values are in base units and scaled back by dBase(), so the prefix chosen for
    // display does not matter. The names include their padding and tab.
    const struct
    {
        const char* pszName;
        const char* pszUnit;
        double dExpected;
        int iPrecision;
    } aoRows[] = {{"Cycles:    \t", "", 20, 0},
                  {"Period:    \t", "s", 1e-3, 3},
                  {"Frequency: \t", "Hz", 1000.0, 2},
                  {"Duty Cycle:\t", "%", 55.0, 2},
                  {"Pos Width: \t", "s", 550e-6, 3},
                  {"Neg Width: \t", "s", 450e-6, 3},
                  {"Average:   \t", "V", (550.0 + dOffsetMv) / 1000.0, 3},
                  {"Minimum:   \t", "V", (0.0 + dOffsetMv) / 1000.0, 3},
                  {"Maximum:   \t", "V", (1000.0 + dOffsetMv) / 1000.0, 3},
                  {"Rise Time: \t", "s", 80e-6, 3},
                  {"Fall Time: \t", "s", 160e-6, 3}};
    // Together with the loop below this pins the set: no row may be missing and none may be added.
    QCOMPARE(poSet->iGetNumChildren(), int(std::size(aoRows)));
    for (const auto& roRow : aoRows)
    {
        const CalcResultEntry& ro = roEntry(poSet, QLatin1String(roRow.pszName));
        // If the child is missing, roEntry() gives an empty entry, and the test stops here with
        // the name.
        QCOMPARE(ro.sName, QLatin1String(roRow.pszName));
        QCOMPARE(ro.lPrecision, roRow.iPrecision);
        const double dValue = dBase(ro, QLatin1String(roRow.pszUnit));
        // The tolerance is relative. The floor of 1e-6 leaves an allowance of 1e-15 when the
        // expected value is 0, as for the minimum without offset.
        QVERIFY2(std::abs(dValue - roRow.dExpected) <= 1e-9 * std::max(1e-6, std::abs(roRow.dExpected)),
                 qPrintable(QStringLiteral("%1 %2%3").arg(roRow.pszName).arg(dValue, 0, 'g', 15).arg(ro.sUnitText)));
    }
    // The per-cycle jobs leave the offset out; peak-to-peak and effective
    // are the same either way.
    const struct
    {
        int lType;
        double dMilliVolts;
    } aoLeaves[] = {{16, 0.0}, {17, 1000.0}, {18, 550.0}, {19, 1000.0}, {20, 1000.0 * 0.3535533906865475}};
    for (const auto& roLeaf : aoLeaves)
    {
        QVX_CalcJob* poLeaf = poNewJob(roLeaf.lType);
        QVERIFY(poLeaf);
        poSet = poRun(poLeaf, poChannel);
        QVERIFY(poSet);
        // The expected values contain no offset, so both rows of the table must give the same. The
        // effective value of 1000 mV is 1000 * 0.35355 = 353.55 mV.
        QVERIFY2(std::abs(dBase(roEntry(poSet), QStringLiteral("V")) * 1000.0 - roLeaf.dMilliVolts) < 1e-9,
                 qPrintable(roEntry(poSet).sName));
    }
}

void QVX_JobCalcCycledTest::publishedForms()
{
    // A 2000 mV peak-to-peak sine of 1000 samples per period.
    QVERIFY(m_oFixture.bMakeFile(1, 10500, [](uint32_t, uint32_t i) {
        return int16_t(std::lround(30000.0 * std::sin(2.0 * M_PI * double(i % 1000) / 1000.0)));
    }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    // With this scale the sine runs from -1000 to 1000 mV.
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(1000);

    // Duty cycle: percent, no SI prefix, precision 3, with the interval of
    // the extreme cycles as " @ " positions.
    QVX_CalcJob* poDuty = poNewJob(13);
    QVERIFY(poDuty);
    const CalcResultSet* poSet = poRun(poDuty, poChannel);
    QVERIFY(poSet);
    QCOMPARE(roEntry(poSet).sName, QStringLiteral("Duty Cycle: \t"));
    QCOMPARE(roEntry(poSet).sUnitText, QStringLiteral(" %"));
    QCOMPARE(roEntry(poSet).lPrecision, 3);
    QVERIFY(std::abs(roEntry(poSet).oValue.toDouble() - 50.0) < 0.01);
    // The child has two entries: first the value with its interval, then the " @ " entry.
    const CalcResultEntry& roMinimum = roEntry(poSet, QStringLiteral("Minimum"));
    QCOMPARE(roMinimum.sName, QStringLiteral("Minimum:\t"));
    QVERIFY(roMinimum.dPosX1 < roMinimum.dPosX2);
    QCOMPARE(roEntry(poSet, QStringLiteral("Minimum"), 1).sName, QStringLiteral(" @ "));
    // Start and end of the extreme cycle, as a list of two.
    QCOMPARE(roEntry(poSet, QStringLiteral("Minimum"), 1).oValue.toList().size(), 2);
    QCOMPARE(roEntry(poSet, QStringLiteral("Deviation")).sName, QStringLiteral("Deviation:\t"));

    // The effective value is the stored fraction of the peak-to-peak value.
    QVX_CalcJob* poEffective = poNewJob(20);
    QVERIFY(poEffective);
    poSet = poRun(poEffective, poChannel);
    QVERIFY(poSet);
    QCOMPARE(roEntry(poSet).sName, QStringLiteral("Cycle Eff: \t"));
    QCOMPARE(roEntry(poSet).sUnitText, QStringLiteral(" mV"));
    // 2000 mV * 0.3535533906865475 = 707.1067813731 mV.
    QVERIFY(std::abs(roEntry(poSet).oValue.toDouble() - 707.106781373095) < 1e-9);

    // A new job starts at the default levels, whatever the prototype has.
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    // The controller hands out its prototype as const; the cast is needed because the test changes
    // it for a moment.
    auto* poPrototype = qobject_cast<QVX_JobCalcCycled*>(const_cast<QVX_CalcJob*>(poControl->poGetJobTypePrototype(11)));
    QVERIFY(poPrototype);
    poPrototype->roCrossLevels().lZeroLevel = 70;
    std::unique_ptr<QVX_CalcJob> poClone(poPrototype->poCreateNew(5));
    // Restored before the checks: a failed check leaves the function at once, and later tests
    // share this prototype.
    poPrototype->roCrossLevels().lZeroLevel = 50;
    const CrossLevelSettings& roLevels = qobject_cast<QVX_JobCalcCycled*>(poClone.get())->roGetCrossLevels();
    // 50 and not 70: the copy takes the defaults, not the current levels of the prototype it came
    // from.
    QCOMPARE(roLevels.lZeroLevel, 50);
    QCOMPARE(roLevels.lLowLevel, 10);
    QCOMPARE(roLevels.lHighLevel, 90);
    QCOMPARE(roLevels.lHysteresis, 1);
    QVERIFY(qobject_cast<QVX_JobCalcCycled*>(poClone.get())->bGetEnableHysteresis());
}

void QVX_JobCalcCycledTest::averagingOverRuns_data()
{
    QTest::addColumn<uint>("dwLoops");
    QTest::addColumn<QVector<int>>("viCycles");
    QTest::addColumn<int>("iExpected");
    QTest::addColumn<QString>("sName");
    // The mean of 10 and 11 is 10.5 and is published as the whole number 10.
    QTest::newRow("2 loops, 10 and 11 cycles") << 2u << QVector<int>{10, 11} << 10 << QStringLiteral("Cycles (Ø: 2/2): ");
    // Only the last three runs count: (14 + 12 + 15) / 3 = 13.67, published as 13. All five runs
    // would give 12.
    QTest::newRow("3 loops after five runs") << 3u << QVector<int>{10, 11, 14, 12, 15} << 13
                                             << QStringLiteral("Cycles (Ø: 3/3): ");
}

void QVX_JobCalcCycledTest::averagingOverRuns()
{
    QFETCH(uint, dwLoops);
    QFETCH(QVector<int>, viCycles);
    QFETCH(int, iExpected);
    QFETCH(QString, sName);
    // A sine of 1000 samples per period that starts below the hysteresis
    // band and rises through zero at sample 10: n cycles need n + 1 rising
    // crossings, so an area of n * 1000 + 500 samples.
    QVERIFY(m_oFixture.bMakeFile(1, 16000, [](uint32_t, uint32_t i) {
        return int16_t(std::lround(30000.0 * std::sin(2.0 * M_PI * (double(i % 1000) - 10.0) / 1000.0)));
    }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    QVX_CalcJob* poCount = poNewJob(10);
    QVX_CalcJob* poPeriod = poNewJob(12);
    QVERIFY(poCount && poPeriod);
    // Set before the first run, so that every run enters the average.
    poCount->slSetAvgLoops(dwLoops);
    poPeriod->slSetAvgLoops(dwLoops);
    for (int i = 0; i < viCycles.size(); ++i)
    {
        // Changes the analysed area without writing a new file. 10 cycles need 10500 samples with
        // rises at 10, 1010, ... 10010; the largest case, 15500, still fits in the 16000 written.
        poChannel->vSetLen(int64_t(viCycles.at(i)) * 1000 + 500);
        for (QVX_CalcJob* poJob : {poCount, poPeriod})
        {
            // Only the first run starts the job through the fixture. Later ones wake the same job
            // and run it once directly, so that its earlier results stay in the average.
            if (i == 0)
                QVERIFY(poRun(poJob, poChannel));
            else
            {
                poJob->slWakeUpCalcJob();
                QCOMPARE(poJob->dwRunOnce(), 0u);
            }
        }
    }
    const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(poCount->lGetJobId())->poGetResults();
    QCOMPARE(roEntry(poSet).sName, sName);
    QCOMPARE(roEntry(poSet).oValue.toDouble(), double(iExpected));
    // The period is the same in every run; no " @ " while averaging.
    poSet = poChannel->poGetCalcValueInfo(poPeriod->lGetJobId())->poGetResults();
    QVERIFY(std::abs(dBase(roEntry(poSet), QStringLiteral("s")) - 1e-3) < 1e-9);
    // Only the value itself: an average over several runs has no single cycle to point at.
    QCOMPARE(poSet->poGetChild(QStringLiteral("Minimum"))->loEntries.size(), 1);
}

void QVX_JobCalcCycledTest::errorsArePublished()
{
    // No crossing at all: the per-cycle kinds report the missing cycle,
    // the rise-time kind still measures the transitions it finds.
    QVERIFY(m_oFixture.bMakeFile(1, 3000, [](uint32_t, uint32_t i) { return int16_t(i < 1000 ? 0 : 30000); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(1000);
    QString sFirstName;
    // The summary, the frequency and one of the voltage jobs, all of which need a complete cycle.
    for (int lType : {9, 11, 16})
    {
        QVX_CalcJob* poJob = poNewJob(lType);
        QVERIFY(poJob);
        const CalcResultSet* poSet = poRun(poJob, poChannel);
        QVERIFY(poSet);
        // An error is published as one entry without children: the text stands in place of the
        // unit, and the value is 0.
        QCOMPARE(poSet->iGetNumChildren(), 0);
        QCOMPARE(roEntry(poSet).sUnitText, QStringLiteral(" no complete cycle found"));
        QCOMPARE(roEntry(poSet).oValue.toDouble(), 0.0);
        // Keeps the name from the first type in the list, the summary, for the check after the
        // loop.
        if (sFirstName.isEmpty())
            sFirstName = roEntry(poSet).sName;
    }
    QCOMPARE(sFirstName, QStringLiteral("Cycle Info:"));
    QVX_CalcJob* poRise = poNewJob(21);
    QVERIFY(poRise);
    const CalcResultSet* poSet = poRun(poRise, poChannel);
    QVERIFY(poSet);
    QCOMPARE(roEntry(poSet).sName, QStringLiteral("Rise Time: \t"));
    // A step between two samples: 0.8 of a sample period.
    QVERIFY(std::abs(dBase(roEntry(poSet), QStringLiteral("s")) - 0.8e-6) < 1e-12);
}

void QVX_JobCalcCycledTest::digitalLineThroughAFile()
{
    // Four digital lines written through the engine; line 3 is a square
    // wave of 40 samples per period, high for 10 of them, the other lines
    // toggle faster. The run reads the line's bit out of the block; with
    // lines 1 and 3 taken, line 3 is the second selected one.
    const uint32_t dwSamples = 4000;
    std::vector<uint32_t> vdwWords(dwSamples);
    for (uint32_t i = 0; i < dwSamples; ++i)
        vdwWords[i] = ((i % 40) < 10 ? 0x8u : 0u) | (i & 0x7u);
    const QString sPath = QString(QVX_TEST_TMPDIR) + "/jobfixture/cycled/digitalLineThroughAFile/lines.qvxdat";
    {
        // The writer lives in its own block, so it is gone and the file closed before the same
        // path is opened for reading.
        QVX_DataAccessInterface oWriter(m_oFixture.hGetEngine());
        QVX_File oTarget(90, sPath, QVX_File::kFormatNative);
        ST_QVXE_CHINFO oRec;
        // Zeroed first, so that the fields not named below hold 0 rather than random stack
        // contents.
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.Resolution = 1;
        oRec.Samplerate = 1000000;
        // All four lines are described before the first block is written.
        for (int32_t c = 0; c < 4; ++c)
            QCOMPARE(oWriter.writeChannelInfo(oRec, 128, c, &oTarget), 0u);
        // Starts from an empty selection, so that exactly these four lines belong to the block.
        oWriter.clearChannelSelection();
        for (int32_t c = 0; c < 4; ++c)
            oWriter.selectDigitalChannel(c);
        ST_QVXE_BLOCKRESULT oBlock;
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        // One 32-bit word per sample carries all four lines, so a single pointer covers the block.
        oBlock.apdwDData[0] = vdwWords.data();
        QCOMPARE(oWriter.writeBlock(&oBlock, &oTarget, 0, int32_t(dwSamples)), 0u);
        QCOMPARE(oWriter.closeFile(&oTarget), 0u);
    }
    // A second file object on the same path. It is declared before the channels that point to it
    // and therefore outlives them.
    QVX_File oFile(91, sPath, QVX_File::kFormatNative);
    {
        QVX_DataAccessInterface oReader(m_oFixture.hGetEngine());
        QCOMPARE(oReader.openFileForReading(&oFile), 0u);
        ST_QVXE_FILEINFO oInfo;
        // Needs the handle that opening the file has provided. The information is then stored in
        // the file object.
        QCOMPARE(QVXFile_dwGetFileInfo(m_oFixture.hGetEngine(), oFile.hGetHandle(), 0, &oInfo), 0u);
        oFile.vSetFileInfo(oInfo);
    }
    QVX_FileDIChannel oLine(130);
    oLine.vSetName(QStringLiteral("DI 3"));
    oLine.vSetFile(&oFile);
    // Position 3 in the file matches bit 3 of the words written above.
    oLine.vSetIndexInFile(3);
    oLine.vSetSampleRate(1e6);
    oLine.vSetLen(dwSamples);
    oLine.vSetPostTrigger(dwSamples);
    oLine.vSetTrigPos(0);
    oLine.vSetDataValid(true, false);
    QVX_FileDIChannel oOther(131);
    oOther.vSetName(QStringLiteral("DI 1"));
    oOther.vSetFile(&oFile);
    oOther.vSetIndexInFile(1);
    oOther.vSetSampleRate(1e6);
    oOther.vSetLen(dwSamples);
    oOther.vSetPostTrigger(dwSamples);
    oOther.vSetTrigPos(0);
    oOther.vSetDataValid(true, false);
    QVX_CalcJob* poDuty = poNewJob(13);
    QVERIFY(poDuty);
    QVERIFY(poDuty->bIsChannelSupported(&oLine));
    // The voltage jobs refuse a digital line. This job is never run, so the unique_ptr deletes it
    // right away.
    QVERIFY(!std::unique_ptr<QVX_CalcJob>(poNewJob(16))->bIsChannelSupported(&oLine));
    poDuty->vSetSourceChannels({&oLine, &oOther});
    QVERIFY(m_oFixture.bRun(poDuty));
    QTRY_VERIFY_WITH_TIMEOUT(!poDuty->bIsRunning(), 5000);
    const QVX_CalcValueInfo* poInfo = oLine.poGetCalcValueInfo(poDuty->lGetJobId());
    QVERIFY(poInfo && poInfo->poGetResults());
    const CalcResultEntry& roDuty = roEntry(poInfo->poGetResults());
    // The unit text is the failure message because an error would be published there.
    QVERIFY2(roDuty.sName == QStringLiteral("Duty Cycle: \t"), qPrintable(roDuty.sUnitText));
    QCOMPARE(roDuty.sUnitText, QStringLiteral(" %"));
    // 10 of 40 samples are high, which is 25 %.
    QCOMPARE(roDuty.oValue.toDouble(), 25.0);
    // Line 1 toggles every other sample.
    const CalcResultEntry& roOther = roEntry(oOther.poGetCalcValueInfo(poDuty->lGetJobId())->poGetResults());
    // 2 of 4 samples are high. The 50 here and the 25 above also show that the two lines were not
    // mixed up.
    QCOMPARE(roOther.oValue.toDouble(), 50.0);
    // The job goes before the file and the line it reads.
    m_oFixture.vStop();
}

QTEST_MAIN(QVX_JobCalcCycledTest)
#include "qvxjobcalccycled_test.moc"
