// SPDX-License-Identifier: GPL-3.0-or-later
// The channel input preview's parts on their own: the per-block record of
// the worker against a brute-force reference over raw blocks (with the
// over-range rule at the converter's ends), the model's positions in tree
// order with records, channel rows and bar ranges, the range list and the
// "Set bar range" dialog through the context menu, and the bar painting as
// a small pixel table. The run on the demo card is
// tests/app/qvxbarchartpreview_test.cpp.
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "displays/barchart/barchartdelegate.h"
#include "displays/barchart/barchartmodel.h"
#include "settings/devices/channelunitscaling.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "displays/barchart/qvx_barchartdisplaythread.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "displays/dialogs/qvx_dlgzoomto.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_structs.h"

using Plan = QVX_BarChartDisplayThread::ChannelPlan;
using Range = BarChartModel::Range;
Q_DECLARE_METATYPE(std::vector<int16_t>)

namespace {

// A card input with the given input ranges (mV), as the engine describes it.
std::unique_ptr<QVX_DevAIChannel> poInput(int32_t lId, QVX_Device* poCard, int32_t lIndex,
                                          const std::vector<int32_t>& alRanges)
{
    auto po = std::make_unique<QVX_DevAIChannel>(lId);
    ST_QVXE_AIINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwInputPaths = 1;
    stInfo.dwMaxADCValue = 32768;
    stInfo.astPath[0].dwIRangeCount = static_cast<uint32_t>(alRanges.size());
    for (size_t i = 0; i < alRanges.size(); ++i) {
        stInfo.astPath[0].alIRangeMin[i] = -alRanges[i];
        stInfo.astPath[0].alIRangeMax[i] = alRanges[i];
    }
    po->vSetInfo(stInfo);
    po->vSetDevice(poCard);
    po->vSetChannelIndex(lIndex);
    po->vSetName(QStringLiteral("AI-Ch%1").arg(lIndex));
    poCard->m_voAIChannels.append(po.get());
    return po;
}

ST_DATA stRecord(int32_t lId, double dMin, double dMax, double dMean = 0, bool bOver = false)
{
    ST_DATA st;
    st.lChId = lId;
    st.dMin = dMin;
    st.dMax = dMax;
    st.dMean = dMean;
    st.dUpperLimit = 1000;
    st.dLowerLimit = -1000;
    st.bOverRange = bOver;
    return st;
}

}  // namespace

class QvxBarChartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordOfABlock_data();
    void recordOfABlock();
    void positionsFollowTheTree();
    void recordsMatchTheirRows();
    void rangeListAndUpdates();
    void triggerLevelsOfTriggerInputs();
    void setBarRangeFromTheMenu();
    void barPixels_data();
    void barPixels();
};

void QvxBarChartTest::recordOfABlock_data()
{
    QTest::addColumn<std::vector<int16_t>>("anRaw");
    QTest::addColumn<int>("lRange");
    QTest::addColumn<int>("lOffset");
    QTest::addColumn<uint>("dwMaxRaw");
    QTest::addColumn<bool>("bOverRange");
    QTest::newRow("inside") << std::vector<int16_t>{-100, 250, 7, -3000, 12000} << 1000 << 0 << 32768u << false;
    QTest::newRow("minimum at -M") << std::vector<int16_t>{0, -32768, 5} << 1000 << 0 << 32768u << true;
    QTest::newRow("maximum at M-1") << std::vector<int16_t>{0, 32767, -5} << 5000 << 0 << 32768u << true;
    QTest::newRow("one below the ends") << std::vector<int16_t>{-32767, 32766} << 1000 << 0 << 32768u << false;
    QTest::newRow("14-bit card at its end") << std::vector<int16_t>{0, 8191} << 2000 << 0 << 8192u << true;
    QTest::newRow("offset 250 mV") << std::vector<int16_t>{-16384, 16384, 0, 1} << 1000 << 250000 << 32768u << false;
}

void QvxBarChartTest::recordOfABlock()
{
    QFETCH(std::vector<int16_t>, anRaw);
    QFETCH(int, lRange);
    QFETCH(int, lOffset);
    QFETCH(uint, dwMaxRaw);
    QFETCH(bool, bOverRange);
    Plan o;
    o.lChId = 7;
    o.lRangeMax = lRange;
    o.lOffset = lOffset;
    o.dwMaxRaw = dwMaxRaw;
    const ST_DATA st = QVX_BarChartDisplayThread::stComputeRecord(anRaw.data(), int64_t(anRaw.size()), o);

    // Reference: every sample converted on its own, then the extremes and
    // the mean of the converted values.
    std::vector<double> ad;
    for (int16_t n : anRaw)
        ad.push_back(double(lRange) * n / double(dwMaxRaw) + lOffset / 1000.0);
    double dSum = 0;
    for (double d : ad)
        dSum += d;
    QCOMPARE(st.lChId, 7);
    QCOMPARE(st.dMin, *std::min_element(ad.begin(), ad.end()));
    QCOMPARE(st.dMax, *std::max_element(ad.begin(), ad.end()));
    QVERIFY(qAbs(st.dMean - dSum / double(ad.size())) < 1e-9);
    QCOMPARE(st.dUpperLimit, lRange + lOffset / 1000.0);
    QCOMPARE(st.dLowerLimit, lOffset / 1000.0 - lRange);
    QCOMPARE(st.bOverRange, bOverRange);

    // With the unit scaling on, values and limits are in the custom unit.
    o.bScaled = true;
    o.oScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 10, -10);
    const ST_DATA stScaled = QVX_BarChartDisplayThread::stComputeRecord(anRaw.data(), int64_t(anRaw.size()), o);
    QVERIFY(qAbs(stScaled.dMax - st.dMax / 100.0) < 1e-9);
    QVERIFY(qAbs(stScaled.dMean - st.dMean / 100.0) < 1e-9);
    QVERIFY(qAbs(stScaled.dUpperLimit - st.dUpperLimit / 100.0) < 1e-9);
    QCOMPARE(stScaled.bOverRange, bOverRange);
}

void QvxBarChartTest::positionsFollowTheTree()
{
    QVX_Device oA, oB;
    oA.m_sName = QStringLiteral("card A");
    oB.m_sName = QStringLiteral("card B");
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpo;
    vpo.push_back(poInput(10, &oA, 0, {1000}));
    vpo.push_back(poInput(11, &oA, 1, {1000}));
    vpo.push_back(poInput(12, &oA, 2, {1000}));
    vpo.push_back(poInput(20, &oB, 0, {5000}));
    vpo.push_back(poInput(21, &oB, 1, {5000}));
    QVX_BarChartDisplay oDisplay(nullptr);
    // Added out of card order, as a user's channel list may hold them.
    for (int i : {1, 3, 0, 4, 2})
        oDisplay.slAddChannel(vpo[size_t(i)].get());
    oDisplay.slAddChannel(vpo[0].get());  // a second add changes nothing
    BarChartModel* poModel = oDisplay.poGetModel();
    QCOMPARE(poModel->rowCount(), 2);
    QCOMPARE(poModel->index(0, 0).data().toString(), QStringLiteral("card A"));
    QCOMPARE(poModel->rowCount(poModel->index(0, 0)), 3);
    QCOMPARE(poModel->rowCount(poModel->index(1, 0)), 2);
    QCOMPARE(poModel->lGetChannelRowCount(), 5);
    QVERIFY(oDisplay.poGetView()->isExpanded(poModel->index(1, 0)));

    // Tree order: record, channel and range of position p belong together.
    poModel->slSetData({stRecord(10, 1, 2), stRecord(11, 3, 4), stRecord(12, 5, 6), stRecord(20, 7, 8),
                        stRecord(21, 9, 10)});
    const int alIds[] = {10, 11, 12, 20, 21};
    int p = 0;
    for (int c = 0; c < 2; ++c) {
        const QModelIndex oCard = poModel->index(c, 0);
        QCOMPARE(poModel->channelRowPosition(oCard), -1);
        for (int r = 0; r < poModel->rowCount(oCard); ++r, ++p) {
            const QModelIndex oName = poModel->index(r, 0, oCard);
            const QModelIndex oBar = poModel->index(r, 1, oCard);
            QCOMPARE(poModel->channelRowPosition(oBar), p);
            QCOMPARE(oName.data().toString(), QStringLiteral("AI-Ch%1").arg(r));
            const ST_DATA st = oBar.data().value<ST_DATA>();
            QCOMPARE(st.lChId, alIds[p]);
            QCOMPARE(st.dMin, 2.0 * p + 1);
            const double dR = c == 0 ? 1000 : 5000;
            QCOMPARE(oBar.data(BarChartModel::BarRangeRole).value<Range>(), Range(-dR, dR));
            QCOMPARE(oBar.data(BarChartModel::UnitRole).toString(), QStringLiteral("mV"));
        }
    }
    QCOMPARE(oDisplay.oGetBarRanges(),
             (QVector<BarRange>{{-1000, 1000}, {-1000, 1000}, {-1000, 1000}, {-5000, 5000}, {-5000, 5000}}));
}

void QvxBarChartTest::recordsMatchTheirRows()
{
    QVX_Device oA;
    auto po0 = poInput(1, &oA, 0, {1000});
    auto po1 = poInput(2, &oA, 1, {1000});
    BarChartModel oModel(nullptr);
    oModel.addChannel(po0.get());
    oModel.addChannel(po1.get());
    QSignalSpy oChanged(&oModel, &QAbstractItemModel::dataChanged);

    // A list in another order goes by channel id; a record of no row is
    // dropped, and a list longer than the rows writes nothing past them.
    oModel.slSetData({stRecord(2, 20, 21), stRecord(99, 0, 0), stRecord(1, 10, 11), stRecord(77, 5, 5)});
    QCOMPARE(oModel.stGetData(0).dMin, 10.0);
    QCOMPARE(oModel.stGetData(1).dMin, 20.0);
    QCOMPARE(oModel.stGetData(2).lChId, 0);  // no third row
    QVERIFY(!oChanged.isEmpty());
    // A row without a record (a disabled input) keeps its last values.
    oModel.slSetData({stRecord(2, 30, 31)});
    QCOMPARE(oModel.stGetData(0).dMin, 10.0);
    QCOMPARE(oModel.stGetData(1).dMin, 30.0);
}

void QvxBarChartTest::rangeListAndUpdates()
{
    QVX_Device oA;
    auto po0 = poInput(1, &oA, 0, {1000, 5000});
    auto po1 = poInput(2, &oA, 1, {1000});
    auto po2 = poInput(3, &oA, 2, {1000});
    QVX_BarChartDisplay oDisplay(nullptr);
    for (auto* po : {po0.get(), po1.get(), po2.get()})
        oDisplay.slAddChannel(po);

    // More pairs than rows: every row is set, the rest are not used.
    oDisplay.vSetBarRanges({{-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}});
    QCOMPARE(oDisplay.oGetBarRanges(), (QVector<BarRange>{{-1, 1}, {-2, 2}, {-3, 3}}));
    // Fewer: the remaining rows keep theirs; an empty range keeps the old one.
    oDisplay.vSetBarRanges({{-10, 10}, {5, 5}});
    QCOMPARE(oDisplay.oGetBarRanges(), (QVector<BarRange>{{-10, 10}, {-2, 2}, {-3, 3}}));
    QVERIFY(!oDisplay.poGetModel()->setData(oDisplay.poGetModel()->oChannelIndex(2, 1),
                                            QVariant::fromValue(Range(7, -7)), BarChartModel::BarRangeRole));
    QCOMPARE(oDisplay.oGetBarRanges().at(2), (BarRange{-3, 3}));

    // The input's range changed: its bar spans the new range again.
    po0->vSetRange(1);
    oDisplay.slUpdateChannelInfo(po0.get());
    QCOMPARE(oDisplay.oGetBarRanges(), (QVector<BarRange>{{-5000, 5000}, {-2, 2}, {-3, 3}}));
}

void QvxBarChartTest::triggerLevelsOfTriggerInputs()
{
    // Only an input that takes part in its card's trigger shows the levels,
    // and a bar in a custom unit shows range and levels in that unit.
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device oA;
    auto po0 = poInput(1, &oA, 0, {1000});
    auto po1 = poInput(2, &oA, 1, {1000});
    poSettings->vAddDevice(&oA);
    QVX_SettingTrigger* poTrig = poSettings->poGetTriggerSetting(0);
    QVERIFY(poTrig);
    poTrig->dwTrigStyle = QVX_SettingTrigger::STYLE_SINGLE;
    if (poTrig->adwSelectChTrigOR.isEmpty())
        poTrig->adwSelectChTrigOR.append(0);
    poTrig->adwSelectChTrigOR[0] = 0x1;
    po0->vSetTrigLevel0(250);
    po0->vSetTrigLevel1(-125);
    BarChartModel oModel(poSettings);
    oModel.addChannel(po0.get());
    oModel.addChannel(po1.get());
    const QVariant oLevels = oModel.oChannelIndex(0, 1).data(BarChartModel::TriggerLevelsRole);
    QVERIFY(oLevels.canConvert<Range>());
    QCOMPARE(oLevels.value<Range>(), Range(po0->dGetTrigLevel0(), po0->dGetTrigLevel1()));
    QVERIFY(!oModel.oChannelIndex(1, 1).data(BarChartModel::TriggerLevelsRole).isValid());

    ChannelUnitScaling* poScaling = po0->poGetUnitScaling();
    QVERIFY(poScaling);
    *poScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 10, -10);
    poScaling->bUnitValid = true;
    QCOMPARE(oModel.oChannelIndex(0, 1).data(BarChartModel::UnitRole).toString(), QStringLiteral("bar"));
    QCOMPARE(oModel.oChannelIndex(0, 1).data(BarChartModel::BarRangeRole).value<Range>(), Range(-10, 10));
    // What the row shows is what it takes back: 5 bar are stored as 500 mV.
    QVERIFY(oModel.setData(oModel.oChannelIndex(0, 1), QVariant::fromValue(Range(-5, 5)), BarChartModel::BarRangeRole));
    QCOMPARE(oModel.oChannelIndex(0, 1).data(BarChartModel::BarRangeRole).value<Range>(), Range(-5, 5));
    poScaling->bUnitValid = false;
    QCOMPARE(oModel.oChannelIndex(0, 1).data(BarChartModel::BarRangeRole).value<Range>(), Range(-500, 500));
    QVX_Settings::vDeleteInstance();
}

void QvxBarChartTest::setBarRangeFromTheMenu()
{
    QVX_Device oA, oB;
    auto poA0 = poInput(1, &oA, 0, {1000});
    auto poB0 = poInput(2, &oB, 0, {1000});
    auto poB1 = poInput(3, &oB, 1, {1000});
    QVX_BarChartDisplay oDisplay(nullptr);
    for (auto* po : {poA0.get(), poB0.get(), poB1.get()})
        oDisplay.slAddChannel(po);
    oDisplay.resize(500, 200);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    QTreeView* poView = oDisplay.poGetView();
    BarChartModel* poModel = oDisplay.poGetModel();
    auto vOpenMenu = [&]() {
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, QPoint(20, 20), poView->viewport()->mapToGlobal(QPoint(20, 20)));
        QCoreApplication::sendEvent(poView->viewport(), &oEvent);
    };
    // The entry is chosen from the open menu by keys, posted so that the
    // menu's own loop takes them.
    auto actChoose = [](QWidget* poMenu) {
        auto* po = qobject_cast<QMenu*>(poMenu);
        if (!po || po->actions().size() != 1 || po->actions().first()->text() != QLatin1String("Set bar range"))
            return false;
        if (!po->actions().first()->isEnabled()) {
            po->close();
            return true;
        }
        po->setActiveAction(po->actions().first());
        QCoreApplication::postEvent(po, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    };

    // Nothing selected: the entry is disabled and no range changes.
    {
        QVX_DialogAnswerer oMenu(QStringLiteral("QMenu"), actChoose, 5000);
        vOpenMenu();
        QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
        QVERIFY(!oDisplay.poGetSetBarRangeAction()->isEnabled());
    }

    // Card B's row selected: the dialog shows the range in V, and what is
    // entered (in V) becomes the range of both of its inputs, in mV.
    poView->selectionModel()->select(poModel->index(1, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QString sShownMin, sShownMax, sTitle;
    QVX_DialogAnswerer oDialog(QStringLiteral("QVX_DlgZoomTo"), [&](QWidget* po) {
        auto* poZoom = qobject_cast<QVX_DlgZoomTo*>(po);
        if (!poZoom)
            return false;
        sTitle = po->windowTitle();
        sShownMin = QString::number(poZoom->dGetMin());
        sShownMax = QString::number(poZoom->dGetMax());
        return QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMin"), QStringLiteral("-0.25")) &&
               QVX_DialogAnswerer::bTypeField(po, QStringLiteral("poSpinBoxMax"), QStringLiteral("0.5")) &&
               QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)(po);
    });
    QVX_DialogAnswerer oMenu(QStringLiteral("QMenu"), actChoose, 5000);
    vOpenMenu();
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QTRY_VERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QCOMPARE(sTitle, QStringLiteral("Set bar range"));
    QCOMPARE(sShownMin.toDouble(), -1.0);
    QCOMPARE(sShownMax.toDouble(), 1.0);
    QCOMPARE(oDisplay.oGetBarRanges(), (QVector<BarRange>{{-1000, 1000}, {-250, 500}, {-250, 500}}));
}

void QvxBarChartTest::barPixels_data()
{
    // Colours sampled at values of the bar range -1000 ... 1000, on a cell
    // wide enough for labels (400) or not (180: the bar fills the cell).
    QTest::addColumn<int>("lWidth");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<bool>("bOver");
    QTest::addColumn<QVector<double>>("adAt");
    QTest::addColumn<QVector<QColor>>("aoExpected");
    const QColor w(Qt::white), g(Qt::green), y(Qt::yellow), r(Qt::red), l(Qt::lightGray);
    QTest::newRow("all below zero") << 180 << -900.0 << -600.0 << false << QVector<double>{-950, -750, -400, 800}
                                    << QVector<QColor>{w, g, l, w};
    QTest::newRow("all above zero") << 180 << 300.0 << 700.0 << false << QVector<double>{-800, 250, 500, 950}
                                    << QVector<QColor>{w, l, g, w};
    QTest::newRow("partly above the range") << 180 << -700.0 << 1500.0 << false
                                            << QVector<double>{-900, -600, 900} << QVector<QColor>{w, y, y};
    QTest::newRow("over range") << 180 << -1500.0 << 200.0 << true << QVector<double>{-950, -700, 700}
                                << QVector<QColor>{r, r, w};
}

void QvxBarChartTest::barPixels()
{
    QFETCH(int, lWidth);
    QFETCH(double, dMin);
    QFETCH(double, dMax);
    QFETCH(bool, bOver);
    QFETCH(QVector<double>, adAt);
    QFETCH(QVector<QColor>, aoExpected);
    QVX_Device oA;
    auto po = poInput(1, &oA, 0, {1000});
    BarChartModel oModel(nullptr);
    oModel.addChannel(po.get());
    oModel.slSetData({stRecord(1, dMin, dMax, 0, bOver)});
    BarChartDelegate oDelegate;
    const QModelIndex oBar = oModel.oChannelIndex(0, 1);
    QCOMPARE(oDelegate.sizeHint(QStyleOptionViewItem(), oBar).height(), 15);

    auto oPaint = [&](int W) {
        QImage oImage(W, 15, QImage::Format_RGB32);
        oImage.fill(Qt::magenta);
        QPainter oPainter(&oImage);
        // A small font keeps the centred mean clear of the sampled columns.
        QFont oFont = oPainter.font();
        oFont.setPixelSize(5);
        oPainter.setFont(oFont);
        QStyleOptionViewItem oOption;
        oOption.rect = QRect(0, 0, W, 15);
        oOption.state = QStyle::State_Enabled;
        oDelegate.paint(&oPainter, oOption, oBar);
        return oImage;
    };
    const QImage oImage = oPaint(lWidth);
    // Without labels the bar's 2000 mV span the cell; clear of outlines and
    // of the centred mean text.
    for (int i = 0; i < adAt.size(); ++i) {
        const int x = int((adAt[i] + 1000) * lWidth / 2000.0);
        QVERIFY2(x < lWidth / 2 - 15 || x > lWidth / 2 + 15, "sample under the text");
        QCOMPARE(oImage.pixelColor(x, 4), aoExpected[i]);
    }
    // Wide enough for labels: the bar starts only after the left label,
    // which the narrow cell does not draw.
    const QImage oWide = oPaint(400);
    const QColor oLabelArea = oWide.pixelColor(3, 4);
    for (const QColor& o : {QColor(Qt::white), QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::red),
                            QColor(Qt::lightGray)})
        QVERIFY2(oLabelArea != o, qPrintable(oLabelArea.name()));
    QCOMPARE(oWide.pixelColor(400 - 3, 13), QColor(Qt::magenta));
    QCOMPARE(oImage.pixelColor(1, 4), aoExpected[0]);

    // No record yet (equal limits): only the cell's background.
    oModel.slSetData({ST_DATA{1, 0, 0, 0, 0, 0, false}});
    const QImage oEmpty = oPaint(180);
    QCOMPARE(oEmpty.pixelColor(90, 7), QColor(Qt::magenta));
}

QTEST_MAIN(QvxBarChartTest)
#include "qvxbarchart_test.moc"
