// SPDX-License-Identifier: GPL-3.0-or-later
// The signal-info jobs run on their threads over a data file written
// through the engine: their values against numpy over several signals and
// areas, the published texts of known signals, averaging over runs, and the
// sign of a channel offset that went through a file and back.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "settings/calcresultset.h"
#include "settings/devices/channelunitscaling.h"
#include "calculation/jobs/calcint16scan.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_interfaceread.h"
#include "calculation/jobs/qvx_jobcalcabsmin.h"
#include "calculation/jobs/qvx_jobcalcaverage.h"
#include "calculation/jobs/qvx_jobcalcmin.h"
#include "calculation/jobs/qvx_jobcalcsignalinfo.h"
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// Holds 70 whole sine periods, and is longer than the ramp's 60000 steps, so the ramp starts over
// once.
constexpr uint32_t kSamples = 70000;

// Channel 0 seeded noise over the whole 16-bit range, 1 a sine of 1000
// samples per period (its extremes repeat in every period and block), 2 a
// ramp.
int16_t nSignal(uint32_t c, uint32_t i)
{
    if (c == 0)
    {
        // Unsigned arithmetic wraps by definition, so each sample depends on its index alone and
        // is the same on every platform and in every run.
        uint32_t x = i * 2654435761u + 12345u;
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return static_cast<int16_t>(x & 0xFFFF);
    }
    if (c == 1)
        return static_cast<int16_t>(std::lround(30000.0 * std::sin(2.0 * M_PI * (i % 1000) / 1000.0)));
    // Runs from -30000 to 29999 and restarts at sample 60000, so the minimum occurs twice in the
    // whole signal.
    return static_cast<int16_t>(int(i % 60000) - 30000);
}

// A published value back in millivolts.
double dMilliVolts(const CalcResultEntry& roEntry)
{
    const QString sUnit = roEntry.sUnitText.trimmed();
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1000.0;
    if (sUnit.size() == 2)
        dFactor = 1000.0 * std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

// Child names must match exactly, with their padding blanks and tab. A missing set, child or entry
// gives an empty entry, so a comparison fails instead of the test crashing.
const CalcResultEntry& roChildEntry(const CalcResultSet* poSet, const char* pszName, int i = 0)
{
    // Static because a reference to it is returned. The other references point into the result set
    // and are good only as long as that set is.
    static const CalcResultEntry oNone;
    const CalcResultSet* poChild = poSet ? poSet->poGetChild(QLatin1String(pszName)) : nullptr;
    return poChild && i < poChild->loEntries.size() ? poChild->loEntries.at(i) : oNone;
}
}  // namespace

class QVX_JobCalcSignalInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void valuesAgainstNumpy_data();
    void valuesAgainstNumpy();
    void knownSignals_data();
    void knownSignals();
    void spansInTheChannelsUnit_data();
    void spansInTheChannelsUnit();
    void averagingOverRuns_data();
    void averagingOverRuns();
    void offsetThroughAFile();
    void scanKernelMatchesScalar_data();
    void scanKernelMatchesScalar();

private:
    QVX_CalcJob* poNewJob(int32_t lType);
    const CalcResultSet* poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel);
    QVX_JobFixture m_oFixture;
};

void QVX_JobCalcSignalInfoTest::init()
{
    // Runs before each data row, so each row gets a freshly started fixture.
    QVERIFY(m_oFixture.bStart(QTest::currentTestFunction()));
}

void QVX_JobCalcSignalInfoTest::cleanup()
{
    m_oFixture.vStop();
}

// A job of the registered kind, as the job control makes it.
QVX_CalcJob* QVX_JobCalcSignalInfoTest::poNewJob(int32_t lType)
{
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    // Gives null when no job is made for the type; callers verify the pointer where they need to.
    // The types used in this class are 0 signal info, 2 absolute minimum, 3 maximum, 4 minimum, 5
    // average and 24 sine info.
    QVX_CalcJob* poJob = poControl->poCreateJob(lType);
    if (!poJob)
        return nullptr;
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    // Without loop mode the job finishes after a single run, which poRun waits for.
    // averagingOverRuns starts the later runs itself.
    poJob->vSetLoopMode(false);
    return poJob;
}

// Runs the job once over one channel and returns its results, or null if the run fails or nothing
// was stored. The pointer is borrowed from the channel, so callers must not delete it.
const CalcResultSet* QVX_JobCalcSignalInfoTest::poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel)
{
    poJob->vSetSourceChannels({poChannel});
    if (!m_oFixture.bRun(poJob))
        return nullptr;
    (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
    // Results are filed with the source channel under the job's id, so several jobs can leave
    // theirs on one channel. offsetThroughAFile does so with two.
    const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(poJob->lGetJobId());
    return poInfo ? poInfo->poGetResults() : nullptr;
}

void QVX_JobCalcSignalInfoTest::valuesAgainstNumpy_data()
{
    QTest::addColumn<int>("iChannel");
    QTest::addColumn<bool>("bView");
    // In thousandths of a millivolt: -125000 is -125 mV and 300500 is 300.5 mV.
    QTest::addColumn<int>("lOffset");
    QTest::addColumn<int>("iXAxis");
    QTest::newRow("noise, whole signal") << 0 << false << 0 << 0;
    QTest::newRow("noise, visible part, offset") << 0 << true << -125000 << 0;
    QTest::newRow("sine, whole signal") << 1 << false << 0 << 0;
    QTest::newRow("sine, visible part") << 1 << true << 0 << 0;
    QTest::newRow("ramp, offset") << 2 << false << 300500 << 0;
    QTest::newRow("ramp as an FFT result") << 2 << false << 0 << 1;
    QTest::newRow("noise as a histogram result") << 0 << false << 0 << 2;
}

void QVX_JobCalcSignalInfoTest::valuesAgainstNumpy()
{
    QFETCH(int, iChannel);
    QFETCH(bool, bView);
    QFETCH(int, lOffset);
    QFETCH(int, iXAxis);
    QVERIFY(m_oFixture.bMakeFile(3, kSamples, nSignal));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(iChannel);
    // Together with the range this sets the scale: raw 32767 is 2500 mV, so raw 16384 is about
    // 1250.04 mV.
    poChannel->vSetMaxRawValue(32767);
    poChannel->vSetRangeMax(2500);
    poChannel->vSetUserOffset(lOffset);
    poChannel->vSetXAxisType(iXAxis);
    QVX_CalcJob* poJob = poNewJob(0);
    QVERIFY(poJob);
    QVERIFY(poJob->bIsChannelSupported(poChannel));
    if (bView)
    {
        m_oFixture.poGetCalcData()->vAddAnalogDisplayInfo(0);
        // The start falls between two samples on purpose. The display info has to exist before its
        // view can be set, and the job is then pointed at the visible area and at display 0.
        m_oFixture.poGetCalcData()->vSetAnalogView(0, 1234.5, 61000.0);
        poJob->slSetCalcArea(1);
        poJob->slSetDisplay(0, 0);
    }
    const CalcResultSet* poSet = poRun(poJob, poChannel);
    QVERIFY(poSet);
    const int32_t lId = poJob->lGetJobId();
    const int64_t llFirst = poChannel->llGetJobStartSample(lId);
    const int64_t llLast = poChannel->llGetJobEndSample(lId);
    // For a view only its lying strictly inside the signal is checked. The exact limits are taken
    // from the channel and passed on to the oracle, so both sides work on the same samples.
    QVERIFY(bView ? llFirst > 0 && llLast < int64_t(kSamples) - 1 : llFirst == 0 && llLast == kSamples - 1);

    const CalcResultEntry& roMin = roChildEntry(poSet, "Minimum:      \t");
    const CalcResultEntry& roMax = roChildEntry(poSet, "Maximum:      \t");
    // The row's tag is part of the name, which keeps the exchanged files of the rows apart.
    QVX_Oracle oOracle(QStringLiteral("signalinfo/") + QTest::currentDataTag());
    const std::vector<int16_t>& vnSamples = m_oFixture.vnGetSamples(iChannel);
    QVERIFY(oOracle.bWriteInt16("samples.i16", QVector<int16_t>(vnSamples.begin(), vnSamples.end())));
    // The offset goes over in millivolts, hence the division by 1000.
    QVERIFY(oOracle.bWriteDoubles("params.f64", {2500.0, 32767.0, lOffset / 1000.0, 1.0, 0.0}));
    QVERIFY(oOracle.bWriteDoubles("slices.f64", {double(llFirst), double(llLast)}));
    // Positions are the samples' times, 1 us apart from the trigger at 0.
    QVERIFY(oOracle.bWriteDoubles(
        "values.f64", {dMilliVolts(roChildEntry(poSet, "Average:      \t")), dMilliVolts(roMin), dMilliVolts(roMax),
                       dMilliVolts(roChildEntry(poSet, "Peak-Peak:    \t")),
                       dMilliVolts(roChildEntry(poSet, "Effective:    \t")), roMin.dPosX1, roMax.dPosX1}));
    QVERIFY2(oOracle.bRun("value_jobs.py", {"signal"}), qPrintable(oOracle.sGetReport()));
    // One run: the absolute span is the span.
    QCOMPARE(dMilliVolts(roChildEntry(poSet, "Abs. P-P:     \t")), dMilliVolts(roChildEntry(poSet, "Peak-Peak:    \t")));
}

void QVX_JobCalcSignalInfoTest::knownSignals_data()
{
    QTest::addColumn<int>("iSignal");
    QTest::newRow("constant 1500 mV") << 0;
    QTest::newRow("sine of 1 V over whole periods") << 1;
}

// What the information panel will show: the names, values and units.
void QVX_JobCalcSignalInfoTest::knownSignals()
{
    QFETCH(int, iSignal);
    // Raw 15000 of 30000 at a range of 3000 mV is exactly 1500 mV. The sine reaches the full 30000
    // at a range of 1000 mV, which is 1 V.
    QVERIFY(m_oFixture.bMakeFile(1, kSamples, [iSignal](uint32_t, uint32_t i) {
        return iSignal == 0 ? int16_t(15000) : nSignal(1, i);
    }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(iSignal == 0 ? 3000 : 1000);
    m_oFixture.poGetCalcData()->vAddAnalogDisplayInfo(0);
    // Both limits are included: 60000 samples, or 60 whole periods. Only over whole periods is the
    // sine's mean zero and its effective value the peak divided by the square root of 2.
    m_oFixture.poGetCalcData()->vSetAnalogView(0, 2000.0, 61999.0);
    QVX_CalcJob* poJob = poNewJob(0);
    QVERIFY(poJob);
    poJob->slSetCalcArea(1);
    poJob->slSetDisplay(0, 0);
    const CalcResultSet* poSet = poRun(poJob, poChannel);
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.size(), 1);
    QCOMPARE(poSet->loEntries.at(0).sName, QString("Signal Info"));
    const QStringList lsNames{"Average:      \t", "Abs. P-P:     \t", "Minimum:      \t",
                              "Maximum:      \t", "Peak-Peak:    \t", "Effective:    \t"};
    QCOMPARE(poSet->iGetNumChildren(), lsNames.size());
    for (const QString& sName : lsNames)
    {
        // Fourteen characters of padded text and the tab. The names are both column layout and
        // lookup key, so changing the padding breaks every lookup by name.
        QCOMPARE(sName.size(), 15);
        const CalcResultSet* poChild = poSet->poGetChild(sName);
        QVERIFY2(poChild, qPrintable(sName));
        QCOMPARE(poChild->loEntries.at(0).sName, sName);
        QCOMPARE(poChild->loEntries.at(0).lPrecision, 3);
    }
    const int64_t llFirst = poChannel->llGetJobStartSample(poJob->lGetJobId());
    QCOMPARE(llFirst, int64_t(2000));
    // Whole periods of the sine.
    QCOMPARE(poChannel->llGetJobEndSample(poJob->lGetJobId()), int64_t(61999));
    const CalcResultEntry& roMin = roChildEntry(poSet, "Minimum:      \t");
    // The second entry of an extreme holds its position as text; the same time is in dPosX1 of the
    // first entry, in microseconds.
    const CalcResultEntry& roMinAt = roChildEntry(poSet, "Minimum:      \t", 1);
    QCOMPARE(roMinAt.sName, QString(" @ "));
    if (iSignal == 0)
    {
        for (const char* pszName : {"Average:      \t", "Minimum:      \t", "Maximum:      \t", "Effective:    \t"})
        {
            // 1500 mV is published as 1.5 V: the unit follows the size of the value. The sine's
            // 707.107 below stays in mV for the same reason.
            QCOMPARE(roChildEntry(poSet, pszName).oValue.toDouble(), 1.5);
            QCOMPARE(roChildEntry(poSet, pszName).sUnitText, QString(" V"));
        }
        for (const char* pszName : {"Peak-Peak:    \t", "Abs. P-P:     \t"})
        {
            QCOMPARE(roChildEntry(poSet, pszName).oValue.toDouble(), 0.0);
            QCOMPARE(roChildEntry(poSet, pszName).sUnitText, QString(" V"));
        }
        // Every sample is an extreme: the area's first one is named.
        QCOMPARE(roMin.dPosX1, 2000.0);
        QCOMPARE(roChildEntry(poSet, "Maximum:      \t").dPosX1, 2000.0);
        // Sample 2000 at 1 us per sample is 2000 us, shown as 2 ms.
        QCOMPARE(roMinAt.oValue.toDouble(), 2.0);
        QCOMPARE(roMinAt.sUnitText, QString(" ms"));
        return;
    }
    const CalcResultEntry& roEffective = roChildEntry(poSet, "Effective:    \t");
    QCOMPARE(roEffective.sUnitText, QString(" mV"));
    // 1000 mV divided by the square root of 2. The tolerance takes up the rounding of the sine to
    // whole raw values.
    QVERIFY(std::abs(roEffective.oValue.toDouble() - 707.107) < 0.001);
    // Rounding is symmetric around zero, so the two halves of each period cancel.
    QVERIFY(std::abs(dMilliVolts(roChildEntry(poSet, "Average:      \t"))) < 1e-6);
    QCOMPARE(roChildEntry(poSet, "Peak-Peak:    \t").oValue.toDouble(), 2.0);
    QCOMPARE(roChildEntry(poSet, "Peak-Peak:    \t").sUnitText, QString(" V"));
    // The first minimum of the area: three quarters into its first period.
    QCOMPARE(roMin.dPosX1, 2750.0);
    QCOMPARE(roMin.oValue.toDouble(), -1.0);
}

void QVX_JobCalcSignalInfoTest::spansInTheChannelsUnit_data()
{
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<bool>("bSpectrum");
    QTest::addColumn<QString>("sSpanUnit");
    QTest::addColumn<QString>("sLevelUnit");
    QTest::addColumn<double>("dMinimum");
    QTest::addColumn<double>("dSpan");
    // A spectrum's levels scale without an offset: 1 V is 100 dBFS.
    QTest::newRow("spectrum in dBFS") << "dBFS" << true << " dB" << " dBFS" << -100.0 << 200.0;
    QTest::newRow("spectrum in dBV") << "dBV" << true << " dB" << " dBV" << -100.0 << 200.0;
    // -1 V is 10 degC, 1 V 30 degC: the span leaves the offset out.
    QTest::newRow("offset unit") << "degC" << false << " degC" << " degC" << 10.0 << 20.0;
}

// The spans (Peak-Peak, Abs. P-P) are differences of two levels in the
// channel's unit: of decibel levels in dB, with an offset of the unit
// cancelled; the levels keep the unit as it is. The effective value of
// decibel levels is the level of their mean power, between their minimum
// and maximum (the root mean square of levels is no level: of a spectrum's
// levels, all below 0 dBFS, it lay far above their maximum).
void QVX_JobCalcSignalInfoTest::spansInTheChannelsUnit()
{
    QFETCH(QString, sUnit);
    QFETCH(bool, bSpectrum);
    QFETCH(QString, sSpanUnit);
    QFETCH(QString, sLevelUnit);
    QFETCH(double, dMinimum);
    QFETCH(double, dSpan);
    QVERIFY(m_oFixture.bMakeFile(1, kSamples, [](uint32_t, uint32_t i) { return nSignal(1, i); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(1000);
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    QVERIFY(poScaling);
    *poScaling = bSpectrum ? ChannelUnitScaling(sUnit, 1000.0, -1000.0, 100.0, -100.0)
                           : ChannelUnitScaling(sUnit, 1000.0, -1000.0, 30.0, 10.0);
    // Set after the assignment above, which replaces the whole object and would overwrite a flag
    // set earlier.
    poScaling->bUnitValid = true;
    if (bSpectrum) {
        // The horizontal unit is what makes the spectrum rows differ from an ordinary channel
        // here; the axis type is left alone.
        poScaling->sTimeUnit = QStringLiteral("Hz");
        poScaling->bTimeUnitValid = true;
    }
    QVX_CalcJob* poJob = poNewJob(0);
    QVERIFY(poJob);
    const CalcResultSet* poSet = poRun(poJob, poChannel);
    QVERIFY(poSet);
    for (const char* pszName : {"Peak-Peak:    \t", "Abs. P-P:     \t"})
    {
        const CalcResultEntry& roSpan = roChildEntry(poSet, pszName);
        QCOMPARE(roSpan.sUnitText, sSpanUnit);
        QVERIFY2(std::abs(roSpan.oValue.toDouble() - dSpan) < 1e-9, qPrintable(roSpan.oValue.toString()));
    }
    const CalcResultEntry& roMin = roChildEntry(poSet, "Minimum:      \t");
    QCOMPARE(roMin.sUnitText, sLevelUnit);
    QVERIFY2(std::abs(roMin.oValue.toDouble() - dMinimum) < 1e-9, qPrintable(roMin.oValue.toString()));
    // The power mean applies to decibel levels only, so the offset unit is done here.
    if (!bSpectrum)
        return;
    // The levels are 100 dB times the sine: the power mean of all samples.
    long double ldPower = 0;
    for (uint32_t i = 0; i < kSamples; ++i)
        ldPower += std::pow(10.0L, 100.0L * nSignal(1, i) / 30000.0L / 10.0L);
    const double dLevel = double(10.0L * std::log10(ldPower / kSamples));
    const CalcResultEntry& roEffective = roChildEntry(poSet, "Effective:    \t");
    QCOMPARE(roEffective.sUnitText, sLevelUnit);
    // Half a unit in the third decimal.
    QVERIFY2(std::abs(roEffective.oValue.toDouble() - dLevel) < 0.0005,
             qPrintable(QStringLiteral("%1, expected %2").arg(roEffective.oValue.toDouble()).arg(dLevel)));
}

void QVX_JobCalcSignalInfoTest::averagingOverRuns_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<uint>("dwLoops");
    QTest::addColumn<QVector<int>>("vlRanges");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<double>("dExpected");
    // The sine reaches -range: minima of -1, -3 and -2 V.
    QTest::newRow("minimum of three loops") << 4 << 3u << QVector<int>{1000, 3000, 2000} << "Minimum (Ø: 3/3): "
                                            << -2000.0;
    // Same runs, but the lowest value of them all is kept instead of the mean.
    QTest::newRow("absolute minimum of three loops")
        << 2 << 3u << QVector<int>{1000, 3000, 2000} << "Absolute Minimum (Ø: 3/3): " << -3000.0;
    // Before all loops are in, the result covers the runs so far, and the name says how many of
    // them there are.
    QTest::newRow("signal info, first of five") << 0 << 5u << QVector<int>{1000} << "Signal Info (Ø: 1/5)" << -1000.0;
    QTest::newRow("average, fifth of five") << 5 << 5u << QVector<int>{1000, 1000, 1000, 1000, 1000}
                                            << "Average (Ø: 5/5): " << 0.0;
    // Only the last five runs count. With the first still included, the mean would be (-4000 - 5 *
    // 1000) / 6 = -1500 mV.
    QTest::newRow("minimum, sixth of five: the oldest run has gone")
        << 4 << 5u << QVector<int>{4000, 1000, 1000, 1000, 1000, 1000} << "Minimum (Ø: 5/5): " << -1000.0;
    // With one loop nothing is averaged: the second run simply replaces the first, and the name
    // carries no counter.
    QTest::newRow("maximum of one loop") << 3 << 1u << QVector<int>{1000, 2000} << "Maximum: " << 2000.0;
}

// Each run is one acquisition: the range changes the values between runs.
void QVX_JobCalcSignalInfoTest::averagingOverRuns()
{
    QFETCH(int, lType);
    QFETCH(uint, dwLoops);
    QFETCH(QVector<int>, vlRanges);
    QFETCH(QString, sName);
    QFETCH(double, dExpected);
    QVERIFY(m_oFixture.bMakeFile(1, 20000, [](uint32_t, uint32_t i) { return nSignal(1, i); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    QVX_CalcJob* poJob = poNewJob(lType);
    QVERIFY(poJob);
    // Set before the first run, so that this run already counts as the first loop.
    poJob->slSetAvgLoops(dwLoops);
    poChannel->vSetRangeMax(vlRanges.first());
    const CalcResultSet* poSet = poRun(poJob, poChannel);
    QVERIFY(poSet);
    for (int iRun = 1; iRun < vlRanges.size(); ++iRun)
    {
        // The raw samples stay the same and only their scale changes: raw -30000 is -1000 mV at a
        // range of 1000 and -3000 mV at 3000.
        poChannel->vSetRangeMax(vlRanges.at(iRun));
        poJob->slWakeUpCalcJob();
        // The first run went through the job's thread in poRun. The later ones are called directly
        // on the test's thread, so each is complete on return.
        QCOMPARE(poJob->dwRunOnce(), 0u);
    }
    // Looked up again, since the set returned by the first run need not be the one holding the
    // last run's results.
    poSet = poChannel->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults();
    // The history includes the run just made and keeps at most one less than the loop count,
    // leaving room for the next run: one run of five leaves 1, six runs leave 4, a single loop
    // leaves 0.
    QCOMPARE(int(poJob->roGetHistory(0).size()), std::min(vlRanges.size(), int(dwLoops) - 1));
    if (lType == 0)
    {
        QCOMPARE(poSet->loEntries.at(0).sName, sName);
        const CalcResultEntry& roMin = roChildEntry(poSet, "Minimum:      \t");
        QCOMPARE(dMilliVolts(roMin), dExpected);
        // No position while averaging.
        QCOMPARE(poSet->poGetChild("Minimum:      \t")->loEntries.size(), 1);
        return;
    }
    QCOMPARE(poSet->loEntries.at(0).sName, sName);
    QVERIFY(std::abs(dMilliVolts(poSet->loEntries.at(0)) - dExpected) < 1e-9);
    // Only the minimum and maximum jobs add a second entry with the position, and only without
    // averaging, because a mean over runs has no single place in the signal.
    const bool bPositionForm = lType == 3 || lType == 4;
    QCOMPARE(poSet->loEntries.size(), bPositionForm && dwLoops == 1 ? 2 : 1);
}

// A channel whose offset was written into a file and read back shifts the
// signal info by that offset; the sine info's levels leave it out.
void QVX_JobCalcSignalInfoTest::offsetThroughAFile()
{
    const QString sPath = QString(QVX_TEST_TMPDIR) + "/jobfixture/offsetThroughAFile/offset.qvxdat";
    QVX_DataAccessInterface oWriter(m_oFixture.hGetEngine());
    {
        QVX_File oTarget(80, sPath, QVX_File::kFormatNative);
        for (int32_t c = 0; c < 2; ++c)
        {
            QVX_FileAIChannel oChannel(0);
            oChannel.vSetName(c == 0 ? QStringLiteral("Shifted") : QStringLiteral("Plain"));
            oChannel.vSetSampleRate(1e6);
            oChannel.vSetLen(5000);
            oChannel.vSetPostTrigger(5000);
            oChannel.vSetResolution(16);
            oChannel.vSetMaxRawValue(32767);
            oChannel.vSetRangeMax(1000);
            oChannel.vSetRangeMin(-1000);
            // 250000 is 250 mV; the second channel has no offset and serves as the reference.
            oChannel.vSetUserOffset(c == 0 ? 250000 : 0);
            QCOMPARE(oWriter.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), c, &oTarget), 0u);
        }
        std::vector<int16_t> vnSamples(5000);
        for (uint32_t i = 0; i < vnSamples.size(); ++i)
            vnSamples[i] = nSignal(1, i);
        // The selection decides which channels the block carries, so it is set up before the
        // write, in the order in which the data pointers are filled in.
        oWriter.clearChannelSelection();
        oWriter.selectAnalogChannel(0);
        oWriter.selectAnalogChannel(1);
        ST_QVXE_BLOCKRESULT oBlock;
        // Clears the pointers of all channels that are not used.
        std::memset(&oBlock, 0, sizeof(oBlock));
        oBlock.lSampleType = QVXE_SAMPLES_INT16;
        oBlock.apvAData[0] = vnSamples.data();
        // Both channels get the same samples, so any difference in the results can come from the
        // offset alone.
        oBlock.apvAData[1] = vnSamples.data();
        QCOMPARE(oWriter.writeBlock(&oBlock, &oTarget, 0, 5000), 0u);
        // Closed before reading, so that the reader finds a complete file.
        QCOMPARE(oWriter.closeFile(&oTarget), 0u);
    }

    QVX_Settings* poSettings = m_oFixture.poGetSettings();
    QVX_File oFile(81, sPath, QVX_File::kFormatNative);
    // The program's reader, filling the application's channel list.
    QVX_InterfaceRead oReader(poSettings, m_oFixture.hGetEngine());
    std::vector<QVX_Channel*> vpoDisplay;
    QCOMPARE(oReader.readFileChannels(&oFile, false, true, false, false, nullptr, &vpoDisplay, nullptr), 0u);
    auto* poShifted = qobject_cast<QVX_FileAIChannel*>(poSettings->poGetChannelByName("Shifted"));
    auto* poPlain = qobject_cast<QVX_FileAIChannel*>(poSettings->poGetChannelByName("Plain"));
    QVERIFY(poShifted && poPlain);
    // The offset must come back with its value and its sign.
    QCOMPARE(poShifted->lGetUserOffset(), 250000);

    double adAverage[2] = {0, 0};
    double adOffset[2] = {0, 0};
    QVX_FileAIChannel* apoChannels[] = {poShifted, poPlain};
    // Each channel is measured by two jobs: the average, which contains the offset, and the sine
    // info, which does not. The average is read from the top entry, the sine info's offset from a
    // child.
    for (int c = 0; c < 2; ++c)
    {
        QVX_CalcJob* poAverage = poNewJob(5);
        const CalcResultSet* poSet = poRun(poAverage, apoChannels[c]);
        QVERIFY(poSet);
        adAverage[c] = dMilliVolts(poSet->loEntries.at(0));
        QVX_CalcJob* poSine = poNewJob(24);
        poSet = poRun(poSine, apoChannels[c]);
        QVERIFY(poSet);
        adOffset[c] = dMilliVolts(roChildEntry(poSet, "Offset:       \t"));
    }
    // Any remainder in the sine's own average is the same for both channels and cancels in the
    // difference, so exactly the 250 mV is left.
    QVERIFY(std::abs(adAverage[0] - adAverage[1] - 250.0) < 1e-9);
    QCOMPARE(adOffset[0], adOffset[1]);
    // oFile is a local object, so the channels read from it leave the application's list before it
    // is closed and destroyed.
    for (QVX_FileAIChannel* poChannel : apoChannels)
        poSettings->vRemoveFileChannel(poChannel);
    QVX_DataAccessInterface(m_oFixture.hGetEngine()).closeFile(&oFile);
}

// The vector pass against the one-sample loop on the data where lane
// arithmetic overflows or a tail is mishandled: runs at the range's ends
// (pairs of -32768 square to 2^31), lengths around the vector step,
// starts off the vector alignment and runs long enough to widen the lane
// sums several times.
void QVX_JobCalcSignalInfoTest::scanKernelMatchesScalar_data()
{
    QTest::addColumn<int>("iKind");
    QTest::addColumn<int>("iStart");
    QTest::addColumn<int>("iCount");
    // The lengths sit just below, on and just above multiples of 16 and 32, so the tail holds
    // nothing, one sample or nearly a full step. The last one is 655377 samples, with an odd tail
    // of its own.
    const int aiLengths[] = {1, 15, 16, 31, 32, 33, 63, 65, 1000, 131072 * 5 + 17};
    const char* apszKinds[] = {"equal", "allMin", "allMax", "minMax", "noise"};
    for (int iKind = 0; iKind < 5; ++iKind)
        for (int iCount : aiLengths)
            for (int iStart : {0, 1, 7})
                QTest::addRow("%s/%d+%d", apszKinds[iKind], iStart, iCount) << iKind << iStart << iCount;
    // An empty run must give the same result from both functions, extremes included.
    QTest::newRow("empty") << 4 << 3 << 0;
}

void QVX_JobCalcSignalInfoTest::scanKernelMatchesScalar()
{
    QFETCH(int, iKind);
    QFETCH(int, iStart);
    QFETCH(int, iCount);
    // One element more than the run needs, to hold the neighbour placed behind it.
    std::vector<int16_t> vn(size_t(iStart + iCount) + 1);
    for (size_t i = 0; i < vn.size(); ++i)
    {
        switch (iKind)
        {
        case 0: vn[i] = -1234; break;
        case 1: vn[i] = INT16_MIN; break;
        case 2: vn[i] = INT16_MAX; break;
        // One maximum, then two minima. The period of three shifts against lanes of even width, so
        // each lane sees both values and some neighbouring pairs are both -32768.
        case 3: vn[i] = (i % 3) ? INT16_MIN : INT16_MAX; break;
        default: vn[i] = nSignal(0, uint32_t(i)); break;
        }
    }
    // A neighbour outside the run that would win both extremes if read.
    vn.back() = (iKind == 2) ? INT16_MIN : INT16_MAX;
    if (iStart > 0)
        vn[size_t(iStart) - 1] = (iKind == 1) ? INT16_MAX : INT16_MIN;
    const CalcInt16Scan oFast = oScanInt16(vn.data() + iStart, iCount);
    const CalcInt16Scan oPlain = oScanInt16Scalar(vn.data() + iStart, iCount);
    QCOMPARE(oFast.llSum, oPlain.llSum);
    // This needs 64 bits: the longest run of -32768 adds 655377 times 2^30, about 7 * 10^14.
    // Integer sums also allow an exact comparison, with no tolerance for the order of adding.
    QCOMPARE(oFast.llSquares, oPlain.llSquares);
    QCOMPARE(oFast.lMin, oPlain.lMin);
    QCOMPARE(oFast.lMax, oPlain.lMax);
}

QTEST_MAIN(QVX_JobCalcSignalInfoTest)
#include "qvxjobcalcsignalinfo_test.moc"
