// SPDX-License-Identifier: GPL-3.0-or-later
// The X-Y display's pass over channels written here to a data file, read
// by a real X-Y display's thread: one point per sample for short data, the
// 4096-point grid with groups of 25 and 24 samples for 100,000 samples
// (checked against brute-force means of the same groups), the grid growing
// to the Y length without averaging, a curve that ends with the shorter
// channel, a single channel without curve; and the grid conversions,
// including a span of 0.
// ctest-labels: threads
#include <QtTest>

#include <cmath>

#include "tests/calculation/qvxjobfixture.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/xy/qvx_xydisplay.h"
#include "displays/xy/qvx_xydisplaycontrol.h"
#include "displays/xy/qvx_xydisplayscreen.h"
#include "displays/xy/qvx_xydisplaythread.h"

namespace {

// Raw codes of a sine of 30000 and a cosine of 20000 over 1000 samples.
int16_t nSample(uint32_t c, uint32_t i)
{
    const double a = 2.0 * M_PI * i / 1000.0;
    return int16_t(std::lround(c == 0 ? 30000.0 * std::sin(a) : 20000.0 * std::cos(a)));
}

// The analog file channels' conversion: ±1000 mV over ±32767 codes.
double dMillivolts(int16_t n) { return 1000.0 * n / 32767.0; }

// Exposes the pass's area to the conversion rows.
class GridThread : public QVX_XYDisplayThread
{
public:
    explicit GridThread(QVX_DataRequestSettings* poRequest) : QVX_XYDisplayThread(4000, 4000, nullptr, poRequest, 0, 0)
    {
    }
    void vSetArea(double dXMin, double dXMax, double dYMin, double dYMax)
    {
        m_oCurrentArea.dXMin = dXMin;
        m_oCurrentArea.dXMax = dXMax;
        m_oCurrentArea.dYMin = dYMin;
        m_oCurrentArea.dYMax = dYMax;
    }
};

}  // namespace

class QvxXYDisplayThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_oStage.vStop(); }
    void passes_data();
    void passes();
    void singleChannel();
    void cursorsPendingUntilData();
    void waitsForAcquiredData();
    void gridConversions_data();
    void gridConversions();

private:
    // The kept data set of channel lId once the display is idle.
    static const QVX_DisplayData* poRecord(QVX_XYDisplayControl* c, int lId);
    QVX_JobFixture m_oStage;
};

const QVX_DisplayData* QvxXYDisplayThreadTest::poRecord(QVX_XYDisplayControl* c, int lId)
{
    if (c->bBusy || c->lCurCopy < 0 || c->lCurCopy >= int(c->vvoDataCopies.size()))
        return nullptr;
    for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
        if (int(o.getChannelId()) == lId)
            return &o;
    return nullptr;
}

void QvxXYDisplayThreadTest::passes_data()
{
    QTest::addColumn<int>("iXSamples");
    QTest::addColumn<int>("iYSamples");
    QTest::addColumn<bool>("bAverage");
    QTest::addColumn<int>("iScale");
    QTest::addColumn<int>("iPoints");
    QTest::newRow("1000 samples: one each") << 1000 << 1000 << true << 4096 << 1000;
    QTest::newRow("100,000 averaged: 25 and 24") << 100000 << 100000 << true << 4096 << 4096;
    QTest::newRow("100,000 not averaged: grid grows") << 100000 << 100000 << false << 100000 << 100000;
    QTest::newRow("Y shorter than X: curve ends") << 1000 << 600 << false << 4096 << 600;
}

void QvxXYDisplayThreadTest::passes()
{
    QFETCH(int, iXSamples);
    QFETCH(int, iYSamples);
    QFETCH(bool, bAverage);
    QFETCH(int, iScale);
    QFETCH(int, iPoints);
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplaythread")));
    QVERIFY(m_oStage.bMakeFile(2, uint32_t(iXSamples), nSample));
    QVX_FileAIChannel* poX = m_oStage.poGetChannel(0);
    QVX_FileAIChannel* poY = m_oStage.poGetChannel(1);
    for (QVX_FileAIChannel* po : {poX, poY}) {
        po->vSetRangeMax(1000);
        po->vSetRangeMin(-1000);
        po->vSetMaxRawValue(32767);
    }
    poY->vSetLen(uint32_t(iYSamples));

    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(600, 500);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    oDisplay.getDataRequest()->lAddChannel(poX, true, false);
    oDisplay.getDataRequest()->lAddChannel(poY, true, false);
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    oDisplay.slAverageLongData(0, bAverage);
    c->startUpdate(DISP_SETTING_KEEP);
    QTRY_VERIFY_WITH_TIMEOUT(poRecord(c, poY->lGetChID()) && poRecord(c, poY->lGetChID())->getNrOfPoints() > 0,
                             20000);
    const QVX_DisplayData* po = poRecord(c, poY->lGetChID());
    QCOMPARE(int(c->dwGetScale()), iScale);
    QCOMPARE(int(po->getNrOfPoints()), iPoints);
    // Long averaged data and single samples are drawn as sample points.
    QCOMPARE(po->hasSingleValues(), bAverage || iXSamples / iScale < 2);
    const QVX_DisplaySettings* a = c->getCurrentZoomEntry();
    QCOMPARE(a->dXMin, -1.0);
    QCOMPARE(a->dXMax, 1.0);
    QCOMPARE(a->dYMin, -1000.0);
    QCOMPARE(a->dYMax, 1000.0);

    // Reference: the groups of the grid, the first R one sample longer.
    const std::vector<int16_t>& vnX = m_oStage.roGetSamples(0);
    const std::vector<int16_t>& vnY = m_oStage.roGetSamples(1);
    const int G = iXSamples / iScale;
    const bool bGroups = G >= 2;
    const int R = bGroups ? iXSamples - iScale * G : 0;
    int iFirst = 0;
    for (int p = 0; p < iPoints; ++p) {
        const int L = bGroups ? (p < R ? G + 1 : G) : 1;
        const int iLast = iFirst + L - 1;
        QCOMPARE(po->getSamplePos(uint32_t(p)), int64_t(iLast));
        QCOMPARE(po->getRawValue(uint32_t(p)), double(vnX[size_t(iLast)]));
        double dX = dMillivolts(vnX[size_t(iLast)]), dY = dMillivolts(vnY[size_t(iLast)]);
        if (bGroups && bAverage) {
            double sx = 0, sy = 0;
            for (int j = iFirst; j <= iLast; ++j) {
                sx += vnX[size_t(j)];
                sy += vnY[size_t(j)];
            }
            dX = 1000.0 * (sx / L) / 32767.0;
            dY = 1000.0 * (sy / L) / 32767.0;
        }
        // Grid: X -1 ... 1 V onto 0 ... scale, Y 1000 ... -1000 mV onto 0 ... scale.
        const double gx = std::trunc(iScale * (dX + 1000.0) / 2000.0 + 0.5);
        const double gy = std::trunc(iScale - (dY + 1000.0) * iScale / 2000.0 + 0.5);
        if (std::abs(po->getRefPosX(uint32_t(p)) - gx) > 1 || std::abs(po->getRefPosY(uint32_t(p)) - gy) > 1)
            QFAIL(qPrintable(QString("point %1: grid %2/%3, expected %4/%5")
                                 .arg(p)
                                 .arg(po->getRefPosX(uint32_t(p)))
                                 .arg(po->getRefPosY(uint32_t(p)))
                                 .arg(gx)
                                 .arg(gy)));
        iFirst += L;
    }
    if (iPoints == 4096 && bGroups) {
        QCOMPARE(R, 1696);
        QCOMPARE(po->getSamplePos(1695), int64_t(1696 * 25 - 1));
        QCOMPARE(po->getSamplePos(4095), int64_t(iXSamples - 1));
    }
}

void QvxXYDisplayThreadTest::singleChannel()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplaysingle")));
    QVERIFY(m_oStage.bMakeFile(1, 500, nSample));
    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(600, 500);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    oDisplay.getDataRequest()->lAddChannel(m_oStage.poGetChannel(0), true, false);
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    QSignalSpy oDone(c, &QVX_BaseDisplayControl::sigDisplayUpdateDone);
    c->startUpdate(DISP_SETTING_KEEP);
    QTRY_VERIFY_WITH_TIMEOUT(oDone.count() > 0 && !c->bBusy, 20000);
    // Scale and data were sent: the grid is the pass's, and no curve exists.
    QCOMPARE(c->dwGetScale(), 4096u);
    for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
        QCOMPARE(o.getNrOfPoints(), 0u);
}

// A record applied while the pass runs keeps both cursors, both
// coordinates, until the data are there; then they stand at their values.
void QvxXYDisplayThreadTest::cursorsPendingUntilData()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplaycursors")));
    QVERIFY(m_oStage.bMakeFile(2, 20000, nSample));
    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(600, 500);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    for (int i = 0; i < 2; ++i) {
        m_oStage.poGetChannel(i)->vSetRangeMax(1000);
        m_oStage.poGetChannel(i)->vSetRangeMin(-1000);
        oDisplay.getDataRequest()->lAddChannel(m_oStage.poGetChannel(i), true, false);
    }
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    c->startUpdate(DISP_SETTING_KEEP);
    QVERIFY(c->bBusy);
    QVX_XYDisplaySetup o = oDisplay.getDisplaySetup();
    o.dCursorAPosX = 0.5;
    o.dCursorAPosY = 250.0;
    o.dCursorBPosX = -0.5;
    o.dCursorBPosY = -750.0;
    oDisplay.applyDisplaySetup(o, false);
    QVERIFY(c->oCursorA.bPending && c->oCursorB.bPending);
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy && !c->oCursorA.bPending && !c->oCursorB.bPending, 20000);
    QVX_XYDisplayScreen* s = oDisplay.poGetScreen();
    // One pixel of the square in value units.
    const double dX = 2.0 / s->lGetSquareSize(), dY = 2000.0 / s->lGetSquareSize();
    const QPointF oA = s->oGetCursorValuePos(CURSOR_A), oB = s->oGetCursorValuePos(CURSOR_B);
    QVERIFY2(std::fabs(oA.x() - 0.5) <= dX && std::fabs(oA.y() - 250.0) <= dY,
             qPrintable(QString("A at %1/%2").arg(oA.x()).arg(oA.y())));
    QVERIFY2(std::fabs(oB.x() + 0.5) <= dX && std::fabs(oB.y() + 750.0) <= dY,
             qPrintable(QString("B at %1/%2").arg(oB.x()).arg(oB.y())));
}

// A Y channel still being acquired holds the pass (the display stays busy)
// until its data are valid; then the curve comes.
void QvxXYDisplayThreadTest::waitsForAcquiredData()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("xydisplaywait")));
    QVERIFY(m_oStage.bMakeFile(2, 1000, nSample));
    QVX_FileAIChannel* poY = m_oStage.poGetChannel(1);
    poY->vSetDataValid(false, false);
    poY->vSetDataExpected(true);
    QVX_XYDisplay oDisplay(0, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    oDisplay.resize(600, 500);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    oDisplay.getDataRequest()->lAddChannel(m_oStage.poGetChannel(0), true, false);
    oDisplay.getDataRequest()->lAddChannel(poY, true, false);
    QVX_XYDisplayControl* c = oDisplay.poGetControl();
    // Counted on this thread: the signal comes from the display's thread.
    QObject oReceiver;
    int iWaiting = 0;
    connect(oDisplay.poGetThread(), &QVX_BaseDisplayThread::sigWaitingForChannels, &oReceiver,
            [&iWaiting](bool b) { iWaiting += b ? 1 : 0; }, Qt::QueuedConnection);
    c->startUpdate(DISP_SETTING_KEEP);
    QTRY_VERIFY_WITH_TIMEOUT(iWaiting > 0, 20000);
    QVERIFY(c->bBusy);
    QVERIFY(!poRecord(c, poY->lGetChID()));
    poY->vSetDataValid(true, false);
    QTRY_VERIFY_WITH_TIMEOUT(poRecord(c, poY->lGetChID()) && poRecord(c, poY->lGetChID())->getNrOfPoints() == 1000,
                             20000);
}

void QvxXYDisplayThreadTest::gridConversions_data()
{
    QTest::addColumn<double>("dXMin");
    QTest::addColumn<double>("dXMax");
    QTest::addColumn<double>("dYMin");
    QTest::addColumn<double>("dYMax");
    QTest::addColumn<double>("dValue");
    QTest::addColumn<int>("iGridX");
    QTest::addColumn<int>("iGridY");
    QTest::newRow("X -1..1 V, 500 mV; Y 500 mV") << -1.0 << 1.0 << -1000.0 << 1000.0 << 500.0 << 3072 << 1024;
    QTest::newRow("X 0..2 V, 1000 mV; Y at max") << 0.0 << 2.0 << -1000.0 << 1000.0 << 1000.0 << 2048 << 0;
    QTest::newRow("Y 0 mV at the centre") << -1.0 << 1.0 << -1000.0 << 1000.0 << 0.0 << 2048 << 2048;
    QTest::newRow("spans of 0: the centre") << 0.5 << 0.5 << 3.0 << 3.0 << 123.0 << 2048 << 2048;
}

void QvxXYDisplayThreadTest::gridConversions()
{
    QFETCH(double, dXMin);
    QFETCH(double, dXMax);
    QFETCH(double, dYMin);
    QFETCH(double, dYMax);
    QFETCH(double, dValue);
    QFETCH(int, iGridX);
    QFETCH(int, iGridY);
    QVX_DataRequestSettings oRequest;
    GridThread oThread(&oRequest);
    oThread.vSetArea(dXMin, dXMax, dYMin, dYMax);
    QCOMPARE(oThread.valueToGridX(4096, dValue), iGridX);
    QCOMPARE(oThread.valueToGridY(4096, dValue), iGridY);
}

QTEST_MAIN(QvxXYDisplayThreadTest)
#include "qvxxydisplaythread_test.moc"
