// SPDX-License-Identifier: GPL-3.0-or-later
// The single-value integration on its thread over data files written
// through the engine: the value and its unit, the sum, averaging over
// runs, independent sources, numpy over partial areas, the dialog's
// "Sum only" and the settings.
// ctest-labels: threads
#include <QCheckBox>
#include <QtTest>


#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"
#include "calculation/jobs/qvx_jobintegrationsingle.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
// Has the signature bMakeFile() expects of its sample function, so tests pass it by name.
int16_t nRandom(uint32_t dwChannel, uint32_t i)
{
    return nSampleNoise(7654321u, dwChannel, i);
}

// Takes the last entry of the job's set on this channel, or null when there is none. The pointer
// leads into the set's own list, so fetch it again after each run.
const CalcResultEntry* poEntry(const QVX_FileAIChannel* poChannel, int32_t lJobId)
{
    const QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(lJobId);
    const CalcResultSet* poSet = poInfo ? poInfo->poGetResults() : nullptr;
    return poSet && !poSet->loEntries.isEmpty() ? &poSet->loEntries.back() : nullptr;
}
}  // namespace

// There is no init(): each test starts the stage itself under its own name, and cleanup() stops it
// even when a check has ended the test early.
class QvxJobIntegrationSingleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The job opens the dialog the program's start-up registers.
    void initTestCase() { QVX_DlgCalcIntegrationSingle::vRegister(); }
    void cleanup() { m_oStage.vStop(); }
    void valueAndUnit_data();
    void valueAndUnit();
    void againstNumpy();
    void averagingOverRuns();
    void dialogSumOnly_data();
    void dialogSumOnly();
    void settingsRoundTrip();

private:
    QVX_JobIntegrationSingle* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        // The cast is unchecked, so 51 must stay the number under which the job control creates
        // this class.
        auto* poJob = static_cast<QVX_JobIntegrationSingle*>(QVX_JobControl::poGetInstance()->poCreateJob(51));
        if (!poJob)
            return nullptr;
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetCalculationData(m_oStage.poGetCalcData());
        // Further runs are started by bRun() alone, which lets a test change the channel between
        // two runs.
        poJob->vSetLoopMode(false);
        poJob->vSetSourceChannels(vpoSources);
        return poJob;
    }
    // The first run through the job control, later ones woken and run here.
    bool bRun(QVX_JobIntegrationSingle* poJob, bool bFirst)
    {
        if (!bFirst)
        {
            // dwRunOnce() calculates in the calling thread, so the result is there as soon as it
            // returns and no wait is needed.
            poJob->slWakeUpCalcJob();
            return poJob->dwRunOnce() == 0;
        }
        if (!m_oStage.bRun(poJob))
            return false;
        (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
        // A job still busy after 5 s counts as failed. A later call runs it in this thread, which
        // must not overlap with the first run.
        return !poJob->bIsRunning();
    }
    QVX_JobFixture m_oStage;
};

void QvxJobIntegrationSingleTest::valueAndUnit_data()
{
    QTest::addColumn<bool>("bSumOnly");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sUnit");
    // 1 V over 1000 samples of 1 µs each is 1 V * 1 ms = 1 mVs.
    QTest::newRow("integral") << false << "Integration:      \t" << " mVs";
    // The sum leaves out the sample time: 1000 * 1 V = 1 kV.
    QTest::newRow("sum") << true << "Sum:      \t" << " kV";
}

void QvxJobIntegrationSingleTest::valueAndUnit()
{
    QFETCH(bool, bSumOnly);
    QFETCH(QString, sName);
    QFETCH(QString, sUnit);
    // Full scale (range 1 V over 32767 codes) at 1 MHz over 1000 samples;
    // the second source averages to zero.
    QVERIFY(m_oStage.bStart(QStringLiteral("intsingle_%1").arg(QTest::currentDataTag())));
    QVERIFY(m_oStage.bMakeFile(2, 1000, [](uint32_t c, uint32_t i) {
        // Even samples are -20000 and odd ones 20000. The 1000 samples form 500 pairs, so the
        // total is exactly zero.
        return c == 0 ? int16_t(32767) : int16_t(i % 2 ? 20000 : -20000);
    }));
    QVX_FileAIChannel* poFull = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poZero = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poFull, poZero})
    {
        po->vSetMaxRawValue(32767);
        // The range is given in mV: code 32767 of 32767 at range 1000 reads 1 V.
        po->vSetRangeMax(1000);
    }
    QVX_JobIntegrationSingle* poJob = poNewJob({poFull, poZero});
    QVERIFY(poJob);
    poJob->vSetSumOnly(bSumOnly);
    QVERIFY(bRun(poJob, true));
    const CalcResultEntry* poValue = poEntry(poFull, poJob->lGetJobId());
    QVERIFY(poValue);
    QCOMPARE(poValue->sName, sName);
    QCOMPARE(poValue->sUnitText, sUnit);
    // Both rows expect 1.0, as the prefix in the unit text carries the scale.
    QCOMPARE(poValue->oValue.toDouble(), 1.0);
    QCOMPARE(poValue->lPrecision, 3);
    // Each source has its own entry on its own channel. If the two were combined, this one would
    // not be zero.
    const CalcResultEntry* poZeroValue = poEntry(poZero, poJob->lGetJobId());
    QVERIFY(poZeroValue);
    QCOMPARE(poZeroValue->oValue.toDouble(), 0.0);
}

void QvxJobIntegrationSingleTest::againstNumpy()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("intsingle_numpy")));
    constexpr uint32_t kSamples = 60000;
    QVERIFY(m_oStage.bMakeFile(1, kSamples, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetMaxRawValue(32767);
    poSource->vSetRangeMax(1000);
    QVX_CalculationData* poData = m_oStage.poGetCalcData();
    // Display 0 has to be known to the calculation data before its view can be set.
    poData->vAddAnalogDisplayInfo(0);
    poData->vSetAnalogView(0, 777.0, 54321.0);
    QVX_JobIntegrationSingle* poJob = poNewJob({poSource});
    QVERIFY(poJob);
    // The job is limited to the view of display 0, so area and display must both be set before the
    // run.
    poJob->slSetCalcArea(QVX_CalcJob::kAreaView);
    poJob->slSetDisplay(0, 0);
    QVERIFY(bRun(poJob, true));
    const CalcResultEntry* poValue = poEntry(poSource, poJob->lGetJobId());
    QVERIFY(poValue);
    const int32_t lId = poJob->lGetJobId();
    // The bounds the job really used are read back and handed to the script, so both sides add up
    // the same samples, however the view was rounded.
    const int64_t llFirst = poSource->llGetJobStartSample(lId);
    const int64_t llLast = poSource->llGetJobEndSample(lId);
    // Makes sure the area is a true part of the file. The whole file would run from 0 to 59999 and
    // leave the bounds untested.
    QVERIFY(llFirst > 0 && llLast < kSamples - 1);
    // The shown value in Vs (its prefix undone) against x.sum() * T.
    const QString sUnit = poValue->sUnitText.trimmed();
    const QString sPrefixes = QStringLiteral("fpnum kMGTPE");
    // The blank at index 5 stands for no prefix. In "mVs" the m is at index 4, giving 1000^-1; k
    // at index 6 gives 1000. A unit of two characters, "Vs", has no prefix.
    const double dFactor = sUnit.size() == 3 ? std::pow(1000.0, sPrefixes.indexOf(sUnit.at(0)) - 5) : 1.0;
    QVX_Oracle oOracle(QStringLiteral("intsingle_numpy"));
    const std::vector<int16_t>& rvnRaw = m_oStage.vnGetSamples(0);
    QVERIFY(oOracle.bWriteInt16("raw.i16", QVector<int16_t>(rvnRaw.begin(), rvnRaw.end())));
    QVERIFY(oOracle.bWriteDoubles("values.f64", {poValue->oValue.toDouble() * dFactor}));
    // Seventeen significant digits carry a double through text unchanged, so the script works with
    // the same rate and scale as the job.
    QVERIFY2(oOracle.bRun("integral_value.py", {QString::number(llFirst), QString::number(llLast),
                                                QString::number(QVX_JobFixture::kSampleRate, 'g', 17),
                                                QString::number(1.0 / 32767.0, 'g', 17)}),
             qPrintable(oOracle.sGetReport()));
}

void QvxJobIntegrationSingleTest::averagingOverRuns()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("intsingle_average")));
    // Every sample is at full scale, as the largest raw value is set to 1000 too. The sum is
    // therefore 1000 times the range: 1000 V at a range of 1 V.
    QVERIFY(m_oStage.bMakeFile(1, 1000, [](uint32_t, uint32_t) { return int16_t(1000); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetMaxRawValue(1000);
    poSource->vSetRangeMax(1000);
    QVX_JobIntegrationSingle* poJob = poNewJob({poSource});
    QVERIFY(poJob);
    poJob->vSetSumOnly(true);
    poJob->slSetAvgLoops(3);
    // Runs of 1000 V, 2000 V, 3000 V, 4000 V (the range grows): the shown
    // value is the mean of the last three.
    const double adExpected[] = {1.0, 1.5, 2.0, 3.0};
    // Run 2 shows (1 + 2) / 2 = 1.5, run 3 (1 + 2 + 3) / 3 = 2, and run 4 drops the first: (2 + 3
    // + 4) / 3 = 3.
    for (int iRun = 0; iRun < 4; ++iRun)
    {
        // Set before the run, which has to scale its samples with the new range; the earlier runs
        // keep the values they had.
        poSource->vSetRangeMax(1000 * (iRun + 1));
        QVERIFY(bRun(poJob, iRun == 0));
        const CalcResultEntry* poValue = poEntry(poSource, poJob->lGetJobId());
        QVERIFY(poValue);
        QCOMPARE(poValue->sUnitText, QStringLiteral(" kV"));
        QCOMPARE(poValue->oValue.toDouble(), adExpected[iRun]);
        QCOMPARE(poValue->sName, QStringLiteral("Sum:      \t"));
    }
}

void QvxJobIntegrationSingleTest::dialogSumOnly_data()
{
    QTest::addColumn<bool>("bTick");
    QTest::newRow("ticked") << true;
    QTest::newRow("clear") << false;
}

void QvxJobIntegrationSingleTest::dialogSumOnly()
{
    QFETCH(bool, bTick);
    QVERIFY(m_oStage.bStart(QStringLiteral("intsingle_dialog")));
    QVERIFY(m_oStage.bMakeFile(1, 100, nRandom));
    QVX_JobIntegrationSingle* poJob = poNewJob({m_oStage.poGetChannel(0)});
    QVERIFY(poJob);
    // The job starts with the opposite of what the dialog will set, so in both rows the check
    // below passes only if Ok has written the box back.
    poJob->vSetSumOnly(!bTick);
    // The staged file is no channel of the settings' lists: the dialog
    // offers the job's own sources, so Ok has a source to start with.
    poJob->vSetChannelsFromSettings(false);
    // Must exist before the dialog opens, because bExecSettingsDialog() returns only once the
    // dialog has been answered. The box is set first, then the button is clicked.
    QVX_DialogAnswerer oAnswerer(QStringLiteral("QVX_DlgCalcIntegrationSingle"),
                                 QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(
                                                                 QStringLiteral("poCheckBoxSumOnly"), bTick),
                                                             QVX_DialogAnswerer::actClickText(QStringLiteral("Start"))}));
    QVERIFY(poJob->bExecSettingsDialog(nullptr));
    QVERIFY2(oAnswerer.bAnswered(), qPrintable(oAnswerer.sGetFailure()));
    QCOMPARE(poJob->bGetSumOnly(), bTick);
    // Name and unit are not entered in the dialog; they follow from the flag.
    QCOMPARE(poJob->sGetResultName(), bTick ? QStringLiteral("Sum") : QStringLiteral("Integration"));
    QCOMPARE(poJob->sGetResultUnit(), bTick ? QStringLiteral("V") : QStringLiteral("Vs"));
    // This job was never run on the stage, so the test deletes it itself, before cleanup() stops
    // the stage its settings come from.
    delete poJob;
}

void QvxJobIntegrationSingleTest::settingsRoundTrip()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("intsingle_settings")));
    // Saving and loading need no calculation data, so the job is a plain local outside the job
    // control and is never run.
    QVX_JobIntegrationSingle oJob(QStringLiteral("Integration Single"), nullptr, -1, 0);
    QMap<QString, QVariant> mapDefaults;
    oJob.vSaveSettings(mapDefaults);
    QCOMPARE(mapDefaults.value(QStringLiteral("Pre")).toString(), QStringLiteral("Integration"));
    QCOMPARE(mapDefaults.value(QStringLiteral("Post")).toString(), QStringLiteral("Vs"));
    QCOMPARE(mapDefaults.value(QStringLiteral("SumOnly")).toBool(), false);
    // Switches the result name to "Sum" and the unit to "V" along with the flag, so all three are
    // stored.
    oJob.vSetSumOnly(true);
    QMap<QString, QVariant> mapSum;
    oJob.vSaveSettings(mapSum);
    // Starts with the defaults "Integration" and "Vs", so the values checked below can only come
    // from the loaded map.
    QVX_JobIntegrationSingle oLoaded(QStringLiteral("Integration Single"), nullptr, -1, 0);
    QVERIFY(oLoaded.bLoadSettings(mapSum));
    QCOMPARE(oLoaded.sGetResultName(), QStringLiteral("Sum"));
    QCOMPARE(oLoaded.sGetResultUnit(), QStringLiteral("V"));
    QVERIFY(oLoaded.bGetSumOnly());
    // Missing keys keep what the job has.
    QVERIFY(oLoaded.bLoadSettings({}));
    // An empty map still loads successfully and must not put the defaults back.
    QCOMPARE(oLoaded.sGetResultName(), QStringLiteral("Sum"));
    QVERIFY(oLoaded.bGetSumOnly());
}

QTEST_MAIN(QvxJobIntegrationSingleTest)
#include "qvxjobintegrationsingle_test.moc"
