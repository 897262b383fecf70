// SPDX-License-Identifier: GPL-3.0-or-later
// The dynamic-parameter jobs on spectra fed block by block: harmonic
// positions, the search for the fundamental, the bin classes (windows that
// end halfway between neighbouring harmonics and DC), linear and dB
// values, random spectra against a numpy recomputation, the published
// entries and the settings.
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "calculation/jobs/calcprocessdatadynparam.h"
#include "settings/calcresultset.h"
#include "settings/qvx_calcvalueinfo.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "calculation/jobs/qvx_jobcalcharmonics.h"
#include "calculation/jobs/qvx_jobcalcsfdrincl.h"
#include "calculation/jobs/qvx_jobcalcsnr.h"
#include "tests/guisupport/qvxoracle.h"

namespace {
// Checks the job on synthetic spectra held in plain vectors. poSpectrum describes such a vector as
// a channel, and poFeed drives the job over it in two passes, block by block. The figures are then
// read from the record poFeed returns or, after dwCalcResult, from the result set the channel
// holds under the job id. Job, channel range and value info share this one id, which ties them
// together. A channel also keeps state between runs: its job word holds the fundamental's bin, so
// a search needs a channel whose job word is 0. Expected values are worked by hand or recomputed
// by a Python script.
constexpr int32_t kJobId = 7;

// A spectrum channel as the FFT job leaves it: linear values mark
// themselves by a real range starting at exactly -1.
std::unique_ptr<QVX_FileAIChannel> poSpectrum(int64_t llLength, bool bLinear, int32_t lPeak, double dReference = 1.0,
                                              double dFullScale = 1.0)
{
    auto poChannel = std::make_unique<QVX_FileAIChannel>(300);
    poChannel->vSetName(QStringLiteral("FFT_AI 0"));
    poChannel->vSetLen(llLength);
    poChannel->vSetSampleRate(1e6);
    poChannel->vSetMinValue(bLinear ? -1.0 : -200.0);
    // The bin of the fundamental if it is already known; 0 makes the job search for it.
    poChannel->vSetJobWord(lPeak);
    poChannel->vSetJobValue1(dReference);
    poChannel->vSetFullScaleFactor(dFullScale);
    // The range ends on the last bin itself, not one past it, hence the length minus 1.
    poChannel->vSetJobRange(kJobId, 0, llLength - 1, 0.0, 0.0, true);
    return poChannel;
}

// Both passes over the values in blocks of the given length, as the base
// drives them; the record afterwards.
std::unique_ptr<CalcProcessDataDynParam> poFeed(QVX_JobCalcDynamicParameters& roJob, QVX_FileAIChannel* poChannel,
                                                const std::vector<double>& vdValues, int64_t llBlock,
                                                int64_t llEnd = -1)
{
    // A negative end means the whole vector. Callers that pass an end give the index of the last
    // bin to feed, inclusive.
    if (llEnd < 0)
        llEnd = int64_t(vdValues.size()) - 1;
    // The record is created once and lives through both passes, because it carries what the job
    // gathers from block to block. The caller owns it afterwards.
    std::unique_ptr<CalcProcessDataDynParam> poRecord(
        static_cast<CalcProcessDataDynParam*>(roJob.poCreateProcessData(poChannel, kJobId)));
    poRecord->m_poValueInfo = roJob.poWorkValueInfo(poChannel, true);
    for (int32_t lPass = 1; lPass <= 2; ++lPass)
    {
        for (int64_t s = 0; s <= llEnd; s += llBlock)
        {
            // The pointer is moved to the block's start, so the two indices below count from the
            // block while m_llBlockStart gives its place in the spectrum. It points into the
            // caller's vector, with no copy made here.
            poRecord->m_pdSamples = vdValues.data() + s;
            poRecord->m_llBlockStart = s;
            poRecord->m_lFirstIndex = 0;
            // The last block may be short. With 200 bins in blocks of 7, the final one starts at
            // 196 and holds min(7, 199 - 196 + 1) = 4 bins, so the last index is 3.
            poRecord->m_lLastIndex = int32_t(std::min(llBlock, llEnd - s + 1) - 1);
            poRecord->m_lPass = lPass;
            roJob.dwProcessSamples(poRecord.get());
        }
        // Runs once per pass, after its last block and before the next pass starts again at bin 0.
        roJob.dwEndOfPass(lPass, poRecord.get());
    }
    return poRecord;
}

// Returns a job without a parent, so the caller must own it; the tests wrap it in a unique_ptr at
// once.
QVX_JobCalcDynamicParameters* poNewJob(uint32_t dwHarmonics, uint32_t dwBinSize)
{
    auto* poJob = new QVX_JobCalcDynamicParameters(QStringLiteral("All Dynamic parameters"), nullptr, kJobId, 0);
    poJob->vSetNumHarmonics(dwHarmonics);
    poJob->vSetBinSize(dwBinSize);
    return poJob;
}

// First entry of the named child set, or null if the set, the child or its entries are missing, so
// a test can also check that a line is absent. The name must match exactly, including the trailing
// tab. The pointer leads into the set's own list and is good only as long as that list is
// unchanged.
const CalcResultEntry* poEntry(const CalcResultSet* poSet, const QString& sChild)
{
    const CalcResultSet* poChild = poSet ? poSet->poGetChild(sChild) : nullptr;
    return poChild && !poChild->loEntries.isEmpty() ? &poChild->loEntries.front() : nullptr;
}
}  // namespace

// Qt Test calls each private slot as a test, except those ending in _data, which fill the table
// for the slot of the same name and make it run once per row.
class QvxJobCalcDynamicParametersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void harmonicPosition_data();
    void harmonicPosition();
    void fundamentalSearch();
    void binClasses();
    void linearAndDecibelAgree();
    void randomSpectraAgainstNumpy_data();
    void randomSpectraAgainstNumpy();
    void publishedEntries();
    void settingsKeysAndLimits();
};

void QvxJobCalcDynamicParametersTest::harmonicPosition_data()
{
    // Column types must match both the values streamed into the rows and the QFETCH types, hence
    // the u and ull suffixes.
    QTest::addColumn<uint>("n");
    QTest::addColumn<qulonglong>("f");
    QTest::addColumn<qulonglong>("L");
    QTest::addColumn<uint>("expected");
    QTest::newRow("third below the end") << 3u << 30ull << 100ull << 90u;
    // 4 * 30 = 120 lies 20 past the end at 100 and is mirrored back to 80.
    QTest::newRow("fourth folded") << 4u << 30ull << 100ull << 80u;
    // 7 * 30 = 210 is mirrored at 100 and again at 0: 210 - 2 * 100 = 10.
    QTest::newRow("seventh folded twice") << 7u << 30ull << 100ull << 10u;
    QTest::newRow("no fundamental") << 5u << 0ull << 100ull << 0u;
    // Without a length there is nothing to fold at, so the plain product 4 * 30 = 120 comes back.
    QTest::newRow("no length") << 4u << 30ull << 0ull << 120u;
    // A product equal to the length is not folded. The result, 100, is one past the last bin, 99,
    // so a caller must not use it as an index unchecked.
    QTest::newRow("on the end") << 2u << 50ull << 100ull << 100u;
}

void QvxJobCalcDynamicParametersTest::harmonicPosition()
{
    QFETCH(uint, n);
    QFETCH(qulonglong, f);
    QFETCH(qulonglong, L);
    QFETCH(uint, expected);
    QCOMPARE(QVX_JobCalcDynamicParameters::dwGetHarmonicPos(n, f, L), expected);
}

void QvxJobCalcDynamicParametersTest::fundamentalSearch()
{
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(3, 4));
    std::vector<double> vdValues(300, 0.1);
    vdValues[0] = 900.0;  // DC
    vdValues[40] = 50.0;
    vdValues[190] = 50.0;  // equal: the first stays
    vdValues[120] = 20.0;

    auto poChannel = poSpectrum(300, true, 0);
    poFeed(*poJob, poChannel.get(), vdValues, 64);
    QCOMPARE(poChannel->lGetJobWord(), 0);  // the whole channel: DC is the largest value

    // With DC down to 1.0, bins 40 and 190 tie at 50.0, and the lower one has to win. A new
    // channel is used for each search, so that no result of an earlier run stands in its job word.
    vdValues[0] = 1.0;
    poChannel = poSpectrum(300, true, 0);
    poFeed(*poJob, poChannel.get(), vdValues, 64);
    QCOMPARE(poChannel->lGetJobWord(), 40);

    // A stored peak is not searched again.
    poChannel = poSpectrum(300, true, 120);
    // Bin 120 holds only 20.0, less than bins 40 and 190, so a repeated search would show up as
    // 40.
    auto poRecord = poFeed(*poJob, poChannel.get(), vdValues, 64);
    QCOMPARE(poChannel->lGetJobWord(), 120);
    QCOMPARE(poRecord->llFundamentalBin, int64_t(120));

    // An area that ends early: the largest bin outside the DC region.
    vdValues[0] = 900.0;
    poChannel = poSpectrum(300, true, 0);
    // Narrows the range to bins 0 to 149, half of the channel; the same end goes to poFeed. Bin 0
    // is again the largest value, but here it must not be taken.
    poChannel->vSetJobRange(kJobId, 0, 149, 0.0, 0.0, true);
    poRecord = poFeed(*poJob, poChannel.get(), vdValues, 64, 149);
    QCOMPARE(poChannel->lGetJobWord(), 40);
    QVERIFY(poRecord->bFinished);
    QCOMPARE(poRecord->llFundamentalBin, int64_t(40));
}

void QvxJobCalcDynamicParametersTest::binClasses()
{
    // Fundamental at bin 5 with B = 20 and no harmonic beside it: DC holds
    // the bins nearer 0 than 5 (0-2), the fundamental 3-25; blocks of 7
    // bins split every window.
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(1, 20));
    // Every bin not set below is exactly 0, so the sums under test contain just the named values.
    std::vector<double> vdValues(200, 0.0);
    vdValues[5] = 500.0;
    vdValues[1] = 50.0;   // DC: neither noise nor spur nor fundamental
    vdValues[3] = 45.0;   // nearer the fundamental than DC
    vdValues[22] = 40.0;  // in the fundamental's window
    // The window reaches to 5 + 20 = 25, which makes 26 the first bin outside it.
    vdValues[26] = 2.0;   // first noise bin and spur
    vdValues[100] = 1.0;
    auto poChannel = poSpectrum(200, true, 5);
    auto poRecord = poFeed(*poJob, poChannel.get(), vdValues, 7);
    QVERIFY(poRecord->bFinished);
    QCOMPARE(poRecord->llSFDRinclPos, int64_t(26));
    QCOMPARE(poRecord->llSFDRexclPos, int64_t(26));
    // Energy of the fundamental's window: bins 5, 3 and 22, about 503.6. Bin 1 belongs to DC and
    // is left out.
    const double R1 = std::sqrt(500.0 * 500.0 + 45.0 * 45.0 + 40.0 * 40.0);
    // Noise is bins 26 and 100, sqrt(4 + 1) = sqrt(5), which gives an SNR of about 47.05 dB.
    // Counting bin 1 as noise would spoil it at once.
    QVERIFY(std::abs(poRecord->dSNR - -20.0 * std::log10(std::sqrt(5.0) / R1)) < 1e-12);
    // SFDR sets single bins against each other, 2.0 against the peak of 500.0, and not the
    // window's energy R1: about 47.96 dB.
    QVERIFY(std::abs(poRecord->dSFDRincl - -20.0 * std::log10(2.0 / 500.0)) < 1e-12);
    // Linear, a = 1, F = 1: the energy of the window's bins above 1 % of
    // 500 mV, in per cent of 1 V.
    QVERIFY(std::abs(poRecord->dFundamentalLevel - R1 / 10.0) < 1e-12);
    // One harmonic: no THD, SINAD = SNR, both ENOB alike.
    QVERIFY(std::isinf(poRecord->dTHD) && poRecord->dTHD < 0);
    QCOMPARE(poRecord->dSINAD, poRecord->dSNR);
    QCOMPARE(poRecord->dENOBsinad, poRecord->dENOBsnr);

    // Bins 20 and 21 lie in the fundamental's window: no spurs.
    vdValues[26] = 0.0;
    vdValues[100] = 0.0;
    vdValues[21] = 3.0;
    vdValues[20] = 3.0;
    // Much smaller than bins 20 and 21 with 3.0, yet it has to be the spur, since it is the
    // largest value outside the windows.
    vdValues[150] = 0.5;
    poRecord = poFeed(*poJob, poChannel.get(), vdValues, 7);
    QCOMPARE(poRecord->llSFDRinclPos, int64_t(150));
    QCOMPARE(poRecord->llSFDRexclPos, int64_t(150));

    // dB: 0 dB at the fundamental and nothing else in its window: 100 %.
    std::vector<double> vdDecibel(200, -300.0);
    vdDecibel[5] = 0.0;
    vdDecibel[120] = -80.0;
    auto poDB = poSpectrum(200, false, 5);
    poRecord = poFeed(*poJob, poDB.get(), vdDecibel, 64);
    QVERIFY(std::abs(poRecord->dFundamentalLevel - 100.0) < 1e-9);
    QVERIFY(std::abs(poRecord->dSFDRexcl - 80.0) < 1e-9);
}

void QvxJobCalcDynamicParametersTest::linearAndDecibelAgree()
{
    std::mt19937 oRandom(11);
    // The lower limit stays above 0 because each value goes through a logarithm for the dB copy.
    std::uniform_real_distribution<double> oNoise(0.0001, 0.001);
    std::vector<double> vdLinear(4096);
    for (double& d : vdLinear)
        d = oNoise(oRandom);
    vdLinear[201] = 700.0;
    vdLinear[402] = 0.7;
    vdLinear[603] = 0.2;
    std::vector<double> vdDecibel;
    // The dB copy is taken relative to 2.0, the reference given to its channel below. The figures
    // compared are ratios, in which the reference cancels out.
    for (const double d : vdLinear)
        vdDecibel.push_back(20.0 * std::log10(d / 2.0));
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(6, 20));
    auto poLin = poSpectrum(4096, true, 201);
    auto poDB = poSpectrum(4096, false, 201, 2.0);
    auto poA = poFeed(*poJob, poLin.get(), vdLinear, 500);
    // Other block lengths than for the linear run, so the comparison also shows that the figures
    // do not depend on where blocks are cut.
    auto poB = poFeed(*poJob, poDB.get(), vdDecibel, 333);
    for (auto pd : {&CalcProcessDataDynParam::dSNR, &CalcProcessDataDynParam::dTHD, &CalcProcessDataDynParam::dSINAD,
                    &CalcProcessDataDynParam::dSFDRincl, &CalcProcessDataDynParam::dSFDRexcl})
        QVERIFY2(std::abs((*poA).*pd - (*poB).*pd) < 0.01, qPrintable(QString::number((*poA).*pd)));
    // Harmonics 2 and 3 give sqrt(0.7² + 0.2²) = 0.728 against 700, about -59.66 dB. The 1e-5 is a
    // small allowance for noise in the windows and hardly moves the result.
    QVERIFY(std::abs(poA->dTHD - 20.0 * std::log10(std::sqrt(0.49 + 0.04 + 1e-5) / 700.0)) < 0.01);
}

void QvxJobCalcDynamicParametersTest::randomSpectraAgainstNumpy_data()
{
    QTest::addColumn<int>("iLength");
    QTest::addColumn<int>("iFundamental");
    QTest::addColumn<int>("iHarmonics");
    QTest::addColumn<int>("iBinSize");
    QTest::addColumn<bool>("bLinear");
    QTest::addColumn<int>("iBlock");
    QTest::newRow("linear, blocks of 64, windows over three blocks") << 2000 << 137 << 6 << 70 << true << 64;
    // The harmonics 300, 600 and 900 are followed by 1200, 1500, 1800 and 2100, which fold to 800,
    // 500, 200 and 100.
    QTest::newRow("dB, folded harmonics") << 1000 << 300 << 7 << 20 << false << 64;
    QTest::newRow("dB, fundamental near the start, one block") << 1500 << 9 << 12 << 20 << false << 1500;
    QTest::newRow("linear, a harmonic past the end, B 0") << 1024 << 500 << 3 << 0 << true << 100;
    // Windows that would overlap end halfway between their positions.
    QTest::newRow("dB, fundamental in bin 4 beside DC and its harmonics") << 2048 << 4 << 6 << 20 << false << 64;
    QTest::newRow("linear, fundamental in bin 3, odd spacing") << 1024 << 3 << 8 << 20 << true << 7;
    // Harmonics 5 and 7 fold to 335 and 331, on either side of the fundamental at 333, and
    // harmonic 6 folds to 2, next to DC.
    QTest::newRow("dB, folded harmonics beside the fundamental and DC") << 1000 << 333 << 7 << 20 << false << 64;
    // Harmonic 3 folds onto 800, where the second lies; 4 and 6 fold onto the fundamental at 400,
    // and 5 onto bin 0. Several harmonics thus share one position.
    QTest::newRow("dB, harmonics folded onto lower ones and onto DC") << 1000 << 400 << 6 << 20 << false << 128;
    // Harmonic 4 lands on 1000, one past the last bin, and harmonic 5 folds from 1250 to 750.
    QTest::newRow("linear, a harmonic on the end, one folded onto the third") << 1000 << 250 << 5 << 20 << true << 64;
    QTest::newRow("linear, the widest windows") << 4096 << 50 << 10 << 99 << true << 500;
}

void QvxJobCalcDynamicParametersTest::randomSpectraAgainstNumpy()
{
    QFETCH(int, iLength);
    QFETCH(int, iFundamental);
    QFETCH(int, iHarmonics);
    QFETCH(int, iBinSize);
    QFETCH(bool, bLinear);
    QFETCH(int, iBlock);
    // Seeded from the row's own numbers, so a failing row can be run again with the same spectrum.
    std::mt19937 oRandom(uint32_t(iLength + iFundamental));
    std::uniform_real_distribution<double> oLinear(0.0, 5.0);
    std::uniform_real_distribution<double> oDecibel(-140.0, -40.0);
    std::vector<double> vdValues(static_cast<size_t>(iLength));
    for (double& d : vdValues)
        d = bLinear ? oLinear(oRandom) : oDecibel(oRandom);
    // Well above the random values, which stay below 5.0 or -40 dB, so the fundamental is the
    // largest bin.
    vdValues[size_t(iFundamental)] = bLinear ? 800.0 : -1.0;
    const double dReference = bLinear ? 1.0 : 3.5;
    const double dFullScale = 2.0;
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(uint32_t(iHarmonics), uint32_t(iBinSize)));
    auto poChannel = poSpectrum(iLength, bLinear, iFundamental, dReference, dFullScale);
    auto poRecord = poFeed(*poJob, poChannel.get(), vdValues, iBlock);
    QVERIFY(poRecord->bFinished);
    // A flat list without names: ten figures, then all harmonic positions, then all harmonic
    // levels. A value added or moved here shifts the ones after it, so the script has to follow.
    QVector<double> vdResults = {poRecord->dFundamentalLevel, poRecord->dTHD,       poRecord->dSNR,
                              poRecord->dSINAD,            poRecord->dENOBsinad, poRecord->dENOBsnr,
                              poRecord->dSFDRincl,         double(poRecord->llSFDRinclPos),
                              poRecord->dSFDRexcl,         double(poRecord->llSFDRexclPos)};
    for (const auto& roHarmonic : poRecord->voHarmonics)
        vdResults << double(roHarmonic.llPos);
    for (const auto& roHarmonic : poRecord->voHarmonics)
        vdResults << roHarmonic.dLevel;
    // The row's name becomes part of the path, with blanks and commas turned into underscores, so
    // each row has its own data.
    QVX_Oracle oOracle(QStringLiteral("dynparams/%1").arg(QTest::currentDataTag()).replace(' ', '_').replace(',', '_'));
    QVERIFY(oOracle.bWriteDoubles("values.f64", QVector<double>(vdValues.begin(), vdValues.end())));
    QVERIFY(oOracle.bWriteDoubles("params.f64", {double(iFundamental), double(iHarmonics), double(iBinSize),
                                                 bLinear ? 1.0 : 0.0, dReference, dFullScale, 1.0}));
    QVERIFY(oOracle.bWriteDoubles("results.f64", vdResults));
    QVERIFY2(oOracle.bRun(QStringLiteral("dyn_params.py")), qPrintable(oOracle.sGetReport()));
}

void QvxJobCalcDynamicParametersTest::publishedEntries()
{
    std::vector<double> vdValues(1000, 0.0001);
    vdValues[50] = 500.0;
    vdValues[100] = 0.5;
    vdValues[150] = 0.05;
    vdValues[700] = 0.1;
    auto poChannel = poSpectrum(1000, true, 50);
    // The results are read back from this value info by the job id, so it has to be in place
    // before the job publishes.
    poChannel->vSetCalcValueInfo(new QVX_CalcValueInfo(kJobId));

    // All parameters: the lines follow the number of harmonics.
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(12, 10));
    poJob->vSetSourceChannels({poChannel.get()});
    auto poRecord = poFeed(*poJob, poChannel.get(), vdValues, 128);
    QCOMPARE(poJob->dwCalcResult(poRecord.get()), 0u);
    const CalcResultSet* poSet = poChannel->poGetCalcValueInfo(kJobId)->poGetResults();
    QVERIFY(poSet);
    QCOMPARE(poSet->loEntries.front().sName, QStringLiteral("Dynamic parameters"));
    const CalcResultEntry* poSecond = poEntry(poSet, QStringLiteral("02. Harmonic\t"));
    QVERIFY(poSecond);
    // 0.5 against 500 is -60 dB. The tolerance leaves room for the background of 0.0001 around the
    // harmonic.
    QVERIFY(std::abs(poSecond->oValue.toDouble() - -60.0) < 0.01);
    QCOMPARE(poSecond->sUnitText, QStringLiteral(" dBc"));
    // With twelve harmonics the numbers are padded to two digits, "02." and "12."; the plain "2."
    // must not exist.
    QVERIFY(poEntry(poSet, QStringLiteral("12. Harmonic\t")));
    QVERIFY(!poEntry(poSet, QStringLiteral("2. Harmonic\t")));
    // One loop: the positions carry their frequency.
    const CalcResultSet* poExcl = poSet->poGetChild(QStringLiteral("SFDR excl:\t"));
    QVERIFY(poExcl);
    QCOMPARE(poExcl->loEntries.size(), 2);
    QCOMPARE(poExcl->loEntries[1].sName, QStringLiteral(" @ "));
    const CalcResultEntry* poSNR = poEntry(poSet, QStringLiteral("SNR:\t"));
    QVERIFY(poSNR && poSNR->sUnitText == QStringLiteral(" dB"));
    QCOMPARE(poEntry(poSet, QStringLiteral("ENOB (SNR):\t"))->sUnitText, QStringLiteral(" bit"));
    QCOMPARE(poEntry(poSet, QStringLiteral("Fundamental\t"))->sUnitText, QStringLiteral(" %"));

    // The same channel is used again with fewer harmonics. The numbers lose their padding, and the
    // lines of the first run must be gone, not left beside the new ones.
    poJob->vSetNumHarmonics(5);
    poRecord = poFeed(*poJob, poChannel.get(), vdValues, 128);
    poJob->dwCalcResult(poRecord.get());
    // Fetched again after publishing, since the earlier pointer need not refer to the new results.
    poSet = poChannel->poGetCalcValueInfo(kJobId)->poGetResults();
    QVERIFY(poEntry(poSet, QStringLiteral("5. Harmonic\t")));
    QVERIFY(!poEntry(poSet, QStringLiteral("06. Harmonic\t")));
    QVERIFY(!poEntry(poSet, QStringLiteral("12. Harmonic\t")));
    QVERIFY(!poEntry(poSet, QStringLiteral("6. Harmonic\t")));

    // A leaf: one entry in the job's own set, with its position.
    auto poLeafChannel = poSpectrum(1000, true, 50);
    poLeafChannel->vSetCalcValueInfo(new QVX_CalcValueInfo(kJobId));
    QVX_JobCalcSFDRincl oIncl(QStringLiteral("SFDR (incl)"), nullptr, kJobId, 0);
    oIncl.vSetSourceChannels({poLeafChannel.get()});
    poRecord = poFeed(oIncl, poLeafChannel.get(), vdValues, 128);
    oIncl.dwCalcResult(poRecord.get());
    poSet = poLeafChannel->poGetCalcValueInfo(kJobId)->poGetResults();
    QVERIFY(poSet);
    // The value and its position stand directly in the set, without the child sets used for all
    // parameters.
    QCOMPARE(poSet->loEntries.size(), 2);
    QCOMPARE(poSet->loEntries[0].sName, QStringLiteral("SFDR incl:\t"));
    QVERIFY(std::abs(poSet->loEntries[0].oValue.toDouble() - 60.0) < 1e-9);  // against bin 100
}

void QvxJobCalcDynamicParametersTest::settingsKeysAndLimits()
{
    std::unique_ptr<QVX_JobCalcDynamicParameters> poJob(poNewJob(6, 20));
    QMap<QString, QVariant> mapSettings;
    poJob->vSaveSettings(mapSettings);
    QCOMPARE(mapSettings.value("BinSize").toUInt(), 20u);
    QCOMPARE(mapSettings.value("NumberHarmonics").toUInt(), 6u);
    QVERIFY(!mapSettings.contains("CrossZeroLevel"));

    // Each row gives the stored values and what the job must hold after loading. Harmonics are
    // limited to 1 to 99 and the bin size to 0 to 99, so 0 and 150 become 1 and 99. Negative input
    // has to end at the lower limit; taken as unsigned, -4 would be huge and end at 99.
    const struct
    {
        QVariant oHarmonics;
        QVariant oBinSize;
        uint32_t dwHarmonics;
        uint32_t dwBinSize;
    } aoRows[] = {{9, 3, 9, 3}, {0, 150, 1, 99}, {-4, -1, 1, 0}, {500, 99, 99, 99}, {QVariant(), QVariant(), 99, 99}};
    for (const auto& roRow : aoRows)
    {
        // Starts from a saved set, so only the two keys under test vary. An invalid QVariant in a
        // row means that the key is left out altogether.
        QMap<QString, QVariant> mapLoad = mapSettings;
        mapLoad.remove("BinSize");
        mapLoad.remove("NumberHarmonics");
        if (roRow.oHarmonics.isValid())
            mapLoad.insert("NumberHarmonics", roRow.oHarmonics);
        if (roRow.oBinSize.isValid())
            mapLoad.insert("BinSize", roRow.oBinSize);
        QVERIFY(poJob->bLoadSettings(mapLoad));
        QCOMPARE(poJob->dwGetNumHarmonics(), roRow.dwHarmonics);
        QCOMPARE(poJob->dwGetBinSize(), roRow.dwBinSize);
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(QvxJobCalcDynamicParametersTest)
#include "qvxjobcalcdynamicparameters_test.moc"
