// SPDX-License-Identifier: GPL-3.0-or-later
// "All Dynamic parameters" on spectra the FFT job makes from synthetic
// recordings (65536 points, rectangular window, fundamental on bin 1021,
// B = 20, six harmonics): the closed forms of an ideal 12-bit converter
// and of known harmonics, linear against dB spectra, and a least-squares
// fit by numpy that knows nothing of the bin classes.
// ctest-labels: threads
#include <QtTest>

#include <cmath>
#include <random>

#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/jobs/qvx_fftcalc.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kPoints = 65536;
// Being odd, 1021 shares no factor with 65536, so no two samples fall on the same phase and the
// rounding error does not repeat within the recording. An even bin would repeat it.
constexpr uint32_t kBin = 1021;

// Phase in radians of harmonic n at sample i. Each harmonic makes n * 1021 whole cycles over the
// recording, e.g. 2042 for n = 2, so its power stays in one bin without a tapering window.
double dPhase(uint32_t i, uint32_t n)
{
    return 2.0 * kPi * double(n) * kBin * i / kPoints;
}

// All in dB except the two ENOB values, which are bits. The zeros stand for "not measured" as long
// as bFound is false.
struct Values
{
    double dSNR = 0, dTHD = 0, dSINAD = 0, dENOBsinad = 0, dENOBsnr = 0, dSFDRincl = 0, dSFDRexcl = 0;
    bool bFound = false;
};
}  // namespace

class QvxDynParamsFromFFTTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function, also when a QVERIFY has returned early, so the
    // next bStart() follows a stopped stage.
    void cleanup() { m_oStage.vStop(); }
    void idealTwelveBitConverter();
    void knownHarmonicsLinearAndDecibel();
    void noisySineAgainstLeastSquares();

private:
    // The FFT of channel 0 in the unit, then all dynamic parameters of it.
    Values oMeasure(int32_t lUnit)
    {
        Values oValues;
        QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
        auto* poFFT = new QVX_JobCalcFFT(QStringLiteral("FFT"), m_oStage.poGetCalcData(), poControl->lNewJobId(), 1);
        poFFT->vSetSettings(m_oStage.poGetSettings());
        poFFT->vSetSourceChannels({poSource});
        poFFT->vSetLoopMode(false);
        *poFFT->plWindowType() = 0;
        *poFFT->plAmplitudeUnit() = lUnit;
        if (!m_oStage.bRun(poFFT))
            return oValues;
        QVX_FileAIChannel* poSpectrum = poFFT->poGetResultChannel(QVX_JobCalcFFT::kResultAmplitude, poSource->lGetChID());
        if (!poSpectrum || !poSpectrum->bIsDataValid())
            return oValues;
        // This job reads the spectrum channel rather than the recording, so it can be set up only
        // once the FFT has run and its result is valid.
        QVX_CalcJob* poJob = poControl->poCreateJob(38);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetCalculationData(m_oStage.poGetCalcData());
        poJob->vSetLoopMode(false);
        poJob->vSetSourceChannels({poSpectrum});
        if (!m_oStage.bRun(poJob))
            return oValues;
        (void)QTest::qWaitFor([&] { return !poJob->bIsRunning(); }, 5000);
        // The results hang on the spectrum channel under the id of the job that computed them.
        const QVX_CalcValueInfo* poInfo = poSpectrum->poGetCalcValueInfo(poJob->lGetJobId());
        const CalcResultSet* poSet = poInfo ? poInfo->poGetResults() : nullptr;
        // The names must match the result set's to the character, colon and tab included. A
        // missing entry gives NaN, which fails every tolerance check below, since comparisons with
        // NaN are false.
        auto dValue = [poSet](const char* pszName) {
            const CalcResultSet* poChild = poSet ? poSet->poGetChild(QLatin1String(pszName)) : nullptr;
            return poChild && !poChild->loEntries.isEmpty() ? poChild->loEntries.front().oValue.toDouble() : NAN;
        };
        oValues.dSNR = dValue("SNR:\t");
        oValues.dTHD = dValue("THD:\t");
        oValues.dSINAD = dValue("SINAD:\t");
        oValues.dENOBsinad = dValue("ENOB (SINAD):\t");
        oValues.dENOBsnr = dValue("ENOB (SNR):\t");
        oValues.dSFDRincl = dValue("SFDR incl:\t");
        oValues.dSFDRexcl = dValue("SFDR excl:\t");
        oValues.bFound = poSet != nullptr && std::isfinite(oValues.dSNR);
        qInfo("SNR %.4f THD %.4f SINAD %.4f ENOB %.4f/%.4f SFDR %.4f/%.4f", oValues.dSNR, oValues.dTHD, oValues.dSINAD,
              oValues.dENOBsinad, oValues.dENOBsnr, oValues.dSFDRincl, oValues.dSFDRexcl);
        return oValues;
    }
    bool bStage(const QString& sCase, const QVX_JobFixture::SampleFn& fn)
    {
        if (!m_oStage.bStart(sCase) || !m_oStage.bMakeFile(1, kPoints, fn))
            return false;
        // Sets the raw full scale that dBFS refers to; must precede oMeasure(). The codes peaking
        // near 30000 then lie about 0.77 dB below it.
        m_oStage.poGetChannel(0)->vSetMaxRawValue(32767);
        return true;
    }
    QVX_JobFixture m_oStage;
};

void QvxDynParamsFromFFTTest::idealTwelveBitConverter()
{
    // Codes of a 12-bit converter at full scale, placed in 16 bits.
    QVERIFY(bStage(QStringLiteral("dyn12bit"), [](uint32_t, uint32_t i) {
        // Rounding to whole steps before multiplying by 16 leaves the error of a 12-bit converter.
        // The largest code is 16 * 2047 = 32752, which still fits int16_t.
        return int16_t(16 * std::lround(2047.0 * std::sin(dPhase(i, 1))));
    }));
    const Values o = oMeasure(kFFTUnitDBFS);
    QVERIFY(o.bFound);
    // The ideal value is 74.0 dB. The 0.5 dB allowed here is worth 0.083 bit at 6.02 dB per bit,
    // in line with the 0.1 bit below.
    QVERIFY2(std::abs(o.dSNR - (6.02 * 12 + 1.76)) < 0.5, qPrintable(QString::number(o.dSNR)));
    QVERIFY2(std::abs(o.dENOBsnr - 12.0) < 0.1, qPrintable(QString::number(o.dENOBsnr)));
}

void QvxDynParamsFromFFTTest::knownHarmonicsLinearAndDecibel()
{
    QVERIFY(bStage(QStringLiteral("dynharmonics"), [](uint32_t, uint32_t i) {
        // Second harmonic at -60 dB and third at -70 dB of the fundamental, about 30 and 9.5 codes
        // high.
        const double d = std::sin(dPhase(i, 1)) + 1e-3 * std::sin(dPhase(i, 2)) + std::pow(10.0, -3.5) * std::sin(dPhase(i, 3));
        return int16_t(std::lround(30000.0 * d));
    }));
    const Values oDB = oMeasure(kFFTUnitDBFS);
    const Values oLinear = oMeasure(kFFTUnitVrms);
    QVERIFY(oDB.bFound && oLinear.bFound);
    // Harmonic powers add: 1e-6 + 1e-7 = 1.1e-6, or -59.59 dB. THD is negative, while SFDR below
    // is a positive distance, set by the stronger second harmonic alone.
    const double dTHD = 20.0 * std::log10(std::sqrt(1e-6 + 1e-7));
    QVERIFY2(std::abs(oDB.dTHD - dTHD) < 0.01, qPrintable(QString::number(oDB.dTHD, 'g', 10)));
    QVERIFY2(std::abs(oDB.dSFDRincl - 60.0) < 0.01, qPrintable(QString::number(oDB.dSFDRincl, 'g', 10)));
    // Noise and distortion add as powers, hence the opposite signs of SNR and THD in the
    // exponents. An SNR of 60 with a THD of -59.59 would give 56.78 dB. This relates the job's own
    // figures, so the tolerance is only for rounding.
    const double dSINAD = -20.0 * std::log10(std::sqrt(std::pow(10.0, -oDB.dSNR / 10.0) + std::pow(10.0, oDB.dTHD / 10.0)));
    QVERIFY(std::abs(oDB.dSINAD - dSINAD) < 1e-9);
    for (auto pd : {&Values::dSNR, &Values::dTHD, &Values::dSINAD, &Values::dSFDRincl, &Values::dSFDRexcl})
        QVERIFY2(std::abs(oDB.*pd - oLinear.*pd) < 0.01,
                 qPrintable(QStringLiteral("%1 %2").arg(oDB.*pd).arg(oLinear.*pd)));
}

void QvxDynParamsFromFFTTest::noisySineAgainstLeastSquares()
{
    // Kept in a vector because the recording and the fit must see the same codes.
    std::vector<int16_t> vnCodes(kPoints);
    std::mt19937 oRandom(2024);
    // The deviation is a thousandth of the sine's RMS, about 21.2 codes, which makes the SNR 60
    // dB. The fixed seed repeats the noise, but the standard leaves the distribution's algorithm
    // to the library, so values may differ between platforms.
    std::normal_distribution<double> oNoise(0.0, 30000.0 / std::sqrt(2.0) * 1e-3);
    for (uint32_t i = 0; i < kPoints; ++i)
    {
        // The shifted phases change the waveform but not the harmonic powers, so THD must not
        // depend on them.
        const double d = std::sin(dPhase(i, 1)) + 1e-3 * std::sin(dPhase(i, 2) + 0.3) +
                         std::pow(10.0, -3.5) * std::cos(dPhase(i, 3));
        vnCodes[i] = int16_t(std::lround(30000.0 * d + oNoise(oRandom)));
    }
    QVERIFY(bStage(QStringLiteral("dynnoisy"), [&vnCodes](uint32_t, uint32_t i) { return vnCodes[i]; }));
    const Values o = oMeasure(kFFTUnitDBFS);
    QVERIFY(o.bFound);
    QVERIFY2(std::abs(o.dSNR - 60.0) < 1.0, qPrintable(QString::number(o.dSNR)));
    QVX_Oracle oOracle(QStringLiteral("dynparams/fit"));
    QVERIFY(oOracle.bWriteInt16("raw.i16", QVector<int16_t>(vnCodes.begin(), vnCodes.end())));
    // The script receives the five values in this order; change both together.
    QVERIFY(oOracle.bWriteDoubles("results.f64", {o.dSNR, o.dTHD, o.dSINAD, o.dENOBsinad, o.dENOBsnr}));
    QVERIFY2(oOracle.bRun(QStringLiteral("dyn_fit.py"), {QString::number(kBin), QStringLiteral("6")}),
             qPrintable(oOracle.sGetReport()));
}

QTEST_GUILESS_MAIN(QvxDynParamsFromFFTTest)
#include "qvxdynparamsfromfft_test.moc"
