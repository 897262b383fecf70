// SPDX-License-Identifier: GPL-3.0-or-later
// The histogram display's pass over count channels written here to a data
// file: the bincount of a ramp (flat) and of a sine (the arcsine shape),
// both counted by brute force from their codes. A histogram display reads
// them on its thread; the best fit holds every count from 0 and every bin
// is one point carrying its count.
// ctest-labels: threads
#include <QtTest>

#include <cmath>

#include "tests/calculation/qvxjobfixture.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"

namespace {
constexpr int kBins = 256;
constexpr int kPeriods = 40;

// Codes -128 ... 127 of one signal, counted bin by bin (bin c + 128).
template <class F>
std::vector<int16_t> vnBincount(int iSamples, F fnCode)
{
    std::vector<int16_t> vn(kBins, 0);
    for (int i = 0; i < iSamples; ++i) {
        const int b = fnCode(i) + kBins / 2;
        if (b >= 0 && b < kBins)
            ++vn[size_t(b)];
    }
    return vn;
}
}  // namespace

class QvxHistogramDisplayPassTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_oStage.vStop(); }
    void rampAndSineCounts();

private:
    QVX_JobFixture m_oStage;
};

void QvxHistogramDisplayPassTest::rampAndSineCounts()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("histogramdisplaypass")));
    // A ramp through every code, kPeriods times: every bin kPeriods.
    const std::vector<int16_t> vnRamp = vnBincount(kBins * kPeriods, [](int i) { return i % kBins - kBins / 2; });
    // A sine of amplitude 120 over 1000 samples per period: most samples
    // near the crests.
    const std::vector<int16_t> vnSine = vnBincount(1000 * kPeriods, [](int i) {
        return int(std::lround(120.0 * std::sin(2.0 * M_PI * i / 1000.0)));
    });
    QVERIFY(m_oStage.bMakeFile(2, kBins, [&](uint32_t c, uint32_t i) { return c == 0 ? vnRamp[i] : vnSine[i]; }));
    QVX_FileAIChannel* apo[2] = {m_oStage.poGetChannel(0), m_oStage.poGetChannel(1)};
    for (QVX_FileAIChannel* po : apo) {
        po->vSetXAxisType(2);
        // One count per raw unit.
        po->vSetRangeMax(32767);
        po->vSetRangeMin(-32767);
        po->vSetMaxRawValue(32767);
    }
    // The sine's counts: the crests outnumber the middle.
    QVERIFY(vnSine[size_t(kBins / 2 + 119)] > 4 * vnSine[size_t(kBins / 2)]);

    QVX_HistogramDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(1000, 500);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    for (QVX_FileAIChannel* po : apo)
        oDisplay.getDataRequest()->lAddChannel(po, true, false);
    QVX_HistogramDisplayControl* c = oDisplay.poGetControl();
    c->startUpdate(DISP_SETTING_BEST_FIT);
    auto fnRecord = [c](int lId) -> const QVX_DisplayData* {
        if (c->bBusy || c->lCurCopy < 0 || c->lCurCopy >= int(c->vvoDataCopies.size()))
            return nullptr;
        for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
            if (int(o.getChannelId()) == lId && o.getNrOfPoints() > 0)
                return &o;
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(fnRecord(apo[0]->lGetChID()) && fnRecord(apo[1]->lGetChID()), 20000);
    const QVX_DisplaySettings* poArea = c->getCurrentZoomEntry();
    QVERIFY(poArea->dYMin <= 0.0);
    QVERIFY(poArea->dYMax >= *std::max_element(vnSine.begin(), vnSine.end()));
    const std::vector<int16_t>* apvn[2] = {&vnRamp, &vnSine};
    for (int k = 0; k < 2; ++k) {
        const QVX_DisplayData* po = fnRecord(apo[k]->lGetChID());
        QVERIFY2(po->hasSingleValues(), "256 bins on a plot this wide are one point each");
        QVector<int> vlSeen(kBins, 0);
        for (uint32_t i = 0; i < po->getNrOfPoints(); ++i) {
            const int64_t b = po->getSamplePos(i);
            QVERIFY(b >= 0 && b < kBins);
            QCOMPARE(po->getValue(i), double((*apvn[k])[size_t(b)]));
            ++vlSeen[int(b)];
        }
        QVERIFY2(!vlSeen.contains(0), "a bin has no point");
    }
    // Flat: the ramp's bins all hold the same count.
    const QVX_DisplayData* poRamp = fnRecord(apo[0]->lGetChID());
    for (uint32_t i = 0; i < poRamp->getNrOfPoints(); ++i)
        QCOMPARE(poRamp->getValue(i), double(kPeriods));
}

QTEST_MAIN(QvxHistogramDisplayPassTest)
#include "qvxhistogramdisplaypass_test.moc"
