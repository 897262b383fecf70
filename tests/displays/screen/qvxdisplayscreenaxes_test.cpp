// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of the display plot: Y scales per custom unit, tick label
// precision and thinning, clock texts, the zero line.
#include <QFontMetrics>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/displays/qvxscratchdisplay.h"

namespace {

// Channels with a unit each: "" volts (no conversion), or a custom unit
// with a factor (unit points ±factor for ±1000 mV).
struct UnitFixture
{
    UnitFixture(const QStringList& lsUnits, int w = 600, int h = 300) : oScreen(&oRequest)
    {
        int lId = 1;
        for (const QString& sSpec : lsUnits) {
            voChannels.emplace_back(new ScratchChannel(lId++, QColor(Qt::yellow)));
            ScratchChannel& o = *voChannels.back();
            if (!sSpec.isEmpty()) {
                const QStringList ls = sSpec.split(QLatin1Char(':'));
                const double dFactor = ls.value(1, QStringLiteral("1")).toDouble();
                o.oScaling = ChannelUnitScaling(ls[0], 1000, -1000, dFactor, -dFactor);
                o.oScaling.bUnitValid = true;
            }
            oRequest.lAddChannel(&o, true, true);
        }
        oScreen.resize(w, h);
        oScreen.show();
        bExposed = QTest::qWaitForWindowExposed(&oScreen);
        QVX_DisplaySettings a;
        a.dXMin = 0;
        a.dXMax = 1000;
        a.dYMin = -1000;
        a.dYMax = 1000;
        a.lYDiv = 8;
        oScreen.setVisibleArea(a);
    }

    QVX_DataRequestSettings oRequest;
    std::vector<std::unique_ptr<ScratchChannel>> voChannels;
    ScratchScreen oScreen;
    bool bExposed = false;
};

int lBrightPixels(const QImage& o, const QRect& oBox)
{
    int n = 0;
    for (int y = std::max(0, oBox.top()); y <= std::min(o.height() - 1, oBox.bottom()); ++y)
        for (int x = std::max(0, oBox.left()); x <= std::min(o.width() - 1, oBox.right()); ++x) {
            const QColor c = o.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150 && c.blue() > 150)
                ++n;
        }
    return n;
}

}  // namespace

class QvxDisplayScreenAxesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("QvxScreenAxesTest"));
    }

    void yScalesPerCustomUnit_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("lists");
        QTest::addColumn<bool>("base");
        QTest::newRow("volts only") << QStringList{"", ""} << 0 << 1 << true;
        QTest::newRow("two volt, one ampere") << QStringList{"", "", "A:10"} << 1 << 2 << true;
        QTest::newRow("one custom scaling") << QStringList{"A:10"} << 0 << 1 << false;
        QTest::newRow("same scaling twice") << QStringList{"A:10", "A:10"} << 0 << 1 << false;
        QTest::newRow("two scalings") << QStringList{"A:10", "A:20"} << 1 << 2 << false;
        QTest::newRow("two scalings and volts") << QStringList{"A:10", "", "bar:5"} << 2 << 3 << true;
    }
    void yScalesPerCustomUnit()
    {
        QFETCH(QStringList, units);
        QFETCH(int, extra);
        QFETCH(int, lists);
        QFETCH(bool, base);
        UnitFixture f(units);
        ScratchScreen& s = f.oScreen;
        const int lBand = s.lGetAxisFontSize() + 17;
        QCOMPARE(s.lGetNumExtraYScales(), extra);
        QCOMPARE(s.vvoGetYLabels().size(), lists);
        QCOMPARE(s.bIsBaseScaleShown(), base);
        QCOMPARE(s.lGetPlotLeft(), 1 + (extra > 0 ? (extra + 1) * lBand : 0));
        QCOMPARE(s.lGetPlotWidth(), 600 - (extra > 0 ? (extra + 1) * lBand : 0));
        for (const QVector<QVX_UnitValue>& vo : s.vvoGetYLabels())
            QCOMPARE(vo.size(), 9);
        const QImage o = s.grab().toImage();
        const int y = s.lGetPlotHeight() / 2 + 7;
        if (extra == 0) {
            // Unrotated labels inside the plot, in the scale's unit.
            const QVX_UnitValue& oTop = s.vvoGetYLabels()[0][7];
            QCOMPARE(oTop.lLabelPosX, s.lGetPlotLeft() + 7);
            QCOMPARE(oTop.sGetDisplayText().endsWith(base ? QStringLiteral("V") : QStringLiteral("A")),
                     true);
            return;
        }
        // Each extra scale has its axis line one band further left: yellow,
        // red, cyan in turn.
        const QColor aoCycle[3] = {Qt::yellow, Qt::red, Qt::cyan};
        for (int k = 1; k <= extra; ++k)
            QVERIFY(scratch::bNear(o.pixelColor(s.lGetPlotLeft() - k * lBand, y), aoCycle[(k - 1) % 3]));
        // The band next to the plot is scale 0, rising to the left.
        for (int k = 0; k <= extra; ++k) {
            QCOMPARE(s.yScaleIndexAt(s.lGetPlotLeft() - 1 - k * lBand), k);
            QCOMPARE(s.yScaleIndexAt(s.lGetPlotLeft() - (k + 1) * lBand), k);
        }
        QCOMPARE(s.yScaleIndexAt(0), extra);
        // Rotated positions: along the axis and one band further out per list.
        QCOMPARE(s.vvoGetYLabels()[1][0].lLabelPosY, s.lGetPlotLeft() - 5 - lBand);
    }

    void channelSelectionPicksItsScale()
    {
        UnitFixture f({"", "A:10", "bar:5"});
        ScratchScreen& s = f.oScreen;
        s.slChannelSelected(f.voChannels[2].get());
        QCOMPARE(s.lSelectedYScale(), 2);
        s.slChannelSelected(f.voChannels[0].get());
        QCOMPARE(s.lSelectedYScale(), 0);
        s.slChannelSelected(nullptr);
        QCOMPARE(s.lSelectedYScale(), -1);
        // A selection past the scales left is clamped by the next layout.
        s.slChannelSelected(f.voChannels[2].get());
        f.oRequest.vRemoveChannel(f.voChannels[2].get(), false);
        s.refresh();
        QCOMPARE(s.lSelectedYScale(), 1);
    }

    void tickLabelPrecision_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("span");
        QTest::addColumn<bool>("distinct");
        QTest::newRow("plain") << 0.0 << 1000.0 << true;
        QTest::newRow("0.1 us steps at 1 s") << 1e6 << 0.6 << true;
        QTest::newRow("beyond 10 digits") << 1e12 << 0.6 << false;
    }
    void tickLabelPrecision()
    {
        QFETCH(double, start);
        QFETCH(double, span);
        QFETCH(bool, distinct);
        UnitFixture f({""});
        QVX_DisplaySettings a = f.oScreen.oGetVisibleArea();
        a.dXMin = start;
        a.dXMax = start + span;
        f.oScreen.setVisibleArea(a);
        const QVector<QVX_UnitValue>& vo = f.oScreen.voGetXLabels();
        QVERIFY(vo.size() >= 5);
        QStringList ls;
        for (const QVX_UnitValue& o : vo) {
            ls.append(o.sGetDisplayText());
            QVERIFY(o.lPrecision <= 10);
        }
        ls.removeDuplicates();
        QCOMPARE(ls.size() == vo.size(), distinct);
        if (!distinct)
            QCOMPARE(vo[0].lPrecision, 10);
        else if (start > 0)
            QVERIFY(vo[0].lPrecision > 3);
        else
            QCOMPARE(vo[0].lPrecision, 3);
    }

    void xLabelsInsideTheWidget_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("xMin");
        QTest::addColumn<int>("lastLabel");  // the rightmost drawn label, -1: not asked
        QTest::addColumn<bool>("atEdge");    // moved left to end at the widget's edge
        QTest::newRow("narrow") << 300 << 0.0 << -1 << false;
        QTest::newRow("medium") << 600 << 0.0 << -1 << false;
        QTest::newRow("wide") << 1400 << 0.0 << -1 << false;
        QTest::newRow("around zero") << 500 << -1000.0 << -1 << false;
        // 0 to 1000 us on ten divisions of d px: ticks every 100 us up to
        // 900 us, a text starting 10 px left of its tick. With w the width
        // of a text and g the gap, every second text is drawn when
        // w + g < 2d <= 2(w + g); the 900 us text then runs past the edge
        // when d < w - 9. Moved to end at the edge it stays clear of the
        // 700 us text when 3d >= 2w + g - 9, else it is left out.
        QFont oFont;
        oFont.setPointSize(oFont.pointSize() > 0 ? oFont.pointSize() : 9);
        const int w = QFontMetrics(oFont).horizontalAdvance(QStringLiteral("900.000 us"));
        const int g = QVX_BaseDisplayScreen::kXLabelGap;
        const int lClear = (2 * w + g - 9 + 2) / 3;
        const int lRoomy = (lClear + w - 10) / 2;
        const int lTight = ((w + g) / 2 + 1 + lClear - 1) / 2;
        QTest::newRow("last text moved to the edge") << 10 * lRoomy << 0.0 << 9 << true;
        QTest::newRow("last text left out") << 10 * lTight << 0.0 << 7 << false;
    }
    // The tick texts at the right end of the axis are drawn whole: each
    // drawn text box lies inside the widget and clear of its neighbour, and
    // it is as wide as its label's text.
    void xLabelsInsideTheWidget()
    {
        QFETCH(int, width);
        QFETCH(double, xMin);
        QFETCH(int, lastLabel);
        QFETCH(bool, atEdge);
        UnitFixture f({""}, width, 300);
        ScratchScreen& s = f.oScreen;
        QVX_DisplaySettings a = s.oGetVisibleArea();
        a.dXMin = xMin;
        s.setVisibleArea(a);
        s.grab();
        const QVector<QPair<int, QRect>>& vo = s.voGetXLabelBoxes();
        QVERIFY(vo.size() >= 2);
        QFont oFont;
        oFont.setPointSize(s.lGetAxisFontSize());
        const QFontMetrics oMetrics(oFont);
        for (int i = 0; i < vo.size(); ++i) {
            const QRect& r = vo[i].second;
            const QString sText = s.voGetXLabels().value(vo[i].first).sGetDisplayText();
            QVERIFY2(s.rect().contains(r), qPrintable(sText));
            QCOMPARE(r.width(), oMetrics.horizontalAdvance(sText));
            if (i > 0)
                QVERIFY2(vo[i - 1].second.right() + QVX_BaseDisplayScreen::kXLabelGap < r.left(),
                         qPrintable(sText));
        }
        if (lastLabel >= 0) {
            QCOMPARE(vo.last().first, lastLabel);
            QCOMPARE(vo.last().second.right() == width - 1, atEdge);
        }
    }

    void thinningIndexes_data()
    {
        QTest::addColumn<int>("middle");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QVector<int>>("indexes");
        QTest::newRow("8 divisions, every second") << 4 << 2 << 0 << 8 << QVector<int>{4, 2, 6};
        QTest::newRow("8 divisions, all inner") << 4 << 1 << 0 << 8 << QVector<int>{4, 3, 2, 1, 5, 6, 7};
        QTest::newRow("8 divisions, middle only") << 4 << 4 << 0 << 8 << QVector<int>{4};
        QTest::newRow("x labels keep both ends") << 5 << 5 << -1 << 11 << QVector<int>{5, 0, 10};
    }
    void thinningIndexes()
    {
        QFETCH(int, middle);
        QFETCH(int, step);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QVector<int>, indexes);
        QCOMPARE(QVX_BaseDisplayScreen::thinnedIndexes(middle, step, low, high), indexes);
    }

    void yLabelsThinnedFromTheMiddle()
    {
        // A plot whose divisions are too narrow for neighbouring labels but
        // wide enough for every second one.
        QFont oFont;
        const int lFontSize = oFont.pointSize() > 0 ? oFont.pointSize() : 9;
        oFont.setPointSize(lFontSize);
        const QFontMetrics oMetrics(oFont);
        const int lDiv = (oMetrics.height() + 10) * 3 / 4 + 1;
        const int lPlotHeight = 8 * lDiv + 1;
        UnitFixture f({""}, 600, lPlotHeight + 1 + lFontSize + 11);
        ScratchScreen& s = f.oScreen;
        QCOMPARE(s.lGetPlotHeight(), lPlotHeight);
        const QImage o = s.grab().toImage();
        const QVector<QVX_UnitValue>& vo = s.vvoGetYLabels()[0];
        for (int i = 0; i <= 8; ++i) {
            const QRect oBox(vo[i].lLabelPosX, vo[i].lLabelPosY - oMetrics.ascent() + 1,
                             oMetrics.horizontalAdvance(vo[i].sGetDisplayText()),
                             oMetrics.ascent() - 1);
            const bool bDrawn = lBrightPixels(o, oBox) > 0;
            QVERIFY2(bDrawn == (i == 2 || i == 4 || i == 6), qPrintable(QString::number(i)));
        }
    }

    void clockTexts_data()
    {
        QTest::addColumn<double>("us");
        QTest::addColumn<QDateTime>("tick");
        QTest::addColumn<QString>("fraction");
        const QDateTime oStart(QDate(2026, 3, 14), QTime(23, 59, 59));
        QTest::newRow("half a second") << 500000.0 << oStart << ".500";
        QTest::newRow("midnight") << 1000000.0 << oStart.addSecs(1) << ".000";
        QTest::newRow("whole seconds later") << 3250000.0 << oStart.addSecs(3) << ".250";
        QTest::newRow("before the start") << -250000.0 << oStart.addSecs(-1) << ".750";
    }
    void clockTexts()
    {
        QFETCH(double, us);
        QFETCH(QDateTime, tick);
        QFETCH(QString, fraction);
        const QDateTime oStart(QDate(2026, 3, 14), QTime(23, 59, 59));
        const QLocale oLocale = QLocale::system();
        QString sTime = oLocale.toString(tick.time(), QLocale::LongFormat);
        if (sTime.contains(QLatin1String("AM")) || sTime.contains(QLatin1String("PM")))
            sTime.insert(sTime.size() - 3, fraction);
        else
            sTime += fraction;
        if (tick.time() == QTime(0, 0))
            sTime = oLocale.toString(tick.date(), QLocale::ShortFormat) + QLatin1Char(' ') + sTime;
        QCOMPARE(QVX_BaseDisplayScreen::timeAxisText(oStart, QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, us)),
                 sTime);
    }

    void zeroLineAtValueZero()
    {
        UnitFixture f({""});
        ScratchScreen& s = f.oScreen;
        const QImage o = s.grab().toImage();
        const double y = s.lGetPlotHeight() * -1000.0 / 2000.0 + s.lGetPlotHeight() + 1;
        QVERIFY(scratch::bNear(o.pixelColor(300, static_cast<int>(y + 0.5)), Qt::green));
        // Without the grid there is no zero line.
        s.setShowGrid(false);
        QVERIFY(!scratch::bNear(s.grab().toImage().pixelColor(300, static_cast<int>(y + 0.5)), Qt::green));
    }

private:
    QTemporaryDir m_oDir;
};

QTEST_MAIN(QvxDisplayScreenAxesTest)
#include "qvxdisplayscreenaxes_test.moc"
