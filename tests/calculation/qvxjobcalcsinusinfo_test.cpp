// SPDX-License-Identifier: GPL-3.0-or-later
// Sine info and slope run on their threads over a data file written
// through the engine: levels and the reference in dB, the reference
// memory and its reset, the slope of a ramp with averaging and a custom
// unit, and both against numpy.
// ctest-labels: threads
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

#include "settings/calcresultset.h"
#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/jobs/qvx_jobcalcsinusinfo.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
double dMilliVolts(const CalcResultEntry& roEntry)
{
    const QString sUnit = roEntry.sUnitText.trimmed();
    static const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    double dFactor = 1000.0;
    if (sUnit.size() == 2)
        dFactor = 1000.0 * std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5);
    return roEntry.oValue.toDouble() * dFactor;
}

const CalcResultEntry& roChildEntry(const CalcResultSet* poSet, const char* pszName)
{
    static const CalcResultEntry oNone;
    const CalcResultSet* poChild = poSet ? poSet->poGetChild(QLatin1String(pszName)) : nullptr;
    return poChild && !poChild->loEntries.isEmpty() ? poChild->loEntries.at(0) : oNone;
}

// 1000 samples per period around raw 10000, amplitude 20000 (with range
// 1000 mV over 20000 codes: 1 V around 0.5 V).
int16_t nSine(uint32_t, uint32_t i)
{
    return static_cast<int16_t>(10000 + std::lround(20000.0 * std::sin(2.0 * M_PI * (i % 1000) / 1000.0)));
}
}  // namespace

class QVX_JobCalcSinusInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sineLevelsAndReference();
    void enteredReference();
    void referencesChangedWhileTheJobIsHeld();
    void againstNumpy_data();
    void againstNumpy();
    void slopeOfARamp_data();
    void slopeOfARamp();

private:
    QVX_CalcJob* poNewJob(int32_t lType);
    const CalcResultSet* poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel, bool bFirst);
    QVX_JobFixture m_oFixture;
};

void QVX_JobCalcSinusInfoTest::init()
{
    QVERIFY(m_oFixture.bStart(QTest::currentTestFunction()));
}

void QVX_JobCalcSinusInfoTest::cleanup()
{
    m_oFixture.vStop();
}

QVX_CalcJob* QVX_JobCalcSinusInfoTest::poNewJob(int32_t lType)
{
    QVX_CalcJob* poJob = QVX_JobControl::poGetInstance()->poCreateJob(lType);
    if (!poJob)
        return nullptr;
    poJob->vSetSettings(m_oFixture.poGetSettings());
    poJob->vSetCalculationData(m_oFixture.poGetCalcData());
    poJob->vSetLoopMode(false);
    return poJob;
}

// The first run goes through the job control on the job's thread, later
// ones are woken up and run here.
const CalcResultSet* QVX_JobCalcSinusInfoTest::poRun(QVX_CalcJob* poJob, QVX_FileAIChannel* poChannel, bool bFirst)
{
    if (bFirst)
    {
        poJob->vSetSourceChannels({poChannel});
        if (!m_oFixture.bRun(poJob))
            return nullptr;
        (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
    }
    else
    {
        poJob->slWakeUpCalcJob();
        if (poJob->dwRunOnce() != 0)
            return nullptr;
    }
    const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(poJob->lGetJobId());
    return poInfo ? poInfo->poGetResults() : nullptr;
}

// An automatic reference is the first run's peak-to-peak value; half the
// amplitude is then -6 dB, until a reset takes a new reference.
void QVX_JobCalcSinusInfoTest::sineLevelsAndReference()
{
    QVERIFY(m_oFixture.bMakeFile(1, 20000, nSine));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(20000);
    poChannel->vSetRangeMax(1000);
    // The offset of the input is not part of a sine's levels.
    poChannel->vSetUserOffset(300000);
    auto* poJob = qobject_cast<QVX_JobCalcSinusInfo*>(poNewJob(24));
    QVERIFY(poJob);
    QVERIFY(poJob->bCanKeepInLoop());
    const CalcResultSet* poSet = poRun(poJob, poChannel, true);
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.at(0).sName, QString("Sine Info"));
    QCOMPARE(poSet->iGetNumChildren(), 6);
    QCOMPARE(roChildEntry(poSet, "Minimum:      \t").oValue.toDouble(), -500.0);
    QCOMPARE(roChildEntry(poSet, "Minimum:      \t").sUnitText, QString(" mV"));
    QCOMPARE(roChildEntry(poSet, "Maximum:      \t").oValue.toDouble(), 1.5);
    QCOMPARE(roChildEntry(poSet, "Maximum:      \t").sUnitText, QString(" V"));
    QVERIFY(std::abs(dMilliVolts(roChildEntry(poSet, "Offset:       \t")) - 500.0) < 1e-9);
    QCOMPARE(roChildEntry(poSet, "Peak-Peak:    \t").oValue.toDouble(), 2.0);
    const CalcResultEntry& roEffective = roChildEntry(poSet, "Effective:    \t");
    QCOMPARE(roEffective.sUnitText, QString(" mV"));
    QVERIFY(std::abs(roEffective.oValue.toDouble() - 707.107) < 0.001);
    const CalcResultEntry& roLevel = roChildEntry(poSet, "To Reference: \t");
    QCOMPARE(roLevel.oValue.toDouble(), 0.0);
    QCOMPARE(roLevel.sUnitText, QString(" dB (Ref: 2000 mV)"));
    QCOMPARE(poJob->dGetChannelReference(poChannel->lGetChID()), 2000.0);

    poChannel->vSetRangeMax(500);
    poSet = poRun(poJob, poChannel, false);
    QVERIFY(std::abs(roChildEntry(poSet, "To Reference: \t").oValue.toDouble() + 6.0206) < 1e-4);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").sUnitText, QString(" dB (Ref: 2000 mV)"));

    poJob->vResetCalc();
    QCOMPARE(poJob->dGetChannelReference(poChannel->lGetChID()), 0.0);
    poSet = poRun(poJob, poChannel, false);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").oValue.toDouble(), 0.0);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").sUnitText, QString(" dB (Ref: 1000 mV)"));
}

// A reference entered for the template reaches every job made from it.
void QVX_JobCalcSinusInfoTest::enteredReference()
{
    QVERIFY(m_oFixture.bMakeFile(1, 20000, nSine));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(20000);
    poChannel->vSetRangeMax(1000);
    QVX_JobCalcSinusInfo oTemplate("Sine Info", nullptr, -1, 0);
    oTemplate.vSetRefValue(1000.0);
    oTemplate.slSetAvgLoops(1);
    auto* poJob = qobject_cast<QVX_JobCalcSinusInfo*>(poNewJob(24));
    QVERIFY(poJob);
    poJob->vSetSourceChannels({poChannel});
    poJob->vSetupResultChannels(&oTemplate, 0, 1);
    QCOMPARE(poJob->dGetChannelReference(poChannel->lGetChID()), 1000.0);
    const CalcResultSet* poSet = poRun(poJob, poChannel, true);
    QVERIFY(poSet);
    QVERIFY(std::abs(roChildEntry(poSet, "To Reference: \t").oValue.toDouble() - 6.0206) < 1e-4);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").sUnitText, QString(" dB (Ref: 1000 mV)"));
}

// The GUI side changes the references only under the job lock, serving
// its events while a run holds the lock; a change asked for from inside
// that wait cannot wait again and is left for the next run, which applies
// it before it reads a reference.
void QVX_JobCalcSinusInfoTest::referencesChangedWhileTheJobIsHeld()
{
    QVERIFY(m_oFixture.bMakeFile(1, 20000, nSine));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(20000);
    poChannel->vSetRangeMax(1000);
    auto* poJob = qobject_cast<QVX_JobCalcSinusInfo*>(poNewJob(24));
    QVERIFY(poJob);
    QVERIFY(poRun(poJob, poChannel, true));
    QCOMPARE(poJob->dGetChannelReference(poChannel->lGetChID()), 2000.0);

    // A stand-in for a run in progress: another thread holds the job lock
    // until the GUI side has asked twice.
    std::promise<void> oHeld;
    std::promise<void> oRelease;
    std::future<void> oReleased = oRelease.get_future();
    std::thread oRun([&] {
        poJob->roGetJobMutex().lock();
        oHeld.set_value();
        oReleased.wait_for(std::chrono::seconds(10));
        poJob->roGetJobMutex().unlock();
    });
    oHeld.get_future().wait();
    bool bNestedAsked = false;
    QTimer::singleShot(0, [&] {
        poJob->vResetCalc();
        bNestedAsked = true;
        oRelease.set_value();
    });
    poJob->vSetReferenceForSources(1000.0);
    oRun.join();
    QVERIFY(bNestedAsked);
    QCOMPARE(poJob->dGetChannelReference(poChannel->lGetChID()), 1000.0);

    // The reset asked for during the wait comes first in the next run: a
    // new reference is taken instead of comparing against 1000 mV.
    const CalcResultSet* poSet = poRun(poJob, poChannel, false);
    QVERIFY(poSet);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").oValue.toDouble(), 0.0);
    QCOMPARE(roChildEntry(poSet, "To Reference: \t").sUnitText, QString(" dB (Ref: 2000 mV)"));
}

void QVX_JobCalcSinusInfoTest::againstNumpy_data()
{
    QTest::addColumn<int>("lType");
    QTest::addColumn<bool>("bView");
    QTest::addColumn<double>("dReference");
    QTest::newRow("sine info, whole signal") << 24 << false << 0.0;
    QTest::newRow("sine info, visible part, entered reference") << 24 << true << 1500.0;
    QTest::newRow("slope, whole signal") << 8 << false << 0.0;
    QTest::newRow("slope, visible part") << 8 << true << 0.0;
}

void QVX_JobCalcSinusInfoTest::againstNumpy()
{
    QFETCH(int, lType);
    QFETCH(bool, bView);
    QFETCH(double, dReference);
    // A sine with noise on it, so neither level is a round number.
    QVERIFY(m_oFixture.bMakeFile(1, 50000, [](uint32_t, uint32_t i) {
        uint32_t x = i * 2654435761u + 99u;
        x ^= x >> 15;
        return static_cast<int16_t>(nSine(0, i) / 2 + int(x % 2001) - 1000);
    }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(32767);
    poChannel->vSetRangeMax(5000);
    poChannel->vSetUserOffset(-42000);
    QVX_CalcJob* poJob = poNewJob(lType);
    QVERIFY(poJob);
    if (bView)
    {
        m_oFixture.poGetCalcData()->vAddAnalogDisplayInfo(0);
        m_oFixture.poGetCalcData()->vSetAnalogView(0, 777.0, 43210.0);
        poJob->slSetCalcArea(1);
        poJob->slSetDisplay(0, 0);
    }
    if (auto* poSine = qobject_cast<QVX_JobCalcSinusInfo*>(poJob))
    {
        poSine->vSetSourceChannels({poChannel});
        poSine->vSetReferenceForSources(dReference);
    }
    const CalcResultSet* poSet = poRun(poJob, poChannel, true);
    QVERIFY(poSet);
    const int32_t lId = poJob->lGetJobId();
    const int64_t llFirst = poChannel->llGetJobStartSample(lId);
    const int64_t llLast = poChannel->llGetJobEndSample(lId);
    QVX_Oracle oOracle(QStringLiteral("sinusinfo/") + QTest::currentDataTag());
    const std::vector<int16_t>& vnSamples = m_oFixture.vnGetSamples(0);
    QVERIFY(oOracle.bWriteInt16("samples.i16", QVector<int16_t>(vnSamples.begin(), vnSamples.end())));
    QVERIFY(oOracle.bWriteDoubles("params.f64", {5000.0, 32767.0, -42.0, 1.0, dReference}));
    QVERIFY(oOracle.bWriteDoubles("slices.f64", {double(llFirst), double(llLast)}));
    if (lType == 24)
    {
        QVERIFY(oOracle.bWriteDoubles("values.f64", {dMilliVolts(roChildEntry(poSet, "Minimum:      \t")),
                                                     dMilliVolts(roChildEntry(poSet, "Maximum:      \t")),
                                                     dMilliVolts(roChildEntry(poSet, "Offset:       \t")),
                                                     dMilliVolts(roChildEntry(poSet, "Peak-Peak:    \t")),
                                                     dMilliVolts(roChildEntry(poSet, "Effective:    \t")),
                                                     roChildEntry(poSet, "To Reference: \t").oValue.toDouble()}));
        QVERIFY2(oOracle.bRun("value_jobs.py", {"sine"}), qPrintable(oOracle.sGetReport()));
        return;
    }
    // The slope is published in V/us with a prefix before the whole unit.
    const CalcResultEntry& roSlope = poSet->loEntries.at(0);
    QVERIFY(roSlope.sUnitText.endsWith("V/us"));
    QCOMPARE(roSlope.sName, QString("Slope: "));
    QVERIFY(oOracle.bWriteDoubles("values.f64", {dMilliVolts(CalcResultEntry{
                                                    0, QString(), roSlope.sUnitText.chopped(3), roSlope.oValue, 3})}));
    QVERIFY2(oOracle.bRun("value_jobs.py", {"slope"}), qPrintable(oOracle.sGetReport()));
}

void QVX_JobCalcSinusInfoTest::slopeOfARamp_data()
{
    QTest::addColumn<bool>("bCustomUnit");
    QTest::addColumn<uint>("dwLoops");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<double>("dValue");
    QTest::addColumn<QString>("sUnit");
    QTest::newRow("0 to 1 V in 1 ms") << false << 1u << "Slope: " << 1.0 << " mV/us";
    QTest::newRow("averaged with a three times steeper run") << false << 2u << QString::fromUtf8("Slope (Ø: 2/2): ")
                                                             << 2.0 << " mV/us";
    QTest::newRow("custom unit") << true << 1u << "Slope: " << 1.0 << " kbar/us";
}

// 1001 samples at 1 MHz climbing 1 mV per sample.
void QVX_JobCalcSinusInfoTest::slopeOfARamp()
{
    QFETCH(bool, bCustomUnit);
    QFETCH(uint, dwLoops);
    QFETCH(QString, sName);
    QFETCH(double, dValue);
    QFETCH(QString, sUnit);
    QVERIFY(m_oFixture.bMakeFile(1, 1001, [](uint32_t, uint32_t i) { return static_cast<int16_t>(i * 30); }));
    QVX_FileAIChannel* poChannel = m_oFixture.poGetChannel(0);
    poChannel->vSetMaxRawValue(30000);
    poChannel->vSetRangeMax(1000);
    if (bCustomUnit)
    {
        // 1 mV reads 1000 bar.
        ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
        *poScaling = ChannelUnitScaling(QStringLiteral("bar"), 1, -1, 1000, -1000);
        poScaling->bUnitValid = true;
    }
    QVX_CalcJob* poJob = poNewJob(8);
    QVERIFY(poJob);
    poJob->slSetAvgLoops(dwLoops);
    const CalcResultSet* poSet = poRun(poJob, poChannel, true);
    QVERIFY(poSet);
    if (dwLoops == 2)
    {
        poChannel->vSetRangeMax(3000);
        poSet = poRun(poJob, poChannel, false);
        QVERIFY(poSet);
    }
    QCOMPARE(poSet->loEntries.size(), 1);
    QCOMPARE(poSet->loEntries.at(0).sName, sName);
    QVERIFY(std::abs(poSet->loEntries.at(0).oValue.toDouble() - dValue) < 1e-12);
    QCOMPARE(poSet->loEntries.at(0).sUnitText, sUnit);
}

QTEST_MAIN(QVX_JobCalcSinusInfoTest)
#include "qvxjobcalcsinusinfo_test.moc"
