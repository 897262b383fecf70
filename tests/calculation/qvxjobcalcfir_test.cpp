// SPDX-License-Identifier: GPL-3.0-or-later
// The FIR coefficient record: its kernel, the cut-off searches and the band
// pass (a table of cases; the low and high pass against scipy's freqz) and
// its copy, count and correction rules. The FIR filter job: the filter
// against scipy (firwin taps, lfilter,
// truncation and clipping) over seeded random and full-scale inputs cut
// into blocks of different lengths; the job on the headless stage (small
// exact cases, saturation, gain and delay correction, naming, a source
// without data, two data files, abort) and its stored settings.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <cstring>
#include <numeric>
#include <limits>
#include <random>

#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_jobcalcfir.h"
#include "settings/qvx_commoncalc.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
// Reads a whole channel back through a reader of its own, block by block, and widens the samples
// to double for bCheck. A failed read, a missing sample pointer or an empty block gives an empty
// list rather than a shortened one, so a caller that compares values or lengths fails at once.
QVector<double> vdReadResult(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(hEngine);
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen)
    {
        // Each read starts at the count of values collected so far, so the blocks join without gap
        // or overlap whatever length the engine hands out.
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        // The block's pointers follow the order of the selected channels, not the index in the
        // file, so the position has to be looked up.
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        // The last block can reach past the end of the channel; only the values still needed are
        // taken.
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        // A take of 0 would leave vdValues as long as it was, and the loop would read the same
        // place for ever.
        if (!pv || llTake <= 0)
            return {};
        // Only the 32-bit type is told apart; any other sample type is read as 16-bit.
        for (int64_t i = 0; i < llTake; ++i)
            vdValues << (roBlock.lSampleType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t*>(pv)[i]
                                                                   : static_cast<const int16_t*>(pv)[i]);
        // The block is given back only after its values are copied, because pv points into it.
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}

int16_t nRandom(uint32_t dwChannel, uint32_t i)
{
    // The seed is fixed, so a sample depends on its channel and index alone and every run of the
    // tests filters the same noise.
    return nSampleNoise(7654321u, dwChannel, i);
}

// Full scale: a square wave between the extremes, long runs of each.
int16_t nFullScale(uint32_t, uint32_t i)
{
    // Samples 0 to 299 are 32767, 300 to 599 are -32768, and so on. A run of 300 outlasts even the
    // 257 taps of order 256, so the filters also see a window filled with one extreme, not only
    // the edges.
    return (i / 300) % 2 ? int16_t(-32768) : int16_t(32767);
}

// firwin taps from the oracle.
std::vector<double> vdDesign(const QString& sCase, uint32_t dwOrder, const QString& sKind, double dLow, double dHigh)
{
    // The script leaves its taps as raw doubles in taps.f64 in the folder of the case. A failed
    // script or an unreadable file gives an empty set, which the size check in filterAgainstScipy
    // catches.
    QVX_Oracle oOracle(sCase);
    // 17 significant digits bring a double back exactly, so the script works with the very
    // cut-offs of the test row.
    if (!oOracle.bRun("fir_filter.py", {"design", QString::number(dwOrder), sKind, QString::number(dLow, 'g', 17),
                                        QString::number(dHigh, 'g', 17)}))
    {
        qWarning("%s", qPrintable(oOracle.sGetReport()));
        return {};
    }
    QFile oFile(oOracle.sGetFolder() + "/taps.f64");
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ab = oFile.readAll();
    // The number of taps follows from the file size in whole doubles; the bytes are copied, as the
    // byte array promises no alignment for doubles.
    std::vector<double> vd(size_t(ab.size()) / sizeof(double));
    std::memcpy(vd.data(), ab.constData(), vd.size() * sizeof(double));
    return vd;
}

// Hands input, taps and output to the script as three files and lets it do the comparison; pszType
// names the sample width whose limits apply. The taps are written here again, so a case with
// hand-made taps needs no vdDesign before it. A file that cannot be written counts as a failed
// check.
bool bCheck(const QString& sCase, const QVector<double>& vdInput, const std::vector<double>& vdTaps,
            const QVector<double>& vdOutput, const char* pszType)
{
    QVX_Oracle oOracle(sCase);
    if (!oOracle.bWriteDoubles("x.f64", vdInput) ||
        !oOracle.bWriteDoubles("taps.f64", QVector<double>(vdTaps.begin(), vdTaps.end())) ||
        !oOracle.bWriteDoubles("values.f64", vdOutput))
        return false;
    const bool bOk = oOracle.bRun("fir_filter.py", {"check", pszType});
    if (!bOk)
        qWarning("%s: %s", qPrintable(sCase), qPrintable(oOracle.sGetReport()));
    return bOk;
}
}  // namespace

// Most job tests take the same path: start the stage, make a data file, build a job with poNewJob,
// run it with dwRun and read the paired result channel. The tests of the record and of the filter
// alone need no stage.
class QvxJobCalcFIRTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, also when a failed check has
    // left the function early, so the next test never meets a stage still running.
    void cleanup() { vEndStage(); }
    void lowPassKernel();
    void designs_data();
    void designs();
    void designsAgainstScipy_data();
    void designsAgainstScipy();
    void designFailureReasons();
    void recordRules();
    void filterAgainstScipy_data();
    void filterAgainstScipy();
    void wideSamplesSaturate();
    void jobAgainstScipy_data();
    void jobAgainstScipy();
    void lowPassRemovesNoise();
    void jobSmallCases();
    void gainCorrection();
    void delayCorrection();
    void delayCorrectionReachesTheStoredFile();
    void namesAndSourcesWithoutData();
    void sourcesOfTwoFiles();
    void abortAfterABlock();
    void storedSettings();
    void copiesAndDuplicates();

private:
    // Takes the stage down in a fixed order: first the job control, then the result channels in
    // the settings, last the stage itself. jobSmallCases calls it between its cases and cleanup
    // calls it once more, so a second call in a row has to be harmless.
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        // The loop runs from the last channel down because removing one shifts those behind it,
        // not those before it. The signed index lets a count of 0 start at -1 and skip the loop.
        // Tests that never start a stage come here too, hence the check for settings.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
        // The pointers are forgotten with their stage: a later job could be created at the same
        // address, and dwRun would then take it for one that has already run.
        m_voRun.clear();
    }
    // Builds a job on the running stage with the taps as its set in use. A job that is never given
    // to dwRun has to be deleted by the test, as storedSettings and copiesAndDuplicates do.
    QVX_JobCalcFIR* poNewJob(const std::vector<QVX_Channel*>& vpoSources, const std::vector<double>& vdTaps,
                             bool bGain = false)
    {
        auto* poJob = new QVX_JobCalcFIR(QStringLiteral("FIR Filter"), m_oStage.poGetCalcData(),
                                         QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        // The count comes first, because a coefficient written beyond it is dropped.
        poJob->roCoefficients().vSetCount(uint32_t(vdTaps.size()));
        for (size_t i = 0; i < vdTaps.size(); ++i)
            poJob->roCoefficients().vSetCoefficient(uint32_t(i), vdTaps[i]);
        // The order is one less than the number of taps: 64 taps are order 63. An empty set is
        // given order 0, as 0 - 1 would wrap to a huge unsigned value.
        poJob->vSetOrder(vdTaps.empty() ? 0 : uint32_t(vdTaps.size() - 1));
        poJob->vSetGainCorrection(bGain);
        return poJob;
    }
    // Runs the job once; its error code, 0xFFFFFFFE when it did not end.
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        // The receiver lives in this thread, so signals sent from the job's thread are queued and
        // run here. Its end also cuts the connections, so a later run cannot write into the locals
        // of this call.
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        // The first run starts the job through the fixture. A job in this list has been started
        // before and is only woken for another pass.
        if (!m_voRun.contains(poJob))
        {
            m_voRun << poJob;
            return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
        }
        int iDone = 0;
        // Connected before the job is woken, otherwise a quick run could end unnoticed.
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        poJob->slWakeUpCalcJob();
        QVX_JobControl::poGetInstance()->vRearmLoopJobs();
        (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        // The counter decides, not the result of the wait: after 10 seconds without an end it is
        // still 0 and the caller gets 0xFFFFFFFE, which no test takes for success.
        return iDone > 0 ? dwResult : 0xFFFFFFFE;
    }
    // The samples as the fixture keeps them for channel i, not read back from the file, so an
    // error in reading the source shows up as a wrong result. A double holds each 16-bit value
    // exactly.
    QVector<double> vdSource(int i) const
    {
        const std::vector<int16_t>& rvn = m_oStage.vnGetSamples(i);
        return QVector<double>(rvn.begin(), rvn.end());
    }
    QVX_JobFixture m_oStage;
    // Jobs already started on the present stage. The list only tells a first run from a repeated
    // one and owns nothing.
    QVector<QVX_CalcJob*> m_voRun;
};

void QvxJobCalcFIRTest::lowPassKernel()
{
    std::vector<double> vd;
    // N = 2 at a quarter of the rate, no window: 1 and 2/pi, normalised.
    QVERIFY(QVX_FIRCoefficients::bLowPassKernel(2, 0, 0.25, vd));
    QCOMPARE(vd.size(), size_t(3));
    // The raw values are 0.63662, 1 and 0.63662 with a sum of 2.27324, so 0.63662 / 2.27324 =
    // 0.28005 and 1 / 2.27324 = 0.43990. The outer two are compared exactly, as the kernel has to
    // be symmetric to the last bit.
    QVERIFY(std::fabs(vd[0] - 0.28005) < 5e-6 && std::fabs(vd[1] - 0.43990) < 5e-6 && vd[2] == vd[0]);
    // (2j - N) x even: exactly 0; the centre exactly 1 before the
    // normalisation (here the only value left).
    QVERIFY(QVX_FIRCoefficients::bLowPassKernel(4, 0, 1.0, vd));
    // With N = 4 and x = 1 the factors are -4, -2, 0, 2 and 4, all even, so only the centre is
    // left and the sum is 1.
    QCOMPARE(vd, std::vector<double>({0.0, 0.0, 1.0, 0.0, 0.0}));
    // (2j - N) x = +-1 is odd: sin(pi) / pi as computed, not 0.
    QVERIFY(QVX_FIRCoefficients::bLowPassKernel(4, 0, 0.25, vd));
    // In doubles sin(pi) is about 1.2e-16; divided by pi and by the sum 2.27324 it leaves about
    // 1.7e-17. Rounding it to 0 would be a change of the kernel.
    QVERIFY(vd[0] != 0.0 && std::fabs(vd[0]) < 1e-16 && vd[0] == vd[4]);
    // Windowed (Hamming), the N + 1 values sum to 1.
    QVERIFY(QVX_FIRCoefficients::bLowPassKernel(64, 5, 0.1, vd));
    QVERIFY(std::fabs(std::accumulate(vd.begin(), vd.end(), 0.0) - 1.0) < 1e-12);
    // An odd order at a cut-off of 0 sums to exactly 0: refused, never
    // divided; the design fails and leaves the set in use alone.
    QVERIFY(!QVX_FIRCoefficients::bLowPassKernel(3, 0, 0.0, vd));
    // Dividing by the sum of 0 would have left NaN here, as 0 / 0.
    for (double d : vd)
        QVERIFY(std::isfinite(d));
    QVX_FIRCoefficients oRecord;
    oRecord.vSetCount(2);
    oRecord.vSetCoefficient(0, 0.5);
    oRecord.vSetCoefficient(1, 0.5);
    QVERIFY(!oRecord.bDesignLowPass(3, 0, 0.0));
    // Validity speaks of the designed set only: the two coefficients in use are present, yet the
    // record is not valid.
    QVERIFY(!oRecord.bIsValid());
    QCOMPARE(oRecord.vdGetInUse(), std::vector<double>({0.5, 0.5}));
}

void QvxJobCalcFIRTest::designs_data()
{
    // iType is compared with the FIR_ constants in designs(). The low and high pass take dLow as
    // their only cut-off, and dHigh is read for the band pass alone. The windows are 0 rectangle,
    // 4 Hanning, 5 Hamming and 6 Blackman.
    QTest::addColumn<int>("iType");
    QTest::addColumn<int>("iOrder");
    QTest::addColumn<int>("iWindow");
    QTest::addColumn<double>("dLow");
    QTest::addColumn<double>("dHigh");
    QTest::addColumn<bool>("bResult");
    // Rows of the low-pass search, the high-pass checks and the band pass.
    QTest::newRow("low pass 7, Hamming: first candidate") << 0 << 7 << 5 << 0.1 << 0.0 << true;
    QTest::newRow("low pass 63, Hamming") << 0 << 63 << 5 << 0.1 << 0.0 << true;
    QTest::newRow("low pass 200, Blackman") << 0 << 200 << 6 << 0.05 << 0.0 << true;
    QTest::newRow("low pass, cut-off 0") << 0 << 64 << 5 << 0.0 << 0.0 << false;
    QTest::newRow("high pass 64, Hamming") << 1 << 64 << 5 << 0.2 << 0.0 << true;
    QTest::newRow("high pass 100, rectangle") << 1 << 100 << 0 << 0.3 << 0.0 << true;
    // An odd order means an even number of symmetric taps. At half the sample rate each tap then
    // cancels its mirror image, so the response there is 0 and no high pass can be made.
    QTest::newRow("high pass, odd order") << 1 << 63 << 5 << 0.2 << 0.0 << false;
    // The order is fine here and the window is the reason: designFailureReasons expects
    // kFailWindowEnds for the same arguments.
    QTest::newRow("high pass, Hanning") << 1 << 64 << 4 << 0.2 << 0.0 << false;
    QTest::newRow("band pass 100, Hamming") << 2 << 100 << 5 << 0.1 << 0.2 << true;
    // Here the lower cut-off is the larger one, so the difference of the kernels is negative in
    // its band. The gain measured at the centre is negative too, and their product still passes
    // the band with a positive gain.
    QTest::newRow("band pass upside down") << 2 << 50 << 6 << 0.3 << 0.1 << true;
}

void QvxJobCalcFIRTest::designs()
{
    QFETCH(int, iType);
    QFETCH(int, iOrder);
    QFETCH(int, iWindow);
    QFETCH(double, dLow);
    QFETCH(double, dHigh);
    QFETCH(bool, bResult);
    QVX_FIRCoefficients oRecord;
    // New coefficients are 0, so setting only the middle one gives 0, 1, 0. That pattern is easy
    // to recognise later as the untouched set in use.
    oRecord.vSetCount(3);
    oRecord.vSetCoefficient(1, 1.0);
    const bool bDesigned = iType == FIR_LOWPASS    ? oRecord.bDesignLowPass(iOrder, iWindow, dLow)
                           : iType == FIR_HIGHPASS ? oRecord.bDesignHighPass(iOrder, iWindow, dLow)
                                                   : oRecord.bDesignBandPass(iOrder, iWindow, dLow, dHigh);
    QCOMPARE(bDesigned, bResult);
    QCOMPARE(oRecord.bIsValid(), bResult);
    // A design never touches the set in use.
    QCOMPARE(oRecord.vdGetInUse(), std::vector<double>({0.0, 1.0, 0.0}));
    if (!bResult)
        return;
    const std::vector<double>& vd = oRecord.vdGetDesigned();
    QCOMPARE(int(vd.size()), iOrder + 1);
    // The sum of the taps is the gain for a constant input, which has to be 1 for a low pass.
    if (iType == FIR_LOWPASS)
        QVERIFY(std::fabs(std::accumulate(vd.begin(), vd.end(), 0.0) - 1.0) < 1e-12);
    if (iType == FIR_HIGHPASS) {
        // Adding the taps with alternating signs gives the gain at half the sample rate, where a
        // high pass has to reach 1. The centre taps 32 and 50 of the two orders in the table have
        // even indices, so the sign comes out positive.
        double dAlternating = 0.0;
        for (size_t n = 0; n < vd.size(); ++n)
            dAlternating += n % 2 ? -vd[n] : vd[n];
        QVERIFY(std::fabs(dAlternating - 1.0) < 1e-12);
    }
    if (iType == FIR_BANDPASS) {
        // The windowed difference of the two kernels times its own
        // amplitude at the centre.
        std::vector<double> vdL, vdH;
        QVERIFY(QVX_FIRCoefficients::bLowPassKernel(iOrder, iWindow, dLow, vdL));
        QVERIFY(QVX_FIRCoefficients::bLowPassKernel(iOrder, iWindow, dHigh, vdH));
        std::vector<double> vdDiff(vd.size());
        for (size_t n = 0; n < vd.size(); ++n)
            vdDiff[n] = vdH[n] - vdL[n];
        // Both kernels are windowed already, so the window acts on the difference a second time.
        // This has to happen before the gain is measured, as it changes the amplitude at the
        // centre.
        QVX_CommonCalc::vWindow(vdDiff.data(), vdDiff.data() + vdDiff.size(), iWindow);
        const double dGain = QVX_FIRCoefficients::dAmplitude(vdDiff, (dLow + dHigh) / 2.0);
        for (size_t n = 0; n < vd.size(); ++n)
            QVERIFY2(std::fabs(vd[n] - vdDiff[n] * dGain) < 1e-15, qPrintable(QString("tap %1").arg(n)));
        // Passes its band with a gain of the centre's amplitude squared.
        QVERIFY(QVX_FIRCoefficients::dAmplitude(vd, (dLow + dHigh) / 2.0) > 0.0);
    }
    // The check hangs on the text of the row name; renaming that row would drop it without a
    // failure.
    if (QByteArray(QTest::currentDataTag()).contains("first candidate")) {
        // Close enough at once: the kernel itself, no search.
        std::vector<double> vdKernel;
        QVERIFY(QVX_FIRCoefficients::bLowPassKernel(iOrder, iWindow, dLow, vdKernel));
        // Compared exactly: even one step of the search would change the last digits.
        QCOMPARE(vd, vdKernel);
    }
}

void QvxJobCalcFIRTest::designsAgainstScipy_data()
{
    // sKind is handed to the script as it stands and also picks the design call. Only the low and
    // high pass are here, because both are designed to meet -3 dB at their cut-off.
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<int>("iOrder");
    QTest::addColumn<int>("iWindow");
    QTest::addColumn<double>("dCutOff");
    QTest::newRow("low pass 63, Hamming, 0.1") << "low" << 63 << 5 << 0.1;
    QTest::newRow("low pass 256, Hamming, 0.02") << "low" << 256 << 5 << 0.02;
    QTest::newRow("low pass 31, rectangle, 0.3") << "low" << 31 << 0 << 0.3;
    QTest::newRow("high pass 64, Hamming, 0.2") << "high" << 64 << 5 << 0.2;
    QTest::newRow("high pass 500, rectangle, 0.05") << "high" << 500 << 0 << 0.05;
    // 1500 Hz at 48 kHz: the stepping search stops short (its step to the
    // first crossing on its grid is nothing); the bisection meets -3 dB.
    QTest::newRow("low pass 63, Hamming, 1500 Hz at 48 kHz") << "low" << 63 << 5 << 1500.0 / 48000.0;
    QTest::newRow("low pass 127, Hamming, 1500 Hz at 48 kHz") << "low" << 127 << 5 << 1500.0 / 48000.0;
}

void QvxJobCalcFIRTest::designsAgainstScipy()
{
    QFETCH(QString, sKind);
    QFETCH(int, iOrder);
    QFETCH(int, iWindow);
    QFETCH(double, dCutOff);
    QVX_FIRCoefficients oRecord;
    QVERIFY(sKind == "low" ? oRecord.bDesignLowPass(iOrder, iWindow, dCutOff)
                           : oRecord.bDesignHighPass(iOrder, iWindow, dCutOff));
    // Here the taps come from the record and scipy only computes their response, the opposite way
    // round to filterAgainstScipy.
    const std::vector<double>& vd = oRecord.vdGetDesigned();
    // The name holds kind and order but not the cut-off, so the two rows for a low pass of order
    // 63 share it. That is no problem, as taps.f64 is written anew before each script run.
    QVX_Oracle oOracle(QStringLiteral("fir_design_%1_%2").arg(sKind).arg(iOrder));
    QVERIFY(oOracle.bWriteDoubles("taps.f64", QVector<double>(vd.begin(), vd.end())));
    QVERIFY2(oOracle.bRun("fir_filter.py", {"response", sKind, QString::number(dCutOff, 'g', 17)}),
             qPrintable(oOracle.sGetReport()));
}

void QvxJobCalcFIRTest::designFailureReasons()
{
    // One record serves all the attempts, so each design has to replace the reason left by the one
    // before.
    QVX_FIRCoefficients oRecord;
    // Order 8 is far too short for 1500 Hz at 48 kHz: even its narrowest
    // filter keeps more than -1 dB there.
    QVERIFY(!oRecord.bDesignLowPass(8, 5, 1500.0 / 48000.0));
    QCOMPARE(oRecord.eGetFailure(), QVX_FIRCoefficients::kFailOutOfReach);
    // The aim is an amplitude of sqrt(0.5), about 0.7071. The reach is the range of amplitudes the
    // candidates can have at the cut-off, and here even its lower end lies above the aim.
    QVERIFY(oRecord.dGetReachLow() > std::sqrt(0.5) && oRecord.dGetReachHigh() >= oRecord.dGetReachLow());
    QVERIFY(!oRecord.bDesignHighPass(63, 5, 0.2));
    QCOMPARE(oRecord.eGetFailure(), QVX_FIRCoefficients::kFailOddOrder);
    QVERIFY(!oRecord.bDesignHighPass(64, 4, 0.2));
    QCOMPARE(oRecord.eGetFailure(), QVX_FIRCoefficients::kFailWindowEnds);
    QVERIFY(!oRecord.bDesignLowPass(64, 5, 0.0));
    QCOMPARE(oRecord.eGetFailure(), QVX_FIRCoefficients::kFailCutOff);
    // Order 63 meets 1500 Hz: -3 dB at the cut-off itself.
    QVERIFY(oRecord.bDesignLowPass(63, 5, 1500.0 / 48000.0));
    // A success has to clear the reason left by the failed designs above.
    QCOMPARE(oRecord.eGetFailure(), QVX_FIRCoefficients::kFailNone);
    // The cut-off is 1500 / 48000 = 0.03125 of the sample rate; the tolerance shows that the
    // search ends at the aim itself and not at the nearest step of a grid.
    QVERIFY(std::fabs(QVX_FIRCoefficients::dAmplitude(oRecord.vdGetDesigned(), 1500.0 / 48000.0) - std::sqrt(0.5)) <
            1e-9);
}

void QvxJobCalcFIRTest::recordRules()
{
    QVX_FIRCoefficients oNew;
    QCOMPARE(oNew.dwGetCount(), 0u);
    QCOMPARE(oNew.dGetSum(), 0.0);
    // The addresses are compared, not the contents: the sets of a new record are all empty, so
    // equal values would prove nothing.
    QCOMPARE(&oNew.vdGetActive(), &oNew.vdGetInUse());
    QVERIFY(!oNew.bIsValid());

    // The DC correction divides the set in use (the set the filter reads).
    QVX_FIRCoefficients oRecord;
    // The second design replaces the first one completely: after it, 33 low-pass taps are left and
    // nothing of the 65 high-pass taps.
    QVERIFY(oRecord.bDesignHighPass(64, 5, 0.2));
    QVERIFY(oRecord.bDesignLowPass(32, 5, 0.2));
    oRecord.vApplyDesign();
    // Scaling through the pointer changes the set in use, so its sum goes from 1 to 3. Dividing by
    // that sum has to bring it back to 1, and the corrected set has to follow.
    for (uint32_t i = 0; i < oRecord.dwGetCount(); ++i)
        *oRecord.pdGetCoefficient(i) *= 3.0;
    oRecord.vDivideBy(oRecord.dGetSum());
    QCOMPARE(oRecord.vdGetInUse(), oRecord.vdGetCorrected());
    QVERIFY(std::fabs(oRecord.dGetSum() - 1.0) < 1e-12);
    QCOMPARE(*oRecord.pdGetCoefficient(16), oRecord.vdGetInUse()[16]);

    // A copy reads its own set in use; assignment keeps the target's.
    const QVX_FIRCoefficients oCopy(oRecord);
    // If the copy still read the set of oRecord, it would change with it and be left with a dead
    // reference once oRecord is gone.
    QCOMPARE(&oCopy.vdGetActive(), &oCopy.vdGetInUse());
    QCOMPARE(oCopy.vdGetInUse(), oRecord.vdGetInUse());
    QCOMPARE(oCopy.vdGetDesigned(), oRecord.vdGetDesigned());
    QVERIFY(oCopy.bIsValid());
    QVX_FIRCoefficients oTarget;
    oTarget = oCopy;
    QCOMPARE(&oTarget.vdGetActive(), &oTarget.vdGetInUse());
    QCOMPARE(oTarget.vdGetCorrected(), oRecord.vdGetCorrected());

    // vSetCount resizes both sets, new values 0.
    QVX_FIRCoefficients oSized;
    oSized.vSetCount(7);
    for (uint32_t i = 0; i < 7; ++i)
        oSized.vSetCoefficient(i, 1.0 + i);
    oSized.vSetCount(3);
    // Both sets hold 1, 2, 3 at this point, since vSetCoefficient writes to both. The designed set
    // alone is now stretched to 1, 2, 3, 9, 9, 9, 9, so the next vSetCount has to lengthen one set
    // and shorten the other.
    oSized.rvdDesigned().resize(7, 9.0);
    oSized.vSetCount(5);
    QCOMPARE(oSized.vdGetInUse(), std::vector<double>({1.0, 2.0, 3.0, 0.0, 0.0}));
    QCOMPARE(oSized.vdGetDesigned(), std::vector<double>({1.0, 2.0, 3.0, 9.0, 9.0}));
    // Beyond the count nothing is written.
    oSized.vSetCoefficient(5, 4.0);
    // With a count of 5 the last index is 4; writing index 5 must not let the set grow.
    QCOMPARE(oSized.dwGetCount(), 5u);
}

void QvxJobCalcFIRTest::filterAgainstScipy_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<int>("iOrder");
    QTest::addColumn<double>("dLow");
    QTest::addColumn<double>("dHigh");
    QTest::addColumn<bool>("bFullScale");
    QTest::addColumn<int>("iBlock");
    // Order 0 is a single tap and has no history to carry over.
    QTest::newRow("low pass, order 0") << "low" << 0 << 0.25 << 0.0 << false << 4096;
    QTest::newRow("low pass, order 1") << "low" << 1 << 0.25 << 0.0 << false << 1000;
    QTest::newRow("low pass, order 63, blocks of 4096") << "low" << 63 << 0.1 << 0.0 << false << 4096;
    QTest::newRow("low pass, order 63, blocks of 1000") << "low" << 63 << 0.1 << 0.0 << false << 1000;
    QTest::newRow("low pass, order 255, full scale") << "low" << 255 << 0.05 << 0.0 << true << 4096;
    // The high-pass and band-stop rows have even orders only: firwin asks for an odd number of
    // taps when the filter passes half the sample rate.
    QTest::newRow("high pass, order 64") << "high" << 64 << 0.2 << 0.0 << false << 1000;
    QTest::newRow("high pass, order 256, full scale") << "high" << 256 << 0.3 << 0.0 << true << 1000;
    QTest::newRow("band pass, order 63") << "bandpass" << 63 << 0.1 << 0.2 << false << 4096;
    QTest::newRow("band pass, order 255, full scale") << "bandpass" << 255 << 0.1 << 0.3 << true << 1000;
    QTest::newRow("band stop, order 64") << "bandstop" << 64 << 0.15 << 0.3 << false << 4096;
    QTest::newRow("band stop, order 254, full scale") << "bandstop" << 254 << 0.15 << 0.3 << true << 1000;
}

void QvxJobCalcFIRTest::filterAgainstScipy()
{
    QFETCH(QString, sKind);
    QFETCH(int, iOrder);
    QFETCH(double, dLow);
    QFETCH(double, dHigh);
    QFETCH(bool, bFullScale);
    QFETCH(int, iBlock);
    const QString sCase = QStringLiteral("fir_filter_%1_%2_%3_%4").arg(sKind).arg(iOrder).arg(bFullScale).arg(iBlock);
    const std::vector<double> vdTaps = vdDesign(sCase, uint32_t(iOrder), sKind, dLow, dHigh);
    // An oracle that failed gives no taps and ends the test here, before an empty filter is
    // compared.
    QCOMPARE(int(vdTaps.size()), iOrder + 1);
    // No multiple of either block length: blocks of 1000 leave a last one of 11 samples, shorter
    // than the history of most filters in the table, and blocks of 4096 leave 1339.
    constexpr int kSamples = 30011;
    std::vector<int16_t> vnIn(kSamples);
    for (int i = 0; i < kSamples; ++i)
        vnIn[size_t(i)] = bFullScale ? nFullScale(0, uint32_t(i)) : nRandom(0, uint32_t(i));
    // Block by block, the history carried over.
    QVX_FIRHistory oFilter(vdTaps);
    std::vector<int16_t> vnOut(kSamples);
    for (int p = 0; p < kSamples; p += iBlock)
        oFilter.vFilter(vnIn.data() + p, std::min(iBlock, kSamples - p), vnOut.data() + p);
    // The same in one block.
    QVX_FIRHistory oWhole(vdTaps);
    std::vector<int16_t> vnWhole(kSamples);
    oWhole.vFilter(vnIn.data(), kSamples, vnWhole.data());
    // Exactly equal, not nearly: the cutting into blocks must not show in a single sample.
    QVERIFY(vnOut == vnWhole);
    QVERIFY(bCheck(sCase, QVector<double>(vnIn.begin(), vnIn.end()), vdTaps,
                   QVector<double>(vnOut.begin(), vnOut.end()), "int16"));
}

void QvxJobCalcFIRTest::wideSamplesSaturate()
{
    // 32-bit samples: the same filter, saturating at the 32-bit limits.
    std::vector<int32_t> vlIn(5003);
    // This generator gives the same numbers for a seed on every platform, so the input is
    // repeatable.
    std::mt19937 oGen(99);
    // 350 samples within 1000 of the upper limit take turns with 350 spread over the whole 32-bit
    // range.
    for (size_t i = 0; i < vlIn.size(); ++i)
        vlIn[i] = i % 700 < 350 ? std::numeric_limits<int32_t>::max() - int32_t(oGen() % 1000)
                                : int32_t(oGen());
    // The taps sum to 1.5, so the runs near the maximum would come out at about 3.2e9 and have to
    // be clipped.
    const std::vector<double> vdTaps{0.9, 0.8, -0.3, 0.1};
    QVX_FIRHistory oFilter(vdTaps);
    std::vector<int32_t> vlOut(vlIn.size());
    // 5003 samples make six blocks of 777 and a last one of 341.
    for (size_t p = 0; p < vlIn.size(); p += 777)
        oFilter.vFilter(vlIn.data() + p, int64_t(std::min<size_t>(777, vlIn.size() - p)), vlOut.data() + p);
    // Shows that the input really drives the filter into the limit; without this the comparison
    // below could pass with no clipping at all.
    QVERIFY(std::count(vlOut.begin(), vlOut.end(), std::numeric_limits<int32_t>::max()) > 100);
    QVERIFY(bCheck("fir_wide", QVector<double>(vlIn.begin(), vlIn.end()), vdTaps,
                   QVector<double>(vlOut.begin(), vlOut.end()), "int32"));
    // The limits and NaN as a table.
    QCOMPARE(QVX_FIRHistory::wSaturate16(32767.9), int16_t(32767));
    QCOMPARE(QVX_FIRHistory::wSaturate16(40000.0), int16_t(32767));
    QCOMPARE(QVX_FIRHistory::wSaturate16(-32768.5), int16_t(-32768));
    // Truncated toward zero; rounding down would give -2.
    QCOMPARE(QVX_FIRHistory::wSaturate16(-1.5), int16_t(-1));
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    QCOMPARE(QVX_FIRHistory::wSaturate16(std::nan("")), int16_t(0));
    QCOMPARE(QVX_FIRHistory::lSaturate32(3e9), std::numeric_limits<int32_t>::max());
    QCOMPARE(QVX_FIRHistory::lSaturate32(-3e9), std::numeric_limits<int32_t>::min());
    QCOMPARE(QVX_FIRHistory::lSaturate32(std::nan("")), 0);
}

void QvxJobCalcFIRTest::jobAgainstScipy_data()
{
    QTest::addColumn<QString>("sKind");
    QTest::addColumn<int>("iOrder");
    QTest::addColumn<bool>("bFullScale");
    QTest::newRow("low pass 63, random") << "low" << 63 << false;
    QTest::newRow("high pass 64, full scale") << "high" << 64 << true;
}

void QvxJobCalcFIRTest::jobAgainstScipy()
{
    QFETCH(QString, sKind);
    QFETCH(int, iOrder);
    QFETCH(bool, bFullScale);
    const QString sCase = QStringLiteral("fir_job_%1_%2").arg(sKind).arg(iOrder);
    QVERIFY(m_oStage.bStart(sCase));
    // Longer than one block of the engine, so the history crosses blocks.
    QVERIFY(m_oStage.bMakeFile(1, 300000, bFullScale ? nFullScale : nRandom));
    // The script designs the taps, so the job is tested apart from the design code of the record.
    const std::vector<double> vdTaps = vdDesign(sCase, uint32_t(iOrder), sKind, 0.1, 0.0);
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, vdTaps);
    QCOMPARE(dwRun(poJob), 0u);
    // Results are found by the id of their source channel, which also works for a job with several
    // sources.
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult && poResult->bIsDataValid());
    QCOMPARE(poResult->qwGetLen(false), int64_t(300000));
    QCOMPARE(poResult->dGetSampleRate(false), QVX_JobFixture::kSampleRate);
    // The result is read back through the engine, so writing and storing it are tested along with
    // the filter.
    QVERIFY(bCheck(sCase, vdSource(0), vdTaps, vdReadResult(m_oStage.hGetEngine(), poResult), "int16"));
}

void QvxJobCalcFIRTest::lowPassRemovesNoise()
{
    // A sine of 1024 samples per period with seeded noise of the whole
    // band: the low pass keeps the sine (delayed by Order / 2) and takes
    // most of the noise.
    auto fnClean = [](uint32_t i) { return 20000.0 * std::sin(2.0 * M_PI * double(i) / 1024.0); };
    auto fnNoisy = [fnClean](uint32_t, uint32_t i) {
        // At most 20000 + 3000 = 23000, well inside 16 bits, so no clipping disturbs the noise
        // figures.
        return int16_t(std::lround(fnClean(i) + double(nSampleNoise(31337u, 0, i, -3000, 3000))));
    };
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_noise")));
    QVERIFY(m_oStage.bMakeFile(1, 100000, fnNoisy));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    const std::vector<double> vdTaps = vdDesign("fir_noise", 64, "low", 0.01, 0.0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, vdTaps, true);
    QCOMPARE(dwRun(poJob), 0u);
    const QVector<double> vdOut = vdReadResult(m_oStage.hGetEngine(), poJob->poPairedResult(poSource->lGetChID()));
    QCOMPARE(vdOut.size(), 100000);
    const QVector<double> vdIn = vdSource(0);
    double dNoiseIn = 0.0, dNoiseOut = 0.0;
    // The first 64 outputs are left out because their 65 taps still reach back before the first
    // sample, where the history is 0.
    for (uint32_t i = 64; i < 100000; ++i)
    {
        dNoiseIn += std::pow(vdIn[int(i)] - fnClean(i), 2);
        // The output is compared with the sine 32 samples earlier, half of order 64. As i starts
        // at 64, the unsigned difference cannot wrap.
        dNoiseOut += std::pow(vdOut[int(i)] - fnClean(i - 32), 2);
    }
    // The root of the two energies gives the share of the noise amplitude that is left.
    const double dRatio = std::sqrt(dNoiseOut / dNoiseIn);
    QVERIFY2(dRatio < 0.2, qPrintable(QString("noise left: %1").arg(dRatio)));
}

void QvxJobCalcFIRTest::jobSmallCases()
{
    const QVector<int16_t> vnIn{7, -3, 100, 32767, -32768, 5, -5, 1};
    struct Case
    {
        const char* pszName;
        std::vector<double> vdTaps;
        QVector<double> vdExpected;
    };
    // For the two-tap mean (7 + 0) / 2 = 3.5 gives 3, (32767 - 32768) / 2 = -0.5 gives 0 and (5 -
    // 32768) / 2 = -16381.5 gives -16381. With gain two, 2 x 32767 = 65534 is clipped to 32767.
    const Case aoCases[] = {
        {"empty set", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"identity", {1.0}, {7, -3, 100, 32767, -32768, 5, -5, 1}},
        // (x[n] + x[n-1]) / 2 truncated toward zero, x[-1] = 0.
        {"two-tap mean", {0.5, 0.5}, {3, 2, 48, 16433, 0, -16381, 0, -2}},
        {"gain two saturates", {2.0}, {14, -6, 200, 32767, -32768, 10, -10, 2}},
        {"NaN gives zero", {std::nan("")}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    int iCase = 0;
    for (const Case& roCase : aoCases)
    {
        // Every case gets a stage and a name of its own, so no job or result of one case is left
        // for the next.
        QVERIFY(m_oStage.bStart(QStringLiteral("fir_small%1").arg(iCase++)));
        QVERIFY(m_oStage.bMakeFile(1, uint32_t(vnIn.size()), [vnIn](uint32_t, uint32_t i) { return vnIn[int(i)]; }));
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
        QVX_JobCalcFIR* poJob = poNewJob({poSource}, roCase.vdTaps);
        QCOMPARE(dwRun(poJob), 0u);
        const QVector<double> vdValues =
            vdReadResult(m_oStage.hGetEngine(), poJob->poPairedResult(poSource->lGetChID()));
        QVERIFY2(vdValues == roCase.vdExpected, roCase.pszName);
        vEndStage();
    }
}

void QvxJobCalcFIRTest::gainCorrection()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_gain")));
    QVERIFY(m_oStage.bMakeFile(1, 5000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // {1, 1} becomes {0.5, 0.5}; a second run leaves it so.
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, {1.0, 1.0}, true);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->roCoefficients().vdGetInUse(), std::vector<double>({0.5, 0.5}));
    // This run takes the waking path of dwRun. The sum is 1 after the first correction, so
    // dividing again changes nothing.
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->roCoefficients().vdGetInUse(), std::vector<double>({0.5, 0.5}));
    QVERIFY(bCheck("fir_gain_mean", vdSource(0), {0.5, 0.5},
                   vdReadResult(m_oStage.hGetEngine(), poJob->poPairedResult(poSource->lGetChID())), "int16"));
    // A high pass sums to zero: its taps are used as they are, not blown
    // up by the division.
    const std::vector<double> vdHigh{-0.25, 0.5, -0.25};
    QVX_JobCalcFIR* poHigh = poNewJob({poSource}, vdHigh, true);
    QCOMPARE(dwRun(poHigh), 0u);
    // These taps sum to exactly 0 (-0.25 + 0.5 - 0.25), so the correction has nothing to divide
    // by, and the run still reports no error.
    QCOMPARE(poHigh->roCoefficients().vdGetInUse(), vdHigh);
    QVERIFY(bCheck("fir_gain_high", vdSource(0), vdHigh,
                   vdReadResult(m_oStage.hGetEngine(), poHigh->poPairedResult(poSource->lGetChID())), "int16"));
}

void QvxJobCalcFIRTest::delayCorrection()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_delay")));
    QVERIFY(m_oStage.bMakeFile(1, 2000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    const std::vector<double> vdTaps = vdDesign("fir_delay", 63, "low", 0.1, 0.0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, vdTaps);
    poJob->vSetDelayCorrection(true);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    // Order 63 at 1 MS/s: 31.5 us, the group delay of the symmetric taps.
    QCOMPARE(poResult->dGetTimeShift(), 31.5e-6);
    // The time shift is in seconds and the X offset in microseconds. The shift is taken off when
    // the offset is read, and the stored member stays as it was.
    QCOMPARE(poResult->dGetXOffset(), poResult->dGetXOffsetMember() - 31.5);
    QVX_Oracle oOracle("fir_delay");
    QVERIFY(oOracle.bWriteDoubles("taps.f64", QVector<double>(vdTaps.begin(), vdTaps.end())));
    QVERIFY2(oOracle.bRun("fir_filter.py", {"delay", "63", QString::number(poResult->dGetTimeShift() * 1e6, 'g', 17)}),
             qPrintable(oOracle.sGetReport()));
    // Off: no shift. Order 0 has no delay (no wrap to a huge value).
    poJob->vSetDelayCorrection(false);
    // The changed setting takes effect with the next run, which has to reset the shift on the same
    // result channel.
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poResult->dGetTimeShift(), 0.0);
    QCOMPARE(QVX_JobCalcFIR::dDelaySeconds(0, 1e6), 0.0);
}

// The result stored in a data file of its own and converted to text by
// quvexconvert: its time column is the corrected one, the source's times
// less the filter delay, as the display draws the result.
void QvxJobCalcFIRTest::delayCorrectionReachesTheStoredFile()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_delay_stored")));
    QVERIFY(m_oStage.bMakeFile(1, 3000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    // The trigger is moved away from the start, so the expected times also have to include the
    // trigger position of the source.
    poSource->vSetTrigPos(1000);
    const std::vector<double> vdTaps = vdDesign("fir_delay_stored", 63, "low", 0.1, 0.0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, vdTaps);
    poJob->vSetDelayCorrection(true);
    // A temporary file would be used instead of the path set below.
    poJob->vSetUseTmpFile(false);
    poJob->vSetDestFilePath(m_oStage.poGetSettings()->sGetCalcDir() + "fir_delay.qvxdat");
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult);
    // Sample times are in microseconds and the stored column in seconds; 31.5e-6 is the delay of
    // order 63 at 1 MS/s.
    const double dFirst = poSource->dGetSampleTime(0) / 1e6 - 31.5e-6;
    QCOMPARE(poResult->dGetSampleTime(0) / 1e6, dFirst);
    QVX_Oracle oOracle("fir_delay_stored");
    const QString sText = oOracle.sGetFolder() + "/result.txt";
    // An empty string means that the conversion worked; otherwise it holds the reason.
    const QString sWhy = m_oStage.sConvertToText(poResult->poGetFile(), sText);
    QVERIFY2(sWhy.isEmpty(), qPrintable(sWhy));
    QVERIFY2(oOracle.bRun("stored_times.py", {sText, QString::number(dFirst, 'g', 17), "1000000", "3000"}),
             qPrintable(oOracle.sGetReport()));
}

void QvxJobCalcFIRTest::namesAndSourcesWithoutData()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_names")));
    QVERIFY(m_oStage.bMakeFile(2, 1000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, {1.0});
    // The filter type picks the prefix of the result name, here BP for type 2.
    poJob->vSetFilterType(2);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->poPairedResult(poSource->lGetChID())->sGetName(), "FIR_BP_" + poSource->sGetName());
    QCOMPARE(poJob->sGetDestChBaseName(), QStringLiteral("FIR_BP"));
    // 1000 samples of 16 bits take 2000 bytes.
    QCOMPARE(poJob->llGetResultSize(), int64_t(2000));
    // Another channel as the only source keeps the result channel and its
    // id; deleting the result lets the source go.
    QVX_FileAIChannel* poResultA = poJob->poPairedResult(poSource->lGetChID());
    const int32_t lResultId = poResultA->lGetChID();
    QVX_FileAIChannel* poOther = m_oStage.poGetChannel(1);
    poJob->vReplaceSource(poOther);
    QCOMPARE(poJob->vpoGetSources(), std::vector<QVX_Channel*>{poOther});
    QVERIFY(poJob->poPairedResult(poOther->lGetChID()));
    // The id stays, so whatever refers to the result channel by its id still finds it after the
    // change of source.
    QCOMPARE(poJob->poPairedResult(poOther->lGetChID())->lGetChID(), lResultId);
    poJob->vRemoveResultChannel(poResultA->sGetName());
    QVERIFY(poJob->vpoGetSources().empty());
    // Source and pairing have to go together; an entry left behind would pair a source with a
    // channel that is gone.
    QVERIFY(poJob->roGetPairing().isEmpty());

    // A source without data yet: its result channel is made, not expected,
    // offered to the displays, and the run succeeds without writing.
    QVX_FileAIChannel* poEmpty = m_oStage.poGetChannel(1);
    poEmpty->vSetDataValid(false, false);
    QVX_JobCalcFIR* poWaiting = poNewJob({poEmpty}, {1.0});
    QObject oReceiver;
    QStringList lsAnnounced;
    QObject::connect(poWaiting, &QVX_CalcJob::sigAddChToDisplays, &oReceiver,
                     [&lsAnnounced](int, std::vector<QVX_Channel*>* pv) {
                         for (QVX_Channel* po : *pv)
                             lsAnnounced << po->sGetName();
                         // The vector comes with the signal and belongs to the receiver, which has
                         // to free it.
                         delete pv;
                     });
    QCOMPARE(dwRun(poWaiting), 0u);
    QVX_FileAIChannel* poResult = poWaiting->poPairedResult(poEmpty->lGetChID());
    QVERIFY(poResult);
    QVERIFY(!poResult->bIsDataExpected());
    QVERIFY(!poResult->bIsDataValid());
    // The announcement can still be waiting in the event queue when the run has ended, so the
    // comparison is repeated for a while.
    QTRY_COMPARE(lsAnnounced, QStringList{poResult->sGetName()});
    QCOMPARE(poWaiting->llGetResultSize(), int64_t(0));
}

void QvxJobCalcFIRTest::sourcesOfTwoFiles()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_two_files")));
    QVERIFY(m_oStage.bMakeFile(1, 7000, nRandom));
    // The second file takes the noise of channel 5, so its samples differ from those of the first;
    // with equal data a mix-up of the files would pass.
    QVERIFY(m_oStage.bAddFile(QStringLiteral("second"), 1, 7000, [](uint32_t, uint32_t i) {
        return nRandom(5, i);
    }));
    QVX_FileAIChannel* poA = m_oStage.poGetChannel(0);
    // The index counts across the files: channel 0 is in the first and channel 1 in the second.
    QVX_FileAIChannel* poB = m_oStage.poGetChannel(1);
    const std::vector<double> vdTaps{0.25, 0.5, 0.25};
    QVX_JobCalcFIR* poJob = poNewJob({poA, poB}, vdTaps);
    QCOMPARE(dwRun(poJob), 0u);
    // Each source is read from its own file.
    QVERIFY(bCheck("fir_two_files_a", vdSource(0), vdTaps,
                   vdReadResult(m_oStage.hGetEngine(), poJob->poPairedResult(poA->lGetChID())), "int16"));
    QVERIFY(bCheck("fir_two_files_b", vdSource(1), vdTaps,
                   vdReadResult(m_oStage.hGetEngine(), poJob->poPairedResult(poB->lGetChID())), "int16"));
}

void QvxJobCalcFIRTest::abortAfterABlock()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_abort")));
    // Long enough for several blocks, so the job still has work left when the stop request
    // arrives.
    QVERIFY(m_oStage.bMakeFile(1, 2000000, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, std::vector<double>(255, 1.0 / 255));
    poJob->vSetLoopMode(false);
    // The first progress report comes from the job's thread inside the
    // run; the stop request set there ends it after that block.
    std::atomic<int> iReports{0};
    QObject::connect(poJob, &QVX_CalcJob::sigSetChCalcProgress, poJob, [poJob, &iReports](const QString&, unsigned int dwPercent) {
        // The direct connection runs this in the thread that sends the signal, so the request is
        // set before the job goes on. A queued one could arrive after the end. The counter is
        // atomic because that thread is not the one of the test.
        if (dwPercent > 0 && iReports++ == 0)
            poJob->vSetStopRequest(true);
    }, Qt::DirectConnection);
    QObject oReceiver;
    int iAborted = 0;
    QObject::connect(poJob, &QVX_CalcJob::sigSetCalcJobAborted, &oReceiver, [&iAborted](int) { ++iAborted; });
    QCOMPARE(dwRun(poJob), 0u);  // a user abort is no error
    // The abort message goes to a receiver in this thread and may be delivered only after dwRun
    // has returned.
    QTRY_COMPARE(iAborted, 1);
    QVX_FileAIChannel* poResult = poJob->poPairedResult(poSource->lGetChID());
    // The result channel exists, but its half-written data must not be offered as valid.
    QVERIFY(poResult && !poResult->bIsDataValid());
}

void QvxJobCalcFIRTest::storedSettings()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_settings")));
    QVERIFY(m_oStage.bMakeFile(1, 100, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFIR* poJob = poNewJob({poSource}, {0.1, 0.2, 0.3, 0.4});
    poJob->vSetFilterType(4);
    QCOMPARE(dwRun(poJob), 0u);
    QMap<QString, QVariant> map;
    poJob->vSaveSettings(map);
    // These keys are the stored format: a project saved earlier can be read only as long as they
    // keep their names.
    for (const char* psz : {"Window", "CutOffFrequencyLow", "CutOffFrequencyHigh", "Order", "FilterType",
                            "DelayCorrection", "GainCorrection", "Coeff0", "Coeff3", "NameCh0", "ColorCh0",
                            "DestChID0", "UseTmpFile", "DestFilePath", "DestChBaseName"})
        QVERIFY2(map.contains(psz), psz);
    QCOMPARE(map.value("Order").toUInt(), 3u);
    QCOMPARE(map.value("Coeff2").toDouble(), 0.3);
    // Window and cut-offs were never set on this job, so these three are the defaults of a new
    // one.
    QCOMPARE(map.value("Window").toInt(), 5);
    QCOMPARE(map.value("CutOffFrequencyLow").toDouble(), 0.25);
    QCOMPARE(map.value("CutOffFrequencyHigh").toDouble(), 0.26);
    QVERIFY(!map.contains("Coeff4"));

    // Stored orders as a table: a hostile one is refused and the set keeps
    // its size; keys beyond the count are ignored; absent corrections are
    // off.
    const struct
    {
        // The value as stored, then the order and count expected after loading. 65535 is the
        // highest order accepted, with 65536 taps. The refused values leave the default of order
        // 63 with 64 taps; for 4294967295 the order plus one would even wrap to 0.
        QVariant oOrder;
        uint32_t dwOrder;
        uint32_t dwCount;
    } aoCases[] = {{QVariant(2u), 2, 3}, {QVariant(65535u), 65535, 65536}, {QVariant(65536u), 63, 64},
                   {QVariant(4294967295u), 63, 64}, {QVariant("many"), 63, 64}, {QVariant(0u), 0, 1}};
    for (const auto& roCase : aoCases)
    {
        // Made without calculation data and with id -1: loading settings must not need a running
        // job.
        QVX_JobCalcFIR oLoaded(QStringLiteral("FIR Filter"), nullptr, -1, 0);
        oLoaded.vSetSettings(m_oStage.poGetSettings());
        QMap<QString, QVariant> mapIn{{"Order", roCase.oOrder}, {"Coeff0", 0.5}, {"Coeff1", 0.25},
                                      {"Coeff9", 9.0}};
        QVERIFY(oLoaded.bLoadSettings(mapIn));
        QCOMPARE(oLoaded.dwGetOrder(), roCase.dwOrder);
        QCOMPARE(oLoaded.roCoefficients().dwGetCount(), roCase.dwCount);
        QCOMPARE(*oLoaded.roCoefficients().pdGetCoefficient(0), 0.5);
        // Order 0 has one tap only, so there is no second coefficient to look at.
        if (roCase.dwCount > 1)
            QCOMPARE(*oLoaded.roCoefficients().pdGetCoefficient(1), 0.25);
        // A new job has this correction on, so the missing key has to switch it off and not merely
        // leave it alone.
        QVERIFY(!oLoaded.bGetDelayCorrection());
        QVERIFY(!oLoaded.bGetGainCorrection());
    }

    // The whole map back into a job over the same source.
    QVX_JobCalcFIR* poReloaded = poNewJob({poSource}, {});
    // The job starts with no taps at all, so the count has to come from the stored order before
    // the coefficients can be taken over.
    QVERIFY(poReloaded->bLoadSettings(map));
    QCOMPARE(poReloaded->roCoefficients().vdGetInUse(), std::vector<double>({0.1, 0.2, 0.3, 0.4}));
    QCOMPARE(poReloaded->lGetFilterType(), 4);
    QVERIFY(poReloaded->bGetDelayCorrection());
    QVX_FileAIChannel* poResult = poReloaded->poPairedResult(poSource->lGetChID());
    QVERIFY(poResult);
    // The stored id was held by the first job's channel: a new one is taken.
    QVERIFY(poResult->lGetChID() != map.value("DestChID0").toInt());
    // This job was never run, so nothing else takes care of it; it has to go before cleanup ends
    // the stage it refers to.
    delete poReloaded;
}

void QvxJobCalcFIRTest::copiesAndDuplicates()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("fir_copies")));
    QVERIFY(m_oStage.bMakeFile(1, 100, nRandom));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    QVX_JobCalcFIR* poTemplate = poNewJob({poSource}, {0.5, 0.5});
    poTemplate->vSetFilterType(1);
    poTemplate->vSetDelayCorrection(false);
    // The second dot in the file name tests that a number is put before the last extension only:
    // fir.result.qvxdat becomes fir.result_2.qvxdat.
    poTemplate->vSetDestFilePath("QVX_PRJ_CALC_DIR/fir.result.qvxdat");
    QVX_JobCalcFIR oCopy(QStringLiteral("FIR Filter"), nullptr, -1, 0);
    oCopy.vSetupResultChannels(poTemplate, 2, 3);
    QCOMPARE(oCopy.sGetDestFilePath(), QStringLiteral("QVX_PRJ_CALC_DIR/fir.result_2.qvxdat"));
    QCOMPARE(oCopy.roCoefficients().vdGetInUse(), std::vector<double>({0.5, 0.5}));
    QCOMPARE(oCopy.lGetFilterType(), 1);
    QVERIFY(!oCopy.bGetDelayCorrection());
    QVX_JobCalcFIR oSingle(QStringLiteral("FIR Filter"), nullptr, -1, 0);
    // As the only job of its set it keeps the path as it is, without a number.
    oSingle.vSetupResultChannels(poTemplate, 0, 1);
    QCOMPARE(oSingle.sGetDestFilePath(), QStringLiteral("QVX_PRJ_CALC_DIR/fir.result.qvxdat"));
    std::unique_ptr<QVX_Job> poDuplicate(poTemplate->poDuplicate());
    auto* poFir = qobject_cast<QVX_JobCalcFIR*>(poDuplicate.get());
    QVERIFY(poFir);
    QCOMPARE(poFir->vpoGetSources(), poTemplate->vpoGetSources());
    QCOMPARE(poFir->roCoefficients().vdGetInUse(), std::vector<double>({0.5, 0.5}));
    // Original and duplicate must not share a result file, or one would write over the other's
    // data.
    QVERIFY(poFir->sGetResultFileName() != poTemplate->sGetResultFileName());
    // The template was never run and is deleted here. The duplicate goes only at the end of the
    // function, so it must not need the template any more.
    delete poTemplate;
}

// Supplies main with the application object whose event loop the queued signals need. The moc file
// is included because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(QvxJobCalcFIRTest)
#include "qvxjobcalcfir_test.moc"
