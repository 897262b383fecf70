// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT job's numeric blocks: windows and their factors against scipy,
// the RMS-normalised transform against numpy, the display units (power
// densities against scipy's periodogram) and the radix-2 transform against
// numpy's inverse FFT.
#include <QtTest>

#include <cerrno>
#include <complex>
#include <functional>
#include <cmath>
#include <limits>
#include <vector>
#include <random>

#include "calculation/jobs/qvx_fftcalc.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

QVector<double> vdApplied(int iCount, int32_t lType, int32_t lCorrection)
{
    QVector<double> vdBlock(iCount, 1.0);
    vApplyWindow(uint64_t(iCount), vdBlock.data(), vdBlock.data(), lType, lCorrection);
    return vdBlock;
}

QVector<double> vdRandom(int iCount, unsigned uSeed)
{
    std::mt19937_64 oGen(uSeed);
    std::normal_distribution<double> oDist(0.3, 1.0);
    QVector<double> vdX(iCount);
    for (double& d : vdX)
        d = oDist(oGen);
    return vdX;
}

QVector<double> vdSine(int iCount, double dAmplitude, int iBin)
{
    QVector<double> vdX(iCount);
    for (int n = 0; n < iCount; ++n)
        vdX[n] = dAmplitude * std::sin(2.0 * kPi * iBin * n / iCount);
    return vdX;
}

QVector<double> vdMagnitudes(const QVector<double>& vdX)
{
    QVector<double> vdMag(vdX.size() / 2 + 1);
    vCalcFFTMagnitudePhase(uint64_t(vdX.size()), vdX.constData(), vdMag.data(), nullptr, 1);
    return vdMag;
}
}  // namespace

class QvxFFTCalcTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsAgainstScipy_data();
    void windowsAgainstScipy();
    void windowEdges();
    void transformAgainstNumpy_data();
    void transformAgainstNumpy();
    void transformSpecialBlocks();
    void unitsOfKnownSignals();
    void densitiesAgainstPeriodogram();
    void radix2AgainstNumpy();
    void logUnitsOnEdgeData_data();
    void logUnitsOnEdgeData();
    void inPlaceMagnitudesAgainstSpectrum();
};

void QvxFFTCalcTest::windowsAgainstScipy_data()
{
    QTest::addColumn<int>("lType");
    const char* apszNames[] = {"Rectangle", "Triangle", "Sine", "Hanning", "Hamming",
                               "Blackman", "Exact Blackman", "Blackman-Harris", "Seven-term", "Flat-Top"};
    for (int i = 0; i < kFFTWindowCount; ++i)
        QTest::newRow(apszNames[i]) << i;
}

void QvxFFTCalcTest::windowsAgainstScipy()
{
    QFETCH(int, lType);
    QVX_Oracle oOracle(QStringLiteral("fftwindow%1").arg(lType));
    const QVector<double> vdSizes{5, 64, 1001};
    for (const double dSize : vdSizes)
    {
        QVERIFY(oOracle.bWriteDoubles(QStringLiteral("a%1.f64").arg(int(dSize)), vdApplied(int(dSize), lType, 0)));
        QVERIFY(oOracle.bWriteDoubles(QStringLiteral("e%1.f64").arg(int(dSize)), vdApplied(int(dSize), lType, 1)));
    }
    QVERIFY(oOracle.bWriteDoubles("sizes.f64", vdSizes));
    QVERIFY(oOracle.bWriteDoubles("factors.f64", {dWindowAmplitudeFactor(lType), dWindowEnergyFactor(lType)}));
    QVERIFY2(oOracle.bRun("fft_windows.py", {QString::number(lType)}), qPrintable(oOracle.sGetReport()));
}

void QvxFFTCalcTest::windowEdges()
{
    // Triangle on five samples, exact zeros at the ends.
    const QVector<double> vdTriangle = vdApplied(5, 1, 0);
    QCOMPARE(vdTriangle, QVector<double>({0.0, 1.0, 2.0, 1.0, 0.0}));
    // Hamming ends and centre before correction; Blackman on four samples.
    QVERIFY(qAbs(dWindowValue(4, 0, 5) - 0.08) < 1e-15 && qAbs(dWindowValue(4, 4, 5) - 0.08) < 1e-15);
    QVERIFY(qAbs(dWindowValue(4, 2, 5) - 1.0) < 1e-15);
    const QVector<double> vdBlackman = vdApplied(4, 5, 0);
    const QVector<double> vdExpected{0.0, 0.63 * 2.38095, 0.63 * 2.38095, 0.0};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(qAbs(vdBlackman[i] - vdExpected[i]) < 1e-12, qPrintable(QString::number(vdBlackman[i])));
    // The sine window is a real window, not zeros.
    QVERIFY(qAbs(vdApplied(5, 2, 0)[2] - kPi / 2.0) < 1e-12);
    // Type 0 copies into another array; an unknown type writes nothing.
    const QVector<double> vdSrc{3.0, -1.0, 2.5};
    QVector<double> vdDst(3, 7.0);
    vApplyWindow(3, vdSrc.constData(), vdDst.data(), 0, 1);
    QCOMPARE(vdDst, vdSrc);
    for (int32_t lBad : {-1, 10})
    {
        QVector<double> vdUntouched(3, 7.0);
        vApplyWindow(3, vdSrc.constData(), vdUntouched.data(), lBad, 0);
        QCOMPARE(vdUntouched, QVector<double>(3, 7.0));
    }
}

void QvxFFTCalcTest::transformAgainstNumpy_data()
{
    QTest::addColumn<int>("iCount");
    for (int i : {1, 2, 8, 1000, 65536})
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void QvxFFTCalcTest::transformAgainstNumpy()
{
    QFETCH(int, iCount);
    const QVector<double> vdX = vdRandom(iCount, 17u + unsigned(iCount));
    const int iBins = iCount / 2 + 1;
    // One value more than the bins: nothing beyond them is written.
    std::vector<std::complex<double>> vcOut(size_t(iBins) + 1, std::complex<double>(99.0, 99.0));
    vCalcRealFFT(uint64_t(iCount), vdX.constData(), vcOut.data(), 1);
    QCOMPARE(vcOut.back(), std::complex<double>(99.0, 99.0));
    QVector<double> vdSpectrum;
    for (int k = 0; k < iBins; ++k)
        vdSpectrum << vcOut[size_t(k)].real() << vcOut[size_t(k)].imag();
    QVector<double> vdMag(iBins), vdPhase(iBins);
    vCalcFFTMagnitudePhase(uint64_t(iCount), vdX.constData(), vdMag.data(), vdPhase.data(), 1);

    // The in-place path gives the same magnitudes and phases.
    std::vector<double> vdInPlace(size_t(2 * iBins));
    std::copy(vdX.begin(), vdX.end(), vdInPlace.begin());
    QVector<double> vdInPlacePhase(iBins);
    vCalcFFTMagnitudesInPlace(uint64_t(iCount), vdInPlace.data(), vdInPlacePhase.data(), 1);
    const double dLargest = *std::max_element(vdMag.begin(), vdMag.end());
    for (int k = 0; k < iBins; ++k)
        QVERIFY2(qAbs(vdInPlace[size_t(k)] - vdMag[k]) <= 1e-12 * dLargest &&
                     (vdMag[k] < 1e-9 * dLargest || qAbs(std::remainder(vdInPlacePhase[k] - vdPhase[k], 2 * kPi)) < 1e-9),
                 qPrintable(QString::number(k)));

    QVX_Oracle oOracle(QStringLiteral("fftspectrum%1").arg(iCount));
    QVERIFY(oOracle.bWriteDoubles("x.f64", vdX));
    QVERIFY(oOracle.bWriteDoubles("spectrum.f64", vdSpectrum));
    QVERIFY(oOracle.bWriteDoubles("magnitudes.f64", vdMag));
    QVERIFY(oOracle.bWriteDoubles("phases.f64", vdPhase));
    QVERIFY2(oOracle.bRun("fft_spectrum.py"), qPrintable(oOracle.sGetReport()));
}

void QvxFFTCalcTest::transformSpecialBlocks()
{
    // A constant: its value at bin 0, nothing elsewhere.
    const QVector<double> vdMag = vdMagnitudes(QVector<double>(256, -0.75));
    QVERIFY(qAbs(vdMag[0] - 0.75) < 1e-15);
    for (int k = 1; k < vdMag.size(); ++k)
        QVERIFY(vdMag[k] < 1e-15);
    // A sine of amplitude A on bin k: A / sqrt(2) there.
    const QVector<double> vdSineMag = vdMagnitudes(vdSine(1024, 0.8, 37));
    QVERIFY(qAbs(vdSineMag[37] - 0.8 / std::sqrt(2.0)) < 1e-12);
    // Either output may be left out.
    QVector<double> vdPhase(5, 9.0);
    const QVector<double> vdShort = vdRandom(8, 3u);
    vCalcFFTMagnitudePhase(8, vdShort.constData(), nullptr, vdPhase.data(), 1);
    QVERIFY(vdPhase[0] != 9.0);
}

void QvxFFTCalcTest::unitsOfKnownSignals()
{
    auto dOne = [](double dX, uint32_t dwUnit, double dFullScale = 1.0) {
        double dY = 12345.0;
        vConvertFFTUnit(1, &dX, &dY, dwUnit, 1000.0, dFullScale, 2);
        return dY;
    };
    // 1 mW into 50 ohm; a zero meets the floor of -308.
    QVERIFY(qAbs(dOne(0.223607, kFFTUnitDBm)) < 1e-4);
    QCOMPARE(dOne(0.0, kFFTUnitDBV), -6160.0);
    QCOMPARE(dOne(0.0, kFFTUnitDBm), -3080.0);
    QCOMPARE(dLog10Floor(0.0), -308.0);
    // Code 8 of a zero is minus infinity; an unknown code writes nothing.
    errno = 0;
    QVERIFY(std::isinf(dOne(0.0, kFFTUnitDBVPerRootHz)) && dOne(0.0, kFFTUnitDBVPerRootHz) < 0);
    QCOMPARE(dOne(0.5, kFFTUnitCount), 12345.0);

    // A full-scale coherent sine on a bin reads 0 dBFS there; bin 0 of a
    // constant is referred to full scale itself, the others to full
    // scale / sqrt(2).
    const double dFullScale = 2.5;
    QVector<double> vdMag = vdMagnitudes(vdSine(4096, dFullScale, 100));
    vConvertFFTUnit(uint64_t(vdMag.size()), vdMag.constData(), vdMag.data(), kFFTUnitDBFS, 1e6, dFullScale, 4096);
    QVERIFY2(qAbs(vdMag[100]) < 1e-9, qPrintable(QString::number(vdMag[100])));
    QVector<double> vdConst{dFullScale, dFullScale / std::sqrt(2.0)};
    vConvertFFTUnit(2, vdConst.constData(), vdConst.data(), kFFTUnitDBFS, 1e6, dFullScale, 4);
    QVERIFY(qAbs(vdConst[0]) < 1e-12 && qAbs(vdConst[1]) < 1e-12);
    // dBc refers every bin to the largest from bin 1 on.
    QVector<double> vdCarrier{5.0, 0.1, 1.0, 0.01};
    vConvertFFTUnit(4, vdCarrier.constData(), vdCarrier.data(), kFFTUnitDBc, 1e6, 1.0, 8);
    QVERIFY(qAbs(vdCarrier[2]) < 1e-12 && qAbs(vdCarrier[3] + 40.0) < 1e-9 && qAbs(vdCarrier[0] - 20 * std::log10(5.0)) < 1e-9);
}

void QvxFFTCalcTest::densitiesAgainstPeriodogram()
{
    constexpr int kN = 4096;
    constexpr double kRate = 250000.0;
    QVector<double> vdX = vdRandom(kN, 5u);
    for (int n = 0; n < kN; ++n)
        vdX[n] += 0.4 * std::sin(2.0 * kPi * 300.5 * n / kN);
    QVector<double> vdBlock = vdX;
    vApplyWindow(kN, vdBlock.constData(), vdBlock.data(), 3, 1);
    const QVector<double> vdMag = vdMagnitudes(vdBlock);
    QVX_Oracle oOracle(QStringLiteral("fftpsd"));
    QVERIFY(oOracle.bWriteDoubles("x.f64", vdX));
    for (uint32_t dwUnit : {kFFTUnitVPerRootHz, kFFTUnitDBmPerHz, kFFTUnitDBVPerRootHz})
    {
        QVector<double> vdUnit(kN / 2);
        vConvertFFTUnit(kN / 2, vdMag.constData(), vdUnit.data(), dwUnit, kRate, 1.0, kN);
        QVERIFY(oOracle.bWriteDoubles(QStringLiteral("u%1.f64").arg(dwUnit), vdUnit));
    }
    QVERIFY2(oOracle.bRun("fft_psd.py", {QString::number(kRate)}), qPrintable(oOracle.sGetReport()));
}

void QvxFFTCalcTest::radix2AgainstNumpy()
{
    // 1, 0, 0, 0 gives a quarter everywhere; one element stays.
    std::vector<double> vdRe{1.0, 0.0, 0.0, 0.0};
    std::vector<double> vdIm(4, 0.0);
    vFFTRadix2(vdRe, vdIm.data());
    QCOMPARE(vdRe, std::vector<double>(4, 0.25));
    QCOMPARE(vdIm, std::vector<double>(4, 0.0));
    std::vector<double> vdOne{-3.5};
    double dIm = 0.25;
    vFFTRadix2(vdOne, &dIm);
    QCOMPARE(vdOne.front(), -3.5);
    QCOMPARE(dIm, 0.25);

    for (int iCount : {2, 8, 1024})
    {
        const QVector<double> vdInRe = vdRandom(iCount, 40u + unsigned(iCount));
        const QVector<double> vdInIm = vdRandom(iCount, 90u + unsigned(iCount));
        std::vector<double> vdWorkRe(vdInRe.begin(), vdInRe.end());
        QVector<double> vdWorkIm = vdInIm;
        vFFTRadix2(vdWorkRe, vdWorkIm.data());
        QVX_Oracle oOracle(QStringLiteral("fftradix2_%1").arg(iCount));
        QVERIFY(oOracle.bWriteDoubles("re.f64", vdInRe));
        QVERIFY(oOracle.bWriteDoubles("im.f64", vdInIm));
        QVERIFY(oOracle.bWriteDoubles("outre.f64", QVector<double>(vdWorkRe.begin(), vdWorkRe.end())));
        QVERIFY(oOracle.bWriteDoubles("outim.f64", vdWorkIm));
        QVERIFY2(oOracle.bRun("fft_radix2.py"), qPrintable(oOracle.sGetReport()));
    }
}

void QvxFFTCalcTest::logUnitsOnEdgeData_data()
{
    QTest::addColumn<QVector<double>>("vdIn");
    // Where the values start in the converted buffer (an unaligned start
    // when odd).
    QTest::addColumn<int>("iOffset");
    const double dInf = std::numeric_limits<double>::infinity();
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("all equal") << QVector<double>(1029, 0.25) << 0;
    QTest::newRow("extremes") << QVector<double>{0.0, 4.9e-324, std::numeric_limits<double>::min(), 1e-300, 1.0,
                                                 std::numeric_limits<double>::max(), dInf, dNaN, 0.0, 3.0, 1e300}
                              << 0;
    QVector<double> vd = vdRandom(1023, 7);
    for (double& d : vd)
        d = std::fabs(d);
    QTest::newRow("odd length") << vd << 0;
    QTest::newRow("unaligned start") << vd << 1;
    QTest::newRow("one value") << QVector<double>{2.0} << 3;
    QTest::newRow("zeros") << QVector<double>(6, 0.0) << 1;
}

// The log units go through the vector logarithm a chunk at a time: every
// value within an ulp-scale of the plain formula with the floor of zero,
// NaN and infinity kept, wherever the values start and however many.
void QvxFFTCalcTest::logUnitsOnEdgeData()
{
    QFETCH(QVector<double>, vdIn);
    QFETCH(int, iOffset);
    const uint64_t qwCount = uint64_t(vdIn.size());
    std::vector<double> vdBuffer(size_t(iOffset) + vdIn.size() + 1, -1.0);
    struct Unit
    {
        uint32_t dwUnit;
        double dFactor;
        std::function<double(double)> fnArg;
    };
    const double dRate = 1e6;
    const double dFull = 2.0;
    const double dBin = dRate / double(qwCount);
    const double dFsRms = dFull / std::sqrt(2.0);
    const std::vector<Unit> voUnits = {
        {kFFTUnitDBV, 20.0, [](double x) { return x; }},
        {kFFTUnitDBm, 10.0, [](double x) { return x * x / 50.0 * 1000.0; }},
        {kFFTUnitDBmPerHz, 10.0, [dBin](double x) { return x * x / 50.0 * 1000.0 / dBin; }},
        {kFFTUnitDBFSPerRootHz, 20.0, [dFsRms, dBin](double x) { return x / dFsRms / std::sqrt(dBin); }},
        {kFFTUnitDBFSPerHz, 10.0, [dFsRms, dBin](double x) { return (x / dFsRms) * (x / dFsRms) / dBin; }},
        {kFFTUnitPhaseLog, 10.0, [](double x) { return x / kPi / std::sqrt(2.0); }},
    };
    for (const Unit& o : voUnits)
    {
        std::copy(vdIn.begin(), vdIn.end(), vdBuffer.begin() + iOffset);
        double* pd = vdBuffer.data() + iOffset;
        vConvertFFTUnit(qwCount, pd, pd, o.dwUnit, dRate, dFull, qwCount);
        QCOMPARE(vdBuffer.back(), -1.0);
        if (iOffset > 0)
            QCOMPARE(vdBuffer[size_t(iOffset) - 1], -1.0);
        for (uint64_t i = 0; i < qwCount; ++i)
        {
            const double dArg = o.fnArg(vdIn[int(i)]);
            const double dExpected = dArg == 0.0 ? o.dFactor * -308.0 : o.dFactor * std::log10(dArg);
            const double d = pd[i];
            const QString sWhere = QString("unit %1, value %2: %3 expected %4")
                                       .arg(o.dwUnit)
                                       .arg(i)
                                       .arg(d, 0, 'g', 17)
                                       .arg(dExpected, 0, 'g', 17);
            if (std::isnan(dExpected))
                QVERIFY2(std::isnan(d), qPrintable(sWhere));
            else if (std::isinf(dExpected))
                QVERIFY2(d == dExpected, qPrintable(sWhere));
            else
                QVERIFY2(std::fabs(d - dExpected) <= 1e-14 * std::max(1.0, std::fabs(dExpected)), qPrintable(sWhere));
        }
    }
}

// The in-place magnitudes (the job's road, normalised in the same pass)
// against the normalised spectrum of the out-of-place transform, lengths
// odd and even, with phases; the bin beyond the magnitudes is not touched
// by the magnitudes' pass.
void QvxFFTCalcTest::inPlaceMagnitudesAgainstSpectrum()
{
    for (const int iCount : {1, 2, 3, 17, 1000, 1024})
    {
        const QVector<double> vdX = vdRandom(iCount, 11 + unsigned(iCount));
        const int iBins = iCount / 2 + 1;
        std::vector<std::complex<double>> vcSpectrum(static_cast<size_t>(iBins));
        vCalcRealFFT(uint64_t(iCount), vdX.constData(), vcSpectrum.data(), 1);
        std::vector<double> vdBuffer(static_cast<size_t>(2 * iBins));
        std::copy(vdX.begin(), vdX.end(), vdBuffer.begin());
        std::vector<double> vdPhases(static_cast<size_t>(iBins));
        vCalcFFTMagnitudesInPlace(uint64_t(iCount), vdBuffer.data(), vdPhases.data(), 1);
        double dLargest = 0.0;
        for (const auto& c : vcSpectrum)
            dLargest = std::max(dLargest, std::abs(c));
        for (int k = 0; k < iBins; ++k)
        {
            const std::complex<double> c = vcSpectrum[size_t(k)];
            QVERIFY2(std::fabs(vdBuffer[size_t(k)] - std::abs(c)) <= 1e-13 * dLargest,
                     qPrintable(QString("length %1, bin %2").arg(iCount).arg(k)));
            if (std::abs(c) > 1e-9 * dLargest)
                QVERIFY2(std::fabs(std::remainder(vdPhases[size_t(k)] - std::arg(c), 2.0 * kPi)) <= 1e-9,
                         qPrintable(QString("phase: length %1, bin %2").arg(iCount).arg(k)));
        }
    }
}

QTEST_MAIN(QvxFFTCalcTest)
#include "qvxfftcalc_test.moc"
