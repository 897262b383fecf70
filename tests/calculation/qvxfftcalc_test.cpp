// SPDX-License-Identifier: GPL-3.0-or-later
// The FFT job's numeric blocks: windows and their factors against scipy,
// the RMS-normalised transform against numpy, the display units (power
// densities against scipy's periodogram) and the radix-2 transform against
// numpy's inverse FFT.
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <complex>
#include <cstring>
#include <functional>
#include <cmath>
#include <limits>
#include <vector>
#include <random>

#include <fftw3.h>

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
    void windowAsReadIsTheWindowOfTheBlock_data();
    void windowAsReadIsTheWindowOfTheBlock();
    void conversionWithItsRangeInOnePass();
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
        std::function<double(uint64_t, double)> fnArg;
        bool bFloor = true;  // a zero reads the floor (else minus infinity)
    };
    const double dRate = 1e6;
    const double dFull = 2.0;
    const double dBin = dRate / double(qwCount);
    const double dFsRms = dFull / std::sqrt(2.0);
    // The carrier of a dBc conversion: the largest value after bin 0.
    double dCarrier = qwCount == 1 ? vdIn[0] : 0.0;
    for (uint64_t i = 1; i < qwCount; ++i)
        dCarrier = std::max(dCarrier, vdIn[int(i)]);
    const std::vector<Unit> voUnits = {
        {kFFTUnitDBV, 20.0, [](uint64_t, double x) { return x; }},
        {kFFTUnitDBm, 10.0, [](uint64_t, double x) { return x * x / 50.0 * 1000.0; }},
        {kFFTUnitDBmPerHz, 10.0, [dBin](uint64_t, double x) { return x * x / 50.0 * 1000.0 / dBin; }},
        {kFFTUnitDBFSPerRootHz, 20.0, [dFsRms, dBin](uint64_t, double x) { return x / dFsRms / std::sqrt(dBin); }},
        {kFFTUnitDBFSPerHz, 10.0, [dFsRms, dBin](uint64_t, double x) { return (x / dFsRms) * (x / dFsRms) / dBin; }},
        {kFFTUnitPhaseLog, 10.0, [](uint64_t, double x) { return x / kPi / std::sqrt(2.0); }},
        // Bin 0, the mean, against full scale; the others against its RMS.
        {kFFTUnitDBFS, 20.0, [dFsRms, dFull](uint64_t i, double x) { return i == 0 ? x / dFull : x / dFsRms; }},
        {kFFTUnitDBc, 20.0, [dCarrier](uint64_t, double x) { return x / dCarrier; }},
        {kFFTUnitDBVPerRootHz, 20.0, [dBin](uint64_t, double x) { return x / std::sqrt(dBin); }, false},
    };
    for (const Unit& o : voUnits)
    {
        std::copy(vdIn.begin(), vdIn.end(), vdBuffer.begin() + iOffset);
        double* pd = vdBuffer.data() + iOffset;
        errno = 0;
        vConvertFFTUnit(qwCount, pd, pd, o.dwUnit, dRate, dFull, qwCount);
        // Only the unit without floor reaches a logarithm of zero.
        if (o.bFloor)
            QVERIFY2(errno == 0, qPrintable(QString("unit %1 left errno %2").arg(o.dwUnit).arg(errno)));
        QCOMPARE(vdBuffer.back(), -1.0);
        if (iOffset > 0)
            QCOMPARE(vdBuffer[size_t(iOffset) - 1], -1.0);
        for (uint64_t i = 0; i < qwCount; ++i)
        {
            const double dArg = o.fnArg(i, vdIn[int(i)]);
            const double dExpected =
                dArg == 0.0 && o.bFloor ? o.dFactor * -308.0 : o.dFactor * std::log10(dArg);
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

namespace {
// The window as it was computed before it was folded into the read, one
// lane after the other (each lane's phasors taken afresh at a multiple of
// 32 and rotated sample by sample): the values the FFT job gave. The
// folded window must give them bit for bit.
void vEarlierWindow(uint64_t qwCount, double* pd, int32_t lType, int32_t lCorrection)
{
    if (lType <= 0 || lType >= kFFTWindowCount || qwCount < 2)
        return;
    const double dFactor = lCorrection == 0 ? dWindowAmplitudeFactor(lType) : dWindowEnergyFactor(lType);
    const double dM = double(qwCount - 1);
    if (lType == 2 || lType == 3)
    {
        const double dTheta = kPi / dM;
        const double dStepRe = std::cos(dTheta), dStepIm = std::sin(dTheta);
        for (uint64_t s = 0; s < qwCount; s += 32)
        {
            const double dAngle = dTheta * double(s);
            double dRe = std::cos(dAngle), dIm = std::sin(dAngle);
            for (uint64_t n = s; n < std::min(qwCount, s + 32); ++n)
            {
                pd[n] = pd[n] * (lType == 3 ? dIm * dIm : dIm) * dFactor;
                const double dNext = dRe * dStepRe - dIm * dStepIm;
                dIm = dRe * dStepIm + dIm * dStepRe;
                dRe = dNext;
            }
        }
        return;
    }
    if (lType == 1)
    {
        for (uint64_t n = 0; n < qwCount; ++n)
            pd[n] = pd[n] * dWindowValue(1, n, qwCount) * dFactor;
        return;
    }
    static const std::vector<std::vector<double>> vvdCoeff = {
        {0.54, -0.46},
        {0.42, -0.5, 0.08},
        {7938.0 / 18608.0, -9240.0 / 18608.0, 1430.0 / 18608.0},
        {0.35875, -0.48829, 0.14128, -0.01168},
        {0.27105140069342, -0.43329793923448, 0.21812299954311, -0.06592544638803, 0.01081174209837,
         -0.00077658482522, 0.00001388721735},
        {0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368}};
    const std::vector<double>& rvd = vvdCoeff[size_t(lType - 4)];
    const size_t N = rvd.size();
    std::vector<double> vdStepRe(N), vdStepIm(N), vdRe(N), vdIm(N);
    for (size_t k = 1; k < N; ++k)
    {
        vdStepRe[k] = std::cos(2.0 * kPi * double(k) / dM);
        vdStepIm[k] = std::sin(2.0 * kPi * double(k) / dM);
    }
    for (uint64_t s = 0; s < qwCount; s += 32)
    {
        for (size_t k = 1; k < N; ++k)
        {
            const double dAngle = 2.0 * kPi * double(k) * double(s) / dM;
            vdRe[k] = std::cos(dAngle);
            vdIm[k] = std::sin(dAngle);
        }
        for (uint64_t n = s; n < std::min(qwCount, s + 32); ++n)
        {
            double dW = rvd[0];
            for (size_t k = 1; k < N; ++k)
                dW += rvd[k] * vdRe[k];
            pd[n] = pd[n] * dW * dFactor;
            for (size_t k = 1; k < N; ++k)
            {
                const double dRe = vdRe[k] * vdStepRe[k] - vdIm[k] * vdStepIm[k];
                vdIm[k] = vdRe[k] * vdStepIm[k] + vdIm[k] * vdStepRe[k];
                vdRe[k] = dRe;
            }
        }
    }
}

template <class Raw>
std::vector<Raw> vRawCodes(int iCount, int iFull, unsigned uSeed)
{
    std::mt19937 oGen(uSeed);
    std::uniform_int_distribution<int> oNoise(-50, 50);
    std::vector<Raw> v(static_cast<size_t>(iCount));
    for (int i = 0; i < iCount; ++i)
        v[size_t(i)] = Raw(std::lround(0.7 * iFull * std::sin(0.0371 * i)) + oNoise(oGen));
    return v;
}

bool bSameBits(const double* pdA, const double* pdB, size_t n, QString* psWhere)
{
    for (size_t i = 0; i < n; ++i)
        if (std::memcmp(pdA + i, pdB + i, sizeof(double)) != 0)
        {
            *psWhere = QString("index %1: %2, expected %3").arg(i).arg(pdA[i], 0, 'g', 17).arg(pdB[i], 0, 'g', 17);
            return false;
        }
    return true;
}
}  // namespace

void QvxFFTCalcTest::windowAsReadIsTheWindowOfTheBlock_data()
{
    QTest::addColumn<int>("iCount");
    QTest::addColumn<int>("iBlock");
    // Lengths around the lanes (32 samples) and the vector spans (512),
    // read in blocks that start anywhere in a lane, and whole.
    for (int iCount : {1, 2, 33, 1000, 4097, 70000})
        for (int iBlock : {1, 7, 513, 1 << 20})
            QTest::newRow(qPrintable(QString("%1 samples, blocks of %2").arg(iCount).arg(iBlock))) << iCount << iBlock;
}

// The FFT job windows the samples as it reads them, block by block: the
// values are those of the whole block windowed at once as before, bit for
// bit, for every window, both corrections, 16- and 32-bit codes; a type
// the window does not know leaves the volts.
void QvxFFTCalcTest::windowAsReadIsTheWindowOfTheBlock()
{
    QFETCH(int, iCount);
    QFETCH(int, iBlock);
    const std::vector<int16_t> vnCodes = vRawCodes<int16_t>(iCount, 32767, unsigned(iCount));
    const std::vector<int32_t> vlCodes = vRawCodes<int32_t>(iCount, 1 << 30, unsigned(iCount) + 1);
    const double dOffset = 0.0125;
    for (int32_t lType : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12})
        for (int32_t lCorrection : {0, 1})
            for (int iBits : {16, 32})
            {
                const double dScale = iBits == 16 ? 1.0 / 32767.0 : 1.0 / double(1 << 30);
                std::vector<double> vdExpected(static_cast<size_t>(iCount)), vdRead(static_cast<size_t>(iCount) + 1, -7.0);
                for (int i = 0; i < iCount; ++i)
                    vdExpected[size_t(i)] = dOffset + (iBits == 16 ? vnCodes[size_t(i)] : vlCodes[size_t(i)]) * dScale;
                vEarlierWindow(uint64_t(iCount), vdExpected.data(), lType, lCorrection);
                for (int iPos = 0; iPos < iCount; iPos += iBlock)
                {
                    const uint64_t qwTake = uint64_t(std::min(iBlock, iCount - iPos));
                    if (iBits == 16)
                        vWindowRawSamples(uint64_t(iCount), uint64_t(iPos), qwTake, vnCodes.data() + iPos, dOffset,
                                          dScale, vdRead.data() + iPos, lType, lCorrection);
                    else
                        vWindowRawSamples(uint64_t(iCount), uint64_t(iPos), qwTake, vlCodes.data() + iPos, dOffset,
                                          dScale, vdRead.data() + iPos, lType, lCorrection);
                }
                QString sWhere;
                QVERIFY2(bSameBits(vdRead.data(), vdExpected.data(), size_t(iCount), &sWhere),
                         qPrintable(QString("window %1, correction %2, %3 bit: %4")
                                        .arg(lType).arg(lCorrection).arg(iBits).arg(sWhere)));
                QCOMPARE(vdRead.back(), -7.0);
                // The whole block windowed in place gives the same.
                std::vector<double> vdWhole(static_cast<size_t>(iCount));
                for (int i = 0; i < iCount; ++i)
                    vdWhole[size_t(i)] = dOffset + (iBits == 16 ? vnCodes[size_t(i)] : vlCodes[size_t(i)]) * dScale;
                vApplyWindow(uint64_t(iCount), vdWhole.data(), vdWhole.data(), lType, lCorrection);
                QVERIFY2(bSameBits(vdWhole.data(), vdExpected.data(), size_t(iCount), &sWhere),
                         qPrintable(QString("in place, window %1: %2").arg(lType).arg(sWhere)));
            }
    // The magnitudes in place: the normalised bins' roots as before, bit
    // for bit (bin 0 once more divided by the root of two), after the same
    // in-place transform.
    std::vector<double> vdBuffer(size_t(2 * (iCount / 2 + 1)), 0.0);
    for (int i = 0; i < iCount; ++i)
        vdBuffer[size_t(i)] = vnCodes[size_t(i)] / 32767.0;
    std::vector<double> vdSpectrum = vdBuffer;
    fftw_plan oPlan = fftw_plan_dft_r2c_1d(iCount, vdSpectrum.data(), reinterpret_cast<fftw_complex*>(vdSpectrum.data()),
                                           FFTW_ESTIMATE);
    fftw_execute(oPlan);
    fftw_destroy_plan(oPlan);
    vCalcFFTMagnitudesInPlace(uint64_t(iCount), vdBuffer.data(), nullptr, 1);
    const double dScale = (1.0 / double(iCount)) * std::sqrt(2.0);
    for (size_t k = 0; k <= size_t(iCount / 2); ++k)
    {
        double dRe = vdSpectrum[2 * k] * dScale, dIm = vdSpectrum[2 * k + 1] * dScale;
        if (k == 0)
        {
            dRe *= 0.7071067811865475;
            dIm *= 0.7071067811865475;
        }
        const double dExpected = std::sqrt(dRe * dRe + dIm * dIm);
        QVERIFY2(std::memcmp(&vdBuffer[k], &dExpected, sizeof(double)) == 0,
                 qPrintable(QString("bin %1: %2, expected %3").arg(k).arg(vdBuffer[k], 0, 'g', 17).arg(dExpected, 0, 'g', 17)));
    }
}

// The conversion the job makes with the range of the values in the same
// pass: the values of the conversion alone, bit for bit, what is no number
// replaced, and the range (first smallest, last largest) as a plain look
// over the result finds it, for every unit, on spectra with zeros, ties
// and values no logarithm takes.
void QvxFFTCalcTest::conversionWithItsRangeInOnePass()
{
    const double dInf = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> vvdSpectra;
    QVector<double> vdRandomPart = vdRandom(20000, 3);
    std::vector<double> vd(vdRandomPart.begin(), vdRandomPart.end());
    for (double& d : vd)
        d = std::fabs(d);
    vvdSpectra.push_back(vd);
    vd[17] = 0.0;
    vd[9000] = vd[12000] = 50.0;  // the largest twice
    vd[4095] = vd[4096] = 1e-9;   // the smallest twice, across parts
    vvdSpectra.push_back(vd);
    vd[5000] = dInf;
    vvdSpectra.push_back(vd);
    vvdSpectra.push_back({0.0});
    vvdSpectra.push_back(std::vector<double>(5000, 0.0));
    for (const std::vector<double>& rvdIn : vvdSpectra)
        for (uint32_t dwUnit = 0; dwUnit < kFFTUnitCount; ++dwUnit)
        {
            const uint64_t n = rvdIn.size();
            std::vector<double> vdExpected = rvdIn;
            vConvertFFTUnit(n, vdExpected.data(), vdExpected.data(), dwUnit, 1e6, 2.0, 2 * n);
            FFTValueRange oExpected;
            for (uint64_t i = 0; i < n; ++i)
            {
                if (!std::isfinite(vdExpected[i]))
                {
                    vdExpected[i] = -200.0;
                    oExpected.bReplaced = true;
                }
                oExpected.vTake(int64_t(i), vdExpected[i]);
            }
            std::vector<double> vdValues = rvdIn;
            const FFTValueRange o = oConvertFFTValues(n, vdValues.data(), dwUnit, 1e6, 2.0, 2 * n,
                                                      dFFTCarrier(n, rvdIn.data()), -200.0);
            QString sWhere;
            QVERIFY2(bSameBits(vdValues.data(), vdExpected.data(), n, &sWhere),
                     qPrintable(QString("unit %1, %2 values: %3").arg(dwUnit).arg(n).arg(sWhere)));
            const QString sRange = QString("unit %1, %2 values").arg(dwUnit).arg(n);
            QVERIFY2(std::memcmp(&o.dMin, &oExpected.dMin, sizeof(double)) == 0, qPrintable(sRange));
            QVERIFY2(std::memcmp(&o.dMax, &oExpected.dMax, sizeof(double)) == 0, qPrintable(sRange));
            QVERIFY2(o.llPeak == oExpected.llPeak, qPrintable(sRange + QString(": peak %1, expected %2").arg(o.llPeak).arg(oExpected.llPeak)));
            QVERIFY2(o.bReplaced == oExpected.bReplaced, qPrintable(sRange));
        }
}

QTEST_MAIN(QvxFFTCalcTest)
#include "qvxfftcalc_test.moc"
