// SPDX-License-Identifier: GPL-3.0-or-later
// The RMS noise job on its thread over data files written through the
// engine: against numpy over seeded noise, the two published entries of
// known signals (LSB, the channel's unit, a custom unit), averaging over
// runs per channel.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <random>

#include "settings/calcresultset.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
// A published value in its base unit (the SI prefix undone).
double dBase(const CalcResultEntry& roEntry, const QString& sBaseUnit)
{
    // The published unit texts begin with a space, as in " uV", which would upset the length test
    // below.
    const QString sUnit = roEntry.sUnitText.trimmed();
    // The blank at index 5 stands for no prefix, and each step away from it is a factor of 1000:
    // "u" at index 3 gives 1000^-2 = 1e-6.
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1.0;
    if (sUnit.size() == sBaseUnit.size() + 1 && sUnit.endsWith(sBaseUnit))
        dFactor = std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

// Prefixes of lengths 4, 12 and 24 have the deviations 1, 2 and 3 LSB
// (mean 0 each).
const int16_t anSteps[24] = {1, -1, 1, -1, 3, -3, 3, -3, 2, -2, 0, 0,
                             4, -4, 4, -4, 4, -4, 4, -4, 4, -4, 2, -2};
}  // namespace

// Every test function and data row gets a fresh stage from init() and cleanup(). The results are
// not returned by the job: the tests read them from the source channel, under the job's id.
class QVX_JobCalcNoiseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When a check in here fails, QtTest skips the test function, so no test runs on a stage that
    // did not start.
    void init();
    void cleanup();
    void againstNumpy();
    void knownSignals_data();
    void knownSignals();
    void averagingOverRuns();
    void eachChannelItsOwnHistory();

private:
    QVX_CalcJob* poNewJob();
    bool bRunAgain(QVX_CalcJob* poJob, bool bFirst);
    QVX_JobFixture m_oFixture;
};

void QVX_JobCalcNoiseTest::init()
{
    // A folder of this program's own: other job tests have functions of
    // the same names and run at the same time.
    QVERIFY(m_oFixture.bStart(QStringLiteral("noise/") + QTest::currentTestFunction()));
}

void QVX_JobCalcNoiseTest::cleanup()
{
    m_oFixture.vStop();
}

// The job still lacks its source channels, and averaging is left as created; the caller sets both
// before the first run. Null when the job control makes no job, which each caller checks.
QVX_CalcJob* QVX_JobCalcNoiseTest::poNewJob()
{
    QVX_CalcJob* poJob = QVX_JobControl::poGetInstance()->poCreateJob(23);
    if (!poJob)
        return nullptr;
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    poJob->vSetLoopMode(false);
    return poJob;
}

// The first run through the job control, later ones on this thread.
bool QVX_JobCalcNoiseTest::bRunAgain(QVX_CalcJob* poJob, bool bFirst)
{
    if (bFirst)
    {
        // After the run the job's thread may still be winding down. It has to be finished before a
        // later call runs the same job on this thread, or two threads would work on it at once.
        if (!m_oFixture.bRun(poJob))
            return false;
        (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
        return !poJob->bIsRunning();
    }
    // The job has ended its run, so it is woken first and then run directly, without the job
    // control. Only a return value of 0 counts as success.
    poJob->slWakeUpCalcJob();
    return poJob->dwRunOnce() == 0;
}

void QVX_JobCalcNoiseTest::againstNumpy()
{
    std::mt19937 oRandom(1812);
    // The mean is off zero on purpose: a root mean square that kept it would give about 809
    // instead of 800. The int16_t limits are some 40 deviations away, so the cast below does not
    // overflow.
    std::normal_distribution<double> oNoise(120.0, 800.0);
    std::vector<int16_t> vnNoise(1000000);
    for (int16_t& rn : vnNoise)
        rn = int16_t(std::lround(oNoise(oRandom)));
    QVERIFY(m_oFixture.bMakeFile(1, uint32_t(vnNoise.size()), [&vnNoise](uint32_t, uint32_t i) { return vnNoise[i]; }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    // 5000 mV over 32767 steps, about 0.153 mV per LSB. The same two numbers go to the oracle as
    // params.f64 and have to be changed together.
    poChannel->vSetRangeMax(5000);
    poChannel->vSetMaxRawValue(32767);
    QVX_CalcJob* poJob = poNewJob();
    QVERIFY(poJob);
    poJob->vSetSourceChannels({poChannel});
    QVERIFY(bRunAgain(poJob, true));
    const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults();
    QVERIFY(poSet);
    // Checked before at(1) is used further down. The message takes value(0), which gives an empty
    // entry for an empty list where at(0) would assert.
    QVERIFY2(poSet->loEntries.size() == 2,
             qPrintable(QStringLiteral("%1 entries, first \"%2\"")
                            .arg(poSet->loEntries.size())
                            .arg(poSet->loEntries.value(0).sName)));
    QCOMPARE(poSet->loEntries.at(0).sUnitText, QStringLiteral(" LSB"));
    QVX_Oracle oOracle(QStringLiteral("rms_noise"));
    QVERIFY(oOracle.bWriteInt16("samples.i16", QVector<int16_t>(vnNoise.cbegin(), vnNoise.cend())));
    QVERIFY(oOracle.bWriteDoubles("params.f64", {5000.0, 32767.0}));
    QVERIFY(oOracle.bWriteDoubles("values.f64", {poSet->loEntries.at(0).oValue.toDouble(),
                                                 dBase(poSet->loEntries.at(1), QStringLiteral("V"))}));
    QVERIFY2(oOracle.bRun(QStringLiteral("rms_noise.py")), qPrintable(oOracle.sGetReport()));
}

void QVX_JobCalcNoiseTest::knownSignals_data()
{
    QTest::addColumn<QVector<int>>("vlSamples");
    QTest::addColumn<bool>("bCustomUnit");
    // The population form divides by the number of samples: 0 2 0 2 has mean 1 and squares adding
    // up to 4, so 4 / 4 gives 1 LSB. Dividing by 3 would give 1.155.
    QTest::addColumn<double>("dLsb");
    QTest::addColumn<double>("dShown");
    QTest::addColumn<QString>("sShownUnit");
    // Range 1000 mV, maximum raw value 2047: 1 LSB is 1000 / 2047 mV.
    QTest::newRow("0 2 0 2: population form") << QVector<int>{0, 2, 0, 2} << false << 1.0 << 1e6 / 2047
                                             << QStringLiteral(" uV");
    // The mean is taken off, so a level of -7 alone is no noise. Zero is shown in the plain unit,
    // without a prefix.
    QTest::newRow("constant") << QVector<int>{-7, -7, -7} << false << 0.0 << 0.0 << QStringLiteral(" V");
    // 0 mV reads 2 bar and 1000 mV 10 bar: the offset is part of it.
    QTest::newRow("custom unit") << QVector<int>{0, 2, 0, 2} << true << 1.0 << 2.0 + 0.008 * 1000.0 / 2047
                                 << QStringLiteral(" bar");
}

void QVX_JobCalcNoiseTest::knownSignals()
{
    QFETCH(QVector<int>, vlSamples);
    QFETCH(bool, bCustomUnit);
    QFETCH(double, dLsb);
    QFETCH(double, dShown);
    QFETCH(QString, sShownUnit);
    QVERIFY(m_oFixture.bMakeFile(1, uint32_t(vlSamples.size()),
                                 [&vlSamples](uint32_t, uint32_t i) { return int16_t(vlSamples.at(int(i))); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetRangeMax(1000);
    poChannel->vSetMaxRawValue(2047);
    if (bCustomUnit)
    {
        // The scaling runs from 2 bar at 0 mV to 10 bar at 1000 mV, 0.008 bar per mV. One LSB of
        // 1000 / 2047 mV therefore reads 2 + 0.0039 bar.
        ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
        *poScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, 0, 10, 2);
        // Set after the assignment, which replaces the whole object and this flag with it.
        poScaling->bUnitValid = true;
    }
    QVX_CalcJob* poJob = poNewJob();
    QVERIFY(poJob);
    poJob->vSetSourceChannels({poChannel});
    QVERIFY(bRunAgain(poJob, true));
    const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults();
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.size(), 2);
    const CalcResultEntry& roLsb = poSet->loEntries.at(0);
    const CalcResultEntry& roShown = poSet->loEntries.at(1);
    QCOMPARE(roLsb.sName, QStringLiteral("RMS Noise: "));
    QCOMPARE(roLsb.lPrecision, 2);
    QCOMPARE(roLsb.oValue.toDouble(), dLsb);
    QCOMPARE(roShown.sName, QStringLiteral(" "));
    QCOMPARE(roShown.sUnitText, sShownUnit);
    QCOMPARE(roShown.lPrecision, 2);
    // Relative above 1 and absolute below it: with an expected 0 a purely relative limit would
    // leave no room at all.
    QVERIFY2(std::abs(roShown.oValue.toDouble() - dShown) <= 1e-12 * std::max(1.0, dShown),
             qPrintable(QString::number(roShown.oValue.toDouble(), 'g', 15)));
}

void QVX_JobCalcNoiseTest::averagingOverRuns()
{
    QVERIFY(m_oFixture.bMakeFile(1, 24, [](uint32_t, uint32_t i) { return anSteps[i]; }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetRangeMax(1000);
    poChannel->vSetMaxRawValue(1000);
    QVX_CalcJob* poJob = poNewJob();
    QVERIFY(poJob);
    // Has to be set before the first run, so that all three runs enter the average.
    poJob->slSetAvgLoops(3);
    poJob->vSetSourceChannels({poChannel});
    // Deviations 1, 2, 3 LSB: the average of the three is 2.
    const int aiLengths[] = {4, 12, 24};
    for (int i = 0; i < 3; ++i)
    {
        // A shorter length makes the job see only a prefix, so one file serves three runs. The
        // mean squares are 4 / 4, 48 / 12 and 216 / 24, which is 1, 4 and 9.
        poChannel->vSetLen(aiLengths[i]);
        QVERIFY(bRunAgain(poJob, i == 0));
    }
    const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults();
    QCOMPARE(poSet->loEntries.at(0).sName, QStringLiteral("RMS Noise (%1: 3/3): ").arg(QChar(0x00D8)));
    QCOMPARE(poSet->loEntries.at(0).oValue.toDouble(), 2.0);
    // Range and maximum raw value are both 1000, so 1 LSB is 1 mV and the average of 2 LSB is
    // 0.002 V.
    QCOMPARE(dBase(poSet->loEntries.at(1), QStringLiteral("V")), 2e-3);
}

void QVX_JobCalcNoiseTest::eachChannelItsOwnHistory()
{
    // Channel 0 deviates by 1 LSB, channel 1 by 2.
    QVERIFY(m_oFixture.bMakeFile(2, 1000, [](uint32_t c, uint32_t i) { return int16_t((i % 2 ? 1 : -1) * int(c + 1)); }));
    QVX_FileAIChannel* po0 = m_oFixture.poGetChannel(0);
    QVX_FileAIChannel* po1 = m_oFixture.poGetChannel(1);
    QVX_CalcJob* poJob = poNewJob();
    QVERIFY(poJob);
    poJob->slSetAvgLoops(2);
    poJob->vSetSourceChannels({po0, po1});
    // Two runs fill the average of two. If the channels shared one history, it would hold a 1 and
    // a 2, and both would show 1.5.
    QVERIFY(bRunAgain(poJob, true));
    QVERIFY(bRunAgain(poJob, false));
    QCOMPARE(po0->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults()->loEntries.at(0).oValue.toDouble(), 1.0);
    QCOMPARE(po1->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults()->loEntries.at(0).oValue.toDouble(), 2.0);
    // The second channel also stands at 2 of 2: the runs are counted for each channel, not for
    // each value the job works out.
    QCOMPARE(po1->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults()->loEntries.at(0).sName,
             QStringLiteral("RMS Noise (%1: 2/2): ").arg(QChar(0x00D8)));
}

QTEST_MAIN(QVX_JobCalcNoiseTest)
#include "qvxjobcalcnoise_test.moc"
