// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT / PSD job on the headless stage: transform lengths and zero
// padding against numpy, units and the frequency axis of the result
// channels, what is announced to the displays, sources without data,
// removing a result channel, failures, the settings round trip, and two
// transforms of different lengths at the same time.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <functional>
#include <thread>

#include "settings/devices/channelunitscaling.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/jobs/qvx_fftcalc.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalcfft.h"
#include "settings/devices/qvx_filedichannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int16_t kFullCode = 32767;

int16_t nSine(uint32_t i, uint32_t dwBin, uint32_t dwPeriodOf)
{
    return int16_t(std::lround(kFullCode * std::sin(2.0 * kPi * dwBin * i / dwPeriodOf)));
}

// The values of a result channel, read back from the job's result file.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileAIChannel* poChannel)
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
        const int32_t lPos = oReader.sortedChannelPos(poChannel->lGetIndexInFile());
        const auto* pd = static_cast<const double*>(roBlock.apvAData[lPos]);
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (roBlock.lSampleType != QVXE_SAMPLES_DOUBLE || !pd || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << pd[i];
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

// Counts the announcements of a job on the test thread and keeps the
// announced channel names.
struct Announcements
{
    QObject oReceiver;
    QStringList lsNames;
    int iCount = 0;
    void vFollow(QVX_CalcJob* poJob)
    {
        QObject::connect(poJob, &QVX_CalcJob::sigAddChToDisplays, &oReceiver,
                         [this](int, std::vector<QVX_Channel*>* pvpo) {
                             std::unique_ptr<std::vector<QVX_Channel*>> poOwned(pvpo);
                             ++iCount;
                             for (QVX_Channel* p : *poOwned)
                                 lsNames << p->sGetName();
                         });
    }
};
}  // namespace

class QvxJobCalcFFTTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        m_oStage.vStop();
        m_voRun.clear();
    }
    void transformLength_data();
    void transformLength();
    void spectrumAgainstNumpy_data();
    void spectrumAgainstNumpy();
    void fullScaleSineUnitsAndAxis();
    void fundamentalShareOfAWindowedTone_data();
    void fundamentalShareOfAWindowedTone();
    void announcedChannels_data();
    void announcedChannels();
    void sourceWithoutData();
    void removingAmplitudeLeavesPhase();
    void dialogTurnsAKindOff();
    void failures();
    void silentSpectrum();
    void settingsRoundTrip();
    void concurrentTransforms();
    void rerunRewritesChannelsWhole();
    void outOfTheLoopRunDisablesItsChannel();

private:
    QVX_JobCalcFFT* poNewJob(QVX_Channel* poSource)
    {
        auto* poJob = new QVX_JobCalcFFT(QStringLiteral("FFT"), m_oStage.poGetCalcData(),
                                         QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels({poSource});
        return poJob;
    }
    bool bStage(const QString& sCase, uint32_t dwSamples, const QVX_JobFixture::SampleFn& fn)
    {
        if (!m_oStage.bStart(sCase) || !m_oStage.bMakeFile(1, dwSamples, fn))
            return false;
        m_oStage.poGetChannel(0)->vSetMaxRawValue(uint32_t(kFullCode));
        return true;
    }
    // Runs the job to its end; its result code. A job that has run before
    // waits on its thread (loop mode, the default) and is woken as new data
    // wakes it; fnPoll, when given, is called over and over on this thread
    // while that run goes on.
    uint32_t dwRun(QVX_JobCalcFFT* poJob, const std::function<void()>& fnPoll = {})
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        int iDone = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        // What new data of a source does: a recalculation is due, and the
        // loop jobs are re-armed and woken.
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        if (!fnPoll)
            (void)QTest::qWaitFor([&iDone] { return iDone > 0; }, 10000);
        QDeadlineTimer oBound(10000);
        while (fnPoll && iDone == 0 && !oBound.hasExpired())
        {
            // Many reads between two event rounds, as a busy GUI makes them.
            for (int i = 0; i < 200; ++i)
                fnPoll();
            QCoreApplication::processEvents();
        }
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    QVX_JobFixture m_oStage;
    QVector<QVX_CalcJob*> m_voRun;
};

void QvxJobCalcFFTTest::transformLength_data()
{
    QTest::addColumn<qint64>("llSamples");
    QTest::addColumn<qint64>("llPadded");
    QTest::addColumn<qint64>("llLength");
    QTest::newRow("1000 cut to 512") << qint64(1000) << qint64(0) << qint64(512);
    QTest::newRow("padded to 4096") << qint64(1000) << qint64(4096) << qint64(4096);
    QTest::newRow("padding below n") << qint64(1000) << qint64(600) << qint64(512);
    QTest::newRow("one sample") << qint64(1) << qint64(0) << qint64(2);
    QTest::newRow("power of two") << qint64(1024) << qint64(0) << qint64(1024);
    QTest::newRow("empty range") << qint64(0) << qint64(0) << qint64(0);
}

void QvxJobCalcFFTTest::transformLength()
{
    QFETCH(qint64, llSamples);
    QFETCH(qint64, llPadded);
    QFETCH(qint64, llLength);
    QCOMPARE(QVX_JobCalcFFT::llTransformLength(llSamples, llPadded), llLength);
}

void QvxJobCalcFFTTest::spectrumAgainstNumpy_data()
{
    QTest::addColumn<uint32_t>("dwSamples");
    QTest::addColumn<qint64>("llPadded");
    QTest::addColumn<int>("iValues");
    QTest::newRow("n 1000") << 1000u << qint64(0) << 256;
    QTest::newRow("n 1000 padded 4096") << 1000u << qint64(4096) << 2048;
    QTest::newRow("n 1000 padded 600") << 1000u << qint64(600) << 256;
    QTest::newRow("n 1") << 1u << qint64(0) << 1;
}

void QvxJobCalcFFTTest::spectrumAgainstNumpy()
{
    QFETCH(uint32_t, dwSamples);
    QFETCH(qint64, llPadded);
    QFETCH(int, iValues);
    // A sine between bins over an offset: the window and the padding shape
    // every bin.
    QVERIFY(bStage(QStringLiteral("fftnumpy%1_%2").arg(dwSamples).arg(llPadded), dwSamples, [](uint32_t, uint32_t i) {
        return int16_t(3000 + std::lround(20000.0 * std::sin(2.0 * kPi * 37.3 * i / 1000.0)));
    }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->plAmplitudeUnit() = kFFTUnitVrms;
    *poJob->pllZeroPadded() = llPadded;
    QCOMPARE(dwRun(poJob), 0u);

    QVX_FileAIChannel* poAmplitude = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poAmplitude);
    QVERIFY(poAmplitude->bIsDataValid());
    QCOMPARE(poAmplitude->qwGetLen(false), int64_t(iValues));
    QCOMPARE(poAmplitude->lGetXAxisType(), int(QVX_FileChannel::kXAxisFrequency));
    const int64_t llLength = 2 * iValues;
    // The result's description tells the length used and what was left out.
    QCOMPARE(static_cast<QVX_Channel*>(poAmplitude)->sGetComment(), QVX_JobCalcFFT::sTransformLengthInfo(dwSamples, llLength));
    if (dwSamples == 1000 && llPadded == 0)
        QVERIFY2(static_cast<QVX_Channel*>(poAmplitude)->sGetComment().contains("the first 512 of the range's 1000 samples were used, the last "
                                                      "488 left out"),
                 qPrintable(static_cast<QVX_Channel*>(poAmplitude)->sGetComment()));
    // Bin k lies at k * fs / N.
    QCOMPARE(poAmplitude->dGetSampleRate(false), (iValues * 1e7) / (QVX_JobFixture::kSampleRate / 1000.0));
    ChannelUnitScaling* poScaling = poAmplitude->poGetUnitScaling();
    const double dBinTime = poAmplitude->dGetSamplePeriod(false);
    QVERIFY(qAbs(poScaling->dToCustomUnitX(dBinTime) - QVX_JobFixture::kSampleRate / llLength) < 1e-6);

    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poAmplitude);
    QCOMPARE(vdValues.size(), iValues);
    QVX_Oracle oOracle(QStringLiteral("fftjob%1_%2").arg(dwSamples).arg(llPadded));
    const std::vector<int16_t>& rvnRaw = m_oStage.vnGetSamples(0);
    QVERIFY(oOracle.bWriteInt16("raw.i16", QVector<int16_t>(rvnRaw.begin(), rvnRaw.end())));
    QVERIFY(oOracle.bWriteDoubles("values.f64", vdValues));
    QVERIFY2(oOracle.bRun("fft_job.py", {QString::number(dwSamples), QString::number(llLength),
                                         QString::number(1.0 / kFullCode, 'g', 17)}),
             qPrintable(oOracle.sGetReport()));
}

void QvxJobCalcFFTTest::fullScaleSineUnitsAndAxis()
{
    // A full-scale sine on bin 64 of 1024 samples at 1 MHz.
    QVERIFY(bStage("fftfullscale", 1024, [](uint32_t, uint32_t i) { return nSine(i, 64, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    struct Case
    {
        int32_t lUnit;
        double dExpected;
        double dTolerance;
        QString sUnit;
        double dReference;
    };
    const QVector<Case> voCases{
        {kFFTUnitDBFS, 0.0, 0.01, "dBFS", 1.0},
        {kFFTUnitVrms, 1.0 / std::sqrt(2.0), 1e-4, "V", 1.0},
        {kFFTUnitDBV, 20 * std::log10(1.0 / std::sqrt(2.0)), 0.01, "dBV", 1.0},
        {kFFTUnitDBm, 10 * std::log10(0.5 / 50 * 1000), 0.01, "dBm", 0.223607},
        {kFFTUnitDBc, 0.0, 1e-9, "dBc", -1.0},
    };
    for (const Case& roCase : voCases)
    {
        QVX_JobCalcFFT* poJob = poNewJob(poSource);
        *poJob->plWindowType() = 0;
        *poJob->plAmplitudeUnit() = roCase.lUnit;
        QCOMPARE(dwRun(poJob), 0u);
        QVX_FileAIChannel* poChannel = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
        QVERIFY(poChannel);
        const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poChannel);
        QCOMPARE(vdValues.size(), 512);
        QVERIFY2(qAbs(vdValues[64] - roCase.dExpected) < roCase.dTolerance,
                 qPrintable(QStringLiteral("unit %1: %2").arg(roCase.lUnit).arg(vdValues[64])));
        QCOMPARE(poChannel->sGetYUnit(), roCase.sUnit);
        QCOMPARE(poChannel->lGetJobWord(), 64);
        // The dBc reference is the carrier the values are relative to.
        const double dReference = roCase.dReference < 0 ? 1.0 / std::sqrt(2.0) : roCase.dReference;
        QVERIFY2(qAbs(poChannel->dGetJobValue1() - dReference) < 1e-4, qPrintable(QString::number(poChannel->dGetJobValue1())));
    }
    // fs = 1 MHz and N = 1024: a result rate of 5 120 000, and 512 bins of
    // 0.1953125 us map to 500 kHz.
    QVX_FileAIChannel* poLast = nullptr;
    for (QVX_Channel* poChannel : m_oStage.poGetSettings()->oGetFFTChannels())
        poLast = poChannel->poGetFileAIChannel();
    QVERIFY(poLast);
    QCOMPARE(poLast->dGetSampleRate(false), 5120000.0);
    QCOMPARE(poLast->dGetSamplePeriod(false), 0.1953125);
    QCOMPARE(poLast->poGetUnitScaling()->dToCustomUnitX(100.0), 500000.0);
}

void QvxJobCalcFFTTest::fundamentalShareOfAWindowedTone_data()
{
    QTest::addColumn<int>("lWindow");
    QTest::addColumn<int>("lCorrection");
    QTest::newRow("rectangle") << 0 << 0;
    QTest::newRow("Hanning, amplitude") << 3 << 0;
    QTest::newRow("Hanning, energy") << 3 << 1;
    QTest::newRow("Blackman-Harris, amplitude") << 7 << 0;
    QTest::newRow("flat-top, amplitude") << 9 << 0;
}

// "Fundamental" of the dynamic parameters is the tone's share of full
// scale: 40 % for a coherent 0.4 FS tone whatever window spreads it over
// neighbouring bins.
void QvxJobCalcFFTTest::fundamentalShareOfAWindowedTone()
{
    QFETCH(int, lWindow);
    QFETCH(int, lCorrection);
    QVERIFY(bStage("fftfundamental", 4096, [](uint32_t, uint32_t i) {
        return int16_t(std::lround(0.4 * kFullCode * std::sin(2.0 * kPi * 64 * i / 4096)));
    }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->plWindowType() = lWindow;
    *poJob->plCorrection() = lCorrection;
    *poJob->plAmplitudeUnit() = kFFTUnitDBFS;
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poSpectrum = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poSpectrum && poSpectrum->bIsDataValid());
    auto* poDynamic = new QVX_JobCalcDynamicParameters(QStringLiteral("All Dynamic parameters"),
                                                       m_oStage.poGetCalcData(),
                                                       QVX_JobControl::poGetInstance()->lNewJobId(), 1);
    poDynamic->vSetSettings(m_oStage.poGetSettings());
    poDynamic->vSetSourceChannels({poSpectrum});
    poDynamic->vSetLoopMode(false);
    QVERIFY(m_oStage.bRun(poDynamic));
    const QVX_CalcValueInfo* poInfo = poSpectrum->poGetCalcValueInfo(poDynamic->lGetJobId());
    const CalcResultSet* poSet = poInfo ? poInfo->poGetResults() : nullptr;
    const CalcResultSet* poFundamental = poSet ? poSet->poGetChild(QStringLiteral("Fundamental\t")) : nullptr;
    QVERIFY(poFundamental && !poFundamental->loEntries.isEmpty());
    const double dShare = poFundamental->loEntries.front().oValue.toDouble();
    QVERIFY2(std::abs(dShare - 40.0) < 0.05, qPrintable(QString::number(dShare)));
}

void QvxJobCalcFFTTest::announcedChannels_data()
{
    QTest::addColumn<uint32_t>("dwKinds");
    QTest::addColumn<QStringList>("lsAnnounced");
    QTest::newRow("phase alone") << uint32_t(QVX_JobCalcFFT::kResultPhase) << QStringList{"Phase_AI 0"};
    QTest::newRow("amplitude and phase")
        << uint32_t(QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultPhase) << QStringList{"FFT_AI 0"};
    QTest::newRow("phase and density")
        << uint32_t(QVX_JobCalcFFT::kResultPhase | QVX_JobCalcFFT::kResultDensity) << QStringList{"PSD_AI 0"};
}

void QvxJobCalcFFTTest::announcedChannels()
{
    QFETCH(uint32_t, dwKinds);
    QFETCH(QStringList, lsAnnounced);
    QVERIFY(bStage(QStringLiteral("fftannounce%1").arg(dwKinds), 2048, [](uint32_t, uint32_t i) { return nSine(i, 8, 2048); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->pdwResultKinds() = dwKinds;
    Announcements oSeen;
    oSeen.vFollow(poJob);
    QCOMPARE(dwRun(poJob), 0u);
    QTRY_COMPARE(oSeen.iCount, 1);
    // Names are made unique against earlier rows' channels.
    QCOMPARE(oSeen.lsNames.size(), lsAnnounced.size());
    for (int i = 0; i < lsAnnounced.size(); ++i)
        QVERIFY2(oSeen.lsNames[i].startsWith(lsAnnounced[i]), qPrintable(oSeen.lsNames.join(',')));
    // With a single source the file holds the kinds as channels 0, 1, ...
    int iIndex = 0;
    for (uint32_t dwKind : {1u, 2u, 4u})
        if (dwKinds & dwKind)
        {
            QVX_FileAIChannel* poChannel = poJob->poGetResultChannel(dwKind, poSource->lGetChID());
            QVERIFY(poChannel && poChannel->bIsDataValid());
            QCOMPARE(poChannel->lGetIndexInFile(), iIndex++);
            QCOMPARE(vdReadResult(m_oStage.hGetEngine(), poChannel).size(), 1024);
        }
    // Announced once: a second run of the same job adds nothing. Its end
    // reached this thread after anything the run announced (both queued from
    // the job's thread, in order).
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(oSeen.iCount, 1);
}

void QvxJobCalcFFTTest::sourceWithoutData()
{
    QVERIFY(bStage("fftnodata", 1024, [](uint32_t, uint32_t i) { return nSine(i, 3, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetDataValid(false, false);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->pdwResultKinds() = QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultDensity;
    Announcements oSeen;
    oSeen.vFollow(poJob);
    QCOMPARE(dwRun(poJob), 0u);
    QTRY_COMPARE(oSeen.iCount, 1);
    QVX_FileAIChannel* poAmplitude = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVX_FileAIChannel* poDensity = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultDensity, poSource->lGetChID());
    QVERIFY(poAmplitude && poDensity);
    QVERIFY(!poAmplitude->bIsDataValid() && !poDensity->bIsDataValid());
    QCOMPARE(oSeen.lsNames, QStringList{poAmplitude->sGetName()});
    QVERIFY(m_oStage.poGetSettings()->poGetChannelById(poAmplitude->lGetChID()) == poAmplitude);
    // Once the data is there the same channels get it.
    poSource->vSetDataValid(true, false);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID()), poAmplitude);
    QVERIFY(poAmplitude->bIsDataValid() && poDensity->bIsDataValid());
}

void QvxJobCalcFFTTest::removingAmplitudeLeavesPhase()
{
    QVERIFY(bStage("fftremove", 1024, [](uint32_t, uint32_t i) { return nSine(i, 5, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->pdwResultKinds() = QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultPhase;
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poAmplitude = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVX_FileAIChannel* poPhase = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultPhase, poSource->lGetChID());
    QVERIFY(poAmplitude && poPhase);
    poJob->vRemoveResultChannel(poAmplitude->sGetName());
    QCOMPARE(poJob->dwGetResultKinds(), uint32_t(QVX_JobCalcFFT::kResultPhase));
    QCOMPARE(poJob->vpoGetSources().size(), size_t(1));
    QCOMPARE(dwRun(poJob), 0u);
    QVERIFY(!poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID()));
    QCOMPARE(poJob->poGetResultChannel(QVX_JobCalcFFT::kResultPhase, poSource->lGetChID()), poPhase);
    QCOMPARE(poPhase->lGetIndexInFile(), 0);
    QCOMPARE(vdReadResult(m_oStage.hGetEngine(), poPhase).size(), 512);
    // The last kind gone, the job lets go of its source.
    poJob->vRemoveResultChannel(poPhase->sGetName());
    QCOMPARE(poJob->dwGetResultKinds(), 0u);
    QVERIFY(poJob->vpoGetSources().empty());
}

void QvxJobCalcFFTTest::dialogTurnsAKindOff()
{
    // The settings dialog of a job that has results: a kind the user turns
    // off leaves its channel without a valid result.
    QVX_DlgCalcFFT::vRegister();
    QVERIFY(bStage("fftdialogoff", 1024, [](uint32_t, uint32_t i) { return nSine(i, 5, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->pdwResultKinds() = QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultPhase;
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poPhase = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultPhase, poSource->lGetChID());
    QVERIFY(poPhase && poPhase->bIsDataValid());
    // The looping job waits on its thread: the dialog's button reads "Ok".
    QVERIFY(poJob->bIsRunning());
    QVX_DialogAnswerer oAnswer("QVX_DlgCalcFFT", QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxResultPhase", false),
                                                                            QVX_DialogAnswerer::actClickText("Ok")}));
    QVERIFY(poJob->bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poJob->dwGetResultKinds(), uint32_t(QVX_JobCalcFFT::kResultAmplitude));
    QVERIFY(!poPhase->bIsDataValid() && !poPhase->bIsDataExpected());
    QVERIFY(poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID())->bIsDataValid());
}

void QvxJobCalcFFTTest::failures()
{
    QVERIFY(bStage("fftfail", 1024, [](uint32_t, uint32_t i) { return nSine(i, 5, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // A digital channel is no source of a spectrum.
    QVX_FileDIChannel oDigital(300);
    oDigital.vSetName("DI");
    QVX_JobCalcFFT* poDigitalJob = poNewJob(&oDigital);
    QCOMPARE(dwRun(poDigitalJob), 0x1100000Du);
    // A transform too long for memory: its channels are given up.
    QVX_JobCalcFFT* poHugeJob = poNewJob(poSource);
    *poHugeJob->pllZeroPadded() = int64_t(1) << 62;
    QCOMPARE(dwRun(poHugeJob), 0x1100000Fu);
    QVX_FileAIChannel* poGivenUp = poHugeJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poGivenUp);
    QVERIFY(!poGivenUp->bIsDataValid() && !poGivenUp->bIsEnabled() && !poGivenUp->bIsDataExpected());
}

void QvxJobCalcFFTTest::silentSpectrum()
{
    // A dBc spectrum of silence has no carrier: its values read -200, not
    // NaN, and the smallest value is taken down to it.
    QVERIFY(bStage("fftsilence", 256, [](uint32_t, uint32_t) { return int16_t(0); }));
    QVX_JobCalcFFT* poSilentJob = poNewJob(m_oStage.poGetChannel(0));
    *poSilentJob->plAmplitudeUnit() = kFFTUnitDBc;
    QCOMPARE(dwRun(poSilentJob), 0u);
    QVX_FileAIChannel* poSilent = poSilentJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, m_oStage.poGetChannel(0)->lGetChID());
    QVERIFY(poSilent);
    const QVector<double> vdValues = vdReadResult(m_oStage.hGetEngine(), poSilent);
    QCOMPARE(vdValues, QVector<double>(128, -200.0));
    QCOMPARE(poSilent->dGetRawTrigLevel0(), -200.0);
}

void QvxJobCalcFFTTest::settingsRoundTrip()
{
    QVERIFY(bStage("fftsettings", 1024, [](uint32_t, uint32_t i) { return nSine(i, 5, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // Absent keys give the defaults.
    QVX_JobCalcFFT oDefaults(QStringLiteral("FFT"), nullptr, 901, 0);
    oDefaults.vSetSettings(m_oStage.poGetSettings());
    QVERIFY(oDefaults.bLoadSettings({}));
    QCOMPARE(oDefaults.lGetWindowType(), 3);
    QCOMPARE(*oDefaults.plCorrection(), 0);
    QCOMPARE(oDefaults.lGetAmplitudeUnit(), 9);
    QCOMPARE(oDefaults.dwGetResultKinds(), 1u);
    QCOMPARE(oDefaults.lGetPhaseUnit(), 1);
    QCOMPARE(oDefaults.llGetZeroPadded(), int64_t(0));
    QCOMPARE(oDefaults.lGetDensityUnit(), 6);

    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->plWindowType() = 7;
    *poJob->plCorrection() = 1;
    *poJob->plAmplitudeUnit() = kFFTUnitDBm;
    *poJob->pdwResultKinds() = QVX_JobCalcFFT::kResultAmplitude | QVX_JobCalcFFT::kResultDensity;
    *poJob->plPhaseUnit() = QVX_JobCalcFFT::kPhaseGon;
    *poJob->pllZeroPadded() = 16384;
    *poJob->plDensityUnit() = kFFTUnitDBVPerRootHz;
    QCOMPARE(dwRun(poJob), 0u);
    QMap<QString, QVariant> mapSaved;
    poJob->vSaveSettings(mapSaved);
    QCOMPARE(mapSaved.value("FFTWindow").toInt(), 7);
    QCOMPARE(mapSaved.value("ZeroPaddedLength").toLongLong(), 16384);
    QVX_FileAIChannel* poAmplitude = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poAmplitude);
    QCOMPARE(mapSaved.value("NameCh0").toString(), poAmplitude->sGetName());
    QCOMPARE(mapSaved.value("DestChID0").toInt(), poAmplitude->lGetChID());
    QVERIFY(mapSaved.contains("PSDNameCh0") && !mapSaved.contains("PhaseNameCh0"));

    // Loaded into a job of a project opened later: the same settings and
    // channels of the saved names and ids, paired with the source.
    QMap<QString, QVariant> mapLoaded = mapSaved;
    mapLoaded["NameCh0"] = "Loaded spectrum";
    mapLoaded["DestChID0"] = 4321;
    QVX_JobCalcFFT oLoaded(QStringLiteral("FFT"), nullptr, 902, 0);
    oLoaded.vSetSettings(m_oStage.poGetSettings());
    oLoaded.vSetSourceChannels({poSource});
    QVERIFY(oLoaded.bLoadSettings(mapLoaded));
    QMap<QString, QVariant> mapAgain;
    oLoaded.vSaveSettings(mapAgain);
    for (const char* pszKey : {"FFTWindow", "FFTWindowCorrection", "FFTY", "FFTResult", "PhaseUnit",
                               "ZeroPaddedLength", "PSDUnit", "UseTmpFile", "AutoStore"})
        QVERIFY2(mapAgain.value(pszKey) == mapSaved.value(pszKey), pszKey);
    QVX_FileAIChannel* poLoaded = oLoaded.poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poLoaded);
    QCOMPARE(poLoaded->sGetName(), QString("Loaded spectrum"));
    QCOMPARE(poLoaded->lGetChID(), 4321);
    QCOMPARE(poLoaded->lGetXAxisType(), int(QVX_FileChannel::kXAxisFrequency));
    QVX_FileAIChannel* poLoadedDensity = oLoaded.poGetResultChannel(QVX_JobCalcFFT::kResultDensity, poSource->lGetChID());
    QVERIFY(poLoadedDensity);
    // Before their first run the loaded results name the units they will
    // hold, so a display shows them from the start.
    QVERIFY(poLoaded->poGetUnitScaling()->bUnitValid);
    QCOMPARE(poLoaded->poGetUnitScaling()->sUnit, QString("dBm"));
    QCOMPARE(poLoadedDensity->poGetUnitScaling()->sUnit, QString("dBV/") + QChar(0x221A) + "Hz");
    // Their x axis as well: cursors read frequencies in Hz.
    for (QVX_FileAIChannel* po : {poLoaded, poLoadedDensity}) {
        QVERIFY2(po->poGetUnitScaling()->bTimeUnitValid, qPrintable(po->sGetName()));
        QCOMPARE(po->poGetUnitScaling()->sTimeUnit, QString("Hz"));
    }
    QVERIFY(!poLoaded->bIsDataValid());

    // A stored id another channel holds by now gives the loaded channel an
    // id of its own, and the pairing names the loaded channel.
    QVX_JobCalcFFT oClash(QStringLiteral("FFT"), nullptr, 903, 0);
    oClash.vSetSettings(m_oStage.poGetSettings());
    oClash.vSetSourceChannels({poSource});
    QVERIFY(oClash.bLoadSettings(mapLoaded));
    QVX_FileAIChannel* poClash = oClash.poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poClash && poClash != poLoaded);
    QVERIFY(poClash->lGetChID() != 4321);
    QVERIFY(poClash->sGetName().startsWith("Loaded spectrum_"));
}

void QvxJobCalcFFTTest::concurrentTransforms()
{
    // Two lengths planned and executed at the same time, 100 times each:
    // every run gives the first run's spectrum, and the plans stay two.
    auto vdBlock = [](int iCount) {
        std::vector<double> vd(static_cast<size_t>(iCount));
        for (int i = 0; i < iCount; ++i)
            vd[size_t(i)] = std::sin(0.37 * i) + 0.1 * (i % 7);
        return vd;
    };
    const size_t nPlansBefore = nFFTPlanCacheSize();
    bool abSame[2] = {true, true};
    std::thread aoThreads[2];
    const int aiLengths[2] = {3072, 1 << 15};
    for (int t = 0; t < 2; ++t)
        aoThreads[t] = std::thread([&, t] {
            const std::vector<double> vdIn = vdBlock(aiLengths[t]);
            std::vector<double> vdFirst(vdIn.size() / 2 + 1), vdNext(vdIn.size() / 2 + 1);
            vCalcFFTMagnitudePhase(vdIn.size(), vdIn.data(), vdFirst.data(), nullptr, 1);
            for (int i = 0; i < 100; ++i)
            {
                vCalcFFTMagnitudePhase(vdIn.size(), vdIn.data(), vdNext.data(), nullptr, 1);
                abSame[t] = abSame[t] && vdNext == vdFirst;
            }
        });
    for (std::thread& roThread : aoThreads)
        roThread.join();
    QVERIFY(abSame[0] && abSame[1]);
    QVERIFY(nFFTPlanCacheSize() <= nPlansBefore + 2);
}

void QvxJobCalcFFTTest::rerunRewritesChannelsWhole()
{
    // A second run with other settings gives the result channel another
    // length, rate, unit and range while the GUI thread reads them (the
    // channel list, the Info dock): every read is the first run's fields or
    // the second's, never a mix.
    QVERIFY(bStage("fftrewrite", 1024, [](uint32_t, uint32_t i) { return nSine(i, 16, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    *poJob->plAmplitudeUnit() = kFFTUnitDBFS;
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poChannel = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poChannel);
    struct Fields
    {
        int64_t llLen;
        double dRate;
        QString sUnit;
        int32_t lRangeMin;
        int32_t lRangeMax;
        double dTimeMax;
        bool operator==(const Fields& ro) const
        {
            return llLen == ro.llLen && dRate == ro.dRate && sUnit == ro.sUnit && lRangeMin == ro.lRangeMin &&
                   lRangeMax == ro.lRangeMax && dTimeMax == ro.dTimeMax;
        }
    };
    auto oRead = [poChannel] {
        return Fields{poChannel->qwGetLen(false), poChannel->dGetSampleRate(false), poChannel->sGetYUnit(),
                      poChannel->lGetRangeMin(),  poChannel->lGetRangeMax(),      poChannel->poGetUnitScaling()->dTimeMaxBase};
    };
    const Fields oFirst = oRead();
    {
        // As the settings dialog changes them: under the job lock.
        QVX_CalcJob::GuiJobLocker oLock(poJob);
        QVERIFY(oLock.bIsLocked());
        *poJob->pllZeroPadded() = 4096;
        *poJob->plAmplitudeUnit() = kFFTUnitVrms;
    }
    QVector<Fields> voSeen;
    QCOMPARE(dwRun(poJob,
                   [&] {
                       const Fields oNow = oRead();
                       if (voSeen.isEmpty() || !(voSeen.last() == oNow))
                           voSeen << oNow;
                   }),
             0u);
    const Fields oSecond = oRead();
    QCOMPARE(oSecond.llLen, int64_t(2048));
    QCOMPARE(oSecond.sUnit, QStringLiteral("V"));
    QVERIFY(!(oSecond == oFirst));
    for (const Fields& roSeen : voSeen)
        QVERIFY2(roSeen == oFirst || roSeen == oSecond,
                 qPrintable(QStringLiteral("length %1, unit %2, range %3..%4")
                                .arg(roSeen.llLen)
                                .arg(roSeen.sUnit)
                                .arg(roSeen.lRangeMin)
                                .arg(roSeen.lRangeMax)));
}

void QvxJobCalcFFTTest::outOfTheLoopRunDisablesItsChannel()
{
    // Out of the loop, a run ends by turning its result channel off on the
    // job's thread, while the GUI thread reads the flag (the channel list's
    // boxes).
    QVERIFY(bStage("fftenabled", 1024, [](uint32_t, uint32_t i) { return nSine(i, 16, 1024); }));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFFT* poJob = poNewJob(poSource);
    poJob->vSetLoopMode(false);
    QVERIFY(m_oStage.bRun(poJob));
    QVX_FileAIChannel* poChannel = poJob->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
    QVERIFY(poChannel);
    QVERIFY(!poChannel->bIsEnabled());
    poChannel->vSetEnabled(true);
    // Run again, as a recalculation asks for it, once the first run's
    // thread has gone.
    QTRY_VERIFY(!poJob->bIsRunning());
    poJob->vSetComplete(false);
    poJob->vSetDone(false);
    QObject oReceiver;
    int iDone = 0;
    QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    QVERIFY(poJob->bPrepareStart());
    QVX_JobControl::poGetInstance()->vStartJobs();
    QDeadlineTimer oBound(10000);
    // The reads race the job's own write for the thread checker; whether
    // one of them still sees the flag on depends on how fast the run ends,
    // so what they saw is not asserted.
    int iEnabledReads = 0;
    do
    {
        for (int i = 0; i < 200; ++i)
            iEnabledReads += poChannel->bIsEnabled() ? 1 : 0;
        QCoreApplication::processEvents();
    } while (iDone == 0 && !oBound.hasExpired());
    Q_UNUSED(iEnabledReads)
    QVERIFY2(iDone > 0, "the second run did not end within 10 s");
    QVERIFY(!poChannel->bIsEnabled());
}

QTEST_MAIN(QvxJobCalcFFTTest)
#include "qvxjobcalcfft_test.moc"
