// SPDX-License-Identifier: GPL-3.0-or-later
// The spread display's data side: the channel scale record, the thread's
// band-relative conversions worked by hand, the controller's rescale of
// kept points into the bands, its zoom, X scroll bar and debounced update,
// and the scale table read by a pass while the GUI thread writes it.
// ctest-labels: threads
#include <QtTest>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplaythread.h"

namespace {

// Exposes the two conversions and the area of the current pass.
class TestThread : public QVX_SpreadDisplayThread
{
public:
    explicit TestThread(QVX_SpreadChannelScaleTable* poScales)
        : QVX_SpreadDisplayThread(poScales, 2000, 4000, nullptr, nullptr, 0, 0)
    {
    }
    double dValue(QVX_FileChannel* po, double dRaw) { return rawToValue(1000, 1000, 0, po, dRaw); }
    int32_t lPixel(QVX_FileChannel* po, double v) { return valueToPixelY(lGetPlotHeight(), po, v); }
    void vSetDivisions(int32_t n) { m_oCurrentArea.lYDiv = n; }
};

class TestControl : public QVX_SpreadDisplayControl
{
public:
    TestControl(QVX_SpreadChannelScaleTable* poScales, QVX_DataRequestSettings* poRequest)
        : QVX_SpreadDisplayControl(poScales, 0, 2000, 4000, nullptr, poRequest, nullptr, nullptr, nullptr, nullptr)
    {
    }
    using QVX_BaseDisplayControl::eDispSettingType;
    using QVX_BaseDisplayControl::slSetDisplaySettings;
    using QVX_BaseDisplayControl::lCurCopy;
    using QVX_BaseDisplayControl::vvoDataCopies;
};

// Custom unit: -1000 … 1000 mV is 0 … 100 "bar", so 0 mV is 50 bar.
void vSetCustomUnit(QVX_FileAIChannel& ro, bool bOn)
{
    ChannelUnitScaling* po = ro.poGetUnitScaling();
    QVERIFY(po);
    *po = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 100, 0);
    po->bUserDefined = bOn;
    po->bUnitValid = bOn;
}

QVX_DisplayData oSingleRecord(int lChId, std::initializer_list<std::pair<int, int>> lRefXY)
{
    QVX_DisplayData o(static_cast<uint32_t>(lRefXY.size()), lChId);
    o.setSingleValues(true);
    uint32_t j = 0;
    for (const auto& p : lRefXY) {
        o.points()[j].lRefX = p.first;
        o.points()[j].lRefY = p.second;
        o.points()[j].lX = -7;
        o.points()[j].lY = -7;
        ++j;
    }
    o.setNrOfPoints(j);
    return o;
}

}  // namespace

class QvxSpreadDisplayControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scaleRecord();
    void conversions_data();
    void conversions();
    void rescaleIntoBands();
    void zoomKeepsDivisions();
    void scrollBarX_data();
    void scrollBarX();
    void updateDebounce();
    void scalesWhilePassesRead();
};

void QvxSpreadDisplayControlTest::scaleRecord()
{
    // The stored form of a new entry, and the fields a setup entry carries
    // back without touching the output band and the channel.
    const SpreadChannelSetup o = QVX_SpreadChannelScale().toSetupEntry();
    QCOMPARE(o.bValid, false);
    QCOMPARE(o.dValuePerDiv, 5.0);
    QCOMPARE(o.dValuePerDiv_mV, 5000.0);
    QCOMPARE(o.dOffsetMultiToDiv, 0.0);
    QCOMPARE(o.dOffsetStepSizePlus, 0.5);
    QCOMPARE(o.dOffsetStepSizeMinus, 0.5);
    QCOMPARE(o.lDataCalcZeroLinePixPos, -1);
    QCOMPARE(o.lSpreadAreaTop, -1);
    QCOMPARE(o.lSpreadAreaBottom, -1);
    QCOMPARE(o.lOffsetZeroLine, 0);
    QCOMPARE(o.sBaseUnitPerDiv, QStringLiteral("V"));

    QVX_FileAIChannel oChannel(3);
    QVX_SpreadChannelScale s;
    s.poChannel = &oChannel;
    s.lOutBandTop = 11;
    SpreadChannelSetup e = o;
    e.bValid = true;
    e.dValuePerDiv = 2;
    e.lSpreadAreaTop = 40;
    e.lOffsetZeroLine = 9;
    e.sBaseUnitPerDiv = QStringLiteral("mV");
    s.assignFromSetupEntry(e);
    QVERIFY(s.toSetupEntry() == e);
    QCOMPARE(s.poChannel, &oChannel);
    QCOMPARE(s.lOutBandTop, 11);
    s.resetLayout();
    QVERIFY(!s.bShown);
    QCOMPARE(s.lBandTop, -1);
    QCOMPARE(s.lZeroLinePos, -1);
    QCOMPARE(s.dValuePerDiv, 2.0);

    // Value per division: milli-units of the base unit, through the custom
    // unit when it is on (10 bar span 200 mV); nothing for a non-positive span.
    s.setValuePerDiv(2);
    QCOMPARE(s.dValuePerDivMilli, 2000.0);
    vSetCustomUnit(oChannel, true);
    s.setValuePerDiv(10);
    QCOMPARE(s.dValuePerDiv, 10.0);
    QCOMPARE(s.dValuePerDivMilli, 200.0);
    s.setValuePerDiv(-1);
    QCOMPARE(s.dValuePerDivMilli, 0.0);
    // The leading flag alone is not enough.
    oChannel.poGetUnitScaling()->bUnitValid = false;
    s.setValuePerDiv(10);
    QCOMPARE(s.dValuePerDivMilli, 10000.0);
}

void QvxSpreadDisplayControlTest::conversions_data()
{
    QTest::addColumn<bool>("bEntry");
    QTest::addColumn<bool>("bCustom");
    QTest::addColumn<int>("lDivisions");
    QTest::addColumn<double>("dPerDiv");      // in the band's unit
    QTest::addColumn<double>("dZeroOffset");  // divisions
    QTest::addColumn<double>("dRaw");         // raw of range 1000 mV over 1000
    QTest::addColumn<int>("lExpected");
    // Grid 2000 px, 8 divisions: 250 px each. 5 V per division.
    QTest::newRow("no entry") << false << false << 8 << 5.0 << 1.5 << 600.0 << 0;
    QTest::newRow("0 divisions: band centre") << true << false << 0 << 5.0 << 1.5 << 600.0 << 0;
    QTest::newRow("one division up") << true << false << 8 << 0.5 << 0.0 << 500.0 << -250;
    QTest::newRow("below the zero line") << true << false << 8 << 0.5 << 0.0 << -250.0 << 125;
    QTest::newRow("half a pixel rounds away") << true << false << 8 << 5.0 << 0.0 << 10.0 << -1;
    QTest::newRow("offset 1.5 moves 375 up") << true << false << 8 << 5.0 << 1.5 << 0.0 << -375;
    QTest::newRow("3 divisions: 666 px each") << true << false << 3 << 1.0 << 0.0 << 1000.0 << -666;
    // 0 mV is 50 bar: it lies on the zero line, whatever the unit's offset.
    QTest::newRow("custom: base 0 on the zero line") << true << true << 8 << 10.0 << 0.0 << 0.0 << 0;
    QTest::newRow("custom: 0 plus offset") << true << true << 8 << 10.0 << -1.0 << 0.0 << 250;
    // 500 mV is 75 bar; 10 bar per division span 200 mV: 2.5 divisions.
    QTest::newRow("custom: 500 mV") << true << true << 8 << 10.0 << 0.0 << 500.0 << -625;
    QTest::newRow("0 per division: band centre") << true << false << 8 << 0.0 << 0.0 << 500.0 << 0;
}

void QvxSpreadDisplayControlTest::conversions()
{
    QFETCH(bool, bEntry);
    QFETCH(bool, bCustom);
    QFETCH(int, lDivisions);
    QFETCH(double, dPerDiv);
    QFETCH(double, dZeroOffset);
    QFETCH(double, dRaw);
    QFETCH(int, lExpected);
    QVX_FileAIChannel oChannel(7);
    vSetCustomUnit(oChannel, bCustom);
    QVX_SpreadChannelScaleTable oTable;
    if (bEntry) {
        QVX_SpreadChannelScale s;
        s.poChannel = &oChannel;
        s.setValuePerDiv(dPerDiv);
        s.dZeroLineOffset = dZeroOffset;
        oTable.insert(7, s);
    }
    TestThread t(&oTable);
    t.vSetDivisions(lDivisions);
    const double v = t.dValue(&oChannel, dRaw);
    // Values are in milli-units of the display unit.
    QCOMPARE(v, bCustom ? (50 + dRaw / 20) * 1000 : dRaw);
    QCOMPARE(t.lPixel(&oChannel, v), lExpected);
    QCOMPARE(t.lPixel(nullptr, v), 0);
}

void QvxSpreadDisplayControlTest::rescaleIntoBands()
{
    QVX_SpreadChannelScaleTable oTable;
    QVX_DataRequestSettings oRequest;
    for (int lId : {1, 2, 3})
        oRequest.vAppendChannelId(lId);
    QVX_SpreadChannelScale s;
    s.lZeroLinePos = 500;
    oTable.insert(2, s);
    s.lZeroLinePos = 1500;
    oTable.insert(3, s);
    TestControl c(&oTable, &oRequest);
    c.lScreenHeight = 400;
    c.lScreenWidth = 800;
    c.lScreenStartPosX = 10;
    auto& vo = c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)];
    vo.clear();
    vo.push_back(oSingleRecord(1, {{0, 100}}));           // no entry: untouched
    vo.push_back(oSingleRecord(2, {{2000, -250}, {4000, 0}}));
    QVX_DisplayData oMinMax(1, 3);
    oMinMax.setSingleValues(false);
    oMinMax.points()[0].lRefX = 1000;
    oMinMax.points()[0].lRefYMin = 250;
    oMinMax.points()[0].lRefYMax = -250;
    oMinMax.setNrOfPoints(1);
    vo.push_back(oMinMax);

    c.slScaleData();
    // screen y = 400 × (centre + offset) / 2000, x = 10 + ref / 4000 × 800.
    QCOMPARE(vo[0].points()[0].lY, -7);
    QCOMPARE(vo[0].points()[0].lX, -7);
    QCOMPARE(vo[1].points()[0].lY, 50);
    QCOMPARE(vo[1].points()[0].lX, 410);
    QCOMPARE(vo[1].points()[1].lY, 100);
    QCOMPARE(vo[1].points()[1].lX, 810);
    QCOMPARE(vo[2].points()[0].lYMin, 350);
    QCOMPARE(vo[2].points()[0].lYMax, 250);
    QCOMPARE(vo[2].points()[0].lX, 210);

    // Bands before the first shown one keep their screen pixels.
    c.slScrollBarYChanged(2);
    s.lZeroLinePos = 0;
    oTable.insert(2, s);
    oTable.insert(3, s);
    c.slScaleData();
    QCOMPARE(vo[1].points()[0].lY, 50);
    QCOMPARE(vo[2].points()[0].lYMin, 50);
}

void QvxSpreadDisplayControlTest::zoomKeepsDivisions()
{
    QVX_SpreadChannelScaleTable oTable;
    QVX_DataRequestSettings oRequest;
    TestControl c(&oTable, &oRequest);
    const int lDiv = c.getCurrentZoomEntry()->lYDiv;
    QVX_DisplaySettings o = *c.getCurrentZoomEntry();
    o.dXMin = 10;
    o.dXMax = 20;
    o.dYMin = -3;
    o.dYMax = 3;
    o.lYDiv = lDiv + 3;
    o.bXSet = o.bYSet = true;
    c.slSetDisplaySettings(o);
    QCOMPARE(c.getCurrentZoomEntry()->lYDiv, lDiv);
    QCOMPARE(c.getCurrentZoomEntry()->dXMin, 10.0);
    QCOMPARE(c.getCurrentZoomEntry()->dYMax, 3.0);
}

void QvxSpreadDisplayControlTest::scrollBarX_data()
{
    QTest::addColumn<double>("dFraction");
    QTest::addColumn<bool>("bHidden");
    QTest::addColumn<int>("lPage");
    QTest::newRow("all of X shown") << 1.0 << true << 0;
    QTest::newRow("a quarter shown") << 0.25 << false << 50000000;
    // Below one unit the page is 0 and no step is raised.
    QTest::newRow("tiny view") << 1e-10 << false << 0;
}

void QvxSpreadDisplayControlTest::scrollBarX()
{
    QFETCH(double, dFraction);
    QFETCH(bool, bHidden);
    QFETCH(int, lPage);
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetLen(100000);
    QVX_SpreadChannelScaleTable oTable;
    QVX_DataRequestSettings oRequest;
    oRequest.lAddChannel(&oChannel, true, false);
    const double a = oRequest.dGetXStart();
    const double w = oRequest.dGetXEnd() - a;
    QVERIFY(w > 0);
    TestControl c(&oTable, &oRequest);
    QVX_DisplaySettings* po = c.getCurrentZoomEntry();
    po->dXMin = a;
    po->dXMax = a + w * dFraction;
    c.eDispSettingType = DISP_SETTING_KEEP;
    QSignalSpy oBarX(&c, &QVX_BaseDisplayControl::sigSetScrollBarX);
    QSignalSpy oBarY(&c, &QVX_BaseDisplayControl::sigSetScrollBarY);
    QSignalSpy oHide(&c, &QVX_BaseDisplayControl::sigHideScrollBars);
    c.updateScrollBars();
    QVERIFY(oBarY.isEmpty());
    QCOMPARE(c.bHideScrollBarX, bHidden);
    QCOMPARE(oHide.count(), bHidden ? 1 : 0);
    QCOMPARE(oBarX.count(), bHidden ? 0 : 1);
    if (!bHidden) {
        const QList<QVariant> l = oBarX.at(0);
        QCOMPARE(l.at(0).toInt(), -100000000);
        QCOMPARE(l.at(1).toInt(), 100000000 - lPage);
        QCOMPARE(l.at(2).toInt(), lPage);
        // The view starts at the extent's start: the bar's minimum.
        QVERIFY(std::abs(l.at(4).toInt() + 100000000) <= 1);
    }
    // A full-area or best-fit request pending: no bar at all.
    oBarX.clear();
    oHide.clear();
    c.eDispSettingType = DISP_SETTING_BEST_FIT;
    c.updateScrollBars();
    QVERIFY(oBarX.isEmpty() && oHide.isEmpty());
}

void QvxSpreadDisplayControlTest::updateDebounce()
{
    QVX_SpreadChannelScaleTable oTable;
    QVX_DataRequestSettings oRequest;
    TestControl c(&oTable, &oRequest);
    // Every update start announces itself to the preview.
    QSignalSpy oUpdates(&c, &QVX_BaseDisplayControl::sigGetPreviewData);
    c.slUpdateSpreadData(500);
    // The one timer the request armed (the control's own slot on it runs
    // before the spy's).
    QTimer* poTimer = nullptr;
    for (QTimer* po : c.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (po->isActive() && po->isSingleShot() && po->interval() == 500)
            poTimer = po;
    QVERIFY(poTimer);
    QSignalSpy oFired(poTimer, &QTimer::timeout);
    QTest::qWait(100);
    c.slUpdateSpreadData(500);
    QCOMPARE(oUpdates.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(oUpdates.count(), 1, 10000);
    // The first timer was restarted, not left to fire on its own: it fired
    // once and nothing is armed any more.
    QCOMPARE(oFired.count(), 1);
    QVERIFY(!poTimer->isActive());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(oUpdates.count(), 1);
    QVERIFY(c.bHistoryRedraw);
    c.slUpdateSpreadData(0);
    QCOMPARE(oUpdates.count(), 2);
}

void QvxSpreadDisplayControlTest::scalesWhilePassesRead()
{
    // A pass converts while the GUI thread rewrites the entry: every
    // conversion sees one consistent entry (pixel 0 or 250 offset only, for
    // value 0 and an offset flipping between 0 and -1 together with the
    // scale), never a mix and never a torn record.
    QVX_FileAIChannel oChannel(4);
    // The channel makes its unit scaling on first use; make it before the
    // pass so that only the table is shared.
    QVERIFY(oChannel.poGetUnitScaling());
    QVX_SpreadChannelScaleTable oTable;
    oTable.bInsertDefault(4, &oChannel);
    TestThread t(&oTable);
    t.vSetDivisions(8);
    std::atomic<bool> bStop{false};
    std::atomic<int> lBad{0};
    std::thread oPass([&] {
        while (!bStop.load()) {
            const int32_t y = t.lPixel(&oChannel, 5000);
            // (5 V/div, offset 0) → -250; (1 V/div, offset -1) → -1250 + 250.
            if (y != -250 && y != -1000)
                lBad.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        oTable.update(4, [i](QVX_SpreadChannelScale& s) {
            const bool b = i % 2;
            s.setValuePerDiv(b ? 1 : 5);
            s.dZeroLineOffset = b ? -1 : 0;
            s.sUnit = b ? QStringLiteral("V") : QStringLiteral("mV");
        });
        if (i % 1000 == 0)
            (void)oTable.snapshot();
    }
    bStop = true;
    oPass.join();
    QCOMPARE(lBad.load(), 0);
    QVERIFY(oTable.contains(4));
}

QTEST_MAIN(QvxSpreadDisplayControlTest)
#include "qvxspreaddisplaycontrol_test.moc"
